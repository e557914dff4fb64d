#include "support/LockWatch.h"

#include "core/db/Sql.h"

#include <QDeadlineTimer>
#include <QtTest>

namespace TestSupport {

LockWatch::LockWatch(const Db::Location& location, Db::Database& holder) {
    try {
        m_holder = Db::Sql::value(holder, QStringLiteral("select current_connection from rdb$database"));
        m_ok = m_db.open(location, {}, &m_error);
    } catch (const Db::SqlError& e) {
        m_error = e.message();
    }
}

bool LockWatch::running(const QString& sqlFragment) {
    // MON$STATE 1: the statement is executing; while the holder keeps its lock, it is waiting on it.
    return Db::Sql::value(m_db,
                          QStringLiteral("select count(*) from mon$statements where mon$state = 1 "
                                         "and mon$attachment_id <> current_connection and mon$attachment_id <> ? "
                                         "and mon$sql_text containing ?"),
                          {m_holder, sqlFragment})
               .toInt() > 0;
}

bool LockWatch::waitUntilBlocked(const QString& sqlFragment, int timeoutMs) {
    if (!m_ok)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!running(sqlFragment)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5); // a poll step: lets the other till's thread and the event loop run
    }
    return true;
}

} // namespace TestSupport
