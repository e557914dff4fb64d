/*
 * Exercises LoginService::DoLogin, which takes a mode (typed, barcode or card), a scanned code,
 * connection settings, a password-only flag and the Boxes holding user name and password, and
 * returns an Outcome. A successful log-on opens the DataModule's connection, fills the global
 * log-on state and writes the database settings to the configuration. Typed and connection
 * failures show one error through the prompt, while badge and card misses stay silent. Shop
 * prepares one template copy with extra roles and workers for the whole class. Each test builds
 * its own Fixture, and several make their own database files, Access files or Firebird servers.
 */
#include "app/logon/LoginService.h"

#include "core/config/ConfigFile.h"
#include "core/crypto/CardHash.h"
#include "core/db/Sql.h"
#include "core/services/Subsystems.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "exchange/upgrade/NewDatabase.h"
#include "support/FirebirdServer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/mdbwriter/MdbWriter.h"

#include "backoffice/inventory/InvChange.h"
#include "exchange/access/ConvFixture.h"
#include "exchange/access/DbConvForm.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QtTest>

using namespace Login;

namespace {
// A copy of the template with a few workers, closed so that the log-on opens it itself.
struct Shop {
    QTemporaryDir dir;
    QString path;
    // Ids of the two roles added below; they stay 0 if the copy or the open fails, which
    // initTestCase catches.
    int roleOrders = 0, roleNull = 0;
    Shop() {
        path = TestSupport::CopyTemplate(dir);
        Db::Database db;
        if (path.isEmpty() || !db.open(Db::ParseLocation(path)))
            return;
        // The till role lists rights 4 and 11 in paramvalues; the plain role leaves paramvalues
        // NULL.
        roleOrders = Db::Sql::insertReturning(db,
                                              QStringLiteral("insert into secrole (name, paramvalues) values "
                                                             "('till', '4;11') returning secroleid"),
                                              {}, QStringLiteral("SECROLEID"))
                         .toInt();
        roleNull = Db::Sql::insertReturning(db,
                                            QStringLiteral("insert into secrole (name) values ('plain') returning "
                                                           "secroleid"),
                                            {}, QStringLiteral("SECROLEID"))
                       .toInt();
        // All three workers share isinvclerk '0' and ispurchman '1'; the other columns come from
        // each row.
        const QString w = QStringLiteral(
            "insert into worker (login, pwd, barcode, msrdata, isadmin, iscashier, isinvclerk, ispurchman, secroleid) "
            "values (?, ?, ?, ?, ?, ?, '0', '1', ?)");
        // bob is a cashier with the till role and with empty, not NULL, badge and card data.
        Db::Sql::exec(db, w,
                      {QStringLiteral("bob"), QStringLiteral("111"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral("0"), QStringLiteral("1"), roleOrders});
        // carl has badge B-CARL, a card hash built from two track strings, and the plain role.
        Db::Sql::exec(db, w,
                      {QStringLiteral("carl"), QStringLiteral("111"), QStringLiteral("B-CARL"),
                       EncryptUtils::CardHash(QStringLiteral("%B1"), QStringLiteral(";2"), QString()),
                       QStringLiteral("0"), QStringLiteral("0"), roleNull});
        // dora has NULL badge, card and role, and a password different from the other two.
        Db::Sql::exec(db, w,
                      {QStringLiteral("dora"), QStringLiteral("222"), QVariant(), QVariant(), QStringLiteral("0"),
                       QStringLiteral("0"), QVariant()});
    }
};

// Members are built in this order and destroyed in reverse, so the service and the installed
// module go before the DataModule they refer to.
struct Fixture {
    POSUtils::ScopedLogOn logOn;
    ScopedConfigIni config;
    TestSupport::RecordingPrompt prompt;
    DataModule dm;
    ScopedDataModule installed{dm};
    LoginService service{dm};
};
} // namespace

class TestLoginService : public QObject {
    Q_OBJECT
    std::unique_ptr<Shop> shop;

    // Runs a typed log-on against the shop file as a local database (server type 0, no server
    // name); DoLogin may rewrite the boxes, so they are copied out when asked for.
    Outcome typed(Fixture& f, const QString& user, const QString& password, bool passwordOnly = false,
                  Boxes* out = nullptr) {
        Boxes boxes{user, password};
        const Outcome o = f.service.DoLogin(Mode::Typed, {}, {shop->path, 0, {}}, passwordOnly, boxes);
        if (out)
            *out = boxes;
        return o;
    }

private slots:
    void initTestCase() {
        shop = std::make_unique<Shop>();
        QVERIFY(!shop->path.isEmpty());
        QVERIFY(shop->roleOrders > 0);
    }

