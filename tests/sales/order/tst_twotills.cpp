// Two tills selling on one shared database (a Firebird server started by the test), each with its own
// connection and workstation: without tables each till keeps its own sale, a till whose screen
// is behind the database can never close an order for less than its lines come to, never saves its
// header over another till's save and never puts a line on an order another till is closing.

#include "sales/order/CloseOrder.h"
#include "sales/order/OrderHeader.h"
#include "sales/order/OrderScreenLogic.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/PaymentWindow.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/order/WholeOrderOps.h"
#include "sales/split/DivideOrderLogic.h"
#include "support/FirebirdServer.h"
#include "support/LockWatch.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// The payment window's double: tenders what the window would propose, the amount due it was handed
// less what is paid already, as one cash row on the till's connection.
class ProposingPaymentWindow : public Services::IPaymentWindow {
public:
    ProposingPaymentWindow() { m_previous = Services::SetPaymentWindow(this); }
    ~ProposingPaymentWindow() override { Services::SetPaymentWindow(m_previous); }
    Db::Database* db = nullptr;
    int payOption = 0;
    QList<double> proposed;
    std::function<void()> whileOpen; // what another till does while this window is open
    bool Show_frmTakePayment(int orderId, int, int) override {
        const double paid = Db::DecimalValue(Db::Sql::value(
            *db, S("select coalesce(sum(net), 0) from OrderPmnt where orderid=? and paidforid=0"), {orderId}));
        const double due = POSUtils::RoundMoney(POSUtils::Sales().OrderTotal - paid);
        proposed << due;
        Db::Sql::exec(*db,
                      S("insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status) "
                        "values (?, ?, ?, ?, 0, 0, 0)"),
                      {orderId, payOption, due, due});
        if (whileOpen)
            whileOpen();
        return true;
    }

private:
    Services::IPaymentWindow* m_previous = nullptr;
};

} // namespace

class TestTwoTills : public QObject {
    Q_OBJECT

    TestSupport::FirebirdServer server;
    Db::Location location;
    std::unique_ptr<Db::Database> dbA, dbB; // till A is workstation 1, till B workstation 2
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<POSUtils::ScopedSalesState> m_sales;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    int m_table = 0, m_table2 = 0, m_cola = 0, m_chips = 0, m_cash = 0, m_salad = 0, m_platter = 0;

