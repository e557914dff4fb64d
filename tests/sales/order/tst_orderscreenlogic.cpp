/*
 * Tests the order screen's logic class against a fresh till database that init builds for each
 * test and cleanup releases. Each test seeds rows in SOrder, Worker, RTable and related tables
 * through helpers that insert a row and return its key. It then drives the logic through
 * MakeNewOrder, GetOrder, UpdateAll, TablesChanged and OrderIsClosed, and reads the stored columns
 * back with col. Log-on state and settings are global and are set directly; RecordingLogger and
 * RecordingPrompt capture worker-log events and prompts so tests can count them. Preference edits
 * take effect only after applyPrefs.
 */
#include "sales/order/OrderScreenLogic.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/WorkerLogger.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"

#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

// Turns a UTF-8 literal into a QString; every SQL text and expected string in the tests goes
// through it.
QString S(const char* t) { return QString::fromUtf8(t); }

// Swaps itself in as the worker logger while it lives and puts the previous logger back when
// destroyed, so its scope decides which events are captured.
class RecordingLogger : public Services::IWorkerLogger {
public:
    RecordingLogger() { m_previous = Services::SetWorkerLogger(this); }
    ~RecordingLogger() override { Services::SetWorkerLogger(m_previous); }
    // Type and message of each logged event, in the order they were logged.
    QList<std::pair<int, QString>> events;
    void LogEvent(int type, const QString& message) override { events.append({type, message}); }

private:
    Services::IWorkerLogger* m_previous = nullptr;
};

// Runs an insert ending in "returning" and reads the returned column under the key given, for
// example "ORDERID", as an int.
int Ins(Db::Database& db, const QString& sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, sql, p, QString::fromLatin1(key)).toInt();
}

} // namespace

class TestOrderScreenLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Held for the whole test and released first in cleanup.
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    // Shares the till's preferences object; changing a field here has no effect until applyPrefs
    // is called.
    std::shared_ptr<TPrefs> m_prefs; // the till's
    int m_admin = 0, m_cashier = 0, m_table1 = 0, m_table2 = 0;

    Db::Database& db() { return m_till->db(); }
    void applyPrefs() { m_till->applyPrefs(); }
    // Status 0 and kind 1 are the defaults; tests pass status 1 for a closed order and kind 0 for
    // a quote. Persons and parts count are fixed at 1.
    int addOrder(int number, int table, int worker, const QDateTime& sdate, int status = 0, int kind = 1) {
        return Ins(db(),
                   S("insert into SOrder (orderno, ordertype, status, tableid, workerid, sdate, persons, "
                     "partscount, istaxfree) values (?, ?, ?, ?, ?, ?, 1, 1, '0') returning orderid"),
                   {number, kind, status, table, worker, sdate}, "ORDERID");
    }
    // Reads a column straight from the table rather than from the logic's data sets, so it shows
    // what was actually saved. The column name is pasted into the SQL and is only ever a literal.
    QVariant col(int orderId, const char* column) {
        return Db::Sql::value(db(), S("select ") + S(column) + S(" from SOrder where orderid=?"), {orderId});
    }

