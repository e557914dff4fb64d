// The web server base over real connections on 127.0.0.1: one answer per connection, then the close;
// requests that come in pieces and from several connections at once; the refusals (too large, an
// unreadable length, a failing handler); silent, trickling and surplus connections (other loopback
// addresses stand for other peers); a port that is taken.

#include "WebClient.h"
#include "exchange/http/WebServer.h"

#include <QtTest>

#include <memory>
#include <stdexcept>
#include <vector>

using WebTest::Connection;
using WebTest::Exchange;

namespace {

class EchoServer : public TWebServer {
public:
    EchoServer() { SetAddress(QHostAddress::LocalHost); }
    QList<TWebRequest> seen;
    std::function<void(const TWebRequest&, TWebResponse&)> handler;

protected:
    void HandleRequest(const TWebRequest& request, TWebResponse& response) override {
        seen.append(request);
        if (handler)
            handler(request, response);
        else
            response.Body = QStringLiteral("path=") + request.GetPath() + QStringLiteral(";body=") + request.Body;
    }
};

QByteArray Post(const QByteArray& body) {
    return "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class TestWebServer : public QObject {
    Q_OBJECT
private slots:
    void answersAndCloses();
    void piecesOfSeveralConnections();
    void postWithoutLength();
    void refusals_data();
    void refusals();
    void rawData();
    void nestedLoopInHandler();
    void silentConnectionIsClosed();
    void tricklingConnectionMeetsItsDeadline();
    void connectionsBeyondTheMaximum();
    void connectionsBeyondAPeersShare();
    void slowPeerDoesNotStarveOthers();
    void portTakenAndStop();
};

void TestWebServer::answersAndCloses() {
    EchoServer server;
    QVERIFY(server.Start(0));
    QVERIFY(server.IsListening());
    QVERIFY(server.ServerPort() > 0);
    const QByteArray answer = Exchange(server.ServerPort(), "GET /salesbyitem?x=1 HTTP/1.0\r\nHost: till:8000\r\n\r\n");
    QCOMPARE(answer, QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\npath=\\salesbyitem;body="));
    QCOMPARE(server.seen.size(), 1);
    QCOMPARE(server.seen.first().PeerAddress, QStringLiteral("127.0.0.1"));
    QCOMPARE(server.seen.first().Query, QStringLiteral("x=1"));
    QCOMPARE(server.seen.first().Port, QStringLiteral("8000"));
    QTRY_COMPARE(server.OpenConnections(), 0);
}

// A POST whose body comes later is answered once it is whole, and another connection's request in
// between is neither mixed into it nor held up by it.
void TestWebServer::piecesOfSeveralConnections() {
    EchoServer server;
    QVERIFY(server.Start(0));
    Connection slow(server.ServerPort());
    QVERIFY(slow.WaitConnected());
    slow.Send("POST /print HTTP/1.0\r\nContent-Length: 5\r\n\r\npn,");
    const QByteArray other = Exchange(server.ServerPort(), "GET /other HTTP/1.0\r\n\r\n");
    QCOMPARE(WebTest::BodyOf(other), QByteArray("path=\\other;body="));
    QVERIFY(!slow.Closed());
    QVERIFY(slow.Answer().isEmpty());
    QCOMPARE(server.seen.size(), 1);
    slow.Send("42");
    QVERIFY(slow.WaitClosed());
    QCOMPARE(WebTest::BodyOf(slow.Answer()), QByteArray("path=\\print;body=pn,42"));
    QCOMPARE(server.seen.size(), 2);
}

void TestWebServer::postWithoutLength() {
    EchoServer server;
    QVERIFY(server.Start(0));
    const QByteArray answer = Exchange(server.ServerPort(), "POST / HTTP/1.0\r\n\r\npn,7");
    QCOMPARE(WebTest::BodyOf(answer), QByteArray("path=\\;body=pn,7"));
}

void TestWebServer::refusals_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<int>("handled");
    QTest::newRow("header block too large") << ("GET /" + QByteArray(300, 'a') + " HTTP/1.0\r\n\r\n") << false
                                            << QByteArray("HTTP/1.0 413 Payload Too Large") << 0;
    QTest::newRow("endless header") << QByteArray(5000, 'h') << false << QByteArray("HTTP/1.0 413 Payload Too Large")
                                    << 0;
    QTest::newRow("length too large") << QByteArray("POST / HTTP/1.0\r\nContent-Length: 1000000000\r\n\r\n") << false
                                      << QByteArray("HTTP/1.0 413 Payload Too Large") << 0;
    QTest::newRow("length no number") << QByteArray("POST / HTTP/1.0\r\nContent-Length: 5x\r\n\r\npn,42") << false
                                      << QByteArray("HTTP/1.0 400 Bad Request") << 0;
    QTest::newRow("handler fails") << QByteArray("GET / HTTP/1.0\r\n\r\n") << true
                                   << QByteArray("HTTP/1.0 500 Internal Server Error") << 1;
}

void TestWebServer::refusals() {
    QFETCH(QByteArray, request);
    QFETCH(bool, throws);
    QFETCH(QByteArray, statusLine);
    QFETCH(int, handled);
    EchoServer server;
    server.SetLimits({256, 1024});
    if (throws)
        server.handler = [](const TWebRequest&, TWebResponse& r) {
            r.Body = QStringLiteral("half a page");
            throw std::runtime_error("lost connection");
        };
    QVERIFY(server.Start(0));
    const QByteArray answer = Exchange(server.ServerPort(), request);
    QCOMPARE(answer.left(answer.indexOf("\r\n")), statusLine);
    QVERIFY(!answer.contains("half a page"));
    QCOMPARE(server.seen.size(), handled);
    // The server goes on answering.
    QVERIFY(!Exchange(server.ServerPort(), "GET /next HTTP/1.0\r\n\r\n").isEmpty());
}

void TestWebServer::rawData() {
    EchoServer server;
    server.handler = [](const TWebRequest&, TWebResponse& r) {
        r.Body = QStringLiteral("not sent");
        r.RawData = QByteArray("\x89PNG\r\n\0raw", 10);
    };
    QVERIFY(server.Start(0));
    QCOMPARE(Exchange(server.ServerPort(), "GET /logo HTTP/1.0\r\n\r\n"), QByteArray("\x89PNG\r\n\0raw", 10));
}

// A handler that runs an event loop of its own (a message box) sees other requests answered meanwhile,
// and still answers its own.
void TestWebServer::nestedLoopInHandler() {
    EchoServer server;
    QVERIFY(server.Start(0));
    QByteArray inner;
    server.handler = [&](const TWebRequest& request, TWebResponse& response) {
        if (request.Body == QLatin1String("outer"))
            inner = Exchange(server.ServerPort(), Post("inner"));
        response.Body = request.Body;
    };
    const QByteArray outer = Exchange(server.ServerPort(), Post("outer"));
    QCOMPARE(WebTest::BodyOf(outer), QByteArray("outer"));
    QCOMPARE(WebTest::BodyOf(inner), QByteArray("inner"));
}

void TestWebServer::silentConnectionIsClosed() {
    EchoServer server;
    server.SetRequestDeadlineMs(50);
    QVERIFY(server.Start(0));
    Connection silent(server.ServerPort());
    QVERIFY(silent.WaitConnected());
    silent.Send("GET / HTTP/1.0\r\n");
    QVERIFY(silent.WaitClosed());
    QVERIFY(silent.Answer().isEmpty());
    QCOMPARE(server.seen.size(), 0);
    QTRY_COMPARE(server.OpenConnections(), 0);
}

// A byte every so often does not put the deadline off: the connection is closed unanswered long before
// its header block could reach the limit.
void TestWebServer::tricklingConnectionMeetsItsDeadline() {
    EchoServer server;
    server.SetRequestDeadlineMs(200);
    QVERIFY(server.Start(0));
    Connection slow(server.ServerPort());
    QVERIFY(slow.WaitConnected());
    slow.Send("GET /");
    int sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        if (!slow.Closed()) {
            slow.Send("a");
            ++sent;
        }
    });
    trickle.start(10);
    QVERIFY(slow.WaitClosed());
    QVERIFY(sent > 0);
    QVERIFY(slow.Answer().isEmpty());
    QCOMPARE(server.seen.size(), 0);
    QTRY_COMPARE(server.LiveConnections(), 0);
}

