#pragma once
// One transaction per business operation. A scope opened while another is open joins it: its commit
// does nothing, and leaving it uncommitted dooms the outer scope, whose commit then reports failure.

#include "core/db/Database.h"

namespace Db {

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Outermost scope: commits and returns true, or rolls back and returns false when an inner scope
    // failed or the commit itself failed. Inner scope: marks itself done and returns true.
    bool commit(QString* error = nullptr);
    void rollback();
    bool isOutermost() const { return m_outermost; }

private:
    Database& m_db;
    quint64 m_serial = 0; // the connection this scope began on (a reconnect ends the scope)
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace Db
