#pragma once
// A test's side of a connection to one of the web servers on 127.0.0.1: sends bytes and collects the
// answer until the server closes the connection, running the event loop meanwhile (the server lives
// on the same thread).

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>
#include <utility>

namespace WebTest {

class Connection {
public:
    // from: the local address to connect from (another loopback address stands for another peer).
    explicit Connection(quint16 port, const QHostAddress& from = {}) : m_socket(std::make_unique<QTcpSocket>()) {
        QObject::connect(m_socket.get(), &QTcpSocket::readyRead, [this] { m_answer += m_socket->readAll(); });
        QObject::connect(m_socket.get(), &QTcpSocket::connected, [this] {
            m_connected = true;
            Send(std::exchange(m_pending, {}));
        });
        if (!from.isNull())
            m_socket->bind(from);
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    // True once the connection was made, even when the server has closed it again meanwhile.
    bool WaitConnected() {
        return waitFor([this] { return m_connected; });
    }
    // Bytes sent before the connection is made go out once it is.
    void Send(const QByteArray& bytes) {
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            m_pending += bytes;
            return;
        }
        m_socket->write(bytes);
        m_socket->flush();
    }
    // Runs the event loop until the server has closed the connection (at most a minute, a hung server).
    bool WaitClosed() {
        return waitFor([this] { return m_socket->state() == QAbstractSocket::UnconnectedState; });
    }
    bool Closed() const { return m_socket->state() == QAbstractSocket::UnconnectedState; }
    const QByteArray& Answer() const { return m_answer; }

    template <class Done> static bool waitFor(Done done) {
        QDeadlineTimer deadline(60000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_answer;
    QByteArray m_pending;
    bool m_connected = false;
};

// One request on a connection of its own; the whole answer, empty when the server never closed.
inline QByteArray Exchange(quint16 port, const QByteArray& request, const QHostAddress& from = {}) {
    Connection c(port, from);
    if (!c.WaitConnected())
        return {};
    c.Send(request);
    if (!c.WaitClosed())
        return {};
    return c.Answer();
}

// The answer's body: what follows the blank line after the header.
inline QByteArray BodyOf(const QByteArray& answer) {
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

// The value of a header line of the answer; empty when absent.
inline QByteArray HeaderOf(const QByteArray& answer, const QByteArray& name) {
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2);
    const qsizetype at = head.indexOf("\r\n" + name + ": ");
    if (at < 0)
        return {};
    const qsizetype from = at + name.size() + 4;
    return head.mid(from, head.indexOf("\r\n", from) - from);
}

} // namespace WebTest
