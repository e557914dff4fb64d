/*
 * Tests the Access-to-Firebird conversion from start to end. A shop .mdb written by ConvFixture is
 * converted once in initTestCase, and most later slots query the resulting Firebird file through
 * m_db. Callbacks built by recording() store the status lines, the finished steps and the row
 * progress in a Recorded, and each progress report is tagged with the status line sent before it.
 * The Access upgrade is passed in as an AccessUpgradeStep, either the default version reader with
 * a counting upgrade or versionOnly's fixed version, so each test chooses whether an upgrade runs
 * and whether it fails. The failure, backup and stop tests use their own temporary directories, so
 * the main run's files stay as they were.
 */
#include "exchange/access/AccessConversion.h"

#include "ConvFixture.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "core/services/StockEngine.h"
#include "exchange/upgrade/DbUpgrader.h"

#include <QtTest>

using namespace DBConv;

namespace {

// log keeps every status message in order. currentTable keeps only the latest one, so that
// progress can be tied to the table then being exported.
struct Recorded {
    QStringList log;
    int steps = 0;
    QList<QPair<qint64, qint64>> progress;
    QStringList tableOfProgress;
    QString currentTable;
};

// Callbacks that only record. Because status sets currentTable, each rowProgress pair is filed
// under the status line sent before it, for example "Exporting INVCAT".
Callbacks recording(Recorded* r) {
    Callbacks cb;
    cb.status = [r](const QString& m) {
        r->log << m;
        r->currentTable = m;
    };
    cb.stepDone = [r] { ++r->steps; };
    cb.rowProgress = [r](qint64 row, qint64 count) {
        r->progress << qMakePair(row, count);
        r->tableOfProgress << r->currentTable;
    };
    return cb;
}

// Builds an upgrade step whose version reader always returns version. Its upgrade counts calls in
// *upgrades and hands back collected as the collected errors. When ok is false it fails with
// "upgrade broke". The lambda copies the pointer, so *upgrades must outlive the conversion.
AccessUpgradeStep versionOnly(int version, int* upgrades, bool ok = true, const QString& collected = {}) {
    AccessUpgradeStep step;
    step.readVersion = [version](Access::AccessStaging&, QString*) { return version; };
    step.upgrade = [=](Access::AccessStaging&, QString* error, QString* c) {
        ++*upgrades;
        *c = collected;
        if (!ok)
            *error = QStringLiteral("upgrade broke");
        return ok;
    };
    return step;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that is missing reads as "<missing>", so it never equals the content a test expects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Renders a query value in the form the columnRules expectations use: null as <null>, a timestamp
// to the second, and anything else through toString.
QString text(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

} // namespace

class tst_AccessConversion : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_mdb, m_fdb;
    Recorded m_run;
    // Starts as Failed, so a run that never finished reads as a failure.
    Outcome m_outcome = Outcome::Failed;
    int m_upgrades = 0;
    // Opened on the converted file after the run and shared by the query slots. cleanupTestCase
    // releases it.
    std::unique_ptr<Db::Database> m_db;

    // The shop of the main run: the column rules, the skips and a table long enough for the bar.
    static ConvFixture::Shop mainShop() {
        ConvFixture::Shop shop;
        // The source column is PASSWORD, and columnRules expects its value under PWD.
        shop.table(QStringLiteral("WORKER")).set(0, QStringLiteral("PASSWORD"), QStringLiteral("secret"));
        shop.table(QStringLiteral("ZMEDIACOUNT")).set(0, QStringLiteral("LEAVE"), QStringLiteral("5.5"));
        auto& pay = shop.table(QStringLiteral("PAYOPTION"));
        // Row 1's flag is false, so that both flag values are checked.
        pay.set(1, QStringLiteral("COUNTMEDIA"), false);
        auto& client = shop.table(QStringLiteral("CLIENT"));
        // The largest value with four decimals checks that money is copied exactly.
        client.set(0, QStringLiteral("ACCOUNTLIMIT"), QStringLiteral("99999999.9999"));
        // Row 1's nulls: money becomes 0, while the other text and the memo stay null.
        client.set(1, QStringLiteral("ACCOUNTBALANCE"), QVariant());
        client.set(1, QStringLiteral("CITY"), QVariant());
        client.set(1, QStringLiteral("NOTES"), QVariant());
        auto& item = shop.table(QStringLiteral("ITEM"));
        // Item 1's nulls: the texts become empty, PRICE becomes 0, and RECIPE, a blob, stays null.
        for (const char* c : {"NAME", "ALTNAME", "BARCODE", "CODE", "NOTE", "PRICE", "RECIPE"})
            item.set(1, QString::fromLatin1(c), QVariant());
        auto& order = shop.table(QStringLiteral("Order"));
        order.set(1, QStringLiteral("EDATE"), QVariant());
        // Order key 9 with a total of -0.0001. It also makes 9 the highest order key, which is the
        // generator value checked later.
        order.addRow(9)[order.indexOf(QStringLiteral("TOTAL"))] = QStringLiteral("-0.0001");
        order.addRow(0)[0] = QVariant(); // no ORDERID: not copied
        auto& line = shop.table(QStringLiteral("MENUITEM"));
        line.set(1, QStringLiteral("PRICE"), QVariant());
        line.set(1, QStringLiteral("ITEMID"), 1);
        line.addRow(0)[0] = QVariant();
        // Two payments with one key: the second cannot be inserted and is skipped, and said so.
        auto& pmnt = shop.table(QStringLiteral("ORDERPMNT"));
        // The added payment repeats key 2 and is marked by TRANSID "twin", so the skip can be
        // found by that value.
        pmnt.addRow(2)[pmnt.indexOf(QStringLiteral("TRANSID"))] = QStringLiteral("twin");
        // PRICESCHEDULE has no rows, which gives 0 copied rows and a generator of 0.
        shop.table(QStringLiteral("PRICESCHEDULE")).rows.clear();
        auto& invcat = shop.table(QStringLiteral("INVCAT"));
        // Keys 3 to 250 follow the table's own rows, so INVCAT has 250 rows, enough for progress
        // reports after 100 and after 200.
        for (int key = 3; key <= 250; ++key)
            invcat.addRow(key);
        return shop;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_mdb = m_dir.filePath(QStringLiteral("Shop.mdb"));
        m_fdb = FirebirdPathOf(m_mdb);
        QString error;
        QVERIFY2(mainShop().write(m_mdb, &error), qPrintable(error));
        // The program's own version reader, on a database at 56: no upgrade runs.
        AccessUpgradeStep step = DefaultAccessUpgradeStep();
        // Only the upgrade is replaced. The version is still read from the file, and at 56 the
        // upgrade must never be called.
        step.upgrade = [this](Access::AccessStaging&, QString*, QString*) { return ++m_upgrades, true; };
        TAccessConversion conversion(m_mdb, m_fdb, recording(&m_run), step);
        conversion.setBatchRows(7); // several commits per table, and a batch across the skipped row
        m_outcome = conversion.Run();
        // Exactly one row, the twin payment, is skipped.
        QCOMPARE(conversion.SkippedRows(), 1);
        m_db = std::make_unique<Db::Database>();
        Db::Location location;
        location.path = m_fdb;
        QVERIFY2(m_db->open(location, {}, &error), qPrintable(error));
    }

    void cleanupTestCase() { m_db.reset(); }

    void statusLog() {
        QVERIFY2(m_outcome == Outcome::Done, qPrintable(m_run.log.join(QLatin1Char('\n'))));
        // Only the final .mdb becomes .fdb; dots in the directory and the base name stay.
        QCOMPARE(FirebirdPathOf(QStringLiteral("/x/a.b/Old.shop.mdb")), QStringLiteral("/x/a.b/Old.shop.fdb"));
        QCOMPARE(m_run.steps, 49);
        QCOMPARE(m_run.log.last(), QStringLiteral("You may close converter now and start using the program"));
        QVERIFY(m_run.log.contains(QStringLiteral("Old Access database is up to date. No actions required")));
        QCOMPARE(m_upgrades, 0);
        // No upgrade ran, so the .mdb has no backup, and the work file is removed after success.
        QVERIFY(!QFileInfo::exists(m_mdb + QStringLiteral(".bak")));
        QVERIFY(!QFileInfo::exists(TAccessConversion::WorkPathOf(m_fdb)));
        // The export order is fixed: countries, states and payment methods come one right after
        // another.
        const int first = m_run.log.indexOf(QStringLiteral("Exporting countries"));
        QVERIFY(first > 0);
        QCOMPARE(m_run.log.mid(first, 3),
                 (QStringList{QStringLiteral("Exporting countries"), QStringLiteral("Exporting states"),
                              QStringLiteral("Exporting payment methods")}));
        // The Order table is exported under its target name, SORDER.
        QVERIFY(m_run.log.contains(QStringLiteral("Exporting SORDER")));
        // The skipped payment, with its key and the database's reason, and the count at the end.
        const QStringList skipped = m_run.log.filter(QStringLiteral("Row 2 of ORDERPMNT was not copied:"));
        QCOMPARE(skipped.size(), 1);
        // The reason given is the database's own error, which names the PK_ORDERPMNT key.
        QVERIFY2(skipped.first().contains(QLatin1String("PK_ORDERPMNT")), qPrintable(skipped.first()));
        QVERIFY(m_run.log.contains(QStringLiteral("Rows not copied and skipped: 1 (each is listed above).")));
    }

    void rowProgress() {
        // The 250-row table: after row 100 and row 200, of 250.
        QList<QPair<qint64, qint64>> invcat;
        // Keeps only the reports tagged with the INVCAT status line.
        for (int i = 0; i < m_run.progress.size(); ++i)
            if (m_run.tableOfProgress[i] == QLatin1String("Exporting INVCAT"))
                invcat << m_run.progress[i];
        // Progress comes after every 100 rows, so 250 rows give reports at 100 and 200 and none at
        // the end.
        QCOMPARE(invcat, (QList<QPair<qint64, qint64>>{{100, 250}, {200, 250}}));
    }

    void columnRules_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* sql, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(sql) << QString::fromUtf8(expected);
        };
        row("password to PWD", "select pwd from worker where workerid = 1", "secret");
        // The 5.5 written as LEAVE comes back under ZLEAVE with four decimals.
        row("leave to ZLEAVE", "select zleave from zmediacount where zmediacountid = 1", "5.5000");
        row("flag true", "select countmedia from payoption where payoptionid = 1", "1");
        row("flag false", "select countmedia from payoption where payoptionid = 2", "0");
        row("money exact", "select accountlimit from client where clientid = 1", "99999999.9999");
        row("money negative", "select total from sorder where orderid = 9", "-0.0001");
        row("money null to 0", "select accountbalance from client where clientid = 2", "0.0000");
        row("item price null to 0", "select price from item where itemid = 2", "0.0000");
        row("other text stays null", "select city from client where clientid = 2", "<null>");
        row("memo stays null", "select notes from client where clientid = 2", "<null>");
        row("memo", "select notes from client where clientid = 1", "memo 1");
        row("item texts null to empty",
            "select '[' || name || altname || barcode || code || note || ']' from item where itemid = 2", "[]");
        row("item blob stays null", "select recipe from item where itemid = 2", "<null>");
        row("date", "select sdate from sorder where orderid = 1", "2011-03-04 10:20:30");
        row("date null", "select edate from sorder where orderid = 2", "<null>");
        row("integer", "select clientid from cadeposit where cadepositid = 2", "7");
        row("float", "select disc_perc from sorder where orderid = 1", "1.5");
        // Two fixture orders plus order 9; the order with a null key is not copied.
        row("orders without key skipped", "select count(*) from sorder", "3");
        row("lines without key skipped", "select count(*) from menuitem", "2");
        // The money rule comes first, so the later fill-in from the item finds no empty price.
        row("line price null to 0", "select price from menuitem where menuitemid = 2", "0.0000");
        row("skipped payment", "select count(*) from orderpmnt where transid = 'twin'", "0");
        row("payments kept", "select count(*) from orderpmnt", "2");
        // The target is recorded at 57, although the source was at 56.
        row("version", "select val from dbinfo where param = 'version'", "57");
        row("name", "select val from dbinfo where param = 'name'", "kelta");
        row("rows in every table", "select count(*) from invcat", "250");
        // Each generator is set to the highest key copied: 9 for orders, 2 for lines, and 0 for an
        // empty table.
        row("generator of orders", "select gen_id(GEN_ORDERID, 0) from rdb$database", "9");
        row("generator of lines", "select gen_id(GEN_MENUITEMID, 0) from rdb$database", "2");
        row("generator of an empty table", "select gen_id(GEN_PRICESCHEDULEID, 0) from rdb$database", "0");
        row("generator of the last table", "select gen_id(GEN_ZSITEID, 0) from rdb$database", "2");
    }

    void columnRules() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(text(Db::Sql::value(*m_db, sql)), expected);
    }

    void everyTableCopied() {
        for (const TableRule& t : Tables()) {
            // Every table has the fixture's two rows, except the three that mainShop changed.
            const int expected = t.target == QLatin1String("PRICESCHEDULE") ? 0
                                 : t.target == QLatin1String("INVCAT")      ? 250
                                 : t.target == QLatin1String("SORDER")      ? 3
                                                                            : 2;
            QCOMPARE(Db::Sql::value(*m_db, QStringLiteral("select count(*) from ") + t.target).toInt(), expected);
        }
    }

    // The converted file goes on to the program's version through the ordinary upgrade, without errors.
    void upgradesTo113() {
        const QString copy = m_dir.filePath(QStringLiteral("upgraded.fdb"));
        // m_db is closed so the file can be copied, then reopened on the original for the later
        // slots.
        m_db->close();
        QVERIFY(QFile::copy(m_fdb, copy));
        Db::Location own;
        own.path = m_fdb;
        QString error;
        QVERIFY2(m_db->open(own, {}, &error), qPrintable(error));
        Db::Database db;
        Db::Location location;
        location.path = copy;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        // Keeps the current stock engine factory, installs the inventory one for the upgrade, and
        // restores the first one afterwards.
        const Services::StockEngineFactory previous = Services::StockEngineMaker();
        Inventory::InstallStockEngine();
        Upgrade::TDbUpgrader upgrader(db);
        // The upgrade goes from 57, the version the conversion writes, to kSchemaVersion. Failure
        // shows in errorText, which is checked next.
        upgrader.UpgradeDatabase(57, Upgrade::kSchemaVersion);
        Services::StockEngineMaker() = previous;
        QVERIFY2(upgrader.errorText().isEmpty(), qPrintable(upgrader.errorText()));
        QCOMPARE(upgrader.ReadDbVersion(), Upgrade::kSchemaVersion);
        // The data survives the upgrade: the 3 orders and item 1's name are still there.
        QCOMPARE(Db::Sql::value(db, QStringLiteral("select count(*) from sorder")).toInt(), 3);
        QCOMPARE(Db::Sql::value(db, QStringLiteral("select name from item where itemid = 1")).toString(),
                 QStringLiteral("t1"));
    }

    // A failure at table 30 changes nothing of what was there; the next good run keeps every backup.
    void failureLeavesTargetAndBackups() {
        // Index 29 is the thirtieth table. The repeated ROOM key makes the run fail there.
        QCOMPARE(Tables().at(29).target, QStringLiteral("ROOM"));
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("old.mdb"));
        const QString fdb = FirebirdPathOf(mdb);
        ConvFixture::Shop shop;
        auto& room = shop.table(QStringLiteral("ROOM"));
        room.addRow(2); // a second room 2: the key is taken
        QString error;
        QVERIFY2(shop.write(mdb, &error), qPrintable(error));
        // The existing target and its backup get known content, so the test can show that neither
        // changes.
        writeFile(fdb, "the shop's database");
        writeFile(fdb + QStringLiteral(".bak"), "last year's backup");

        Recorded failed;
        int upgrades = 0;
        TAccessConversion conversion(mdb, fdb, recording(&failed), versionOnly(56, &upgrades));
        QVERIFY(conversion.Run() == Outcome::Failed);
        // Two steps before the tables, plus the 29 tables copied before ROOM.
        QCOMPARE(failed.steps, 2 + 29);
        // The last three lines are the heading, the database error naming PK_ROOM, and the request
        // to send the text to the support address.
        QCOMPARE(failed.log.at(failed.log.size() - 3), QStringLiteral("Upgrade process completed with error:"));
        QVERIFY2(failed.log.at(failed.log.size() - 2).contains(QLatin1String("PK_ROOM")),
                 qPrintable(failed.log.at(failed.log.size() - 2)));
        QCOMPARE(failed.log.last(),
                 QStringLiteral("Please copy all text and send it to ") + Upgrade::SupportMailAddress());
        // After the failure the target and its backup keep their content, and neither a work file
        // nor a new backup is left.
        QCOMPARE(readAll(fdb), QByteArray("the shop's database"));
        QCOMPARE(readAll(fdb + QStringLiteral(".bak")), QByteArray("last year's backup"));
        QVERIFY(!QFileInfo::exists(TAccessConversion::WorkPathOf(fdb)));
        QVERIFY(!QFileInfo::exists(fdb + QStringLiteral(".bak.2")));

        // Mended and run again: the target is replaced, its old content in a backup of its own.
        room.rows.removeLast();
        // The old .mdb is removed before the mended shop is written under the same name.
        QVERIFY(QFile::remove(mdb));
        QVERIFY2(shop.write(mdb, &error), qPrintable(error));
        Recorded good;
        TAccessConversion again(mdb, fdb, recording(&good), versionOnly(56, &upgrades));
        QVERIFY2(again.Run() == Outcome::Done, qPrintable(good.log.join(QLatin1Char('\n'))));
        QVERIFY(
            good.log.contains(QStringLiteral("Target Firebird file already exist. Trying to backup and remove it.")));
        // The name .bak is taken, so the target's old content goes to .bak.2 and the existing .bak
        // stays as it was.
        QCOMPARE(again.TargetBackup(), fdb + QStringLiteral(".bak.2"));
        QCOMPARE(readAll(fdb + QStringLiteral(".bak")), QByteArray("last year's backup"));
        QCOMPARE(readAll(fdb + QStringLiteral(".bak.2")), QByteArray("the shop's database"));
        // After the good run, the target is a Firebird file again.
        QVERIFY(Db::LooksLikeFirebirdFile(fdb));
        // Both runs report version 56, so the shared counter never moves.
        QCOMPARE(upgrades, 0);
    }

    // Below version 56: the .mdb is copied to a backup name of its own, then upgraded; the upgrade's
    // collected errors go to the log and the run goes on; an upgrade that cannot go on ends the run.
    void oldVersionIsBackedUpAndUpgraded() {
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("old.mdb"));
        ConvFixture::Shop shop;
        QString error;
        QVERIFY2(shop.write(mdb, &error), qPrintable(error));
        // The name .bak is taken, so the Access backup has to use .bak.2.
        writeFile(mdb + QStringLiteral(".bak"), "an older copy");

        Recorded r;
        int upgrades = 0;
        Callbacks cb = recording(&r);
        // A stop is asked for once the creation of the new Firebird file has been logged, so the
        // run ends as Stopped after the backup and the upgrade.
        cb.stopRequested = [&r] { return r.log.contains(QStringLiteral("Creation of new Firebird file")); };
        TAccessConversion conversion(mdb, FirebirdPathOf(mdb), cb,
                                     versionOnly(55, &upgrades, true, QStringLiteral("a step failed")));
        QVERIFY(conversion.Run() == Outcome::Stopped);
        QCOMPARE(upgrades, 1);
        QCOMPARE(conversion.AccessBackup(), mdb + QStringLiteral(".bak.2"));
        QCOMPARE(readAll(mdb + QStringLiteral(".bak")), QByteArray("an older copy"));
        // The backup holds the same bytes as the .mdb.
        QCOMPARE(readAll(mdb + QStringLiteral(".bak.2")), readAll(mdb));
        QVERIFY(r.log.contains(QStringLiteral("Upgrading old Access database...")));
        QVERIFY(!r.log.filter(QStringLiteral("a step failed")).isEmpty());
        // A stopped run leaves neither the target nor a work file.
        QVERIFY(!QFileInfo::exists(FirebirdPathOf(mdb)));
        QVERIFY(!QFileInfo::exists(TAccessConversion::WorkPathOf(FirebirdPathOf(mdb))));

        Recorded broken;
        // The same .mdb, now reported at 40, with an upgrade that fails.
        TAccessConversion failing(mdb, FirebirdPathOf(mdb), recording(&broken), versionOnly(40, &upgrades, false));
        QVERIFY(failing.Run() == Outcome::Failed);
        QVERIFY(broken.log.contains(QStringLiteral("upgrade broke")));
        // The upgrade failure ends the run before any step is reported done, and no target is
        // written.
        QCOMPARE(broken.steps, 0);
        QVERIFY(!QFileInfo::exists(FirebirdPathOf(mdb)));
    }

    // Stopped in the middle of the copy: no target, no half-made file.
    void stopMidCopyKeepsNothing() {
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("old.mdb"));
        ConvFixture::Shop shop;
        QString error;
        QVERIFY2(shop.write(mdb, &error), qPrintable(error));
        Recorded r;
        int upgrades = 0;
        Callbacks cb = recording(&r);
        // A stop is asked for as soon as the items export has been announced.
        cb.stopRequested = [&r] { return r.log.contains(QStringLiteral("Exporting items")); };
        TAccessConversion conversion(mdb, FirebirdPathOf(mdb), cb, versionOnly(56, &upgrades));
        QVERIFY(conversion.Run() == Outcome::Stopped);
        QVERIFY(!QFileInfo::exists(FirebirdPathOf(mdb)));
        QVERIFY(!QFileInfo::exists(TAccessConversion::WorkPathOf(FirebirdPathOf(mdb))));
        // The last line tells the user that nothing of the new database was kept.
        QCOMPARE(r.log.last(), QStringLiteral("The conversion was stopped; nothing of the new database was kept."));
    }
};

QTEST_MAIN(tst_AccessConversion)
#include "tst_accessconversion.moc"
