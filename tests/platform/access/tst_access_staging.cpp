// The staging copy: an Access file written by the test is loaded whole into SQLite with its names and
// values, the source queries of the conversion come back in key order, every statement of the Access
// upgrade runs on it with the results Jet gives, and its folder goes away after success and failure.

#include "AccessFixture.h"
#include "JetUpgradeStatements.h"
#include "platform/access/AccessSource.h"
#include "platform/access/AccessStaging.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace Access;

namespace {

// The Access tables that no upgrade step creates (the version-1 database), with a few rows.
const char* kVersionOne =
    "table Item\n"
    "column ITEMID counter\ncolumn NAME text 100\ncolumn PRICE money\ncolumn NOTE text 150\ncolumn STATUS long\n"
    "row 1\tCoffee\t2.5\t\\N\t0\n"
    "row 2\tTea\t1.75\t\\N\t0\n"
    "table Order\n"
    "column ORDERID counter\ncolumn SDATE date\ncolumn EDATE date\ncolumn STATUS long\ncolumn SUBTOTAL money\n"
    "column TOTAL money\ncolumn TAX money\ncolumn TAX_PERC single\ncolumn TIPS money\ncolumn TIPS_PERC long\n"
    "column WORKERID long\ncolumn PAYOPTIONID long\ncolumn TABLEID long\ncolumn PERSONS long\n"
    "row 1\t2005-05-01T12:00:00\t2005-05-01T12:30:00\t1\t100\t95\t5\t5\t0\t0\t1\t1\t1\t2\n"
    "row 2\t2005-05-02T12:00:00\t2005-05-02T12:10:00\t1\t33.33\t33.33\t0\t0\t0\t0\t2\t2\t\\N\t1\n"
    "row 3\t2005-05-03T12:00:00\t\\N\t2\t30\t29\t0\t0\t0\t0\t1\t1\t\\N\t1\n"
    "table Table\ncolumn TABLEID counter\ncolumn CODE text 20\nrow 1\tT1\n"
    "table MenuItem\n"
    "column MENUITEMID counter\ncolumn ORDERID long\ncolumn ITEMID long\ncolumn QTY single\ncolumn STATUS long\n"
    "row 1\t1\t1\t2\t0\nrow 2\t2\t2\t1\t0\nrow 3\t3\t1\t4\t0\n"
    "table PayOption\ncolumn PAYOPTIONID counter\ncolumn NAME text 50\n"
    "row 1\tCash\nrow 2\tCheck\nrow 3\tBank Cheque\nrow 4\tVisa\n"
    "table Worker\ncolumn WORKERID counter\ncolumn FNAME text 50\ncolumn LNAME text 50\ncolumn LOGIN text 50\n"
    "column PASSWORD text 50\ncolumn ISADMIN bool\n"
    "row 1\tAnn\tAdmin\tann\tsecret\t1\nrow 2\tBob\tWaiter\tbob\t\\N\t0\n"
    "table Country\ncolumn COUNTRYID long\ncolumn NAME text 50\nrow 1\tGreece\n"
    "table State\ncolumn STATEID long\ncolumn NAME text 50\nrow 1\tAttica\n";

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

} // namespace

