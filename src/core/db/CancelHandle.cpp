/*
 * Keeps the engine handle of an attached connection under a mutex, so a cancel from any thread
 * reaches the connection captured at attach time, or does nothing once detached.
 */
#include "core/db/CancelHandle.h"

#include "core/db/Database.h"

#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

namespace Db {

void CancelHandle::attach(Database& db) {
    isc_db_handle* h = db.handle().driver()->handle().value<isc_db_handle*>();
    std::lock_guard lock(m_mutex);
    // A null driver handle pointer or a zero handle counts as not attached, so a later cancel()
    // returns at once.
    m_attached = h && *h;
    m_handle = m_attached ? *h : 0;
}

void CancelHandle::detach() {
    std::lock_guard lock(m_mutex);
    m_attached = false;
    m_handle = 0;
}

void CancelHandle::cancel() {
    std::lock_guard lock(m_mutex);
    if (!m_attached)
        return;
    ISC_STATUS_ARRAY status;
    // The call takes the handle's address, so a local copy is passed rather than the stored field.
    isc_db_handle h = m_handle;
    fb_cancel_operation(status, &h, fb_cancel_raise);
}

} // namespace Db
