/*
 * Starts and stops ftp_peer.py through TestPeers::StartPythonPeer, passing the temporary home
 * folder and "user:password" as one argument. The refuse and stall flags are passed only when they
 * are set, and a stall is passed only when it is positive. A port above 0 means the peer is
 * running. file and exists look at the home folder directly.
 */
#include "support/FtpPeer.h"
#include "support/PeerProcess.h"

#include <QDir>
#include <QFile>

#ifndef VELMOR_PEERS_DIR
#error VELMOR_PEERS_DIR must name tests/peers
#endif

namespace TestSupport {

FtpPeer::~FtpPeer() { stop(); }

bool FtpPeer::start() { return start(Options()); }

bool FtpPeer::start(const Options& options) {
    m_options = options;
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{"--home", m_home.path(), "--user", options.user + ':' + options.password};
    if (options.refuseLogin)
        args << "--refuse-login";
    if (options.stallLoginSeconds > 0)
        args << "--stall-login" << QString::number(options.stallLoginSeconds);
    m_port = TestPeers::StartPythonPeer(m_process, QStringLiteral("ftp_peer.py"), args, &m_error);
    return m_port > 0;
}

void FtpPeer::stop() { TestPeers::StopPeer(m_process); }

QByteArray FtpPeer::file(const QString& relativePath) const {
    QFile f(QDir(m_home.path()).filePath(relativePath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FtpPeer::exists(const QString& relativePath) const {
    return QFile::exists(QDir(m_home.path()).filePath(relativePath));
}

} // namespace TestSupport
