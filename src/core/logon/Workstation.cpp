/*
 * Ties this computer to a workstation row and its locations after log-on, strips this computer's
 * own UNC prefix from paths, and sends refresh datagrams. RegisterWorkstation finds or inserts the
 * row by name inside one transaction and commits. Only after the commit does it fill the log-on
 * state, read the sales and stock location names, and write them to the status bar. The UDP
 * helpers share file-level state: the active flag that the listener sets, and the target address
 * and port, which tests may redirect.
 */
#include "core/logon/Workstation.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/services/StatusBar.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "core/util/NetUtils.h"

#include <QFileInfo>
#include <QUdpSocket>

namespace POSUtils {

namespace {
// Broadcast to the refresh port until SetUdpTarget changes it.
QHostAddress g_udpAddress = QHostAddress(QHostAddress::Broadcast);
quint16 g_udpPort = kRefreshPort;
} // namespace

QString SalesLocationName(Db::Database& db, int salesLocationId) {
    return Db::Sql::value(db, QStringLiteral("select name from salesloc where saleslocid = ?"), {salesLocationId})
        .toString();
}

void RegisterWorkstation(Db::Database& db, const QString& computerName, const QString& configuredDbPath) {
    // The name column holds 50 characters; a longer host name is registered by its first 50.
    const QString name = computerName.left(50);
    LogOnState& state = LogOn();
    Db::Transaction tx(db);
    // Takes the part after the last "/" and then after the last "\", so either separator works:
    // "D:\data\x.fdb" gives "x.fdb".
    const QString fileName = configuredDbPath.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Renaming the sample row first lets the select below find it instead of inserting a new row.
    if (fileName == QLatin1String("vantor-test.fdb"))
        Db::Sql::exec(db, QStringLiteral("UPDATE WorkStation SET name = ? WHERE name = ?"),
                      {name, QStringLiteral("HJW1")});
    QSqlQuery q =
        Db::Sql::select(db,
                        QStringLiteral("select first 1 workstationid, code, saleslocid from workstation where name = ? "
                                       "order by workstationid"),
                        {name});
    int id = 0;
    QString code;
    int salesLocId = 0;
    if (q.next()) {
        id = Db::FieldValue(q, 0).toInt();
        code = Db::FieldValue(q, 1).toString();
        salesLocId = Db::FieldValue(q, 2).toInt();
    } else {
        // A new row has no code and no sales location, so code stays empty and salesLocId stays 0.
        id = Db::Sql::insertReturning(
                 db, QStringLiteral("insert into workstation (name) values (?) returning workstationid"), {name},
                 QStringLiteral("WORKSTATIONID"))
                 .toInt();
    }
    // Releases the query before the commit.
    q = QSqlQuery();
    tx.commit();

    state.WorkstationName = name;
    state.WorkstationId = id;
    state.WorkstationCode = code;
    state.SalesLocationId = salesLocId;
    // With no sales location there is no lookup, and the name is empty.
    const QString salesName = salesLocId ? SalesLocationName(db, salesLocId) : QString();
    // The default stays whenever there is no sales location or its stock location is not positive.
    state.StockLocationId = 1;
    QString stockName;
    if (salesLocId != 0) {
        const int stockLocId =
            Db::Sql::value(db, QStringLiteral("select stocklocid from salesloc where saleslocid = ?"), {salesLocId})
                .toInt();
        // A missing row or value would mean location 0, "all locations": stock must not be posted there.
        if (stockLocId > 0) {
            state.StockLocationId = stockLocId;
            stockName =
                Db::Sql::value(db, QStringLiteral("select name from stockloc where stocklocid = ?"), {stockLocId})
                    .toString();
        }
    }
    ShowLocationsInStatus(salesName, stockName);
}

void RegisterWorkstation(Db::Database& db) {
    QString path;
    if (TVelmorMemIniFile* ini = ConfigIni())
        path = ini->ReadString(QStringLiteral("Database"), QStringLiteral("Alt_db"), QString());
    RegisterWorkstation(db, GetComputerNameStr(), path);
}

QString StripLocalUncPrefix(const QString& path, const QString& computerName) {
    for (const QChar sep : {QLatin1Char('\\'), QLatin1Char('/')}) {
        // With computer "POS1", "\\pos1\share\x" becomes "share\x"; a prefix mixing "\" and "/" is
        // not stripped, and an empty computer name strips nothing.
        const QString prefix = QString(2, sep) + computerName + sep;
        if (!computerName.isEmpty() && path.startsWith(prefix, Qt::CaseInsensitive))
            return path.mid(prefix.size());
    }
    return path;
}

QString StripLocalUncPrefix(const QString& path) { return StripLocalUncPrefix(path, GetComputerNameStr()); }

namespace {
bool g_udpServerActive = false;
} // namespace

void SetUdpServerActive(bool active) { g_udpServerActive = active; }
bool UdpServerActive() { return g_udpServerActive; }

bool SendUdpMessage(const QString& text) {
    // Inactive: no socket is made and the caller sees success.
    if (!g_udpServerActive)
        return true;
    QUdpSocket socket;
    const QByteArray bytes = text.toUtf8();
    // One datagram; writeDatagram answers -1 on failure, so a failed or partial send never equals
    // the size.
    const qint64 sent = socket.writeDatagram(bytes, g_udpAddress, g_udpPort);
    if (sent != bytes.size()) {
        SetStatusText(Tr(5401, QStringLiteral("The other workstations could not be told to refresh: %1"))
                          .arg(socket.errorString()));
        return false;
    }
    return true;
}

void SetUdpTarget(const QHostAddress& address, quint16 port) {
    // A null address resets both address and port, ignoring the port passed.
    g_udpAddress = address.isNull() ? QHostAddress(QHostAddress::Broadcast) : address;
    g_udpPort = address.isNull() ? kRefreshPort : port;
}

} // namespace POSUtils
