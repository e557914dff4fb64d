/*
 * Builds QSqlErrors from Firebird status vectors and reads their codes back. MakeFbError writes
 * every error code into the driver text after a fixed marker. FbErrorCodes parses them out again,
 * falling back to the native code, and the classifier functions decide from that list alone.
 * AsLockTimeout rewrites an error so that those classifiers, and the user's text, show a lock
 * timeout.
 */
#include "core/db/driver/FbError.h"
#include "core/db/FbStatus.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbDriver.h"
#include "core/text/Tr.h"

#include <QRegularExpression>

namespace Db {

namespace {
// Writing and parsing must use the same marker, and the codes after it close the text, so
// lastIndexOf finds the list.
const QLatin1String kCodesMark("; codes ");
}

QSqlError MakeFbError(const QString& operation, const ISC_STATUS* status, QSqlError::ErrorType type) {
    QStringList codes;
    // The vector is a run of kind-and-argument groups ending at isc_arg_end. A C-string argument
    // takes two slots (length and pointer), and every other kind takes one. Only the isc_arg_gds
    // codes are kept, in order, up to the first warning.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_warning)
            break; // what follows are warnings
        if (kind == isc_arg_cstring) {
            p += 2; // length, pointer
            continue;
        }
        if (kind == isc_arg_gds)
            codes << QString::number(*p);
        ++p;
    }
    char state[6] = {};
    fb_sqlstate(state, status);
    // Example: "Could not prepare the statement (SQLCODE n, SQLSTATE s; codes a b)", with the
    // codes separated by spaces before the closing parenthesis.
    const QString driverText = QStringLiteral("%1 (SQLCODE %2, SQLSTATE %3%4%5)")
                                   .arg(operation)
                                   .arg(isc_sqlcode(status))
                                   .arg(QString::fromLatin1(state), kCodesMark, codes.join(QLatin1Char(' ')));
    // Every caller shows the database's text: a lock wait that ran out says so in the user's language.
    QString text = StatusText(status);
    // The translated lock-timeout text leads only when the timeout code is among the errors; a
    // warning with that code does not count.
    if (codes.contains(QString::number(isc_lock_timeout)))
        text = LockTimeoutMessage() + QLatin1Char('\n') + text;
    // The native code is status[1], the argument of the vector's first group, which is the first
    // code when the vector starts with an error code.
    return QSqlError(driverText, text, type, QString::number(status[1]));
}

QString LockTimeoutMessage() {
    return Tr(7200, QStringLiteral("Another workstation has held data this needs (an order number, a counter or "
                                   "stock) for more than %1 seconds. Nothing was saved; please try again."))
        .arg(kLockTimeoutSeconds);
}

QList<qint64> FbErrorCodes(const QSqlError& error) {
    QList<qint64> codes;
    const QString text = error.driverText();
    const qsizetype mark = text.lastIndexOf(kCodesMark);
    if (mark >= 0) {
        // The text after the marker, without the closing parenthesis that chopped(1) removes.
        const QString list = text.mid(mark + kCodesMark.size()).chopped(1);
        for (const QString& c : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            codes << c.toLongLong();
    }
    // Errors without the marker, such as ones built from plain text, fall back to the native code
    // when there is one.
    if (codes.isEmpty() && !error.nativeErrorCode().isEmpty())
        codes << error.nativeErrorCode().toLongLong();
    return codes;
}

bool IsLockTimeout(const QSqlError& error) { return FbErrorCodes(error).contains(isc_lock_timeout); }

bool IsLockConflictError(const QSqlError& error) {
    for (qint64 code : FbErrorCodes(error)) {
        if (code == isc_deadlock || code == isc_lock_conflict || code == isc_update_conflict ||
            code == isc_read_conflict || code == isc_lock_timeout || code == isc_unique_key_violation ||
            code == isc_no_dup)
            return true;
    }
    return false;
}

QSqlError AsLockTimeout(const QSqlError& error) {
    if (IsLockTimeout(error))
        return error;
    QString driverText = error.driverText();
    // The timeout code is added as one more list entry only when the text still ends in the
    // parenthesis that closes the list.
    if (driverText.endsWith(QLatin1Char(')')) && driverText.contains(kCodesMark))
        driverText = driverText.chopped(1) + QLatin1Char(' ') + QString::number(isc_lock_timeout) + QLatin1Char(')');
    return QSqlError(driverText, LockTimeoutMessage() + QLatin1Char('\n') + error.databaseText(), error.type(),
                     error.nativeErrorCode());
}

bool IsConnectionLost(const QSqlError& error) {
    static const qint64 lost[] = {isc_network_error,      isc_net_read_err,        isc_net_write_err,
                                  isc_lost_db_connection, isc_conn_lost,           isc_shutdown,
                                  isc_att_shutdown,       isc_net_server_shutdown, isc_bad_db_handle};
    for (qint64 code : FbErrorCodes(error))
        for (qint64 l : lost)
            if (code == l)
                return true;
    return false;
}

} // namespace Db
