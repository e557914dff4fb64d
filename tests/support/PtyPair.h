#pragma once
// A pseudo-terminal pair joined by socat for serial tests: the code under test opens linkEnd, the test
// plays the device on the other end through send and receive. pause/resume stop socat so that writes
// stall (a device that stops reading).

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace TestSupport {

class PtyPair {
public:
    bool start(const QString& folder, const QString& linkName = QStringLiteral("link"),
               const QString& peerName = QStringLiteral("peer")) {
        linkEnd = folder + QLatin1Char('/') + linkName;
        peerEnd = folder + QLatin1Char('/') + peerName;
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + linkEnd,
                                              QStringLiteral("pty,raw,echo=0,link=") + peerEnd});
        if (!socat.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!(QFile::exists(linkEnd) && QFile::exists(peerEnd))) {
            if (t.elapsed() > 5000)
                return false;
            QThread::msleep(10);
        }
        fd = ::open(QFile::encodeName(peerEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        // The links can appear before socat has made the ends raw; a peer end still cooked turns LF into
        // CR LF on the way out (and CR into LF on the way in), so the test's bytes would not pass as sent.
        termios mode{};
        if (::tcgetattr(fd, &mode) != 0)
            return false;
        ::cfmakeraw(&mode);
        return ::tcsetattr(fd, TCSANOW, &mode) == 0;
    }
    ~PtyPair() {
        if (fd >= 0)
            ::close(fd);
        if (socat.state() != QProcess::NotRunning) {
            resume();
            socat.terminate();
            if (!socat.waitForFinished(3000)) {
                socat.kill();
                socat.waitForFinished(3000);
            }
        }
    }
    // Safe from another thread (no test macros here).
    bool send(const QByteArray& bytes) const {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }
    // Whatever the device end receives until n bytes have come or timeoutMs pass.
    QByteArray receive(int n, int timeoutMs = 2000) const {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < n && t.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t r = ::read(fd, buf, sizeof buf);
                if (r > 0)
                    got.append(buf, int(r));
            }
        }
        return got;
    }
    // Waits until the input queue of the link end holds at least n bytes that nobody has read yet (read
    // through an fd of its own, which takes nothing from the queue); false after timeoutMs.
    bool waitQueuedAtLink(int n, int timeoutMs = 5000) const {
        const int probe = ::open(QFile::encodeName(linkEnd).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (probe < 0)
            return false;
        QElapsedTimer t;
        t.start();
        int queued = 0;
        while ((::ioctl(probe, FIONREAD, &queued) != 0 || queued < n) && t.elapsed() < timeoutMs)
            QThread::msleep(1); // a poll step
        ::close(probe);
        return queued >= n;
    }
    void pause() { ::kill(pid_t(socat.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(socat.processId()), SIGCONT); }

    QProcess socat;
    QString linkEnd, peerEnd;
    int fd = -1;
};

} // namespace TestSupport
