/*
 * Tests the order screen TfrmOrder as a widget: which command buttons and actions it shows or
 * enables for each document state and kind of worker, and what those commands write to the
 * database. Each test runs on a fresh SalesTill that init fills with a table and a sale item.
 * Lines are inserted by SQL behind the screen's back, so the tests call RefreshOrder or GetOrder
 * before asserting. The fakes in the anonymous namespace install themselves as the service in
 * their constructor and put back the previous one in their destructor. Tests declare them before
 * the page, so they are destroyed after it.
 */
#include "sales/order/OrderScreen.h"

#include "core/db/Sql.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/security/Rights.h"
#include "core/services/BillPrinting.h"
#include "core/services/MainOrderActions.h"
#include "core/services/OrderPrompts.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/order/OrderCommands.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QAction>
#include <QTreeWidget>
#include <QTimer>
#include <QApplication>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

// Converts a UTF-8 literal; used for SQL text, object names and expected captions.
QString S(const char* t) { return QString::fromUtf8(t); }

// Counts bill and notification commands and records the ticket status the screen holds at the
// moment it asks for a printed bill.
class FakeBillPrinting : public Services::NullBillPrinting {
public:
    // Keeps the service it replaced so the destructor can restore it, which lets fakes nest.
    FakeBillPrinting() { m_previous = Services::SetBillPrinting(this); }
    ~FakeBillPrinting() override { Services::SetBillPrinting(m_previous); }
    // Result given back by PrintBillCommandPrinted, standing for whether the printer produced the
    // bill.
    bool prints = false;
    int calls = 0;
    // Stays -1 until PrintBillCommandPrinted has been called at least once.
    int statusSeen = -1;
    int billCommands = 0, notifications = 0;
    void PrintBillCommand() override { ++billCommands; }
    void PrintNotifications() override { ++notifications; }
    bool PrintBillCommandPrinted() override {
        ++calls;
        // Read during the call, so a test can see that the screen sets the status before rendering
        // and not after.
        statusSeen = Services::OrderScreen().TicketStatus();
        return prints;
    }

private:
    Services::IBillPrinting* m_previous = nullptr;
};

// Records each enabled verdict the screen publishes and each main command it asks to run.
class FakeMainActions : public Services::IMainOrderActions {
public:
    FakeMainActions() { m_previous = Services::SetMainOrderActions(this); }
    ~FakeMainActions() override { Services::SetMainOrderActions(m_previous); }
    QHash<QString, bool> verdicts;
    void SetOrderActionEnabled(const QString& name, bool enabled) override { verdicts[name] = enabled; }
    // Unknown names read as enabled, matching the default the tests pass to verdicts.value.
    bool OrderActionEnabled(const QString& name) const override { return verdicts.value(name, true); }
    // Whatever it is asked, it records the name; returning runs false tells the screen the command
    // was not run, so the screen runs its own part.
    bool RunOrderCommand(const QString& name) override {
        ran << name;
        return runs;
    }
    QStringList ran;
    bool runs = false; // false: no main window to run them
private:
    Services::IMainOrderActions* m_previous = nullptr;
};

// Answers every price question with 9.0 and counts the questions, so a test can tell whether the
// price dialog was reached.
class PricePrompts : public Services::NullOrderPrompts {
public:
    PricePrompts() { m_previous = Services::SetOrderPrompts(this); }
    ~PricePrompts() override { Services::SetOrderPrompts(m_previous); }
    int asked = 0;
    std::optional<double> AskPrice(double, double) override {
        ++asked;
        return 9.0;
    }

private:
    Services::IOrderPrompts* m_previous = nullptr;
};

} // namespace

class TestOrderCommandsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Kept for the whole test and reset in cleanup before the till.
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    // Ids of table T1 and the Soup item, filled by init.
    int m_table = 0, m_item = 0;

    Db::Database& db() { return m_till->db(); }
    // Runs an insert with a RETURNING clause and converts the column named by key to int.
    int ins(const char* sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
    }
    // Every line costs 4 with status 0; the new menuitemid is returned so tests can read the line
    // back.
    int addLine(int order, int item, double qty) {
        return ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 4, ?, 0) "
                   "returning menuitemid",
                   {order, item, qty}, "MENUITEMID");
    }
    // Reads qty through DecimalValue so it compares exactly with 1.0, 2.0 or 3.0.
    double lineQty(int line) {
        return Db::DecimalValue(Db::Sql::value(db(), S("select qty from MenuItem where menuitemid=?"), {line}));
    }
    // Always a cashier with every right; only the admin flag varies, so any difference in what the
    // worker sees comes from the admins-only preferences.
    static void setWorker(bool admin) {
        auto& logOn = POSUtils::LogOn();
        logOn.IsAdmin = admin;
        logOn.IsCashier = true;
        logOn.WorkerRights.fill(true);
    }
    // A null widget counts as not shown. isHidden is used rather than isVisible, so the answer
    // depends only on the widget's own hidden flag and not on its parents.
    static bool shown(const QWidget* w) { return w && !w->isHidden(); }
    // Looks a child up by object name; yields null when the page has no such child.
    template <typename T = TVelmorButton> static T* child(QWidget& page, const char* name) {
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    // Processes pending events first so layout and painting are done before the capture.
    void shot(QWidget& page, const char* name) {
        if (!TestSupport::ScreenshotsWanted())
            return;
        QCoreApplication::processEvents();
        TestSupport::SaveScreenshot(&page, QString::fromLatin1(name));
    }

private slots:
    // Runs before each test: the till must be ok before anything else touches it, and the
    // preferences are applied before the current worker is looked up.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        // Without this setting the Delete Order button would never be offered.
        POSUtils::EditSettings().ShowDeleteOrder = true;
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        m_till->prefs->UseTables = true;
        m_till->prefs->UseTickets = true;
        m_till->applyPrefs();
        // The logged-on worker is the one with login 'admin' in the till's database.
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().WorkstationId = 1;
        setWorker(true);
        m_table = ins("insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID");
        const int cat = ins("insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        m_item = ins("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                     "values ('Soup', 'S1', ?, 0, '1', 4) returning itemid",
                     {cat}, "ITEMID");
    }
    // Flavour is dropped before the till it was set on.
    void cleanup() {
        m_flavour.reset();
        m_till.reset();
    }

    // The commands follow the document: empty screen, open order with lines, closed order, quote.
    void commandsFollowTheDocument() {
        // Installed before the page is built, so verdicts published during construction are
        // caught.
        FakeMainActions main;
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 640);
        page.SetTableId(m_table);
        page.show();
        QVERIFY(shown(child(page, "btnAddToOrder")));
        for (const char* name : {"btnCloseOrder", "btnPrintBill", "btnTaxFree", "btnDeleteOrder", "btnChangePrice",
                                 "btnRemoveItem", "btnNoteItem", "btnMoreActions", "btnOpenOrder"})
            QVERIFY2(!shown(child(page, name)), name);
        QVERIFY(!child<QAction>(page, "actRemoveItem")->isEnabled());
        // The lookup default is true, so false proves the screen explicitly disabled Close Order.
        QCOMPARE(main.verdicts.value(S("actCloseOrder"), true), false);
        shot(page, "commands-empty");

        // MakeNewOrder writes the order row; the line is then added by SQL, which is why
        // RefreshOrder must follow.
        page.MakeNewOrder(0);
        const int order = page.OrderId();
        addLine(order, m_item, 2);
        POSUtils::RefreshOrder();
        for (const char* name : {"btnCloseOrder", "btnPrintBill", "btnTaxFree", "btnDeleteOrder", "btnChangePrice",
                                 "btnRemoveItem", "btnNoteItem", "btnMoreActions", "btnOrderType", "btnAddToOrder"})
            QVERIFY2(shown(child(page, name)), name);
        QVERIFY(!shown(child(page, "btnCreateOrder")));
        QVERIFY(main.verdicts.value(S("actCloseOrder")));
        QVERIFY(main.verdicts.value(S("actSplitOrder")));
        shot(page, "commands-open-order");

        // Closed: reprint with right 18, reopen for a cashier with right 16, nothing to change.
        Db::Sql::exec(db(), S("update SOrder set status=1, edate=current_timestamp where orderid=?"), {order});
        // The order is closed in the database, so it is reloaded by id before its buttons are
        // checked.
        page.SetOrderId(order);
        page.GetOrder();
        QVERIFY(!page.OrderOpened());
        QVERIFY(shown(child(page, "btnPrintBill")));
        QVERIFY(shown(child(page, "btnOpenOrder")));
        for (const char* name : {"btnCloseOrder", "btnAddToOrder", "btnRemoveItem", "btnDeleteOrder", "btnTaxFree"})
            QVERIFY2(!shown(child(page, name)), name);
        QVERIFY(!child<QAction>(page, "actAddToOrder")->isEnabled());
        QVERIFY(main.verdicts.value(S("actPrintBill")));
        QVERIFY(!main.verdicts.value(S("actCloseOrder")));
        shot(page, "commands-closed-order");
        // Only the right changes here and there is no reload; UpdateButtons alone must hide the
        // reprint, so rights are read at each update.
        POSUtils::LogOn().WorkerRights[18] = false;
        page.UpdateButtons();
        QVERIFY(!shown(child(page, "btnPrintBill")));
        QVERIFY(!main.verdicts.value(S("actPrintBill")));

        // A quote with lines offers Create Order, not Close Order, Refund Item or More Actions.
        page.SetOrderKind(0);
        page.SetOrderId(0);
        page.MakeNewOrder(0);
        addLine(page.OrderId(), m_item, 1);
        POSUtils::RefreshOrder();
        QVERIFY(shown(child(page, "btnCreateOrder")));
        for (const char* name : {"btnCloseOrder", "btnRefundItem", "btnOrderType", "btnMoreActions", "btnPrintBill"})
            QVERIFY2(!shown(child(page, name)), name);
        // Caption follows the document kind; the delete test shows kind 0 asks about a quote.
        QCOMPARE(child(page, "btnDeleteOrder")->Caption(), S("Delete Quote"));
        shot(page, "commands-quote");
    }

    // The three kinds of worker on an open order with lines and on a closed order, at the shipped
    // preferences: an administrator cashier with every right, a cashier with the default rights, and a
    // worker with no flag and no right.
    void workerKindsSeeTheirCommands() {
        // Expected visible and hidden buttons for one worker kind, on the open order and then on
        // the closed one; the lists name only some buttons.
        struct Kind {
            const char* name;
            bool admin, cashier;
            SecRoles::Rights rights;
            QStringList openShown, openHidden, closedShown, closedHidden;
        };
        SecRoles::Rights all;
        all.fill(true);
        const auto L = [](std::initializer_list<const char*> names) {
            QStringList list;
            for (const char* n : names)
                list << QString::fromLatin1(n);
            return list;
        };
        const QList<Kind> kinds = {
            {"admin", true, true, all,
             L({"btnCloseOrder", "btnDeleteOrder", "btnChangePrice", "btnRemoveItem", "btnNoteItem", "btnRefundItem",
                "btnChooseCommission", "btnChangeQty", "btnPrintBill"}),
             L({"btnOpenOrder"}), L({"btnOpenOrder", "btnPrintBill"}), L({"btnCloseOrder", "btnDeleteOrder"})},
            {"cashier", false, true, SecRoles::DefaultRights(1),
             L({"btnCloseOrder", "btnChooseCommission", "btnChangeQty", "btnPrintBill", "btnMoreActions"}),
             L({"btnDeleteOrder", "btnChangePrice", "btnRemoveItem", "btnNoteItem", "btnRefundItem",
                "btnRemoveModifier"}),
             L({"btnPrintBill"}), L({"btnOpenOrder", "btnCloseOrder"})},
            {"no-rights", false, false, SecRoles::Rights{},
             L({"btnAddToOrder", "btnPrintBill", "btnMoreActions", "btnTaxFree"}),
             L({"btnCloseOrder", "btnDeleteOrder", "btnChangeQty", "btnChooseCommission", "btnRemoveItem"}), L({}),
             L({"btnOpenOrder", "btnPrintBill", "btnCloseOrder"})},
        };
        // Log-on state is set before each page is built, so its first update already sees that
        // worker's flags and rights.
        for (const Kind& k : kinds) {
            auto& logOn = POSUtils::LogOn();
            logOn.IsAdmin = k.admin;
            logOn.IsCashier = k.cashier;
            logOn.WorkerRights = k.rights;
            TfrmOrder page(db(), nullptr);
            page.resize(1100, 640);
            page.SetTableId(m_table);
            page.show();
            page.MakeNewOrder(0);
            const int order = page.OrderId();
            addLine(order, m_item, 1);
            POSUtils::RefreshOrder();
            for (const QString& b : k.openShown)
                QVERIFY2(shown(page.findChild<TVelmorButton*>(b)),
                         qPrintable(QString::fromLatin1(k.name) + S(" open ") + b));
            for (const QString& b : k.openHidden)
                QVERIFY2(!shown(page.findChild<TVelmorButton*>(b)),
                         qPrintable(QString::fromLatin1(k.name) + S(" open ") + b));
            shot(page, (QByteArray("commands-worker-") + k.name).constData());
            // Closed by SQL, then reloaded by id on the same page.
            Db::Sql::exec(db(), S("update SOrder set status=1, edate=current_timestamp where orderid=?"), {order});
            page.SetOrderId(order);
            page.GetOrder();
            for (const QString& b : k.closedShown)
                QVERIFY2(shown(page.findChild<TVelmorButton*>(b)),
                         qPrintable(QString::fromLatin1(k.name) + S(" closed ") + b));
            for (const QString& b : k.closedHidden)
                QVERIFY2(!shown(page.findChild<TVelmorButton*>(b)),
                         qPrintable(QString::fromLatin1(k.name) + S(" closed ") + b));
        }
    }

    // A worker whom the admins-only settings exclude can run neither by key nor by action what he
    // does not see; an administrator can.
    void hiddenLineCommandsRefuseKeys() {
        // Copies the current preferences so only the two admins-only flags differ; ScopedPrefs
        // undoes the change at the end of the test.
        auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
        p->OnlyAdminsCanRemoveItem = true;
        p->OnlyAdminsCanChangePrice = true;
        Preferences::ScopedPrefs prefs(p);
        PricePrompts prompts;
        TfrmOrder page(db(), nullptr);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const int line = addLine(page.OrderId(), m_item, 3);
        // Same line of qty 3 for both passes, non-admin first. Delete key and action leave 3 for
        // him; for the admin they take it to 2 and then 1.
        for (const bool admin : {false, true}) {
            setWorker(admin);
            POSUtils::RefreshOrder();
            auto* grid = child<QTreeWidget>(page, "grdOrder");
            QVERIFY(grid->topLevelItemCount() > 0);
            // Current row is set again before each command because each command acts on the
            // selected line.
            grid->setCurrentItem(grid->topLevelItem(0));
            QCOMPARE(shown(child(page, "btnRemoveItem")), admin);
            QTest::keyClick(grid, Qt::Key_Delete);
            QCOMPARE(lineQty(line), admin ? 2.0 : 3.0);
            grid->setCurrentItem(grid->topLevelItem(0));
            child<QAction>(page, "actRemoveItem")->trigger();
            QCOMPARE(lineQty(line), admin ? 1.0 : 3.0);
            grid->setCurrentItem(grid->topLevelItem(0));
            child<QAction>(page, "actChangePrice")->trigger();
            // Counter is cumulative: 0 after the non-admin pass, 1 after the admin pass.
            QCOMPARE(prompts.asked, admin ? 1 : 0);
        }
        // Price 9 comes from PricePrompts and can only have been written by the admin's Change
        // Price.
        QCOMPARE(Db::DecimalValue(Db::Sql::value(db(), S("select price from MenuItem where menuitemid=?"), {line})),
                 9.0);
    }

    // Delete asks first: No changes nothing, Yes deletes and starts a fresh document of the same kind
    // on the same table.
    void deleteOrderAsksFirst() {
        // Starts answering No and records every question asked.
        TestSupport::AnsweringYesNo yesNo(false);
        // Kind 1 is an order and kind 0 a quote, as the expected question texts show.
        for (const int kind : {1, 0}) {
            TfrmOrder page(db(), nullptr);
            page.SetTableId(m_table);
            page.SetOrderKind(kind);
            page.show();
            page.MakeNewOrder(0);
            const int order = page.OrderId();
            addLine(order, m_item, 1);
            POSUtils::RefreshOrder();
            QVERIFY(shown(child(page, "btnDeleteOrder")));
            yesNo.answer = false;
            yesNo.questions.clear();
            child(page, "btnDeleteOrder")->click();
            QCOMPARE(yesNo.questions, QStringList{kind == 1 ? S("Are you sure you want to delete this order?")
                                                            : S("Are you sure you want to delete this quote?")});
            // After No, the page still holds the same order and its one line is still in the
            // database.
            QCOMPARE(page.OrderId(), order);
            QCOMPARE(Db::Sql::value(db(), S("select count(*) from MenuItem where orderid=?"), {order}).toInt(), 1);
            yesNo.answer = true;
            child(page, "btnDeleteOrder")->click();
            // After Yes, the old row is gone and the page holds a new open row of the same kind on
            // table T1.
            QVERIFY(!Db::Sql::value(db(), S("select orderid from SOrder where orderid=?"), {order}).isValid());
            QVERIFY(page.OrderId() != 0 && page.OrderId() != order);
            QSqlQuery fresh = Db::Sql::select(db(), S("select ordertype, tableid, status from SOrder where orderid=?"),
                                              {page.OrderId()});
            QVERIFY(fresh.next());
            QCOMPARE(fresh.value(0).toInt(), kind);
            QCOMPARE(fresh.value(1).toInt(), m_table);
            QCOMPARE(fresh.value(2).toInt(), 0);
        }
    }

    // Print Copy keeps the copy state only when the bill printed; otherwise the copy stays on offer.
    void printCopyOnlyWhenPrinted() {
        // Installed before the page so the screen prints through the fake.
        FakeBillPrinting printing;
        TfrmOrder page(db(), nullptr);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const int order = page.OrderId();
        addLine(order, m_item, 1);
        // Ticket status 1 is set in both the row and the page so they agree; at that status a copy
        // is offered.
        Db::Sql::exec(db(), S("update SOrder set ticketstatus=1 where orderid=?"), {order});
        page.SetTicketStatus(1);
        POSUtils::RefreshOrder();
        QVERIFY(shown(child(page, "btnPrintCopy")));
        const auto stored = [&] {
            return Db::Sql::value(db(), S("select ticketstatus from SOrder where orderid=?"), {order}).toInt();
        };

        // Failed print: the renderer saw status 2, yet the page and the row return to 1 and the
        // copy stays on offer.
        printing.prints = false;
        child(page, "btnPrintCopy")->click();
        QCOMPARE(printing.calls, 1);
        QCOMPARE(printing.statusSeen, 2); // the renderer is told it prints a copy
        QCOMPARE(page.TicketStatus(), 1);
        QCOMPARE(stored(), 1);
        QVERIFY(shown(child(page, "btnPrintCopy")));

        // Successful print: page and row both keep 2, and the copy is no longer offered.
        printing.prints = true;
        child(page, "btnPrintCopy")->click();
        QCOMPARE(page.TicketStatus(), 2);
        QCOMPARE(stored(), 2);
        QVERIFY(!shown(child(page, "btnPrintCopy")));

        // Only the newest order of the database is offered a copy.
        page.SetTicketStatus(1);
        POSUtils::RefreshOrder();
        QVERIFY(page.IsLastOrder());
        QVERIFY(shown(child(page, "btnPrintCopy")));
        // A newer order row makes this one no longer the newest; UpdateButtons without a reload is
        // enough to hide the copy.
        ins("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) values (999, 1, 0, 1, '0') "
            "returning orderid",
            {}, "ORDERID");
        page.UpdateButtons();
        QVERIFY(!page.IsLastOrder());
        QVERIFY(!shown(child(page, "btnPrintCopy")));
    }

    // Create Order copies the quote into a new order and shows it; the quote stays as it was.
    void createOrderFromQuote() {
        TfrmOrder page(db(), nullptr);
        // The factory hands back the test's own page, so the order created from the quote is shown
        // on it; factory and page are released before the page is destroyed.
        POSUtils::SetOrderPageFactory([&page]() -> QWidget* { return &page; });
        POSUtils::CreateOrderPage();
        page.SetTableId(m_table);
        page.SetOrderKind(0);
        page.show();
        page.MakeNewOrder(0);
        const int quote = page.OrderId();
        addLine(quote, m_item, 2);
        POSUtils::RefreshOrder();
        QVERIFY(shown(child(page, "btnCreateOrder")));
        child(page, "btnCreateOrder")->click();
        POSUtils::ForgetOrderPage();
        POSUtils::SetOrderPageFactory({});
        // Page now holds the new order of kind 1; the quote keeps kind 0; both documents sum to
        // qty 2.
        const int order = page.OrderId();
        QVERIFY(order != 0 && order != quote);
        QCOMPARE(page.OrderKind(), 1);
        QVERIFY(page.isVisible());
        QCOMPARE(Db::Sql::value(db(), S("select ordertype from SOrder where orderid=?"), {order}).toInt(), 1);
        QCOMPARE(Db::Sql::value(db(), S("select ordertype from SOrder where orderid=?"), {quote}).toInt(), 0);
        for (const int id : {quote, order})
            QCOMPARE(Db::DecimalValue(Db::Sql::value(db(), S("select sum(qty) from MenuItem where orderid=?"), {id})),
                     2.0);
    }

    // The strip lists the flagged lines of every open order at a table, from one statement.
    void flaggedStrip() {
        // Nested over the flavour set by init and restored at the end of the test.
        POSUtils::ScopedFlavour restaurant(0);
        auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
        p->ShowFlaggedOrders = true;
        Preferences::ScopedPrefs prefs(p);
        const int cat = ins("insert into ItemCat (name) values ('Kitchen') returning itemcatid", {}, "ITEMCATID");
        const auto item = [&](const char* name, const char* flagged) {
            return ins("insert into Item (name, code, itemcatid, status, issaleitem, price, flagged) "
                       "values (?, ?, ?, 0, '1', 5, ?) returning itemid",
                       {S(name), S(name), cat, S(flagged)}, "ITEMID");
        };
        // Three flagged items and one unflagged Bread, which must never appear in the strip.
        const int steak = item("Steak", "1"), salad = item("Salad", "1"), soup = item("Soup2", "1"),
                  bread = item("Bread", "0");
        const auto table = [&](const char* code) {
            return ins("insert into RTable (code) values (?) returning tableid", {S(code)}, "TABLEID");
        };
        const auto order = [&](int tableId, int status) {
            return ins("insert into SOrder (orderno, ordertype, tableid, status, partscount, istaxfree) "
                       "values (1, 1, ?, ?, 1, '0') returning orderid",
                       {tableId, status}, "ORDERID");
        };
        const int t4 = table("T4"), t9 = table("T9");
        // o1 on T1 and o4 on T4 are open; o9 on T9 has status 1.
        const int o1 = order(m_table, 0), o4 = order(t4, 0), o9 = order(t9, 1);
        addLine(o1, steak, 2);
        addLine(o1, bread, 1);
        addLine(o1, salad, 1);
        addLine(o4, soup, 1);
        addLine(o9, steak, 1); // closed: not shown
        ins("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) values (2, 1, 0, 1, '0') "
            "returning orderid",
            {}, "ORDERID"); // no table: not shown

        TfrmOrder page(db(), nullptr);
        page.resize(1100, 640);
        page.show();
        // T1 shows "2 Steak" with its quantity, "Salad" at qty 1 without one, and no Bread; the
        // closed T9 and the table-less order are missing.
        QCOMPARE(page.FlaggedPanelText(), S("T1 (2 Steak, Salad), T4 (Soup2)"));
        auto* strip = child<TVelmorPanel>(page, "pnlFlagged");
        QVERIFY(shown(strip));
        // A line added after the page was shown appears only once a double-click on the strip
        // reloads it, giving "3 Salad" on T4.
        addLine(o4, salad, 3);
        QTest::mouseDClick(strip, Qt::LeftButton);
        QCOMPARE(page.FlaggedPanelText(), S("T1 (2 Steak, Salad), T4 (Soup2, 3 Salad)"));
        shot(page, "commands-flagged");

        // Off in other flavours.
        POSUtils::ScopedFlavour retail(1);
        // Text is cleared first, so an empty result proves ShowFlaggedOrders wrote nothing in this
        // flavour.
        page.SetFlaggedPanelText(QString());
        page.ShowFlaggedOrders();
        QVERIFY(page.FlaggedPanelText().isEmpty());
    }

    // The line commands whose dialogs come later say so and change nothing.
    // Close Order, Print Bill and Print Notifications carry the main window's commands (Close Order with
    // what follows it); without a main window the screen runs its own part.
    void barButtonsRunTheMainCommands() {
        FakeMainActions main;
        FakeBillPrinting bills;
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 640);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        addLine(page.OrderId(), m_item, 1);
        page.GetOrder();
        // With runs true the main window takes the commands, so the bill service must stay
        // untouched.
        main.runs = true;
        for (const char* name : {"btnPrintNotifications", "btnPrintBill", "btnCloseOrder"}) {
            TVelmorButton* b = child(page, name);
            QVERIFY2(b, name);
            // Emits the signal itself, so the connected handlers run without going through
            // click().
            emit b->clicked();
        }
        // Names are recorded in click order, and no bill or notification was printed by the
        // screen.
        QCOMPARE(main.ran, QStringList({S("actPrintNotifications"), S("actPrintBill"), S("actCloseOrder")}));
        QCOMPARE(bills.billCommands + bills.notifications, 0);
        main.ran.clear();
        // With runs false the main command is still attempted first, then the screen prints the
        // bill itself.
        main.runs = false;
        emit child(page, "btnPrintBill")->clicked();
        QCOMPARE(main.ran, QStringList({S("actPrintBill")}));
        QCOMPARE(bills.billCommands, 1);
    }

    // The dialogs behind Refund Item, Commission and More Actions open modally and can be
    // cancelled without changing the line.
    void lineAndOrderDialogsOpen() {
        // Catches information messages; none may be shown here.
        RecordingPrompt prompt;
        TfrmOrder page(db(), nullptr);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const int line = addLine(page.OrderId(), m_item, 1);
        POSUtils::RefreshOrder();
        auto* grid = child<QTreeWidget>(page, "grdOrder");
        grid->setCurrentItem(grid->topLevelItem(0));
        // Refund Item, Commission and More Actions open their dialogs: cancelled, they change nothing.
        QStringList opened;
        for (const char* command : {"refund", "commission", "more"}) {
            // Queued before each command; it runs inside the modal dialog's event loop, records
            // the dialog's object name and presses Escape to cancel it.
            QTimer::singleShot(0, [&opened] {
                QWidget* modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                opened << modal->objectName();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            if (QByteArray(command) == "refund")
                child<QAction>(page, "actRefundItem")->trigger();
            else if (QByteArray(command) == "commission")
                child<QAction>(page, "actChooseCommission")->trigger();
            else
                child(page, "btnMoreActions")->click();
        }
        // Names are recorded in the same order the commands were run.
        QCOMPARE(opened, (QStringList{S("frmRefundItem"), S("frmChooseCommission"), S("frmOrderMoreActions")}));
        QVERIFY(prompt.informations.isEmpty());
        // Refund was cancelled, so the line keeps status 0.
        QCOMPARE(Db::Sql::value(db(), S("select status from MenuItem where menuitemid=?"), {line}).toInt(), 0);
    }
};

// Needs a full QApplication, since the tests build and show real widgets.
QTEST_MAIN(TestOrderCommandsScreen)
#include "tst_ordercommandsscreen.moc"
