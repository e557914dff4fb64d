/*
 * Keeps one process per executable: InstanceName turns the executable path into a server name, and
 * the constructor derives a lock file path from that name. TryBecomePrimary either takes the lock
 * and listens, or connects as a client and sends one restore line. The primary's onConnection
 * reads that line and emits restoreRequested.
 */
#include "platform/instance/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace CheckPrevious {

namespace {
const QByteArray kRestoreMessage = QByteArrayLiteral("restore\n");
}

QString InstanceName(const QString& executablePath) {
    QString name = QDir::fromNativeSeparators(QFileInfo(executablePath).absoluteFilePath());
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    // A name over 60 characters keeps its last 40 plus a dash and 16 hex digits of its SHA-1, 57
    // in all, so long paths with the same ending still differ.
    if (name.size() > 60) {
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        name = name.right(40) + QLatin1Char('-') + QString::fromLatin1(digest);
    }
    return name;
}

SingleInstance::SingleInstance(const QString& name, const QString& lockFolder, QObject* parent)
    : QObject(parent), m_name(name) {
    const QString folder = lockFolder.isEmpty() ? QDir::tempPath() : lockFolder;
    // The file name holds 24 hex digits of the name's SHA-1, so its length is fixed and no path
    // characters reach it.
    m_lockPath = QDir(folder).filePath(
        QStringLiteral("velmor-") +
        QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(24)) +
        QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool SingleInstance::TryBecomePrimary() {
    if (m_primary)
        return true;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    // A zero timeout makes a single attempt, so a lock held by a running process fails at once.
    if (m_lock->tryLock(0)) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(m_name); // a socket left behind by a crashed instance
        m_server->listen(m_name);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
        m_primary = true;
        return true;
    }
    // The lock object is dropped, so a secondary start holds nothing and a later call starts over.
    m_lock.reset();
    askRunningToRestore();
    return false;
}

bool SingleInstance::askRunningToRestore() {
    // The running instance may still be starting: give it a moment to listen.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        // Each try waits up to 500 ms to connect, then 100 ms before the next, until 3000 ms have
        // passed.
        if (socket.waitForConnected(500)) {
            socket.write(kRestoreMessage);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::onConnection() {
    // Takes every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Looks for the message without its newline anywhere in the bytes read on this signal.
            if (socket->readAll().contains(kRestoreMessage.trimmed()))
                emit restoreRequested();
        });
    }
}

bool RestoreIfRunning(SingleInstance& guard, const QString& appFolder) {
    if (QFile::exists(QDir(appFolder).filePath(QStringLiteral("minst.txt"))))
        return false;
    return !guard.TryBecomePrimary();
}

} // namespace CheckPrevious