private slots:
    // A new till per test means keys and order numbers start over, and no state leaks between
    // tests. If the till fails to build, the test stops here with its error.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        m_prefs = m_till->prefs;
        m_admin = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        m_cashier = Ins(db(),
                        S("insert into Worker (login, fname, lname, iscashier) values ('cash', 'Ann ', 'Lee', '1') "
                          "returning workerid"),
                        {}, "WORKERID");
        m_table1 = Ins(db(), S("insert into RTable (code) values ('T1') returning tableid"), {}, "TABLEID");
        m_table2 = Ins(db(), S("insert into RTable (code) values ('T2') returning tableid"), {}, "TABLEID");
        // The admin is logged on at workstation 1 by default, which is why
        // makeNewOrderTakesItsOwnRow expects workstationid 1.
        POSUtils::LogOn().CurrentWorkerId = m_admin;
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
    }
    void cleanup() {
        m_flavour.reset();
        m_prefs.reset();
        // The till goes last, after the objects set up around it.
        m_till.reset();
    }

    // Only a whole number, with blanks around it trimmed, counts; empty text, a trailing letter or
    // a decimal falls back to 1 person.
    void personsFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("persons");
        QTest::newRow("number") << S("4") << 4;
        QTest::newRow("blanks around") << S("  12 ") << 12;
        QTest::newRow("empty") << S("") << 1;
        QTest::newRow("trailing letter") << S("12a") << 1;
        QTest::newRow("decimal") << S("2.5") << 1;
    }
    void personsFromText() {
        QFETCH(QString, text);
        QFETCH(int, persons);
        QCOMPARE(Order::PersonsFromText(text), persons);
    }
    void personsKeys() {
        for (QChar c : S("0123456789"))
            QVERIFY(Order::PersonsCharAccepted(c));
        // Letters, minus, dot, space and code 8 (backspace) are all rejected by this check.
        for (QChar c : {QChar(u'a'), QChar(u'-'), QChar(u'.'), QChar(u' '), QChar(8)})
            QVERIFY(!Order::PersonsCharAccepted(c));
    }

    // The new order's id is the row this statement inserted, even when the same worker has a row with
    // a higher key (another till), and the number, worker, workstation and table are written.
    void makeNewOrderTakesItsOwnRow() {
        // Created before the logic so both MakeNewOrder calls below are captured.
        RecordingLogger log;
        const int foreign = Ins(db(),
                                S("insert into SOrder (orderid, orderno, ordertype, status, workerid, "
                                  "partscount, istaxfree) values (900000, 77, 1, 0, ?, 1, '0') returning orderid"),
                                {m_admin}, "ORDERID");
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        QVERIFY(s.MakeNewOrder(0));
        QVERIFY(s.OrderId != 0);
        // The foreign row has the highest key for the same worker, so picking "the worker's newest
        // row" after the insert would land on it and fail here.
        QVERIFY(s.OrderId != foreign);
        QCOMPARE(col(s.OrderId, "tableid").toInt(), m_table1);
        QCOMPARE(col(s.OrderId, "workstationid").toInt(), 1);
        QCOMPARE(col(s.OrderId, "status").toInt(), 0);
        QCOMPARE(col(s.OrderId, "persons").toInt(), 1);
        QVERIFY(s.blOrderOpened);
        // The current-orders data set must be positioned on the new row, not just OrderId set.
        QCOMPARE(s.qryCurrOrders.value(S("orderid")).toInt(), s.OrderId);
        // Exactly one event so far, of type 1, for the ordinary order.
        QCOMPARE(log.events.size(), 1);
        QCOMPARE(log.events[0].first, 1);
        QVERIFY(log.events[0].second.startsWith(S("Created order # ")));

        // A quote logs event 6 and numbers in its own series.
        TOrderScreenLogic q(db());
        // Kind 0 makes a quote.
        q.OrderKind = 0;
        QVERIFY(q.MakeNewOrder(0));
        QCOMPARE(col(q.OrderId, "ordertype").toInt(), 0);
        QCOMPARE(log.events.last().first, 6);
        QCOMPARE(log.events.last().second, S("Created quote # ") + col(q.OrderId, "orderno").toString());
    }

    void presetNumberIsUsedOnce() {
        // The preset number is consumed: the first order takes 500 and the preset is cleared to 0,
        // so the second order goes back to the series, 500 + 1 = 501.
        POSUtils::LogOn().PresetOrderNo = 500;
        TOrderScreenLogic s(db());
        QVERIFY(s.MakeNewOrder(0));
        QCOMPARE(col(s.OrderId, "orderno").toInt(), 500);
        QCOMPARE(POSUtils::LogOn().PresetOrderNo, 0);
        QVERIFY(s.MakeNewOrder(0));
        QCOMPARE(col(s.OrderId, "orderno").toInt(), 501); // the normal series again: newest + 1
    }

    void clientDiscountAndTag() {
        m_prefs->AutoSelectTag = true;
        m_prefs->UseShortNumbers = true;
        applyPrefs();
        // Inserted before 'Pickup'; with AutoSelectTag the new order is expected to get this tag.
        const int tag =
            Ins(db(), S("insert into OrderTag (name) values ('Delivery') returning ordertagid"), {}, "ORDERTAGID");
        Ins(db(), S("insert into OrderTag (name) values ('Pickup') returning ordertagid"), {}, "ORDERTAGID");
        const int plain =
            Ins(db(), S("insert into Client (fname, disc_perc) values ('Zero', 0) returning clientid"), {}, "CLIENTID");
        const int five =
            Ins(db(), S("insert into Client (fname, disc_perc) values ('Five', 5) returning clientid"), {}, "CLIENTID");
        TOrderScreenLogic s(db());
        QVERIFY(s.MakeNewOrder(plain));
        QCOMPARE(col(s.OrderId, "clientid").toInt(), plain);
        // A client with a 0 percent discount still has it copied, giving 0.
        QVERIFY(Db::DecimalValue(col(s.OrderId, "disc_perc")) == 0);
        QCOMPARE(col(s.OrderId, "ordertagid").toInt(), tag);
        QVERIFY(col(s.OrderId, "shortno").toInt() > 0);
        QVERIFY(s.MakeNewOrder(five));
        QCOMPARE(Db::DecimalValue(col(s.OrderId, "disc_perc")), 5.0);
        // GetOrder reloads the row; the stored 5 percent becomes a DiscountRate of 5 / 100 = 0.05.
        s.GetOrder();
        QCOMPARE(s.DiscountRate, 0.05);
        QCOMPARE(s.qryClient.value(S("fname")).toString(), S("Five"));
        // The order discount's name reaches the current-order row (the bill prints it).
        const int disc =
            Ins(db(), S("insert into OrderDisc (disc_name, disc_perc) values ('Staff', 10) returning orderdiscid"), {},
                "ORDERDISCID");
        QVERIFY(Db::Sql::exec(db(), S("update SOrder set orderdiscid=:d where orderid=:o"),
                              {{S("d"), disc}, {S("o"), s.OrderId}}));
        s.GetOrder();
        QCOMPARE(s.qryCurrOrders.value(S("disc_name")).toString(), S("Staff"));
    }

    // Which of the table's documents GetOrder loads.
    void getOrderChoosesDocument_data() {
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<bool>("asCashier");
        QTest::addColumn<bool>("cashiersSeeAll");
        QTest::addColumn<QString>("expected"); // "newest", "own", "none"
        QTest::newRow("all workers") << false << true << false << S("newest");
        QTest::newRow("own only, cashier") << true << true << false << S("none");
        QTest::newRow("own only, cashier sees all") << true << true << true << S("newest");
        QTest::newRow("own only, admin without right") << true << false << false << S("own");
    }
    // Worked case: own-only as a cashier without the see-all right leaves no order of the
    // cashier's on table 1, so the result is none. The admin with AdminsCanSeeAllOrders off gets
    // only order 1.
    void getOrderChoosesDocument() {
        QFETCH(bool, ownOnly);
        QFETCH(bool, asCashier);
        QFETCH(bool, cashiersSeeAll);
        QFETCH(QString, expected);
        const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0));
        const int adminOrder = addOrder(1, m_table1, m_admin, t0);
        // This worker id is not in Worker; only the row's owner differs from the admin.
        const int newest = addOrder(2, m_table1, m_cashier + 1000, t0.addSecs(60)); // another worker's
        addOrder(3, m_table1, m_admin, t0.addSecs(120), 1); // closed
        addOrder(4, m_table2, m_admin, t0.addSecs(180)); // other table
        addOrder(5, m_table1, m_admin, t0.addSecs(240), 0, 0); // a quote
        auto& set = POSUtils::EditSettings();
        set.WorkerCanSeeOwnOrders = ownOnly;
        set.CashiersCanSeeAllOrders = cashiersSeeAll;
        set.AdminsCanSeeAllOrders = false;
        if (asCashier) {
            POSUtils::LogOn().CurrentWorkerId = m_cashier;
            POSUtils::LogOn().IsAdmin = false;
            POSUtils::LogOn().IsCashier = true;
        }
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        s.GetOrder();
        const int want = expected == S("newest") ? newest : expected == S("own") ? adminOrder : 0;
        QCOMPARE(s.OrderId, want);
        QVERIFY(s.blOrderOpened);
        if (want) {
            QCOMPARE(s.TableText, S("T1"));
            QCOMPARE(s.StartTime, want == newest ? t0.addSecs(60) : t0);
        } else {
            // With no document the screen still counts as opened and labels itself "new".
            QCOMPARE(s.OrderLabel, S("new"));
        }
    }

    // A table keeps forgotten open orders for good: the screen takes the newest by its start (the first
    // of the table's open orders in their index) and reads that row alone; its later refreshes keep to
    // it.
    void getOrderTakesTheNewestOfMany() {
        const QDateTime t0(QDate(2020, 3, 1), QTime(10, 0));
        int newest = 0;
        for (int i = 0; i < 40; ++i) {
            // Start dates step back one day per row except row 20, a day ahead, so the newest
            // order is neither the first nor the last inserted.
            const int id = addOrder(i + 1, m_table1, m_admin, i == 20 ? t0.addDays(1) : t0.addDays(-i));
            if (i == 20)
                newest = id;
        }
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        s.GetOrder();
        QCOMPARE(s.OrderId, newest);
        QCOMPARE(s.StartTime, t0.addDays(1));
        // Only one row was fetched, so the other 39 open orders were not read.
        QCOMPARE(s.qryCurrOrders.fetchedCount(), 1);
        s.RefreshMajorTables();
        QCOMPARE(s.qryCurrOrders.value(S("orderid")).toInt(), newest);
    }

    // The states of the screen: empty new, open, closed shown, none.
    void stateTable() {
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        s.GetOrder();
        QCOMPARE(s.OrderId, 0);
        QVERIFY(s.blOrderOpened);
        QVERIFY(s.OrderIsClosed()); // no document
        QVERIFY(s.MakeNewOrder(0));
        const int id = s.OrderId;
        QVERIFY(s.blOrderOpened);
        QVERIFY(!s.OrderIsClosed());
        const int closed = addOrder(9, m_table2, m_admin, QDateTime::currentDateTime(), 1);
        // Setting OrderId before GetOrder loads that document even though it is on another table.
        s.OrderId = closed;
        s.GetOrder();
        QCOMPARE(s.OrderId, closed);
        QVERIFY(!s.blOrderOpened);
        QVERIFY(!s.ServiceTimerRunning);
        // UpdateAll on a closed document returns true without writing.
        QVERIFY(s.UpdateAll()); // a closed document is not written
        // Clearing OrderId makes GetOrder choose by table again, which finds the order made above.
        s.OrderId = 0;
        s.aTableId = m_table1;
        s.GetOrder();
        QCOMPARE(s.OrderId, id);
        QVERIFY(s.blOrderOpened);
    }

    // The header save writes the screen's values; optional columns follow the preferences.
    void headerSave_data() {
        QTest::addColumn<bool>("dueDates");
        QTest::addColumn<bool>("priceLevels");
        QTest::newRow("neither") << false << false;
        QTest::newRow("due dates") << true << false;
        QTest::newRow("price levels") << false << true;
        QTest::newRow("both") << true << true;
    }
    // Traced: "12a" gives 1 person, the chit is trimmed to "A7", and a DiscountRate of 0.1 is
    // stored as 10. The due date and price level are written only when their preference is on;
    // otherwise the values MakeNewOrder stored stay.
    void headerSave() {
        QFETCH(bool, dueDates);
        QFETCH(bool, priceLevels);
        m_prefs->UseDueDates = dueDates;
        m_prefs->UsePriceLevels = priceLevels;
        applyPrefs();
        TOrderScreenLogic s(db());
        QVERIFY(s.MakeNewOrder(0));
        const QVariant dueBefore = col(s.OrderId, "duedate");
        const int levelBefore = col(s.OrderId, "pricelevelid").toInt();
        s.PersonsText = S("12a");
        s.ChitText = S("  A7 ");
        s.DueDate = QDate(2027, 1, 2);
        s.PriceLevelId = 3;
        s.DiscountRate = 0.1;
        s.aTableId = m_table2;
        // Constructed so any error prompts can be printed if the save fails.
        RecordingPrompt prompt;
        QVERIFY2(s.UpdateAll(), qPrintable(prompt.errors.join(S("; "))));
        QCOMPARE(col(s.OrderId, "persons").toInt(), 1);
        QCOMPARE(col(s.OrderId, "chit").toString(), S("A7"));
        QCOMPARE(col(s.OrderId, "tableid").toInt(), m_table2);
        QCOMPARE(Db::DecimalValue(col(s.OrderId, "disc_perc")), 10.0);
        QCOMPARE(col(s.OrderId, "duedate").toDateTime().date(),
                 dueDates ? QDate(2027, 1, 2) : dueBefore.toDateTime().date());
        QCOMPARE(col(s.OrderId, "pricelevelid").toInt(), priceLevels ? 3 : levelBefore);
        // A successful save records the order as the last one used.
        QCOMPARE(POSUtils::LogOn().LastOrderId, s.OrderId);
    }

    // A failed save says so once, keeps the screen's values and leaves the row as it was.
    void failedSaveReportsFalse() {
        RecordingPrompt prompt;
        TOrderScreenLogic s(db());
        QVERIFY(s.MakeNewOrder(0));
        // Cleared so a failed save that still set it would show up.
        POSUtils::LogOn().LastOrderId = 0;
        s.PersonsText = S("3");
        // Too long for the chit column, which makes the update fail.
        s.ChitText = S("a chit text far longer than the column allows");
        QVERIFY(!s.UpdateAll());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].startsWith(S("The order could not be saved.")));
        QCOMPARE(s.ChitText, S("a chit text far longer than the column allows"));
        // The valid persons value was not written either, so the save leaves the whole row
        // unchanged.
        QCOMPARE(col(s.OrderId, "persons").toInt(), 1);
        QCOMPARE(POSUtils::LogOn().LastOrderId, 0);
        // With the table moving (auto-select off) the failed save is reported to the caller too.
        s.TableText = S("T2");
        // With auto-select off the table move goes through a save, which fails for the same
        // reason, so the table id stays 0.
        QVERIFY(!s.TablesChanged());
        QCOMPARE(col(s.OrderId, "tableid").toInt(), 0);
    }

    // Closed on another workstation: message 639 once, then the table's open document (or none).
    void closedElsewhere() {
        RecordingPrompt prompt;
        const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0));
        const int other = addOrder(1, m_table1, m_admin, t0);
        TOrderScreenLogic s(db());
        s.personsEnabled = [] { return true; };
        s.aTableId = m_table1;
        s.TableText = S("T1");
        QVERIFY(s.MakeNewOrder(0));
        const int mine = s.OrderId;
        // Closes the row behind the logic's back, as another workstation would.
        Db::Sql::exec(db(), S("update SOrder set status=1 where orderid=?"), {mine});
        // The first check reports the order closed, shows the message, and switches to the table's
        // remaining open order. The second check then returns false without a second message.
        QVERIFY(s.OrderIsClosed());
        QCOMPARE(prompt.informations, QStringList{S("This order has already been closed on another workstation.")});
        QCOMPARE(s.OrderId, other);
        QVERIFY(!s.OrderIsClosed());
        QCOMPARE(prompt.informations.size(), 1);
    }

    // After the current row was deleted, a new order leaves the data set on the new row.
    void refreshAfterDelete() {
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        QVERIFY(s.MakeNewOrder(0));
        const int first = s.OrderId;
        s.GetOrder(); // the condition now names this row
        // Deletes the row the data set is sitting on.
        Db::Sql::exec(db(), S("delete from SOrder where orderid=?"), {first});
        s.aTableId = m_table2;
        QVERIFY(s.MakeNewOrder(0));
        QCOMPARE(s.qryCurrOrders.value(S("orderid")).toInt(), s.OrderId);
        // The data set is left in edit mode on the new row, so writes through it reach this order.
        QVERIFY(s.qryCurrOrders.isEditing());
        // The address written through the data set lands on the current order.
        QVERIFY(s.qryCurrOrders.setValue(S("address"), S("1 Main St")));
        QVERIFY(s.UpdateAll());
        QCOMPARE(col(s.OrderId, "address").toString(), S("1 Main St"));
    }

    // The table combo: with auto-select the screen switches documents, without it the document moves.
    void tableChange() {
        // With AutoSelectTable on, TablesChanged saves the current order (persons 4), looks up the
        // code T2 and opens that table's open order. An unknown code resolves to 0.
        const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0));
        const int onT2 = addOrder(1, m_table2, m_admin, t0);
        m_prefs->AutoSelectTable = true;
        applyPrefs();
        TOrderScreenLogic s(db());
        s.aTableId = m_table1;
        QVERIFY(s.MakeNewOrder(0));
        const int onT1 = s.OrderId;
        s.PersonsText = S("4");
        s.TableText = S("T2");
        QVERIFY(s.TablesChanged());
        QCOMPARE(s.OrderId, onT2);
        QCOMPARE(s.aTableId, m_table2);
        QCOMPARE(col(onT1, "persons").toInt(), 4); // saved before leaving
        QCOMPARE(s.TableIdByCode(S("nope")), 0);

        // With auto-select off, changing the table moves the open document, onT2, to table 1
        // instead of switching.
        m_prefs->AutoSelectTable = false;
        applyPrefs();
        s.TableText = S("T1");
        QVERIFY(s.TablesChanged());
        QCOMPARE(s.OrderId, onT2);
        QCOMPARE(col(onT2, "tableid").toInt(), m_table1);
    }

    // Items may change with no order, and with two parts but no lines; a single MenuItem line on
    // the order makes it false.
    void canChangeItems() {
        TOrderScreenLogic s(db());
        QVERIFY(s.CanChangeItems());
        QVERIFY(s.MakeNewOrder(0));
        Db::Sql::exec(db(), S("update SOrder set partscount=2 where orderid=?"), {s.OrderId});
        QVERIFY(s.CanChangeItems()); // no lines yet
        const int item =
            Ins(db(), S("insert into Item (name, code, status, price) values ('X', 'X', 0, 1) returning itemid"), {},
                "ITEMID");
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price) values (?, ?, 1, 1)"),
                      {s.OrderId, item});
        QVERIFY(!s.CanChangeItems());
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestOrderScreenLogic)
#include "tst_orderscreenlogic.moc"
