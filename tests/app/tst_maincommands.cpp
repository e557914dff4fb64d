// The main window's commands against fake pages, dialogs and a fake window: pages made once through
// the registry, the order list and vendor documents in their modes, Close Order in its steps, split,
// divide, the tables plan and Log Off with its focus toggle.
#include "app/main/MainCommands.h"

#include "core/config/ConfigFile.h"
#include "core/prefs/Prefs.h"
#include "core/services/Backup.h"
#include "core/services/BillPrinting.h"
#include "core/services/MainPages.h"
#include "core/services/OrderScreen.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using MainParts::TMainCommands;

namespace {

QStringList g_calls; // what the fakes were asked, in order

// Journal shared by every fake and compared whole by the tests; init and resetPages clear it, so
// an expected list holds only the calls made since the last clear.
class FakeHost : public MainParts::IMainHost {
public:
    bool logOnAnswer = true;
    bool buttonFocus = false;
    bool LogOn(bool relogin) override {
        g_calls << QStringLiteral("logon:%1").arg(relogin);
        return logOnAnswer;
    }
    void EndProgram() override { g_calls << QStringLiteral("end"); }
    void RefreshUI() override { g_calls << QStringLiteral("refreshui"); }
    bool LogOffButtonHasFocus() const override { return buttonFocus; }
    void ShowOrderScreen() override { g_calls << QStringLiteral("orderscreen"); }
    void ChooseTable() override { g_calls << QStringLiteral("choosetable"); }
    void TablesChange() override { g_calls << QStringLiteral("tableschange"); }
};

// Only the notification printing and the cash drawer are recorded; every other call keeps the null
// service's behaviour.
class FakeBills : public Services::NullBillPrinting {
public:
    void PrintNotifications() override { g_calls << QStringLiteral("notifications"); }
    void OpenCashDrawer() override { g_calls << QStringLiteral("drawer"); }
};

// orderId is what the commands read as the order on screen; init puts it back to 0, the case with
// no order.
class FakeScreen : public Services::NullOrderScreen {
public:
    int orderId = 0;
    int OrderId() const override { return orderId; }
    void CloseOrderFlow() override { g_calls << QStringLiteral("closeflow"); }
};

// kind keeps the last mode set and refreshes counts RefreshList calls; the commands reach this
// fake only after the registry has made it from its factory.
class FakeOrderList : public QWidget, public Services::IOrderListPage {
public:
    int kind = -1, refreshes = 0, current = 0;
    void SetOrderKind(int k) override { kind = k; }
    void RefreshList() override { ++refreshes; }
    int CurrentOrderId() const override { return current; }
};

class FakeVendorDocs : public QWidget, public Services::IVendorDocsPage {
public:
    int type = -1;
    void SetDocType(int t) override { type = t; }
};

class FakeTablesPlan : public QWidget, public Services::ITablesPlanPage {
public:
    QStringList steps;
    void SetPlanMode(int mode) override { steps << QStringLiteral("mode%1").arg(mode); }
    // Records whether the page was visible when loading ran, so the test can require loading
    // before showing.
    void LoadTables() override { steps << QStringLiteral("load:%1").arg(isVisible()); }
};

// Records each openFolder argument and reports success, so the test sees how many times, and with
// what, Backup reached the service.
class FakeBackup : public Services::IBackup {
public:
    QList<bool> calls;
    bool BackupData(bool openFolder) override {
        calls << openFolder;
        return true;
    }
};

} // namespace

// The bill and order-screen fakes stay installed for the whole run (initTestCase to
// cleanupTestCase); each test builds its own TMainCommands on the one host object.
class TestMainCommands : public QObject {
    Q_OBJECT
    FakeHost host;
    FakeBills bills;
    FakeScreen screen;

    // Drops the current page and every instance the registry has made, so the next Run starts from
    // no current page and makes or reuses nothing left from an earlier test.
    void resetPages() {
        POSUtils::ResetCurrentPage();
        PageRegistry::ForgetPages();
        g_calls.clear();
    }

private slots:
    void initTestCase() {
        Services::SetBillPrinting(&bills);
        Services::SetOrderScreen(&screen);
    }
    void cleanupTestCase() {
        Services::SetBillPrinting(nullptr);
        Services::SetOrderScreen(nullptr);
    }
    void init() {
        resetPages();
        // Assigning a default FakeHost resets its flags in place, keeping the object that each new
        // TMainCommands takes by reference.
        host = FakeHost();
        screen.orderId = 0;
    }

