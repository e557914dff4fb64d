/*
 * Checks the rules that turn a log-on's inputs into the main frame's state. Compute takes a
 * FrameInputs (flavour, log-on flag, admin and cashier flags, module and display settings, and a
 * table of numbered rights) and returns a FrameState. That state answers visibility and enabling
 * separately, for any widget looked up by name. Most tests build their inputs with the worker
 * helper, sometimes replacing the rights with SecRoles::DefaultRights of a flavour. The last cases
 * check OverflowSteps and OverflowAt, which decide how many toolbar buttons give way as the
 * log-off button moves right.
 */
#include "app/main/FrameRules.h"

#include <QtTest>

using namespace MainFrame;

namespace {
// Builds the inputs of a logged-on, non-admin worker of the given flavour whose only rights are
// the listed indices; everything else keeps FrameInputs' defaults, so worker({}) grants no right
// at all.
FrameInputs worker(std::initializer_list<int> rights, int flavour = 1) {
    FrameInputs in;
    in.flavour = flavour;
    in.loggedIn = true;
    for (int n : rights)
        in.rights[n] = true;
    return in;
}
} // namespace

class TestFrameRules : public QObject {
    Q_OBJECT
private slots:
    void beforeTheLogOnTheMenusAreHidden() {
        // worker() has to set loggedIn, so a default FrameInputs stands for no log-on: the four
        // main menus must be hidden and New Order refused, whatever the other defaults hold.
        const FrameState s = Compute(FrameInputs{});
        for (const char* m : {"mnuConfiguration", "mnuAction", "mnuView", "mnuHelp"})
            QVERIFY2(!s.visible(QString::fromLatin1(m)), m);
        QVERIFY(!s.enabled(QStringLiteral("actNewOrder")));
    }

    void administratorSeesEveryMenu() {
        FrameInputs in = worker({});
        in.isAdmin = true;
        in.useInventoryModule = true;
        // On top of isAdmin and the inventory module, the rights become flavour 1's defaults;
        // every listed item must then be both visible and enabled.
        in.rights = SecRoles::DefaultRights(1);
        const FrameState s = Compute(in);
        for (const char* m : {"mnuConfiguration", "mnuAction", "mnuView", "mnuHelp", "mnuInventory", "mnuPurchasing",
                              "mnuAccounting", "actSecRoles", "actPreferences", "actNewOrder", "actOrders",
                              "actNewQuote", "actReports", "actEnterBeginCash", "btnEndOfDay"})
            QVERIFY2(s.visible(QString::fromLatin1(m)) && s.enabled(QString::fromLatin1(m)), m);
        // The hotel menu stays hidden even for an administrator, because flavour 1 is not one of
        // the hotel lines (2 and 5 in the tests below).
        QVERIFY(!s.visible(QStringLiteral("mnuHotel")));
    }

    void workerWithOrdersOnly() {
        // With right 12 alone the orders list shows, but New Order, configuration, security roles,
        // splitting and the opening cash all stay out.
        const FrameState s = Compute(worker({12}));
        QVERIFY(s.visible(QStringLiteral("actOrders")));
        QVERIFY(!s.visible(QStringLiteral("actNewOrder")));
        QVERIFY(!s.enabled(QStringLiteral("actNewOrder"))); // Ins does nothing
        QVERIFY(!s.visible(QStringLiteral("mnuConfiguration")));
        QVERIFY(!s.enabled(QStringLiteral("actSecRoles")));
        QVERIFY(!s.enabled(QStringLiteral("actSplitOrder"))); // F5 without right 4
        QVERIFY(s.visible(QStringLiteral("actPrintBill"))); // follows Orders...
        QVERIFY(!s.enabled(QStringLiteral("actEnterBeginCash")));
    }

