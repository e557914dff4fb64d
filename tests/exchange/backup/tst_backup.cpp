// The backup archive: folder and name from the settings, the three files under their bare names, a
// database copy that opens, and no partial or stale archive under the final name when a step fails.

#include "core/db/Sql.h"
#include "core/services/Backup.h"
#include "platform/shell/FakeShell.h"
#include "exchange/backup/Backup.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// Tests the backup archive builder through the Backup functions and the service that wraps them.
// Each test makes a Setup, which is a copy of the template database plus a temporary data folder
// holding the configuration and the bill template. It then calls MakeBackup or RunBackup and reads
// the archive back with ReadZip, which returns every entry's name and bytes in archive order. The
// checks cover how the folder and name settings resolve, numbering when a name in the same minute
// is taken, leaving out a file that was never written, and that a failed step writes nothing and
// leaves an earlier archive as it was.
struct ZipEntry {
    QString name;
    QByteArray data;
};

// Returns an empty list when the archive cannot be opened, so a missing or inconsistent archive
// shows up as a failed size comparison. Entries come back in index order, and the tests rely on
// that order to check that shop.cfg is first and the database is last.
QList<ZipEntry> ReadZip(const QString& path) {
    QList<ZipEntry> entries;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z)
        return entries;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        ZipEntry e{QString::fromUtf8(st.name), QByteArray()};
        // Each buffer is sized from the entry's stat size before reading, so zip_fread fills
        // exactly that many bytes.
        e.data.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, e.data.data(), st.size);
            zip_fclose(f);
        }
        entries << e;
    }
    zip_close(z);
    return entries;
}

// A failed open marks the test failed, but QVERIFY only returns from this helper. Truncate lets a
// later call replace the content completely, as the same-minute test does with shop.cfg.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// An unreadable path gives an empty array, so a comparison against expected content fails instead
// of stopping the test.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    // A data folder holding the configuration and bill template, beside the open test database.
    struct Setup {
        TestSupport::TemplateCopy t;
        QTemporaryDir data;
        Backup::BackupInput input;
        // dataFolder ends with a separator because the file names below are appended to it
        // directly. The fixed instant makes every default archive name predictable, down to the
        // minute.
        Setup() {
            input.dataFolder = data.path() + QLatin1Char('/');
            input.configFileName = QStringLiteral("shop.cfg");
            input.db = &t.db();
            input.at = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 12));
            input.backupFileNameSetting = QStringLiteral("backup<yyyy><mm><dd>-<hh><nn>.zip");
            WriteFile(input.dataFolder + QStringLiteral("shop.cfg"), "[Main]\r\nBackupFolder=\r\n");
            // The template holds a non-ASCII byte, so the byte-for-byte comparison with the
            // archived copy shows that entries are stored unchanged.
            WriteFile(input.dataFolder + QStringLiteral("billtemp.cfg"), QByteArray("Bill \xE9 template", 16));
        }
    };

