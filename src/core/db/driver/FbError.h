#pragma once
// Firebird status vectors as QSqlError: databaseText() is the engine's message, nativeErrorCode() the
// first error code; the driver text names the operation and carries SQLCODE, SQLSTATE and every code.

#include <QSqlError>
#include <QString>

#include <ibase.h>

namespace Db {

QSqlError MakeFbError(const QString& operation, const ISC_STATUS* status,
                      QSqlError::ErrorType type = QSqlError::StatementError);

// Every error code the engine gave, in order (the first one equals nativeErrorCode()).
QList<qint64> FbErrorCodes(const QSqlError& error);

// True when a statement gave up waiting for another connection's lock (the driver's lock timeout).
bool IsLockTimeout(const QSqlError& error);

// True when the error is a conflict with another connection's work (deadlock, update or read conflict,
// lock conflict, or a key another connection's uncommitted row holds).
bool IsLockConflictError(const QSqlError& error);

// The error as a lock timeout: its text after the translated LockTimeoutMessage(), isc_lock_timeout
// among its codes. Firebird ends a row-lock wait that ran out its timeout as a plain deadlock or
// conflict; the driver calls this for such a wait that lasted the whole timeout.
QSqlError AsLockTimeout(const QSqlError& error);

// True when the error says the connection to the database is gone (network failure, server or
// database shut down, attachment killed): the connection must be opened anew.
bool IsConnectionLost(const QSqlError& error);

} // namespace Db
