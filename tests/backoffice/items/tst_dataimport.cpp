/*
 * Drives the item import from a list of column specifications and a delimited text: Load parses
 * the text and reports line count and warnings, then Write stores items, prices, categories, stock
 * entries and sales-location links. Tests cover the default column list, quoting and blank lines,
 * updating duplicates, and that an error or a cancel leaves the database as state() measured it
 * before. init makes a fresh database copy with two sales locations and one category for each
 * test, and cleanup drops it.
 */
#include "backoffice/inventory/InvChange.h"
#include "backoffice/items/DataImport.h"

#include "core/choose/CheckListItems.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "support/TestDb.h"

#include <QtTest>

using DataImport::TDataImporter;

namespace {

// Ticks exactly the named fields (the item list's specifications start with the field name).
void Tick(TCheckBoxListItems& items, const QStringList& fields) {
    // Every item is reset, so fields missing from the list end up unticked whatever their default
    // was.
    for (int i = 0; i < items.Count(); ++i) {
        TCheckListItem& item = items.GetItem(i);
        item.checked = fields.contains(item.value.toString().section(QLatin1Char(','), 0, 0));
    }
}

// Ticks the fields in the given order: a list of just these specifications.
void Columns(TCheckBoxListItems& items, const QStringList& specs) {
    // The caption is the specification itself and every column is ticked, in the given order.
    for (const QString& s : specs)
        items.AddItem(s, s, true);
}

} // namespace

class TestDataImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    Db::Database& db() { return m_copy->db(); }

    // Everything an import can write, as one text to compare before and after.
    QString state() {
        QStringList parts;
        for (const char* sql : {"select count(*) from item", "select count(*) from invchange",
                                "select count(*) from itemsalesloc", "select coalesce(sum(price), 0) from item"})
            parts << Db::Sql::value(db(), QLatin1String(sql)).toString();
        return parts.join(QLatin1Char('|'));
    }

    bool import(const QString& table, const TCheckBoxListItems& cols, const QString& text, QChar sep, QString* error,
                QStringList* warnings = nullptr, int* lineCount = nullptr) {
        // Warnings and line count are read after Load and before Write; Write gets an empty
        // progress callback.
        TDataImporter importer(db(), table, cols);
        if (!importer.Load(text, sep, error))
            return false;
        if (warnings)
            *warnings = importer.Warnings();
        if (lineCount)
            *lineCount = importer.LineCount();
        return importer.Write({}, error);
    }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        Inventory::InstallStockEngine();
        Db::Sql::exec(db(), QStringLiteral("insert into salesloc (name) values ('Front')"));
        Db::Sql::exec(db(), QStringLiteral("insert into salesloc (name) values ('Bar')"));
        Db::Sql::exec(db(), QStringLiteral("insert into itemcat (name) values ('Drinks')"));
    }
    void cleanup() { m_copy.reset(); }

    void itemColumnList() {
        POSUtils::ProgramSettings settings = POSUtils::Settings();
        // Only taxes 1 and 3 are calculated, so the list gets applytax and applytax3 and no column
        // for the others; the caption of applytax3 at index 11 comes from TaxName[2].
        settings.CalcTax = {true, false, true, false, false, false};
        settings.TaxName[2] = QStringLiteral("City tax");
        // The settings are restored right after building the list, before any QCOMPARE could
        // return early.
        const POSUtils::ProgramSettings previous = POSUtils::SetSettings(settings);
        TCheckBoxListItems items;
        DataImport::BuildItemColumns(items);
        POSUtils::SetSettings(previous);
        QStringList specs, ticked;
        for (int i = 0; i < items.Count(); ++i) {
            specs << items.GetItem(i).value.toString();
            if (items.GetItem(i).checked)
                ticked << items.GetItem(i).caption;
        }
        QCOMPARE(specs, QStringList({"code,string,20", "barcode,string,50", "name,string,100", "price,float",
                                     "note,string,150", "itemcatid,integer", "itemcatname", "modcatid,integer",
                                     "askforprice,boolean", "nontaxable,boolean", "applytax,boolean",
                                     "applytax3,boolean", "cost", "onhqty", "salesloc"}));
        QCOMPARE(items.GetItem(11).caption, QStringLiteral("City tax"));
        QCOMPARE(ticked, QStringList({"Code:", "Name:", "Price:", "Note:"}));
    }

    void importsItemsWithExtras() {
        TCheckBoxListItems cols;
        DataImport::BuildItemColumns(cols);
        Tick(cols, {"code", "name", "price", "note", "itemcatname", "askforprice", "cost", "onhqty", "salesloc"});
        // Quoted fields keep commas and "" stands for one quote; the empty line and the blank-only
        // line are skipped, and T3's quoted name spans two lines.
        const QString file =
            QStringLiteral("T1,\"Tea, green\",2.50,\"say \"\"hi\"\"\",Drinks,yes,1.25,10,\"front, bar\"\n"
                           "\n"
                           "T2,Scone,3,,drinks,no,,-3,\n"
                           "   \n"
                           "T3,\"Two\nlines\",1,,,,,,\"Cellar, Bar\"\n");
        QString error;
        QStringList warnings;
        int lines = 0;
        QVERIFY2(import(QStringLiteral("Item"), cols, file, QLatin1Char(','), &error, &warnings, &lines),
                 qPrintable(error));
        QCOMPARE(lines, 4); // non-empty lines, a two-line record counting twice
        QCOMPARE(warnings, QStringList{QStringLiteral("Sales location: Cellar not found")});

        // One row per imported item: code, name, price to two places, note, category or '-',
        // askforprice or '-', its stock changes as type:qty:cost and its sales locations sorted
        // and joined by '+'.
        QSqlQuery q = Db::Sql::select(
            db(), QStringLiteral("select i.code, i.name, cast(i.price as decimal(18,2)), i.note, coalesce(c.name, "
                                 "'-'), coalesce(i.askforprice, '-'), "
                                 " (select list(v.changetypeid || ':' || cast(v.qty as integer) || ':' || cast(v.cost "
                                 "as decimal(18,2)), ' ') from invchange v where v.itemid = i.itemid), "
                                 " (select list(s.name, '+') from (select s.name from itemsalesloc l join salesloc s "
                                 "on s.saleslocid = l.saleslocid "
                                 "   where l.itemid = i.itemid order by s.name) s) "
                                 "from item i left join itemcat c on c.itemcatid = i.itemcatid where i.code starting "
                                 "'T' order by i.code"));
        QStringList rows;
        while (q.next()) {
            QStringList r;
            for (int c = 0; c < 8; ++c)
                r << q.value(c).toString();
            rows << r.join(QLatin1Char('|'));
        }
        // "yes" and "no" become 1 and 0, "front, bar" finds both locations regardless of case, a
        // negative quantity gets a change type other than a positive one, an empty cost is stored
        // as 0, and the line break in T3's name is dropped.
        QCOMPARE(rows, QStringList({
                           "T1|Tea, green|2.50|say \"hi\"|Drinks|1|14:10:1.25|Bar+Front",
                           "T2|Scone|3.00||-|0|15:-3:0.00|", // "drinks" is no category: letter case counts
                           "T3|Twolines|1.00||-|0|14:0:0.00|Bar", // only a sales location: a stock entry of 0
                       }));
    }

    void duplicatesUpdatePrice() {
        // D1 exists before the import; with ForbidDupItemsOnImport its line updates the price to
        // 7.5 and adds 4 on hand instead of making a second item, and only D2 is new, so the count
        // grows by 1.
        Db::Sql::exec(db(), QStringLiteral("insert into item (code, name, price) values ('D1', 'Dup', 1)"));
        const int before = Db::Sql::value(db(), QStringLiteral("select count(*) from item")).toInt();
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->ForbidDupItemsOnImport = true;
        Preferences::ScopedPrefs scoped(prefs);
        TCheckBoxListItems cols;
        Columns(cols, {"code,string,20", "price,float", "onhqty"});
        QString error;
        QVERIFY2(import(QStringLiteral("Item"), cols, QStringLiteral("D1;7.5;4\nD2;2;\n"), QLatin1Char(';'), &error),
                 qPrintable(error));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select count(*) from item")).toInt(), before + 1);
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select price from item where code = 'D1'")).toDouble(), 7.5);
        QCOMPARE(
            Db::Sql::value(db(), QStringLiteral("select sum(qty) from invchange v join item i on i.itemid = v.itemid "
                                                "where i.code = 'D1' and v.changetypeid = 14"))
                .toDouble(),
            4.0);
    }

    // A bad line anywhere, found while reading or only when writing, leaves the database as it was.
    void badFileWritesNothing_data() {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        const QStringList item{"code,string,20", "name,string,100", "price,float", "cost", "onhqty", "salesloc"};
        QTest::newRow("open quote on the last line") << item << "A1,One,1,1,5,Front\nA2,Two,2\nA3,\"Three,3"
                                                     << "Line 3: The quote is not closed";
        QTest::newRow("text in a number column") << item << "A1,One,1,1,5,Front\nA2,Two,two"
                                                 << "Line 2: \"two\" is not a number";
        QTest::newRow("text in a quantity") << item << "A1,One,1,1,5\nA2,Two,2,1,5 kg"
                                            << "Line 2: \"5 kg\" is not a number";
        QTest::newRow("text in an integer column") << QStringList{"code,string,20", "modcatid,integer"} << "A1,1\nA2,x1"
                                                   << "Line 2: \"x1\" is not a whole number";
        QTest::newRow("length is no integer") << QStringList{"code,string,20", "name,string,ten"} << "A1\nA2,Two"
                                              << "Line 2: The length \"ten\" of the column name is not a whole number";
        // A column name holding SQL text is rejected as a column ITEM lacks.
        QTest::newRow("column the table lacks")
            << QStringList{"code,string,20", "name) values (1); --,string"} << "A1,x"
            << "Line 1: The table ITEM has no column name) values (1); --";
        QTest::newRow("a line without values") << item << "A1,One,1,1,5\n,,,4"
                                               << "Line 2: The line holds no value for a column of the table";
        QTest::newRow("refused by the database after rows were written")
            << item << "A1,One,1,1,5,Front\nA2,Two,2,2,-1,Bar\nA3,Three,99999999999999999999"
            << "Line 3: ";
    }
    void badFileWritesNothing() {
        QFETCH(QStringList, specs);
        QFETCH(QString, file);
        QFETCH(QString, error);
        TCheckBoxListItems cols;
        Columns(cols, specs);
        const QString before = state();
        QString message;
        QVERIFY(!import(QStringLiteral("Item"), cols, file, QLatin1Char(','), &message));
        // Only the start of the message is compared, so the text after it may vary.
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QCOMPARE(state(), before);
    }

    void cancelWritesNothing() {
        TCheckBoxListItems cols;
        Columns(cols, {"code,string,20", "name,string,100", "onhqty"});
        TDataImporter importer(db(), QStringLiteral("Item"), cols);
        QString error;
        QVERIFY(importer.Load(QStringLiteral("C1,One,1\nC2,Two,2\nC3,Three,3"), QLatin1Char(','), &error));
        const QString before = state();
        bool cancelled = false;
        // The callback returns false from n = 2 on; Write then fails with cancelled set, and the
        // state matches the one taken after Load, so nothing from the run stays written.
        QVERIFY(!importer.Write([](int n) { return n < 2; }, &error, &cancelled));
        QVERIFY(cancelled);
        QCOMPARE(state(), before);
    }
};

QTEST_GUILESS_MAIN(TestDataImport)
#include "tst_dataimport.moc"
