// The report server and the command server as the program wires them: the sales pages read through a
// database with one closed order, on connections of the workers' own in read-only transactions, the
// date form posted back from a browser, the hotel pages answered in the hotel lines only, and the makers the
// main window uses after the log-on (ports 8000 and 8001).

#include "app/WebServerWiring.h"
#include "exchange/http/ReportServer.h"
#include "exchange/http/WebServers.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/services/Subsystems.h"
#include "core/state/Flavour.h"
#include "core/text/ShortDate.h"

#include <QTcpSocket>
#include <QtTest>

#include <mutex>
#include <set>

namespace {

// Checks the report and command web servers as the program sets them up, using copies of a
// template database and real TCP on the local host. Exchange and Post build raw HTTP requests and
// read each answer until the server closes the connection. The sales tests insert orders for kDay
// and read the pages with a date posted in a form or sent as a ForDate cookie. Another test
// records the connections the page renderers run on and tries a write through them. The hotel test
// sets flavour 2 before building the server, and makers checks the installed server makers and
// then restores them.
const QDate kDay(2026, 3, 14);

// One request to 127.0.0.1:port; the answer once the server has closed the connection.
QByteArray Exchange(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    QByteArray answer;
    // The answer is gathered on each readyRead, since it can arrive in several pieces.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // The request is written while the connection is still being made; the socket holds it until
    // the connection is up.
    socket.write(request);
    QDeadlineTimer deadline(60000);
    // Returns once the server has closed the connection or after 60 seconds, so a server that
    // keeps the connection open yields whatever arrived by then.
    while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer;
}

QByteArray Post(const QByteArray& path, const QByteArray& body) {
    // Content-Length is the body's byte count: for ForDate=3%2F14%2F2026 it is 21.
    return "POST " + path +
           " HTTP/1.1\r\nHost: till:8000\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class TestWebServers : public QObject {
    Q_OBJECT
private slots:
    // The date strings expected below are in month/day/year form, as 3/14/2026, which this locale
    // gives.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void pagesOverTheDatabase();
    void pagesOnTheirOwnReadOnlyConnections();
    void hotelPagesInTheHotelLines();
    void makers();
};

void TestWebServers::pagesOverTheDatabase() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    // The name holds an ampersand so the page's HTML escaping shows as Pie &amp; Mash. Two at
    // price 3 match the order's subtotal and total of 6.
    const int item = Db::Sql::value(db, QStringLiteral("insert into item (code, name, price, isstockitem, issaleitem, "
                                                       "status, applytax5, applytax6) values ('P1', 'Pie & Mash', 3, "
                                                       "'0', '1', 0, '0', '0') returning itemid"))
                         .toInt();
    const int order = Db::Sql::value(db,
                                     QStringLiteral("insert into sorder (orderno, partscount, status, subtotal, total, "
                                                    "sdate, edate, ordertype) values (1, 1, 1, 6, 6, ?, ?, 1) "
                                                    "returning orderid"),
                                     {QDateTime(kDay, QTime(9, 0)), QDateTime(kDay, QTime(9, 30))})
                          .toInt();
    Db::Sql::exec(db, QStringLiteral("insert into menuitem (orderid, itemid, qty, price) values (?, ?, 2, 3)"),
                  {order, item});

    // Called directly, the renderer gives no page for roomcal here, and an index page linking to
    // salesbyitem.
    QCOMPARE(AppWeb::RenderReportPage(db, QStringLiteral("roomcal"), kDay), std::nullopt);
    QVERIFY(
        AppWeb::RenderReportPage(db, QStringLiteral("index"), kDay)->contains(QStringLiteral("href=\"salesbyitem\"")));

