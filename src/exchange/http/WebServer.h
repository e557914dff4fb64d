#pragma once
// The base of the workstation's web servers (the report server and the command server): listens on a
// TCP port, reads one request per connection on the message loop, lets the subclass fill the answer
// in HandleRequest, sends it and closes the connection. No keep-alive, chunks, authentication or TLS.
//
// Each connection keeps its own request until it is whole, so pieces of two connections never mix
// and a request whose body arrives in several pieces is answered once it is complete. A connection
// that sends more than the limits allow gets a 413 answer (400 for a Content-Length that cannot be
// read). A handler that throws gets a 500 answer.
//
// A peer cannot hold the server by sending slowly: each connection has one deadline from its connect
// for its whole request (a byte now and then does not put it off) and as long again to take its
// answer; then it is closed. A connection beyond the maximum, or beyond the maximum of its peer's
// address, gets a 503 answer at once (a flood beyond that many again is closed unanswered).
//
// The connections live on the thread that owns the server (the user-interface thread), also inside a
// modal dialog's loop; a handler that runs a loop of its own may see other requests handled meanwhile.
// A server whose answers take long (the report pages) overrides Dispatch, makes the answer elsewhere
// and hands it back through Reply on the server's thread.

#include "core/services/Subsystems.h"
#include "exchange/http/WebRequest.h"
#include "exchange/http/WebResponse.h"

#include <QHostAddress>
#include <QObject>

#include <atomic>
#include <map>
#include <memory>
#include <set>

class QTcpServer;
class QTcpSocket;
class QTimer;

class TWebServer : public QObject, public Services::IWebServer {
    Q_OBJECT
public:
    explicit TWebServer(QObject* parent = nullptr);
    ~TWebServer() override;

    // The port as set by the subclass; 0 takes any free port (ServerPort tells which).
    void SetPort(int port);
    int PortSetting() const { return m_port; }
    // All interfaces (0.0.0.0) unless set.
    void SetAddress(const QHostAddress& address) { m_address = address; }
    void SetLimits(const TRequestLimits& limits) { m_limits = limits; }
    // The time from connect within which a request must be whole (and again to send the answer).
    void SetRequestDeadlineMs(int ms) { m_deadlineMs = ms; }
    // Open connections at most, of all peers and of one peer address.
    void SetMaxConnections(int count) { m_maxConnections = count; }
    void SetMaxConnectionsPerPeer(int count) { m_maxPerPeer = count; }

    // Starts listening on the set port; a failure (a port in use) is swallowed: the server then simply
    // does not answer. True when listening.
    bool Start();
    // The port listened on; 0 when not listening.
    quint16 ServerPort() const;
    // Connections whose request is still being read.
    int OpenConnections() const { return int(m_clients.size()); }
    // Connections not yet closed, answered or not (those refused at once with 503 aside).
    int LiveConnections() const { return int(m_live.size()); }

    // Services::IWebServer
    bool available() const override { return true; }
    bool Start(int port) override;
    void Stop() override;
    bool IsListening() const override;

protected:
    // A request whose answer is still to come. gone is set (on the server's thread) once its connection
    // has closed: whoever makes the answer may read it from any thread and spare the work.
    struct Ticket {
        quint64 id = 0;
        std::shared_ptr<const std::atomic<bool>> gone;
    };

    // Fills the response from the request; empty in the base.
    virtual void HandleRequest(const TWebRequest& request, TWebResponse& response);
    // Answers a whole request: the base runs HandleRequest at once and replies (500 when it throws).
    virtual void Dispatch(const TWebRequest& request, const Ticket& ticket);
    // On the server's thread: sends the answer of the ticket's request; nothing when its connection has
    // gone meanwhile. Each ticket is answered once; later calls do nothing.
    void Reply(const Ticket& ticket, const QByteArray& bytes);
    void Reply(const Ticket& ticket, TWebResponse response);
    // The 500 answer of a request whose answer could not be made.
    void ReplyFailed(const Ticket& ticket);
    // The 503 answer of a request the server has no room for now.
    void ReplyBusy(const Ticket& ticket);

private:
    struct Client;
    void clientConnected();
    void dataAvailable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const TWebRequest& request);
    void refuse(QTcpSocket* socket, int statusCode, const QString& text);
    void forget(QTcpSocket* socket);
    void release(QTcpSocket* socket);
    // Sends the bytes, closes once they are out and drops what the peer still sends; a peer that does
    // not take them within the deadline is cut off.
    void finish(QTcpSocket* socket, const QByteArray& bytes);
    // The page of an error answer.
    static QByteArray errorAnswer(int statusCode, const QString& text);
    // Drops the ticket of a connection that has closed before its answer.
    void abandon(QTcpSocket* socket);

    QTcpServer* m_listener = nullptr;
    QHostAddress m_address{QHostAddress::AnyIPv4};
    int m_port = 0;
    TRequestLimits m_limits;
    int m_deadlineMs = 10000;
    int m_maxConnections = 64;
    int m_maxPerPeer = 8;
    std::map<QTcpSocket*, std::unique_ptr<Client>> m_clients;
    // Connections not yet closed (those refused with 503 aside), with their peer addresses.
    std::map<QTcpSocket*, QString> m_live;
    std::map<QString, int> m_livePerPeer;
    // Connections being answered 503 and not yet closed.
    std::set<QTcpSocket*> m_refusing;
    // Requests handed to Dispatch and not answered yet.
    struct Waiting {
        QTcpSocket* socket = nullptr;
        std::shared_ptr<std::atomic<bool>> gone;
    };
    std::map<quint64, Waiting> m_waiting;
    quint64 m_lastTicket = 0;
};
