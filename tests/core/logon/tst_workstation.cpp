/*
 * Checks how a log-on registers this computer in the workstation table of a copied test database
 * and fills the shared log-on state and status bar. It also covers two network helpers and the
 * card hash. RegisterWorkstation finds the row by exact name or inserts one, then reads the sales
 * location, its stock location and their names into LogOn and the status bar's worker text.
 * ScopedLogOn gives each test fresh log-on state, and RecordingBar swaps in a status bar whose
 * texts can be read back. The UDP test sets the target and the listener flag before sending and
 * resets both at the end.
 */
#include "core/crypto/CardHash.h"
#include "core/db/Sql.h"
#include "core/logon/Workstation.h"
#include "core/services/StatusBar.h"
#include "core/state/LogOnState.h"
#include "support/TestDb.h"

#include <QUdpSocket>
#include <QtTest>

using namespace POSUtils;

namespace {
// Installs itself as the status bar for its lifetime and puts the previous one back on
// destruction; the checked texts are NullStatusBar's fields.
struct RecordingBar : Services::NullStatusBar {
    RecordingBar() { previous = Services::SetStatusBar(this); }
    ~RecordingBar() override { Services::SetStatusBar(previous); }
    Services::IStatusBar* previous = nullptr;
};
// Counts rows with exactly this name, so a duplicate insert would show as 2.
int count(Db::Database& db, const QString& name) {
    return Db::Sql::value(db, QStringLiteral("select count(*) from workstation where name = ?"), {name}).toInt();
}
} // namespace

