/*
 * Runs a loopback SMTP peer script as a child process and reads back what it records. start turns
 * the options into command-line flags, points the script at a temporary folder the object owns and
 * keeps the port the script reports. The script writes one ".eml" and one ".env" file per accepted
 * message, plus "sessions" and "most-open" counter files. Each query reads these files afresh, so
 * it sees the peer's progress as it happens. start must come before any query, and the destructor
 * calls stop.
 */
#include "support/SmtpPeer.h"
#include "support/PeerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#ifndef VELMOR_PEERS_DIR
#error VELMOR_PEERS_DIR must name tests/peers
#endif

namespace TestSupport {

namespace {
// A file that cannot be opened gives an empty array, so a counter file not yet written reads as 0
// through toInt.
QByteArray SmtpPeerReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

SmtpPeer::~SmtpPeer() { stop(); }

bool SmtpPeer::start() { return start(Options()); }

bool SmtpPeer::start(const Options& options) {
    // Without the folder the peer would have nowhere to record messages, so the script is never
    // launched.
    if (!m_records.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{"--record-dir", m_records.path()};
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
    if (options.gather > 0)
        args << "--gather" << QString::number(options.gather);
    // Start succeeds only when a positive port comes back, so 0 or less counts as failure.
    m_port = TestPeers::StartPythonPeer(m_process, QStringLiteral("smtp_peer.py"), args, &m_error);
    return m_port > 0;
}

void SmtpPeer::stop() { TestPeers::StopPeer(m_process); }

QString SmtpPeer::server() const {
    return (m_tls ? QStringLiteral("smtps://") : QString()) + QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Counts only the ".env" files, which means one per stored message.
int SmtpPeer::messageCount() const { return int(QDir(m_records.path()).entryList({"*.env"}, QDir::Files).size()); }

int SmtpPeer::sessionCount() const { return SmtpPeerReadAll(QDir(m_records.path()).filePath("sessions")).toInt(); }

int SmtpPeer::mostSessionsOpen() const { return SmtpPeerReadAll(QDir(m_records.path()).filePath("most-open")).toInt(); }

QByteArray SmtpPeer::message(int n) const {
    return SmtpPeerReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.eml").arg(n)));
}

QByteArray SmtpPeer::envelope(int n) const {
    return SmtpPeerReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.env").arg(n)));
}

bool SmtpPeer::waitForMessages(int count, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 20 ms, and the deadline is checked only while the count is short, so a count
    // already reached returns true even with a timeout of 0.
    while (messageCount() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace TestSupport
