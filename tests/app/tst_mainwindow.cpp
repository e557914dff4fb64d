/*
 * Runs the real main window against a copy of the template database in a temporary home, answering
 * the log-on dialog through TfrmMain::LoginHook. The tests cover menus, toolbar and shortcuts by
 * rights and flavour; order-screen verdicts; the order on screen saved on every way of leaving;
 * the configuration written or kept; placement restore; and the built-in server password notice.
 * initTestCase adds a worker with a non-admin role and registers the security roles page. Each
 * test then installs a DataModule, sets the answer and builds TfrmMain. FormCreate's result tells
 * whether start-up got past log-on.
 */
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"
#include "app/main/RefreshListener.h"
#include "app/main/MainOrderActionsHost.h"
#include "core/services/OrderScreen.h"
#include "app/security/SecRolesPage.h"
#include "app/shutdown/QuitOnSignal.h"
#include "sales/order/OrderScreen.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "devices/DeviceHolder.h"
#include "core/util/ProgramLog.h"
#include "exchange/upgrade/NewDatabase.h"
#include "support/FirebirdServer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include "widgets/panel/VelmorPanel.h"
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QtTest>

#include <csignal>

namespace {
// Shots for people to look at, when asked for.
void shot(QWidget* w, const char* name) { TestSupport::SaveScreenshot(w, QString::fromLatin1(name)); }

// Answers the log-on dialog: OK with these boxes, or Cancel for an empty user name.
void answer(const QString& user, const QString& password, const char* shotName = nullptr) {
    // The hook stays installed until the next answer call replaces it; strings are captured by
    // value so they outlive this function.
    TfrmMain::LoginHook() = [=](TfrmLogin& form) {
        QTimer::singleShot(0, &form, [&form, user, password, shotName] {
            if (shotName) {
                // The password box is masked before the screenshot is taken, and filled with the
                // real password only afterwards.
                form.edtUserPsw->setText(QStringLiteral("******"));
                shot(&form, shotName);
            }
            if (user.isEmpty()) {
                form.reject();
                return;
            }
            form.edtUserName->setText(user);
            form.edtUserPsw->setText(password);
            form.btnOK->click();
            if (form.isVisible())
                form.reject(); // a failed attempt: give up so that the test goes on
        });
    };
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString dataFolder;
    TestSupport::RecordingPrompt prompt;

    // FormCreate runs the log-on through the hook; its result goes out through created and the
    // window is returned either way, so a failed start can still be inspected.
    std::unique_ptr<TfrmMain> makeMain(DataModule& dm, bool* created) {
        auto main = std::make_unique<TfrmMain>(dm, std::make_unique<DeviceHolder>());
        *created = main->FormCreate();
        return main;
    }

private slots:
    void initTestCase() {
        // Redirecting HOME moves DataModule's data folder into the temporary dir; the next checks
        // make sure it did.
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        DataModule probe;
        dataFolder = probe.DataFolder();
        QVERIFY(dataFolder.startsWith(home.path()));
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
        QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        Db::Database db;
        QVERIFY(db.open(Db::ParseLocation(dataFolder + QStringLiteral("vantor.fdb"))));
        // A role is inserted and its generated id read back, then given to worker olga, password
        // 5, who has none of the admin, cashier, inventory or purchasing flags.
        const int role = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into secrole (name, paramvalues) values "
                                                                 "('orders', '12') returning secroleid"),
                                                  {}, QStringLiteral("SECROLEID"))
                             .toInt();
        Db::Sql::exec(db,
                      QStringLiteral("insert into worker (login, pwd, isadmin, iscashier, isinvclerk, ispurchman, "
                                     "secroleid) values ('olga', '5', '0', '0', '0', '0', ?)"),
                      {role});
        POSUtils::SetProductFlavour(1);
        // The factory reads frmDM() when the page is made, so it uses whichever data module is
        // installed at that time.
        PageRegistry::RegisterPage(QStringLiteral("SecRoles"), [] { return new TfrmSecRoles(frmDM()); });
    }

    // An administrator in flavour 1: every main menu but Hotel, hidden service commands with live
    // shortcuts, shortcuts for hidden commands, order-screen verdicts, and Log Off with Cancel.
    void administratorSeesEveryMenu() {
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        answer(QStringLiteral("admin"), QStringLiteral("740382"), "login");
        // A first start greets before the log-on.
        int welcomed = 0;
        // The welcome hook runs before the log-on, so it must find no one logged in.
        MainParts::Parts().welcome = [&welcomed] {
            QVERIFY(!POSUtils::LogOn().LoggedIn);
            ++welcomed;
        };
        bool created = false;
        auto main = makeMain(dm, &created);
        // Cleared at once so later window builds in this run do not call it.
        MainParts::Parts().welcome = nullptr;
        QVERIFY(created);
        QCOMPARE(welcomed, 1);
        QVERIFY(POSUtils::LogOn().LoggedIn);
        main->resize(1280, 780);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        for (const char* m : {"mnuAction", "mnuView", "mnuConfiguration", "mnuHelp", "mnuAccounting"})
            QVERIFY2(main->Menu(QString::fromLatin1(m))->menuAction()->isVisible(), m);
        QVERIFY(!main->Menu(QStringLiteral("mnuHotel"))->menuAction()->isVisible());
        // The command that opens the sales pages in the HTML viewer.
        auto* sample = main->findChild<QAction*>(QStringLiteral("actSalesPages"));
        QVERIFY(sample && main->Menu(QStringLiteral("mnuHelp"))->actions().contains(sample));
        QVERIFY(main->Action(QStringLiteral("actSecRoles"))->isVisible());
        // The service commands never show; their shortcuts stay.
        for (const char* a : {"actService", "actService2", "actService3", "actSQLConsole"}) {
            QVERIFY2(!main->Action(QString::fromLatin1(a))->isVisible(), a);
            QVERIFY2(!main->Action(QString::fromLatin1(a))->shortcut().isEmpty(), a);
        }
        // Retail: no refresh listener.
        QVERIFY(!main->srvUDP->Active());
        // New Order shows on the toolbar while Stays does not.
        QVERIFY(main->ToolButton(QStringLiteral("btnNewOrder"))->isVisible());
        QVERIFY(!main->ToolButton(QStringLiteral("btnStays"))->isVisible());
        QVERIFY(main->barStatusWorker->text().startsWith(QLatin1String("admin")));
        QVERIFY(POSUtils::LogOn().WorkstationId > 0);
        shot(main.get(), "main-admin");
        // Each menu is popped up and shot only when screenshots were asked for.
        if (TestSupport::ScreenshotsWanted()) {
            for (const char* m : {"mnuAction", "mnuView", "mnuConfiguration", "mnuHelp", "mnuInventory",
                                  "mnuPurchasing", "mnuAccounting"}) {
                QMenu* menu = main->Menu(QString::fromLatin1(m));
                menu->popup(main->mapToGlobal(QPoint(10, 30)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                shot(menu, m);
                menu->hide();
            }
        }

        // Ins opens the (still empty) order page; the roles page is reached from its command.
        QTest::keyClick(main.get(), Qt::Key_Insert);
        // Ins shows the order page header even though no order page exists yet.
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("New Order"));
        main->Action(QStringLiteral("actSecRoles"))->trigger();
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Security Roles"));
        auto* roles = qobject_cast<TfrmSecRoles*>(POSUtils::CurrentPage());
        QVERIFY(roles);
        QVERIFY(roles->isVisible());
        shot(main.get(), "main-secroles");

        // Narrowing the window drops the yielding toolbar buttons from the end.
        main->resize(700, 600);
        // At 700 px btnEmailSender is dropped; at 1600 px it returns.
        QVERIFY(!main->ToolButton(QStringLiteral("btnEmailSender"))->isVisible());
        main->resize(1600, 780);
        QVERIFY(main->ToolButton(QStringLiteral("btnEmailSender"))->isVisible());

        // A toolbar toggle refreshes the frame and the rights still hold.
        main->Action(QStringLiteral("actToolbarHeader"))->trigger();
        // The header toolbar toggles off and back on with the same command.
        QVERIFY(!main->pnlHeader->isVisible());
        main->Action(QStringLiteral("actToolbarHeader"))->trigger();
        QVERIFY(main->pnlHeader->isVisible());

        // Hidden only by the flavour: the shortcut still runs the command (its placeholder until it lands).
        QVERIFY(!main->Action(QStringLiteral("actTransferOrder"))->isVisible());
        // Transfer Order is hidden by the flavour, yet F4 shows its placeholder header.
        QTest::keyClick(main.get(), Qt::Key_F4);
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Transfer Order"));
        // ... unless the order screen refuses it for the document it holds.
        {
            // The host finds its window through the getter, which is what it switches actions on.
            MainOrderActionsHost verdicts([&main] { return main.get(); });
            verdicts.SetOrderActionEnabled(QStringLiteral("actTransferOrder"), false);
            QVERIFY(!verdicts.OrderActionEnabled(QStringLiteral("actTransferOrder")));
            // The roles page is shown first, so the header would change if F4 ran Transfer Order.
            main->Action(QStringLiteral("actSecRoles"))->trigger();
            QTest::keyClick(main.get(), Qt::Key_F4);
            QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Security Roles"));
            // RunOrderCommand returns true for a known command even while refused, but runs
            // nothing; only an unknown name gives false.
            QVERIFY(verdicts.RunOrderCommand(QStringLiteral("actTransferOrder"))); // refused: nothing
            QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Security Roles"));
            verdicts.SetOrderActionEnabled(QStringLiteral("actTransferOrder"), true);
            QVERIFY(verdicts.OrderActionEnabled(QStringLiteral("actTransferOrder")));
            QVERIFY(verdicts.RunOrderCommand(QStringLiteral("actTransferOrder")));
            QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Transfer Order"));
            QVERIFY(!verdicts.RunOrderCommand(QStringLiteral("actNoSuchCommand")));
        }
        // An administrator's Ctrl+Alt+N asks for the next order number.
        QString asked;
        // 200 ms later the open modal dialog's title is taken and the dialog closed; QTRY_COMPARE
        // waits for it.
        QTimer::singleShot(200, [&asked] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                asked = w->windowTitle();
                w->close();
            }
        });
        QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(asked, QStringLiteral("Order number change"));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));

        // Log Off then Cancel ends the program.
        answer(QString(), QString());
        // F10 logs off; the empty answer cancels the new log-on, which hides the window and leaves
        // no one logged in.
        QTest::keyClick(main.get(), Qt::Key_F10);
        QTRY_VERIFY(!main->isVisible());
        QVERIFY(!POSUtils::LogOn().LoggedIn);
    }

    // olga's role allows the order list but not new orders, configuration, inventory or
    // purchasing.
    void workerWithOrdersOnlyCannotStartOrders() {
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        answer(QStringLiteral("olga"), QStringLiteral("5"));
        bool created = false;
        auto main = makeMain(dm, &created);
        QVERIFY(created);
        main->resize(1280, 780);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QVERIFY(main->ToolButton(QStringLiteral("btnOrders"))->isVisible());
        QVERIFY(!main->ToolButton(QStringLiteral("btnNewOrder"))->isVisible());
        QVERIFY(!main->Action(QStringLiteral("actNewOrder"))->isEnabled());
        QVERIFY(!main->Menu(QStringLiteral("mnuConfiguration"))->menuAction()->isVisible());
        QVERIFY(!main->Menu(QStringLiteral("mnuInventory"))->menuAction()->isVisible());
        QVERIFY(!main->Menu(QStringLiteral("mnuPurchasing"))->menuAction()->isVisible());
        shot(main.get(), "main-worker12");
        POSUtils::ResetCurrentPage();
        QTest::keyClick(main.get(), Qt::Key_Insert);
        QTest::keyClick(main.get(), Qt::Key_F5);
        // The test expects no current page after Ins and F5 from this worker.
        QVERIFY(POSUtils::CurrentPage() == nullptr); // neither Ins nor F5 did anything
        // The service shortcuts do nothing for a worker who is not an administrator.
        POSUtils::LogOn().PresetOrderNo = 0;
        // PresetOrderNo is zeroed first, so an unchanged 0 shows Ctrl+Alt+N asked nothing.
        QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(main.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(main.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(POSUtils::CurrentPage() == nullptr);
        QCOMPARE(POSUtils::LogOn().PresetOrderNo, 0);
        main->Action(QStringLiteral("actOrders"))->trigger();
        QCOMPARE(POSUtils::HeaderText(), QStringLiteral("Orders"));
        // A toolbar toggle refreshes the frame; what the rights hide stays hidden.
        main->Action(QStringLiteral("actToolbarStatus"))->trigger();
        // Two toggles leave the status bar as it was, but re-run the rights; the actions below
        // must stay hidden.
        main->Action(QStringLiteral("actToolbarStatus"))->trigger();
        for (const char* a : {"actClients", "actShifts", "actNewQuote", "actQuotes"})
            QVERIFY2(!main->Action(QString::fromLatin1(a))->isVisible(), a);
        QVERIFY(!main->ToolButton(QStringLiteral("btnClients"))->isVisible());
    }

    // The order screen switches the order commands; what the worker's rights refuse stays refused, and
    // the screen decides again whenever the rights are applied.
    void orderScreenVerdictsKeepRights() {
        // olga logs on, so the rights of her role limit what the screen's verdicts can enable.
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        answer(QStringLiteral("olga"), QStringLiteral("5"));
        bool created = false;
        auto main = makeMain(dm, &created);
        QVERIFY(created);
        // Counts UpdateButtons calls; SetOrderScreen returns the screen it replaces, put back at
        // the end.
        struct CountingScreen : Services::NullOrderScreen {
            int updates = 0;
            void UpdateButtons() override { ++updates; }
        } screen;
        Services::IOrderScreen* previous = Services::SetOrderScreen(&screen);
        MainOrderActionsHost host([&main] { return main.get(); });
        QAction* printBill = main->Action(QStringLiteral("actPrintBill"));
        QAction* split = main->Action(QStringLiteral("actSplitOrder"));
        host.SetOrderActionEnabled(QStringLiteral("actPrintBill"), false);
        QVERIFY(!printBill->isEnabled());
        QVERIFY(!host.OrderActionEnabled(QStringLiteral("actPrintBill")));
        host.SetOrderActionEnabled(QStringLiteral("actPrintBill"), true);
        QVERIFY(printBill->isEnabled());
        // olga's rights refuse split, so an enabling verdict leaves it disabled and reported as
        // such.
        host.SetOrderActionEnabled(QStringLiteral("actSplitOrder"), true); // right 4 missing
        QVERIFY(!split->isEnabled());
        QVERIFY(!host.OrderActionEnabled(QStringLiteral("actSplitOrder")));
        // Applying the rights asks the order screen to decide once more, so the count goes to 1.
        main->ApplyRights();
        QCOMPARE(screen.updates, 1);
        Services::SetOrderScreen(previous);
    }

    // However the run ends (Exit, the window closed, a termination signal) and when the worker logs
    // off, the order on screen is saved while its database is still open: what was typed is kept, and
    // no "database is not open" message appears.
    void leavingSavesTheOrderOnScreen_data() {
        // One row per way of leaving; the test body branches on the string.
        QTest::addColumn<QString>("way");
        QTest::newRow("Exit") << QStringLiteral("exit");
        QTest::newRow("window closed") << QStringLiteral("close");
        QTest::newRow("termination signal") << QStringLiteral("signal");
        QTest::newRow("log off") << QStringLiteral("logoff");
    }
    void leavingSavesTheOrderOnScreen() {
        QFETCH(QString, way);
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        answer(QStringLiteral("admin"), QStringLiteral("740382"));
        bool created = false;
        auto main = makeMain(dm, &created);
        QVERIFY(created);
        // The order page uses dm's connection and has no scanner; CreateOrderPage then makes
        // frmOrder, shown with the window.
        OrderScreen::RegisterOrderPage([&dm]() -> Db::Database& { return dm.co(); },
                                       []() -> Services::IPOSScanner* { return nullptr; });
        POSUtils::CreateOrderPage();
        main->resize(1280, 780);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QVERIFY(frmOrder && frmOrder->isVisible());
        frmOrder->MakeNewOrder(0);
        const int id = frmOrder->OrderId();
        QVERIFY(id != 0);
        frmOrder->findChild<QLineEdit*>(QStringLiteral("edtPersons"))->setText(QStringLiteral("7")); // not saved yet

        // A second connection reads what the database file holds, apart from the window's own
        // connection.
        Db::Database check;
        QVERIFY(check.open(Db::ParseLocation(dataFolder + QStringLiteral("vantor.fdb"))));
        const auto persons = [&] {
            return Db::Sql::value(check, QStringLiteral("select persons from SOrder where orderid=?"), {id}).toInt();
        };
        // The stored count is still 1, so the typed 7 has not been saved yet.
        QCOMPARE(persons(), 1);
        prompt.errors.clear();
        if (way == QLatin1String("exit")) {
            main->Action(QStringLiteral("actExit"))->trigger();
        } else if (way == QLatin1String("close")) {
            main->close();
        } else if (way == QLatin1String("signal")) {
            // Handles termination signals only while quit is alive, within this branch.
            MainParts::QuitOnSignal quit;
            QVERIFY(quit.Install());
            // SIGTERM is raised once the event loop runs; exec returning 0 with Requested true
            // shows the handler quit the loop with the window still open.
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(quit.Requested());
            QVERIFY(main->isVisible()); // the run ends without a close
        } else {
            int savedAtLogOn = -1;
            // The log-on hook reads the stored count when the dialog opens, then cancels the
            // dialog.
            TfrmMain::LoginHook() = [&](TfrmLogin& form) {
                savedAtLogOn = persons();
                QTimer::singleShot(0, &form, [&form] { form.reject(); });
            };
            main->Action(QStringLiteral("actLogOff"))->trigger();
            QCOMPARE(savedAtLogOn, 7); // before the dialog could change the connection
        }
        main.reset(); // as the run ends: the window goes before the data module
        // Clears the order page factory, whose lambda refers to this test's data module.
        POSUtils::SetOrderPageFactory({});
        QCOMPARE(persons(), 7);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(QStringLiteral("; "))));
    }

    // A cancelled log-on still writes default.cfg, and the next start can read its values back.
    void cancelledLogOnEndsAndStillWritesTheConfiguration() {
        POSUtils::ScopedLogOn logOn;
        const QString cfg = dataFolder + QStringLiteral("default.cfg");
        // The file is removed first, so its presence afterwards proves this run wrote it.
        QFile::remove(cfg);
        {
            DataModule dm;
            ScopedDataModule installed(dm);
            answer(QString(), QString());
            bool created = true;
            auto main = makeMain(dm, &created);
            QVERIFY(!created);
            QVERIFY(!POSUtils::LogOn().LoggedIn);
        }
        // Checked after the data module's scope has closed, once the window and data module are
        // both gone.
        QVERIFY(QFile::exists(cfg));
        // The next start reads what the last one wrote.
        QVERIFY(POSUtils::LoadSettingsFile(cfg));
        // frmLogin's ShowMore was written as true.
        QCOMPARE(POSUtils::ConfigIni()->ReadBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), false), true);
    }

    // A configuration that cannot be read makes start-up fail with one error and leaves the file
    // byte for byte as it was.
    void corruptConfigurationEndsWithoutWriting() {
        POSUtils::ScopedLogOn logOn;
        const QString cfg = dataFolder + QStringLiteral("default.cfg");
        QFile::remove(cfg);
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Content the settings reader must reject as corrupt.
        f.write("QUJDREVG;AAAA\r\n");
        f.close();
        prompt.errors.clear();
        {
            DataModule dm;
            ScopedDataModule installed(dm);
            bool created = true;
            auto main = makeMain(dm, &created);
            QVERIFY(!created);
            QVERIFY(main->ConfigCorrupt());
            QCOMPARE(prompt.errors, QStringList{QStringLiteral("Configuration file is corrupted.")});
        }
        QFile again(cfg);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // The file is compared byte for byte after the window and data module are gone.
        QCOMPARE(again.readAll(), QByteArray("QUJDREVG;AAAA\r\n"));
        QFile::remove(cfg);
    }

    // RestorePlacement must never restore a minimised state and must bring the window's centre
    // onto the primary screen's available area.
    void storedMinimisedStateIsNeverRestored() {
        ScopedConfigIni ini;
        QWidget w;
        w.setObjectName(QStringLiteral("frmSome"));
        // WindState 1 stored together with a position of -30000 on both axes, far off any screen.
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmSome"), QStringLiteral("WindState"), 1);
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmSome"), QStringLiteral("Left"), -30000);
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmSome"), QStringLiteral("Top"), -30000);
        POSUtils::RestorePlacement(&w);
        QVERIFY(!(w.windowState() & Qt::WindowMinimized));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(w.geometry().center()));
    }

    // Connected to a server with the program's built-in password, the status bar says so and the
    // program log records it; after a log-on to a local database the notice is gone.
    void builtInServerPasswordShowsInTheStatusBar() {
        // A separate database server, with a new database created on it through the upgrade code.
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const Db::Location location = server.location(QStringLiteral("shared.fdb"));
        QString error;
        QVERIFY2(Upgrade::CreateNewDatabase(location, &error), qPrintable(error));
        QTemporaryDir logDir;
        // The program log is installed into a temporary file, so the warning can be read back.
        const QString log = logDir.filePath(QLatin1String(ProgramLog::kFileName));
        ProgramLog::Install(log);
        // Fills the path, the server type index and the server name before OK; a dialog left open
        // after OK is rejected.
        const auto logOnTo = [](const QString& path, int type, const QString& server) {
            TfrmMain::LoginHook() = [=](TfrmLogin& form) {
                QTimer::singleShot(0, &form, [&form, path, type, server] {
                    form.edtPath->setText(path);
                    form.cbxServerType->setCurrentIndex(type);
                    form.edtServerName->setText(server);
                    form.edtUserName->setText(QStringLiteral("admin"));
                    form.edtUserPsw->setText(QStringLiteral("740382"));
                    form.btnOK->click();
                    if (form.isVisible())
                        form.reject();
                });
            };
        };
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        // Type 1 with a host/port server name reaches the remote database.
        logOnTo(location.path, 1, QStringLiteral("%1/%2").arg(location.host).arg(location.port));
        bool created = false;
        auto main = makeMain(dm, &created);
        QVERIFY(created);
        // The connection made by the log-on uses the built-in password, which is what brings up
        // the notice.
        QVERIFY(dm.co().usesBuiltInPassword());
        main->resize(1280, 780);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QLabel* notice = main->findChild<QLabel*>(QStringLiteral("barStatusServerPassword"));
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), Db::BuiltInPasswordNotice());
        shot(main.get(), "main-builtin-password");
        // The log is uninstalled before its file is read.
        ProgramLog::Uninstall();
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("warning: The database server")));

        // Logging off and back on to the local file with type 0 hides the notice.
        logOnTo(dataFolder + QStringLiteral("vantor.fdb"), 0, QString());
        main->Action(QStringLiteral("actLogOff"))->trigger();
        QVERIFY(POSUtils::LogOn().LoggedIn);
        QVERIFY(dm.co().location().isLocal());
        QVERIFY(!notice->isVisible());
        // The window goes before the server it is connected to is stopped.
        main.reset();
        server.stop();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