    void hiddenByFlavourKeepsItsShortcut() {
        // Flavour 1: Divide Order and Transfer Order are hidden, yet F6 and F4 still run them.
        const FrameState s = Compute(worker({5, 6}));
        QVERIFY(!s.visible(QStringLiteral("actDivideOrder")));
        QVERIFY(s.enabled(QStringLiteral("actDivideOrder")));
        QVERIFY(!s.visible(QStringLiteral("actTransferOrder")));
        QVERIFY(s.enabled(QStringLiteral("actTransferOrder")));
        // Print Notifications follows the same split as the two order commands under flavour 1:
        // hidden, yet enabled.
        QVERIFY(!s.visible(QStringLiteral("actPrintNotifications")));
        QVERIFY(s.enabled(QStringLiteral("actPrintNotifications")));
        // Without the rights they are refused as well.
        const FrameState none = Compute(worker({}));
        QVERIFY(!none.enabled(QStringLiteral("actDivideOrder")));
        QVERIFY(!none.enabled(QStringLiteral("actTransferOrder")));
        // Restaurant with tables: shown.
        FrameInputs r = worker({5, 6}, 0);
        r.useTables = true;
        const FrameState rs = Compute(r);
        QVERIFY(rs.visible(QStringLiteral("actDivideOrder")) && rs.visible(QStringLiteral("actTransferOrder")));
    }

    void quotesOnlyInTheLinesThatHaveThem() {
        // The hotel lines' default rights include New Quote and Quotes, yet those lines have no quotes.
        for (int f : {2, 5}) {
            FrameInputs in = worker({}, f);
            in.rights = SecRoles::DefaultRights(f);
            // Guards the premise: if the hotel defaults stopped granting rights 9 and 10, the
            // hidden-quote check below would pass for the wrong reason.
            QVERIFY(in.rights[9] && in.rights[10]);
            const FrameState s = Compute(in);
            QVERIFY2(!s.visible(QStringLiteral("actNewQuote")) && !s.visible(QStringLiteral("actQuotes")),
                     qPrintable(QString::number(f)));
        }
        // A restaurant shows them when the role grants them (its defaults do not).
        const FrameState restaurant = Compute(worker({9, 10}, 0));
        QVERIFY(restaurant.visible(QStringLiteral("actNewQuote")) && restaurant.visible(QStringLiteral("actQuotes")));
        // Flavour 0 with no rights keeps New Quote hidden, so its showing above comes from rights
        // 9 and 10.
        QVERIFY(!Compute(worker({}, 0)).visible(QStringLiteral("actNewQuote")));
    }

    // The hotel commands follow the line and rights 20 (front desk), 21 (cleaning) and 22 (set-up);
    // outside the hotel lines nothing of the hotel shows, whatever the rights. Hidden also means refused.
    void hotelCommandsByLineAndRight_data() {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("shown"); // letters: f front desk, c cleaning, s set-up
        // Every flavour gets the same seven rows; for flavours 0 and 1 the lambda replaces the
        // expected letters with an empty string, so nothing of the hotel may show there.
        for (int f : {0, 1, 2, 5}) {
            const bool hotel = f == 2 || f == 5;
            auto row = [&](const char* what, QList<int> rights, bool admin, const char* shown) {
                QTest::addRow("%d %s", f, what) << f << rights << admin << QString::fromLatin1(hotel ? shown : "");
            };
            row("none", {}, false, "");
            row("20", {20}, false, "f");
            row("21", {21}, false, "c");
            row("22", {22}, false, "s");
            row("20 22", {20, 22}, false, "fs");
            row("all", {20, 21, 22}, false, "fcs");
            // An administrator with no rights at all expects all three groups in the hotel lines.
            row("admin", {}, true, "fcs");
        }
    }
    void hotelCommandsByLineAndRight() {
        QFETCH(int, flavour);
        QFETCH(QList<int>, rights);
        QFETCH(bool, admin);
        QFETCH(QString, shown);
        FrameInputs in = worker({}, flavour);
        for (int n : rights)
            in.rights[n] = true;
        in.isAdmin = admin;
        const FrameState s = Compute(in);
        // Each hotel item carries the letter of the group that governs it; an item is expected
        // exactly when its letter is in the row's string, e.g. row "20 22" expects actStays and
        // actRooms but not actRoomCleaning.
        const struct {
            char group;
            const char* name;
        } items[] = {{'f', "actStayResList"},   {'f', "actStays"},          {'f', "actRoomCalendar"},
                     {'f', "btnStayResList"},   {'f', "btnStays"},          {'f', "btnRoomCalendar"},
                     {'c', "actRoomCleaning"},  {'s', "actRooms"},          {'s', "actRoomTypes"},
                     {'s', "actRoomDiscounts"}, {'s', "actCalcRoomCharges"}};
        for (const auto& item : items) {
            const QString name = QString::fromLatin1(item.name);
            const bool expected = shown.contains(QLatin1Char(item.group));
            QVERIFY2(s.visible(name) == expected, item.name);
            QVERIFY2(s.enabled(name) == expected, item.name);
        }
        // The hotel menu itself shows as soon as at least one group is shown.
        QCOMPARE(s.visible(QStringLiteral("mnuHotel")), !shown.isEmpty());
    }

