#pragma once
// The state a two-till lock test waits for, instead of a fixed pause: another till's statement seen
// running on the shared database while the test's till holds the lock it needs, so it is waiting there.
// The watch reads the monitoring tables from a connection of its own: each look is a statement of its
// own transaction, so it sees the database as it is now.

#include "core/db/Database.h"

#include <QString>

namespace TestSupport {

class LockWatch {
public:
    // holder: the test's connection that holds the lock; its own statements do not count.
    LockWatch(const Db::Location& location, Db::Database& holder);
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    // True when a statement of a third connection whose text contains sqlFragment is running.
    bool running(const QString& sqlFragment);
    // Waits (the event loop runs) until running(sqlFragment); false when that took longer than timeoutMs.
    bool waitUntilBlocked(const QString& sqlFragment, int timeoutMs = 30000);

private:
    Db::Database m_db;
    QVariant m_holder;
    bool m_ok = false;
    QString m_error;
};

} // namespace TestSupport
