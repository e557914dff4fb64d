/*
 * Checks the four pricing lists (discounts, price levels, inventory categories and inventory
 * units) through their list logic, with no page widgets. Each test copies the template database,
 * connects its own data module under a scoped configuration, and records error messages with
 * RecordingPrompt. PageList builds the data set and ListPageLogic the way the page does and opens
 * them. Answers replaces the delete confirmation, returning a fixed answer and keeping each
 * question. The last test makes a price level through the list and then checks that an order line
 * priced at that level is marked down.
 */
#include "backoffice/pricing/PricingLists.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/orders/OrderLines.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/TestDb.h"

#include <QtTest>

using BackOffice::DeleteQuestion;
using BackOffice::ListPageLogic;
using Db::Sql::value;
using PricingLists::Page;

namespace {

// Runs an insert with a returning clause and reads the new key from the named column; the callers
// spell that column in capitals.
int insertRow(Db::Database& db, const QString& sql, const QString& key, const Db::Params& params = {}) {
    return Db::Sql::insertReturning(db, sql, params, key).toInt();
}

// The page's list and commands as the page builds them: the shared data set for inventory categories
// and units, the page's own list for discounts and price levels.
struct PageList {
    // Discounts and price levels get their own list on the connection, while categories and units
    // use the data module's shared set; the logic is set up for the page before Open.
    PageList(DataModule& dm, Page page) {
        if (page == Page::Discounts || page == Page::PriceLevels)
            own = PricingLists::MakeList(dm.co(), page);
        // When own is null, ds points into the data module, so a PageList must not outlive the
        // DataModule; in every test it is declared after it.
        ds = own ? &own->data : &PricingLists::SharedList(dm, page);
        logic = std::make_unique<ListPageLogic>(*ds);
        PricingLists::SetUpLogic(*logic, page);
        logic->Open();
    }
    // Stays null for inventory categories and units.
    std::unique_ptr<BackOffice::OwnedList> own;
    Db::DataSet* ds = nullptr;
    std::unique_ptr<ListPageLogic> logic;
};

// answer is returned to every question, and asked keeps the question texts in order.
struct Answers {
    bool answer = true;
    QStringList asked;
    ListPageLogic::Confirm confirm() {
        // The lambda captures this, so the Answers object must outlive each Delete it is passed
        // to; the DeleteQuestion argument is ignored.
        return [this](const QString& q, DeleteQuestion) {
            asked << q;
            return answer;
        };
    }
};

} // namespace