private slots:
    // An empty setting falls back to the Backup subfolder of the data folder. Backslashes become
    // slashes, and only one trailing separator is removed: "/srv/backups//" gives "/srv/backups/".
    void folderOfTheSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty: data folder") << ""
                                            << "/data/shop/Backup";
        QTest::newRow("trailing slash") << "/srv/backups/"
                                        << "/srv/backups";
        QTest::newRow("no trailing slash") << "/srv/backups"
                                           << "/srv/backups";
        QTest::newRow("stored backslashes") << "\\srv\\backups\\"
                                            << "/srv/backups";
        QTest::newRow("only one removed") << "/srv/backups//"
                                          << "/srv/backups/";
    }
    void folderOfTheSetting() {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QCOMPARE(Backup::BackupFolderOf(setting, QStringLiteral("/data/shop/")), folder);
    }

    // An empty setting uses the same default pattern as the explicit one. The pattern stops at
    // minutes, so 14:05:01 and 14:05:59 give the same name, which is why MakeBackup has to number
    // a second archive. <yy> gives two digits.
    void nameOfTheSetting() {
        const QDateTime at(QDate(2024, 3, 7), QTime(14, 5, 1));
        const QDateTime sameMinute(QDate(2024, 3, 7), QTime(14, 5, 59));
        QCOMPARE(Backup::BackupFileNameOf(QString(), at), QStringLiteral("backup20240307-1405.zip"));
        QCOMPARE(Backup::BackupFileNameOf(QStringLiteral("backup<yyyy><mm><dd>-<hh><nn>.zip"), at),
                 QStringLiteral("backup20240307-1405.zip"));
        QCOMPARE(Backup::BackupFileNameOf(QString(), sameMinute), Backup::BackupFileNameOf(QString(), at));
        QCOMPARE(Backup::BackupFileNameOf(QStringLiteral("shop-<yy>.zip"), at), QStringLiteral("shop-24.zip"));
    }

    void archiveHoldsTheThreeFilesByBareName() {
        Setup s;
        QVERIFY2(s.t.ok(), qPrintable(s.t.error()));
        // This marker row is committed before the backup, so finding it in the restored copy shows
        // that the archive holds committed data.
        Db::Sql::exec(s.t.db(), QStringLiteral("insert into zsite (workerid) values (4242)"));
        QTemporaryDir target;
        // With and without a trailing separator the archive lands in the same folder, made with its parents
        // (the second one of the minute beside the first).
        QStringList made;
        // Both runs fall in the same minute and differ only by the trailing separator. The second
        // gets "-2", which shows that both resolve to the same folder. The folder a/b does not
        // exist beforehand, so its parents must be created.
        for (const QString& suffix : {QStringLiteral("/"), QString()}) {
            s.input.backupFolderSetting = target.path() + QStringLiteral("/a/b") + suffix;
            const Backup::BackupResult r = Backup::MakeBackup(s.input);
            QVERIFY2(r.ok, qPrintable(r.error));
            made << QFileInfo(r.archivePath).fileName();
            QCOMPARE(QFileInfo(r.archivePath).absolutePath(), target.path() + QStringLiteral("/a/b"));
        }
        QCOMPARE(made,
                 (QStringList{QStringLiteral("backup20240307-1405.zip"), QStringLiteral("backup20240307-1405-2.zip")}));
        // Exactly two entries means no temporary or partial file is left beside the archives.
        QCOMPARE(QDir(target.path() + QStringLiteral("/a/b"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 2);
        const QList<ZipEntry> entries = ReadZip(target.path() + QStringLiteral("/a/b/backup20240307-1405.zip"));
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("shop.cfg"));
        QCOMPARE(entries[0].data, ReadFile(s.input.dataFolder + QStringLiteral("shop.cfg")));
        QCOMPARE(entries[1].name, QStringLiteral("billtemp.cfg"));
        QCOMPARE(entries[1].data, ReadFile(s.input.dataFolder + QStringLiteral("billtemp.cfg")));
        // The database is stored under the bare file name of its path, with no folders.
        QCOMPARE(entries[2].name, QFileInfo(s.t.path()).fileName());

        // The database in the archive opens as it is and holds what was committed.
        QTemporaryDir out;
        const QString copyPath = out.filePath(QStringLiteral("restored.fdb"));
        WriteFile(copyPath, entries[2].data);
        Db::Database restored;
        QString error;
        // The copy is written out and opened as a plain file, so it must be a complete database
        // and not a delta or a partial read.
        QVERIFY2(restored.open(Db::ParseLocation(copyPath), {}, &error), qPrintable(error));
        QCOMPARE(Db::Sql::value(restored, QStringLiteral("select count(*) from zsite where workerid = 4242")).toInt(),
                 1);
        // A state of 0 means the live database is not left in a backup state after the archive is
        // made.
        QCOMPARE(Db::Sql::value(s.t.db(), QStringLiteral("select mon$backup_state from mon$database")).toInt(), 0);
    }

    // Help > Backup in the minute of the end of day's backup: both archives stay, each whole.
    void aBackupInTheSameMinuteNeverReplacesAnother() {
        Setup s;
        QVERIFY2(s.t.ok(), qPrintable(s.t.error()));
        QTemporaryDir target;
        s.input.backupFolderSetting = target.path();
        s.input.backupFileNameSetting.clear();
        const Backup::BackupResult first = Backup::MakeBackup(s.input);
        QVERIFY2(first.ok, qPrintable(first.error));
        QStringList names{QStringLiteral("backup20240307-1405.zip")};
        // Each later run writes its own expected archive name into shop.cfg, so the first entry of
        // every archive shows which run produced it. Adding 20 seconds keeps runs two and three
        // inside the same minute (:32 and :52 after :12).
        for (const char* name : {"backup20240307-1405-2.zip", "backup20240307-1405-3.zip"}) {
            WriteFile(s.input.dataFolder + QStringLiteral("shop.cfg"), QByteArray("[Main]\r\n") + name);
            s.input.at = s.input.at.addSecs(20);
            const Backup::BackupResult r = Backup::MakeBackup(s.input);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(QFileInfo(r.archivePath).fileName(), QString::fromLatin1(name));
            QCOMPARE(ReadZip(r.archivePath).value(0).data, QByteArray("[Main]\r\n") + name);
            names << QString::fromLatin1(name);
        }
        // The first archive still holds the original configuration, so the later runs did not
        // overwrite it.
        QCOMPARE(ReadZip(first.archivePath).value(0).data, QByteArray("[Main]\r\nBackupFolder=\r\n"));
        // Sorted because entryList with QDir::Name returns names in sorted order.
        names.sort();
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 names);
    }

    // The number goes in before the last extension of the file name only. A dot in a folder name
    // is ignored, and a name that starts with a dot counts as having no extension, so "/b/.zip"
    // becomes "/b/.zip-2".
    void numberedName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension") << "/b/backup20240307-1405.zip"
                                   << "/b/backup20240307-1405-2.zip";
        QTest::newRow("no extension") << "/b/shop"
                                      << "/b/shop-2";
        QTest::newRow("dot in a folder") << "/b.old/shop"
                                         << "/b.old/shop-2";
        QTest::newRow("name starting with a dot") << "/b/.zip"
                                                  << "/b/.zip-2";
    }
    void numberedName() {
        QFETCH(QString, path);
        QTEST(Backup::NumberedBackupName(path, 2), "expected");
    }

    // A missing bill template is not an error. It is reported in leftOut, and the remaining
    // entries keep their order, with the configuration first and the database last.
    void aFileNeverWrittenIsLeftOut() {
        Setup s;
        QVERIFY2(s.t.ok(), qPrintable(s.t.error()));
        QTemporaryDir target;
        s.input.backupFolderSetting = target.path();
        QFile::remove(s.input.dataFolder + QStringLiteral("billtemp.cfg"));
        const Backup::BackupResult r = Backup::MakeBackup(s.input);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.leftOut, QStringList{QStringLiteral("billtemp.cfg")});
        const QList<ZipEntry> entries = ReadZip(r.archivePath);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].name, QStringLiteral("shop.cfg"));
        QCOMPARE(entries[1].name, QFileInfo(s.t.path()).fileName());
    }

    // A directory under the bill template's name makes reading fail, unlike a missing file, so the
    // whole backup is refused.
    void aFailureWritesNoArchive() {
        Setup s;
        QVERIFY2(s.t.ok(), qPrintable(s.t.error()));
        QTemporaryDir target;
        s.input.backupFolderSetting = target.path();
        // An archive of that name from earlier stays as it was.
        WriteFile(target.filePath(QStringLiteral("backup20240307-1405.zip")), "earlier");
        // Something that is no file where the bill template should be.
        QFile::remove(s.input.dataFolder + QStringLiteral("billtemp.cfg"));
        QVERIFY(QDir(s.input.dataFolder).mkdir(QStringLiteral("billtemp.cfg")));
        const Backup::BackupResult r = Backup::MakeBackup(s.input);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("billtemp.cfg")), qPrintable(r.error));
        // The earlier archive of the same name keeps its bytes, and the count of one shows that no
        // numbered or temporary archive was left either.
        QCOMPARE(ReadFile(target.filePath(QStringLiteral("backup20240307-1405.zip"))), QByteArray("earlier"));
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
        // The database is not left in a backup state after the failure.
        QCOMPARE(Db::Sql::value(s.t.db(), QStringLiteral("select mon$backup_state from mon$database")).toInt(), 0);

        // No open database: nothing is written either.
        Db::Database closed;
        // A Database that was never opened must make MakeBackup fail before it writes anything
        // into the folder.
        s.input.db = &closed;
        QVERIFY(!Backup::MakeBackup(s.input).ok);
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }

    void runShowsTheFailureAndOpensTheFolderOnlyAfterSuccess() {
        Setup s;
        QVERIFY2(s.t.ok(), qPrintable(s.t.error()));
        QTemporaryDir target;
        s.input.backupFolderSetting = target.path() + QStringLiteral("/");
        auto shell = std::make_shared<FakeShell>();
        // SetShellService returns the shell it replaces, and that shell is put back at the end.
        auto previous = SetShellService(shell);
        TestSupport::RecordingPrompt prompt;

        // With true, a successful run asks the shell to open the folder. The folder path is
        // recorded without the setting's trailing separator.
        QVERIFY(Backup::RunBackup(s.input, true));
        QVERIFY(prompt.errors.isEmpty());
        QCOMPARE(shell->calls, (QList<FakeShell::Call>{{FakeShell::Call::Open, target.path()}}));

        // Every file included: the message says where the archive is.
        const QString archive = target.filePath(QStringLiteral("backup20240307-1405.zip"));
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("The backup was written to %1.").arg(archive)});

        // A bill template never written: the archive is made, the message names what is not in it and
        // where the archive (the minute's second) is.
        QFile::remove(s.input.dataFolder + QStringLiteral("billtemp.cfg"));
        // With false, no folder is opened; the shell's call count stays at one.
        QVERIFY(Backup::RunBackup(s.input, false));
        QCOMPARE(prompt.informations.size(), 2);
        QVERIFY(prompt.informations[1].contains(QStringLiteral("billtemp.cfg")));
        QVERIFY(prompt.informations[1].contains(target.filePath(QStringLiteral("backup20240307-1405-2.zip"))));
        QCOMPARE(shell->calls.size(), 1);

        QFile::remove(s.input.dataFolder + QStringLiteral("shop.cfg"));
        QVERIFY(QDir(s.input.dataFolder).mkdir(QStringLiteral("shop.cfg")));
        // A directory in place of shop.cfg makes the run fail. The user gets an error naming the
        // file, and the folder is not opened even though true was passed.
        QVERIFY(!Backup::RunBackup(s.input, true));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].startsWith(QStringLiteral("The backup was not made:")));
        QVERIFY(prompt.errors[0].contains(QStringLiteral("shop.cfg")));
        QCOMPARE(shell->calls.size(), 1);
        SetShellService(previous);
    }

    // Only an empty host, the loopback address or localhost counts as this computer. For any other
    // host the answer is false even when a file exists at the same local path.
    void databaseFileReadableHere_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("readable");
        QTest::newRow("local file") << "" << true << true;
        QTest::newRow("local file missing") << "" << false << false;
        QTest::newRow("server on this computer") << "127.0.0.1" << true << true;
        QTest::newRow("localhost") << "localhost" << true << true;
        QTest::newRow("other server, same path here") << "db.example.net" << true << false;
        QTest::newRow("other server by address") << "10.1.2.3" << true << false;
    }
    void databaseFileReadableHere() {
        QFETCH(QString, host);
        QFETCH(bool, existing);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        Db::Location location;
        location.host = host;
        location.path = dir.filePath(QStringLiteral("x.fdb"));
        if (existing)
            WriteFile(location.path, "x");
        QCOMPARE(Backup::DatabaseFileReadableHere(location), readable);
    }

    // Until a service is installed, Services::Backup() reports it is unavailable and BackupData
    // fails. SetBackup returns the previous service so it can be restored, and after restoring it
    // the same null behaviour comes back.
    void serviceIsNullUntilInstalled() {
        QVERIFY(!Services::Backup().available());
        QVERIFY(!Services::Backup().BackupData(false));
        Backup::BackupService service;
        QVERIFY(service.available());
        Services::IBackup* previous = Services::SetBackup(&service);
        QCOMPARE(&Services::Backup(), static_cast<Services::IBackup*>(&service));
        Services::SetBackup(previous);
        QVERIFY(!Services::Backup().BackupData(false));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