class TestWorkstation : public QObject {
    Q_OBJECT
private slots:
    void firstLogOnAddsTheRowAndTheNextFindsIt() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedLogOn logOn;
        RecordingBar bar;
        LogOn().CurrentWorkerLogin = QStringLiteral("anna");
        RegisterWorkstation(t.db(), QStringLiteral("TILL-7"), QStringLiteral("/data/vantor.fdb"));
        const int id = LogOn().WorkstationId;
        QVERIFY(id > 0);
        QCOMPARE(count(t.db(), QStringLiteral("TILL-7")), 1);
        // A new row has no sales location, so the sales id is 0 and the stock id falls back to 1.
        QCOMPARE(LogOn().SalesLocationId, 0);
        QCOMPARE(LogOn().StockLocationId, 1);
        // With no location names, the worker text is the login alone.
        QCOMPARE(bar.WorkerText, QStringLiteral("anna"));
        // Clearing the id shows that the second call finds the existing row rather than keeping
        // old state.
        LogOn().WorkstationId = 0;
        RegisterWorkstation(t.db(), QStringLiteral("TILL-7"), QString());
        QCOMPARE(LogOn().WorkstationId, id);
        QCOMPARE(count(t.db(), QStringLiteral("TILL-7")), 1);
        // Names are matched with their letter case.
        RegisterWorkstation(t.db(), QStringLiteral("till-7"), QString());
        QVERIFY(LogOn().WorkstationId != id);
    }

    void salesLocationNamesItsStockLocation() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedLogOn logOn;
        RecordingBar bar;
        auto& db = t.db();
        // Sets up three cases: a sales location with a stock location, one with a null stock
        // location, and workstation C pointing at id 999, which has no salesloc row.
        const int stock = Db::Sql::insertReturning(db,
                                                   QStringLiteral("insert into stockloc (name) values ('Back room') "
                                                                  "returning stocklocid"),
                                                   {}, QStringLiteral("STOCKLOCID"))
                              .toInt();
        const int sales = Db::Sql::insertReturning(db,
                                                   QStringLiteral("insert into salesloc (name, stocklocid) values "
                                                                  "('Front', ?) returning saleslocid"),
                                                   {stock}, QStringLiteral("SALESLOCID"))
                              .toInt();
        const int orphan =
            Db::Sql::insertReturning(db,
                                     QStringLiteral("insert into salesloc (name, stocklocid) values ('Kiosk', null) "
                                                    "returning saleslocid"),
                                     {}, QStringLiteral("SALESLOCID"))
                .toInt();
        Db::Sql::exec(db, QStringLiteral("insert into workstation (name, code, saleslocid) values ('A', 'W1', ?)"),
                      {sales});
        Db::Sql::exec(db, QStringLiteral("insert into workstation (name, saleslocid) values ('B', ?)"), {orphan});
        Db::Sql::exec(db, QStringLiteral("insert into workstation (name, saleslocid) values ('C', 999)"));
        LogOn().CurrentWorkerLogin = QStringLiteral("L");

        RegisterWorkstation(db, QStringLiteral("A"), QString());
        QCOMPARE(LogOn().WorkstationCode, QStringLiteral("W1"));
        QCOMPARE(LogOn().StockLocationId, stock);
        // The worker text is the login, followed by ", sales: " and ", stock: " with each name
        // that was found.
        QCOMPARE(bar.WorkerText, QStringLiteral("L, sales: Front, stock: Back room"));
        QCOMPARE(SalesLocationName(db, sales), QStringLiteral("Front"));
        // An unknown sales location id gives an empty name.
        QCOMPARE(SalesLocationName(db, 12345), QString());

        // A location without stock location, or no location row at all: stock stays at 1, never 0.
        RegisterWorkstation(db, QStringLiteral("B"), QString());
        QCOMPARE(LogOn().StockLocationId, 1);
        QCOMPARE(bar.WorkerText, QStringLiteral("L, sales: Kiosk"));
        RegisterWorkstation(db, QStringLiteral("C"), QString());
        QCOMPARE(LogOn().SalesLocationId, 999);
        QCOMPARE(LogOn().StockLocationId, 1);
        QCOMPARE(bar.WorkerText, QStringLiteral("L"));
    }

    void testDatabaseHandsItsSampleWorkstationOver() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedLogOn logOn;
        // The sample row is taken over only when the database file name matches its lower-case
        // spelling exactly; any other case gets a new row.
        const int sample = Db::Sql::insertReturning(t.db(),
                                                    QStringLiteral("insert into workstation (name) values "
                                                                   "('HJW1') returning workstationid"),
                                                    {}, QStringLiteral("WORKSTATIONID"))
                               .toInt();
        RegisterWorkstation(t.db(), QStringLiteral("HERE"), QStringLiteral("/x/Vantor-test.fdb"));
        QVERIFY(LogOn().WorkstationId != sample); // letter case of the file name counts
        RegisterWorkstation(t.db(), QStringLiteral("THERE"), QStringLiteral("/x/vantor-test.fdb"));
        QCOMPARE(LogOn().WorkstationId, sample);
    }

    void stripsOnlyThisComputersSharePrefix_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // A prefix is two slashes or backslashes, this computer's name ignoring case, then a
        // separator. The name must end at that separator, so TILL-10 is kept whole.
        QTest::newRow("backslashes, other case") << "\\\\till-1\\pics\\logo.png"
                                                 << "pics\\logo.png";
        QTest::newRow("slashes") << "//TILL-1/pics/logo.png"
                                 << "pics/logo.png";
        QTest::newRow("other computer") << "\\\\SERVER\\pics\\logo.png"
                                        << "\\\\SERVER\\pics\\logo.png";
        QTest::newRow("longer name") << "\\\\TILL-10\\x"
                                     << "\\\\TILL-10\\x";
        QTest::newRow("local path") << "/home/a/logo.png"
                                    << "/home/a/logo.png";
    }
    void stripsOnlyThisComputersSharePrefix() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(StripLocalUncPrefix(path, QStringLiteral("TILL-1")), expected);
    }

    void refreshBroadcastReachesAReceiverAndAFailureOnlyReports() {
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        SetUdpTarget(QHostAddress::LocalHost, receiver.localPort());
        // While this workstation's listener is off nothing goes out, and that is no failure.
        SetUdpServerActive(false);
        QVERIFY(SendUdpMessage(QStringLiteral("2")));
        SetUdpServerActive(true);
        QVERIFY(SendUdpMessage(QStringLiteral("1")));
        QTRY_VERIFY(receiver.hasPendingDatagrams());
        // The buffer is sized to the pending datagram so the whole message is read.
        QByteArray data(int(receiver.pendingDatagramSize()), '\0');
        receiver.readDatagram(data.data(), data.size());
        QCOMPARE(data, QByteArray("1")); // first: the "2" sent while off never went out

        RecordingBar bar;
        SetUdpTarget(QHostAddress::LocalHost, 0); // the system refuses port 0
        QVERIFY(!SendUdpMessage(QStringLiteral("1")));
        // A failed send is reported through the status bar text and a false result, not by
        // throwing.
        QVERIFY(!bar.StatusText.isEmpty());
        // Resets the target and turns the listener off so later tests start with sending off.
        SetUdpTarget(QHostAddress(), 0);
        SetUdpServerActive(false);
    }

    void cardHashIsBase64OfTheTracksDigest() {
        // MD5("") is d41d8cd98f00b204e9800998ecf8427e.
        QCOMPARE(EncryptUtils::CardHash({}, {}, {}), QStringLiteral("1B2M2Y8AsgTpgAmY7PhCfg=="));
        // The three tracks are joined before hashing, so where the text is split does not change
        // the hash.
        QCOMPARE(EncryptUtils::CardHash(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")),
                 EncryptUtils::CardHash(QStringLiteral("abc"), {}, {}));
        // An MD5 digest is 16 bytes, which Base64 turns into six 4-character groups with the last
        // one padded by "==", giving 24 characters.
        QCOMPARE(EncryptUtils::CardHash(QStringLiteral("%B4111"), {}, {}).size(), 24);
    }
};

QTEST_GUILESS_MAIN(TestWorkstation)
#include "tst_workstation.moc"
