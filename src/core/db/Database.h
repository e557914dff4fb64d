#pragma once
// One database layer for both modes: a file path opens Firebird embedded in-process,
// "host[/port]:path" goes to a Firebird server.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <stdexcept>

namespace Db {

inline constexpr int kDefaultServerPort = 3060;

// Where a database lives. An empty host means a local file opened in-process.
struct Location {
    QString host;
    int port = kDefaultServerPort;
    QString path;

    bool isLocal() const { return host.isEmpty(); }
    bool isEmpty() const { return path.isEmpty(); }
    // The name the Firebird client understands: the plain path, or "host/port:path".
    QString firebirdName() const;
    // For people and the configuration: the path, or "host[/port]:path" with the port only when not the default.
    QString toString() const;
};

// Reads a typed location: "/data/vantor.fdb" is local; "server:/data/x.fdb" and "server/3051:/data/x.fdb"
// go to a server. A one-letter prefix ("C:\...") is a drive letter of a local path, not a host.
Location ParseLocation(const QString& text);

struct Credentials {
    QString user = QStringLiteral("SYSDBA");
    QString password; // the shop's server password; empty: the program's built-in one
    QString effectivePassword() const;
};

// The built-in password of the program's database user, used on a server only when the shop has set
// none of its own (a warning goes to the log then); embedded opens ignore it.
QString ServerPassword();
// True when a connection to location with credentials uses the built-in password (a server, no password
// of the shop's own).
bool UsesBuiltInPassword(const Location& location, const Credentials& credentials);
// The log-on dialog's warning line while the built-in password would be used, and the status bar's
// notice while connected with it.
QString BuiltInPasswordWarning();
QString BuiltInPasswordNotice();

// A database error; what() and message() carry the database's own text, error() the driver's error
// with the engine's codes (Db::IsConnectionLost in "core/db/driver/FbError.h" reads them).
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString& message, const QString& sql = {}, const QSqlError& error = {});
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }
    const QSqlError& error() const { return m_error; }

private:
    QString m_message;
    QString m_sql;
    QSqlError m_error;
};

class Database {
public:
    // Each Database owns one named Qt connection; the name is generated when not given.
    explicit Database(const QString& connectionName = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens in dialect 3 with character set UTF8. On failure returns false and sets error to the database's text.
    bool open(const Location& location, const Credentials& credentials = {}, QString* error = nullptr);
    void close();
    bool isOpen() const;

    QSqlDatabase handle() const;
    const Location& location() const { return m_location; }
    const Credentials& credentials() const { return m_credentials; }
    // Open on a server with the built-in password.
    bool usesBuiltInPassword() const { return isOpen() && UsesBuiltInPassword(m_location, m_credentials); }
    const QString& connectionName() const { return m_name; }

    // Transaction scope bookkeeping (see Transaction).
    int transactionDepth() const { return m_txDepth; }

    // Changes with every open and close. Statements and cursors made under an earlier value belong to
    // a connection that is gone and must be made again.
    quint64 connectionSerial() const { return m_serialCount; }

    // The Qt driver reports no disconnects: every statement helper hands the database message of a
    // failed statement to noteStatementError, and a message saying the connection is gone runs this
    // handler (the data module reconnects there). The failing statement still throws its own error.
    using ConnectionLostHandler = std::function<void(Database& db, const QString& message)>;
    void setConnectionLostHandler(ConnectionLostHandler handler) { m_lostHandler = std::move(handler); }
    void noteStatementError(const QString& message);

private:
    friend class Transaction;
    QString m_name;
    Location m_location;
    Credentials m_credentials;
    int m_txDepth = 0;
    bool m_txDoomed = false;
    quint64 m_serialCount = 0;
    ConnectionLostHandler m_lostHandler;
    bool m_inLostHandler = false;
};

// True when a database message says the connection itself is gone (network failure, lost or killed
// attachment, database or engine shut down), not that one statement was wrong.
bool IsConnectionLostError(const QString& message);

// Makes a new, empty database: dialect 3, UTF8, page size 16384 (512-character varchar indexes need it).
// Fails when the file exists already. Without forced writes the engine leaves flushing to the system:
// only for a file that is thrown away when its making is cut short (SetForcedWrites turns them on).
bool CreateDatabase(const Location& location, const Credentials& credentials = {}, QString* error = nullptr,
                    bool forcedWrites = true);

// Switches the database's forced (synchronous) writes on or off; recorded in the database itself.
bool SetForcedWrites(const Location& location, bool on, const Credentials& credentials = {}, QString* error = nullptr);

// Copies a database through the server's backup service into backupFile (a path on the server).
bool ServiceBackup(const Location& location, const QString& backupFile, const Credentials& credentials = {},
                   QString* error = nullptr);

// Tells whether a file starts like a Firebird database (header page type 1 and an ODS marker);
// used to give a clear message before the engine is asked to open something else.
bool LooksLikeFirebirdFile(const QString& path);

} // namespace Db
