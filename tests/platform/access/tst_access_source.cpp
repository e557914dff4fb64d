// The Access reader over libmdb, on a file the test writes itself: the mdbtools programs read the
// same file, values keep their kinds (null apart from empty text, exact money, Unicode text, dates,
// Yes/No, memo, binary), an unreadable file gets a message naming it, and the file stays unchanged.

#include "AccessFixture.h"
#include "platform/access/AccessSource.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <list>

using Access::AccessSource;
using Access::ColumnType;

namespace {

// Hashes the whole file, or returns an empty array when the file can't be opened, so a missing
// file never matches a real digest.
QByteArray Digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads every row of a table and gives each copy a column list that outlives the call. If the
// table's columns can't be read it returns no rows, and the error text is dropped either way.
QList<Access::Row> ReadAll(const AccessSource& src, const QString& table) {
    QList<Access::Row> rows;
    QString error;
    // A std::list keeps each element at the same address as more are added, and the static keeps
    // them all alive to the end of the process. Rows from earlier calls therefore still point at
    // valid columns.
    static std::list<QList<Access::Column>> keep; // rows point at their column list
    keep.emplace_back();
    if (!src.Columns(table, &keep.back(), &error))
        return rows;
    src.ReadRows(
        table,
        [&](const Access::Row& r) {
            Access::Row copy = r;
            copy.columns = &keep.back();
            rows.append(copy);
            // Returning true asks for the next row.
            return true;
        },
        &error);
    return rows;
}

} // namespace

