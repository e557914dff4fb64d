/*
 * Tests DataSet against a fresh copy of a template database. Each test slot builds data sets from
 * SQL and checks their rows, states and errors. It then reads the stored data back through
 * separate Sql calls to confirm what was written. The helpers in the anonymous namespace turn a
 * raw query and a data set into lists of rows, so the two can be compared cell by cell. Later
 * slots cover navigation, named parameters, generated keys, edits, hook layers, master and detail,
 * transaction scopes, the item model and the field and row editors. Some slots open a second
 * Database on the copy's path to act as another workstation.
 */
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QSqlField>
#include <QSqlRecord>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Db;

namespace {

// Rows of a select as the raw driver gives them, with the engine's CHAR padding and decimal text
// brought to what the data set holds.
QList<QVariantList> rawRows(Database& db, const QString& sql, const Params& params = {}) {
    QList<QVariantList> rows;
    // Sql::select runs the statement with the given parameters. The record is read again for every
    // cell, so each column's field type is at hand when converting.
    QSqlQuery q = Sql::select(db, sql, params);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            QVariant v = q.value(i);
            // Only non-null string cells are reworked; numbers, dates and nulls are kept as the
            // driver returns them.
            if (!v.isNull() && v.typeId() == QMetaType::QString) {
                QString s = v.toString();
                // The mask clears bit 0 of the field's type id, so two ids that differ only in
                // that bit both count as padded text and lose their trailing blanks: 'Y   '
                // becomes 'Y'.
                if ((q.record().field(i).typeID() & ~1) == 452)
                    while (s.endsWith(QLatin1Char(' ')))
                        s.chop(1);
                // A text from a field the driver reports as Double becomes a DecimalValue, the
                // form the data set holds decimals in, so equal numbers compare equal; any other
                // text stays a QString.
                v = q.record().field(i).metaType().id() == QMetaType::Double ? QVariant(DecimalValue(s)) : QVariant(s);
            }
            row << v;
        }
        rows << row;
    }
    return rows;
}

// Reads every row through the data set's own navigation and leaves it on its last row. On an empty
// data set first() fails and the list stays empty.
QList<QVariantList> dataSetRows(DataSet& ds) {
    QList<QVariantList> rows;
    for (bool more = ds.first(); more; more = ds.next()) {
        QVariantList row;
        for (int i = 0; i < ds.fieldCount(); ++i)
            row << ds.valueAt(ds.currentRow(), i);
        rows << row;
    }
    return rows;
}

// Compares cell by cell. At the first difference it writes a readable reason into why and returns
// false, so why must not be null.
bool sameRows(const QList<QVariantList>& a, const QList<QVariantList>& b, QString* why) {
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (int r = 0; r < a.size(); ++r) {
        for (int c = 0; c < a[r].size(); ++c) {
            const QVariant& x = a[r][c];
            const QVariant& y = b[r][c];
            // Two nulls match whatever their types. A null against a value, or two different
            // values, ends the walk: 'A' against 'B' in row 2 column 1 gives 'row 2 column 1: A
            // against B'.
            if (x.isNull() != y.isNull() || (!x.isNull() && x != y)) {
                *why = QStringLiteral("row %1 column %2: %3 against %4").arg(r).arg(c).arg(x.toString(), y.toString());
                return false;
            }
        }
    }
    return true;
}

// Gives the first column of the first result row as an int; it is used with count(*) selects to
// measure tables before and after a change.
int count(Database& db, const QString& sql, const Params& params = {}) { return Sql::value(db, sql, params).toInt(); }

// An item with the columns the schema requires.
void fillItem(DataSet& ds, const QString& name) {
    // Sets the name and gives the three flag columns the text '0', enough for an Item row to be
    // posted.
    ds.setValue(QStringLiteral("name"), name);
    ds.setValue(QStringLiteral("hasexpdate"), QStringLiteral("0"));
    ds.setValue(QStringLiteral("applytax5"), QStringLiteral("0"));
    ds.setValue(QStringLiteral("applytax6"), QStringLiteral("0"));
}

} // namespace

