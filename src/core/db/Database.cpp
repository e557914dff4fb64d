/*
 * Connects to Firebird databases through a named Qt SQL connection, and works on database files
 * directly through the Firebird client API. Location holds host, port and path. ParseLocation
 * reads it from text, and firebirdName and toString write it back. Database checks a local file
 * before opening, tracks the transaction depth and bumps a serial count on each open and close.
 * noteStatementError passes connection-lost messages to a handler without re-entering it.
 * CreateDatabase, SetForcedWrites and ServiceBackup build tag-length-value parameter blocks,
 * attach, act and detach.
 */
#include "core/db/Database.h"
#include "core/db/FbStatus.h"
#include "core/db/driver/FbDriver.h"
#include "core/text/Tr.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>

#include <ibase.h>

namespace Db {

namespace {
// Shared by all Database objects; fetchAndAddRelaxed gives each unnamed connection its own suffix,
// even across threads.
QAtomicInt g_connectionCounter;

// Appends a DPB/SPB string item with a one-byte length.
void appendItem(std::string& buffer, char tag, const QByteArray& value) {
    // Layout: tag, one length byte, then the bytes, e.g. "UTF8" gives tag, 4, 'U', 'T', 'F', '8'.
    buffer.push_back(tag);
    buffer.push_back(static_cast<char>(value.size()));
    buffer.append(value.constData(), static_cast<size_t>(value.size()));
}

// Appends an SPB item with a two-byte little-endian length, as the services API wants for paths.
// The password for a connection; a server reached with the built-in one is worth a warning, since
// every copy of the program knows it.
QByteArray passwordFor(const Location& location, const Credentials& credentials) {
    // Only a remote server reached with an empty password is warned about; local files never are.
    if (UsesBuiltInPassword(location, credentials))
        qWarning().noquote() << "The database server" << location.host
                             << "is reached with the program's built-in password. Set the shop's own server "
                                "password (log-on, More >>, Remote) and on the server.";
    return credentials.effectivePassword().toUtf8();
}

void appendItem2(std::string& buffer, char tag, const QByteArray& value) {
    buffer.push_back(tag);
    // Low byte first: a 300-byte value writes 0x2C, then 0x01.
    buffer.push_back(static_cast<char>(value.size() & 0xFF));
    buffer.push_back(static_cast<char>((value.size() >> 8) & 0xFF));
    buffer.append(value.constData(), static_cast<size_t>(value.size()));
}
} // namespace

QString Location::firebirdName() const {
    if (isLocal())
        return path;
    // Remote form host/port:path, e.g. host "srv", port 3050, path "/data/shop.fdb" gives
    // "srv/3050:/data/shop.fdb".
    return QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(path);
}

QString Location::toString() const {
    if (isLocal())
        return path;
    // The port is written only when it differs from kDefaultServerPort; ParseLocation accepts both
    // forms.
    if (port == kDefaultServerPort)
        return host + QLatin1Char(':') + path;
    return QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(path);
}

Location ParseLocation(const QString& text) {
    Location loc;
    const QString t = text.trimmed();
    // The host is a bracketed literal or at least two characters without a slash, backslash or
    // colon, followed by an optional /port. So "C:\db.fdb" stays a local path, while "srv/3051:/x"
    // gives host srv, port 3051 and path /x.
    static const QRegularExpression re(QStringLiteral("^([^/\\\\:]{2,}|\\[[^\\]]+\\])(?:/(\\d+))?:(.+)$"));
    const auto m = re.match(t);
    if (m.hasMatch()) {
        loc.host = m.captured(1);
        if (!m.captured(2).isEmpty())
            loc.port = m.captured(2).toInt();
        loc.path = m.captured(3);
    } else {
        loc.path = t;
    }
    return loc;
}

QString ServerPassword() { return QStringLiteral("Vx6oT4cHz9Bb9QsO"); }

// An empty password falls back to the built-in server password.
QString Credentials::effectivePassword() const { return password.isEmpty() ? ServerPassword() : password; }

bool UsesBuiltInPassword(const Location& location, const Credentials& credentials) {
    // Only a remote location with an empty password counts; local opens and set passwords do not.
    return !location.isLocal() && credentials.password.isEmpty();
}

QString BuiltInPasswordWarning() {
    return Tr(12314, QStringLiteral("The database server is reached with the program's built-in password, "
                                    "which every copy of the program knows. Set the shop's own server "
                                    "password here and on the server."));
}

QString BuiltInPasswordNotice() { return Tr(12315, QStringLiteral("Database server: built-in password")); }

SqlError::SqlError(const QString& message, const QString& sql, const QSqlError& error)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_error(error) {}

Database::Database(const QString& connectionName)
    : m_name(connectionName.isEmpty() ? QStringLiteral("velmor-db-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))
                                      : connectionName) {
    RegisterFirebirdDriver();
}

Database::~Database() {
    close();
    // The connection is removed only after close, so it does not stay in Qt's registry under this
    // name.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Database::open(const Location& location, const Credentials& credentials, QString* error) {
    // Closing first rolls back any open transaction of the previous connection and clears the
    // counters.
    close();
    m_location = location;
    m_credentials = credentials;
    // Local files are checked here for a clear message; remote paths are checked only by the
    // server.
    if (location.isLocal() && !QFile::exists(location.path)) {
        if (error)
            *error = Tr(5800, QStringLiteral("The database file \"%1\" does not exist.")).arg(location.path);
        return false;
    }
    if (location.isLocal() && !LooksLikeFirebirdFile(location.path)) {
        if (error)
            *error = Tr(5801, QStringLiteral("The file \"%1\" is not a Firebird database.")).arg(location.path);
        return false;
    }
    const QString driverName = QString::fromLatin1(kFirebirdDriverName);
    // Reuses the connection registered under this name after a close, instead of adding a second
    // one with the same name.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driverName, m_name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("The Firebird driver (%1) is not available.").arg(driverName);
        return false;
    }
    db.setDatabaseName(location.path);
    db.setHostName(location.host);
    // Local files get port -1, which leaves the port unset.
    db.setPort(location.isLocal() ? -1 : location.port);
    db.setUserName(credentials.user);
    db.setPassword(QString::fromUtf8(passwordFor(location, credentials)));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // decimal(18,4) must come back exact, not through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error) {
            const QSqlError e = db.lastError();
            *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        }
        return false;
    }
    // A fresh connection starts outside any transaction; m_serialCount changes, so a value saved
    // before the reconnect no longer matches.
    m_txDepth = 0;
    m_txDoomed = false;
    ++m_serialCount;
    return true;
}

