/*
 * Runs a private Firebird server for tests. start picks a free loopback port, builds a private
 * root under the temporary folder with prepareRoot, launches /usr/sbin/firebird with FIREBIRD,
 * FIREBIRD_LOCK and FIREBIRD_TMP pointing into that folder, and polls the port until it accepts a
 * connection. location only gives a usable address after start, because m_port stays 0 until then.
 * Each failure leaves its reason in m_error, and the destructor calls stop.
 */
#include "support/FirebirdServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace TestSupport {

namespace {
const char* kFirebirdRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* kSystemSecurityDb = "/var/lib/firebird/3.0/system/security3.fdb";

// Listening on port 0 lets the system pick a free port; the probe closes when it goes out of
// scope, leaving the number for the server. 0 means no port could be had.
int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer() { stop(); }

QString FirebirdServer::dataDir() const { return QDir(m_dir.path()).filePath(QStringLiteral("data")); }

Db::Location FirebirdServer::location(const QString& fileName) const {
    Db::Location l;
    l.host = QStringLiteral("127.0.0.1");
    l.port = m_port;
    l.path = QDir(dataDir()).filePath(fileName);
    return l;
}

bool FirebirdServer::prepareRoot() {
    const QDir base(m_dir.path());
    const QString root = base.filePath(QStringLiteral("root"));
    base.mkpath(QStringLiteral("root"));
    base.mkpath(QStringLiteral("lock"));
    base.mkpath(QStringLiteral("data"));
    const QDir system(QString::fromLatin1(kFirebirdRoot));
    // Each entry of the installed root except the two configuration files is linked in, so the
    // server finds its libraries and plugins, while the two files are written privately below. The
    // first link that fails ends the preparation.
    for (const QString& entry : system.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry == QLatin1String("firebird.conf") || entry == QLatin1String("databases.conf"))
            continue;
        if (!QFile::link(system.filePath(entry), QDir(root).filePath(entry))) {
            m_error = QStringLiteral("cannot link %1").arg(entry);
            return false;
        }
    }
    // The security database is a private copy, so setting the password below changes only this
    // copy; only its owner may read and write it.
    const QString security = base.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(QString::fromLatin1(kSystemSecurityDb), security)) {
        m_error = QStringLiteral("cannot copy %1").arg(QString::fromLatin1(kSystemSecurityDb));
        return false;
    }
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    QFile conf(QDir(root).filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // The port chosen in start goes into firebird.conf, which is why start picks the port before
    // it calls prepareRoot.
    conf.write(QStringLiteral("RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\n"
                              "ServerMode = Super\n"
                              "AuthServer = Srp\n"
                              "UserManager = Srp\n"
                              "UdfAccess = None\n")
                   .arg(m_port)
                   .arg(security)
                   .toUtf8());
    conf.close();
    // databases.conf is written empty, so the server has no aliases.
    QFile aliases(QDir(root).filePath(QStringLiteral("databases.conf")));
    if (!aliases.open(QIODevice::WriteOnly))
        return false;
    aliases.close();

    // The administrator's password goes into the private security database through the embedded engine.
    QProcess isql;
    // With FIREBIRD set to the private root and a bare file path instead of host:path, isql-fb
    // opens the security database through the embedded engine, with no server running yet.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), base.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security});
    if (!isql.waitForStarted(10000)) {
        m_error = QStringLiteral("isql-fb does not start");
        return false;
    }
    // An empty m_password means the password from Db::ServerPassword() is used.
    isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\ncommit;\nquit;\n")
                   .arg(m_password.isEmpty() ? Db::ServerPassword() : m_password)
                   .toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(30000);
    const QByteArray out = isql.readAllStandardError() + isql.readAllStandardOutput();
    // A nonzero exit code or "Statement failed" in either output channel counts as a failure, and
    // the output is kept in the message.
    if (isql.exitCode() != 0 || out.contains("Statement failed")) {
        m_error = QStringLiteral("setting the password failed: %1").arg(QString::fromUtf8(out));
        return false;
    }
    return true;
}

bool FirebirdServer::start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird"))) {
        m_error = QStringLiteral("the Firebird server is not installed (/usr/sbin/firebird)");
        return false;
    }
    m_port = freeLoopbackPort();
    if (m_port == 0 || !prepareRoot())
        return false;
    const QDir base(m_dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), base.filePath(QStringLiteral("root")));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), base.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), base.filePath(QStringLiteral("lock")));
    m_process.setProcessEnvironment(env);
    // Merging the channels lets the early-exit message below show stderr and stdout together.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the server does not start");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Each round waits up to 200 ms for a connection and then sleeps 100 ms, for at most 15
    // seconds. The first connection that is accepted means success. A process that has already
    // ended fails at once with its output.
    while (timer.elapsed() < 15000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        if (probe.waitForConnected(200))
            return true;
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the server ended: %1").arg(QString::fromUtf8(m_process.readAll()));
            return false;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the server does not listen on port %1").arg(m_port);
    return false;
}

// Does nothing when the process is not running. Otherwise it asks the process to end, waits 10
// seconds, then kills it and waits 5 more.
void FirebirdServer::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

} // namespace TestSupport
