// The Access upgrade on the staging copy: a version-1 database described as text reaches 56 with the
// rows the steps derive; databases recorded at later versions resume there; plain statements that
// fail are collected while row procedures that fail end the upgrade and keep nothing of their step;
// the version text is read whole.

#include "../../platform/access/JetUpgradeStatements.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "exchange/access/AccessDbUpgrader.h"
#include "platform/access/AccessSource.h"
#include "platform/access/AccessStaging.h"
#include "support/RecordingPrompt.h"
#include "support/mdbwriter/MdbWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace Access;

namespace {

// The version-1 tables (no step creates them) with the columns the conversion reads.
const char* kVersionOneTables =
    "table Item\n"
    "column ITEMID counter\ncolumn NAME text 100\ncolumn PRICE money\ncolumn NOTE text 150\ncolumn STATUS long\n"
    "row 1\tCoffee\t2.5\t\\N\t0\n"
    "row 2\tTea\t1.75\t\\N\t0\n"
    "table Order\n"
    "column ORDERID counter\ncolumn SDATE date\ncolumn EDATE date\ncolumn STATUS long\ncolumn SUBTOTAL money\n"
    "column TOTAL money\ncolumn TAX money\ncolumn TAX_PERC single\ncolumn TIPS money\ncolumn TIPS_PERC long\n"
    "column WORKERID long\ncolumn PAYOPTIONID long\ncolumn TABLEID long\ncolumn PERSONS long\n"
    // Closed after midnight; closed; a deposit order closed later (status 2); still open.
    "row 1\t2005-05-01T23:00:00\t2005-05-02T00:30:00\t1\t100\t95\t5\t5\t0\t0\t1\t1\t1\t2\n"
    "row 2\t2005-05-02T12:00:00\t2005-05-02T12:10:00\t1\t33.33\t33.33\t0\t0\t0\t0\t2\t2\t\\N\t1\n"
    "row 3\t2005-05-03T12:00:00\t2005-05-03T13:00:00\t2\t30\t29\t0\t0\t0\t0\t1\t4\t\\N\t1\n"
    "row 4\t2005-05-04T12:00:00\t\\N\t0\t12.5\t12.5\t0\t0\t0\t0\t2\t\\N\t1\t1\n"
    "table Table\ncolumn TABLEID counter\ncolumn CODE text 20\nrow 1\tT1\n"
    "table MenuItem\n"
    "column MENUITEMID counter\ncolumn ORDERID long\ncolumn ITEMID long\ncolumn QTY single\ncolumn STATUS long\n"
    "row 1\t1\t1\t2\t0\nrow 2\t2\t2\t1\t0\nrow 3\t3\t1\t4\t0\n"
    "table PayOption\ncolumn PAYOPTIONID counter\ncolumn NAME text 50\n"
    "row 1\tCash\nrow 2\tCheck\nrow 3\tBank Cheque\nrow 4\tVisa\n"
    "table Worker\ncolumn WORKERID counter\ncolumn FNAME text 50\ncolumn LNAME text 50\ncolumn LOGIN text 50\n"
    "column PWD text 50\ncolumn PHONE text 50\ncolumn ISADMIN bool\n"
    "row 1\tAnn\tAdmin\tann\tsecret\t\\N\t1\nrow 2\tBob\tWaiter\tbob\t\\N\t\\N\t0\n"
    "table Country\ncolumn COUNTRYID long\ncolumn NAME text 50\nrow 1\tGreece\n"
    "table State\ncolumn STATEID long\ncolumn NAME text 50\nrow 1\tAttica\n";

// Runs a Jet query on the staging and returns the first column of the first row. The callback
// returns false after that row, so no more rows are wanted. A failing query only logs its error
// and returns a null QVariant, so a caller sees a mismatch, not a crash.
QVariant One(AccessStaging& st, const QString& jet) {
    QVariant v;
    QString error;
    if (!st.QueryJet(
            jet, {},
            [&](const QSqlRecord& r) {
                v = r.value(0);
                return false;
            },
            &error))
        qWarning() << error;
    return v;
}

// Hashes the whole file with SHA-256 so a test can show that the .mdb on disk was not touched by
// the upgrade. A file that cannot be opened gives an empty array.
QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each test writes its own .mdb into the shared temporary directory and loads it into a fresh
// AccessStaging, so no test sees rows another one wrote.
class TestAccessUpgrader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the files written so far. It is incremented before use, so the first file is db1.mdb
    // and the next db2.mdb, and no earlier database is overwritten.
    int m_files = 0;