    // The program-wide state is one per process: each step runs as the till it names.
    void asTill(int workstation) { POSUtils::LogOn().WorkstationId = workstation; }
    int line(Db::Database& db, int orderId, int item, double price) {
        return Db::Sql::insertReturning(db,
                                        S("insert into MenuItem (orderid, itemid, qty, price, status) values "
                                          "(?, ?, 1, ?, 0) returning menuitemid"),
                                        {orderId, item, price}, S("MENUITEMID"))
            .toInt();
    }
    QVariant col(const char* sql, int id) { return Db::Sql::value(*dbA, S(sql), {id}); }
    double total(int orderId) { return Db::DecimalValue(col("select total from SOrder where orderid=?", orderId)); }
    // A till's screen showing the order, as read from its own connection.
    void show(TOrderScreenLogic& screen, int workstation, int orderId) {
        asTill(workstation);
        screen.OrderId = orderId;
        screen.GetOrder();
        QCOMPARE(screen.OrderId, orderId);
    }
    TCloseOrder closer(TOrderScreenLogic& logic) {
        TCloseOrder::Hooks hooks;
        hooks.refreshOrder = [&logic] { logic.CalcTotal(); };
        hooks.tablesChange = [] {};
        hooks.postInventory = [](Db::Database&, int) { return true; };
        return TCloseOrder(logic, hooks);
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.error()));
        location = server.location(S("tills.fdb"));
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), location.path));
        QFile::setPermissions(location.path, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        dbA = std::make_unique<Db::Database>();
        QVERIFY2(dbA->open(location, {}, &error), qPrintable(error));
        dbB = std::make_unique<Db::Database>();
        QVERIFY2(dbB->open(location, {}, &error), qPrintable(error));
        const int cat =
            Db::Sql::insertReturning(*dbA, S("insert into ItemCat (name) values ('Snacks') returning itemcatid"), {},
                                     S("ITEMCATID"))
                .toInt();
        const auto item = [&](const char* name, double price) {
            return Db::Sql::insertReturning(*dbA,
                                            S("insert into Item (name, itemcatid, price, applytax, applytax2, "
                                              "applytax3, applytax4, applytax5, applytax6) values "
                                              "(?, ?, ?, '0', '0', '0', '0', '0', '0') returning itemid"),
                                            {S(name), cat, price}, S("ITEMID"))
                .toInt();
        };
        m_cola = item("Cola", 0.99);
        m_chips = item("Chips", 1.50);
        m_salad = item("Salad", 3.00);
        m_platter = item("Platter", 6.99);
        m_cash = Db::Sql::insertReturning(*dbA,
                                          S("insert into PayOption (name, mediatype) values ('Cash', 1) "
                                            "returning payoptionid"),
                                          {}, S("PAYOPTIONID"))
                     .toInt();
        m_table = Db::Sql::insertReturning(*dbA, S("insert into RTable (code) values ('T1') returning tableid"), {},
                                           S("TABLEID"))
                      .toInt();
        m_table2 = Db::Sql::insertReturning(*dbA, S("insert into RTable (code) values ('T2') returning tableid"), {},
                                            S("TABLEID"))
                       .toInt();
    }
    void cleanupTestCase() {
        dbB.reset();
        dbA.reset();
        server.stop();
    }
    void init() {
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        m_settings = std::make_unique<POSUtils::ScopedSettings>();
        m_sales = std::make_unique<POSUtils::ScopedSalesState>();
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>());
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = false;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = false;
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(*dbA, S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().IsAdmin = true;
        Order::OldOrderEDate() = QDateTime();
    }
    void cleanup() {
        m_prefs.reset();
        m_sales.reset();
        m_settings.reset();
        m_logOn.reset();
        // Every order is left closed, so the next case starts without an open sale.
        Db::Sql::exec(*dbA, S("update SOrder set status = 1 where status = 0"));
    }

    // Without a table each till's screen finds only the open order its own workstation made; at a
    // restaurant table every till finds the table's order.
    void eachTillKeepsItsOwnSale() {
        TOrderScreenLogic a(*dbA), b(*dbB);
        asTill(2);
        QVERIFY(b.MakeNewOrder(0));
        const int saleB = b.OrderId;
        line(*dbB, saleB, m_cola, 0.99);

        asTill(1);
        a.GetOrder();
        QCOMPARE(a.OrderId, 0); // B's sale is not A's
        QVERIFY(a.MakeNewOrder(0));
        const int saleA = a.OrderId;
        QVERIFY(saleA != saleB);
        line(*dbA, saleA, m_chips, 1.50);

        // Both screens look the sale up again (a new show, a foreign close): each finds its own.
        a.OrderId = 0;
        a.GetOrder();
        QCOMPARE(a.OrderId, saleA);
        asTill(2);
        b.OrderId = 0;
        b.GetOrder();
        QCOMPARE(b.OrderId, saleB);
        QCOMPARE(Db::Sql::value(*dbA, S("select count(*) from MenuItem where orderid=?"), {saleA}).toInt(), 1);
        QCOMPARE(Db::Sql::value(*dbA, S("select count(*) from MenuItem where orderid=?"), {saleB}).toInt(), 1);

        // The restaurant's table is shared: B finds the order A opened at it.
        asTill(1);
        a.aTableId = m_table;
        QVERIFY(a.MakeNewOrder(0));
        const int tableOrder = a.OrderId;
        asTill(2);
        b.OrderId = 0;
        b.aTableId = m_table;
        b.GetOrder();
        QCOMPARE(b.OrderId, tableOrder);
    }

    // Till B shows its sale at 0.99 while till A adds 1.50 to it: the payment window is handed the
    // 2.49 the lines give, and the close records that total.
    void paymentWindowTakesTheTotalOfTheDatabase() {
        TestSupport::RecordingPrompt prompt;
        ProposingPaymentWindow pay;
        pay.db = dbB.get();
        pay.payOption = m_cash;
        TOrderScreenLogic b(*dbB);
        asTill(2);
        QVERIFY(b.MakeNewOrder(0));
        const int sale = b.OrderId;
        line(*dbB, sale, m_cola, 0.99);
        b.CalcTotal();
        QCOMPARE(POSUtils::Sales().OrderTotal, 0.99);
        line(*dbA, sale, m_chips, 1.50); // till A, on its own connection

        closer(b).CloseOrderFlow();
        QCOMPARE(pay.proposed, QList<double>{2.49});
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
        QCOMPARE(col("select status from SOrder where orderid=?", sale).toInt(), 1);
        QCOMPARE(Db::DecimalValue(col("select total from SOrder where orderid=?", sale)), 2.49);
        QCOMPARE(Db::DecimalValue(col("select subtotal from SOrder where orderid=?", sale)), 2.49);
    }

    // A line added while B's payment window is open: the payments cover the total B saw, not the one
    // the lines now give. The close is refused with the message and changes nothing; the next close
    // takes the rest and closes.
    void staleScreenCannotCloseUnderpaid() {
        TestSupport::RecordingPrompt prompt;
        ProposingPaymentWindow pay;
        pay.db = dbB.get();
        pay.payOption = m_cash;
        TOrderScreenLogic b(*dbB);
        asTill(2);
        QVERIFY(b.MakeNewOrder(0));
        const int sale = b.OrderId;
        line(*dbB, sale, m_cola, 0.99);
        pay.whileOpen = [&] { line(*dbA, sale, m_chips, 1.50); };

        closer(b).CloseOrderFlow();
        QCOMPARE(pay.proposed, QList<double>{0.99});
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(S("do not cover its total")), qPrintable(prompt.errors[0]));
        QVERIFY(prompt.errors[0].contains(S("1.50"))); // still due
        QCOMPARE(col("select status from SOrder where orderid=?", sale).toInt(), 0);
        QVERIFY(col("select edate from SOrder where orderid=?", sale).isNull());
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=8", sale).toInt(), 0);
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=? and status=1", sale).toInt(), 0);
        QVERIFY(b.blOrderOpened);

        pay.whileOpen = nullptr;
        closer(b).CloseOrderFlow();
        QCOMPARE(pay.proposed, (QList<double>{0.99, 1.50}));
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(col("select status from SOrder where orderid=?", sale).toInt(), 1);
        QCOMPARE(Db::DecimalValue(col("select total from SOrder where orderid=?", sale)), 2.49);
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=? and status=1", sale).toInt(), 2);
    }

    // The database half on its own: refused while underpaid, whoever asks; an order another till has
    // closed meanwhile is not closed a second time.
    void closeRowChecksTheOrderAsItStands() {
        asTill(2);
        TOrderScreenLogic b(*dbB);
        QVERIFY(b.MakeNewOrder(0));
        const int sale = b.OrderId;
        line(*dbB, sale, m_chips, 1.50);
        QString error;
        QVERIFY(!Order::CloseOrderRow(*dbB, {sale, true, 0, 2, {}}, &error));
        QVERIFY2(error.contains(S("do not cover its total")), qPrintable(error));
        QCOMPARE(col("select status from SOrder where orderid=?", sale).toInt(), 0);
        // A till that takes no payments closes it as it stands.
        QVERIFY(Order::CloseOrderRow(*dbB, {sale, true, 0, 2, {}, false}, &error));
        QCOMPARE(Db::DecimalValue(col("select total from SOrder where orderid=?", sale)), 1.50);
        QVERIFY(!Order::CloseOrderRow(*dbA, {sale, true, 0, 1, {}, false}, &error));
        QCOMPARE(error, S("This order has already been closed on another workstation."));
        QCOMPARE(col("select workstationid from SOrder where orderid=?", sale).toInt(), 2);
    }

    // Till A gives 10 % off; till B, still showing the order at 3.00, saves its header: nothing is written,
    // B shows the order as it is now and says so once. Totals are no header of their own: B's save after
    // adding a line writes them from the lines, and A's save with figures from before that line is no
    // conflict and writes the lines' total, not its own old one.
    void staleHeaderSaveKeepsAnotherTillsDiscount() {
        TestSupport::RecordingPrompt prompt;
        TOrderScreenLogic a(*dbA), b(*dbB);
        asTill(1);
        QVERIFY(a.MakeNewOrder(0));
        const int sale = a.OrderId;
        line(*dbA, sale, m_salad, 3.00);
        a.CalcTotal();
        QVERIFY(a.UpdateAll());
        show(b, 2, sale);
        QCOMPARE(b.Figures.OrderTotal, 3.00);

        asTill(1);
        a.DiscountType = 0;
        a.DiscountRate = 0.10;
        a.CalcTotal();
        QVERIFY(a.UpdateAll());
        QCOMPARE(total(sale), 2.70);

        asTill(2);
        b.PersonsText = S("4");
        QVERIFY(!b.UpdateAll());
        QCOMPARE(prompt.informations, QStringList{TOrderScreenLogic::ChangedElsewhereMessage()});
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
        QCOMPARE(total(sale), 2.70);
        QCOMPARE(col("select disc_perc from SOrder where orderid=?", sale).toDouble(), 10.0);
        QCOMPARE(col("select persons from SOrder where orderid=?", sale).toInt(), 1);
        // Reloaded: B now shows the discount and the persons as stored.
        QCOMPARE(b.DiscountRate, 0.10);
        QCOMPARE(b.Figures.OrderTotal, 2.70);
        QCOMPARE(b.PersonsText, S("1"));

        // B adds a line and saves again: its header is the stored one now, the discount stays.
        b.PersonsText = S("4");
        line(*dbB, sale, m_salad, 3.00);
        b.CalcTotal();
        QVERIFY(b.UpdateAll());
        QCOMPARE(total(sale), 5.40);
        QCOMPARE(col("select persons from SOrder where orderid=?", sale).toInt(), 4);

        // A still holds 2.70 and persons 1 from before: its header is behind B's, so it reloads too; once
        // reloaded its save writes what the lines give.
        asTill(1);
        QCOMPARE(a.Figures.OrderTotal, 2.70);
        QVERIFY(!a.UpdateAll());
        QCOMPARE(total(sale), 5.40);
        QCOMPARE(a.PersonsText, S("4"));
        QCOMPARE(prompt.informations.size(), 2);
        line(*dbB, sale, m_cola, 0.99); // B again, without a save: A's figures are behind, its header is not
        QVERIFY(a.UpdateAll());
        QCOMPARE(prompt.informations.size(), 2);
        QCOMPARE(total(sale), 6.29);
        QCOMPARE(a.Figures.OrderTotal, total(sale));
    }

    // Till A divides the 6.99 order into three; till B, still showing it undivided, starts a new order,
    // which saves the shown one first: the save finds the order divided, writes nothing over part 1's 2.33
    // and shows it divided; no new order is made.
    void staleNewOrderKeepsTheDividedTotals() {
        TestSupport::RecordingPrompt prompt;
        TOrderScreenLogic a(*dbA), b(*dbB);
        asTill(1);
        QVERIFY(a.MakeNewOrder(0));
        const int sale = a.OrderId;
        line(*dbA, sale, m_platter, 6.99);
        a.CalcTotal();
        QVERIFY(a.UpdateAll());
        show(b, 2, sale);
        QCOMPARE(b.Figures.OrderTotal, 6.99);
        QVERIFY(b.CanChangeItems());

        asTill(1);
        const DivideOrder::Result divided = DivideOrder::Divide(*dbA, sale, 3, Totals::TotalsSettings::FromProgram());
        QVERIFY(divided.outcome == DivideOrder::Outcome::Divided);
        QCOMPARE(total(sale), 2.33);

        asTill(2);
        const int orders = Db::Sql::value(*dbA, S("select count(*) from SOrder")).toInt();
        // What the New Order command does: the shown order's save first, a new one only after it.
        if (b.UpdateAll())
            QVERIFY(b.MakeNewOrder(0));
        QCOMPARE(total(sale), 2.33);
        QCOMPARE(col("select partscount from SOrder where orderid=?", sale).toInt(), 3);
        QCOMPARE(Db::Sql::value(*dbA, S("select count(*) from SOrder")).toInt(), orders);
        QCOMPARE(prompt.informations, QStringList{TOrderScreenLogic::ChangedElsewhereMessage()});
        QCOMPARE(b.OrderId, sale);
        QCOMPARE(b.Figures.OrderTotal, 2.33);
        QVERIFY(!b.CanChangeItems());
    }

    // Till B's close has locked the order and recounted its lines; till A adds a line meanwhile. A's line
    // waits for the order row, and once the close is committed it is refused as closed: no line lands on
    // the closed order. A line that holds the row first is counted by a close that waited for it.
    void lineWaitsForTheCloseAndIsRefused() {
        asTill(1);
        TOrderScreenLogic a(*dbA);
        QVERIFY(a.MakeNewOrder(0));
        const int sale = a.OrderId;
        line(*dbA, sale, m_cola, 0.99);
        a.GetOrder();
        const Order::HeaderRead read = a.HeaderAsRead();
        QVERIFY(read.isFor(sale));

        // A's addition on a connection of its own thread, as the till would make it.
        std::atomic<int> state{-1}, added{0};
        QString theirError;
        const auto tillA = [&](int orderId, const Order::HeaderRead& shown) {
            return std::thread([&, orderId, shown] {
                Db::Database db;
                if (!db.open(location, {}, &theirError))
                    return;
                int lineId = -1;
                state = int(Order::AddLineWhenOpen(
                    db, orderId, shown, [&] { return line(db, orderId, m_chips, 1.50); }, &lineId, &theirError));
                added = lineId;
            });
        };

        TestSupport::LockWatch watch(location, *dbB);
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        std::thread other;
        {
            Db::Transaction closing(*dbB);
            QString error;
            QVERIFY2(Order::CloseOrderRow(*dbB, {sale, true, 0, 2, {}, false}, &error), qPrintable(error));
            other = tillA(sale, read);
            QVERIFY(watch.waitUntilBlocked(S("with lock")));
            QCOMPARE(state.load(), -1);
            QVERIFY(closing.commit());
        }
        other.join();
        QVERIFY2(theirError.isEmpty(), qPrintable(theirError));
        QCOMPARE(state.load(), int(Order::LineLock::Closed));
        QCOMPARE(added.load(), -1);
        QCOMPARE(col("select count(*) from MenuItem where orderid=?", sale).toInt(), 1);
        QCOMPARE(col("select status from SOrder where orderid=?", sale).toInt(), 1);
        QCOMPARE(total(sale), 0.99);

        // The other way round: A's line holds the row; B's close waits for it and counts it.
        asTill(1);
        QVERIFY(a.MakeNewOrder(0));
        const int next = a.OrderId;
        line(*dbA, next, m_cola, 0.99);
        state = -1;
        bool closed = false;
        QString closeError;
        std::thread closer;
        {
            Db::Transaction adding(*dbA);
            int lineId = -1;
            QVERIFY(Order::AddLineWhenOpen(
                        *dbA, next, a.HeaderAsRead(), [&] { return line(*dbA, next, m_chips, 1.50); }, &lineId,
                        &closeError) == Order::LineLock::Open);
            QVERIFY(lineId > 0);
            closer = std::thread([&] {
                Db::Database db;
                if (db.open(location, {}, &closeError))
                    closed = Order::CloseOrderRow(db, {next, true, 0, 2, {}, false}, &closeError);
            });
            TestSupport::LockWatch closeWatch(location, *dbA);
            QVERIFY(closeWatch.waitUntilBlocked(S("set status = status")));
            QVERIFY(adding.commit());
        }
        closer.join();
        QVERIFY2(closed, qPrintable(closeError));
        QCOMPARE(total(next), 2.49);
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=8", next).toInt(), 2);
    }

    // Till B still shows an order that till A has closed, divided, moved to another table or merged into
    // another: B's next line is refused, nothing is added, and B says why and shows what is there now.
    void lineRefusedOnAnOrderChangedElsewhere_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << S("closed") << S("This order has already been closed on another workstation.");
        QTest::newRow("divided") << S("divided") << TOrderScreenLogic::ChangedElsewhereMessage();
        QTest::newRow("moved") << S("moved") << TOrderScreenLogic::ChangedElsewhereMessage();
        QTest::newRow("merged") << S("merged")
                                << S("This order has been closed or deleted on another workstation meanwhile.");
    }
    void lineRefusedOnAnOrderChangedElsewhere() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestSupport::RecordingPrompt prompt;
        const int otherTable = m_table2;
        TOrderScreenLogic a(*dbA), b(*dbB);
        asTill(1);
        a.aTableId = m_table;
        QVERIFY(a.MakeNewOrder(0));
        const int sale = a.OrderId;
        line(*dbA, sale, m_cola, 0.99);
        show(b, 2, sale);

        asTill(1);
        QString error;
        if (change == S("closed")) {
            QVERIFY2(Order::CloseOrderRow(*dbA, {sale, true, 0, 1, {}, false}, &error), qPrintable(error));
        } else if (change == S("divided")) {
            QVERIFY(DivideOrder::Divide(*dbA, sale, 2, Totals::TotalsSettings::FromProgram()).outcome ==
                    DivideOrder::Outcome::Divided);
        } else if (change == S("moved")) {
            QVERIFY2(WholeOrderOps::MoveOrder(*dbA, sale, otherTable, &error), qPrintable(error));
        } else {
            a.aTableId = otherTable;
            QVERIFY(a.MakeNewOrder(0));
            QVERIFY2(WholeOrderOps::MergeOrder(*dbA, sale, a.OrderId, &error), qPrintable(error));
        }
        const int lines = Db::Sql::value(*dbA, S("select count(*) from MenuItem")).toInt();

        asTill(2);
        int calls = 0;
        QCOMPARE(b.AddLineLocked([&] { return ++calls, line(*dbB, sale, m_chips, 1.50); }), -1);
        QCOMPARE(calls, 0);
        QCOMPARE(Db::Sql::value(*dbA, S("select count(*) from MenuItem")).toInt(), lines);
        QCOMPARE(prompt.informations, QStringList{message});
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
        if (change == S("divided") || change == S("moved")) {
            QCOMPARE(b.OrderId, sale); // shown again as it is now
            QCOMPARE(b.aTableId, change == S("moved") ? otherTable : m_table);
            QCOMPARE(b.CanChangeItems(), change == S("moved"));
        } else {
            QVERIFY(b.OrderId != sale); // moved on: the table's open order, if any
        }
    }

    // The header commands that write their one column at once compare that column only: B, behind A's
    // waitress, still sets the order type; B's waitress over A's is refused and reloaded.
    void oneColumnCommandsCompareTheirColumn() {
        TestSupport::RecordingPrompt prompt;
        const auto insert = [&](const char* sql, const char* key) {
            return Db::Sql::insertReturning(*dbA, S(sql), {}, S(key)).toInt();
        };
        const int away = insert("insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, "
                                "calctax6, chargetips) values ('Away', '0', '0', '0', '0', '0', '0', '0') "
                                "returning ordertypeid",
                                "ORDERTYPEID");
        const int ann = insert("insert into Worker (login, fname, lname) values ('ann', 'Ann', 'Lee') "
                               "returning workerid",
                               "WORKERID");
        const int bob = insert("insert into Worker (login, fname, lname) values ('bob', 'Bob', 'Fry') "
                               "returning workerid",
                               "WORKERID");
        TOrderScreenLogic a(*dbA), b(*dbB);
        asTill(1);
        QVERIFY(a.MakeNewOrder(0));
        const int sale = a.OrderId;
        show(b, 2, sale);

        asTill(1);
        QVERIFY(TOrderHeader(a).SetWaitress(ann, {}));
        asTill(2);
        TOrderHeader(b).SetOrderType(away);
        QCOMPARE(col("select ordertypeid from SOrder where orderid=?", sale).toInt(), away);
        QVERIFY(prompt.informations.isEmpty());
        QVERIFY(!TOrderHeader(b).SetWaitress(bob, {}));
        QCOMPARE(col("select waitressid from SOrder where orderid=?", sale).toInt(), ann);
        QCOMPARE(prompt.informations, QStringList{TOrderScreenLogic::ChangedElsewhereMessage()});
        QCOMPARE(b.WaitressId, ann);
        QCOMPARE(b.OrderTypeId, away);
        QVERIFY(TOrderHeader(b).SetWaitress(bob, {})); // now B has seen Ann
        QCOMPARE(col("select waitressid from SOrder where orderid=?", sale).toInt(), bob);
    }
};

QTEST_MAIN(TestTwoTills)
#include "tst_twotills.moc"