// Each test slot makes its own TemplateCopy and checks ok() first, printing error() when the copy
// could not be made.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void rowsColumnsAndOrderFollowTheSql() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Kept as a string so the raw reading below runs exactly the same select as the workers
        // data set.
        const QString sql = QStringLiteral("select * from Worker");
        DataSet ds(t.db());
        // The select is spread over three lines. sql() hands back this text and rawRows runs it
        // unchanged, so both sides read the same ordered rows.
        ds.setSql(QStringLiteral("SELECT *\nFROM Country\nORDER BY Name"));
        ds.open();
        QString why;
        QVERIFY2(sameRows(dataSetRows(ds), rawRows(t.db(), ds.sql()), &why), qPrintable(why));
        // Guards against a match between two empty lists: the template holds more than a hundred
        // countries.
        QVERIFY(ds.recordCount() > 100);
        // Names without regard to case; flags without the engine's padding.
        DataSet workers(t.db());
        workers.setSql(sql);
        workers.open();
        // The first Worker row is the admin. 'IsAdmin' finds its column whatever the case, and the
        // flag reads '1' with no trailing blanks.
        QCOMPARE(workers.value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        QCOMPARE(workers.value(QStringLiteral("IsAdmin")).toString(), QStringLiteral("1"));
        QVERIFY(workers.isNull(QStringLiteral("barcode")));
        QVERIFY2(sameRows(dataSetRows(workers), rawRows(t.db(), sql), &why), qPrintable(why));
    }

    void navigationKeepsBofAndEof() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        // A data set with only its SQL set stays closed until open() runs the select.
        QVERIFY(!ds.isOpen());
        ds.open();
        // Right after open the first row is current and bof() is already true.
        QVERIFY(ds.bof());
        QVERIFY(!ds.eof());
        int rows = 0;
        // eof() turns true only once next() fails past the last row, so the loop counts every row
        // and must match count(*).
        for (ds.first(); !ds.eof(); ds.next())
            ++rows;
        QCOMPARE(rows, count(t.db(), QStringLiteral("select count(*) from PayOption")));
        QCOMPARE(ds.currentRow(), rows - 1);
        // After the loop the last row stays current. A further next() fails, and prior() steps
        // back and clears eof.
        QVERIFY(!ds.next());
        QVERIFY(ds.prior());
        QVERIFY(!ds.eof());
        // last() sets eof at once, and first() followed by a failing prior() sets bof, as the
        // checks show.
        QVERIFY(ds.last());
        QVERIFY(ds.eof());
        QVERIFY(ds.first());
        QVERIFY(!ds.prior());
        QVERIFY(ds.bof());
        // The field name is matched without case, and with Qt::CaseInsensitive so is the value:
        // 'check' finds 'Check'.
        QVERIFY(ds.locate(QStringLiteral("NAME"), QStringLiteral("check"), Qt::CaseInsensitive));
        QCOMPARE(ds.value(QStringLiteral("name")).toString(), QStringLiteral("Check"));
        const QVariant checkKey = ds.value(QStringLiteral("payoptionid"));
        QVERIFY(!ds.locate(QStringLiteral("name"), QStringLiteral("No such option")));
        QCOMPARE(ds.value(QStringLiteral("name")).toString(), QStringLiteral("Check")); // not moved
        // locateKey needs the key field, which setTable supplies; here it is given to the open
        // data set without reopening it.
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        QVERIFY(ds.first());
        QVERIFY(ds.locateKey(QString::number(checkKey.toInt()))); // 5 and "5" are the same key

        DataSet empty(t.db());
        // 'where 1 = 0' opens the table's columns with no rows.
        empty.setSql(QStringLiteral("select * from PayOption where 1 = 0"));
        empty.open();
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.bof() && empty.eof());
        // With no rows currentRow() is -1, and value() gives an invalid QVariant rather than a
        // null of the column's type.
        QCOMPARE(empty.currentRow(), -1);
        QVERIFY(!empty.value(QStringLiteral("name")).isValid());
    }

    void parametersAreBoundByName() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        // A ":" inside a quoted text or a comment is no parameter.
        ds.setSql(QStringLiteral("select countryid, name, 'a:b' as lit from Country -- :nope\n"
                                 "where countryid between :low and :HIGH or name = :low_name order by countryid"));
        // Names come in order of first appearance, with their case as written. The ':' in the
        // literal 'a:b' and the one in the comment after -- are skipped, and low_name is a name of
        // its own, not low followed by text.
        QCOMPARE(ds.paramNames(),
                 (QStringList{QStringLiteral("low"), QStringLiteral("HIGH"), QStringLiteral("low_name")}));
        // setParam matches names without case: 'LOW' sets :low and 'high' sets :HIGH.
        ds.setParam(QStringLiteral("LOW"), 3);
        ds.setParam(QStringLiteral("high"), 5);
        // Index 2 is low_name. This text would end the statement if pasted into it; bound as a
        // value it only fails to match a name, and the Country count below shows nothing was
        // deleted.
        ds.setParam(2, QStringLiteral("x'); delete from Country; --"));
        ds.open();
        // countryid between 3 and 5 gives ids 3, 4 and 5; the name parameter matches none.
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.value(QStringLiteral("lit")).toString(), QStringLiteral("a:b"));
        QVERIFY(count(t.db(), QStringLiteral("select count(*) from Country")) > 100);
        // Refresh keeps the row of the same key and takes new parameter values.
        ds.moveTo(1);
        // Row 1 is the second row, countryid 4, kept to check where the refresh lands.
        const int key = ds.value(QStringLiteral("countryid")).toInt();
        ds.setTable(QStringLiteral("Country"), QStringLiteral("countryid"));
        ds.setParam(QStringLiteral("low"), 1);
        // refresh() runs the select again with low now 1, which gives ids 1 to 5. It returns to
        // the row with the saved key 4, which setTable made known as the key field.
        QVERIFY(ds.refresh());
        QCOMPARE(ds.value(QStringLiteral("countryid")).toInt(), key);
        QCOMPARE(ds.recordCount(), 5);
        // Reopening (with rows left unread, or after every row was read) runs the select with the
        // values bound now.
        ds.close();
        // low stays 1 and high becomes 2, so the reopened select gives ids 1 and 2 and starts on
        // 1.
        ds.setParam(QStringLiteral("high"), 2);
        ds.open();
        QCOMPARE(ds.value(QStringLiteral("countryid")).toInt(), 1);
        // With low and high both 2, only id 2 is left.
        ds.setParam(QStringLiteral("low"), 2);
        QVERIFY(ds.refresh());
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.value(QStringLiteral("countryid")).toInt(), 2);
    }

    void decimalsAndTextBlobsReadAsValues() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        // An empty select with the table set gives a data set ready to append to.
        ds.setSql(QStringLiteral("select * from Item where 1 = 0"));
        ds.setTable(QStringLiteral("Item"), QStringLiteral("itemid"));
        ds.open();
        QVERIFY(ds.append());
        fillItem(ds, QStringLiteral("Decimal"));
        // The price is given as text; it is stored and read back as the number 2.675.
        QVERIFY(ds.setValue(QStringLiteral("price"), QStringLiteral("2.675")));
        // The recipe column, read back as text, must keep a character outside Latin-1.
        QVERIFY(ds.setValue(QStringLiteral("recipe"), QStringLiteral("Stir ✓ gently")));
        QVERIFY2(ds.post(), qPrintable(ds.lastError()));
        DataSet back(t.db());
        back.setSql(QStringLiteral("select * from Item where itemid = :itemid"));
        // After post, keyValue() holds the new row's key, bound here as the only parameter.
        back.setParam(QStringLiteral("itemid"), ds.keyValue());
        back.open();
        // The decimal column reads back with type Double and exactly 2.675.
        QCOMPARE(back.value(QStringLiteral("price")).typeId(), QMetaType::Double);
        QCOMPARE(back.value(QStringLiteral("price")).toDouble(), 2.675);
        QCOMPARE(back.value(QStringLiteral("recipe")).toString(), QStringLiteral("Stir ✓ gently"));
        QCOMPARE(back.value(QStringLiteral("hasexpdate")).toString(), QStringLiteral("0"));
    }

    void newKeysComeFromTheGeneratorOrTheTrigger_data() {
        QTest::addColumn<QString>("generator");
        QTest::addColumn<QString>("advanced"); // the generator that must have given the key
        QTest::addColumn<QString>("untouched"); // a generator that must not move
        // This row gives InvCat keys from GEN_ITEMID, a generator the trigger case shows the
        // table's trigger leaves alone. The key therefore shows which source gave it, while
        // GEN_INVCATID stays put.
        QTest::newRow("declared generator")
            << QStringLiteral("GEN_ITEMID") << QStringLiteral("GEN_ITEMID") << QStringLiteral("GEN_INVCATID");
        // An empty generator leaves the key to the table's trigger, which the test expects to draw
        // from GEN_INVCATID.
        QTest::newRow("trigger") << QString() << QStringLiteral("GEN_INVCATID") << QStringLiteral("GEN_ITEMID");
    }
    void newKeysComeFromTheGeneratorOrTheTrigger() {
        QFETCH(QString, generator);
        QFETCH(QString, advanced);
        QFETCH(QString, untouched);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // gen_id with a step of 0 reads a generator's current value without moving it.
        const QString gen = QStringLiteral("select gen_id(%1, 0) from rdb$database");
        const qint64 untouchedBefore = Sql::value(t.db(), gen.arg(untouched)).toLongLong();
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from InvCat order by invcatid"));
        // The third argument is the data row's generator, empty in the trigger case.
        ds.setTable(QStringLiteral("InvCat"), QStringLiteral("invcatid"), generator);
        ds.open();
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
            QVERIFY(ds.append());
            QCOMPARE(ds.state(), DataSet::State::Insert);
            // A new row starts with a null key; the key is known only after post.
            QVERIFY(ds.isNull(QStringLiteral("invcatid")));
            QVERIFY(ds.setValue(QStringLiteral("name"), name));
            QVERIFY2(ds.post(), qPrintable(ds.lastError()));
            QCOMPARE(ds.state(), DataSet::State::Browse);
            const qint64 key = ds.keyValue().toLongLong();
            QVERIFY(key > 0);
            // The generator's current value equals the key, so the key came from this draw and no
            // other value was taken in between.
            QCOMPARE(Sql::value(t.db(), gen.arg(advanced)).toLongLong(), key);
            // Reading the name back by the key shows the key names the row just written.
            QCOMPARE(Sql::value(t.db(), QStringLiteral("select name from InvCat where invcatid = ?"), {key}).toString(),
                     name);
        }
        // The other generator did not move across both inserts.
        QCOMPARE(Sql::value(t.db(), gen.arg(untouched)).toLongLong(), untouchedBefore);
    }

    void postReadsBackWhatTheDatabaseStored() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from GiftCard"));
        ds.setTable(QStringLiteral("GiftCard"), QStringLiteral("giftcardid"), QStringLiteral("GEN_GIFTCARD_ID"));
        ds.open();
        QVERIFY(ds.append());
        ds.setValue(QStringLiteral("code"), QStringLiteral("G-1"));
        ds.setValue(QStringLiteral("amount"), 10.00005); // stored at four places
        QVERIFY2(ds.post(), qPrintable(ds.lastError()));
        // post() reads the stored row back, so status, never set here, is not null afterwards.
        QCOMPARE(ds.value(QStringLiteral("status")).toInt(), 0); // the column's default
        QVERIFY(!ds.isNull(QStringLiteral("status")));
        // The data set's amount after post must equal the stored amount read as a DecimalValue,
        // not the value that was set.
        QCOMPARE(ds.value(QStringLiteral("amount")).toDouble(),
                 DecimalValue(Sql::value(t.db(), QStringLiteral("select amount from GiftCard where giftcardid = ?"),
                                         {ds.keyValue()})));
    }

    void concurrentPostsNeverShareAKey_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("generator");
        // Item keys come from the GEN_ITEMID given to the data set; InvCat keys come from the
        // table's trigger.
        QTest::newRow("generator") << QStringLiteral("Item") << QStringLiteral("itemid")
                                   << QStringLiteral("GEN_ITEMID");
        QTest::newRow("trigger") << QStringLiteral("InvCat") << QStringLiteral("invcatid") << QString();
    }
    void concurrentPostsNeverShareAKey() {
        QFETCH(QString, table);
        QFETCH(QString, keyField);
        QFETCH(QString, generator);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Each of the two workstations writes 150 rows, so 300 keys must all differ.
        constexpr int kRows = 150;
        // Each thread writes only the slot of its own number, and the main thread reads them only
        // after both joins.
        QList<qint64> keys[2];
        QString errors[2];
        // Counts the threads that have opened their data set or given up. Both spin until it
        // reaches 2, so their posts overlap.
        std::atomic<int> ready{0};
        auto workstation = [&](int n) {
            Database db;
            // Each thread opens its own Database on the copy's path, standing for a separate
            // workstation. On failure it still counts itself ready, so the other thread does not
            // spin for ever.
            if (!db.open(ParseLocation(t.path()), {}, &errors[n])) {
                ++ready;
                return;
            }
            DataSet ds(db);
            ds.setSql(QStringLiteral("select * from %1 where 1 = 0").arg(table));
            ds.setTable(table, keyField, generator);
            ds.open();
            ++ready;
            // yield() lets the other thread run while this one waits at the start line.
            while (ready < 2)
                std::this_thread::yield();
            for (int i = 0; i < kRows; ++i) {
                // An Item row needs its flag columns, while InvCat needs only a name. Each name
                // records the workstation and the index, e.g. 'ws1-7'.
                ds.append();
                if (table == QLatin1String("Item"))
                    fillItem(ds, QStringLiteral("ws%1-%2").arg(n).arg(i));
                else
                    ds.setValue(QStringLiteral("name"), QStringLiteral("ws%1-%2").arg(n).arg(i));
                // The first refused post stops this thread and keeps its message; the keys of rows
                // already posted stay in the list.
                if (!ds.post()) {
                    errors[n] = ds.lastError();
                    return;
                }
                keys[n] << ds.keyValue().toLongLong();
            }
        };
        // Both threads run the same lambda, with numbers 0 and 1; join() waits for both before any
        // check.
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QSet<qint64> all;
        for (const auto& list : keys)
            for (qint64 k : list)
                all.insert(k);
        // 300 distinct keys in the set means no key was handed to both threads. The loops below
        // then check that each key reads back the name its own thread wrote.
        QCOMPARE(all.size(), 2 * kRows);
        // Each key names the row its own workstation wrote.
        for (int n = 0; n < 2; ++n)
            for (int i = 0; i < kRows; ++i)
                QCOMPARE(Sql::value(t.db(), QStringLiteral("select name from %1 where %2 = ?").arg(table, keyField),
                                    {keys[n][i]})
                             .toString(),
                         QStringLiteral("ws%1-%2").arg(n).arg(i));
    }

    void refusedPostWritesNothing() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString total = QStringLiteral("select count(*) from InvCat");
        const int before = count(t.db(), total);
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from InvCat"));
        ds.setTable(QStringLiteral("InvCat"), QStringLiteral("invcatid"));
        // The hook refuses by returning a non-empty message; an empty QString lets the post go on.
        ds.hooks.beforePost = [](DataSet& d) {
            return d.isNull(QStringLiteral("name")) ? QStringLiteral("Please give a name.") : QString();
        };
        ds.open();
        QVERIFY(ds.append());
        // A new row with no name is refused before anything is written: the state stays Insert and
        // the table count is unchanged.
        QVERIFY(!ds.post());
        QCOMPARE(ds.lastError(), QStringLiteral("Please give a name."));
        QCOMPARE(ds.state(), DataSet::State::Insert);
        QCOMPARE(count(t.db(), total), before);
        // A refused move does not leave the row either.
        QVERIFY(ds.setValue(QStringLiteral("name"), QVariant()));
        // first() would post the open row before moving. The hook refuses that post, so first()
        // fails and the row stays in Insert.
        QVERIFY(!ds.first());
        QCOMPARE(ds.state(), DataSet::State::Insert);
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("named")));
        // With a name the post goes through, and the table gains one row.
        QVERIFY(ds.post());
        QCOMPARE(count(t.db(), total), before + 1);

        // A database refusal: nothing half written, the row stays in edit, the key is not kept.
        DataSet units(t.db());
        units.setSql(QStringLiteral("select * from InvUnit"));
        units.setTable(QStringLiteral("InvUnit"), QStringLiteral("invunitid"), QStringLiteral("GEN_INVUNIT_ID"));
        units.open();
        QVERIFY(units.append());
        QVERIFY(!units.post()); // NAME is NOT NULL
        QVERIFY(!units.lastError().isEmpty());
        QCOMPARE(units.state(), DataSet::State::Insert);
        // The failed insert leaves no key on the row: the key is null again.
        QVERIFY(units.isNull(QStringLiteral("invunitid")));
        // An InvUnit count of 0 after the failure shows that no row was written.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from InvUnit")), 0);
    }

    void editWritesOnlyTheChangedColumns() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        ds.open();
        // The key of the first row, kept to address that row from the other connection and in the
        // checks.
        const QVariant key = ds.keyValue();
        QVERIFY(ds.edit());
        // A name holding both kinds of quote mark shows the value is bound and written unchanged.
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("Cash ' \"quoted\"")));
        // Another workstation changes another column of the same row meanwhile.
        Database other;
        // Opened on the copy's path like the template connection; its update lands before the
        // post.
        QVERIFY(other.open(ParseLocation(t.path())));
        Sql::exec(other, QStringLiteral("update PayOption set fiscname = 'F' where payoptionid = ?"), {key});
        // Only the name is written, so the fiscname 'F' set in the meantime survives the post.
        QVERIFY2(ds.post(), qPrintable(ds.lastError()));
        QCOMPARE(ds.value(QStringLiteral("fiscname")).toString(), QStringLiteral("F")); // read back
        QCOMPARE(Sql::value(t.db(),
                            QStringLiteral("select name || '|' || fiscname from PayOption where payoptionid = ?"),
                            {key})
                     .toString(),
                 QStringLiteral("Cash ' \"quoted\"|F"));
        // Cancel puts the row back as it was.
        QVERIFY(ds.edit());
        ds.setValue(QStringLiteral("name"), QStringLiteral("changed"));
        ds.cancel();
        QCOMPARE(ds.value(QStringLiteral("name")).toString(), QStringLiteral("Cash ' \"quoted\""));
        QCOMPARE(ds.state(), DataSet::State::Browse);
        // A row deleted by someone else is not silently "saved".
        QVERIFY(ds.edit());
        ds.setValue(QStringLiteral("name"), QStringLiteral("gone"));
        Sql::exec(other, QStringLiteral("delete from PayOption where payoptionid = ?"), {key});
        // The update finds no row, so post() fails with a message naming the deletion instead of
        // writing the row again; the count of 0 confirms nothing came back.
        QVERIFY(!ds.post());
        QVERIFY(ds.lastError().contains(QLatin1String("deleted")));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from PayOption where payoptionid = ?"), {key}), 0);
    }

    void fieldRulesRefuseValues() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        QStringList changes;
        // The validate hook refuses an empty name, matching the field name in any case, and lets
        // every other value through.
        ds.hooks.validate = [](DataSet&, const QString& field, const QVariant& v) {
            return field.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0 && v.toString().isEmpty()
                       ? QStringLiteral("A name is needed.")
                       : QString();
        };
        // fieldChanged records each accepted change in lower case.
        ds.hooks.fieldChanged = [&](DataSet&, const QString& field) { changes << field.toLower(); };
        ds.open();
        // setValue works only in Edit or Insert; in Browse it fails.
        QVERIFY(!ds.setValue(QStringLiteral("name"), QStringLiteral("x"))); // not in edit
        QVERIFY(ds.edit());
        // The refusal leaves the old value, Cash, in place and puts the message in lastError().
        QVERIFY(!ds.setValue(QStringLiteral("name"), QString()));
        QCOMPARE(ds.lastError(), QStringLiteral("A name is needed."));
        QCOMPARE(ds.value(QStringLiteral("name")).toString(), QStringLiteral("Cash"));
        // 'many' is refused although no hook looks at mediatype, while '2' is taken as the number
        // 2.
        QVERIFY(!ds.setValue(QStringLiteral("mediatype"), QStringLiteral("many")));
        QVERIFY(ds.setValue(QStringLiteral("mediatype"), QStringLiteral("2")));
        QCOMPARE(ds.value(QStringLiteral("mediatype")).toInt(), 2);
        // A field set read-only refuses any value, as does a name that is no column.
        ds.setFieldReadOnly(QStringLiteral("countmedia"), true);
        QVERIFY(!ds.setValue(QStringLiteral("countmedia"), QStringLiteral("0")));
        QVERIFY(!ds.setValue(QStringLiteral("nosuchfield"), 1));
        // Only the one accepted change fires fieldChanged; the five refused setValue calls fire
        // none.
        QCOMPARE(changes, QStringList{QStringLiteral("mediatype")});
        QVERIFY(ds.post());
        QCOMPARE(
            Sql::value(t.db(), QStringLiteral("select mediatype from PayOption where payoptionid = ?"), {ds.keyValue()})
                .toInt(),
            2);
        // A join is read-only; so is a data set without a table.
        DataSet joined(t.db());
        joined.setSql(
            QStringLiteral("select w.*, r.name as rolename from Worker w join SecRole r on r.secroleid = w.secroleid"));
        joined.open();
        // The join has no setTable, so edit() fails and sets a message.
        QVERIFY(!joined.edit());
        QVERIFY(!joined.lastError().isEmpty());
    }

    // Field rules run first, then the windows' hooks, then the owner's own; the first refusal ends the
    // run, and a window's hooks go with its link without taking the rules along.
    void hookChainsKeepRulesAndWindowsApart() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        QStringList ran;
        // Builds a hook set that logs 'who:step' into ran and refuses when a value equals
        // refuseName, or when it posts or deletes a row named refuseName plus '!'. who and
        // refuseName are captured by value because the parameters end when hooksOf returns; ran is
        // captured by reference.
        const auto hooksOf = [&](const QString& who, const QString& refuseName) {
            DataSetHooks h;
            h.newRecord = [&ran, who](DataSet&) { ran << who + QStringLiteral(":new"); };
            h.validate = [&ran, who, refuseName](DataSet&, const QString&, const QVariant& v) {
                ran << who + QStringLiteral(":validate");
                return v.toString() == refuseName ? who + QStringLiteral(" refuses") : QString();
            };
            h.fieldChanged = [&ran, who](DataSet&, const QString&) { ran << who + QStringLiteral(":changed"); };
            h.beforePost = [&ran, who, refuseName](DataSet& d) {
                ran << who + QStringLiteral(":post");
                return d.value(QStringLiteral("name")).toString() == refuseName + u'!'
                           ? who + QStringLiteral(" refuses")
                           : QString();
            };
            h.beforeDelete = [&ran, who, refuseName](DataSet& d) {
                ran << who + QStringLiteral(":delete");
                return d.value(QStringLiteral("name")).toString() == refuseName + u'!'
                           ? who + QStringLiteral(" refuses")
                           : QString();
            };
            return h;
        };
        // Three layers: own in ds.hooks, window attached as a plain link, and rule attached on the
        // Rule layer. Each refuses its own letter.
        ds.hooks = hooksOf(QStringLiteral("own"), QStringLiteral("O"));
        HookLink window = ds.attachHooks(hooksOf(QStringLiteral("window"), QStringLiteral("W")));
        HookLink rule = ds.attachHooks(hooksOf(QStringLiteral("rule"), QStringLiteral("R")), HookLayer::Rule);
        ds.open();
        QVERIFY(ds.append());
        // newRecord runs in every layer, in rule, window, own order.
        QCOMPARE(ran, (QStringList{"rule:new", "window:new", "own:new"}));
        ran.clear();
        // 'R' is refused by the first validator, so the later ones never run.
        QVERIFY(!ds.setValue(QStringLiteral("name"), QStringLiteral("R")));
        QCOMPARE(ran, QStringList{"rule:validate"});
        QCOMPARE(ds.lastError(), QStringLiteral("rule refuses"));
        ran.clear();
        // 'W' passes the rule and is refused by the window; own's validate does not run.
        QVERIFY(!ds.setValue(QStringLiteral("name"), QStringLiteral("W")));
        QCOMPARE(ran, (QStringList{"rule:validate", "window:validate"}));
        ran.clear();
        // An accepted value runs every validator, then every fieldChanged, each in layer order.
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("fine")));
        QCOMPARE(ran, (QStringList{"rule:validate", "window:validate", "own:validate", "rule:changed", "window:changed",
                                   "own:changed"}));
        // 'W!' passes every validator and is refused only at post.
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("W!")));
        ran.clear();
        QVERIFY(!ds.post());
        // The window's beforePost refuses, so own's beforePost does not run and the row stays in
        // edit.
        QCOMPARE(ran, (QStringList{"rule:post", "window:post"}));
        QVERIFY(ds.isEditing());
        // A refusal that no one has shown yet is handed out by errorToShow() for the caller to
        // display.
        QVERIFY(!ds.lastErrorShown());
        QCOMPARE(ds.errorToShow(), QStringLiteral("window refuses"));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from PayOption where name = 'W!'")), 0);
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("fine")));
        QVERIFY(ds.post());

        // The window goes: its hooks go with it, the rules stay.
        window.reset();
        // reset() drops the link and the window's hooks with it; the rule link stays attached.
        QVERIFY(!window.isAttached());
        QVERIFY(rule.isAttached());
        QVERIFY(ds.edit());
        ran.clear();
        // With the window gone 'W' is accepted, while the rule still refuses 'R'.
        QVERIFY(ds.setValue(QStringLiteral("name"), QStringLiteral("W")));
        QVERIFY(!ds.setValue(QStringLiteral("name"), QStringLiteral("R")));
        ds.cancel();
        // Back in Browse, this moves onto the row posted as 'fine' so that it can be deleted.
        QVERIFY(ds.locate(QStringLiteral("name"), QStringLiteral("fine")));
        // Own's beforeDelete is cleared, so only the rule layers decide on the delete.
        ds.hooks.beforeDelete = {};
        {
            // A rule that shows its own message: callers show nothing more.
            HookLink shown = ds.attachHooks({.beforeDelete =
                                                 [](DataSet& d) {
                                                     // refusalShown() marks the refusal as already shown.
                                                     // lastErrorShown() is then true and errorToShow()
                                                     // gives an empty text, while lastError() keeps the
                                                     // message.
                                                     d.refusalShown();
                                                     return QStringLiteral("shown already");
                                                 }},
                                            HookLayer::Rule);
            QVERIFY(!ds.remove());
            QVERIFY(ds.lastErrorShown());
            QCOMPARE(ds.lastError(), QStringLiteral("shown already"));
            QCOMPARE(ds.errorToShow(), QString());
        }
        // The scoped link ended with its block. The remaining rule refuses only a row named 'R!',
        // so the delete runs and clears the shown mark.
        QVERIFY(ds.remove());
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from PayOption where name = 'fine'")), 0);
        QVERIFY(!ds.lastErrorShown());
    }

    void newRowDefaultsCalculatedLookupAndDisplay() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet roles(t.db());
        roles.setSql(QStringLiteral("select * from SecRole"));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from Worker"));
        ds.setTable(QStringLiteral("Worker"), QStringLiteral("workerid"));
        // rolename shows the name of the SecRole row whose secroleid equals this row's secroleid.
        ds.addLookupField(QStringLiteral("rolename"), QStringLiteral("secroleid"), &roles, QStringLiteral("secroleid"),
                          QStringLiteral("name"));
        ds.addCalculatedField(QStringLiteral("fullname"), QMetaType::fromType<QString>());
        // calcFields fills the calculated field from fname and lname. The checks show it runs on
        // open and again after each of those fields changes.
        ds.hooks.calcFields = [](RowRef row) {
            row.setValue(QStringLiteral("fullname"), row.value(QStringLiteral("fname")).toString() + QLatin1Char(' ') +
                                                         row.value(QStringLiteral("lname")).toString());
        };
        // newRecord fills defaults into each appended row before the caller sees it.
        ds.hooks.newRecord = [](DataSet& d) {
            d.setValue(QStringLiteral("isadmin"), QStringLiteral("0"));
            d.setValue(QStringLiteral("login"), QStringLiteral("new"));
        };
        // The display rule is declared by table and field name, not on ds. To text, '1' shows as
        // 'yes' and anything else as 'no'; from text, only 'yes' and 'no' convert, and any other
        // text gives nullopt.
        DeclareDisplay(QStringLiteral("WORKER"), QStringLiteral("isadmin"),
                       {[](const QVariant& v) {
                            return v.toString() == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no");
                        },
                        [](const QString& text) -> std::optional<QVariant> {
                            if (text == QLatin1String("yes"))
                                return QVariant(QStringLiteral("1"));
                            if (text == QLatin1String("no"))
                                return QVariant(QStringLiteral("0"));
                            return std::nullopt;
                        },
                        {}});
        // A display for this data set alone, with only a format, so the rate shows with two
        // decimals in the current locale.
        ds.setDisplay(QStringLiteral("tipsrate"), {{}, {}, QStringLiteral("0.00")});
        ds.open();
        QCOMPARE(ds.value(QStringLiteral("rolename")).toString(), QStringLiteral("admin"));
        QCOMPARE(ds.value(QStringLiteral("fullname")).toString(), QStringLiteral("Admin Admin"));
        QCOMPARE(ds.text(QStringLiteral("isadmin")), QStringLiteral("yes"));
        QVERIFY(ds.append());
        QCOMPARE(ds.value(QStringLiteral("login")).toString(), QStringLiteral("new"));
        // The default '0' from newRecord shows as 'no'.
        QCOMPARE(ds.text(QStringLiteral("isadmin")), QStringLiteral("no"));
        QVERIFY(ds.setText(QStringLiteral("isadmin"), QStringLiteral("yes")));
        QVERIFY(!ds.setText(QStringLiteral("isadmin"), QStringLiteral("perhaps"))); // unknown text leaves it
        QCOMPARE(ds.value(QStringLiteral("isadmin")).toString(), QStringLiteral("1"));
        ds.setValue(QStringLiteral("fname"), QStringLiteral("Ann"));
        ds.setValue(QStringLiteral("lname"), QStringLiteral("Lee"));
        ds.setValue(QStringLiteral("tipsrate"), 1.5);
        QCOMPARE(ds.value(QStringLiteral("fullname")).toString(), QStringLiteral("Ann Lee"));
        // 1.5 with '0.00' shows as the locale's form of 1.50.
        QCOMPARE(ds.text(QStringLiteral("tipsrate")), QLocale().toString(1.5, 'f', 2));
        ds.setDisplayFormat(QStringLiteral("TIPSRATE"), QStringLiteral("0.000")); // an open data set shows it at once
        QCOMPARE(ds.text(QStringLiteral("tipsrate")), QLocale().toString(1.5, 'f', 3));
        QCOMPARE(ds.displayFormat(QStringLiteral("tipsrate")), QStringLiteral("0.000"));
        ds.setValue(QStringLiteral("secroleid"),
                    Sql::value(t.db(), QStringLiteral("select secroleid from SecRole where name = 'worker'")));
        // Changing secroleid looks the role up again at once.
        QCOMPARE(ds.value(QStringLiteral("rolename")).toString(), QStringLiteral("worker"));
        QVERIFY2(ds.post(), qPrintable(ds.lastError()));
        // login 'new' from newRecord joined to isadmin '1' from setText gives 'new1'.
        QCOMPARE(Sql::value(t.db(), QStringLiteral("select login || isadmin from Worker where workerid = ?"),
                            {ds.keyValue()})
                     .toString(),
                 QStringLiteral("new1"));
        // An empty declaration removes the rule for WORKER.isadmin.
        DeclareDisplay(QStringLiteral("WORKER"), QStringLiteral("isadmin"), {});
        // A rule removed (or declared) while the list is shown applies to the next text at once.
        QCOMPARE(ds.text(QStringLiteral("isadmin")), QStringLiteral("1"));
    }

    void detailFollowsItsMaster() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet roles(t.db());
        roles.setSql(QStringLiteral("select * from SecRole order by secroleid"));
        roles.setTable(QStringLiteral("SecRole"), QStringLiteral("secroleid"));
        DataSet workers(t.db());
        // setMaster makes the master's current secroleid the value of :secroleid, as the first
        // check shows.
        workers.setSql(QStringLiteral("select * from Worker where secroleid = :secroleid order by workerid"));
        workers.setMaster(&roles);
        roles.open();
        workers.open();
        QCOMPARE(workers.param(QStringLiteral("secroleid")), roles.value(QStringLiteral("secroleid")));
        // The first role has one worker and the second none; moving the master runs the detail's
        // select again.
        QCOMPARE(workers.recordCount(), 1);
        QVERIFY(roles.next());
        QCOMPARE(workers.recordCount(), 0);
        // A new master row gets its key only when posted; the detail follows then.
        Sql::exec(t.db(), QStringLiteral("insert into Worker (login, secroleid) values ('w', ?)"),
                  {Sql::value(t.db(), QStringLiteral("select gen_id(GEN_SECROLEID, 0) + 1 from rdb$database"))});
        // The worker inserted above points at the generator's next value, which the new role takes
        // when posted. While the role is unposted its key is null and the detail stays empty.
        QVERIFY(roles.append());
        QCOMPARE(workers.recordCount(), 0);
        roles.setValue(QStringLiteral("name"), QStringLiteral("third"));
        QVERIFY(roles.post());
        // Posting gives the role its key, and the detail reopens to show the waiting worker.
        QCOMPARE(workers.value(QStringLiteral("login")).toString(), QStringLiteral("w"));
        roles.close();
        // Closing the master empties the detail.
        QCOMPARE(workers.recordCount(), 0);
    }

    void openedInsideATransactionScope() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const int before = count(t.db(), QStringLiteral("select count(*) from InvCat"));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from Country order by countryid"));
        DataSet cats(t.db());
        cats.setSql(QStringLiteral("select * from InvCat"));
        cats.setTable(QStringLiteral("InvCat"), QStringLiteral("invcatid"));
        {
            Transaction tx(t.db());
            ds.open(); // the scope's commit closes cursors: every row is read now
            QVERIFY(ds.allFetched());
            cats.open();
            QVERIFY(cats.append());
            cats.setValue(QStringLiteral("name"), QStringLiteral("in scope"));
            QVERIFY(cats.post());
        } // not committed
        QVERIFY(ds.recordCount() > 100);
        // The countries read inside the scope are still there after it ends, while the InvCat row
        // posted in it is gone.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from InvCat")), before);
        // A refresh outside the scope reads the countries again.
        QVERIFY(ds.refresh());
        QVERIFY(ds.recordCount() > 100);
        // Posting a row with nothing changed inside a scope leaves the scope able to commit.
        cats.open();
        {
            Transaction tx(t.db());
            QVERIFY(cats.append());
            cats.setValue(QStringLiteral("name"), QStringLiteral("kept"));
            QVERIFY(cats.post());
            QVERIFY(cats.edit());
            QVERIFY(cats.post());
            QVERIFY(tx.commit());
        }
        // Only the 'kept' row is added.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from InvCat")), before + 1);
    }

    void removeDeletesTheRow() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        ds.open();
        const int rows = ds.recordCount();
        QVERIFY(ds.moveTo(1));
        // Row 1 is current, as rows count from 0; the key of row 2 belongs to the row that should
        // be current after the delete.
        const QVariant next = ds.valueAt(2, ds.fieldIndex(QStringLiteral("payoptionid")));
        QVERIFY(ds.remove());
        QCOMPARE(ds.recordCount(), rows - 1);
        // The following row moves into the deleted row's place and becomes current.
        QCOMPARE(ds.keyValue(), next);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from PayOption")), rows - 1);
        // insert() starts a new row that is never posted.
        QVERIFY(ds.insert());
        QVERIFY(ds.remove()); // a row never posted is just dropped
        QCOMPARE(ds.recordCount(), rows - 1);
        // The current row goes back to the one that followed the deleted row.
        QCOMPARE(ds.keyValue(), next);
    }

    void modelFetchesPagesAsTheViewScrolls() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        {
            // 600 categories are written in one transaction with one prepared statement.
            Transaction tx(t.db());
            Statement insert(t.db(), QStringLiteral("insert into InvCat (name) values (?)"));
            // Names are padded to three digits, 'cat 000' to 'cat 599', so ordering by name
            // follows the numbers.
            for (int i = 0; i < 600; ++i)
                insert.exec({QStringLiteral("cat %1").arg(i, 3, 10, QLatin1Char('0'))});
            QVERIFY(tx.commit());
        }
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select invcatid, name from InvCat order by name"));
        ds.setTable(QStringLiteral("InvCat"), QStringLiteral("invcatid"));
        DataSetModel model(ds);
        ds.open();
        QCOMPARE(model.columnCount(), 2);
        // Header titles are the field names as the engine reports them, here 'NAME'.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
        // The open reads the first screenful itself; later pages are full ones.
        QCOMPARE(model.rowCount(), DataSetModel::kFirstPageSize);
        // After the first page more rows are waiting, so canFetchMore() is true.
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), DataSetModel::kFirstPageSize + DataSetModel::kPageSize);
        // Every change from here on is checked for a consistent model.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fetches page after page until canFetchMore() is false, all under the tester.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 600);
        QCOMPARE(model.data(model.index(599, 1)).toString(), QStringLiteral("cat 599"));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
        // Editing a cell edits the row; moving on posts it.
        QVERIFY(model.setData(model.index(3, 1), QStringLiteral("renamed")));
        QCOMPARE(ds.state(), DataSet::State::Edit);
        // The first setData left ds in Edit on row 3. This one moves to row 4, which posts row 3
        // first, so after ds.post() two names start with 'renamed'.
        QVERIFY(model.setData(model.index(4, 1), QStringLiteral("renamed too")));
        QVERIFY(ds.post());
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from InvCat where name starting with 'renamed'")), 2);
        QVERIFY(ds.append());
        // An appended row shows in the model at once, and cancel() takes it away.
        QCOMPARE(model.rowCount(), 601);
        ds.cancel();
        QCOMPARE(model.rowCount(), 600);
        model.setColumns({QStringLiteral("name")});
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(ds.refresh());
        ds.close();
        QCOMPARE(model.rowCount(), 0);

        // Reopening the same select replaces the rows and keeps the columns (a grid's titles stay);
        // another select resets the model.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        ds.open();
        QCOMPARE(model.rowCount(), DataSetModel::kFirstPageSize);
        QVERIFY(ds.refresh());
        ds.close();
        ds.open();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.columnCount(), 1);
        // Column 0 is now the name, and the first row again holds the lowest name.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("cat 000"));
        ds.setSql(
            QStringLiteral("select invcatid, name from InvCat where name starting with 'cat 5' order by name desc"));
        ds.open();
        QVERIFY(resets.count() > 0);
        QCOMPARE(model.rowCount(), DataSetModel::kFirstPageSize);
        // The new select reads names starting with 'cat 5' in descending order, so the first is
        // 'cat 599'.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("cat 599"));
    }

    // A data set reads in a read-only transaction of its own (statements elsewhere keep read-write
    // ones); a select with a blob parameter, written before the select runs, reads in a read-write one.
    // Inside a transaction scope the scope's transaction is used.
    void readsInReadOnlyTransactions() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Reads whether the transaction running the select is read-only.
        const QString mode = QStringLiteral("select mon$read_only from mon$transactions "
                                            "where mon$transaction_id = current_transaction");
        DataSet ds(t.db());
        ds.setSql(mode);
        ds.open();
        // Both the open and the refresh read in a read-only transaction, while Sql::value reads in
        // a read-write one.
        QCOMPARE(ds.value(QStringLiteral("MON$READ_ONLY")).toInt(), 1);
        QVERIFY(ds.refresh());
        QCOMPARE(ds.value(QStringLiteral("MON$READ_ONLY")).toInt(), 1);
        QCOMPARE(Sql::value(t.db(), mode).toInt(), 0);
        ds.close();
        ds.setSql(mode + QStringLiteral(" and cast(:note as blob sub_type text) is not null"));
        // A 70000-character text is bound to a blob parameter, so the select runs read-write.
        ds.setParam(QStringLiteral("note"), QString(70000, QLatin1Char('n')));
        ds.open();
        QCOMPARE(ds.value(QStringLiteral("MON$READ_ONLY")).toInt(), 0);
        ds.close();
        ds.setSql(mode);
        // Opened inside the scope, the select runs in the scope's read-write transaction.
        Transaction tx(t.db());
        ds.open();
        QCOMPARE(ds.value(QStringLiteral("MON$READ_ONLY")).toInt(), 0);
        ds.close();
        QVERIFY(tx.commit());
    }

    void fieldLinkAndRowEditor() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // RecordingPrompt gathers in errors the messages the row editor shows.
        TestSupport::RecordingPrompt prompt;
        DataSet ds(t.db());
        ds.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        ds.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));
        ds.hooks.beforePost = [](DataSet& d) {
            return d.value(QStringLiteral("name")).toString().isEmpty() ? QStringLiteral("Name?") : QString();
        };
        // FieldLink binds to one field, named here in upper case.
        FieldLink link(ds, QStringLiteral("NAME"));
        QSignalSpy changed(&link, &FieldLink::changed);
        ds.open();
        // open() already emits changed for the field's first value.
        QVERIFY(changed.count() > 0);
        QCOMPARE(link.text(), QStringLiteral("Cash"));
        // maxLength() reports the column's length, 50 for this name column.
        QCOMPARE(link.maxLength(), 50);
        QVERIFY(link.canModify());
        QVERIFY(!link.isModified());
        changed.clear();
        // setText in Browse puts the data set in Edit and marks the link as modified.
        QVERIFY(link.setText(QStringLiteral("Cash box")));
        QVERIFY(link.isModified());
        QCOMPARE(ds.state(), DataSet::State::Edit);
        QVERIFY(changed.count() > 0);
        // Posting through the link clears its modified mark.
        QVERIFY(link.post());
        QVERIFY(!link.isModified());

        RowEditor editor(ds);
        QVERIFY(editor.append());
        // The hook refuses the unnamed row. The editor shows the message through the prompt and
        // stays in edit.
        QVERIFY(!editor.post());
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("Name?")});
        QVERIFY(editor.isEditing());
        QVERIFY(editor.setValue(QStringLiteral("name"), QStringLiteral("Voucher")));
        QVERIFY(editor.post());
        // A successful post adds no message.
        QCOMPARE(prompt.errors.size(), 1);
        // postIfEditing() succeeds when nothing is being edited.
        QVERIFY(editor.postIfEditing());
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from PayOption where name = 'Voucher'")), 1);
    }
};

// QTEST_GUILESS_MAIN runs every private slot without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
