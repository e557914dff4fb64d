/*
 * Starts a Python peer script and learns its listening port from the first line the script prints
 * on standard output, or stops it and reports why.
 */
#include "support/PeerProcess.h"

namespace TestPeers {

int StartPythonPeer(QProcess& process, const QString& script, const QStringList& args, QString* error) {
    // Standard error goes to the test's own output, so only standard output is read for the port.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter (with the peers' packages), never the first python on PATH.
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(VELMOR_PEERS_DIR "/") + script} + args);
    if (!process.waitForStarted(10000)) {
        *error = QStringLiteral("the peer did not start: %1").arg(process.errorString());
        return 0;
    }
    // Each wait allows 15 seconds anew, so output arriving in pieces without a newline can stretch
    // the total wait.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(15000)) {
            *error = QStringLiteral("the peer printed no port");
            StopPeer(process);
            return 0;
        }
    }
    bool ok = false;
    const int port = process.readLine().trimmed().toInt(&ok);
    if (!ok || port <= 0) {
        *error = QStringLiteral("the peer printed no port");
        StopPeer(process);
        return 0;
    }
    return port;
}

void StopPeer(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace TestPeers
