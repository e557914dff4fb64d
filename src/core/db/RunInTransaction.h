#pragma once
// One business operation in one transaction: the work runs inside a Transaction scope and is committed;
// a failed statement or commit leaves nothing of it behind and comes back as the database's own message.
// New operations go through these helpers instead of writing the scope, commit and catch by hand.

#include "core/db/Database.h"

#include <QString>

#include <functional>
#include <type_traits>

namespace Db {

// The work may return false to stop: everything is rolled back, and the work has said why itself.
using TransactionWork = std::function<bool()>;

namespace Detail {
bool TryInTransaction(Database& db, const TransactionWork& work, QString* error);
bool RunInTransaction(Database& db, const QString& title, const TransactionWork& work, const QString& lead);

template <typename Work> TransactionWork AsTransactionWork(Work& work) {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>)
        return [&work] {
            work();
            return true;
        };
    else
        return [&work] { return static_cast<bool>(work()); };
}
} // namespace Detail

// True when the work ran and was committed. False when the work stopped (error left empty) or when a
// statement or the commit failed (error holds the database's message, never empty). Opened inside another
// scope it joins it: the commit waits for the outer one, and a failure dooms it.
template <typename Work> bool TryInTransaction(Database& db, Work&& work, QString* error = nullptr) {
    return Detail::TryInTransaction(db, Detail::AsTransactionWork(work), error);
}

// The same, and a failure of the database is shown through the prompt service under the title: the lead
// text (when given) with the database's message on the next line. A work that stops shows nothing more.
template <typename Work>
bool RunInTransaction(Database& db, const QString& title, Work&& work, const QString& lead = QString()) {
    return Detail::RunInTransaction(db, title, Detail::AsTransactionWork(work), lead);
}

} // namespace Db
