/*
 * Tests CheckDbVersion on databases in four states: a current template copy, one whose DBINFO
 * version is raised above 113, one whose version is not a number, and a version-57 database that
 * makeOldDatabase builds. RecordingPrompt collects the questions and errors the check raises, and
 * its answer decides whether an old database is upgraded. After each run the tests check whether
 * the connection is still open, what version the file and its backup copies read through
 * versionOf, and that the copy is made before any upgrade step and is never written over an
 * existing backup.
 */
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"

#include "core/db/Sql.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Upgrade;

namespace {
// A new install at version 57 (schema and first rows), the state an old database is in.
bool makeOldDatabase(const QString& path, QString* error) {
    // The location is parsed once and used both to create the file and to open it, so the rows go
    // into the same database the schema was created in.
    const Db::Location location = Db::ParseLocation(path);
    if (!CreateBaseDatabase(location, error))
        return false;
    Db::Database db;
    // The rows are only inserted when the open succeeds; either failure leaves its message in
    // error and returns false.
    return db.open(location, {}, error) && InsertNewInstallRows(db, error);
}

// Opens its own connection, so the version is read from what is on disk and not from a connection
// the test still holds.
int versionOf(const QString& path) {
    Db::Database db;
    // A file that cannot be opened, such as a backup that was never written, gives -1, and then
    // any QCOMPARE against 57 fails.
    if (!db.open(Db::ParseLocation(path)))
        return -1;
    return TDbUpgrader(db).ReadDbVersion();
}
} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void currentDatabaseIsAcceptedWithoutQuestions() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        // At the current version the check must not ask anything, must keep the connection open
        // and must leave no ".bak" beside the file.
        QVERIFY(CheckDbVersion(t.db()));
        QVERIFY(t.db().isOpen());
        QVERIFY(prompt.questions.isEmpty());
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".bak")));
    }

    void newerDatabaseIsRefused() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Setting the version to 114, one past the 113 an upgrade reaches, makes the database look
        // as if a newer program created it.
        Db::Sql::exec(t.db(), QStringLiteral("UPDATE DBINFO SET VAL = '114' WHERE PARAM = 'version'"));
        TestSupport::RecordingPrompt prompt;
        QString message;
        // A refusal returns false, fills the message, raises exactly one error and closes the
        // connection, so nothing can go on to use that database.
        QVERIFY(!CheckDbVersion(t.db(), &message));
        QVERIFY(message.startsWith(QLatin1String("You are trying to access database created by new version")));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(!t.db().isOpen());
    }

    void unreadableVersionOpensNothing() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A version that does not read as a number takes the refusal path too, with one error and
        // a closed connection, but the test does not check its message.
        Db::Sql::exec(t.db(), QStringLiteral("UPDATE DBINFO SET VAL = 'x' WHERE PARAM = 'version'"));
        TestSupport::RecordingPrompt prompt;
        QVERIFY(!CheckDbVersion(t.db()));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(!t.db().isOpen());
    }

    void olderDatabaseCancelledChangesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        QString error;
        QVERIFY2(makeOldDatabase(path, &error), qPrintable(error));
        TestSupport::RecordingPrompt prompt;
        // Answering No to the single upgrade question must close the database, make no backup and
        // leave the file at version 57.
        prompt.answer = false;
        Db::Database db;
        QVERIFY(db.open(Db::ParseLocation(path)));
        QVERIFY(!CheckDbVersion(db));
        QCOMPARE(prompt.questions.size(), 1);
        QVERIFY(!db.isOpen());
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        QCOMPARE(versionOf(path), 57);
    }

    void olderDatabaseIsCopiedThenUpgraded() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        QString error;
        QVERIFY2(makeOldDatabase(path, &error), qPrintable(error));
        TestSupport::RecordingPrompt prompt;
        Db::Database db;
        QVERIFY(db.open(Db::ParseLocation(path)));
        QVERIFY2(CheckDbVersion(db, &error), qPrintable(error));
        QVERIFY(db.isOpen());
        // The upgrade reports its step errors as informations, so an empty list means that every
        // step ran cleanly.
        QVERIFY(prompt.informations.isEmpty()); // no upgrade errors
        QCOMPARE(TDbUpgrader(db).ReadDbVersion(), 113);
        db.close();
        // After the upgrade the backup still reads 57, which shows the copy was taken before the
        // first upgrade step.
        QCOMPARE(versionOf(path + QStringLiteral(".bak")), 57);
    }

    // An earlier copy (after an Access conversion: the shop's previous database) is never replaced.
    void earlierCopyIsKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        QString error;
        QVERIFY2(makeOldDatabase(path, &error), qPrintable(error));
        // A ".bak" that is already there holds text and not a database, so any write over it would
        // show up in the comparison below.
        QFile earlier(path + QStringLiteral(".bak"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the shop's previous database");
        earlier.close();
        TestSupport::RecordingPrompt prompt;
        Db::Database db;
        QVERIFY(db.open(Db::ParseLocation(path)));
        QVERIFY2(CheckDbVersion(db, &error), qPrintable(error));
        db.close();
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("the shop's previous database"));
        // With ".bak" taken, the copy goes to ".bak.2", and that copy holds the pre-upgrade
        // version.
        QCOMPARE(versionOf(path + QStringLiteral(".bak.2")), 57);
    }

    void failedCopyStopsTheUpgrade() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.fdb"));
        QString error;
        QVERIFY2(makeOldDatabase(path, &error), qPrintable(error));
        // A folder where the copy must go makes the copy fail (permissions do not stop root).
        QVERIFY(QDir().mkpath(path + QStringLiteral(".bak.part/x")));
        TestSupport::RecordingPrompt prompt;
        Db::Database db;
        QVERIFY(db.open(Db::ParseLocation(path)));
        QString message;
        QVERIFY(!CheckDbVersion(db, &message));
        QVERIFY2(message.contains(QLatin1String("did not start")), qPrintable(message));
        // Once the copy fails, the upgrade never starts, so the file still reads 57.
        QCOMPARE(versionOf(path), 57);
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
