/*
 * Runs one log-on attempt without its dialog. DoLogin connects the data module's database from a
 * copy of the dialog's settings, passes it through the version gate, then finds the worker and
 * copies the worker's flags and rights into the shared log-on state. ConnectDatabase opens either
 * a local file, converting an Access file to a Firebird one first, or a server given as a host and
 * an optional port. CheckDbVersion must succeed before any worker query runs. Failures other than
 * an unmatched scan or card are shown through the prompt service before the outcome is returned.
 */
#include "app/logon/LoginService.h"

#include "core/config/ConfigFile.h"
#include "core/config/ServerPassword.h"
#include "core/crypto/Cipher.h"
#include "core/db/Sql.h"
#include "core/security/Rights.h"
#include "core/services/Prompt.h"
#include "core/services/StatusBar.h"
#include "core/services/Subsystems.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "exchange/upgrade/VersionCheck.h"

#include <QDir>
#include <QSqlRecord>
#include <optional>
#include <QFileInfo>

namespace Login {

namespace {

// Section name shared by LoadDbSettings and SaveDbSettings; the keys Alt_db, DBServerType and
// DBServerName live under it.
const QString kDatabase = QStringLiteral("Database");
// The worker columns a log-on may search; the search column is chosen from this list only.
const char* const kWorkerSql =
    "select w.workerid, w.login, w.pwd, w.barcode, w.msrdata, w.isadmin, w.iscashier, w.isinvclerk, w.ispurchman,\n"
    "  case when w.secroleid is null then '' else r.paramvalues end as secroleparams\n"
    "from Worker w left join SecRole r on r.secroleid = w.secroleid\n"
    "where w.%1 = ?\n"
    "order by w.workerid";

// The parts of one Worker row that a log-on keeps; barcode and card data are selected for matching
// but not stored.
struct WorkerRow {
    int id = 0;
    QString login, pwd;
    bool admin = false, cashier = false, invClerk = false, purchMan = false;
    // Kept raw for SecRoles::DecodeRights; the case expression makes it an empty string for a
    // worker without a role.
    QVariant roleParams;
};

// The first worker whose column equals value exactly (the engine ignores trailing blanks in "=", so
// the text is compared here once more).
std::optional<WorkerRow> firstWorker(Db::Database& db, const char* column, const QString& value) {
    // The column name is spliced into the statement text, so callers pass only literal names from
    // the select list; the searched value is bound as a parameter.
    QSqlQuery q = Db::Sql::select(db, QString::fromLatin1(kWorkerSql).arg(QLatin1String(column)), {value});
    // The record is searched by the upper-cased column name; QSqlRecord::indexOf gives -1 when no
    // field has that name.
    const int col = q.record().indexOf(QString::fromLatin1(column).toUpper());
    while (q.next()) {
        // A typed "anna" can match a stored "anna  " in the query, but the re-check skips that
        // row.
        if (Db::FieldValue(q, col).toString() != value)
            continue;
        WorkerRow w;
        w.id = Db::FieldValue(q, 0).toInt();
        w.login = Db::FieldValue(q, 1).toString();
        w.pwd = Db::FieldValue(q, 2).toString();
        w.admin = DM::GetFlag(Db::FieldValue(q, 5));
        w.cashier = DM::GetFlag(Db::FieldValue(q, 6));
        w.invClerk = DM::GetFlag(Db::FieldValue(q, 7));
        w.purchMan = DM::GetFlag(Db::FieldValue(q, 8));
        w.roleParams = Db::FieldValue(q, 9);
        // Rows arrive in workerid order, so when several workers share the value, the lowest id
        // wins.
        return w;
    }
    return std::nullopt;
}

void showWrongPassword() {
    Services::Prompt().error(Tr(62, QString()), Tr(61, QStringLiteral("Password is incorrect!")));
}

} // namespace

// A bare "shop.fdb" becomes DataFolder() + "shop.fdb". A typed "C:\db\shop.fdb" has its separators
// turned into '/' and is kept as it is.
QString LoginService::ResolveLocalPath(const QString& typed) const {
    const QString path = QDir::fromNativeSeparators(typed);
    if (!path.contains(QLatin1Char('/')))
        return m_dm.DataFolder() + path;
    return path;
}

bool LoginService::ConnectDatabase(ConnectionSettings& connection) {
    auto& state = POSUtils::LogOn();
    Db::Database& co = m_dm.co();
    // Reconnect is switched off before the disconnect and is switched on again only after a
    // successful connect, so a failed attempt leaves it off.
    if (co.isOpen()) {
        m_dm.SetDbReconnect(false);
        state.DbReconnect = false;
        m_dm.Disconnect();
    }
    // Stored as typed before any check, so the state keeps the attempted path even when the
    // attempt fails.
    state.DatabasePath = connection.path;
    Db::Location location;
    if (connection.serverType == 0) {
        QString path = ResolveLocalPath(connection.path);
        // The existence check and the message both use the resolved path, not the typed one.
        if (!QFileInfo::exists(path)) {
            Services::Prompt().error(QString(), Tr(709, QStringLiteral("Database file")) + QLatin1Char(' ') + path +
                                                    QLatin1Char(' ') +
                                                    Tr(710, QStringLiteral("not found. Please choose correct path to "
                                                                           "DB in Login dialog.")));
            return false;
        }
        // The match ignores case, so ".MDB" is converted too.
        if (path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
            QString error;
            if (!Services::AccessConversion().ConvertAccessDatabase(path, &error)) {
                // Nothing changes: the path stays, no connection is tried on an Access file.
                Services::Prompt().error(QString(), error);
                return false;
            }
            // After conversion both the typed and the resolved path point to the Firebird file,
            // and the settings are saved at once. The next start then opens the converted file
            // even if this log-on fails later.
            connection.path = Services::FirebirdPathOf(connection.path);
            path = Services::FirebirdPathOf(path);
            state.DatabasePath = connection.path;
            SaveDbSettings(connection);
        }
        location.path = path;
    } else {
        // Refuses a remote path that contains a doubled backslash anywhere or starts with "//".
        if (connection.path.contains(QLatin1String("\\\\")) || connection.path.startsWith(QLatin1String("//"))) {
            Services::Prompt().error(
                QString(), QStringLiteral("You are trying to connect to remove server and you are using wrong\n"
                                          "path to database with format: \\\\COMPUTERNAME\\DBfolder\\kelta.fdb\n"
                                          "This format is used in Microsoft Access. With Firebird database you\n"
                                          "should specify full path to database file exactly as it is located on\n"
                                          "server's computer. For example: C:\\DBfolder\\kelta.fdb"));
            return false;
        }
        // The server name may carry a port as "host/port"; the program's servers listen on 3060.
        const QString server = connection.serverName.trimmed();
        location.host = server.section(QLatin1Char('/'), 0, 0);
        // "srv/3051" gives host "srv" and port 3051, while "srv" gives the default port. "srv/abc"
        // and "srv/3051/x" both parse to 0 and fall back to the default below.
        location.port =
            server.contains(QLatin1Char('/')) ? server.section(QLatin1Char('/'), 1).toInt() : Db::kDefaultServerPort;
        if (location.port <= 0)
            location.port = Db::kDefaultServerPort;
        location.path = connection.path;
        // The server password is handed over only for a remote connection.
        m_dm.SetServerPassword(connection.serverPassword);
    }
    QString error;
    // On failure the database stays closed and reconnect stays off.
    if (!m_dm.Connect(location, &error)) {
        Services::Prompt().error(QString(), Tr(180, QStringLiteral("Error when trying to connect to DB:")) +
                                                QLatin1Char(' ') + error);
        return false;
    }
    m_dm.SetDbReconnect(true);
    state.DbReconnect = true;
    return true;
}

bool LoginService::CheckDbVersion() {
    // Older databases are copied (a failed copy stops) and upgraded, and only a database that reads
    // back at the program's version is used; the gate shows its own messages.
    m_dm.SetDbReconnect(false);
    const bool ok = Upgrade::CheckDbVersion(m_dm.co());
    // Reconnect stays on only if the gate accepted the database, both in the data module and in
    // the log-on state.
    m_dm.SetDbReconnect(ok);
    POSUtils::LogOn().DbReconnect = ok;
    return ok;
}

Outcome LoginService::findWorker(Mode mode, const QString& data, bool passwordOnly, Boxes& boxes) {
    Db::Database& db = m_dm.co();
    std::optional<WorkerRow> w;
    switch (mode) {
    case Mode::Barcode:
    case Mode::Card:
        // Empty data would match every worker without a badge or card.
        if (data.isEmpty())
            return Outcome::NoMatch;
        // Scans search the barcode column and cards the msrdata column, both with exact
        // comparison.
        w = firstWorker(db, mode == Mode::Barcode ? "barcode" : "msrdata", data);
        if (!w)
            return Outcome::NoMatch;
        break;
    case Mode::Typed:
        // Password-only log-on searches by password alone. An empty password is never searched and
        // counts as wrong.
        if (passwordOnly) {
            if (!boxes.password.isEmpty())
                w = firstWorker(db, "pwd", boxes.password);
            if (!w) {
                showWrongPassword();
                boxes.password.clear();
                return Outcome::WrongPassword;
            }
            // The user name box is filled with the matched worker's login.
            boxes.userName = w->login;
        } else {
            w = firstWorker(db, "login", boxes.userName);
            if (!w) {
                Services::Prompt().error(QStringLiteral("Warning"), Tr(178, QStringLiteral("UserName is incorrect!")));
                return Outcome::UnknownUser;
            }
            // The typed password must equal the stored one exactly, case included.
            if (w->pwd != boxes.password) {
                showWrongPassword();
                boxes.password.clear();
                return Outcome::WrongPassword;
            }
        }
        break;
    }
    auto& state = POSUtils::LogOn();
    // The log-on state changes only on a successful match; every earlier return leaves the
    // previous worker in place.
    state.CurrentWorkerId = w->id;
    state.IsAdmin = w->admin;
    state.IsCashier = w->cashier;
    state.IsInvClerk = w->invClerk;
    state.IsPurchMan = w->purchMan;
    state.CurrentWorkerLogin = w->login;
    state.CurrentWorkerPassword = w->pwd;
    state.WorkerRights = SecRoles::DecodeRights(w->roleParams);
    Services::StatusBar().SetWorkerText(w->login);
    // For a scan or card, the boxes show the matched worker's login and password.
    if (mode != Mode::Typed) {
        boxes.userName = w->login;
        boxes.password = w->pwd;
    }
    return Outcome::LoggedOn;
}

Outcome LoginService::DoLogin(Mode mode, const QString& data, const ConnectionSettings& connection, bool passwordOnly,
                              Boxes& boxes) {
    // Copied because ConnectDatabase may rewrite the path after an Access conversion; the caller's
    // settings stay untouched.
    ConnectionSettings conn = connection;
    Outcome outcome = Outcome::NotConnected;
    try {
        // Short-circuit: the gate runs only on an open connection, and the worker search runs only
        // after the gate passes.
        if (ConnectDatabase(conn) && CheckDbVersion()) {
            outcome = findWorker(mode, data, passwordOnly, boxes);
            if (outcome == Outcome::LoggedOn)
                SaveDbSettings(conn);
        }
    } catch (const Db::SqlError& e) {
        // Only Db::SqlError is caught here; any other exception propagates, and LoginUserName is
        // then not updated.
        Services::Prompt().error(QString(), Tr(180, QStringLiteral("Error when trying to connect to DB:")) +
                                                QLatin1Char(' ') + e.message());
        outcome = Outcome::NotConnected;
    }
    // Set after every attempt that returns, including failed ones, from whatever the boxes hold
    // now.
    POSUtils::LogOn().LoginUserName = boxes.userName;
    return outcome;
}

ConnectionSettings LoginService::LoadDbSettings(const QString& dataFolder) {
    ConnectionSettings c;
    // Without a configuration file every field keeps its default: a local server type, an empty
    // server name and an empty server password.
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        c.path = ini->ReadString(kDatabase, QStringLiteral("Alt_db"), QString());
        c.serverType = ini->ReadInteger(kDatabase, QStringLiteral("DBServerType"), 0);
        c.serverName = ini->ReadString(kDatabase, QStringLiteral("DBServerName"), QString());
        c.serverPassword = ConfigFile::StoredServerPassword(*ini);
    }
    // An empty or missing Alt_db falls back to vantor.fdb in the data folder.
    if (c.path.isEmpty())
        c.path = dataFolder + QStringLiteral("vantor.fdb");
    return c;
}

void LoginService::SaveDbSettings(const ConnectionSettings& connection) {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Without a configuration file nothing is written and no error is reported.
    if (!ini)
        return;
    ini->WriteString(kDatabase, QStringLiteral("Alt_db"), connection.path);
    ini->WriteInteger(kDatabase, QStringLiteral("DBServerType"), connection.serverType);
    ini->WriteString(kDatabase, QStringLiteral("DBServerName"), connection.serverName);
    ConfigFile::StoreServerPassword(*ini, connection.serverPassword);
}

QString LoginService::EncipherServerPassword(const QString& password) {
    return ConfigFile::EncipherServerPassword(password);
}

QString LoginService::DecipherServerPassword(const QString& stored) {
    return ConfigFile::DecipherServerPassword(stored);
}

} // namespace Login