    // The server gets the database's location and credentials rather than the open database, so
    // its renderers open their own connections.
    TIntServer server(WebServers::RenderersOverConnections(db.location(), db.credentials(), &AppWeb::RenderReportPage));
    server.SetAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port, which ServerPort then reports.
    QVERIFY(server.Start(0));
    const quint16 port = server.ServerPort();
    // The browser posts the day with the page's own form.
    const QString day = QString::fromUtf8(Exchange(port, Post("/salesbyitem", "ForDate=3%2F14%2F2026")));
    QVERIFY2(day.contains(QStringLiteral("Set-Cookie: ForDate=3/14/2026; expires=")), qPrintable(day));
    QVERIFY2(day.contains(QStringLiteral("<td>Pie &amp; Mash</td>")), qPrintable(day));
    QVERIFY2(day.contains(QStringLiteral("value=\"3/14/2026\"")), qPrintable(day));
    // The next day has no sales.
    const QString next = QString::fromUtf8(Exchange(port, Post("/salesbyitem", "ForDate=3%2F15%2F2026")));
    QVERIFY2(next.contains(QStringLiteral("value=\"3/15/2026\"")) && !next.contains(QStringLiteral("Pie")),
             qPrintable(next));
    // The hotel pages outside the hotel lines.
    for (const char* path : {"/reslist", "/stayslist", "/arrivals", "/departures", "/roomcal"}) {
        // A bare HTTP/1.0 GET with no Host header is enough for these pages.
        const QString hotel = QString::fromUtf8(Exchange(port, QByteArray("GET ") + path + " HTTP/1.0\r\n\r\n"));
        QVERIFY2(hotel.contains(TIntServer::NotAvailablePage()), qPrintable(hotel));
    }
}

// Each worker reads through its own attachment, never the program's, and a page that would write
// fails (500) and changes nothing.
void TestWebServers::pagesOnTheirOwnReadOnlyConnections() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    Db::Sql::exec(db,
                  QStringLiteral("insert into sorder (orderno, partscount, status, subtotal, total, sdate, "
                                 "ordertype) values (7, 1, 0, 0, 0, ?, 1)"),
                  {QDateTime(kDay, QTime(9, 0))});
    // Gives the id of the connection that runs it, so the program's id can be told apart from each
    // worker's.
    const QString connection = QStringLiteral("select current_connection from rdb$database");
    const qint64 programs = Db::Sql::value(db, connection).toLongLong();
    // Each renderer call adds its connection's id while holding this lock, and the test reads the
    // set under the same lock at the end.
    std::mutex lock;
    std::set<qint64> attachments;
    TIntServer server(WebServers::RenderersOverConnections(
        db.location(), db.credentials(),
        [&](Db::Database& own, const QString& name, const QDate&) -> std::optional<QString> {
            {
                std::lock_guard<std::mutex> guard(lock);
                attachments.insert(Db::Sql::value(own, connection).toLongLong());
            }
            // Only salesbytable tries to write; the test expects that request to fail with 500 and
            // the sum of order numbers to stay as before.
            if (name == QLatin1String("salesbytable"))
                Db::Sql::exec(own, QStringLiteral("update sorder set orderno = orderno + 1"));
            return QStringLiteral("read");
        }));
    server.SetAddress(QHostAddress::LocalHost);
    QVERIFY(server.Start(0));
    const qint64 before = Db::Sql::value(db, QStringLiteral("select sum(orderno) from sorder")).toLongLong();
    for (int i = 0; i < 3; ++i)
        QVERIFY(Exchange(server.ServerPort(), "GET /salesbyitem HTTP/1.0\r\n\r\n").endsWith("\r\n\r\nread"));
    const QByteArray written = Exchange(server.ServerPort(), "GET /salesbytable HTTP/1.0\r\n\r\n");
    QVERIFY2(written.startsWith("HTTP/1.0 500 Internal Server Error\r\n"), written.constData());
    QCOMPARE(Db::Sql::value(db, QStringLiteral("select sum(orderno) from sorder")).toLongLong(), before);
    std::lock_guard<std::mutex> guard(lock);
    QVERIFY(!attachments.empty());
    // At least one worker connection was seen, and none of them was the test's own.
    QVERIFY(!attachments.count(programs));
}

