#include "exchange/http/WebServer.h"

#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

namespace {
// What Qt keeps of a connection's unread bytes; the reader takes them in pieces of at most this size.
constexpr qint64 kReadBufferSize = 64 * 1024;
} // namespace

struct TWebServer::Client {
    explicit Client(const TRequestLimits& limits, const QString& peer) : reader(limits, peer) {}
    TRequestReader reader;
    // Lives with the socket, so that its own timeout may end the connection.
    QTimer* idle = nullptr;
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
        if (int(m_clients.size()) >= m_maxConnections) {
            socket->abort();
            continue;
        }
        socket->setReadBufferSize(kReadBufferSize);
        auto client = std::make_unique<Client>(m_limits, socket->peerAddress().toString());
        client->idle = new QTimer(socket);
        client->idle->setSingleShot(true);
        connect(client->idle, &QTimer::timeout, this, [this, socket] {
            forget(socket);
            socket->abort();
        });
        client->idle->start(m_idleMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { dataAvailable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_clients.erase(socket); });
        m_clients.emplace(socket, std::move(client));
        // Bytes that came with the connection are read at once.
        if (socket->bytesAvailable() > 0)
            dataAvailable(socket);
    }
}

void TWebServer::forget(QTcpSocket* socket) {
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    it->second->idle->stop();
    m_clients.erase(it);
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
    case TRequestReader::State::NeedMore: client.idle->start(m_idleMs); return;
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
    QPointer<QTcpSocket> alive(socket);
    TWebResponse response;
    bool failed = false;
    try {
        HandleRequest(request, response);
    } catch (const std::exception&) {
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (!alive)
        return;
    if (failed) {
        refuse(socket, 500, Tr(12202, QStringLiteral("The page could not be made.")));
        return;
    }
    socket->write(response.RawData ? *response.RawData : response.GetText());
    socket->disconnectFromHost();
}

void TWebServer::refuse(QTcpSocket* socket, int statusCode, const QString& text) {
    forget(socket);
    TWebResponse response;
    response.StatusCode = statusCode;
    response.Body = QStringLiteral("<html><body><p>") + HtmlEscape(text) + QStringLiteral("</p></body></html>");
    socket->write(response.GetText());
    socket->disconnectFromHost();
}