class TestAccessSource : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_mdb;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Blanks, a quote and non-ASCII letters in the path: it must reach the library as it is.
        m_mdb = m_dir.filePath(QStringLiteral("old shop 'Ä'.mdb"));
        QString error;
        QVERIFY2(AccessFixture::Write(m_mdb, &error), qPrintable(error));
    }

    // Checks the written file with the mdbtools command-line programs, apart from AccessSource.
    void mdbtoolsProgramsReadTheWrittenFile() {
        QProcess tables;
        // -1 lists one table per line. Only the user tables are expected, in the order they were
        // written.
        tables.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_mdb});
        QVERIFY(tables.waitForFinished());
        QCOMPARE(QString::fromUtf8(tables.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("Order"), QStringLiteral("Item"), QStringLiteral("DbInfo")}));
        QProcess exp;
        // -T sets the date format and -b hex prints binary as hex, so PICTURE comes out as 00FF10.
        // The null CODE becomes an empty field, and the zero PRICE prints with four decimals.
        exp.start(QStringLiteral("mdb-export"),
                  {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-b"),
                   QStringLiteral("hex"), m_mdb, QStringLiteral("Item")});
        QVERIFY(exp.waitForFinished());
        QCOMPARE(exp.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(exp.readAllStandardOutput()),
                 QStringLiteral("ITEMID,NAME,CODE,PRICE,QTY,PICTURE\n"
                                "1,\"Coffee\",\"C1\",2.5000,-3,\"00FF10\"\n"
                                "2,\"Tea \"\"green\"\"\",,0.0000,32767,\n"));
    }

    void listsUserTablesAndColumnTypes() {
        AccessSource src;
        QString error;
        // Open takes a password argument; a non-empty one is given here and the open must still
        // succeed.
        QVERIFY2(src.Open(m_mdb, QStringLiteral("Ek362rTqW9GsPXD"), &error), qPrintable(error));
        QCOMPARE(src.Tables(),
                 QStringList({QStringLiteral("Order"), QStringLiteral("Item"), QStringLiteral("DbInfo")}));
        // The lookup ignores case and returns the name as stored. A system table gives an empty
        // name.
        QCOMPARE(src.TableName(QStringLiteral("ORDER")), QStringLiteral("Order"));
        QCOMPARE(src.TableName(QStringLiteral("MSysObjects")), QString());
        QList<Access::Column> cols;
        QVERIFY(src.Columns(QStringLiteral("Order"), &cols, &error));
        QStringList described;
        for (const auto& c : cols)
            described
                << QStringLiteral("%1 %2 %3%4").arg(c.name, c.accessType).arg(c.size).arg(c.autoNumber ? " auto" : "");
        // Each entry is name, type, size, and " auto" for counters. Yes/No and Memo report size 0.
        QCOMPARE(described, QStringList({"ORDERID Long Integer 4 auto", "ORDERNO Long Integer 4", "STATUS Byte 1",
                                         "TOTAL Currency 8", "SDATE Date/Time 8", "ISTAXFREE Yes/No 0",
                                         "ADDRESS Text 250", "NOTES Memo 0", "DISC_PERC Single 4"}));
        QVERIFY(!src.Columns(QStringLiteral("Nothing"), &cols, &error));
        // Asking for a missing table fails, and the message names that table.
        QVERIFY(error.contains(QStringLiteral("Nothing")));
    }

    void rowsKeepTheirValues() {
        AccessSource src;
        QString error;
        QVERIFY2(src.Open(m_mdb, QString(), &error), qPrintable(error));
        const auto rows = ReadAll(src, QStringLiteral("Order"));
        QCOMPARE(rows.size(), 4);
        // Stored order (the writer put key 3 first); key order is the staging's "order by".
        QCOMPARE(rows[0].value("orderid"), QVariant(3));
        QCOMPARE(rows[0].value("ADDRESS").toString(), QStringLiteral("Θεσσαλονίκη 3 – “Ελλάς”"));
        QCOMPARE(rows[0].value("NOTES").toString(), QStringLiteral("line one\nline two"));
        // Money comes back as an integer count of ten-thousandths: 99999999.9999 × 10000 =
        // 999999999999. MoneyText turns that back into text with four places.
        QCOMPARE(rows[0].value("TOTAL").toLongLong(), Q_INT64_C(999999999999));
        QCOMPARE(Access::MoneyText(rows[0].value("TOTAL").toLongLong()), QStringLiteral("99999999.9999"));
        // The stored wall-clock time is read back as a UTC date-time with the same fields.
        QCOMPARE(rows[0].value("SDATE").toDateTime(), QDateTime(QDate(2011, 3, 4), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(rows[0].value("ISTAXFREE"), QVariant(true));
        QCOMPARE(rows[0].value("DISC_PERC").toDouble(), 12.5);
        QCOMPARE(rows[0].value("STATUS"), QVariant(1));

        // The fourth decimal place is kept exactly.
        QCOMPARE(Access::MoneyText(rows[1].value("TOTAL").toLongLong()), QStringLiteral("1.0005"));
        QCOMPARE(rows[1].value("ISTAXFREE"), QVariant(false));
        QVERIFY(!rows[1].value("ADDRESS").isNull()); // empty text is not null
        QCOMPARE(rows[1].value("ADDRESS").toString(), QString());
        QVERIFY(rows[1].value("NOTES").isNull());
        QCOMPARE(rows[1].value("DISC_PERC").toDouble(), 1.1);

        QCOMPARE(Access::MoneyText(rows[2].value("TOTAL").toLongLong()), QStringLiteral("-0.0001"));
        QVERIFY(rows[2].value("SDATE").isNull());
        QVERIFY(rows[2].value("ADDRESS").isNull());
        QVERIFY(rows[2].value("DISC_PERC").isNull());
        QCOMPARE(rows[2].value("NOTES").toString(), QStringLiteral("memo €"));

        QVERIFY(rows[3].value("ORDERNO").isNull());
        QVERIFY(rows[3].value("STATUS").isNull());
        // 2.675, written with three places, reads back as 26750 ten-thousandths and prints with
        // four places.
        QCOMPARE(Access::MoneyText(rows[3].value("TOTAL").toLongLong()), QStringLiteral("2.6750"));
        // A date before 1900 with a time of day also comes back with the same fields.
        QCOMPARE(rows[3].value("SDATE").toDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
        QVERIFY(!rows[3].value("NOTES").isNull());
        QCOMPARE(rows[3].value("NOTES").toString(), QString());

        // Lower-case "item" still finds the Item table.
        const auto items = ReadAll(src, QStringLiteral("item"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].value("PICTURE").toByteArray(), QByteArray::fromHex("00ff10"));
        QVERIFY(items[1].value("PICTURE").isNull());
        QCOMPARE(items[0].value("QTY"), QVariant(-3));
        QCOMPARE(items[1].value("NAME").toString(), QStringLiteral("Tea \"green\""));
        QVERIFY(items[1].value("CODE").isNull());

        // A fixed-length text keeps its padding; whoever compares it trims.
        const auto info = ReadAll(src, QStringLiteral("DbInfo"));
        QCOMPARE(info.value(0).value("param").toString(), QStringLiteral("version   "));
    }

    // Jet keeps zone-less wall-clock values: one in the hour the clocks skip is written and read back
    // as stored, on a machine whose zone has summer time.
    void wallClockDatesSurviveAZoneWithSummerTime() {
        // TZ is set for the whole process, and tzset makes the C library reread it. The old value
        // is kept so it can be restored.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QString path = m_dir.filePath(QStringLiteral("dst.mdb"));
        QString error;
        const bool written = MdbWriter::WriteFromDescription(
            QStringLiteral("table Shift\ncolumn SDATE date\nrow 2011-03-27T02:30:00\n"), path, &error);
        AccessSource src;
        const bool opened = written && src.Open(path, QString(), &error);
        // Each step runs only if the one before it worked, so no check has to run before the zone
        // is restored.
        const auto rows = opened ? ReadAll(src, QStringLiteral("Shift")) : QList<Access::Row>();
        // TZ is restored before any QVERIFY, because a failing check returns from the method and
        // would leave the zone changed for the tests after it.
        qputenv("TZ", oldTz);
        tzset();
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(rows.size(), 1);
        const QDateTime dt = rows[0].value("SDATE").toDateTime();
        QCOMPARE(dt.date(), QDate(2011, 3, 27));
        QCOMPARE(dt.time(), QTime(2, 30));
    }

    void manyRowsAcrossPagesAllComeBack() {
        const QString path = m_dir.filePath(QStringLiteral("many.mdb"));
        MdbWriter::Writer w;
        QVERIFY(w.open(path));
        QVERIFY(w.beginTable(QStringLiteral("MenuItem"), {{"MENUITEMID", MdbWriter::Type::Counter},
                                                          {"PRICE", MdbWriter::Type::Money},
                                                          {"NOTES", MdbWriter::Type::Text, 50}}));
        // 20000 rows, so the table spreads over many data pages. PRICE is 3 × i, and NOTES is null
        // for every seventh row.
        for (int i = 1; i <= 20000; ++i)
            QVERIFY(w.addRow({i, qint64(i) * 3, i % 7 ? QVariant(QStringLiteral("note %1").arg(i)) : QVariant()}));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        AccessSource src;
        QString error;
        QVERIFY2(src.Open(path, QString(), &error), qPrintable(error));
        int count = 0;
        qint64 sum = 0;
        int nulls = 0;
        QVERIFY(src.ReadRows(
            QStringLiteral("MenuItem"),
            [&](const Access::Row& r) {
                ++count;
                // Values are indexed by column position: 1 is PRICE and 2 is NOTES.
                sum += r.values[1].toLongLong();
                nulls += r.values[2].isNull() ? 1 : 0;
                return true;
            },
            &error));
        QCOMPARE(count, 20000);
        // The sum is 3 × 20000 × 20001 / 2 = 600030000. The nulls are the multiples of 7 up to
        // 20000, which is 20000 / 7 = 2857 by integer division.
        QCOMPARE(sum, Q_INT64_C(3) * 20000 * 20001 / 2);
        QCOMPARE(nulls, 20000 / 7);
    }

    void unreadableFilesNameTheFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // "missing" writes nothing and "empty" writes a zero-byte file. The damaged row's "header"
        // marker is replaced below by the start of the real file.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("text file") << QByteArray("this is not a database\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("damaged: header page only") << QByteArray("header") << true;
    }
    void unreadableFilesNameTheFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        // The data tag and double quotes go into the file name, so each row gets its own file and
        // the message must carry an awkward path unchanged.
        const QString path = m_dir.filePath(QStringLiteral("bad \"%1\".mdb").arg(QTest::currentDataTag()));
        if (content == "header") {
            QFile whole(m_mdb);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // Only the first 4096 bytes of the good file are kept, so the file begins like a real
            // database but has nothing after that point.
            content = whole.read(4096);
        }
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        AccessSource src;
        QString error;
        QVERIFY(!src.Open(path, QString(), &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        // A failed Open leaves the source closed.
        QVERIFY(!src.IsOpen());
    }

    void readingLeavesTheFileUnchanged() {
        // Both the content hash and the modification time are compared after reading.
        const QByteArray before = Digest(m_mdb);
        const QDateTime modified = QFileInfo(m_mdb).lastModified();
        {
            // The inner scope destroys the source before the comparison, so anything done when it
            // closes is covered too.
            AccessSource src;
            QString error;
            QVERIFY(src.Open(m_mdb, QString(), &error));
            for (const QString& t : src.Tables())
                ReadAll(src, t);
        }
        QCOMPARE(Digest(m_mdb), before);
        QCOMPARE(QFileInfo(m_mdb).lastModified(), modified);
        // Exactly one file with "old shop" in its name remains, so reading left no second file of
        // that name beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("old shop")).size(), 1);
    }
};

// Runs without a GUI, since no widgets are involved.
QTEST_GUILESS_MAIN(TestAccessSource)
#include "tst_access_source.moc"