    // Covers Run's three outcomes: an unknown id shows the shared placeholder, a registered page
    // factory is called once and its widget reused, and a registered command runs instead of any
    // page, its bool being Run's result.
    void pageCommandShowsOneInstanceWithItsState() {
        TMainCommands c(host);
        // Not registered yet: the shared placeholder, named by the caption.
        c.Run(QStringLiteral("Workers"), QStringLiteral("Workers"), 12);
        // The id Workers has nothing registered, so the placeholder is current and both the header
        // and its label carry the caption.
        QWidget* first = POSUtils::CurrentPage();
        QVERIFY(PageRegistry::IsPlaceholder(first));
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Workers"));
        QVERIFY(first->findChild<QLabel*>()->text().contains(QLatin1String("Workers")));
        // A registered page is made once and shown again with what it held.
        int made = 0;
        PageRegistry::RegisterPage(QStringLiteral("Notes"), [&made] {
            ++made;
            return new QLineEdit;
        });
        c.Run(QStringLiteral("Notes"), QStringLiteral("Notes"), 0);
        auto* notes = qobject_cast<QLineEdit*>(POSUtils::CurrentPage());
        QVERIFY(notes);
        notes->setText(QStringLiteral("kept"));
        c.Run(QStringLiteral("Workers"), QStringLiteral("Workers"), 12);
        // Back to Workers gives the very same placeholder object, so the placeholder is shared,
        // not rebuilt per call.
        QCOMPARE(POSUtils::CurrentPage(), first);
        c.Run(QStringLiteral("Notes"), QStringLiteral("Notes"), 0);
        QCOMPARE(POSUtils::CurrentPage(), notes);
        QCOMPARE(notes->text(), QStringLiteral("kept"));
        QCOMPARE(made, 1);
        // Registering nullptr removes the factory; the made widget stays current, and the Probe
        // step below checks the command leaves it so.
        PageRegistry::RegisterPage(QStringLiteral("Notes"), nullptr);
        // A registered command runs instead of any page, with its argument and result.
        int seen = -1;
        PageRegistry::RegisterCommand(QStringLiteral("Probe"), [&seen](int arg) {
            seen = arg;
            return true;
        });
        QVERIFY(c.Run(QStringLiteral("Probe"), QStringLiteral("Probe"), 0, 42));
        QCOMPARE(seen, 42);
        QCOMPARE(POSUtils::CurrentPage(), notes);
        PageRegistry::RegisterCommand(QStringLiteral("Probe"), nullptr);
        // With the command removed, Run returns false and falls back to the placeholder.
        QVERIFY(!c.Run(QStringLiteral("Probe"), QStringLiteral("Probe"), 0));
        QVERIFY(PageRegistry::IsPlaceholder(POSUtils::CurrentPage()));
    }

    // Orders and quotes share the id Orders: mode 0 sets kind 0 with header "Quotes", mode 1 sets
    // kind 1 with header "Orders", and the one instance is reused for both.
    void orderAndQuoteListsShareOnePage() {
        TMainCommands c(host);
        auto* list = new FakeOrderList;
        PageRegistry::RegisterPage(QStringLiteral("Orders"), [list] { return list; });
        c.ShowOrdersPage(0);
        QCOMPARE(POSUtils::CurrentPage(), list);
        QCOMPARE(list->kind, 0);
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Quotes"));
        c.ShowOrdersPage(1);
        QCOMPARE(POSUtils::CurrentPage(), list);
        QCOMPARE(list->kind, 1);
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Orders"));
        PageRegistry::RegisterPage(QStringLiteral("Orders"), nullptr);
        // The factory hands back a widget the test created, so the test deletes it after
        // unregistering.
        delete list;
        // Until the list lands, its placeholder names the mode it was opened in.
        resetPages();
        c.ShowOrdersPage(1);
        QWidget* placeholder = POSUtils::CurrentPage();
        QVERIFY(PageRegistry::IsPlaceholder(placeholder));
        c.ShowOrdersPage(0);
        QCOMPARE(POSUtils::CurrentPage(), placeholder);
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Quotes"));
        QVERIFY(placeholder->findChild<QLabel*>()->text().contains(QLatin1String("\"Quotes\"")));
    }

