// The report server with a stand-in for the reports: which report a path asks for, the report date
// from the posted form field or the cookie, the cookie that keeps it, and the page of a report that
// is not available; pages rendered on worker threads while the window thread goes on answering, and
// the 503 once the workers and their queue are full. The clock stands at 10 December 2026, 17:00 GMT;
// dates are US short dates.

#include "WebClient.h"
#include "exchange/http/ReportServer.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <stdexcept>

using WebTest::Connection;
using WebTest::Exchange;

namespace {

const QDateTime kNow(QDate(2026, 12, 10), QTime(17, 0), Qt::UTC);

struct Rendered {
    QString name;
    QDate date;
    QThread* thread = nullptr;
};

class Fixture {
public:
    Fixture()
        : server(
              [this](const QString& name, const QDate& date) -> std::optional<QString> {
                  {
                      std::lock_guard<std::mutex> guard(lock);
                      calls.append({name, date, QThread::currentThread()});
                  }
                  // A held page stops half-rendered until the test lets it go (a bound that only a
                  // hung test reaches).
                  if (held.contains(name)) {
                      ++entered;
                      release.tryAcquire(1, 60000);
                  }
                  if (failing)
                      throw std::runtime_error("database gone");
                  if (name == QLatin1String("roomcal") || name == QLatin1String("arrivals"))
                      return std::nullopt;
                  return QStringLiteral("<p>%1 %2</p>").arg(name, date.toString(Qt::ISODate));
              },
              [] { return kNow; }) {
        server.SetAddress(QHostAddress::LocalHost);
    }
    ~Fixture() { release.release(100); }
    int Calls() {
        std::lock_guard<std::mutex> guard(lock);
        return int(calls.size());
    }
    // Written by the workers: read after the answer is in (or under the lock).
    QList<Rendered> calls;
    std::mutex lock;
    std::atomic<bool> failing = false;
    QStringList held;
    std::atomic<int> entered = 0;
    QSemaphore release;
    // Last: its workers end before the fixture they call into.
    TIntServer server;
};

QByteArray StatusLine(const QByteArray& answer) { return answer.left(answer.indexOf("\r\n")); }

QByteArray Request(const QByteArray& method, const QByteArray& path, const QByteArray& body, const QByteArray& cookie) {
    QByteArray r = method + " " + path + " HTTP/1.1\r\nHost: till:8000\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + cookie + "\r\n";
    if (method == "POST")
        r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) +
             "\r\n";
    return r + "\r\n" + body;
}

} // namespace

class TestReportServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void reportOfPath_data();
    void reportOfPath();
    void reportDate_data();
    void reportDate();
    void dateKeptAcrossPaths();
    void notAvailable();
    void failingReport();
    void windowThreadAnswersWhilePageRenders();
    void fullQueueAnswersBusy();
};

void TestReportServer::reportOfPath_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("root") << QByteArray("/") << "index";
    QTest::newRow("empty") << QByteArray("") << "index";
    QTest::newRow("unknown") << QByteArray("/nothing") << "index";
    QTest::newRow("letter case counts") << QByteArray("/RoomCal") << "index";
    QTest::newRow("trailing slash") << QByteArray("/salesbyitem/") << "index";
    QTest::newRow("deeper") << QByteArray("/x/salesbyitem") << "index";
    QTest::newRow("query cut off") << QByteArray("/salesbycats?ForDate=1/2/2026") << "salesbycats";
    for (const char* name :
         {"roomcal", "reslist", "stayslist", "arrivals", "departures", "salesbyitem", "salesbyitembyorderstatus",
          "salesbytable", "salesbycats", "journalclosedorders", "journalopenorders"})
        QTest::newRow(name) << ("/" + QByteArray(name)) << QString::fromLatin1(name);
}

void TestReportServer::reportOfPath() {
    QFETCH(QByteArray, path);
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(f.server.Start(0));
    const QByteArray answer = Exchange(f.server.ServerPort(), Request("GET", path, {}, {}));
    QCOMPARE(answer.left(answer.indexOf("\r\n")), QByteArray("HTTP/1.0 200 OK"));
    QCOMPARE(f.calls.size(), 1);
    QCOMPARE(f.calls.first().name, name);
}

