// Each product line's main window, as an administrator of a new database sees it after the log-on:
// the line is set through the start-up's SetProductFlavour, as the build's VELMOR_FLAVOUR sets it.
#include "app/Startup.h"
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"
#include "app/welcome/WelcomeForm.h"
#include "app/welcome/WelcomeLogic.h"

#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "hotel/charges/ProgressForm.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {
// The expected titles hold a dash outside ASCII, so the table's strings are read as UTF-8 rather
// than Latin-1.
QString S(const char* s) { return QString::fromUtf8(s); }

// Installs a hook that the main window runs with its log-on form. The hook stays in place for
// every row until cleanupTestCase clears it.
void logOnAsAdministrator() {
    TfrmMain::LoginHook() = [](TfrmLogin& form) {
        // A zero-delay timer fires only once an event loop runs, so the fields are filled and OK
        // is clicked after the hook has returned, not inside it. The timer is parented to the
        // form, so it is dropped if the form goes away first.
        QTimer::singleShot(0, &form, [&form] {
            form.edtUserName->setText(QStringLiteral("admin"));
            form.edtUserPsw->setText(QStringLiteral("740382"));
            form.btnOK->click();
            if (form.isVisible())
                form.reject(); // a failed log-on: the check of the result below fails
        });
    };
}
} // namespace

// Each data row picks a product line and the UseTables preference, then checks which menus,
// actions and tool buttons the administrator sees. It also checks the titles of the main, About
// and progress windows.
class TestProductLines : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    TestSupport::RecordingPrompt prompt;