    void vendorDocumentsChangeTypeAndCaption() {
        TMainCommands c(host);
        auto* docs = new FakeVendorDocs;
        PageRegistry::RegisterPage(QStringLiteral("VendorDocs"), [docs] { return docs; });
        // Each row pairs a document type with the header it must show; the one page instance
        // serves all three.
        const struct {
            int type;
            const char* header;
        } cases[] = {{0, "Purchase Orders"}, {1, "Receiving Vouchers"}, {2, "Return Vouchers"}};
        for (const auto& k : cases) {
            c.ShowVendorDocsPage(k.type);
            QCOMPARE(POSUtils::CurrentPage(), docs);
            QCOMPARE(docs->type, k.type);
            QCOMPARE(POSUtils::HeaderText(), QString::fromLatin1(k.header));
        }
        PageRegistry::RegisterPage(QStringLiteral("VendorDocs"), nullptr);
        delete docs;
    }

    // EndOfDay and ReconcileCashDrawer refresh the order list only when their command returns true
    // and only while the list is the current page.
    void dayCommandsRefreshTheVisibleListOnlyWhenDone() {
        TMainCommands c(host);
        auto* list = new FakeOrderList;
        PageRegistry::RegisterPage(QStringLiteral("Orders"), [list] { return list; });
        bool result = false;
        // Both commands return the shared flag, so one assignment switches them between refused
        // and done.
        PageRegistry::RegisterCommand(QStringLiteral("EndOfDay"), [&result](int) { return result; });
        PageRegistry::RegisterCommand(QStringLiteral("ReconcileCashDrawer"), [&result](int) { return result; });
        c.ShowOrdersPage(1);
        // result is false: neither command refreshes, so refreshes stays 0.
        c.EndOfDay(); // refused
        c.ReconcileCashDrawer();
        QCOMPARE(list->refreshes, 0);
        result = true;
        c.EndOfDay();
        c.ReconcileCashDrawer();
        QCOMPARE(list->refreshes, 2);
        // Another page in front: the list is not refreshed in the background.
        c.Run(QStringLiteral("Workers"), QStringLiteral("Workers"), 12);
        // Workers' placeholder is now current, so a successful EndOfDay leaves refreshes at 2.
        c.EndOfDay();
        QCOMPARE(list->refreshes, 2);
        // Preferences: the frame first, then the list when it is shown.
        c.ShowOrdersPage(1);
        // This command returns false, yet Preferences still calls RefreshUI and refreshes the
        // order list that is current again: refreshes goes from 2 to 3.
        PageRegistry::RegisterCommand(QStringLiteral("Preferences"), [](int) { return false; });
        g_calls.clear();
        c.Preferences();
        QCOMPARE(g_calls, QStringList{QStringLiteral("refreshui")});
        QCOMPARE(list->refreshes, 3);
        // Unregisters each command so later tests meet the placeholder for these ids.
        for (const char* id : {"EndOfDay", "ReconcileCashDrawer", "Preferences"})
            PageRegistry::RegisterCommand(QString::fromLatin1(id), nullptr);
        PageRegistry::RegisterPage(QStringLiteral("Orders"), nullptr);
        delete list;
    }