void TestReportServer::reportDate_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QByteArray>("setCookie");
    const QDate today = kNow.date();
    const QByteArray todayCookie("ForDate=12/10/2026; expires=Thu, 10-Dec-2026 17:30:00 GMT");
    const QByteArray marchCookie("ForDate=3/14/2026; expires=Thu, 10-Dec-2026 17:30:00 GMT");
    const QDate march(2026, 3, 14);
    QTest::newRow("GET without cookie") << QByteArray("GET") << QByteArray() << QByteArray() << today << todayCookie;
    QTest::newRow("GET reads the cookie")
        << QByteArray("GET") << QByteArray() << QByteArray("a=b; ForDate=3/14/2026") << march << marchCookie;
    QTest::newRow("GET escaped cookie") << QByteArray("GET") << QByteArray() << QByteArray("ForDate=3%2F14%2F2026")
                                        << march << marchCookie;
    QTest::newRow("GET bad cookie date") << QByteArray("GET") << QByteArray() << QByteArray("ForDate=someday") << today
                                         << QByteArray();
    QTest::newRow("GET malformed cookie escape")
        << QByteArray("GET") << QByteArray() << QByteArray("ForDate=3%2") << today << QByteArray();
    QTest::newRow("POST reads the field") << QByteArray("POST") << QByteArray("ForDate=3%2F14%2F2026")
                                          << QByteArray("ForDate=1/1/2020") << march << marchCookie;
    QTest::newRow("POST two-digit year") << QByteArray("POST") << QByteArray("ForDate=3/14/26") << QByteArray() << march
                                         << marchCookie;
    QTest::newRow("POST no date") << QByteArray("POST") << QByteArray("ForDate=yesterday") << QByteArray() << today
                                  << QByteArray();
    QTest::newRow("POST malformed escape")
        << QByteArray("POST") << QByteArray("ForDate=%zz") << QByteArray() << today << QByteArray();
    QTest::newRow("POST empty field") << QByteArray("POST") << QByteArray("ForDate=") << QByteArray() << today
                                      << todayCookie;
    QTest::newRow("POST ignores the cookie")
        << QByteArray("POST") << QByteArray("x=1") << QByteArray("ForDate=3/14/2026") << today << todayCookie;
}