private slots:
    // HOME and XDG_CONFIG_HOME are set before any DataModule reads them, so the data folder lands
    // inside the temporary directory, which is verified. The template database is then copied
    // there as vantor.fdb.
    void initTestCase() {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        // Built only to ask where the data folder is.
        DataModule probe;
        const QString dataFolder = probe.DataFolder();
        QVERIFY(dataFolder.startsWith(home.path()));
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
        // Owner read and write are set so the copy can be written to, whatever permissions the
        // template file carries.
        QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Clears the log-on hook, whose lambda was made in logOnAsAdministrator, and puts the product
    // flavour back to 1.
    void cleanupTestCase() {
        TfrmMain::LoginHook() = nullptr;
        MainParts::SetProductFlavour(1);
    }

    // Six expectations follow the flavour, the tables flag and the title. In the "hotel without
    // tables" row, flavour 2 with UseTables off shows the Hotel menu but hides the tables plan.
    void menusAndButtonsOfEachLine_data() {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("useTables");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hotel");
        QTest::addColumn<bool>("kitchenBar");
        QTest::addColumn<bool>("tablesPlan");
        QTest::addColumn<bool>("divideOrder");
        QTest::addColumn<bool>("quotes");
        QTest::addColumn<bool>("notifications");
        // clang-format off
        // flavour, tables on, title; then shown: Hotel menu, Kitchen/Bar, Tables Plan, Divide Order, quotes,
        // Print Notifications
        QTest::newRow("restaurant")                  << 0 << true  << S("Velmor Counterline — Restaurant")            << false << true  << true  << true  << false << true;
        // Differs from the first row only in tablesPlan. Turning tables off hides the tables-plan
        // items, but Divide Order stays visible.
        QTest::newRow("restaurant without tables")   << 0 << false << S("Velmor Counterline — Restaurant")            << false << true  << false << true  << false << true;
        QTest::newRow("retail")                      << 1 << true  << S("Velmor Counterline")                         << false << false << false << false << true  << false;
        QTest::newRow("hotel with restaurant")       << 2 << true  << S("Velmor Counterline — Hotel with Restaurant") << true  << false << true  << false << false << true;
        QTest::newRow("hotel without tables")        << 2 << false << S("Velmor Counterline — Hotel with Restaurant") << true  << false << false << false << false << true;
        QTest::newRow("retail variant")              << 3 << true  << S("Velmor Counterline — Retail Variant")        << false << false << false << false << true  << false;
        // Unlike flavour 2, this flavour hides the tables plan even with tables turned on.
        QTest::newRow("hotel variant")               << 5 << true  << S("Velmor Counterline — Hotel Variant")         << true  << false << false << false << false << true;
        // clang-format on
    }
    // Each row builds a fresh data module and main window, then logs on through the hook.
    void menusAndButtonsOfEachLine() {
        QFETCH(int, flavour);
        QFETCH(bool, useTables);
        QFETCH(QString, title);
        QFETCH(bool, hotel);
        QFETCH(bool, kitchenBar);
        QFETCH(bool, tablesPlan);
        QFETCH(bool, divideOrder);
        QFETCH(bool, quotes);
        QFETCH(bool, notifications);

        // The flavour is set and read back before the window is created, since FormCreate and
        // RefreshUI run under it.
        MainParts::SetProductFlavour(flavour);
        QCOMPARE(POSUtils::ProductFlavour(), flavour);
        // These scoped objects are declared before the window, so C++ destroys the window first
        // and these after it, in reverse order.
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        logOnAsAdministrator();
        Preferences::ScopedPrefs keepPrefs(Preferences::Prefs());
        auto main = std::make_unique<TfrmMain>(dm, std::make_unique<DeviceHolder>());
        // FormCreate runs the log-on through the hook. A log-on the hook had to reject makes this
        // check fail.
        QVERIFY(main->FormCreate());
        // Copies the current preferences, changes only UseTables and installs the copy. RefreshUI
        // then has the window apply it.
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseTables = useTables;
        Preferences::SetPrefs(prefs);
        main->RefreshUI();
        // A fixed size keeps the screenshots comparable. The window must be exposed before it is
        // captured.
        main->resize(1280, 780);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The file name joins the flavour with a suffix for rows without tables. For example,
        // flavour 2 without tables gives "productline-2-notables" and flavour 0 with tables gives
        // "productline-0".
        TestSupport::SaveScreenshot(main.get(), QStringLiteral("productline-%1%2")
                                                    .arg(flavour)
                                                    .arg(useTables ? QLatin1String() : QLatin1String("-notables")));

        QCOMPARE(main->windowTitle(), title);
        // Both helpers look an action or tool button up by its object name and report whether it
        // is visible.
        auto shown = [&main](const char* name) { return main->Action(QString::fromLatin1(name))->isVisible(); };
        auto button = [&main](const char* name) { return main->ToolButton(QString::fromLatin1(name))->isVisible(); };
        // A menu in the menu bar is shown or hidden through its menuAction, so that is what gets
        // checked.
        QCOMPARE(main->Menu(QStringLiteral("mnuHotel"))->menuAction()->isVisible(), hotel);
        QCOMPARE(shown("actKitchenBar"), kitchenBar);
        QCOMPARE(button("tblKitchenBar"), kitchenBar);
        QCOMPARE(shown("actViewTablesPlan"), tablesPlan);
        QCOMPARE(button("btnViewTablesPlan"), tablesPlan);
        QCOMPARE(shown("actTablesPlan"), tablesPlan); // Configuration > Tables Plan...
        QCOMPARE(shown("actTables"), tablesPlan);
        QCOMPARE(shown("actTransferOrder"), tablesPlan);
        QCOMPARE(shown("actDivideOrder"), divideOrder);
        // QVERIFY2 is given the object name, so a failure says which item was wrong.
        for (const char* a : {"actNewQuote", "actQuotes"})
            QVERIFY2(shown(a) == quotes, a);
        for (const char* b : {"btnNewQuote", "btnQuotes"})
            QVERIFY2(button(b) == quotes, b);
        QCOMPARE(shown("actPrintNotifications"), notifications);
        // Every line takes orders; the hotel lines show the whole Hotel menu and the front desk's
        // buttons to the administrator, the other lines none of them.
        QVERIFY(button("btnNewOrder") && button("btnOrders") && shown("actSplitOrder"));
        // Every room and stay action follows the hotel flag, exactly as the Hotel menu does.
        for (const char* a : {"actStayResList", "actStays", "actRoomCalendar", "actRooms", "actRoomTypes",
                              "actRoomDiscounts", "actRoomCleaning", "actCalcRoomCharges"})
            QVERIFY2(shown(a) == hotel, a);
        for (const char* b : {"btnStays", "btnStayResList", "btnRoomCalendar"})
            QVERIFY2(button(b) == hotel, b);

        // The platform adds the display name to every title: the windows titled with the program's name
        // carry the whole of it, so that the line is named once.
        QCOMPARE(QGuiApplication::applicationDisplayName(), title);
        // The hook reads the About window's title and product-line label, then accepts it. This
        // lets the modal ShowAbout return without a user.
        QString aboutTitle, aboutLine;
        About::AboutHook() = [&](TfrmAbout& form) {
            aboutTitle = form.windowTitle();
            aboutLine = form.lblProductLine->text();
            form.accept();
        };
        // The hook is cleared right after the call, because it captures references to locals of
        // this function.
        About::ShowAbout();
        About::AboutHook() = nullptr;
        QCOMPARE(aboutTitle, title);
        QCOMPARE(aboutLine, About::ProductLineName(flavour));
        // The title ends with the product-line name that About shows. Flavour 1 is the exception,
        // whose title is the program's name alone.
        QVERIFY(title.endsWith(aboutLine) || flavour == 1);
        // The progress window is found by its object name among all widgets. If several match, the
        // last one visited wins.
        Prog::ShowProgress(QStringLiteral("..."));
        QString progressTitle;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("Progress"))
                progressTitle = w->windowTitle();
        Prog::HideProgress();
        QCOMPARE(progressTitle, title);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets and window exposure need.
QTEST_MAIN(TestProductLines)
#include "tst_productlines.moc"
