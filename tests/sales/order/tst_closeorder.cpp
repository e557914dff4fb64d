/*
 * Tests Close Order at two levels: the database step Order::CloseOrderRow, which sets the order's
 * status, end date, workstation, ticket status, line and payment statuses and loyalty points, and
 * the TCloseOrder flow run over a TOrderScreenLogic. Each test gets a fresh SalesTill in init and
 * loses it in cleanup, so no rows carry over between test functions. The fakes below swap
 * themselves in as the global services (payment window, bill printing, tip asker, receipt mail,
 * worker logger) for their lifetime and record what the flow asks of them. A flow test builds an
 * order with order(), loads it with show(), runs flow().CloseOrderFlow() and then checks the
 * fakes' records, the hook counters and the SOrder row.
 */
#include "sales/order/CloseOrder.h"
#include "sales/order/OrderScreenLogic.h"

#include "core/db/Sql.h"
#include "core/posting/DueStockRepost.h"
#include "core/prefs/Prefs.h"
#include "core/services/AskOnce.h"
#include "core/services/BillPrinting.h"
#include "core/services/PaymentWindow.h"
#include "core/services/ReceiptMail.h"
#include "core/services/StatusBar.h"
#include "core/services/WorkerLogger.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/ScriptedYesNo.h"

#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

// Converts as UTF-8 rather than Latin-1 because some expected texts hold characters outside
// Latin-1, such as the en dash checked in paidCloseEndToEnd.
QString S(const char* t) { return QString::fromUtf8(t); }

// Runs an insert with a returning clause and reads the returned column named by key as an int, so
// each fixture row's id comes back in one call.
int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}

// The payment window's double: records the call, may write a payment as the window would, answers.
class FakePaymentWindow : public Services::IPaymentWindow {
public:
    // Installs itself as the payment window and keeps the one it replaced; the destructor puts
    // that one back, so fakes declared as locals unwind in reverse order and leave the earlier
    // service in place.
    FakePaymentWindow() { m_previous = Services::SetPaymentWindow(this); }
    ~FakePaymentWindow() override { Services::SetPaymentWindow(m_previous); }
    // What Show_frmTakePayment reports; false stands for a cancelled payment window, which the
    // tests expect to stop the close.
    bool answer = true;
    // One entry per call, holding the order id, client id and mode in that order, so tests can
    // check how often the window opened and with what.
    QList<std::tuple<int, int, int>> calls;
    // Runs only when answer is true; tests use it to write the payment row that the real window
    // would write, so that the order counts as paid when the close goes on.
    std::function<void(int orderId)> onPay;
    bool Show_frmTakePayment(int orderId, int clientId, int mode) override {
        calls.append({orderId, clientId, mode});
        if (answer && onPay)
            onPay(orderId);
        return answer;
    }

private:
    Services::IPaymentWindow* m_previous = nullptr;
};

// The main window's bill printing: counts the bills and answers as told.
class FakeBillPrinting : public Services::IBillPrinting {
public:
    // Same swap-in and restore pattern as the payment window, applied to the bill printing
    // service.
    FakeBillPrinting() { m_previous = Services::SetBillPrinting(this); }
    ~FakeBillPrinting() override { Services::SetBillPrinting(m_previous); }
    bool answer = true;
    // The value BillPrinterSet returns; false makes the flow offer the bill configuration through
    // ChooseBillPrinter first.
    bool printerSet = true;
    int bills = 0;
    // Counts calls to ChooseBillPrinter, which the no-printer test expects exactly once per close.
    int offers = 0; // the bill configuration offered for want of a printer
    bool chosenInOffer = false; // the printer the offered window saves
    bool BillPrinterSet() override { return printerSet; }
    // Stores chosenInOffer into printerSet, so a later BillPrinterSet within the same flow sees
    // whether a printer was picked in the offered window.
    bool ChooseBillPrinter() override {
        ++offers;
        printerSet = chosenInOffer;
        return printerSet;
    }
    // Counts the bill and puts a known body into the report mail, so the mail tests can check that
    // the receipt mail carries the bill text.
    bool PrintBill() override {
        ++bills;
        SendMail::SetReportMailBody(S("BILL TEXT"));
        return answer;
    }
    // The command, notification and drawer calls do nothing because no test here checks them.
    void PrintBillCommand() override {}
    void PrintNotifications() override {}
    void OpenCashDrawer() override {}

private:
    Services::IBillPrinting* m_previous = nullptr;
};

