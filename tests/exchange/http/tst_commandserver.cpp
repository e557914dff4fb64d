// The command server over a real connection and a copy of the template database: "pn," and an order
// id shows the order list, opens that order with its table and prints its notifications; everything
// else only answers "OK". A command that comes while the user is in a dialog waits for it to close.

#include "WebClient.h"
#include "exchange/http/CommandServer.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"

#include <QtTest>

using WebTest::Exchange;

namespace {

// Drives TAPIServer over real connections with the WebClient helpers, against a copy of the
// template database. Fixture gives the server five callbacks: the database lookup, showing the
// order list, showing an order by id, kind and table, printing, and a busy check. Each callback
// records into calls, so a test compares the actions as one joined string. Every request is
// answered with exactly kOK. Only a lowercase "pn," POST whose id names an existing order gives
// the full orders, show and print sequence; an unknown order stops after "orders". While the busy
// check is true, commands wait and then run in arrival order.
const QByteArray kOK("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nOK");

// HTTP/1.0 with a Content-Length, so the server knows where the posted body ends.
QByteArray Post(const QByteArray& body) {
    return "POST / HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class Fixture {
public:
    // The database callback returns null when the template copy failed, so the server never gets a
    // database that was not made.
    Fixture()
        : server({[this]() -> Db::Database* { return copy.ok() ? &copy.db() : nullptr; },
                  [this] { calls << QStringLiteral("orders"); },
                  [this](int id, int kind, int table) {
                      calls << QStringLiteral("show %1 kind %2 table %3").arg(id).arg(kind).arg(table);
                  },
                  [this] { calls << QStringLiteral("print"); }, [this] { return busy; }}) {
        server.SetAddress(QHostAddress::LocalHost);
    }
    // Passing an empty QVariant stores a NULL table, and the server then reports the order with
    // table 0.
    int order(const QVariant& table) {
        return Db::Sql::value(copy.db(),
                              QStringLiteral("insert into sorder (orderno, tableid, status, ordertype, sdate) values "
                                             "(1, ?, 0, 1, CURRENT_TIMESTAMP) returning orderid"),
                              {table})
            .toInt();
    }
    // The table id comes from the generator, so it does not clash with tables already in the
    // template.
    int table() {
        return Db::Sql::value(copy.db(), QStringLiteral("insert into rtable (tableid, code) values "
                                                        "(gen_id(gen_tableid, 1), 'T9') returning tableid"))
            .toInt();
    }
    TestSupport::TemplateCopy copy;
    TAPIServer server;
    QStringList calls;
    bool busy = false;
};

} // namespace

class TestCommandServer : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void waitsForTheDialog();
};

void TestCommandServer::commands_data() {
    // The posted body, or the URL of a GET; %1 the order with a table, %2 the table, %3 the order without.
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("get");
    QTest::addColumn<QString>("expected");
    QTest::newRow("print an order at a table") << "pn,%1" << false << "orders|show %1 kind 1 table %2|print";
    QTest::newRow("print an order without table") << "pn,%3" << false << "orders|show %3 kind 1 table 0|print";
    QTest::newRow("line end after the id") << "pn,%1\r\n" << false << "orders|show %1 kind 1 table %2|print";
    QTest::newRow("no such order") << "pn,999999" << false << "orders";
    QTest::newRow("id no number") << "pn,abc" << false << "";
    QTest::newRow("id missing") << "pn" << false << "";
    QTest::newRow("other command") << "xy,%1" << false << "";
    QTest::newRow("command in capitals") << "PN,%1" << false << "";
    QTest::newRow("GET") << "/?pn,%1" << true << "";
}

void TestCommandServer::commands() {
    QFETCH(QString, body);
    QFETCH(bool, get);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY2(f.copy.ok(), qPrintable(f.copy.error()));
    const int table = f.table();
    const int atTable = f.order(table);
    const int alone = f.order(QVariant());
    // Replaces the placeholders in both the request and the expected calls, so one data row works
    // with whatever ids the database hands out.
    const auto fill = [&](QString text) {
        return text.replace(QLatin1String("%1"), QString::number(atTable))
            .replace(QLatin1String("%2"), QString::number(table))
            .replace(QLatin1String("%3"), QString::number(alone));
    };
    // Port 0 lets the system choose a free port, which ServerPort reads back.
    QVERIFY(f.server.Start(0));
    const QByteArray filled = fill(body).toLatin1();
    const QByteArray request = get ? "GET " + filled + " HTTP/1.0\r\n\r\n" : Post(filled);
    QCOMPARE(Exchange(f.server.ServerPort(), request), kOK);
    QCOMPARE(f.calls.join(QLatin1Char('|')), fill(expected));
}

void TestCommandServer::waitsForTheDialog() {
    Fixture f;
    QVERIFY2(f.copy.ok(), qPrintable(f.copy.error()));
    const int first = f.order(QVariant());
    const int second = f.order(QVariant());
    QVERIFY(f.server.Start(0));
    f.busy = true;
    QCOMPARE(Exchange(f.server.ServerPort(), Post("pn," + QByteArray::number(first))), kOK);
    QCOMPARE(Exchange(f.server.ServerPort(), Post("pn," + QByteArray::number(second))), kOK);
    QVERIFY(f.calls.isEmpty());
    // Both commands were answered at once but not run: they wait while busy is true.
    QCOMPARE(f.server.WaitingCommands(), 2);
    f.busy = false;
    // QTRY keeps the event loop running, since the waiting commands are only carried out from it
    // once busy is false.
    QTRY_COMPARE(f.server.WaitingCommands(), 0);
    QCOMPARE(f.calls.join(QLatin1Char('|')),
             QStringLiteral("orders|show %1 kind 1 table 0|print|orders|show %2 kind 1 table 0|print")
                 .arg(first)
                 .arg(second));
}

QTEST_GUILESS_MAIN(TestCommandServer)
#include "tst_commandserver.moc"
