#include "support/FtpPeer.h"

#include <QDir>
#include <QFile>

#ifndef VELMOR_PEERS_DIR
#error VELMOR_PEERS_DIR must name tests/peers
#endif

namespace TestSupport {

FtpPeer::~FtpPeer() {
    stop();
}

bool FtpPeer::start() {
    return start(Options());
}

bool FtpPeer::start(const Options& options) {
    m_options = options;
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral(VELMOR_PEERS_DIR "/ftp_peer.py"), "--home", m_home.path(), "--user",
                     options.user + ':' + options.password};
    if (options.refuseLogin)
        args << "--refuse-login";
    if (options.stallLoginSeconds > 0)
        args << "--stall-login" << QString::number(options.stallLoginSeconds);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter (with python3-pyftpdlib), never the first python on PATH.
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

void FtpPeer::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QByteArray FtpPeer::file(const QString& relativePath) const {
    QFile f(QDir(m_home.path()).filePath(relativePath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FtpPeer::exists(const QString& relativePath) const {
    return QFile::exists(QDir(m_home.path()).filePath(relativePath));
}

} // namespace TestSupport