    void closeOrder_data() {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("notifsBefore");
        QTest::addColumn<int>("drawerMode");
        QTest::addColumn<int>("windowAfter");
        QTest::addColumn<bool>("logOffAfter");
        QTest::addColumn<QStringList>("expected");
        const QString closeFlow = QStringLiteral("closeflow");
        // Columns: flavour, notifsBefore, drawerMode, windowAfter, logOffAfter and the expected
        // calls. Notifications print only in flavour 0 with the setting on; drawer mode 2 opens
        // the drawer before closeflow; windowAfter 1 shows the order list, 2 runs Clients, 3
        // chooses a table; logOffAfter adds logon:1 and orderscreen last.
        QTest::newRow("retail ignores notifications") << 1 << true << 0 << 0 << false << QStringList{closeFlow};
        QTest::newRow("restaurant prints them first")
            << 0 << true << 0 << 0 << false << QStringList{QStringLiteral("notifications"), closeFlow};
        QTest::newRow("drawer before close")
            << 0 << true << 2 << 0 << false
            << QStringList{QStringLiteral("notifications"), QStringLiteral("drawer"), closeFlow};
        // Drawer mode 1 makes CloseOrder open no drawer, so only closeflow is recorded.
        QTest::newRow("drawer after print bill only") << 1 << false << 1 << 0 << false << QStringList{closeFlow};
        QTest::newRow("then the order list") << 1 << false << 0 << 1 << false << QStringList{closeFlow};
        QTest::newRow("then clients") << 1 << false << 0 << 2 << false
                                      << QStringList{closeFlow, QStringLiteral("clients")};
        QTest::newRow("then a table") << 1 << false << 0 << 3 << false
                                      << QStringList{closeFlow, QStringLiteral("choosetable")};
        // Every step at once in flavour 1: the drawer first (no notifications in this flavour),
        // then the close, the table and the log-off with its return to the order screen.
        QTest::newRow("then log off") << 1 << false << 2 << 3 << true
                                      << QStringList{QStringLiteral("drawer"), closeFlow, QStringLiteral("choosetable"),
                                                     QStringLiteral("logon:1"), QStringLiteral("orderscreen")};
    }
    void closeOrder() {
        QFETCH(int, flavour);
        QFETCH(bool, notifsBefore);
        QFETCH(int, drawerMode);
        QFETCH(int, windowAfter);
        QFETCH(bool, logOffAfter);
        QFETCH(QStringList, expected);
        // The scoped flavour, settings and preferences hold for this row only and are put back
        // when the function returns.
        POSUtils::ScopedFlavour f(flavour);
        POSUtils::ProgramSettings s;
        s.PrintNotifsBeforeCloseOrder = notifsBefore;
        s.CashDrawerMode = drawerMode;
        s.LogOffAfterCloseOrder = logOffAfter;
        POSUtils::ScopedSettings settings(s);
        auto prefs = std::make_shared<TPrefs>();
        prefs->WindowAfterCloseOrder = windowAfter;
        Preferences::ScopedPrefs p(prefs);
        auto* list = new FakeOrderList;
        PageRegistry::RegisterPage(QStringLiteral("Orders"), [list] { return list; });
        // The Clients command records itself, so its place in the sequence can be compared.
        PageRegistry::RegisterCommand(QStringLiteral("Clients"), [](int) {
            g_calls << QStringLiteral("clients");
            return true;
        });
        TMainCommands c(host);
        c.CloseOrder();
        QCOMPARE(g_calls, expected);
        // The order list follows with orders, not quotes.
        QCOMPARE(POSUtils::CurrentPage() == list, windowAfter == 1);
        // When the row asks for the order list, it must be in orders mode (kind 1), not quotes.
        if (windowAfter == 1)
            QCOMPARE(list->kind, 1);
        PageRegistry::RegisterCommand(QStringLiteral("Clients"), nullptr);
        PageRegistry::RegisterPage(QStringLiteral("Orders"), nullptr);
        // Clears the current page before the delete below, so no current page refers to a deleted
        // widget.
        POSUtils::ResetCurrentPage();
        delete list;
    }

    void drawerModeComesWithTheSettings() {
        // Set to open before Close Order in the configuration: the first close of the run opens it.
        ScopedConfigIni ini;
        // Empty scoped settings, so the drawer mode can only come from the configuration written
        // next.
        POSUtils::ScopedSettings settings;
        // Mode 2 written under frmBillConfig is what LoadSettings turns into
        // Settings().CashDrawerMode.
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CashDrawerMode"), 2);
        POSUtils::LoadSettings();
        QCOMPARE(POSUtils::Settings().CashDrawerMode, 2);
        TMainCommands c(host);
        // Only calls from CloseOrder are recorded; the first of them must be the drawer.
        g_calls.clear();
        c.CloseOrder();
        QCOMPARE(g_calls.value(0), QStringLiteral("drawer"));
    }

    void splitAndDivideNeedAnOrder() {
        TMainCommands c(host);
        QList<int> split, divide;
        // Nothing without an order.
        c.SplitOrder();
        // With OrderId 0 neither command does anything, not even showing a placeholder.
        c.DivideOrder();
        QVERIFY(POSUtils::CurrentPage() == nullptr);
        // Until the split dialog lands: its placeholder, the order left alone.
        screen.orderId = 5;
        // An order exists but SplitOrder has no command registered: its placeholder is shown and
        // TablesChange is not called.
        c.SplitOrder();
        QVERIFY(PageRegistry::IsPlaceholder(POSUtils::CurrentPage()));
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Split Order"));
        QVERIFY(!g_calls.contains(QStringLiteral("tableschange")));
        // Both commands record the order id they were given and report success.
        PageRegistry::RegisterCommand(QStringLiteral("SplitOrder"), [&split](int id) {
            split << id;
            return true;
        });
        PageRegistry::RegisterCommand(QStringLiteral("DivideOrder"), [&divide](int id) {
            divide << id;
            return true;
        });
        c.SplitOrder();
        c.DivideOrder();
        QCOMPARE(split, QList<int>{5});
        QCOMPARE(divide, QList<int>{5});
        // After the two successful commands the host has seen exactly one tableschange.
        QCOMPARE(g_calls, QStringList{QStringLiteral("tableschange")});
        // A split that did not start (the screen's save failed) leaves the screen alone.
        PageRegistry::RegisterCommand(QStringLiteral("SplitOrder"), [&split](int id) {
            split << id;
            return false;
        });
        // This split command reports false, so no further tableschange is recorded, though the id
        // was still passed.
        c.SplitOrder();
        // The extra parentheses keep the comma in the braced list from splitting the macro's
        // arguments.
        QCOMPARE(split, (QList<int>{5, 5}));
        QCOMPARE(g_calls, QStringList{QStringLiteral("tableschange")});
        // A negative id is an unsaved order: it can be divided, not split.
        screen.orderId = -1;
        // With id -1 SplitOrder does not reach its command, while DivideOrder passes -1 on.
        c.SplitOrder();
        c.DivideOrder();
        QCOMPARE(split, (QList<int>{5, 5}));
        QCOMPARE(divide, (QList<int>{5, -1}));
        PageRegistry::RegisterCommand(QStringLiteral("SplitOrder"), nullptr);
        PageRegistry::RegisterCommand(QStringLiteral("DivideOrder"), nullptr);
    }

