#include "core/db/driver/FbError.h"
#include "core/db/FbStatus.h"

#include <QRegularExpression>

namespace Db {

namespace {
const QLatin1String kCodesMark("; codes ");
}

QSqlError MakeFbError(const QString& operation, const ISC_STATUS* status, QSqlError::ErrorType type) {
    QStringList codes;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_warning)
            break;   // what follows are warnings
        if (kind == isc_arg_cstring) {
            p += 2;   // length, pointer
            continue;
        }
        if (kind == isc_arg_gds)
            codes << QString::number(*p);
        ++p;
    }
    char state[6] = {};
    fb_sqlstate(state, status);
    const QString driverText = QStringLiteral("%1 (SQLCODE %2, SQLSTATE %3%4%5)")
                                   .arg(operation)
                                   .arg(isc_sqlcode(status))
                                   .arg(QString::fromLatin1(state), kCodesMark, codes.join(QLatin1Char(' ')));
    return QSqlError(driverText, StatusText(status), type, QString::number(status[1]));
}

QList<qint64> FbErrorCodes(const QSqlError& error) {
    QList<qint64> codes;
    const QString text = error.driverText();
    const qsizetype mark = text.lastIndexOf(kCodesMark);
    if (mark >= 0) {
        const QString list = text.mid(mark + kCodesMark.size()).chopped(1);
        for (const QString& c : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            codes << c.toLongLong();
    }
    if (codes.isEmpty() && !error.nativeErrorCode().isEmpty())
        codes << error.nativeErrorCode().toLongLong();
    return codes;
}

bool IsConnectionLost(const QSqlError& error) {
    static const qint64 lost[] = {isc_network_error,   isc_net_read_err,      isc_net_write_err,
                                  isc_lost_db_connection, isc_conn_lost,      isc_shutdown,
                                  isc_att_shutdown,    isc_net_server_shutdown, isc_bad_db_handle};
    for (qint64 code : FbErrorCodes(error))
        for (qint64 l : lost)
            if (code == l)
                return true;
    return false;
}

} // namespace Db
