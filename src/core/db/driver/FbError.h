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

// True when the error says the connection to the database is gone (network failure, server or
// database shut down, attachment killed): the connection must be opened anew.
bool IsConnectionLost(const QSqlError& error);

} // namespace Db