void Database::noteStatementError(const QString& message) {
    // Returns at once when already inside the handler (which may run statements that fail the same
    // way), when there is no handler, or when the message is not a connection loss.
    if (m_inLostHandler || !m_lostHandler || !IsConnectionLostError(message))
        return;
    m_inLostHandler = true;
    // The flag is cleared on both the normal and the exception path, so a throwing handler does
    // not stay blocked.
    try {
        m_lostHandler(*this, message);
    } catch (...) {
        m_inLostHandler = false;
        throw;
    }
    m_inLostHandler = false;
}

bool IsConnectionLostError(const QString& message) {
    // The engine's own texts (the driver hands over the first line of the status vector).
    static const QRegularExpression lost(QStringLiteral("connection shutdown|"
                                                        "Unable to complete network request|"
                                                        "Error reading data from the connection|"
                                                        "Error writing data to the connection|"
                                                        "Connection lost to (database|pipe server)|"
                                                        "Killed by database administrator|"
                                                        "invalid database handle|"
                                                        "^database .* shutdown|"
                                                        "Database is shutdown|"
                                                        "Engine is shutdown|"
                                                        "Connection shutdown"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    // The match ignores case, and MultilineOption lets "^database .* shutdown" match at the start
    // of any line.
    return lost.match(message).hasMatch();
}

void Database::close() {
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            // The driver keeps an unfinished transaction's handle across a close and would refuse every
            // later transaction; rolling back clears it even when the connection is already gone.
            if (m_txDepth > 0)
                db.rollback();
            db.close();
            ++m_serialCount;
        }
    }
    // Cleared even when no connection was open.
    m_txDepth = 0;
    m_txDoomed = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_name, false); }

bool CreateDatabase(const Location& location, const Credentials& credentials, QString* error, bool forcedWrites) {
    const QByteArray name = location.firebirdName().toUtf8();
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    appendItem(dpb, isc_dpb_user_name, credentials.user.toUtf8());
    appendItem(dpb, isc_dpb_password, passwordFor(location, credentials));
    appendItem(dpb, isc_dpb_set_db_charset, QByteArrayLiteral("UTF8"));
    appendItem(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // Page size and dialect go as 4-byte little-endian values: 16384 gives 00 40 00 00, and
    // dialect 3 gives 03 00 00 00.
    const int pageSize = 16384;
    dpb.push_back(isc_dpb_page_size);
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i)
        dpb.push_back(static_cast<char>((pageSize >> (8 * i)) & 0xFF));
    dpb.push_back(isc_dpb_sql_dialect);
    dpb.push_back(4);
    const int dialect = 3;
    for (int i = 0; i < 4; ++i)
        dpb.push_back(static_cast<char>((dialect >> (8 * i)) & 0xFF));
    dpb.push_back(isc_dpb_force_write);
    dpb.push_back(1);
    dpb.push_back(forcedWrites ? 1 : 0);

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_create_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.data(), 0)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    // Creating also attaches; the handle is detached at once, and the detach status is not
    // checked.
    isc_detach_database(status, &db);
    return true;
}