void TestReportServer::reportDate() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, cookie);
    QFETCH(QDate, date);
    QFETCH(QByteArray, setCookie);
    Fixture f;
    QVERIFY(f.server.Start(0));
    const QByteArray answer = Exchange(f.server.ServerPort(), Request(method, "/salesbyitem", body, cookie));
    QCOMPARE(f.calls.size(), 1);
    QCOMPARE(f.calls.first().date, date);
    QCOMPARE(WebTest::HeaderOf(answer, "Set-Cookie"), setCookie);
    QCOMPARE(WebTest::HeaderOf(answer, "Content-Type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(WebTest::BodyOf(answer), "<p>salesbyitem " + date.toString(Qt::ISODate).toLatin1() + "</p>");
}

// A browser that picked a date on one page keeps it on the next (its cookie), and a GET with the date
// in the query does not change it.
void TestReportServer::dateKeptAcrossPaths() {
    Fixture f;
    QVERIFY(f.server.Start(0));
    const quint16 port = f.server.ServerPort();
    const QByteArray posted = Exchange(port, Request("POST", "/journalclosedorders", "ForDate=3%2F14%2F2026", {}));
    const QByteArray setCookie = WebTest::HeaderOf(posted, "Set-Cookie");
    const QByteArray jar = setCookie.left(setCookie.indexOf(';'));
    QCOMPARE(jar, QByteArray("ForDate=3/14/2026"));
    Exchange(port, Request("GET", "/departures?ForDate=1/1/2020", {}, jar));
    QCOMPARE(f.calls.size(), 2);
    QCOMPARE(f.calls.at(1).name, QStringLiteral("departures"));
    QCOMPARE(f.calls.at(1).date, QDate(2026, 3, 14));
}

void TestReportServer::notAvailable() {
    Fixture f;
    QVERIFY(f.server.Start(0));
    for (const QByteArray& path : {QByteArray("/roomcal"), QByteArray("/arrivals")}) {
        const QByteArray answer = Exchange(f.server.ServerPort(), Request("GET", path, {}, {}));
        QCOMPARE(answer.left(answer.indexOf("\r\n")), QByteArray("HTTP/1.0 200 OK"));
        QCOMPARE(QString::fromUtf8(WebTest::BodyOf(answer)), TIntServer::NotAvailablePage());
    }
    QVERIFY(
        TIntServer::NotAvailablePage().contains(QStringLiteral("This report is not available on this workstation.")));
    QVERIFY(TIntServer::NotAvailablePage().contains(QStringLiteral("<a href=\"/\">")));
}

// A report that fails (a database error) answers an error page, and the next request is served.
void TestReportServer::failingReport() {
    Fixture f;
    f.failing = true;
    QVERIFY(f.server.Start(0));
    const QByteArray answer = Exchange(f.server.ServerPort(), Request("GET", "/salesbyitem", {}, {}));
    QCOMPARE(answer.left(answer.indexOf("\r\n")), QByteArray("HTTP/1.0 500 Internal Server Error"));
    QVERIFY(WebTest::HeaderOf(answer, "Set-Cookie").isEmpty());
    f.failing = false;
    QCOMPARE(WebTest::BodyOf(Exchange(f.server.ServerPort(), Request("GET", "/salesbytable", {}, {}))),
             QByteArray("<p>salesbytable 2026-12-10</p>"));
}

// A page held half-rendered on its worker leaves the window thread free: its timers fire and another
// page is served meanwhile; the held page is sent whole once it is let go.
void TestReportServer::windowThreadAnswersWhilePageRenders() {
    Fixture f;
    f.held = {QStringLiteral("salesbyitem")};
    QVERIFY(f.server.Start(0));
    const quint16 port = f.server.ServerPort();
    Connection held(port);
    held.Send(Request("GET", "/salesbyitem", {}, {}));
    QVERIFY(Connection::waitFor([&] { return f.entered == 1; }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QVERIFY(Connection::waitFor([&] { return ticked; }));
    QCOMPARE(WebTest::BodyOf(Exchange(port, Request("GET", "/salesbycats", {}, {}))),
             QByteArray("<p>salesbycats 2026-12-10</p>"));
    QVERIFY(!held.Closed());
    QVERIFY(held.Answer().isEmpty());
    f.release.release();
    QVERIFY(held.WaitClosed());
    QCOMPARE(StatusLine(held.Answer()), QByteArray("HTTP/1.0 200 OK"));
    QCOMPARE(WebTest::BodyOf(held.Answer()), QByteArray("<p>salesbyitem 2026-12-10</p>"));
    std::lock_guard<std::mutex> guard(f.lock);
    QCOMPARE(f.calls.size(), 2);
    for (const Rendered& call : std::as_const(f.calls))
        QVERIFY(call.thread != QThread::currentThread());
}

// One worker and a queue of one: a page rendering and one waiting fill the server, the next is answered
// 503 at once; the two taken are answered whole, and then there is room again.
void TestReportServer::fullQueueAnswersBusy() {
    Fixture f;
    f.held = {QStringLiteral("salesbyitem"), QStringLiteral("salesbytable")};
    f.server.SetRenderLimits(1, 1);
    QVERIFY(f.server.Start(0));
    const quint16 port = f.server.ServerPort();
    Connection rendering(port);
    rendering.Send(Request("GET", "/salesbyitem", {}, {}));
    QVERIFY(Connection::waitFor([&] { return f.entered == 1; }));
    Connection waiting(port, QHostAddress(QStringLiteral("127.0.0.2")));
    waiting.Send(Request("GET", "/salesbytable", {}, {}));
    QVERIFY(Connection::waitFor([&] { return f.server.PagesInHand() == 2; }));
    const QByteArray busy =
        Exchange(port, Request("GET", "/salesbycats", {}, {}), QHostAddress(QStringLiteral("127.0.0.3")));
    QCOMPARE(StatusLine(busy), QByteArray("HTTP/1.0 503 Service Unavailable"));
    QCOMPARE(WebTest::BodyOf(busy),
             QByteArray("<html><body><p>The server is busy. Try again later.</p></body></html>"));
    QVERIFY(WebTest::HeaderOf(busy, "Set-Cookie").isEmpty());
    QCOMPARE(f.Calls(), 1);
    f.release.release(2);
    QVERIFY(rendering.WaitClosed() && waiting.WaitClosed());
    QCOMPARE(WebTest::BodyOf(rendering.Answer()), QByteArray("<p>salesbyitem 2026-12-10</p>"));
    QCOMPARE(WebTest::BodyOf(waiting.Answer()), QByteArray("<p>salesbytable 2026-12-10</p>"));
    QVERIFY(Connection::waitFor([&] { return f.server.PagesInHand() == 0; }));
    QCOMPARE(StatusLine(Exchange(port, Request("GET", "/salesbycats", {}, {}))), QByteArray("HTTP/1.0 200 OK"));
}

QTEST_GUILESS_MAIN(TestReportServer)
#include "tst_reportserver.moc"