    void hotelDefaultRightsShowTheWholeMenu() {
        for (int f : {2, 5}) {
            FrameInputs in = worker({}, f);
            in.rights = SecRoles::DefaultRights(f);
            const FrameState s = Compute(in);
            // The defaults of flavours 2 and 5 must reach items of all three groups: front desk,
            // cleaning and set-up.
            for (const char* a : {"btnStayResList", "btnStays", "btnRoomCalendar", "actRoomCleaning", "actRoomTypes"})
                QVERIFY2(s.visible(QString::fromLatin1(a)), a);
        }
    }

    void settingsNeverShowWhatRightsHide() {
        FrameInputs in = worker({});
        // Turning the gift-card setting on does not show Gift Cards to a worker who lacks the
        // right.
        in.useGiftCards = true;
        const FrameState s = Compute(in);
        for (const char* a : {"actClients", "actShifts", "actNewQuote", "actQuotes", "actGiftCards"})
            QVERIFY2(!s.visible(QString::fromLatin1(a)), a);
    }

    void hiddenMainMenuForCashiers() {
        FrameInputs in = worker({11, 12});
        in.isCashier = true;
        // For a cashier, hideMainMenu removes the menus, Help's About included, but leaves the
        // commands enabled.
        in.hideMainMenu = true;
        const FrameState s = Compute(in);
        QVERIFY(!s.visible(QStringLiteral("mnuAction")) && !s.visible(QStringLiteral("actAbout")));
        QVERIFY(s.enabled(QStringLiteral("actNewOrder"))); // the toolbar and shortcut still work
        // Setting isAdmin on the same inputs brings the menus back, so the hidden main menu does
        // not apply to administrators.
        in.isAdmin = true;
        QVERIFY(Compute(in).visible(QStringLiteral("mnuAction")));
    }

    void toolbarOverflow_data() {
        QTest::addColumn<int>("logOffLeft");
        QTest::addColumn<int>("k");
        // The rows treat 86 as a button width and 1000 as the point the steps count from; they fit
        // round-half-to-even of (left − 1000) / 86 + 0.5. For example, 500 gives −5.81 + 0.5 =
        // −5.31, so −5, and 1080 gives 0.93 + 0.5 = 1.43, so 1.
        QTest::newRow("inside") << 500 << -5;
        QTest::newRow("half a width beyond rounds to even 0") << 1000 << 0; // (0 + 0.5) -> 0
        QTest::newRow("one width beyond") << 1086 << 2; // 1.5 -> 2
        QTest::newRow("almost one") << 1080 << 1;
        QTest::newRow("two widths beyond") << 1172 << 2; // 2.5 -> 2
    }
    void toolbarOverflow() {
        QFETCH(int, logOffLeft);
        QFETCH(int, k);
        QCOMPARE(OverflowSteps(logOffLeft, 1000, 86), k);
    }
    void overflowHidesFromTheEnd() {
        // Two steps hide the e-mail sender and shifts but keep reports and the tables plan; zero
        // steps hide neither of the first two.
        const Overflow two = OverflowAt(2);
        QVERIFY(!two.emailSender && !two.shifts && two.reports && two.tablesPlan);
        const Overflow none = OverflowAt(0);
        QVERIFY(none.emailSender && none.shifts);
    }
};

// Runs with a QCoreApplication only: the rules are computed without any widgets.
QTEST_GUILESS_MAIN(TestFrameRules)
#include "tst_framerules.moc"