    void tablesPlanArrangesBeforeItIsShown() {
        TMainCommands c(host);
        auto* plan = new FakeTablesPlan;
        PageRegistry::RegisterPage(QStringLiteral("TablesPlan"), [plan] { return plan; });
        c.ArrangeTablesPlan();
        // SetPlanMode(0) and LoadTables both run before the plan becomes current and visible;
        // load:0 shows it was hidden while loading.
        QCOMPARE(plan->steps, (QStringList{QStringLiteral("mode0"), QStringLiteral("load:0")}));
        QCOMPARE(POSUtils::CurrentPage(), plan);
        c.ChooseTablesPlan();
        // ChooseTablesPlan only hands over to the host's ChooseTable.
        QCOMPARE(g_calls, QStringList{QStringLiteral("choosetable")});
        PageRegistry::RegisterPage(QStringLiteral("TablesPlan"), nullptr);
        // Cleared before the delete so no current page refers to the deleted plan.
        POSUtils::ResetCurrentPage();
        delete plan;
    }

    void logOffToggleOnlyWithTheButtonFocused() {
        TMainCommands c(host);
        // With the button focused, presses of LogOff alternate with the toggle flag.
        host.buttonFocus = true;
        c.LogOff();
        c.LogOff();
        c.LogOff();
        const QStringList once{QStringLiteral("logon:1"), QStringLiteral("orderscreen")};
        // Three presses give two log-offs, each a re-login followed by the order screen, and
        // LogOffToggle is true afterwards.
        QCOMPARE(g_calls, once + once);
        // Without the focus every press logs off and the flag stays as it was.
        QVERIFY(c.LogOffToggle());
        // Without the focus each press logs off: two presses, two log-offs, and the flag keeps the
        // value the focused presses left.
        host.buttonFocus = false;
        g_calls.clear();
        c.LogOff();
        c.LogOff();
        QCOMPARE(g_calls, once + once);
        QVERIFY(c.LogOffToggle());
        // Clears the flag so the last case starts from a known state.
        c.ClearLogOffToggle();
        // Cancelled log-on ends the program.
        host.logOnAnswer = false;
        // A refused log-on (LogOn returning false) ends the program; no order screen follows.
        g_calls.clear();
        c.LogOff();
        QCOMPARE(g_calls, (QStringList{QStringLiteral("logon:1"), QStringLiteral("end")}));
    }

    void backupOpensItsFolderOrSaysNotAvailable() {
        // Records the prompts shown while it lives, so the information message can be checked.
        TestSupport::RecordingPrompt prompt;
        TMainCommands c(host);
        c.Backup();
        // With no backup service installed, Backup shows the not-available text once.
        QCOMPARE(prompt.informations, QStringList{Services::BackupNotAvailableText()});
        FakeBackup backup;
        Services::SetBackup(&backup);
        c.Backup();
        Services::SetBackup(nullptr);
        // With a service, BackupData gets openFolder true and no new message appears, so the count
        // stays 1.
        QCOMPARE(backup.calls, QList<bool>{true});
        QCOMPARE(prompt.informations.size(), 1);
    }

    void staysShowOnlyAMadePage() {
        TMainCommands c(host);
        // Stays on its own makes no page, so there is still no current page.
        c.Stays();
        QVERIFY(POSUtils::CurrentPage() == nullptr);
    }
};

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
