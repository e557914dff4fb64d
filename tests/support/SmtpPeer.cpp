#include "support/SmtpPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#ifndef VELMOR_PEERS_DIR
#error VELMOR_PEERS_DIR must name tests/peers
#endif

namespace TestSupport {

namespace {
QByteArray SmtpPeerReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

SmtpPeer::~SmtpPeer() {
    stop();
}

bool SmtpPeer::start() {
    return start(Options());
}

bool SmtpPeer::start(const Options& options) {
    if (!m_records.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral(VELMOR_PEERS_DIR "/smtp_peer.py"), "--record-dir", m_records.path()};
    if (!options.user.isEmpty())
        args << "--auth" << options.user + ':' + options.password;
    m_tls = !options.tlsCert.isEmpty();
    if (m_tls)
        args << "--tls" << options.tlsCert << options.tlsKey;
    for (const QString& r : options.refuseRecipients)
        args << "--refuse-rcpt" << r;
    if (options.drop)
        args << "--drop";
    if (options.delaySeconds > 0)
        args << "--delay" << QString::number(options.delaySeconds);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter (with python3-aiosmtpd), never the first python on PATH.
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the peer did not start: %1").arg(m_process.errorString());
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000)) {
            m_error = QStringLiteral("the peer printed no port");
            stop();
            return false;
        }
    }
    bool ok = false;
    m_port = m_process.readLine().trimmed().toInt(&ok);
    if (!ok || m_port <= 0) {
        m_error = QStringLiteral("the peer printed no port");
        stop();
        return false;
    }
    return true;
}

void SmtpPeer::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString SmtpPeer::server() const {
    return (m_tls ? QStringLiteral("smtps://") : QString()) + QStringLiteral("127.0.0.1:%1").arg(m_port);
}

int SmtpPeer::messageCount() const {
    return int(QDir(m_records.path()).entryList({"*.env"}, QDir::Files).size());
}

int SmtpPeer::sessionCount() const {
    return SmtpPeerReadAll(QDir(m_records.path()).filePath("sessions")).toInt();
}

QByteArray SmtpPeer::message(int n) const {
    return SmtpPeerReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.eml").arg(n)));
}

QByteArray SmtpPeer::envelope(int n) const {
    return SmtpPeerReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.env").arg(n)));
}

bool SmtpPeer::waitForMessages(int count, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    while (messageCount() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace TestSupport
