// A file copy of a database that another connection writes to meanwhile: the copy opens as an
// ordinary database holding what was committed before the copy began, and the original leaves
// backup mode whatever happened to the copy.

#include "core/db/LiveCopy.h"
#include "core/db/Sql.h"
#include "support/FirebirdServer.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

class TestLiveCopy : public QObject {
    Q_OBJECT
private:
    // Reads the monitoring table's backup state for the given connection; the tests require it to
    // read 0 after every copy, on the original and on the copy alike.
    static int backupState(Db::Database& db) {
        return Db::Sql::value(db, QStringLiteral("select mon$backup_state from mon$database")).toInt();
    }
    static int siteRows(Db::Database& db) {
        return Db::Sql::value(db, QStringLiteral("select count(*) from zsite")).toInt();
    }

private slots:
    void copyWhileAnotherConnectionWrites() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // These 50 committed rows form the baseline count `before`, taken before any second
        // connection exists.
        for (int i = 0; i < 50; ++i)
            Db::Sql::exec(t.db(), QStringLiteral("insert into zsite (workerid, sdate) values (?, current_timestamp)"),
                          {i});
        const int before = siteRows(t.db());

        // A second connection of this process keeps committing rows while the copy is taken.
        std::atomic<bool> stop{false};
        // Incremented only after an insert returns, so the final check treats it as the number of
        // rows the writer has committed.
        std::atomic<int> written{0};
        // Set by the writer thread when it cannot open its connection or an insert throws; the
        // wait loops also stop on it, so a failed writer cannot hang the test.
        QString writerError;
        std::thread writer([&] {
            // A separately named connection to the same file, so its inserts compete with the copy
            // the way another client's would.
            Db::Database other(QStringLiteral("livecopy-writer"));
            if (!other.open(Db::ParseLocation(t.path()), {}, &writerError))
                return;
            try {
                while (!stop) {
                    Db::Sql::exec(other,
                                  QStringLiteral("insert into zsite (workerid, sdate) values (-1, current_timestamp)"));
                    ++written;
                }
            } catch (const Db::SqlError& e) {
                writerError = e.message();
            }
        });
        // Waits until at least 20 writer rows are committed, so the copy starts while writes are
        // still going on.
        while (written < 20 && writerError.isEmpty())
            QThread::msleep(5);
        const QString copyPath = t.dirPath() + QStringLiteral("/copy.fdb");
        QString error;
        const bool copied = Db::CopyLiveDatabase(t.db(), t.path(), copyPath, &error);
        // Snapshot taken as soon as the copy returns; no row committed after this point may appear
        // in the copy.
        const int writtenDuringCopy = written;
        // Twenty more writes after the copy show that the original still accepts writes once
        // backup mode has ended.
        while (written < writtenDuringCopy + 20 && writerError.isEmpty())
            QThread::msleep(5);
        stop = true;
        writer.join();
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        QVERIFY2(copied, qPrintable(error));
        QCOMPARE(backupState(t.db()), 0);
        // The delta file beside the database must also be gone once backup mode has ended.
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".delta")));

        Db::Database copy;
        QVERIFY2(copy.open(Db::ParseLocation(copyPath), {}, &error), qPrintable(error));
        QCOMPARE(backupState(copy), 0);
        const int copyRows = siteRows(copy);
        // For example, with before = 50, twenty writer rows committed before the copy and 35 by
        // its return, the copy must hold between 70 and 85 rows.
        QVERIFY(copyRows >= before + 20);
        QVERIFY(copyRows <= before + writtenDuringCopy);
        // The copy is an ordinary database: it takes writes of its own.
        Db::Sql::exec(copy, QStringLiteral("insert into zsite (workerid) values (7)"));
        QCOMPARE(siteRows(copy), copyRows + 1);
        // The original kept every row.
        QCOMPARE(siteRows(t.db()), before + written);
    }

    // A server on this computer: the backup mode is set through the server, the file read here.
    void copyOfAServerDatabaseOnThisComputer() {
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // The database is reached through the server, but location.path is passed as the copy
        // source, so the file itself is read from local disk.
        const Db::Location location = server.location(QStringLiteral("served.fdb"));
        QString error;
        QVERIFY2(Db::CreateDatabase(location, {}, &error), qPrintable(error));
        Db::Database remote;
        QVERIFY2(remote.open(location, {}, &error), qPrintable(error));
        Db::Sql::exec(remote, QStringLiteral("create table t (n integer)"));
        Db::Sql::exec(remote, QStringLiteral("insert into t values (5)"));
        QTemporaryDir dir;
        const QString copyPath = dir.filePath(QStringLiteral("served-copy.fdb"));
        QVERIFY2(Db::CopyLiveDatabase(remote, location.path, copyPath, &error), qPrintable(error));
        QCOMPARE(backupState(remote), 0);
        // The connection is closed and the server stopped before the copy is opened, so the copy
        // is read from its file alone.
        remote.close();
        server.stop();
        Db::Database copy;
        QVERIFY2(copy.open(Db::ParseLocation(copyPath), {}, &error), qPrintable(error));
        QCOMPARE(Db::Sql::value(copy, QStringLiteral("select n from t")).toInt(), 5);
    }

    void failedCopyEndsBackupModeAndLeavesNoFile() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The target folder does not exist, so writing the copy fails; the error text must name
        // the target file.
        const QString target = t.dirPath() + QStringLiteral("/no such folder/copy.fdb");
        QString error;
        QVERIFY(!Db::CopyLiveDatabase(t.db(), t.path(), target, &error));
        QVERIFY(error.contains(QStringLiteral("copy.fdb")));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(backupState(t.db()), 0);
        // A missing source: the same.
        QVERIFY(!Db::CopyLiveDatabase(t.db(), t.dirPath() + QStringLiteral("/missing.fdb"),
                                      t.dirPath() + QStringLiteral("/copy2.fdb"), &error));
        QVERIFY(!QFile::exists(t.dirPath() + QStringLiteral("/copy2.fdb")));
        QCOMPARE(backupState(t.db()), 0);
    }

    void clearBackupStateRefusesWhatIsNoDatabase() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One hundred bytes of 'x' are not a database; ClearBackupState must refuse the file and
        // leave every byte unchanged.
        f.write(QByteArray(100, 'x'));
        f.close();
        QString error;
        QVERIFY(!Db::ClearBackupState(path, &error));
        QVERIFY(!error.isEmpty());
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), QByteArray(100, 'x'));
    }
};

QTEST_GUILESS_MAIN(TestLiveCopy)
#include "tst_livecopy.moc"