void TestWebServer::connectionsBeyondTheMaximum() {
    EchoServer server;
    server.SetMaxConnections(1);
    QVERIFY(server.Start(0));
    Connection first(server.ServerPort());
    QVERIFY(first.WaitConnected());
    QTRY_COMPARE(server.OpenConnections(), 1);
    Connection second(server.ServerPort(), QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY(second.WaitClosed());
    QVERIFY(second.Answer().startsWith("HTTP/1.0 503 Service Unavailable\r\n"));
    first.Send("GET /first HTTP/1.0\r\n\r\n");
    QVERIFY(first.WaitClosed());
    QCOMPARE(WebTest::BodyOf(first.Answer()), QByteArray("path=\\first;body="));
    // Once the first is answered there is room again.
    QCOMPARE(WebTest::BodyOf(Exchange(server.ServerPort(), "GET /third HTTP/1.0\r\n\r\n")),
             QByteArray("path=\\third;body="));
}

// One address holds at most its share of the connections; another address still gets in.
void TestWebServer::connectionsBeyondAPeersShare() {
    EchoServer server;
    server.SetMaxConnectionsPerPeer(2);
    QVERIFY(server.Start(0));
    const QHostAddress other(QStringLiteral("127.0.0.2"));
    Connection a1(server.ServerPort());
    Connection a2(server.ServerPort());
    QVERIFY(a1.WaitConnected() && a2.WaitConnected());
    QTRY_COMPARE(server.LiveConnections(), 2);
    const QByteArray busy = Exchange(server.ServerPort(), "GET / HTTP/1.0\r\n\r\n");
    QVERIFY2(busy.startsWith("HTTP/1.0 503 Service Unavailable\r\n"), busy.constData());
    QCOMPARE(WebTest::BodyOf(Exchange(server.ServerPort(), "GET /b HTTP/1.0\r\n\r\n", other)),
             QByteArray("path=\\b;body="));
    QCOMPARE(server.seen.size(), 1);
    // An answered connection gives its place back.
    a1.Send("GET /a1 HTTP/1.0\r\n\r\n");
    QVERIFY(a1.WaitClosed());
    QCOMPARE(WebTest::BodyOf(Exchange(server.ServerPort(), "GET /a3 HTTP/1.0\r\n\r\n")), QByteArray("path=\\a3;body="));
}

// Many connections of one peer that send nothing whole (as a slow or hostile client does) leave room
// for the requests of the other tills.
void TestWebServer::slowPeerDoesNotStarveOthers() {
    EchoServer server;
    server.SetMaxConnections(10);
    QVERIFY(server.Start(0));
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 12; ++i) {
        slow.push_back(std::make_unique<Connection>(server.ServerPort()));
        slow.back()->Send("GET /");
    }
    QTRY_VERIFY(server.LiveConnections() >= 8);
    const QByteArray answer =
        Exchange(server.ServerPort(), "GET /till2 HTTP/1.0\r\n\r\n", QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(WebTest::BodyOf(answer), QByteArray("path=\\till2;body="));
}

void TestWebServer::portTakenAndStop() {
    EchoServer first;
    QVERIFY(first.Start(0));
    const quint16 port = first.ServerPort();
    EchoServer second;
    QVERIFY(!second.Start(port)); // no message, no exception: it simply does not answer
    QVERIFY(!second.IsListening());
    QCOMPARE(second.ServerPort(), quint16(0));
    QVERIFY(!Exchange(port, "GET / HTTP/1.0\r\n\r\n").isEmpty());
    first.Stop();
    QVERIFY(!first.IsListening());
    Connection refused(port);
    QVERIFY(refused.WaitClosed());
    QVERIFY(refused.Answer().isEmpty());
}

QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_webserver.moc"