bool SetForcedWrites(const Location& location, bool on, const Credentials& credentials, QString* error) {
    const QByteArray name = location.firebirdName().toUtf8();
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    appendItem(dpb, isc_dpb_user_name, credentials.user.toUtf8());
    appendItem(dpb, isc_dpb_password, passwordFor(location, credentials));
    // The setting is applied by attaching with the force-write item; nothing else is done on the
    // connection.
    dpb.push_back(isc_dpb_force_write);
    dpb.push_back(1);
    dpb.push_back(on ? 1 : 0);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.data())) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool ServiceBackup(const Location& location, const QString& backupFile, const Credentials& credentials,
                   QString* error) {
    // The services manager is "service_mgr" locally and host/port:service_mgr remotely.
    const QByteArray service =
        (location.isLocal() ? QStringLiteral("service_mgr")
                            : QStringLiteral("%1/%2:service_mgr").arg(location.host).arg(location.port))
            .toUtf8();
    std::string spb;
    spb.push_back(isc_spb_version);
    spb.push_back(isc_spb_current_version);
    appendItem(spb, isc_spb_user_name, credentials.user.toUtf8());
    appendItem(spb, isc_spb_password, passwordFor(location, credentials));

    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    if (isc_service_attach(status, static_cast<unsigned short>(service.size()), service.constData(), &svc,
                           static_cast<unsigned short>(spb.size()), spb.data())) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    std::string request;
    request.push_back(isc_action_svc_backup);
    // The path is taken as is rather than through firebirdName, because the service already runs
    // on the host; both paths use two-byte lengths.
    appendItem2(request, isc_spb_dbname, location.path.toUtf8());
    appendItem2(request, isc_spb_bkp_file, backupFile.toUtf8());
    // Verbose makes the service produce the output lines read in the loop below.
    request.push_back(isc_spb_verbose);
    bool ok =
        isc_service_start(status, &svc, nullptr, static_cast<unsigned short>(request.size()), request.data()) == 0;
    QString lastLines;
    if (ok) {
        // Read the verbose output to its end; the service reports a failed backup through the status.
        char items[] = {isc_info_svc_line};
        char buffer[8192];
        for (;;) {
            // Each reply is the line tag, a 2-byte length read by isc_vax_integer, then the text.
            // Length 0 or another tag ends the output; only the latest line is kept.
            if (isc_service_query(status, &svc, nullptr, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer)) {
                ok = false;
                break;
            }
            const char* p = buffer;
            if (*p != isc_info_svc_line)
                break;
            ++p;
            const int len = isc_vax_integer(p, 2);
            p += 2;
            if (len == 0)
                break;
            lastLines = QString::fromUtf8(p, len);
        }
    }
    // status holds the error of the failing start or query.
    if (!ok && error)
        *error = StatusText(status);
    // The detach has its own status array, so it cannot change ok or the error already copied.
    ISC_STATUS_ARRAY detachStatus{};
    isc_service_detach(detachStatus, &svc);
    // A backup can end with a clean status and still report an error in its output; such a last
    // line becomes the error message.
    if (ok && lastLines.contains(QLatin1String("ERROR"), Qt::CaseInsensitive)) {
        if (error)
            *error = lastLines;
        return false;
    }
    return ok;
}

bool LooksLikeFirebirdFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    if (head.size() < 20 || static_cast<unsigned char>(head[0]) != 1) // page type 1: header page
        return false;
    // Bytes 16-17 hold the page size and bytes 18-19 the structure version, both little-endian: 00
    // 40 gives 16384.
    const unsigned pageSize = static_cast<unsigned char>(head[16]) | (static_cast<unsigned char>(head[17]) << 8);
    const unsigned ods = static_cast<unsigned char>(head[18]) | (static_cast<unsigned char>(head[19]) << 8);
    // pageSize & (pageSize - 1) is zero only for powers of two, so 16384 passes and 12000 fails.
    const bool pageOk = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return pageOk && (ods & 0x8000) != 0; // the Firebird flag of the on-disk structure version
}

} // namespace Db