class TestPricingLists : public QObject {
    Q_OBJECT
private slots:
    // A new discount is a percentage and a new price level takes 10 % off; the key is read back.
    void newRowsTakeTheirDefaults_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        // A new discount is saved with disctypeid 0 and a new price level with markdown 10; for
        // categories and units the name itself is read back.
        QTest::newRow("discount") << int(Page::Discounts) << "disc_name"
                                  << "select disctypeid from OrderDisc where orderdiscid = ?"
                                  << "0";
        QTest::newRow("price level") << int(Page::PriceLevels) << "name"
                                     << "select markdown from PriceLevel where pricelevelid = ?"
                                     << "10";
        QTest::newRow("inventory category") << int(Page::InvCats) << "name"
                                            << "select name from InvCat where invcatid = ?"
                                            << "typed";
        // The unit's field is given as "NAME"; setValue must accept that spelling or the QVERIFY
        // fails.
        QTest::newRow("inventory unit") << int(Page::InvUnits) << "NAME"
                                        << "select name from InvUnit where invunitid = ?"
                                        << "typed";
    }
    void newRowsTakeTheirDefaults() {
        QFETCH(int, page);
        QFETCH(QString, nameField);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        TestSupport::RecordingPrompt prompt;
        // The data column holds the page as an int, and it is cast back here.
        PageList p(dm, Page(page));
        QVERIFY(p.logic->New());
        QVERIFY(p.ds->setValue(nameField, QStringLiteral("typed")));
        QVERIFY(p.logic->Save());
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // After Save the data set holds the key of the new row; a value above 0 shows that it was
        // read back.
        const int key = p.ds->keyValue().toInt();
        QVERIFY(key > 0);
        QCOMPARE(value(dm.co(), check, {key}).toString().trimmed(), expected);
    }

    // Categories and units go without a question, discounts and price levels ask with the row's name;
    // no answer keeps the row, and nothing that refers to a deleted row changes.
    void deleteAsksAsThePageSaysAndChangesNoReference() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        auto& db = dm.co();
        TestSupport::RecordingPrompt prompt;
        // All four tables are emptied, so each list holds just the row inserted below and the
        // counts go from 1 to 0.
        Db::Sql::exec(db, QStringLiteral("delete from InvCat"));
        Db::Sql::exec(db, QStringLiteral("delete from InvUnit"));
        Db::Sql::exec(db, QStringLiteral("delete from OrderDisc"));
        Db::Sql::exec(db, QStringLiteral("delete from PriceLevel"));
        const int cat = insertRow(db, QStringLiteral("insert into InvCat (name) values ('Dry') returning invcatid"),
                                  QStringLiteral("INVCATID"));
        const int unit = insertRow(db, QStringLiteral("insert into InvUnit (name) values ('kg') returning invunitid"),
                                   QStringLiteral("INVUNITID"));
        // Nothing refers to the discount, so its key is not kept.
        insertRow(db,
                  QStringLiteral("insert into OrderDisc (disc_name, disc_perc, disctypeid) values ('Staff', 15, 0) "
                                 "returning orderdiscid"),
                  QStringLiteral("ORDERDISCID"));
        const int level = insertRow(
            db,
            QStringLiteral("insert into PriceLevel (name, markdown) values ('Wholesale', 20) returning pricelevelid"),
            QStringLiteral("PRICELEVELID"));
        // The item refers to the category and the unit, and the client to the price level; these
        // references are checked after the deletes.
        const int item = insertRow(db,
                                   QStringLiteral("insert into Item (name, code, status, price, invcatid, invunitid) "
                                                  "values ('Flour', 'F1', 0, 2, ?, ?) returning itemid"),
                                   QStringLiteral("ITEMID"), {cat, unit});
        const int client = insertRow(
            db, QStringLiteral("insert into Client (company, pricelevelid) values ('A', ?) returning clientid"),
            QStringLiteral("CLIENTID"), {level});

        struct Case {
            Page page;
            QString question;
            QString table;
        };
        // An empty question means the page deletes without asking.
        const QList<Case> cases{
            {Page::InvCats, QString(), QStringLiteral("InvCat")},
            {Page::InvUnits, QString(), QStringLiteral("InvUnit")},
            {Page::Discounts, QStringLiteral("Are you sure you want to delete Staff?"), QStringLiteral("OrderDisc")},
            {Page::PriceLevels, QStringLiteral("Are you sure you want to delete Wholesale?"),
             QStringLiteral("PriceLevel")},
        };
        for (const Case& c : cases) {
            PageList p(dm, c.page);
            const QString count = QStringLiteral("select count(*) from ") + c.table;
            Answers a;
            a.answer = false;
            // For the pages that ask, a "no" makes Delete return false, leaves the one row, and
            // records the question with the row's name.
            if (!c.question.isEmpty()) {
                QVERIFY(!p.logic->Delete(a.confirm()));
                QCOMPARE(value(db, count).toInt(), 1);
                QCOMPARE(a.asked, QStringList{c.question});
                a.asked.clear();
            }
            a.answer = true;
            // With "yes", categories and units still record no question, and the list is left with
            // no rows.
            QVERIFY2(p.logic->Delete(a.confirm()), qPrintable(c.table));
            QCOMPARE(a.asked, c.question.isEmpty() ? QStringList() : QStringList{c.question});
            QCOMPARE(value(db, count).toInt(), 0);
            QVERIFY(!p.logic->HasRows());
        }
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // The deleted rows' keys stay in Item and Client, unchanged.
        QCOMPARE(value(db, QStringLiteral("select invcatid from Item where itemid = ?"), {item}).toInt(), cat);
        QCOMPARE(value(db, QStringLiteral("select invunitid from Item where itemid = ?"), {item}).toInt(), unit);
        QCOMPARE(value(db, QStringLiteral("select pricelevelid from Client where clientid = ?"), {client}).toInt(),
                 level);
    }

    // The table refuses a unit without a name; the refusal is shown and no row is written.
    void unitWithoutNameIsRefused() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        TestSupport::RecordingPrompt prompt;
        const int before = value(dm.co(), QStringLiteral("select count(*) from InvUnit")).toInt();
        PageList p(dm, Page::InvUnits);
        QVERIFY(p.logic->New());
        // The table refuses the nameless unit: Save returns false and shows one error, and the
        // count stays as before.
        QVERIFY(!p.logic->Save());
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(value(dm.co(), QStringLiteral("select count(*) from InvUnit")).toInt(), before);
    }

    // A price level made on the page (markdown 10 by default) sells a 5.00 item at 4.50.
    void priceLevelMarksDownTheLinePrice() {
        TestSupport::SalesTill till;
        QVERIFY2(till.ok(), qPrintable(till.error()));
        // Price levels are switched on in the till's preferences and applied before the data
        // module connects to the till's database.
        till.prefs->UsePriceLevels = true;
        till.applyPrefs();
        ScopedConfigIni config;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(till.path())));
        TestSupport::RecordingPrompt prompt;
        PageList p(dm, Page::PriceLevels);
        QVERIFY(p.logic->New());
        QVERIFY(p.ds->setValue(QStringLiteral("name"), QStringLiteral("Staff")));
        QVERIFY(p.logic->Save());
        const int level = p.ds->keyValue().toInt();
        auto& db = dm.co();
        const int cat = insertRow(db, QStringLiteral("insert into ItemCat (name) values ('Goods') returning itemcatid"),
                                  QStringLiteral("ITEMCATID"));
        const int item = insertRow(db,
                                   QStringLiteral("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                                                  "values ('Tea', 'T1', ?, 0, '1', 5) returning itemid"),
                                   QStringLiteral("ITEMID"), {cat});
        // The order carries the new price level, and the line price taken from it is checked
        // below.
        const int order = insertRow(db,
                                    QStringLiteral("insert into SOrder (orderno, ordertype, status, partscount, "
                                                   "istaxfree, pricelevelid) values (1, 1, 0, 1, '0', ?) "
                                                   "returning orderid"),
                                    QStringLiteral("ORDERID"), {level});
        // The fake order screen is kept alive across the AddToOrderById call.
        TestSupport::FakeOrderScreen screen;
        // The call returns the new MenuItem row's id, which must be above 0.
        const int line = POSUtils::AddToOrderById(db, order, item, true, 1, {}, {}, 0);
        QVERIFY(line > 0);
        QCOMPARE(value(db, QStringLiteral("select price from MenuItem where menuitemid = ?"), {line}).toDouble(), 4.5);
    }
};

// No widgets are built, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestPricingLists)
#include "tst_pricinglists.moc"