// The tip box double: it records each question and whether the "don't show" box was offered
// ticked, and returns reply every time. The default {true, true} leads paidCloseEndToEnd to print
// without asking again, while {false, false} in answerNoTurnsBillsOff turns bills off and keeps
// asking.
class FakeAsker : public Tip::IAsker {
public:
    FakeAsker() { m_previous = Tip::SetAsker(this); }
    ~FakeAsker() override { Tip::SetAsker(m_previous); }
    Tip::Reply reply{true, true};
    QStringList asked;
    QList<bool> presets;
    Tip::Reply Ask(const QString& text, bool dontShowPreset) override {
        asked << text;
        presets << dontShowPreset;
        return reply;
    }

private:
    Tip::IAsker* m_previous = nullptr;
};

// Records each receipt mail as a subject and body pair instead of sending it.
class FakeMail : public Services::IReceiptMail {
public:
    FakeMail() { m_previous = Services::SetReceiptMail(this); }
    ~FakeMail() override { Services::SetReceiptMail(m_previous); }
    QList<std::pair<QString, QString>> mails;
    void SendReceiptMail(const QString& subject, const QString& body) override { mails.append({subject, body}); }

private:
    Services::IReceiptMail* m_previous = nullptr;
};

// Records each worker event as a type and message pair, so tests can check which events a close
// logs and when.
class RecordingLogger : public Services::IWorkerLogger {
public:
    RecordingLogger() { m_previous = Services::SetWorkerLogger(this); }
    ~RecordingLogger() override { Services::SetWorkerLogger(m_previous); }
    QList<std::pair<int, QString>> events;
    void LogEvent(int type, const QString& message) override { events.append({type, message}); }

private:
    Services::IWorkerLogger* m_previous = nullptr;
};

} // namespace

// The till, its prefs, the screen logic and the fixture ids are rebuilt for every test function by
// init and dropped by cleanup.
class TestCloseOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Shares the till's prefs object; changes take effect only after applyPrefs().
    std::shared_ptr<TPrefs> m_prefs; // the till's
    std::unique_ptr<TOrderScreenLogic> m_logic;
    // The client, cash pay option and item ids created in init.
    int m_client = 0, m_cash = 0, m_item = 0;
    // Counted by the hooks that flow() installs and reset in init. They are not reset inside a
    // single test, which matters for tests that loop.
    int m_tablesChanges = 0, m_clientChoosers = 0;

    Db::Database& db() { return m_till->db(); }
    void applyPrefs() { m_till->applyPrefs(); }
    int order(int number, int clientId = 0) {
        // Creates an open order (status 0) of order type 1. A clientId of 0 is passed as a typed
        // null QVariant, so clientid is stored as null rather than 0.
        const int id = Ins(db(),
                           "insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, clientid, "
                           "sdate) values (?, 1, 0, 1, 1, '0', ?, CURRENT_TIMESTAMP) returning orderid",
                           {number, clientId ? QVariant(clientId) : QVariant(QMetaType(QMetaType::Int))}, "ORDERID");
        // Two lines of the item at price 5, so every order made here totals 10. That matches
        // payment()'s default amount and the 10 loyalty points expected at a rate of 1.
        for (int i = 0; i < 2; ++i)
            Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 5, 1)"),
                          {id, m_item});
        return id;
    }
    // Adds a cash payment with change 0 and net equal to paid. paidFor goes into paidforid, and
    // status 0 is an open payment row that closing moves to 1.
    void payment(int orderId, int paidFor, int status = 0, double paid = 10) {
        Db::Sql::exec(db(),
                      S("insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status) "
                        "values (?, ?, ?, ?, 0, ?, ?)"),
                      {orderId, m_cash, paid, paid, paidFor, status});
    }
    // Reads the single value of a query that takes one parameter, usually an order id.
    QVariant col(const char* sql, int id) { return Db::Sql::value(db(), S(sql), {id}); }
    // The screen on the order, as loaded.
    void show(int orderId) {
        // The id must be set before GetOrder, which loads the order it names.
        m_logic->OrderId = orderId;
        m_logic->GetOrder();
    }
    // Fills tablesChange and refreshOrder only when the test left them empty. chooseClient is
    // always replaced with the counter, so a test cannot supply its own chooseClient.
    TCloseOrder flow(TCloseOrder::Hooks hooks = {}) {
        if (!hooks.tablesChange)
            hooks.tablesChange = [this] { ++m_tablesChanges; };
        if (!hooks.refreshOrder)
            hooks.refreshOrder = [] {};
        hooks.chooseClient = [this] { ++m_clientChoosers; };
        return TCloseOrder(*m_logic, std::move(hooks));
    }

