/*
 * Runs the upgrade code against a Firebird server that the test fixture starts once in
 * initTestCase and stops in cleanupTestCase. The tests create a new database on that server,
 * refuse a wrong password, upgrade an old database after a server-side backup, and check that an
 * upgrade stops when that backup cannot be written. Because the server stays up across tests, each
 * test that creates a database uses its own file name.
 */
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"

#include "core/db/Sql.h"
#include "support/FirebirdServer.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using namespace Upgrade;

// The shared-database path: everything goes through a real Firebird server on 127.0.0.1.
class TestFirebirdServer : public QObject {
    Q_OBJECT
    TestSupport::FirebirdServer server;
private slots:
    // A failure here aborts the whole class, and the server's own error text is shown.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    void newDatabaseOnTheServer() {
        const Db::Location location = server.location(QStringLiteral("shared.fdb"));
        QString error;
        // The new database is expected to read back as schema version 113.
        QVERIFY2(CreateNewDatabase(location, &error), qPrintable(error));
        Db::Database db;
        // The location is turned into a string and parsed back, so the string form of a server
        // location must reopen the same database.
        QVERIFY2(db.open(Db::ParseLocation(location.toString()), {}, &error), qPrintable(error));
        QCOMPARE(TDbUpgrader(db).ReadDbVersion(), 113);
        // A non-ASCII name is written through a parameter and read back by its generated key, so
        // the text must survive the connection's character set unchanged.
        const int key =
            Db::Sql::insertReturning(db, QStringLiteral("INSERT INTO INVCAT (NAME) VALUES (?) RETURNING INVCATID"),
                                     {QStringLiteral("Ümlaut")}, QStringLiteral("INVCATID"))
                .toInt();
        QCOMPARE(Db::Sql::value(db, QStringLiteral("SELECT NAME FROM INVCAT WHERE INVCATID = ?"), {key}).toString(),
                 QStringLiteral("Ümlaut"));
    }

    void wrongPasswordGivesTheServerMessage() {
        Db::Database db;
        Db::Credentials c;
        c.password = QStringLiteral("wrong");
        QString error;
        // Only the password differs from the defaults. The open must fail, and the error must be
        // the server's, checked only for the word "password" in any case.
        QVERIFY(!db.open(server.location(QStringLiteral("shared.fdb")), c, &error));
        QVERIFY2(error.contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(error));
    }

    void olderServerDatabaseIsBackedUpByTheServerThenUpgraded() {
        const Db::Location location = server.location(QStringLiteral("old.fdb"));
        QString error;
        // A base database with the install rows is an older schema, at version 57 as the next test
        // shows.
        QVERIFY2(CreateBaseDatabase(location, &error), qPrintable(error));
        Db::Database db;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        QVERIFY2(InsertNewInstallRows(db, &error), qPrintable(error));
        TestSupport::RecordingPrompt prompt;
        // CheckDbVersion asks exactly one question, then upgrades to 113 and leaves a non-empty
        // ".bak" file beside the database.
        QVERIFY2(CheckDbVersion(db, &error), qPrintable(error));
        QCOMPARE(prompt.questions.size(), 1);
        QCOMPARE(TDbUpgrader(db).ReadDbVersion(), 113);
        // location.path is read as a local file path, since the server runs on the same machine.
        QVERIFY(QFileInfo(location.path + QStringLiteral(".bak")).size() > 0);
    }

    void failedServerBackupStopsTheUpgrade() {
        const Db::Location location = server.location(QStringLiteral("old2.fdb"));
        QString error;
        QVERIFY2(CreateBaseDatabase(location, &error), qPrintable(error));
        Db::Database db;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        QVERIFY2(InsertNewInstallRows(db, &error), qPrintable(error));
        QVERIFY(QDir().mkpath(location.path + QStringLiteral(".bak/blocked"))); // the server cannot write there
        TestSupport::RecordingPrompt prompt;
        QString message;
        // With the backup target blocked, CheckDbVersion fails and its message says the backup did
        // not start.
        QVERIFY(!CheckDbVersion(db, &message));
        QVERIFY2(message.contains(QLatin1String("did not start")), qPrintable(message));
        // A fresh connection confirms that the database is still at 57, so no upgrade step ran
        // after the failed backup.
        Db::Database again;
        QVERIFY(again.open(location));
        QCOMPARE(TDbUpgrader(again).ReadDbVersion(), 57);
    }
};

QTEST_GUILESS_MAIN(TestFirebirdServer)
#include "tst_firebird_server.moc"
