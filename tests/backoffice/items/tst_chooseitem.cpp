/*
 * Checks item search against a fixed set of eight items: which items each kind returns, how the
 * text matches name, code and barcode regardless of letter case, that quote and percent are taken
 * literally, and how two preferences and the logged-on sales location narrow or widen the result.
 * initTestCase empties the item table and inserts the set once, so each row and test sees these
 * items, with a later test adding sales-location links.
 */
#include "backoffice/items/ChooseItem.h"

#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/TestDb.h"

#include <QtTest>

class TestChooseItem : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    Db::Database& db() { return m_copy->db(); }

    // Flags are the strings '1' or '0' (hascomps 'T' or 'F') and every item gets status 1.
    void addItem(const QString& name, const QString& code, const QString& barcode, const QString& sale,
                 const QString& purchase, const QString& stock, const QString& comps = QStringLiteral("F")) {
        Db::Sql::exec(db(),
                      QStringLiteral("insert into item (name, code, barcode, issaleitem, ispurchaseitem, isstockitem, "
                                     "hascomps, status) values (?, ?, ?, ?, ?, ?, ?, 1)"),
                      {name, code, barcode, sale, purchase, stock, comps});
    }

    // Runs Search for one kind and text and returns the NAME column of each row in result order.
    QStringList names(int kind, const QString& text) {
        Db::DataSet items(db());
        ChooseItem::Search(items, kind, text);
        QStringList list;
        for (bool more = items.first(); more && !items.eof(); more = items.next())
            list << items.value(QStringLiteral("NAME")).toString();
        return list;
    }

private slots:
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        Db::Sql::exec(db(), QStringLiteral("delete from item"));
        //       name          code    barcode  sale purchase stock comps
        addItem("Tab Cola", "C1", "111", "1", "0", "0");
        addItem("Lemonade", "XAB1", "222", "1", "1", "0");
        addItem("Water", "W1", "0ab9", "1", "0", "1");
        addItem("O'Brien Ale", "OB", "333", "0", "1", "1");
        addItem("100% Juice", "J1", "444", "1", "1", "0");
        addItem("100 Juice", "J2", "555", "1", "0", "0");
        addItem("Ta_b mix", "M1", "666", "0", "0", "0", "T");
        addItem(QString::fromUtf8("ÄBLE Brot"), "B1", "777", "1", "0", "0");
    }
    void cleanupTestCase() { m_copy.reset(); }

    void search_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // "ab" matches Tab Cola by name, Lemonade by its code XAB1 and Water by its barcode 0ab9.
        QTest::newRow("name, code and barcode, by name") << 0 << "ab" << QStringList{"Lemonade", "Tab Cola", "Water"};
        QTest::newRow("upper case typed") << 0 << "AB" << QStringList{"Lemonade", "Tab Cola", "Water"};
        QTest::newRow("quote is literal") << 1 << "o'brien" << QStringList{"O'Brien Ale"};
        // Were % a wildcard, "100%" would also find "100 Juice".
        QTest::newRow("per cent is literal") << 0 << "100%" << QStringList{"100% Juice"};
        QTest::newRow("underscore is literal") << 3 << "a_b" << QStringList{};
        QTest::newRow("no text: all of the kind") << 1 << "" << QStringList{"100% Juice", "Lemonade", "O'Brien Ale"};
        // Kind 2 yields the same set as kind 1, the purchase items.
        QTest::newRow("kind 2 as kind 1") << 2 << "" << QStringList{"100% Juice", "Lemonade", "O'Brien Ale"};
        QTest::newRow("stock items") << 3 << "" << QStringList{"O'Brien Ale", "Water"};
        QTest::newRow("non-ASCII lower-cased")
            << 0 << QString::fromUtf8("äbl") << QStringList{QString::fromUtf8("ÄBLE Brot")};
        QTest::newRow("SQL in the text") << 0 << "' or 1=1 --" << QStringList{};
    }
    void search() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QTEST(names(kind, text), "names");
    }

    void stockItemsWithUnlimitedPropagation() {
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UnlimitedPropagation = true;
        Preferences::ScopedPrefs scoped(prefs);
        // With UnlimitedPropagation, kind 3 also lists Ta_b mix, which is no stock item but is
        // flagged as having components.
        QCOMPARE(names(3, QString()), QStringList({"O'Brien Ale", "Ta_b mix", "Water"}));
        QCOMPARE(names(3, QStringLiteral("a_b")), QStringList{"Ta_b mix"});
    }

    void saleItemsOfTheSalesLocation() {
        const int loc = Db::Sql::insertReturning(
                            db(), QStringLiteral("insert into salesloc (name) values ('Front') returning saleslocid"),
                            {}, QStringLiteral("SALESLOCID"))
                            .toInt();
        Db::Sql::exec(db(),
                      QStringLiteral("insert into itemsalesloc (itemid, saleslocid) select itemid, ? from item "
                                     "where name in ('Water', 'Tab Cola')"),
                      {loc});
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseSalesLocations = true;
        Preferences::ScopedPrefs scoped(prefs);
        // The sales location is put back before QCOMPARE, since a failing compare returns from the
        // function and would leave the log-on state changed for later tests.
        const int previous = POSUtils::LogOn().SalesLocationId;
        POSUtils::LogOn().SalesLocationId = loc;
        const QStringList got = names(0, QStringLiteral("a"));
        POSUtils::LogOn().SalesLocationId = previous;
        // Only Water and Tab Cola are linked to the location, so the other names containing "a"
        // are left out.
        QCOMPARE(got, QStringList({"Tab Cola", "Water"}));
    }
};

QTEST_GUILESS_MAIN(TestChooseItem)
#include "tst_chooseitem.moc"