private slots:
    // A fresh till per test, plus the global settings and LogOn state the flow reads. Bill
    // printing after the close is turned off here, so only the tests that turn it on print a bill.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_prefs = m_till->prefs;
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = false;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = false;
        POSUtils::LogOn().WorkstationId = 3;
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        // OldOrderEDate is global state that CloseOrderRow keeps between calls; it is cleared here
        // and in cleanup so one test's saved end date cannot leak into the next.
        Order::OldOrderEDate() = QDateTime();
        m_client =
            Ins(db(), "insert into Client (fname, lname) values ('Ann', 'Lee') returning clientid", {}, "CLIENTID");
        m_cash = Ins(db(), "insert into PayOption (name, mediatype) values ('Cash', 1) returning payoptionid", {},
                     "PAYOPTIONID");
        const int cat = Ins(db(), "insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        m_item = Ins(db(), "insert into Item (name, itemcatid, price) values ('Soup', ?, 5) returning itemid", {cat},
                     "ITEMID");
        m_logic = std::make_unique<TOrderScreenLogic>(db());
        // Resets the hook counters. They are members and would otherwise keep counting across test
        // functions.
        m_tablesChanges = m_clientChoosers = 0;
    }
    void cleanup() {
        // The logic was built on the till's database, so it is released before the till.
        m_logic.reset();
        m_prefs.reset();
        m_till.reset();
        Order::OldOrderEDate() = QDateTime();
    }

    // ---- The database half

    void closeAndReopenStatuses() {
        // The CloseOrderRow argument is read here as the order id, whether to close, the ticket
        // status, the workstation and the end date, as the checks below bear out.
        const int id = order(1);
        payment(id, 0);
        payment(id, 1);
        // A payment with status 7 (a deposit) must keep that status through both the close and the
        // reopen, while the other two payments move 0 to 1 and back.
        payment(id, 2, 7); // a deposit keeps its own status
        const QDateTime first(QDate(2024, 5, 6), QTime(10, 0));
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 2, 3, first}));
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
        QCOMPARE(col("select edate from SOrder where orderid=?", id).toDateTime(), first);
        QCOMPARE(col("select workstationid from SOrder where orderid=?", id).toInt(), 3);
        QCOMPARE(col("select ticketstatus from SOrder where orderid=?", id).toInt(), 2);
        // Closing moves both lines to status 8; the reopen further down moves them to 2.
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=8", id).toInt(), 2);
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=? and status=1", id).toInt(), 2);
        QCOMPARE(col("select status from OrderPmnt where orderid=? and paidforid=2", id).toInt(), 7);

        QVERIFY(Order::CloseOrderRow(db(), {id, false, 2, 3, {}}));
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
        QVERIFY(col("select edate from SOrder where orderid=?", id).isNull());
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=2", id).toInt(), 2);
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=? and status=0", id).toInt(), 2);
        QCOMPARE(col("select status from OrderPmnt where orderid=? and paidforid=2", id).toInt(), 7);
        // The reopen clears edate on the row but keeps the first end date in OldOrderEDate, for a
        // later close to use.
        QCOMPARE(Order::OldOrderEDate(), first);
    }

    void endDateAfterReopen_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep the first end date") << true;
        QTest::newRow("a new end date") << false;
    }
    // Close, reopen, close again: with keep set, the row ends with the first date and
    // OldOrderEDate is consumed (invalid). Without keep, the row takes the second date and
    // OldOrderEDate stays valid.
    void endDateAfterReopen() {
        QFETCH(bool, keep);
        m_prefs->KeepOldOrderEDate = keep;
        applyPrefs();
        const int id = order(1);
        payment(id, 0);
        const QDateTime first(QDate(2024, 5, 6), QTime(10, 0)), second(QDate(2024, 5, 7), QTime(11, 0));
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 0, 3, first}));
        QVERIFY(Order::CloseOrderRow(db(), {id, false, 0, 3, {}}));
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 0, 3, second}));
        QCOMPARE(col("select edate from SOrder where orderid=?", id).toDateTime(), keep ? first : second);
        QCOMPARE(Order::OldOrderEDate().isValid(), !keep);
    }

    // The points booked are the ones the order's lines give at the close (one per unit of money here).
    void loyaltyCreditedOnceAcrossReopen() {
        m_prefs->UseLoyaltyPointsProgram = true;
        m_prefs->CurrToPointsRate = 1;
        applyPrefs();
        const int id = order(1, m_client);
        const int other = order(2, m_client);
        // The -5 stands for points already spent on this order; it must survive the reopen and the
        // re-close untouched.
        Db::Sql::exec(
            db(), S("insert into LoyaltyPoint (clientid, orderid, points, sdate) values (?, ?, -5, CURRENT_TIMESTAMP)"),
            {m_client, id}); // points redeemed by a payment of this order
        // Another order's 40 points, which must not be touched when this order's points are
        // booked.
        Db::Sql::exec(
            db(), S("insert into LoyaltyPoint (clientid, orderid, points, sdate) values (?, ?, 40, CURRENT_TIMESTAMP)"),
            {m_client, other});
        payment(id, 0);
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 0, 3, {}}));
        // Two lines at 5 with a rate of 1 give 10 points.
        QCOMPARE(col("select sum(points) from LoyaltyPoint where orderid=? and points > 0", id).toInt(), 10);
        QVERIFY(Order::CloseOrderRow(db(), {id, false, 0, 3, {}}));
        // Two rows remain after the reopen: the -5 and the 10.
        QCOMPARE(col("select count(*) from LoyaltyPoint where orderid=?", id).toInt(), 2); // reopening adds none
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 5, 0)"),
                      {id, m_item});
        payment(id, 0, 0, 5);
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 0, 3, {}}));
        // The re-close adds a line of 5, making a total of 15, and books 15 in place of the
        // earlier 10 rather than on top of it: -5 + 15 + 40 = 50.
        QCOMPARE(col("select sum(points) from LoyaltyPoint where clientid=?", m_client).toInt(), -5 + 15 + 40);
        QCOMPARE(col("select count(*) from LoyaltyPoint where orderid=? and points=-5", id).toInt(), 1);
    }

    void failedStatementLeavesNothingClosed() {
        const int id = order(1);
        payment(id, 0);
        // The trigger makes any update of OrderPmnt raise the exception, so the close fails after
        // its earlier statements have run. The checks then show that none of the close's changes
        // stay and no event is logged.
        Db::Sql::exec(db(), S("CREATE EXCEPTION E_PMNT_LOCKED 'payments are locked'"));
        Db::Sql::exec(db(), S("CREATE TRIGGER TST_PMNT_LOCK FOR ORDERPMNT ACTIVE BEFORE UPDATE POSITION 9 AS "
                              "BEGIN EXCEPTION E_PMNT_LOCKED; END"));
        RecordingLogger log;
        QString error;
        QVERIFY(!Order::CloseOrderRow(db(), {id, true, 0, 3, {}}, &error));
        QVERIFY2(error.contains(S("payments are locked")), qPrintable(error));
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
        QVERIFY(col("select edate from SOrder where orderid=?", id).isNull());
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=1", id).toInt(), 2);
        QVERIFY(log.events.isEmpty());

        // Through the flow: the database's message, the order open on screen, no table change.
        RecordingPrompt prompt;
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        show(id);
        // Through the flow, the payment window is still shown once, because the failure comes at
        // the close that follows the payment. The database's message reaches the cashier as one
        // error.
        flow().CloseOrderFlow();
        QCOMPARE(pay.calls.size(), 1);
        QVERIFY(m_logic->blOrderOpened);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].contains(S("payments are locked")));
        QCOMPARE(m_tablesChanges, 0);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
    }

    void closeLogsEventAfterCommit() {
        RecordingLogger log;
        const int id = order(77);
        payment(id, 0);
        // Only the close logs an event (type 4, naming the order number); the reopen on the next
        // line adds none.
        QVERIFY(Order::CloseOrderRow(db(), {id, true, 0, 3, {}}));
        QVERIFY(Order::CloseOrderRow(db(), {id, false, 0, 3, {}}));
        QCOMPARE(log.events.size(), 1);
        QCOMPARE(log.events[0].first, 4);
        QCOMPARE(log.events[0].second, S("Closed order # 77"));
    }

    void orderTypeFC_data() {
        QTest::addColumn<bool>("tickets");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("expected");
        QTest::newRow("f") << true << S("f") << true;
        QTest::newRow("c") << true << S("c") << true;
        QTest::newRow("upper C") << true << S("C") << false;
        QTest::newRow("other") << true << S("fc") << false;
        QTest::newRow("tickets off") << false << S("f") << false;
    }
    // The rows require tickets to be on and the code to be exactly "f" or "c". Case matters, and a
    // longer code such as "fc" is refused.
    void orderTypeFC() {
        QFETCH(bool, tickets);
        QFETCH(QString, code);
        QFETCH(bool, expected);
        m_prefs->UseTickets = tickets;
        applyPrefs();
        const int type = Ins(db(),
                             "insert into OrderType (name, code, calctax, calctax2, calctax3, calctax4, calctax5, "
                             "calctax6, chargetips) values ('T', ?, '1', '1', '1', '1', '1', '1', '0') "
                             "returning ordertypeid",
                             {code}, "ORDERTYPEID");
        m_logic->OrderTypeId = type;
        QCOMPARE(flow().IsFCOrderType(), expected);
    }

    // ---- The flow

    // The order-type chooser runs before the payment only when the button is shown, the order has no
    // type and the shop has at least one type to choose from.
    void orderTypeAskedOnlyWhenOneExists_data() {
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("typesExist");
        QTest::addColumn<bool>("orderHasType");
        QTest::addColumn<int>("asked");
        QTest::newRow("no order types at all") << true << false << false << 0;
        QTest::newRow("types, order without one") << true << true << false << 1;
        QTest::newRow("types, order has one") << true << true << true << 0;
        QTest::newRow("button hidden") << false << true << false << 0;
    }
    void orderTypeAskedOnlyWhenOneExists() {
        QFETCH(bool, button);
        QFETCH(bool, typesExist);
        QFETCH(bool, orderHasType);
        QFETCH(int, asked);
        m_prefs->ShowOrderTypeButton = button;
        m_prefs->ShowClientTypeButton = false;
        applyPrefs();
        // Confirms the new till has no order types, so the typesExist column alone decides whether
        // one exists.
        QCOMPARE(Db::Sql::value(db(), S("select count(*) from OrderType")).toInt(), 0); // a new shop's
        int type = 0;
        if (typesExist)
            type = Ins(db(),
                       "insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, "
                       "chargetips) values ('Away', '1', '1', '1', '1', '1', '1', '0') returning ordertypeid",
                       {}, "ORDERTYPEID");
        FakePaymentWindow pay;
        // A refused payment stops the flow right after the window, so only the chooser count and
        // the single window call are checked.
        pay.answer = false;
        const int id = order(1);
        show(id);
        if (orderHasType)
            m_logic->OrderTypeId = type;
        int choosers = 0;
        TCloseOrder::Hooks hooks;
        hooks.chooseOrderType = [&] { ++choosers; };
        flow(hooks).CloseOrderFlow();
        QCOMPARE(choosers, asked);
        QCOMPARE(pay.calls.size(), 1); // the close goes on to the payment either way
    }

    void clientRules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QString>("message");
        QTest::newRow("any total needs a client")
            << S("total") << 0.0 << false << S("It is required to choose client for this order.");
        QTest::newRow("a refund needs a client")
            << S("refund") << -12.0 << false << S("It is required to choose client for this order.");
        QTest::newRow("a client without VAT id")
            << S("vat") << 3.0 << true << S("It is required to enter VAT ID for client.");
    }
    void clientRules() {
        QFETCH(QString, rule);
        QFETCH(double, total);
        QFETCH(bool, withClient);
        QFETCH(QString, message);
        // Both the "total" and "vat" rows require a client for any total, since the minimum is 0;
        // the "refund" row requires one only for a negative total. In each row the warning must
        // come once, the client chooser must open once, and nothing may be paid or closed.
        m_prefs->RequireClientChoosingForTotal = rule != S("refund");
        m_prefs->RequireMinTotal = 0;
        m_prefs->RequireClientChoosingForRefunds = rule == S("refund");
        m_prefs->RequireVATID = rule == S("vat");
        applyPrefs();
        RecordingPrompt prompt;
        FakePaymentWindow pay;
        const int id = order(1, withClient ? m_client : 0);
        show(id);
        // The total the client rules are judged on: 0 qualifies under a minimum of 0, and -12 is a
        // refund.
        POSUtils::Sales().OrderTotal = total;
        flow().CloseOrderFlow();
        QCOMPARE(prompt.informations, QStringList{message}); // the warning box (information without a window)
        QCOMPARE(m_clientChoosers, 1);
        QVERIFY(pay.calls.isEmpty());
        QCOMPARE(m_tablesChanges, 0);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
    }

    void paidCloseEndToEnd() {
        m_prefs->SendEmailOnCloseOrder = true;
        applyPrefs();
        RecordingPrompt prompt;
        RecordingPole pole;
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        FakeMail mail;
        FakeAsker asker;
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = true;
        const int id = order(5, m_client);
        // Writes the paid payment from within the window, as the real window would, so the order
        // closes paid.
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        show(id);
        int posted = 0;
        TCloseOrder::Hooks hooks;
        // Takes the place of the stock posting; it records which order the flow posted and reports
        // success.
        hooks.postInventory = [&](Db::Database&, int orderId) {
            posted = orderId;
            return true;
        };
        flow(hooks).CloseOrderFlow();
        QCOMPARE(pay.calls.size(), 1);
        QCOMPARE(std::get<0>(pay.calls[0]), id);
        QCOMPARE(std::get<1>(pay.calls[0]), m_client);
        QCOMPARE(std::get<2>(pay.calls[0]), 0);
        // The customer display gets exactly one event when the payment window opens and one when
        // it closes.
        QCOMPARE(pole.events.size(), 2);
        QCOMPARE(pole.events[0].first, S("OnShowPaymentWindow"));
        QCOMPARE(pole.events[1].first, S("OnClosePaymentWindow"));
        QCOMPARE(asker.asked.size(), 1);
        QVERIFY(asker.asked[0].contains(S("Configuration \u2013 Preferences - Order.")));
        // The "don't show again" box is offered ticked, and the default reply keeps it ticked.
        QCOMPARE(asker.presets, QList<bool>{true}); // the box comes ticked
        QCOMPARE(bill.bills, 1);
        QVERIFY(!m_logic->blOrderOpened);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
        QCOMPARE(col("select status from OrderPmnt where orderid=?", id).toInt(), 1);
        QCOMPARE(posted, id);
        QCOMPARE(mail.mails.size(), 1);
        QCOMPARE(mail.mails[0].first, S("Order # ") + QString::number(id));
        QCOMPARE(mail.mails[0].second, S("BILL TEXT"));
        QCOMPARE(m_tablesChanges, 1);
        QVERIFY(prompt.errors.isEmpty());
        // The box stayed ticked: remembered for the run, not asked again.
        QVERIFY(!POSUtils::Settings().AskForPrintBillAfterCloseOrder);
        QVERIFY(POSUtils::Settings().PrintBillAfterCloseOrder);
        show(order(6));
        flow().CloseOrderFlow();
        QCOMPARE(asker.asked.size(), 1);
        QCOMPARE(bill.bills, 2);
    }

    void cancelledPaymentClosesNothing() {
        FakePaymentWindow pay;
        pay.answer = false;
        FakeBillPrinting bill;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
        const int id = order(1);
        show(id);
        flow().CloseOrderFlow();
        QCOMPARE(pay.calls.size(), 1);
        QCOMPARE(bill.bills, 0);
        QVERIFY(m_logic->blOrderOpened);
        QCOMPARE(m_tablesChanges, 0);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
    }

    void withoutPaymentWindow() {
        // With Takepayment off, the window is skipped. The bill must see PaidTotal equal to the
        // order total of 10 and ChangeTotal reset from 4 to 0, and the order closes with no
        // payment row.
        POSUtils::EditSettings().Takepayment = false;
        FakePaymentWindow pay;
        double paidOnBill = -1, changeOnBill = -1;
        // Wraps the counting fake to read the sales totals at the moment the bill prints, before
        // the flow moves on.
        struct BillSeen : FakeBillPrinting {
            std::function<void()> seen;
            bool PrintBill() override {
                seen();
                return FakeBillPrinting::PrintBill();
            }
        } bill;
        bill.seen = [&] {
            paidOnBill = POSUtils::Sales().PaidTotal;
            changeOnBill = POSUtils::Sales().ChangeTotal;
        };
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
        const int id = order(1);
        show(id);
        POSUtils::Sales().OrderTotal = 10;
        POSUtils::Sales().ChangeTotal = 4;
        flow().CloseOrderFlow();
        QVERIFY(pay.calls.isEmpty());
        QCOMPARE(paidOnBill, 10.0);
        QCOMPARE(changeOnBill, 0.0);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
    }

    void fiscalPrinterAlwaysPrintsAfter_data() {
        QTest::addColumn<bool>("printed");
        QTest::newRow("printed: closed") << true;
        QTest::newRow("not printed: stays open") << false;
    }
    void fiscalPrinterAlwaysPrintsAfter() {
        QFETCH(bool, printed);
        // With a fiscal printer, the bill is printed once, after the payment, even though
        // PrintBillBeforeCloseOrder is set, and nobody is asked. The order closes only when that
        // print succeeds, though the tables change either way.
        POSUtils::BillValues().IsFiscalPrinter = true;
        POSUtils::EditSettings().PrintBillBeforeCloseOrder = true;
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = true;
        FakeAsker asker;
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        bill.answer = printed;
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        const int id = order(1);
        show(id);
        flow().CloseOrderFlow();
        QVERIFY(asker.asked.isEmpty());
        QCOMPARE(bill.bills, 1); // none before the payment
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), printed ? 1 : 0);
        QCOMPARE(m_logic->blOrderOpened, !printed);
        QCOMPARE(m_tablesChanges, 1);
    }

    void answerNoTurnsBillsOff() {
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = true;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
        FakeAsker asker;
        // Answering no with the box unticked turns bill printing off but keeps asking on later
        // closes.
        asker.reply = {false, false};
        FakePaymentWindow pay;
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        FakeBillPrinting bill;
        show(order(1));
        flow().CloseOrderFlow();
        QCOMPARE(asker.asked.size(), 1);
        QCOMPARE(bill.bills, 0);
        QVERIFY(!POSUtils::Settings().PrintBillAfterCloseOrder);
        QVERIFY(POSUtils::Settings().AskForPrintBillAfterCloseOrder); // box unticked: asked again next time
        QVERIFY(!m_logic->blOrderOpened);
    }

    // No bill printer chosen: after the payment the cashier is asked whether to close the paid order
    // without a bill. Yes closes it and says where the printer is chosen; No leaves it open, paid, as
    // before; each later close asks again instead of locking the till.
    void noBillPrinterAsksToCloseWithoutBill_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("close without a bill") << true << false;
        QTest::newRow("leave it open") << false << false;
        QTest::newRow("printer chosen in the offered window") << false << true;
    }
    void noBillPrinterAsksToCloseWithoutBill() {
        QFETCH(bool, yes);
        QFETCH(bool, chosen);
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
        RecordingPrompt prompt;
        ScriptedYesNo yesNo;
        yesNo.answers = {yes};
        FakePaymentWindow pay;
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        FakeBillPrinting bill;
        bill.printerSet = false;
        bill.chosenInOffer = chosen;
        const int id = order(1);
        show(id);
        flow().CloseOrderFlow();
        // The bill configuration comes first; a printer chosen there prints the bill without a question.
        QCOMPARE(bill.offers, 1);
        if (chosen) {
            QVERIFY(yesNo.questions.isEmpty());
            QCOMPARE(bill.bills, 1);
            QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
            return;
        }
        QCOMPARE(yesNo.questions.size(), 1);
        QVERIFY(yesNo.questions[0].contains(S("close the order without a bill")));
        QCOMPARE(bill.bills, 0);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), yes ? 1 : 0);
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=?", id).toInt(), 1);
        QCOMPARE(m_logic->blOrderOpened, !yes);
        QCOMPARE(prompt.informations.size(), yes ? 1 : 0);
        if (yes)
            QVERIFY(prompt.informations[0].contains(S("Configuration - Bill Configuration")));
        QVERIFY(prompt.errors.isEmpty());
        // The order left open and paid is closed by a second run that answers yes, which shows the
        // question comes back instead of the till locking.
        if (!yes) {
            yesNo.answers = {true};
            flow().CloseOrderFlow();
            QCOMPARE(yesNo.questions.size(), 2);
            QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
        }
    }

    void failedHeaderSaveStopsBeforeClosing() {
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        const int id = order(1);
        show(id);
        TCloseOrder::Hooks hooks;
        // A failed save of the order header after the payment leaves the order open on screen and
        // its row at status 0, with no table change.
        hooks.updateAll = [] { return false; };
        flow(hooks).CloseOrderFlow();
        QCOMPARE(pay.calls.size(), 1);
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
        QVERIFY(m_logic->blOrderOpened);
        QCOMPARE(m_tablesChanges, 0);
    }

    void stockFailureShownAndLogged() {
        m_prefs->SendEmailOnCloseOrder = true;
        applyPrefs();
        RecordingPrompt prompt;
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        FakeMail mail;
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        const int id = order(314);
        show(id);
        TCloseOrder::Hooks hooks;
        // A posting that throws must not undo the paid close. The failure text is kept on the
        // stockdue row, shown once in an error naming order 314, and logged as a warning.
        // ignoreMessage has to come before the call so Qt Test counts that warning as expected.
        hooks.postInventory = [](Db::Database&, int) -> bool { throw Db::SqlError(S("stock engine is down")); };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(S("order # 314 .*stock engine is down")));
        flow(hooks).CloseOrderFlow();
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1); // the paid sale stays closed
        // Its stock stays due, with the reason, for the next log-on to post.
        QCOMPARE(col("select failure from stockdue where orderid=?", id).toString(), S("stock engine is down"));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].contains(S("314")));
        QVERIFY(prompt.errors[0].contains(S("stock engine is down")));
        QCOMPARE(mail.mails.size(), 1);
        QCOMPARE(m_tablesChanges, 1);
    }

    // A posting that met other tills the whole time it tried stops the cashier with no box: the order
    // stays due and waits in the till's background re-post, with one notice in the status bar; a till
    // without one records it for the next log-on.
    void stockHeldByOtherTillsNoBox() {
        // Both runs share one till, so they use different order numbers, and m_tablesChanges is
        // not reset between them. It reads 1 after the first run and 2 after the second.
        for (const bool withRepost : {true, false}) {
            RecordingPrompt prompt;
            FakePaymentWindow pay;
            FakeBillPrinting bill;
            Services::NullStatusBar bar;
            // The status bar and the repost object are swapped in here and restored right after
            // the flow, before the checks, so a failing check cannot leave these locals installed
            // as globals after they are destroyed.
            Services::IStatusBar* previousBar = Services::SetStatusBar(&bar);
            std::unique_ptr<DBLogic::TDueStockRepost> repost;
            if (withRepost)
                repost = std::make_unique<DBLogic::TDueStockRepost>(db());
            DBLogic::TDueStockRepost* previous = DBLogic::SetDueStockRepost(repost.get());
            pay.onPay = [this](int orderId) { payment(orderId, 0); };
            const int id = order(withRepost ? 315 : 316);
            show(id);
            TCloseOrder::Hooks hooks;
            // The error text begins with the lock-timeout message, so the flow treats it as a
            // conflict with other tills. Such a failure gets no error box, only a status bar
            // notice naming the order.
            hooks.postInventory = [](Db::Database&, int) -> bool {
                throw Db::SqlError(Db::LockTimeoutMessage() + S("\ndeadlock"));
            };
            if (!withRepost)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(S("order # 316 .*not posted")));
            flow(hooks).CloseOrderFlow();
            DBLogic::SetDueStockRepost(previous);
            Services::SetStatusBar(previousBar);
            QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);
            QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
            QVERIFY2(bar.StatusText.contains(withRepost ? S("315") : S("316")), qPrintable(bar.StatusText));
            QCOMPARE(col("select count(*) from stockdue where orderid=?", id).toInt(), 1);
            // With a repost object, the due row keeps no failure text and the order waits in
            // Pending(). Without one, the failure is recorded on the row and a warning is logged.
            QCOMPARE(col("select failure from stockdue where orderid=?", id).isNull(), withRepost);
            if (withRepost)
                QCOMPARE(repost->Pending(), QList<int>{id});
            QCOMPARE(m_tablesChanges, withRepost ? 1 : 2);
        }
    }

    void closedElsewhereStops() {
        RecordingPrompt prompt;
        FakePaymentWindow pay;
        const int id = order(1);
        show(id);
        // Closing the order behind the screen's back makes the flow stop before it opens the
        // payment window.
        Db::Sql::exec(db(), S("update SOrder set status=1 where orderid=?"), {id});
        flow().CloseOrderFlow();
        QVERIFY(pay.calls.isEmpty());
    }

    void openOrderReopens() {
        FakePaymentWindow pay;
        FakeBillPrinting bill;
        // A payment row with order id 0, which belongs to no order under test.
        payment(0, 0); // no order: a stray row that must not change
        const int id = order(9);
        pay.onPay = [this](int orderId) { payment(orderId, 0); };
        show(id);
        flow().CloseOrderFlow();
        QVERIFY(!m_logic->blOrderOpened);

        // Without the right nothing happens.
        POSUtils::LogOn().IsCashier = true;
        flow().OpenOrder();
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 1);

        POSUtils::LogOn().WorkerRights[16] = true;
        int buttons = 0;
        // Counts button refreshes, which the reopen must trigger at least once.
        m_logic->onUpdateButtons = [&] { ++buttons; };
        flow().OpenOrder();
        QCOMPARE(col("select status from SOrder where orderid=?", id).toInt(), 0);
        QVERIFY(m_logic->blOrderOpened);
        QCOMPARE(m_logic->OrderId, id);
        QVERIFY(buttons >= 1);
        // The reopen puts the order's one payment back to status 0 and its two lines to status 2,
        // and leaves the screen on the reopened order.
        QCOMPARE(col("select count(*) from OrderPmnt where orderid=? and status=0", id).toInt(), 1);
        QCOMPARE(col("select count(*) from MenuItem where orderid=? and status=2", id).toInt(), 2);
    }
};

QTEST_MAIN(TestCloseOrder)
#include "tst_closeorder.moc"
