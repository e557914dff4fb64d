#include "core/db/Transaction.h"

#include <QSqlError>

namespace Db {

Transaction::Transaction(Database& db) : m_db(db) {
    if (m_db.m_txDepth == 0) {
        if (!m_db.handle().transaction()) {
            const QSqlError e = m_db.handle().lastError();
            throw SqlError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), QString(), e);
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
        if (error)
            *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        h.rollback();
        return false;
    }
    return true;
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    --m_db.m_txDepth;
    if (m_outermost) {
        m_db.handle().rollback();
        m_db.m_txDoomed = false;
    } else {
        m_db.m_txDoomed = true;
    }
}

} // namespace Db