// In the hotel lines the four day lists are served for the cookie's day and the rooms calendar for its
// month, without links.
void TestWebServers::hotelPagesInTheHotelLines() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    // One guest with a reservation of room R7 for two adults, from kDay to two days later; no stay
    // is recorded.
    const QVariant guest = Db::Sql::value(
        db, QStringLiteral("insert into client (fname, lname) values ('Ann', 'Lee') returning clientid"));
    const QVariant room = Db::Sql::value(db, QStringLiteral("insert into room (code) values ('R7') returning roomid"));
    const QVariant res =
        Db::Sql::value(db,
                       QStringLiteral("insert into stayres (clientid, status, fromdate, todate) values "
                                      "(?, 0, ?, ?) returning stayresid"),
                       {guest, QDateTime(kDay, QTime(0, 0)), QDateTime(kDay.addDays(2), QTime(0, 0))});
    Db::Sql::exec(db,
                  QStringLiteral("insert into stayresroom (stayresid, roomid, personsadults, fromdate, todate) values "
                                 "(?, ?, 2, ?, ?)"),
                  {res, room, QDateTime(kDay, QTime(0, 0)), QDateTime(kDay.addDays(2), QTime(0, 0))});

    // Set before the server is built and held to the end of the test, so the pages below are
    // served in the hotel lines.
    POSUtils::ScopedFlavour hotel(2);
    TIntServer server(WebServers::RenderersOverConnections(db.location(), db.credentials(), &AppWeb::RenderReportPage));
    server.SetAddress(QHostAddress::LocalHost);
    QVERIFY(server.Start(0));
    // Each request carries the ForDate cookie, which picks the day for the lists and the month for
    // the calendar.
    const auto get = [&](const char* path) {
        return QString::fromUtf8(Exchange(server.ServerPort(), QByteArray("GET ") + path +
                                                                   " HTTP/1.0\r\nCookie: ForDate=3/14/2026\r\n\r\n"));
    };
    const QString arrivals = get("/arrivals");
    QVERIFY2(arrivals.startsWith(QStringLiteral("HTTP/1.0 200")) &&
                 arrivals.contains(QStringLiteral("<h1>Arrivals</h1>")) &&
                 arrivals.contains(QStringLiteral("<tr><td>R7</td><td>Ann Lee</td><td>2</td>")),
             qPrintable(arrivals));
    QVERIFY2(get("/reslist").contains(QStringLiteral("<tr><td>R7</td>")), "reslist");
    const QString stays = get("/stayslist");
    // Only a reservation exists, so the stays list is expected to be empty.
    QVERIFY2(stays.contains(QStringLiteral("<h1>Stays List</h1>")) && stays.contains(QStringLiteral("<p>No data</p>")),
             qPrintable(stays));
    QVERIFY2(get("/departures").contains(QStringLiteral("<h1>Departures</h1>")), "departures");
    const QString calendar = get("/roomcal");
    QVERIFY2(calendar.startsWith(QStringLiteral("HTTP/1.0 200")) &&
                 calendar.contains(QStringLiteral("<p>Month: March 2026</p>")) &&
                 calendar.contains(QStringLiteral("<td class=\"reserved\">Ann Lee</td>")) &&
                 !calendar.contains(QStringLiteral("<a href=\"#")),
             qPrintable(calendar));
}

void TestWebServers::makers() {
    // The makers are saved before installing and put back once both servers are made, so other
    // tests see the makers as they were.
    const Services::SubsystemMakers before = Services::Makers();
    AppWeb::InstallWebServers([] { return nullptr; });
    const std::unique_ptr<Services::IWebServer> report = Services::Makers().reportServer();
    const std::unique_ptr<Services::IWebServer> command = Services::Makers().commandServer();
    Services::Makers() = before;
    // The servers made before the restore keep working: both report available, the report server
    // has port setting 8000 and the command server has 8001.
    QVERIFY(report->available() && command->available());
    QVERIFY(dynamic_cast<TIntServer*>(report.get()));
    QVERIFY(dynamic_cast<TAPIServer*>(command.get()));
    QCOMPARE(dynamic_cast<TWebServer*>(report.get())->PortSetting(), 8000);
    QCOMPARE(dynamic_cast<TWebServer*>(command.get())->PortSetting(), 8001);
    // Making a server does not start it listening.
    QVERIFY(!report->IsListening());
}

QTEST_MAIN(TestWebServers)
#include "tst_webservers.moc"