    void administratorLogsOnWithTheFirstUsePassword() {
        Fixture f;
        POSUtils::ScopedFlavour flavour(1);
        // The first-use login and password are the constants the Upgrade code provides; the
        // flavour is pinned to 1 for the rights check below.
        QCOMPARE(
            typed(f, QString::fromLatin1(Upgrade::kFirstAdminLogin), QString::fromLatin1(Upgrade::kFirstAdminPassword)),
            Outcome::LoggedOn);
        const auto& s = POSUtils::LogOn();
        QVERIFY(s.CurrentWorkerId > 0);
        QVERIFY(s.IsAdmin);
        QCOMPARE(s.CurrentWorkerLogin, QStringLiteral("admin"));
        QCOMPARE(s.LoginUserName, QStringLiteral("admin"));
        QVERIFY(s.WorkerRights[9] && s.WorkerRights[38] && !s.WorkerRights[0]); // the seed role has no list
        QVERIFY(f.dm.co().isOpen());
        QVERIFY(f.dm.DbReconnect());
        // A successful log-on stores the database path as Alt_db.
        QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("Database"), QStringLiteral("Alt_db"), {}),
                 shop->path);
        QVERIFY(f.prompt.errors.isEmpty());
    }

    void typedFailuresKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // Login names are matched exactly: another case or a trailing blank counts as an unknown
        // user, not as a wrong password.
        QTest::newRow("unknown user") << "nobody"
                                      << "1" << int(Outcome::UnknownUser) << "UserName is incorrect!";
        QTest::newRow("login in other case") << "Admin"
                                             << "740382" << int(Outcome::UnknownUser) << "UserName is incorrect!";
        QTest::newRow("login with a trailing blank")
            << "admin "
            << "740382" << int(Outcome::UnknownUser) << "UserName is incorrect!";
        QTest::newRow("wrong password") << "admin"
                                        << "740383" << int(Outcome::WrongPassword) << "Password is incorrect!";
    }
    void typedFailuresKeepTheDialogOpen() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        Fixture f;
        Boxes boxes;
        // Each failure must show exactly its one message and leave nobody logged on, while
        // LoginUserName still keeps what was typed.
        QCOMPARE(int(typed(f, user, password, false, &boxes)), outcome);
        QCOMPARE(f.prompt.errors, QStringList{message});
        QCOMPARE(POSUtils::LogOn().CurrentWorkerId, 0);
        QCOMPARE(POSUtils::LogOn().LoginUserName, user);
        if (outcome == int(Outcome::WrongPassword))
            QVERIFY(boxes.password.isEmpty());
    }

    void rolesGiveTheirRights() {
        Fixture f;
        QCOMPARE(typed(f, QStringLiteral("bob"), QStringLiteral("111")), Outcome::LoggedOn);
        QList<int> granted;
        for (int n = 0; n < POSUtils::kRightsCount; ++n)
            if (POSUtils::LogOn().WorkerRights[n])
                granted << n;
        // The list '4;11' becomes exactly rights 4 and 11; the cashier and purchasing flags come
        // from the worker's own columns.
        QCOMPARE(granted, (QList<int>{4, 11}));
        QVERIFY(POSUtils::LogOn().IsCashier && POSUtils::LogOn().IsPurchMan && !POSUtils::LogOn().IsAdmin);
        // No role at all: an empty list, no right; then a NULL list after a re-log-on: the defaults.
        QCOMPARE(typed(f, QStringLiteral("dora"), QStringLiteral("222")), Outcome::LoggedOn);
        QVERIFY(std::none_of(POSUtils::LogOn().WorkerRights.begin(), POSUtils::LogOn().WorkerRights.end(),
                             [](bool b) { return b; }));
        QCOMPARE(typed(f, QStringLiteral("carl"), QStringLiteral("111")), Outcome::LoggedOn);
        // Right 12 without right 0 tells the defaults apart from both the till list and an empty
        // one.
        QVERIFY(POSUtils::LogOn().WorkerRights[12] && !POSUtils::LogOn().WorkerRights[0]);
    }

    void passwordOnlyTakesTheFirstWorkerAndNeverAnEmptyPassword() {
        Fixture f;
        Boxes boxes;
        // The typed name is ignored: the password alone picks bob, who was inserted before carl
        // with the same password, and the boxes come back with bob's name.
        QCOMPARE(typed(f, QStringLiteral("ignored"), QStringLiteral("111"), true, &boxes), Outcome::LoggedOn);
        QCOMPARE(boxes.userName, QStringLiteral("bob"));
        QCOMPARE(POSUtils::LogOn().LoginUserName, QStringLiteral("bob"));
        // A fresh fixture, so the worker id checked below starts from no log-on.
        Fixture g;
        QCOMPARE(typed(g, QString(), QString(), true), Outcome::WrongPassword);
        QCOMPARE(POSUtils::LogOn().CurrentWorkerId, 0);
    }

    void badgeAndCardLogOnSilentlyOrNotAtAll() {
        Fixture f;
        Boxes boxes;
        const ConnectionSettings conn{shop->path, 0, {}};
        // bob's badge and card are empty: empty data must not match him.
        QCOMPARE(f.service.DoLogin(Mode::Barcode, QString(), conn, false, boxes), Outcome::NoMatch);
        QCOMPARE(f.service.DoLogin(Mode::Card, QString(), conn, false, boxes), Outcome::NoMatch);
        QCOMPARE(f.service.DoLogin(Mode::Barcode, QStringLiteral("B-NONE"), conn, false, boxes), Outcome::NoMatch);
        QVERIFY(f.prompt.errors.isEmpty());
        QCOMPARE(POSUtils::LogOn().CurrentWorkerId, 0);
        QCOMPARE(f.service.DoLogin(Mode::Barcode, QStringLiteral("B-CARL"), conn, false, boxes), Outcome::LoggedOn);
        QCOMPARE(boxes.userName, QStringLiteral("carl"));
        // A badge log-on fills both boxes from the worker's row, password included.
        QCOMPARE(boxes.password, QStringLiteral("111"));
        Fixture g;
        Boxes other;
        // Card mode takes the hashed track data, here the same hash stored for carl; a fresh
        // fixture starts from no log-on.
        QCOMPARE(g.service.DoLogin(Mode::Card, EncryptUtils::CardHash(QStringLiteral("%B1"), QStringLiteral(";2"), {}),
                                   conn, false, other),
                 Outcome::LoggedOn);
        QCOMPARE(POSUtils::LogOn().CurrentWorkerLogin, QStringLiteral("carl"));
    }

    void refusedPathsConnectNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("serverType");
        QTest::addColumn<QString>("message");
        // A missing local file is named in its message; a share path given for server type 1 is
        // refused as well.
        QTest::newRow("missing file") << "/nonexistent/shop.fdb" << 0
                                      << "Database file /nonexistent/shop.fdb not found. Please choose correct path "
                                         "to DB in Login dialog.";
        QTest::newRow("share path to a server") << "\\\\server\\db\\shop.fdb" << 1 << "You are trying to connect";
    }
    void refusedPathsConnectNothing() {
        QFETCH(QString, path);
        QFETCH(int, serverType);
        QFETCH(QString, message);
        Fixture f;
        Boxes boxes{QStringLiteral("admin"), QStringLiteral("740382")};
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, {path, serverType, QStringLiteral("host")}, false, boxes),
                 Outcome::NotConnected);
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY2(f.prompt.errors[0].startsWith(message), qPrintable(f.prompt.errors[0]));
        // In both cases nothing is opened and exactly one error is shown, starting with the
        // expected text.
        QVERIFY(!f.dm.co().isOpen());
    }

    void accessFileWithoutConversionChangesNothing() {
        Fixture f;
        QTemporaryDir dir;
        // A real Access file, written by the test writer; it must come out byte for byte unchanged.
        const QString mdb = dir.filePath(QStringLiteral("OLD.MDB"));
        QString written;
        QVERIFY2(MdbWriter::WriteFromDescription(QStringLiteral("table Order\ncolumn ORDERID counter\nrow 1\n"), mdb,
                                                 &written),
                 qPrintable(written));
        QFile file(mdb);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // A prior Alt_db value, which the refused log-on must leave alone.
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"),
                                           QStringLiteral("/x.fdb"));
        Boxes boxes{QStringLiteral("admin"), QStringLiteral("740382")};
        // This test installs no conversion, so the Access file is refused with a "not available"
        // error.
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, {mdb, 0, {}}, false, boxes), Outcome::NotConnected);
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY(f.prompt.errors[0].contains(QLatin1String("not available")));
        QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("Database"), QStringLiteral("Alt_db"), {}),
                 QStringLiteral("/x.fdb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Hidden files are listed too, so any leftover temporary or converted file in the folder
        // fails the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("OLD.MDB")}));
        // FirebirdPathOf swaps the extension, here a mixed-case .Mdb, and keeps folder and base
        // name.
        QCOMPARE(Services::FirebirdPathOf(QStringLiteral("/a/B.Mdb")), QStringLiteral("/a/B.fdb"));
    }

    // The converter the start-up installs: the user converts, closes the window, and the log-on goes on
    // with the new file, which its version check brings to the program's version.
    void accessFileIsConvertedAndOpened() {
        Fixture f;
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("OLD.MDB"));
        QString error;
        QVERIFY2(ConvFixture::Shop().write(mdb, &error), qPrintable(error));
        // The conversion service and the stock engine are installed for this test only; the
        // previous ones are kept so they can be put back.
        Services::IAccessConversion* previous = Services::SetAccessConversion(&DBConv::TheAccessConversionService());
        const Services::StockEngineFactory engine = Services::StockEngineMaker();
        Inventory::InstallStockEngine();
        bool clicked = false;
        QTimer user;
        // Plays the user every 50 ms: the first tick that finds the visible converter window
        // presses Convert once, and later ticks close the window once the conversion has stopped
        // running.
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* form = qobject_cast<TfrmDBConv*>(w);
                if (!form || !form->isVisible())
                    continue;
                if (!clicked) {
                    clicked = true;
                    form->btnConvert->click();
                } else if (!form->Running()) {
                    form->close();
                }
            }
        });
        user.start(50);
        Boxes boxes{QStringLiteral("t1"), QStringLiteral("t1")};
        // The timer acts from whatever event loop runs while DoLogin waits for the converter
        // window to close.
        const Outcome outcome = f.service.DoLogin(Mode::Typed, {}, {mdb, 0, {}}, false, boxes);
        user.stop();
        // Restored before any check, since a failing QVERIFY returns at once and would leave them
        // installed.
        Services::StockEngineMaker() = engine;
        Services::SetAccessConversion(previous);
        QVERIFY2(outcome == Outcome::LoggedOn, qPrintable(f.prompt.errors.join(QLatin1Char('\n'))));
        // The log-on goes on with OLD.fdb beside the Access file, upgraded to version 113, holding
        // the fixture's two items and two orders.
        QCOMPARE(f.dm.co().location().path, dir.filePath(QStringLiteral("OLD.fdb")));
        QCOMPARE(Db::Sql::value(f.dm.co(), QStringLiteral("select val from dbinfo where param = 'version'"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("113"));
        QCOMPARE(Db::Sql::value(f.dm.co(), QStringLiteral("select count(*) from item")).toInt(), 2);
        QCOMPARE(Db::Sql::value(f.dm.co(), QStringLiteral("select count(*) from sorder")).toInt(), 2);
    }

    void newerDatabaseIsRefused() {
        QTemporaryDir dir;
        const QString path = TestSupport::CopyTemplate(dir);
        {
            Db::Database db;
            QVERIFY(db.open(Db::ParseLocation(path)));
            // 114 is one above the 113 that the conversion test expects after an upgrade, so this
            // file claims to come from a newer program.
            Db::Sql::exec(db, QStringLiteral("update DbInfo set val = '114' where param = 'version'"));
        }
        Fixture f;
        Boxes boxes{QStringLiteral("admin"), QStringLiteral("740382")};
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, {path, 0, {}}, false, boxes), Outcome::NotConnected);
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY(f.prompt.errors[0].startsWith(QLatin1String("You are trying to access database created by new")));
        QCOMPARE(POSUtils::LogOn().CurrentWorkerId, 0);
    }

    void bareFileNameLiesInTheDataFolder() {
        Fixture f;
        // A bare file name is placed in the data folder; an absolute path is kept as given.
        QCOMPARE(f.service.ResolveLocalPath(QStringLiteral("shop.fdb")),
                 f.dm.DataFolder() + QStringLiteral("shop.fdb"));
        QCOMPARE(f.service.ResolveLocalPath(QStringLiteral("/a/shop.fdb")), QStringLiteral("/a/shop.fdb"));
    }

    void logsOnThroughAServer() {
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const Db::Location location = server.location(QStringLiteral("remote.fdb"));
        QString error;
        QVERIFY2(Upgrade::CreateNewDatabase(location, &error), qPrintable(error));
        Fixture f;
        Boxes boxes{QStringLiteral("admin"), QStringLiteral("740382")};
        // The server name is host/port with blanks around it, which the log-on must accept.
        const ConnectionSettings conn{location.path, 1,
                                      QStringLiteral(" %1/%2 ").arg(location.host).arg(location.port)};
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, conn, false, boxes), Outcome::LoggedOn);
        QVERIFY(!f.dm.co().location().isLocal());
        // No server password was given, so the connection uses the built-in one.
        QVERIFY(f.dm.co().usesBuiltInPassword());
        QVERIFY(POSUtils::LogOn().IsAdmin);
        QCOMPARE(POSUtils::ConfigIni()->ReadInteger(QStringLiteral("Database"), QStringLiteral("DBServerType"), 0), 1);
        // Reconnection is switched off so that Disconnect really closes the connection before the
        // server stops.
        f.dm.SetDbReconnect(false);
        f.dm.Disconnect();
        server.stop();
    }

    // The shop's own server password: without it the built-in one is tried (with a warning in the log)
    // and refused; typed once in the log-on it is used, stored enciphered in the configuration, read
    // back at the next start and used again by the reconnection.
    void serverPasswordIsTheShops() {
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const Db::Location location = server.location(QStringLiteral("own.fdb"));
        QString error;
        QVERIFY2(Upgrade::CreateNewDatabase(location, &error), qPrintable(error));
        const QString own = QStringLiteral("Shop-4471x");
        {
            Db::Database admin;
            QVERIFY2(admin.open(location, {}, &error), qPrintable(error));
            // Gives the server's SYSDBA the shop's own password, so the built-in one no longer
            // works.
            Db::Sql::exec(admin, QStringLiteral("alter user SYSDBA password '%1' using plugin Srp").arg(own));
        }
        Fixture f;
        Boxes boxes{QStringLiteral("admin"), QStringLiteral("740382")};
        ConnectionSettings conn{location.path, 1, QStringLiteral("%1/%2").arg(location.host).arg(location.port), {}};
        // The refused attempt must log a warning naming the built-in password; QTest also fails
        // the test if that expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("built-in password")));
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, conn, false, boxes), Outcome::NotConnected);
        QCOMPARE(f.prompt.errors.size(), 1);

        conn.serverPassword = own;
        QCOMPARE(f.service.DoLogin(Mode::Typed, {}, conn, false, boxes), Outcome::LoggedOn);
        QCOMPARE(f.dm.co().credentials().password, own);
        QVERIFY(!f.dm.co().usesBuiltInPassword());
        const QString stored =
            POSUtils::ConfigIni()->ReadString(QStringLiteral("Database"), QStringLiteral("DBServerPassword"), {});
        QVERIFY(!stored.isEmpty());
        // The stored value must not hold the password in plain text.
        QVERIFY(!stored.contains(own));

        // The next start reads it back; a lost connection comes back with it.
        const ConnectionSettings next = LoginService::LoadDbSettings(f.dm.DataFolder());
        QCOMPARE(next.serverPassword, own);
        // With reconnection still on, Disconnect brings the connection straight back, using the
        // shop's password.
        f.dm.Disconnect();
        QVERIFY(f.dm.co().isOpen());
        QCOMPARE(f.dm.co().credentials().password, own);
        f.dm.SetDbReconnect(false);
        f.dm.Disconnect();
        Fixture again;
        // The stored cipher text is written into the new fixture's configuration; path, type and
        // server name are set by hand, so the password is the one part taken from LoadDbSettings.
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Database"), QStringLiteral("DBServerPassword"), stored);
        ConnectionSettings fromFile = LoginService::LoadDbSettings(again.dm.DataFolder());
        fromFile.path = location.path;
        fromFile.serverType = 1;
        fromFile.serverName = conn.serverName;
        QCOMPARE(again.service.DoLogin(Mode::Typed, {}, fromFile, false, boxes), Outcome::LoggedOn);
        QVERIFY(again.prompt.errors.isEmpty());
        again.dm.SetDbReconnect(false);
        again.dm.Disconnect();
        server.stop();
    }
};

QTEST_MAIN(TestLoginService)
#include "tst_loginservice.moc"
