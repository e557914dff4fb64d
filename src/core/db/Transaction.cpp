/*
 * Counts nested scopes on the shared Database. Only the scope that finds the depth at zero starts,
 * and later commits or rolls back, the real transaction. Inner scopes only lower the depth, and
 * when they roll back they set the doom flag the outer commit checks. Each scope records the
 * connection serial it began on; after a reconnect its commit reports failure and its rollback
 * touches no counters.
 */
#include "core/db/Transaction.h"

#include <QSqlError>

namespace Db {

Transaction::Transaction(Database& db) : m_db(db), m_serial(db.connectionSerial()) {
    // Only the first scope at depth zero owns the real transaction; clearing the doom flag here
    // starts this operation with no inner failure recorded.
    if (m_db.m_txDepth == 0) {
        if (!m_db.handle().transaction()) {
            const QSqlError e = m_db.handle().lastError();
            const QString message = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            m_db.noteStatementError(message);
            throw SqlError(message, QString(), e);
        }
        m_outermost = true;
        m_db.m_txDoomed = false;
    }
    ++m_db.m_txDepth;
}

Transaction::~Transaction() {
    if (!m_done)
        rollback();
}

bool Transaction::commit(QString* error) {
    if (m_done)
        return false;
    m_done = true;
    if (m_serial != m_db.connectionSerial()) {
        // The connection was lost and made again meanwhile: the server rolled this work back.
        if (error)
            *error = QStringLiteral("The connection to the database was lost; nothing was saved.");
        return false;
    }
    --m_db.m_txDepth;
    if (!m_outermost)
        return true;
    QSqlDatabase h = m_db.handle();
    if (m_db.m_txDoomed) {
        h.rollback();
        m_db.m_txDoomed = false;
        if (error)
            *error = QStringLiteral("A part of the operation failed; nothing was saved.");
        return false;
    }
    if (!h.commit()) {
        const QSqlError e = h.lastError();
        const QString message = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (error)
            *error = message;
        // The driver leaves a transaction open when its commit fails, so it is rolled back here
        // before the error is recorded.
        h.rollback();
        m_db.noteStatementError(message);
        return false;
    }
    return true;
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    if (m_serial != m_db.connectionSerial())
        return;
    --m_db.m_txDepth;
    if (m_outermost) {
        m_db.handle().rollback();
        m_db.m_txDoomed = false;
    } else {
        m_db.m_txDoomed = true;
    }
}

} // namespace Db