    // Writes the description as an .mdb and loads it into the staging; the file's path in *path.
    bool load(const QString& description, AccessStaging* st, QString* path = nullptr) {
        const QString file = m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_files));
        QString error;
        AccessSource src;
        // The four steps short-circuit, so error holds the message of the first one that failed
        // and nothing after it runs.
        if (!MdbWriter::WriteFromDescription(description, file, &error) || !src.Open(file, QString(), &error) ||
            !st->Create(&error) || !st->Load(src, &error)) {
            qWarning() << error;
            return false;
        }
        if (path)
            *path = file;
        return true;
    }

    // A database recorded at version: the version-1 tables brought there, then the rows the program
    // wrote at that version (Jet statements, one a line).
    bool fixture(int version, const QString& rows, AccessStaging* st) {
        if (!load(QString::fromUtf8(kVersionOneTables), st))
            return false;
        QString error;
        // Only a database recorded above 1 needs the real upgrader to bring the version-1 tables
        // up. That upgrade runs in the retail flavour and must end with no collected errors, or
        // the fixture would start from a half-made schema.
        if (version > 1) {
            POSUtils::ScopedFlavour retail(1);
            TAccessDbUpgrader up(*st);
            if (!up.UpgradeDatabase(1, version, &error) || !up.CollectedErrors().isEmpty()) {
                qWarning() << error << up.CollectedErrors();
                return false;
            }
        }
        // The given rows are written after the upgrade, so they can use columns that exist only
        // from the start version on. Empty lines are skipped, and the first statement that fails
        // ends the fixture.
        for (const QString& jet : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!st->ExecJet(jet, {}, &error)) {
                qWarning() << error;
                return false;
            }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void versionOneReachesFiftySix() {
        POSUtils::ScopedSettings settings; // prices without taxes
        POSUtils::ScopedFlavour retail(1);
        AccessStaging st;
        QVERIFY(fixture(1, QString(), &st));
        TAccessDbUpgrader up(st);
        QString error;
        // The fixture at 1 runs no upgrade, so the version read here is the one stored in the
        // version-1 description.
        QCOMPARE(up.ReadDbVersion(&error), 1);
        TestSupport::RecordingPrompt prompt;
        QVERIFY2(up.UpgradeDatabase(&error), qPrintable(error));
        QVERIFY2(up.CollectedErrors().isEmpty(), qPrintable(up.CollectedErrors()));
        // Window events run after each of the 55 versions; the conversion shows the errors, not the upgrade.
        QCOMPARE(prompt.eventCalls, 55);
        QVERIFY(prompt.informations.isEmpty());
        QCOMPARE(up.ReadDbVersion(&error), 56);
        // The text value may come back padded, so it is trimmed before it is compared.
        QCOMPARE(One(st, QStringLiteral("select val from DbInfo where param=\"name\"")).toString().trimmed(), "kelta");

        // Step 9: the end takes the start's date and keeps its time; an open order keeps no end.
        QCOMPARE(One(st, QStringLiteral("select edate from [Order] where orderid=1")).toString(),
                 QStringLiteral("2005-05-01T00:30:00"));
        QVERIFY(One(st, QStringLiteral("select edate from [Order] where orderid=4")).isNull());
        // Step 22: line prices from the items.
        QCOMPARE(One(st, QStringLiteral("select price from MenuItem where menuitemid=3")).toLongLong(), 25000);
        // Step 23: media types by the pay option's name.
        QMap<QString, int> media;
        // Reads every pay option; the callback returns true to go on to the next row. The fifth
        // name, Client's Account, is not in the description, so the upgrade adds it.
        QVERIFY(st.QueryJet(
            QStringLiteral("select * from PayOption order by payoptionid"), {},
            [&](const QSqlRecord& r) {
                media.insert(r.value("name").toString(), r.value("mediatype").toInt());
                return true;
            },
            &error));
        QCOMPARE(media, (QMap<QString, int>{
                            {"Cash", 1}, {"Check", 2}, {"Bank Cheque", 2}, {"Visa", 0}, {"Client's Account", 3}}));
        // After step 23, MediaT holds 4 rows.
        QCOMPARE(One(st, QStringLiteral("select count(*) from MediaT")).toInt(), 4);
        // Step 24: one payment per order closed at version 24 (status 1), paid = net = total, exact.
        QCOMPARE(One(st, QStringLiteral("select count(*) from OrderPmnt")).toInt(), 2);
        // Only orders 1 and 2 have status 1, hence the count of 2 above. Order 2's total of 33.33
        // becomes 333300 at the 10000 scale, with no rounding lost.
        QCOMPARE(One(st, QStringLiteral("select paid from OrderPmnt where orderid=2")).toLongLong(), 333300);
        QCOMPARE(One(st, QStringLiteral("select net from OrderPmnt where orderid=2")).toLongLong(), 333300);
        // The payment takes the order's own pay option, which is 2 for order 2.
        QCOMPARE(One(st, QStringLiteral("select payoptionid from OrderPmnt where orderid=2")).toInt(), 2);
        // Steps 45 and 49: the payments take the order's status.
        QCOMPARE(One(st, QStringLiteral("select status from OrderPmnt where orderid=1")).toInt(), 1);
        // Step 26: button colour; step 27 with no workstation anywhere: 1.
        QCOMPARE(One(st, QStringLiteral("select count(*) from PoleEvent")).toInt(), 6);
        // No order has a workstation, so step 27 gives 1 even to order 3, the order with status 2.
        QCOMPARE(One(st, QStringLiteral("select workstationid from [Order] where orderid=3")).toInt(), 1);
        // Step 47: roles from the admin flag.
        QCOMPARE(One(st, QStringLiteral("select secroleid from Worker where login=\"ann\"")).toInt(), 1);
        // Ann has ISADMIN 1 and gets role 1. Bob has 0 and gets role 2.
        QCOMPARE(One(st, QStringLiteral("select secroleid from Worker where login=\"bob\"")).toInt(), 2);
        // Step 51 without taxes in prices: 100 - 95 + 5, although no step ever filled tax3 and tax4.
        QVERIFY(One(st, QStringLiteral("select tax3 from [Order] where orderid=1")).isNull());
        // Order 1 has subtotal 100, total 95 and tax 5. The discount is 100 - 95 + 5 = 10, held as
        // 100000, and its rate is 10 / 100, that is, 10.0 percent.
        QCOMPARE(One(st, QStringLiteral("select discount from [Order] where orderid=1")).toLongLong(), 100000);
        QCOMPARE(One(st, QStringLiteral("select disc_perc from [Order] where orderid=1")).toDouble(), 10.0);
        // Order 3 has subtotal 30, total 29 and tax 0, so its discount is 1, held as 10000.
        QCOMPARE(One(st, QStringLiteral("select discount from [Order] where orderid=3")).toLongLong(), 10000);
        QCOMPARE(One(st, QStringLiteral("select disctypeid from [Order] where orderid=3")).toInt(), 0);
        // Step 40 in the retail line: the table, no rows.
        QCOMPARE(One(st, QStringLiteral("select count(*) from OrderType")).toInt(), 0);
        // Step 56's columns are there.
        QVERIFY(st.Database().record(QStringLiteral("Client")).contains(QStringLiteral("ccode")));
    }

    // (start version, rows the program wrote at it) -> rows after the upgrade to 56.
    void startVersions_data() {
        // Each row gives the start version, the flavour (1 for retail and 0 for restaurant, as the
        // row names show) and whether prices include taxes. It also gives Jet statements written
        // at the start version, a query, and the first value that query must return.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("taxesIncluded");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariant>("expected");
        // Order 5 is closed (status 1), with a total of 20 and pay option 1, and it has no
        // workstation. It is written at the start version, after that version's steps have run.
        const QString orderFive =
            QStringLiteral("INSERT INTO [Order](orderid,sdate,status,subtotal,total,tax,workerid,payoptionid) "
                           "VALUES (5,\"2006-01-01T10:00:00\",1,20,20,0,1,1)");
        QTest::newRow("1: the end date takes the start's date")
            << 1 << 1 << false << QString() << "select edate from [Order] where orderid=1"
            << QVariant("2005-05-01T00:30:00");
        // At 8, order 2's end is text that cannot be read as a date, and order 3's end lies days
        // after its start. Order 2 must be skipped and order 3 still rewritten to its start's
        // date, 2005-05-03T13:00:00.
        const QString badEnd = QStringLiteral("UPDATE [Order] SET edate=\"later\" WHERE orderid=2\n"
                                              "UPDATE [Order] SET edate=\"2005-05-09T13:00:00\" WHERE orderid=3");
        QTest::newRow("8: a row whose end date cannot be read is skipped")
            << 8 << 1 << false << badEnd << "select edate from [Order] where orderid=2" << QVariant("later");
        QTest::newRow("8: the rows after it still take their start's date")
            << 8 << 1 << false << badEnd << "select edate from [Order] where orderid=3"
            << QVariant("2005-05-03T13:00:00");
        // A database recorded at 9 has already had step 9. If that step ran again, this end date,
        // 2005-05-02, would be moved to the start's 2005-05-01.
        QTest::newRow("9: an end date written at 9 stays")
            << 9 << 1 << false << "UPDATE [Order] SET edate=\"2005-05-02T00:30:00\" WHERE orderid=1"
            << "select edate from [Order] where orderid=1" << QVariant("2005-05-02T00:30:00");
        QTest::newRow("22: line prices stay as they were")
            << 22 << 1 << false << "UPDATE Item SET price=9 WHERE itemid=1"
            << "select price from MenuItem where menuitemid=1" << QVariant(25000);
        // Order 5's total of 20 becomes a payment of 200000 at the 10000 scale.
        QTest::newRow("22: closed orders still get their payment")
            << 22 << 1 << false << orderFive << "select paid from OrderPmnt where orderid=5" << QVariant(200000);
        // Orders 1 and 2 get workstation 3, so the most frequent value, 3, goes to order 4, which
        // has none.
        QTest::newRow("26: the workstation most orders have")
            << 26 << 1 << false << "UPDATE [Order] SET workstationid=3 WHERE orderid<=2"
            << "select workstationid from [Order] where orderid=4" << QVariant(3);
        QTest::newRow("26: no workstation anywhere: 1")
            << 26 << 1 << false << QString() << "select workstationid from [Order] where orderid=4" << QVariant(1);
        // Every order is set to 3 and then order 5 is added without one. Step 27 gives it 1.
        QTest::newRow("27: a new order without workstation gets 1, not the most frequent")
            << 27 << 1 << false << "UPDATE [Order] SET workstationid=3\n" + orderFive
            << "select workstationid from [Order] where orderid=5" << QVariant(1);
        // In the restaurant flavour the order types are filled in, and exactly one of them charges
        // tips.
        QTest::newRow("39: restaurant order types")
            << 39 << 0 << false << QString() << "select count(*) from OrderType where chargetips=true" << QVariant(1);
        QTest::newRow("39: retail order types: none")
            << 39 << 1 << false << QString() << "select count(*) from OrderType" << QVariant(0);
        // The fixture reached 40 in the retail flavour, so the table is empty. Going on in the
        // restaurant flavour does not fill it afterwards.
        QTest::newRow("40: step 40 is not run again")
            << 40 << 0 << false << QString() << "select count(*) from OrderType" << QVariant(0);
        QTest::newRow("50: discount with taxes outside the prices")
            << 50 << 1 << false << QString() << "select discount from [Order] where orderid=1" << QVariant(100000);
        QTest::newRow("50: its rate") << 50 << 1 << false << QString()
                                      << "select disc_perc from [Order] where orderid=1" << QVariant(10.0);
        // With taxes inside the prices the tax is not added: 100 - 95 = 5, held as 50000.
        QTest::newRow("50: discount with taxes inside the prices")
            << 50 << 1 << true << QString() << "select discount from [Order] where orderid=1" << QVariant(50000);
        // Order 2 (total 33.33) is linked to a 15 percent order discount: 33.33 × 15 / 100 =
        // 4.9995, held as 49995.
        QTest::newRow("50: an order discount's rate")
            << 50 << 1 << false
            << "INSERT INTO OrderDisc(disc_name,disc_perc) VALUES (\"Staff\",15)\n"
               "UPDATE [Order] SET orderdiscid=1 WHERE orderid=2"
            << "select discount from [Order] where orderid=2" << QVariant(49995);
        // At 51 the discounts are already derived, so a discount cleared at that version stays 0.
        QTest::newRow("51: discounts are not derived again")
            << 51 << 1 << false << "UPDATE [Order] SET discount=0, disc_perc=0 WHERE orderid=1"
            << "select discount from [Order] where orderid=1" << QVariant(0);
        // A client written at 55 gets null ccode and pwd from step 56.
        QTest::newRow("55: a client of 55 gets the new columns")
            << 55 << 1 << false << "INSERT INTO Client(fname,lname) VALUES (\"Cleo\",\"Client\")"
            << "select count(*) from Client where ccode is null and pwd is null" << QVariant(1);
        // The fixture stops at 56 and then writes 57 as the version. The upgrader leaves that
        // newer version text unchanged.
        QTest::newRow("57: a newer database is left as it is")
            << 56 << 1 << false << "UPDATE DbInfo SET val=\"57\" WHERE param=\"version\""
            << "select val from DbInfo where param=\"version\"" << QVariant("57");
    }

    // The fixture runs before the settings and flavour are scoped, so they apply only to the
    // upgrade tested here. The fixture's own upgrade uses the default settings and the retail
    // flavour.
    void startVersions() {
        QFETCH(int, start);
        QFETCH(int, flavour);
        QFETCH(bool, taxesIncluded);
        QFETCH(QString, rows);
        QFETCH(QString, query);
        QFETCH(QVariant, expected);
        AccessStaging st;
        QVERIFY(fixture(start, rows, &st));
        POSUtils::ProgramSettings settings;
        settings.TaxesAreIncluded = taxesIncluded;
        POSUtils::ScopedSettings scopedSettings(settings);
        POSUtils::ScopedFlavour scopedFlavour(flavour);
        TAccessDbUpgrader up(st);
        QString error;
        QVERIFY2(up.UpgradeDatabase(&error), qPrintable(error));
        QVERIFY2(up.CollectedErrors().isEmpty(), qPrintable(up.CollectedErrors()));
        const QVariant actual = One(st, query);
        // The comparison depends on the expected value's type. Text is trimmed, and whole numbers
        // are compared as 64-bit, so the width of the column does not matter.
        if (expected.typeId() == QMetaType::QString)
            QCOMPARE(actual.toString().trimmed(), expected.toString());
        else if (expected.typeId() == QMetaType::Double)
            QCOMPARE(actual.toDouble(), expected.toDouble());
        else
            QCOMPARE(actual.toLongLong(), expected.toLongLong());
    }

    void failingPlainStatementIsCollected() {
        // No [Table]: step 12 cannot add its columns; the rest goes on and every version is recorded.
        QString description = QString::fromUtf8(kVersionOneTables);
        // Takes out the whole Table definition (its columns and its one row), so step 12 has no
        // table to alter.
        description.remove(QStringLiteral("table Table\ncolumn TABLEID counter\ncolumn CODE text 20\nrow 1\tT1\n"));
        AccessStaging st;
        QVERIFY(load(description, &st));
        TAccessDbUpgrader up(st);
        QString error;
        QVERIFY2(up.UpgradeDatabase(&error), qPrintable(error));
        QCOMPARE(up.ReadDbVersion(&error), 56);
        // The collected text begins with a line feed before each message, so splitting it gives an
        // empty first item.
        const QStringList collected = up.CollectedErrors().split(QLatin1Char('\n'));
        QCOMPARE(collected.size(), 3); // LF + message, twice
        QVERIFY(collected[0].isEmpty());
        // Both failures are step 12's column additions to [Table]: the first adds postop, and the
        // second names posleft.
        QVERIFY(collected[1].contains(QLatin1String("ALTER TABLE [Table] ADD COLUMN postop INTEGER NULL")));
        QVERIFY(collected[2].contains(QLatin1String("posleft")));
        // AccessUpgradeErrorMessage wraps the collected text in the message shown to the user.
        // Empty input gives an empty message, so nothing is shown when nothing failed.
        const QString message = AccessUpgradeErrorMessage(up.CollectedErrors());
        QVERIFY(message.startsWith(QLatin1String("Error message occurred while upgrading your DB:\n")));
        QVERIFY(message.contains(QLatin1String("Please send this error message to support@")));
        QVERIFY(AccessUpgradeErrorMessage(QString()).isEmpty());
        // A second run collects afresh.
        QVERIFY(up.UpgradeDatabase(&error));
        // The collected text is cleared at the start of each run, and at 56 no step is left to
        // run.
        QVERIFY(up.CollectedErrors().isEmpty());
    }

    void failingRowProcedureEndsTheUpgrade() {
        // A closed order without pay option: its payment cannot be written at step 24.
        QString description = QString::fromUtf8(kVersionOneTables);
        // Replaces order 2's PAYOPTIONID, the value after WORKERID 2, with null and leaves the
        // rest of the row as it was.
        description.replace(
            QStringLiteral("row 2\t2005-05-02T12:00:00\t2005-05-02T12:10:00\t1\t33.33\t33.33\t0\t0\t0\t0\t2\t2"),
            QStringLiteral("row 2\t2005-05-02T12:00:00\t2005-05-02T12:10:00\t1\t33.33\t33.33\t0\t0\t0\t0\t2\t\\N"));
        QString path;
        QByteArray before;
        {
            AccessStaging st;
            QVERIFY(load(description, &st, &path));
            // The hash is taken right after loading, before the upgrade works on the staging.
            before = FileHash(path);
            TAccessDbUpgrader up(st);
            QString error;
            QVERIFY(!up.UpgradeDatabase(&error));
            // The error names both the version that failed and the table its row procedure was
            // writing.
            QVERIFY2(error.contains(QLatin1String("version 24")), qPrintable(error));
            QVERIFY2(error.contains(QLatin1String("OrderPmnt")), qPrintable(error));
            // Nothing of step 24 is kept; 23 is the last version recorded.
            QCOMPARE(up.ReadDbVersion(&error), 23);
            // The OrderPmnt table that step 24 creates is gone, so the step was undone as a whole.
            // PoleEvent holds 4 rows, as at 23, against 6 after a full upgrade.
            QVERIFY(!st.TableNames().contains(QStringLiteral("OrderPmnt")));
            QCOMPARE(One(st, QStringLiteral("select count(*) from PoleEvent")).toInt(), 4);
        }
        // The file is as it was: a second run starts from its own version.
        QCOMPARE(FileHash(path), before);
        AccessSource src;
        AccessStaging again;
        QString error;
        // Loads the unchanged file into a new staging, which still reads version 1.
        QVERIFY(src.Open(path, QString(), &error) && again.Create(&error) && again.Load(src, &error));
        QCOMPARE(TAccessDbUpgrader(again).ReadDbVersion(&error), 1);
    }

    void versionText_data() {
        QTest::addColumn<QString>("dbinfo");
        QTest::addColumn<int>("expected");
        const QString head = QStringLiteral("table DbInfo\ncolumn dbinfoid counter\ncolumn param text 50\n"
                                            "column val text 50\n");
        // Spaces around the number are dropped: "  55   " reads as 55.
        QTest::newRow("padded") << head + "row 1\tversion\t  55   \n" << 55;
        // "55,5" is not cut down to 55. The whole text must be a whole number, or the result is
        // -1.
        QTest::newRow("comma: no cut") << head + "row 1\tversion\t55,5\n" << -1;
        QTest::newRow("words") << head + "row 1\tversion\tfifty\n" << -1;
        QTest::newRow("null") << head + "row 1\tversion\t\\N\n" << -1;
        QTest::newRow("no version row") << head + "row 1\tname\tkelta\n" << -1;
        // A database without a DbInfo table counts as version 1.
        QTest::newRow("no DbInfo") << "table Item\ncolumn ITEMID counter\nrow 1\n" << 1;
        // A table named DBINFO is not taken as DbInfo, so this too reads 1, although its version
        // row says 9.
        QTest::newRow("dbinfo in other letters")
            << "table DBINFO\ncolumn param text 50\ncolumn val text 50\nrow version\t9\n"
            << 1;
    }

    void versionText() {
        QFETCH(QString, dbinfo);
        QFETCH(int, expected);
        AccessStaging st;
        QVERIFY(load(dbinfo, &st));
        TAccessDbUpgrader up(st);
        QString error;
        QCOMPARE(up.ReadDbVersion(&error), expected);
        if (expected < 0) {
            // A negative result comes with an error text that explains the version is not a whole
            // number.
            QVERIFY(error.startsWith(QLatin1String("The version of the Access database is not a whole number")));
            // The conversion is told; nothing is upgraded as version 0.
            error.clear();
            // The upgrade does not go on as if the version were 0. It fails with an error, and
            // MediaT, which step 23 would create, is not there.
            QVERIFY(!up.UpgradeDatabase(&error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!st.TableNames().contains(QStringLiteral("MediaT")));
        }
    }

    // The upgrade's statements are those of the rewriter's table test, but for the documented
    // differences: rows that end dates and discounts are derived from are read whole, and the
    // restaurant's order types.
    void statementsAreTheSharedTexts() {
        int count = 0;
        // UpgradeStatements returns the array and writes its length into count.
        const UpgradeStatement* all = UpgradeStatements(&count);
        QStringList ours, shared;
        for (int i = 0; i < count; ++i) {
            const UpgradeStatement& s = all[i];
            // Restaurant-only statements are left out, as the shared list has no entries for them.
            if (s.kind == StatementKind::Restaurant)
                continue;
            // The discounts procedure is listed as the shared table's set-based update text, not
            // as its own statement.
            if (s.procedure == RowProcedure::DiscountsFromTotals) {
                ours << QStringLiteral("51 update [Order] set discount=subtotal-total+tax+tax2+tax3+tax4 where "
                                       "discount=0 and (((total>0) and (total<subtotal)) or ((total<0) and "
                                       "(total>subtotal)))");
                continue;
            }
            ours << QString::number(s.step) + QLatin1Char(' ') + QString::fromUtf8(s.jet);
            // A statement's row query is compared as well, except for the end-date procedure,
            // whose rows are read whole.
            if (s.rowJet && s.procedure != RowProcedure::EndDates)
                ours << QString::number(s.step) + QLatin1Char(' ') + QString::fromUtf8(s.rowJet);
        }
        // The shared list must match entry for entry, in the same order and with the same step
        // numbers.
        for (const auto& s : JetUpgrade::kStatements)
            shared << QString::number(s.step) + QLatin1Char(' ') + QString::fromUtf8(s.jet);
        QCOMPARE(ours, shared);
    }
};

QTEST_GUILESS_MAIN(TestAccessUpgrader)
#include "tst_access_upgrader.moc"
