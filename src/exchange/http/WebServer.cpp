#include "exchange/http/WebServer.h"

#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

#include <sys/socket.h>

namespace {
// What Qt keeps of a connection's unread bytes; the reader takes them in pieces of at most this size.
constexpr qint64 kReadBufferSize = 64 * 1024;
} // namespace

struct TWebServer::Client {
    explicit Client(const TRequestLimits& limits, const QString& peer) : reader(limits, peer) {}
    TRequestReader reader;
};

TWebServer::TWebServer(QObject* parent) : QObject(parent), m_listener(new QTcpServer(this)) {
    connect(m_listener, &QTcpServer::newConnection, this, &TWebServer::clientConnected);
}

TWebServer::~TWebServer() {
    // The sockets are children of the listener and go with it, while their bookkeeping still exists.
    delete m_listener;
    m_clients.clear();
}

void TWebServer::SetPort(int port) { m_port = port; }

bool TWebServer::Start() {
    if (m_listener->isListening())
        return true;
    if (m_port < 0 || m_port > 65535)
        return false;
    return m_listener->listen(m_address, quint16(m_port));
}

bool TWebServer::Start(int port) {
    SetPort(port);
    return Start();
}

void TWebServer::Stop() { m_listener->close(); }

bool TWebServer::IsListening() const { return m_listener->isListening(); }

quint16 TWebServer::ServerPort() const { return m_listener->isListening() ? m_listener->serverPort() : 0; }

void TWebServer::HandleRequest(const TWebRequest&, TWebResponse&) {}

void TWebServer::clientConnected() {
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(kReadBufferSize);
        // One deadline from the connect for the whole request; bytes that trickle in do not put it off.
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QStringLiteral("deadline"));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] {
            forget(socket);
            abandon(socket);
            release(socket);
            socket->abort();
            socket->deleteLater();
        });
        const QString peer = socket->peerAddress().toString();
        if (int(m_live.size()) >= m_maxConnections || m_livePerPeer[peer] >= m_maxPerPeer) {
            if (m_livePerPeer[peer] == 0)
                m_livePerPeer.erase(peer);
            // A flood of connections gets no answer beyond as many as the server holds.
            if (int(m_refusing.size()) >= m_maxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_refusing.insert(socket);
            const auto refused = [this, socket] { m_refusing.erase(socket); };
            connect(socket, &QTcpSocket::disconnected, this, refused);
            connect(socket, &QObject::destroyed, this, refused);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { dataAvailable(socket); });
            finish(socket, errorAnswer(503, Tr(5959, QStringLiteral("The server is busy. Try again later."))));
            continue;
        }
        m_live.emplace(socket, peer);
        ++m_livePerPeer[peer];
        m_clients.emplace(socket, std::make_unique<Client>(m_limits, peer));
        deadline->start(m_deadlineMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { dataAvailable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            abandon(socket);
            release(socket);
        });
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_clients.erase(socket);
            abandon(socket);
            release(socket);
        });
        // Bytes that came with the connection are read at once.
        if (socket->bytesAvailable() > 0)
            dataAvailable(socket);
    }
}

void TWebServer::forget(QTcpSocket* socket) {
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("deadline"), Qt::FindDirectChildrenOnly))
        deadline->stop();
    m_clients.erase(it);
}

void TWebServer::abandon(QTcpSocket* socket) {
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->second.socket == socket) {
            it->second.gone->store(true);
            m_waiting.erase(it);
            return;
        }
    }
}

void TWebServer::release(QTcpSocket* socket) {
    const auto it = m_live.find(socket);
    if (it == m_live.end())
        return;
    const auto peer = m_livePerPeer.find(it->second);
    if (peer != m_livePerPeer.end() && --peer->second <= 0)
        m_livePerPeer.erase(peer);
    m_live.erase(it);
}

void TWebServer::dataAvailable(QTcpSocket* socket) {
    const auto it = m_clients.find(socket);
    if (it == m_clients.end()) {
        socket->read(socket->bytesAvailable()); // answered already: the rest is nobody's
        return;
    }
    Client& client = *it->second;
    TRequestReader::State state = client.reader.CurrentState();
    while (state == TRequestReader::State::NeedMore && socket->bytesAvailable() > 0)
        state = client.reader.Feed(socket->read(kReadBufferSize));
    switch (state) {
    case TRequestReader::State::NeedMore: return;
    case TRequestReader::State::BadRequest:
        refuse(socket, 400, Tr(12200, QStringLiteral("The request could not be read.")));
        return;
    case TRequestReader::State::TooLarge:
        refuse(socket, 413, Tr(12201, QStringLiteral("The request is too large.")));
        return;
    case TRequestReader::State::Complete: {
        const TWebRequest request = client.reader.Request();
        answer(socket, request);
        return;
    }
    }
}

void TWebServer::answer(QTcpSocket* socket, const TWebRequest& request) {
    // The connection is done with reading: a handler that runs a loop of its own (a message box) must
    // not see this request a second time, and later bytes are read and dropped (bytes left unread
    // would reset the connection before the peer has the answer).
    forget(socket);
    auto gone = std::make_shared<std::atomic<bool>>(false);
    const Ticket ticket{++m_lastTicket, gone};
    m_waiting.emplace(ticket.id, Waiting{socket, std::move(gone)});
    try {
        Dispatch(request, ticket);
    } catch (...) {
        ReplyFailed(ticket);
    }
}

void TWebServer::Dispatch(const TWebRequest& request, const Ticket& ticket) {
    TWebResponse response;
    try {
        HandleRequest(request, response);
    } catch (...) {
        ReplyFailed(ticket);
        return;
    }
    Reply(ticket, std::move(response));
}

void TWebServer::Reply(const Ticket& ticket, const QByteArray& bytes) {
    const auto it = m_waiting.find(ticket.id);
    if (it == m_waiting.end())
        return;
    QTcpSocket* socket = it->second.socket;
    m_waiting.erase(it);
    finish(socket, bytes);
}

void TWebServer::Reply(const Ticket& ticket, TWebResponse response) {
    Reply(ticket, response.RawData ? *response.RawData : response.GetText());
}

void TWebServer::ReplyFailed(const Ticket& ticket) {
    Reply(ticket, errorAnswer(500, Tr(12202, QStringLiteral("The page could not be made."))));
}

void TWebServer::ReplyBusy(const Ticket& ticket) {
    Reply(ticket, errorAnswer(503, Tr(5959, QStringLiteral("The server is busy. Try again later."))));
}

QByteArray TWebServer::errorAnswer(int statusCode, const QString& text) {
    TWebResponse response;
    response.StatusCode = statusCode;
    response.Body = QStringLiteral("<html><body><p>") + HtmlEscape(text) + QStringLiteral("</p></body></html>");
    return response.GetText();
}

void TWebServer::refuse(QTcpSocket* socket, int statusCode, const QString& text) {
    forget(socket);
    finish(socket, errorAnswer(statusCode, text));
}

void TWebServer::finish(QTcpSocket* socket, const QByteArray& bytes) {
    if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("deadline"), Qt::FindDirectChildrenOnly))
        deadline->start(m_deadlineMs);
    // Once the answer is out only our sending side is closed: the peer reads the answer to its end
    // and closes, and what it still sends meanwhile is dropped. Closing both sides while its bytes
    // lie unread would reset the connection, and the peer could lose the answer (a 503 sent before
    // the request has arrived). A peer that never closes meets the deadline.
    const auto halfClose = [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, halfClose);
    socket->write(bytes);
    socket->flush();
    halfClose();
}
