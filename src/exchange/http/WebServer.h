#pragma once
// The base of the workstation's web servers (the report server and the command server): listens on a
// TCP port, reads one request per connection on the message loop, lets the subclass fill the answer
// in HandleRequest, sends it and closes the connection. No keep-alive, chunks, authentication or TLS.
//
// Each connection keeps its own request until it is whole, so pieces of two connections never mix
// and a request whose body arrives in several pieces is answered once it is complete. A connection
// that sends more than the limits allow gets a 413 answer (400 for a Content-Length that cannot be
// read); one that stays silent for the idle time is closed; connections beyond the maximum are closed
// at once. A handler that throws gets a 500 answer.
//
// Everything runs on the thread that owns the server (the user-interface thread), also inside a modal
// dialog's loop; a handler that runs a loop of its own may see other requests handled meanwhile.

#include "core/services/Subsystems.h"
#include "exchange/http/WebRequest.h"
#include "exchange/http/WebResponse.h"

#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>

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
    void SetIdleTimeoutMs(int ms) { m_idleMs = ms; }
    void SetMaxConnections(int count) { m_maxConnections = count; }

    // Starts listening on the set port; a failure (a port in use) is swallowed: the server then simply
    // does not answer. True when listening.
    bool Start();
    // The port listened on; 0 when not listening.
    quint16 ServerPort() const;
    // Connections that have not been answered yet.
    int OpenConnections() const { return int(m_clients.size()); }

    // Services::IWebServer
    bool available() const override { return true; }
    bool Start(int port) override;
    void Stop() override;
    bool IsListening() const override;

protected:
    // Fills the response from the request; empty in the base.
    virtual void HandleRequest(const TWebRequest& request, TWebResponse& response);

private:
    struct Client;
    void clientConnected();
    void dataAvailable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const TWebRequest& request);
    void refuse(QTcpSocket* socket, int statusCode, const QString& text);
    void forget(QTcpSocket* socket);

    QTcpServer* m_listener = nullptr;
    QHostAddress m_address{QHostAddress::AnyIPv4};
    int m_port = 0;
    TRequestLimits m_limits;
    int m_idleMs = 30000;
    int m_maxConnections = 64;
    std::map<QTcpSocket*, std::unique_ptr<Client>> m_clients;
};