class TestAccessStaging : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    bool load(const QString& description, const QString& name, AccessStaging* st) {
        const QString path = m_dir.filePath(name);
        QString error;
        AccessSource src;
        if (!MdbWriter::WriteFromDescription(description, path, &error) || !src.Open(path, QString(), &error) ||
            !st->Create(&error) || !st->Load(src, &error)) {
            qWarning() << error;
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Load checks against the shared fixture: table names, money-column lookup, then values read
    // back through a Jet query and their types after staging.
    void loadKeepsNamesAndMapsValues() {
        AccessStaging st;
        QVERIFY(load(AccessFixture::Description(), QStringLiteral("shop.mdb"), &st));
        // Compared as a list, so both the order and the exact case of each table name count.
        QCOMPARE(st.TableNames(), QStringList({"Order", "Item", "DbInfo"}));
        // The money lookup ignores case in both the table and the column name, so "ORDER"/"total"
        // matches the Order table's TOTAL column.
        QVERIFY(st.IsMoneyColumn(QStringLiteral("ORDER"), QStringLiteral("total")));
        QVERIFY(!st.IsMoneyColumn(QStringLiteral("Order"), QStringLiteral("DISC_PERC")));

        // The conversion's source query, with its two blanks and the bracketed Jet keyword.
        QList<QVariantList> rows;
        QString error;
        // The callback returns true for every record, so all rows are collected; each row keeps
        // seven columns picked by name, in the order the checks below index them.
        QVERIFY2(st.QueryJet(
                     QStringLiteral("select * from  [ORDER] order by ORDERID"), {},
                     [&](const QSqlRecord& r) {
                         rows.append({r.value("ORDERID"), r.value("TOTAL"), r.value("SDATE"), r.value("ISTAXFREE"),
                                      r.value("ADDRESS"), r.value("NOTES"), r.value("DISC_PERC")});
                         return true;
                     },
                     &error),
                 qPrintable(error));
        // Four rows, and the keys checked at positions 0, 2 and 3 show they arrive in ORDERID
        // order.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0][0].toInt(), 1);
        QCOMPARE(rows[3][0].toInt(), 4);
        QCOMPARE(rows[2][0].toInt(), 3);
        // Money stays exact in ten-thousandths.
        QCOMPARE(rows[0][1].toLongLong(), Q_INT64_C(10005));
        QCOMPARE(rows[1][1].toLongLong(), Q_INT64_C(-1));
        QCOMPARE(rows[2][1].toLongLong(), Q_INT64_C(999999999999));
        QCOMPARE(rows[3][1].toLongLong(), Q_INT64_C(26750));
        // A date comes back as ISO text without a time zone, and a missing date stays null rather
        // than becoming a default.
        QCOMPARE(rows[0][2].toString(), QStringLiteral("2009-12-31T08:15:00"));
        QVERIFY(rows[1][2].isNull());
        // A Jet yes/no column reads back as the integers 1 and 0.
        QCOMPARE(rows[2][3].toInt(), 1);
        QCOMPARE(rows[0][3].toInt(), 0);
        // Non-ASCII letters, an en dash and typographic quotes survive the load unchanged.
        QCOMPARE(rows[2][4].toString(), QStringLiteral("Θεσσαλονίκη 3 – “Ελλάς”"));
        QVERIFY(!rows[0][4].isNull());
        QVERIFY(rows[1][4].isNull());
        QVERIFY(rows[0][5].isNull());
        // A fractional rate column reads as a double; 1.1 must compare equal to the literal.
        QCOMPARE(rows[0][6].toDouble(), 1.1);

        // Keeps the PICTURE value of the first row in ITEMID order that has a non-empty one.
        QByteArray picture;
        QVERIFY(st.QueryJet(
            QStringLiteral("select * from Item order by ITEMID"), {},
            [&](const QSqlRecord& r) {
                if (picture.isEmpty())
                    picture = r.value("PICTURE").toByteArray();
                return true;
            },
            &error));
        // Binary data stays byte for byte, including the zero and 0xff bytes.
        QCOMPARE(picture, QByteArray::fromHex("00ff10"));
        // A padded fixed-length value still answers the Jet comparison; the reader trims it.
        QCOMPARE(One(st, QStringLiteral("SELECT val FROM DbInfo WHERE param=\"version\"")).toString().trimmed(),
                 QStringLiteral("55"));
    }

    // Checks that a large table stored out of key order still comes back sorted, and that load
    // progress reports the full row count.
    void manyRowsComeBackInKeyOrder() {
        const QString path = m_dir.filePath(QStringLiteral("many.mdb"));
        MdbWriter::Writer w;
        QVERIFY(w.open(path));
        QVERIFY(w.beginTable(QStringLiteral("MenuItem"),
                             {{"MENUITEMID", MdbWriter::Type::Counter}, {"PRICE", MdbWriter::Type::Money}}));
        // Stored in a shuffled order, the way edited Access tables end up.
        for (int i = 0; i < 30000; ++i) {
            // Because 7919 and 30000 share no factor, i*7919 mod 30000 visits every residue once;
            // adding 1 gives each key from 1 to 30000 exactly once. For example, i=0 gives 1, i=1
            // gives 7920 and i=4 gives 31676 mod 30000 + 1 = 1677.
            const int key = int((qint64(i) * 7919) % 30000) + 1;
            // Each row's PRICE equals its key, given as a 64-bit money value.
            QVERIFY(w.addRow({key, qint64(key)}));
        }
        QVERIFY(w.finish());
        AccessSource src;
        AccessStaging st;
        QString error;
        QVERIFY(src.Open(path, QString(), &error));
        QVERIFY(st.Create(&error));
        qint64 reported = 0;
        // The progress callback gets a table name and a row count; reported keeps only the last
        // count, which must be the whole table.
        QVERIFY2(st.Load(src, &error, [&](const QString&, qint64 rows) { reported = rows; }), qPrintable(error));
        QCOMPARE(reported, 30000);
        int expected = 1;
        bool ordered = true;
        QVERIFY(st.QueryJet(
            QStringLiteral("select * from MenuItem order by MENUITEMID"), {},
            [&](const QSqlRecord& r) {
                // expected rises on every record even after a mismatch, so ordered catches any row
                // out of sequence, and the final value 30001 proves that exactly 30000 rows were
                // read.
                ordered = ordered && r.value(0).toInt() == expected++;
                return true;
            },
            &error));
        QVERIFY(ordered);
        QCOMPARE(expected, 30001);
    }

    // The staging folder must exist while the object lives and be gone once it is destroyed,
    // whether the load worked or not.
    void folderGoesAfterSuccessAndFailure() {
        QString folder;
        {
            AccessStaging st;
            QVERIFY(load(AccessFixture::Description(), QStringLiteral("ok.mdb"), &st));
            // The path is read while st still exists, so the check after the block can test the
            // removed folder.
            folder = st.FolderPath();
            QVERIFY(QDir(folder).exists());
        }
        QVERIFY(!QDir(folder).exists());

        // Two rows with the same counter key: the load fails and keeps nothing.
        {
            AccessStaging st;
            QVERIFY(
                !load(QStringLiteral("table A\ncolumn AID counter\nrow 1\nrow 1\n"), QStringLiteral("dup.mdb"), &st));
            folder = st.FolderPath();
            QVERIFY(QDir(folder).exists());
            // After the failed load no table is listed, although the folder is still there until
            // destruction.
            QVERIFY(st.TableNames().isEmpty());
        }
        QVERIFY(!QDir(folder).exists());
    }

    // Runs every statement of the Access upgrade in order on a version-1 database, supplying the
    // parameters, placeholders and between-step data the program would, then checks the resulting
    // values.
    void theWholeUpgradeRunsWithJetResults() {
        AccessStaging st;
        QVERIFY(load(QString::fromUtf8(kVersionOne), QStringLiteral("v1.mdb"), &st));
        // A table list without a table named exactly "DbInfo" is version 1.
        QVERIFY(!st.TableNames().contains(QStringLiteral("DbInfo")));

        QStringList errors;
        // Failures are collected rather than stopping the run, so one final check reports every
        // failing statement together.
        auto exec = [&](const QString& jet, const QVariantMap& params = {}) {
            QString error;
            if (!st.ExecJet(jet, params, &error))
                errors << error;
        };
        // Holds all records of the most recent select; later parameterized statements run once per
        // record.
        QList<QSqlRecord> loopRows;
        const int count = int(std::size(JetUpgrade::kStatements));
        for (int i = 0; i < count; ++i) {
            const auto& s = JetUpgrade::kStatements[i];
            QString jet = QString::fromUtf8(s.jet);
            if (jet.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
                loopRows.clear();
                QString error;
                if (!st.QueryJet(
                        jet, {},
                        [&](const QSqlRecord& r) {
                            loopRows.append(r);
                            return true;
                        },
                        &error))
                    errors << error;
                // The step-27 select counts orders per workstation, largest count first, so its
                // first row is the most common workstation. That value, or 1 when there are no
                // rows or the count is below 1, replaces %d in the next statement, which ++i
                // consumes so the loop does not run it a second time.
                if (s.step == 27) {
                    const bool some = !loopRows.isEmpty() && loopRows[0].value("Counts").toInt() >= 1;
                    const int ws = some ? loopRows[0].value("workstationid").toInt() : 1;
                    jet = QString::fromUtf8(JetUpgrade::kStatements[++i].jet)
                              .replace(QStringLiteral("%d"), QString::number(ws));
                    exec(jet);
                }
            } else if (jet.contains(QLatin1String("%d"))) {
                // Any other statement with placeholders gets 1 for its first %d and 2 for each
                // later one; for example, "a=%d, b=%d" becomes "a=1, b=2".
                exec(jet.replace(jet.indexOf(QLatin1String("%d")), 2, QStringLiteral("1"))
                         .replace(QStringLiteral("%d"), QStringLiteral("2")));
            } else if (jet.contains(QLatin1Char(':'))) {
                // A colon marks named parameters. Step 26 binds one fixed colour once, not once
                // per record.
                if (s.step == 26) {
                    exec(jet, {{"btcolor", 12639424}});
                    continue;
                }
                // Runs once per record of the last select; with no records the statement does not
                // run at all.
                for (const QSqlRecord& r : loopRows) {
                    QVariantMap p;
                    for (int c = 0; c < r.count(); ++c)
                        p.insert(r.fieldName(c).toLower(), r.value(c));
                    // Step 24 records payments, so paid and net both take the order's total.
                    if (s.step == 24) {
                        p.insert("paid", r.value("total"));
                        p.insert("net", r.value("total"));
                    }
                    // Step 51 names the same rate twice, as disc_perc1 and disc_perc2, so both get
                    // the record's disc_perc.
                    if (s.step == 51) {
                        p.insert("disc_perc1", r.value("disc_perc"));
                        p.insert("disc_perc2", r.value("disc_perc"));
                    }
                    // Only names that occur as ":name" followed by a comma, ')' or a blank, or at
                    // the end of the text, are bound. The key disc_perc therefore does not match
                    // inside ":disc_perc1", and record columns the statement does not use are left
                    // out.
                    QVariantMap bound;
                    for (auto it = p.begin(); it != p.end(); ++it)
                        if (jet.contains(QLatin1Char(':') + it.key() + QLatin1Char(','), Qt::CaseInsensitive) ||
                            jet.contains(QLatin1Char(':') + it.key() + QLatin1Char(')'), Qt::CaseInsensitive) ||
                            jet.contains(QLatin1Char(':') + it.key() + QLatin1Char(' '), Qt::CaseInsensitive) ||
                            jet.endsWith(QLatin1Char(':') + it.key(), Qt::CaseInsensitive))
                            bound.insert(it.key(), it.value());
                    exec(jet, bound);
                }
            } else {
                exec(jet);
            }
            // What the running program did between the versions, so that later steps have data.
            const bool lastOfStep = i + 1 == count || JetUpgrade::kStatements[i + 1].step != s.step;
            // Order's tax3 and tax4 are set to 0 here, and the step-51 discount sum adds these
            // columns.
            if (lastOfStep && s.step == 13) // no step fills the new tax columns: the program wrote 0
                exec(QStringLiteral("UPDATE [Order] SET tax3=0, tax4=0"));
            // Adds the single client that step 45's account limit and the later checks read.
            if (lastOfStep && s.step == 14)
                exec(QStringLiteral("INSERT INTO Client(fname,lname) VALUES (\"Cleo\",\"Client\")"));
            if (lastOfStep && s.step == 15) {
                // Order 2 gets the 15 % discount, which step 51 turns into an amount.
                exec(QStringLiteral("INSERT INTO OrderDisc(disc_name,disc_perc) VALUES (\"Staff\",15)"));
                exec(QStringLiteral("UPDATE [Order] SET orderdiscid=1 WHERE orderid=2"));
            }
            if (lastOfStep && s.step == 23)
                exec(QStringLiteral("UPDATE [Order] SET workstationid=3 WHERE orderid<=2"));
            if (lastOfStep && s.step > 2)
                exec(QStringLiteral("UPDATE DbInfo SET val=\"%1\" WHERE param=\"version\"").arg(s.step));
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

        // DbInfo did not exist in version 1, so it must have been created by an upgrade step.
        QVERIFY(st.TableNames().contains(QStringLiteral("DbInfo")));
        QCOMPARE(One(st, QStringLiteral("SELECT val FROM DbInfo WHERE param=\"version\"")).toString().trimmed(), "56");
        // Step 23 media types by name, step 26 counted media, step 45 the client's account option.
        QMap<QString, int> media;
        QString error;
        QVERIFY(st.QueryJet(
            QStringLiteral("select * from PayOption where countmedia=true order by payoptionid"), {},
            [&](const QSqlRecord& r) {
                media.insert(r.value("name").toString(), r.value("mediatype").toInt());
                return true;
            },
            &error));
        // Cash is 1; Check and Bank Cheque match the '%Check%' and '%Cheque%' patterns and get 2.
        // Visa is not among the counted media.
        QCOMPARE(media, (QMap<QString, int>{{"Cash", 1}, {"Check", 2}, {"Bank Cheque", 2}}));
        QCOMPARE(One(st, QStringLiteral("select mediatype from PayOption where name=\"Visa\"")).toInt(), 0);
        // The inserted name contains an apostrophe, so this also shows the quoting of the literal
        // survived.
        QCOMPARE(One(st, QStringLiteral("select mediatype from PayOption where name=\"Client's Account\"")).toInt(), 3);
        // Step 22 prices from the items, step 24 a payment per closed order, paid = total.
        QCOMPARE(One(st, QStringLiteral("select price from MenuItem where menuitemid=2")).toLongLong(), 17500);
        // Orders 1 and 2 have status 1 and get a payment each; order 3, with status 2, gets none.
        // Order 2 pays 33.33, stored as 333300.
        QCOMPARE(One(st, QStringLiteral("select count(*) from OrderPmnt")).toInt(), 2);
        QCOMPARE(One(st, QStringLiteral("select paid from OrderPmnt where orderid=2")).toLongLong(), 333300);
        // Step 27: the workstation most orders have; step 45 limit 100 in money.
        QCOMPARE(One(st, QStringLiteral("select workstationid from [Order] where orderid=3")).toInt(), 3);
        // A limit of 100 is stored as 1000000 ten-thousandths.
        QCOMPARE(One(st, QStringLiteral("select accountlimit from Client")).toLongLong(), 1000000);
        // Step 47 roles from the admin flag.
        QCOMPARE(One(st, QStringLiteral("select secroleid from Worker where login=\"bob\"")).toInt(), 2);
        QCOMPARE(One(st, QStringLiteral("select secroleid from Worker where login=\"ann\"")).toInt(), 1);
        // Step 51, prices without taxes: subtotal 100, total 95, tax 5 -> discount 10 at 10 %;
        // the order discount of 15 % on 33.33 -> 4.9995 exactly, its rate kept.
        QCOMPARE(One(st, QStringLiteral("select discount from [Order] where orderid=1")).toLongLong(), 100000);
        QCOMPARE(One(st, QStringLiteral("select disc_perc from [Order] where orderid=1")).toDouble(), 10.0);
        // Order 2: 15 * 33.33 / 100 = 4.9995, stored as 49995. Its 15 % rate is kept because the
        // rate was already set.
        QCOMPARE(One(st, QStringLiteral("select discount from [Order] where orderid=2")).toLongLong(), 49995);
        QCOMPARE(One(st, QStringLiteral("select disc_perc from [Order] where orderid=2")).toDouble(), 15.0);
        // Jet divides money as numbers: 1 of 30 is 3.33 %, not a whole-number 3.
        QCOMPARE(One(st, QStringLiteral("select discount from [Order] where orderid=3")).toLongLong(), 10000);
        QVERIFY(qFuzzyCompare(One(st, QStringLiteral("select disc_perc from [Order] where orderid=3")).toDouble(),
                              100.0 / 30));
        // Step 50 dropped the old pay option column; Jet bit columns added NOT NULL read false.
        QVERIFY(!st.Database().record(QStringLiteral("Order")).contains(QStringLiteral("payoptionid")));
        // The bit column added NOT NULL after item 1 existed reads 0 for that row.
        QCOMPARE(One(st, QStringLiteral("select nontaxable from Item where itemid=1")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAccessStaging)
#include "tst_access_staging.moc"
