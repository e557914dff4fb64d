// The Items page's work without windows: stock changed by hand, deleting an item, the find text, the
// components, icons and the export (with an import of what it wrote).
#include "backoffice/common/IconFiles.h"
#include "backoffice/inventory/InvChange.h"
#include "backoffice/items/DataImport.h"
#include "backoffice/items/ItemsPage.h"
#include "backoffice/items/StockAdjust.h"

#include "core/choose/CheckListItems.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An asker that answers with the given texts, or cancels.
StockAdjust::Ask answer(const QString& qty, const QString& cost, QStringList* captions = nullptr) {
    // The returned asker copies its arguments, writes the given texts into the quantity and cost,
    // adds each caption to the list when one is passed, and always returns true.
    return [=](const QString& caption, QString& q, QString& c) {
        if (captions)
            *captions << caption;
        q = qty;
        c = cost;
        return true;
    };
}

} // namespace

class TestItemsPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // The copy's database is the same one the data module's datasets read and write.
    Db::Database& db() { return m_desk->copy.db(); }

    // The item is inserted with price 1, category 0 and the stock flag '1', empty texts are stored
    // as NULL, and the new itemid comes back through the returning clause.
    int addItem(const QString& name, const QString& code = {}, const QString& note = {}, const QString& alt = {}) {
        return Db::Sql::insertReturning(db(),
                                        QStringLiteral("insert into item (name, code, note, altname, price, itemcatid, "
                                                       "isstockitem) values (?, ?, ?, ?, 1, 0, '1') returning itemid"),
                                        {name, code.isEmpty() ? QVariant() : QVariant(code),
                                         note.isEmpty() ? QVariant() : QVariant(note),
                                         alt.isEmpty() ? QVariant() : QVariant(alt)},
                                        QStringLiteral("ITEMID"))
            .toInt();
    }
    // Movements of an item as "type qty@cost" texts, oldest first.
    QStringList movements(int itemId) {
        QStringList out;
        QSqlQuery q = Db::Sql::select(
            db(), QStringLiteral("select changetypeid, qty, cost from invchange where itemid = ? order by invchangeid"),
            {itemId});
        while (q.next())
            out << QStringLiteral("%1 %2@%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toDouble())
                       .arg(Db::DecimalValue(Db::FieldValue(q, 2)));
        return out;
    }
    QStringList foundNames(const QString& findText) {
        // The list is reloaded with the find text and sorted by name, and the names are collected
        // from first until eof; an empty result gives no names.
        ItemsPage::Reload(m_desk->dm.qryItems, findText, QStringLiteral("ORDER BY name"));
        QStringList names;
        for (bool ok = m_desk->dm.qryItems.first(); ok && !m_desk->dm.qryItems.eof(); ok = m_desk->dm.qryItems.next())
            names << m_desk->dm.qryItems.value(QStringLiteral("name")).toString();
        return names;
    }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        Inventory::InstallStockEngine();
        POSUtils::LogOn().StockLocationId = 1;
    }
    void cleanup() { m_desk.reset(); }

    // Add, Remove and Update Stock as the stock panel runs them, with the edge cases of each.
    void stockCommands() {
        TestSupport::RecordingPrompt prompt;
        const int item = addItem(QStringLiteral("Flour"));
        // The stock commands write through this engine, so its on-hand figure can be compared with
        // the figures read back later.
        auto engine = Services::StockEngineMaker()(m_desk->dm.co());
        StockAdjust::StockCommands commands(m_desk->dm.co(), *engine);
        QStringList captions;

        // Adding 10 at 2 records one movement of type 14, and the asker is called once, with the
        // caption "Add to stock".
        QVERIFY(commands.AddStock(item, answer(QStringLiteral("10"), QStringLiteral("2"), &captions)));
        QCOMPARE(movements(item), QStringList{QStringLiteral("14 10@2")});
        QCOMPARE(captions, QStringList{QStringLiteral("Add to stock")});

        // The whole on-hand quantity cannot be removed (strictly greater is needed).
        QVERIFY(!commands.RemoveStock(item, answer(QStringLiteral("10"), QString())));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.last().contains(QStringLiteral("Cannot remove from stock this quantity")));
        QVERIFY(commands.RemoveStock(item, answer(QStringLiteral("5"), QStringLiteral("2"))));
        QCOMPARE(movements(item).last(), QStringLiteral("15 -5@2"));

        // 5 on hand worth 10.00: Update to 8 worth 25 records +3 at 5.00; then to 6 worth 17 records -2 at 4.00.
        QVERIFY(commands.UpdateStock(item, answer(QStringLiteral("8"), QStringLiteral("25"))));
        QCOMPARE(movements(item).last(), QStringLiteral("14 3@5"));
        QVERIFY(commands.UpdateStock(item, answer(QStringLiteral("6"), QStringLiteral("17"))));
        QCOMPARE(movements(item).last(), QStringLiteral("15 -2@4"));
        // Location 1 now holds 6 with a total cost of 17, and the engine's on-hand quantity
        // agrees.
        const StockAdjust::OnHandFigures now = StockAdjust::ReadOnHand(m_desk->dm.co(), item, 1);
        QCOMPARE(now.qty, 6.0);
        QCOMPARE(now.cost, 17.0);
        QCOMPARE(engine->OnHandQty(item), 6.0);

        // Nothing is recorded for: the same quantity (no divisor), texts that are no numbers, a quantity
        // of 0, a cancel. The first three say why; 0 and cancel say nothing.
        const int before = movements(item).size();
        prompt.errors.clear();
        // Updating to 6 when 6 is on hand leaves a quantity difference of 0, so the cost cannot be
        // divided; the first error names that quantity.
        QVERIFY(!commands.UpdateStock(item, answer(QStringLiteral("6"), QStringLiteral("30"))));
        QVERIFY(!commands.AddStock(item, answer(QStringLiteral("1x"), QStringLiteral("2"))));
        QVERIFY(!commands.AddStock(item, answer(QStringLiteral("3"), QStringLiteral("two"))));
        QCOMPARE(prompt.errors.size(), 3);
        QVERIFY(prompt.errors[0].contains(QStringLiteral("6")));
        // A quantity of 0 and a cancelled asker are both refused without any error, so the error
        // count stays at 3 and no movement is added.
        QVERIFY(!commands.AddStock(item, answer(QStringLiteral("0"), QStringLiteral("2"))));
        QVERIFY(!commands.UpdateStock(item, [](const QString&, QString&, QString&) { return false; }));
        QCOMPARE(prompt.errors.size(), 3);
        QCOMPARE(movements(item).size(), before);
    }

    // The boxes take digits and one decimal separator, never a minus.
    void qtyBoxFilter() {
        const QString sep = QLocale().decimalPoint();
        // The empty text is accepted so the box can be cleared; a second separator, a minus and an
        // exponent are all refused.
        QVERIFY(StockAdjust::AcceptsQtyText(QStringLiteral("1") + sep + QStringLiteral("52")));
        QVERIFY(!StockAdjust::AcceptsQtyText(QStringLiteral("1") + sep + QStringLiteral("5") + sep));
        QVERIFY(!StockAdjust::AcceptsQtyText(QStringLiteral("-1")));
        QVERIFY(!StockAdjust::AcceptsQtyText(QStringLiteral("1e3")));
        QVERIFY(StockAdjust::AcceptsQtyText(QString()));
    }

    // The four deletes of an item are one operation: a refused item row keeps its components,
    // schedules and movements too.
    void deleteItemInOneTransaction() {
        TestSupport::RecordingPrompt prompt;
        // Cake gets one component, one price schedule and one movement, so each of the four tables
        // holds one row for it.
        const int item = addItem(QStringLiteral("Cake"));
        const int part = addItem(QStringLiteral("Egg"));
        Db::Sql::exec(db(), QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, 2)"),
                      {item, part});
        Db::Sql::exec(db(), QStringLiteral("insert into PriceSchedule (itemid, price) values (?, 3)"), {item});
        auto engine = Services::StockEngineMaker()(m_desk->dm.co());
        engine->AddInvChange(item, 14, 4, 0, 1.5, QString(), QDateTime());
        // The counts follow the order ItemComp, PriceSchedule, InvChange, Item; ItemComp is
        // counted by itemid, so Egg's row as a component does not count.
        const auto counts = [&] {
            QStringList c;
            for (const char* table : {"ItemComp", "PriceSchedule", "InvChange", "Item"})
                c << Db::Sql::value(
                         db(), QStringLiteral("select count(*) from %1 where itemid = ?").arg(QLatin1String(table)),
                         {item})
                         .toString();
            return c.join(u' ');
        };
        QCOMPARE(counts(), QStringLiteral("1 1 1 1"));

        // Something outside the page still refers to the item: its delete is refused by the database.
        Db::Sql::exec(db(), QStringLiteral("create table keepitem (itemid integer references item (itemid))"));
        Db::Sql::exec(db(), QStringLiteral("insert into keepitem values (?)"), {item});
        ItemsPage::Reload(m_desk->dm.qryItems, QStringLiteral("cake"), QString());
        QVERIFY(!ItemsPage::DeleteItem(m_desk->dm.qryItems));
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(counts(), QStringLiteral("1 1 1 1"));
        QCOMPARE(m_desk->dm.qryItems.recordCount(), 1);

        // Once the reference is gone the delete goes through, all four counts drop to 0, and
        // location 1 shows nothing on hand.
        Db::Sql::exec(db(), QStringLiteral("delete from keepitem"));
        QVERIFY(ItemsPage::DeleteItem(m_desk->dm.qryItems));
        QCOMPARE(counts(), QStringLiteral("0 0 0 0"));
        QCOMPARE(StockAdjust::ReadOnHand(m_desk->dm.co(), item, 1).qty, 0.0);
        QCOMPARE(ItemsPage::DeleteQuestion(QString()), QStringLiteral("Delete item \"\"?"));
    }

    // The find text is a bound value matched literally in code, name, alternative name and note.
    void findTextIsBound() {
        // The search is case-insensitive: "cola" finds Cola by name, Lemonade by note, Water by
        // code and Juice by alternative name, in name order.
        addItem(QStringLiteral("Cola"), QStringLiteral("C1"));
        addItem(QStringLiteral("Lemonade"), QStringLiteral("L1"), QStringLiteral("not COLA"));
        addItem(QStringLiteral("Water"), QStringLiteral("xcola"));
        addItem(QStringLiteral("Juice"), QStringLiteral("J1"), QString(), QStringLiteral("Orange cOLa"));
        addItem(QStringLiteral("50% off"), QStringLiteral("P1"));
        addItem(QStringLiteral("Chef's_special"), QStringLiteral("S1"));
        QCOMPARE(foundNames(QStringLiteral("cola")),
                 (QStringList{QStringLiteral("Cola"), QStringLiteral("Juice"), QStringLiteral("Lemonade"),
                              QStringLiteral("Water")}));
        // "%" and "_" count as plain characters, so "%" finds only "50% off" and "s_s" finds only
        // "Chef's_special"; a quote in the text matches literally, and the quoted condition finds
        // nothing.
        QCOMPARE(foundNames(QStringLiteral("%")), QStringList{QStringLiteral("50% off")});
        QCOMPARE(foundNames(QStringLiteral("s_s")), QStringList{QStringLiteral("Chef's_special")});
        QCOMPARE(foundNames(QStringLiteral("'s_")), QStringList{QStringLiteral("Chef's_special")});
        QCOMPARE(foundNames(QStringLiteral("x' or '1'='1")), QStringList());
        // Text made only of blanks counts as no filter and shows the whole list, which includes at
        // least the six items added above.
        const int all = foundNames(QStringLiteral("  ")).size();
        QCOMPARE(all, m_desk->dm.qryItems.recordCount());
        QVERIFY(all >= 6);
        QVERIFY(!m_desk->dm.qryItems.sql().contains(QStringLiteral("cola"), Qt::CaseInsensitive));
    }

    // The first component makes the item a recipe ("T"), deleting the last one makes it none ("F");
    // the item stays in edit until saved.
    void componentsSetHasComps() {
        const int item = addItem(QStringLiteral("Toast"));
        const int bread = addItem(QStringLiteral("Bread"));
        auto engine = Services::StockEngineMaker()(m_desk->dm.co());
        // Bread has 10 on hand at 0.5 each, so three of them cost 3 × 0.5 = 1.5, as ComponentCost
        // returns.
        engine->AddInvChange(bread, 14, 10, 0, 0.5, QString(), QDateTime());
        ItemsPage::Reload(m_desk->dm.qryItems, QStringLiteral("toast"), QString());
        // The component dataset is a detail of the item list, taking its :itemid from the current
        // item.
        Db::DataSet comps(m_desk->dm.co());
        comps.setSql(QStringLiteral("select * from ItemComp where itemid=:itemid order by itemcompid"));
        comps.setTable(QStringLiteral("ItemComp"), QStringLiteral("itemcompid"));
        comps.setMaster(&m_desk->dm.qryItems);
        comps.open();
        // Adding the first component sets hascomps to "T" and leaves the item in edit until it is
        // posted; the details are reopened to see the new row.
        QVERIFY(ItemsPage::AddComponent(m_desk->dm.qryItems, bread));
        QVERIFY(m_desk->dm.qryItems.isEditing());
        QCOMPARE(m_desk->dm.qryItems.value(QStringLiteral("hascomps")).toString(), QStringLiteral("T"));
        QVERIFY(m_desk->dm.qryItems.post());
        comps.close();
        comps.open();
        QCOMPARE(comps.recordCount(), 1);
        QCOMPARE(ItemsPage::ComponentCost(m_desk->dm.co(), bread, 3), 1.5);
        // Deleting the current, and only, component sets the flag back to "F", and the post writes
        // that value to the table.
        QVERIFY(ItemsPage::DeleteComponent(m_desk->dm.qryItems, comps));
        QCOMPARE(m_desk->dm.qryItems.value(QStringLiteral("hascomps")).toString(), QStringLiteral("F"));
        QVERIFY(m_desk->dm.qryItems.post());
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select hascomps from item where itemid = ?"), {item}).toString(),
                 QStringLiteral("F"));
    }

    // Names that clean to the same file name share it; the later item's icon is the one kept.
    void iconFiles() {
        // Dots, slashes, colons and the accented letter are dropped, while blanks, '_', '-' and
        // digits stay, and ".bmp" is added: "Tea/Hot: é_x-1" becomes "TeaHot _x-1.bmp".
        QCOMPARE(IconFiles::CleanFileName(QStringLiteral("Cola 0.5l")), QStringLiteral("Cola 05l.bmp"));
        QCOMPARE(IconFiles::CleanFileName(QStringLiteral("Tea/Hot: é_x-1")), QStringLiteral("TeaHot _x-1.bmp"));
        // The bitmap lambda makes a 4×4 BMP filled with one colour, held in memory as bytes.
        const auto bitmap = [](Qt::GlobalColor colour) {
            QImage image(4, 4, QImage::Format_RGB888);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "BMP");
            return bytes;
        };
        // Both names clean to "Cola 05l.bmp", with red inserted first and blue second.
        for (const auto& [name, colour] :
             {std::pair{QStringLiteral("Cola 0.5l"), Qt::red}, std::pair{QStringLiteral("Cola 05l"), Qt::blue}})
            Db::Sql::exec(db(),
                          QStringLiteral("insert into item (name, price, itemcatid, largeicon) values (?, 1, 0, ?)"),
                          {name, bitmap(colour)});
        addItem(QStringLiteral("No icon"));
        // Sorting by itemid saves the blue item last, so its file replaces the red one; two icons
        // are counted as saved and the item without an icon is skipped.
        ItemsPage::Reload(m_desk->dm.qryItems, QString(), QStringLiteral("ORDER BY itemid"));
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Icons/");
        int saved = 0;
        QString error;
        QVERIFY2(IconFiles::SaveAllIcons(m_desk->dm.qryItems, QStringLiteral("name"), QStringLiteral("largeicon"),
                                         folder, &saved, &error),
                 qPrintable(error));
        QCOMPARE(saved, 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Cola 05l.bmp")});
        QImage written(folder + QStringLiteral("Cola 05l.bmp"));
        QCOMPARE(written.pixelColor(0, 0), QColor(Qt::blue));
    }

    // Tabs and line breaks inside texts become blanks so the columns stay put; an item without category
    // and movements has an empty category and the quantity 0.
    void exportKeepsColumns() {
        // Default money settings make the prices print as "2.5" and "1".
        POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
        // The tab in the name and the CR and LF in the note each become one blank, so the note
        // "line one\r\nline two" is exported with two blanks between its parts.
        const int cola =
            addItem(QStringLiteral("Co\tla"), QStringLiteral("C1"), QStringLiteral("line one\r\nline two"));
        Db::Sql::exec(db(), QStringLiteral("insert into itemcat (name) values ('Drinks')"));
        Db::Sql::exec(db(),
                      QStringLiteral("update item set itemcatid = (select max(itemcatid) from itemcat), "
                                     "barcode = '123', price = 2.5 where itemid = ?"),
                      {cola});
        auto engine = Services::StockEngineMaker()(m_desk->dm.co());
        engine->AddInvChange(cola, 14, 3, 0, 1, QString(), QDateTime());
        addItem(QStringLiteral("Plain"), QStringLiteral("P1"));
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/items.txt");
        QString error;
        QVERIFY2(ItemsPage::ExportItems(m_desk->dm.co(), file, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is read as Latin-1 and split on CRLF, which gives the header and then one line
        // per item.
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Code\tName\tAlternative name\tPrice\tBarcode\tCategory\tOn Hand Qty\tNote"));
        QCOMPARE(lines[1], QStringLiteral("C1\tCo la\t\t2.5\t123\tDrinks\t3\tline one  line two"));
        // The item with nothing filled in still has all eight columns: empty fields, quantity 0
        // and a trailing tab for the empty note.
        QCOMPARE(lines[2], QStringLiteral("P1\tPlain\t\t1\t\t\t0\t"));
    }

    // What the export writes reads back through the importer into another database unchanged.
    void exportImportRoundTrip() {
        TestSupport::RecordingPrompt prompt;
        POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
        Db::Sql::exec(db(), QStringLiteral("insert into itemcat (name) values ('Food')"));
        // A name with quotes and a note with a comma check that the tab-separated import keeps
        // both texts as they are.
        const int soup = addItem(QStringLiteral("Soup \"of the day\""), QStringLiteral("S1"),
                                 QStringLiteral("hot, spicy"), QStringLiteral("Soupe"));
        Db::Sql::exec(db(),
                      QStringLiteral("update item set itemcatid = (select max(itemcatid) from itemcat), price = "
                                     "4.25, barcode = '400' where itemid = ?"),
                      {soup});
        auto engine = Services::StockEngineMaker()(m_desk->dm.co());
        engine->AddInvChange(soup, 14, 7, 0, 1, QString(), QDateTime());
        addItem(QStringLiteral("Bread"), QStringLiteral("B1"));
        const QString first = ItemsPage::ExportText(m_desk->dm.co());

        // A second database is made from the template, and a Food category is added so that the
        // imported category name has a row to match.
        TestSupport::TemplateCopy other;
        QVERIFY2(other.ok(), qPrintable(other.error()));
        Db::Sql::exec(other.db(), QStringLiteral("insert into itemcat (name) values ('Food')"));
        // Both databases start with the same items, so the last two export lines of each are the
        // two items this test added.
        const int templateItems = Db::Sql::value(other.db(), QStringLiteral("select count(*) from item")).toInt();
        QCOMPARE(templateItems, Db::Sql::value(db(), QStringLiteral("select count(*) from item")).toInt() - 2);
        // The importer columns are added checked, in the same order as the export's columns.
        TCheckBoxListItems columns;
        for (const char* spec : {"code,string,20", "name,string,100", "altname,string,100", "price,float",
                                 "barcode,string,50", "itemcatname", "onhqty", "note,string,150"})
            columns.AddItem(QLatin1String(spec), QLatin1String(spec), true);
        // Only the two new items, without the header; tab separated, quotes as they are.
        const QStringList lines = first.split(u'\n', Qt::SkipEmptyParts);
        // Only the last two lines are loaded; the header line is left out.
        const QString body = lines.mid(lines.size() - 2).join(u'\n');
        DataImport::TDataImporter importer(other.db(), QStringLiteral("Item"), columns);
        QString error;
        // Load splits the body on tabs, and Write inserts the rows into Item.
        QVERIFY2(importer.Load(body, u'\t', &error), qPrintable(error));
        QVERIFY2(importer.Write({}, &error), qPrintable(error));
        const QStringList again = ItemsPage::ExportText(other.db()).split(u'\n', Qt::SkipEmptyParts);
        // Exporting the other database gives the same last two lines, so every exported value
        // survived the round trip.
        QCOMPARE(again.mid(again.size() - 2), lines.mid(lines.size() - 2));
    }
};

QTEST_GUILESS_MAIN(TestItemsPage)
#include "tst_itemspage.moc"
