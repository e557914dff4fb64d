#pragma once
// The loopback peers (tests/peers/*.py) all start the same way: Debian's own interpreter runs the
// script, which prints the port it listens on as its first line.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestPeers {

// Starts the script of tests/peers with its arguments; the port, or 0 with error set (and the process
// stopped) when it did not start or printed no port.
int StartPythonPeer(QProcess& process, const QString& script, const QStringList& args, QString* error);
// Ends the peer: asked first, killed when it does not go.
void StopPeer(QProcess& process);

} // namespace TestPeers
