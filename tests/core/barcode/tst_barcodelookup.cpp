/*
 * Tests barcode lookup and the reading of a value out of a barcode under the different barcode
 * preferences. lookUp is data-driven: each row names preference flags, items to create and a code,
 * and states which item is found with which quantity and price. Each row runs with fresh
 * preferences, a fresh logon and two new sales locations, and it puts every item from earlier rows
 * out of the search, so only that row's items can match. priceFromBarcode checks the number read
 * from the code for each combination of check digit, 18-digit form and decimal count, and that an
 * unreadable code throws.
 */
#include "core/barcode/BarcodeLookup.h"

#include "core/money/ConvertError.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace DBLogic;

class TestBarcodeLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Only valid between initTestCase and cleanupTestCase; every row works in this one copy.
    Db::Database& db() { return m_copy->db(); }

private slots:
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    }
    void cleanupTestCase() { m_copy.reset(); }

    // Each case: the preferences (flags: C check digit, Q BarcodeQtyOne, P PriceInBarcode, 8 the 18-digit
    // form, S sales locations), the items, the code, and what is found ("none", or "item qty price").
    void lookUp_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("items"); // "name:barcode:type:price[:x not for sale|:o status 1|:l other location]"
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found");

        // With a check digit and 4 decimals the code carries 0.375; for a type 2 item that is the
        // quantity, and the item price 9.99 is kept.
        QTest::newRow("weight, check digit") << "C"
                                             << "w:2004170:2:9.99"
                                             << "2004170037508"
                                             << "w 0.375 9.99";
        // Type 1 reads the value as an amount: 0.375 / 1.50 = 0.25 units at the item price.
        QTest::newRow("amount, price 1.50") << "C"
                                            << "w:2004170:1:1.50"
                                            << "2004170037508"
                                            << "w 0.25 1.5";
        // With BarcodeQtyOne the amount becomes the price of one unit instead.
        QTest::newRow("amount, quantity one") << "CQ"
                                              << "w:2004170:1:1.50"
                                              << "2004170037508"
                                              << "w 1 0.375";
        // Without a check digit the code carries 0.1234; at price 1 that is 0.1234 units, expected
        // as 0.123.
        QTest::newRow("amount rounded to 3 decimals first") << ""
                                                            << "w:2000001:1:1"
                                                            << "2000001001234"
                                                            << "w 0.123 1";
        // 0.1225 is expected to give 0.122, rounding half to even rather than up.
        QTest::newRow("rounding half to even") << ""
                                               << "w:2000001:1:1"
                                               << "2000001001225"
                                               << "w 0.122 1";
        QTest::newRow("type 0 with PriceInBarcode is an amount") << "P"
                                                                 << "w:2000001:0:2"
                                                                 << "2000001020000"
                                                                 << "w 1 2";
        QTest::newRow("type 0 without it is a quantity") << ""
                                                         << "w:2000001:0:2"
                                                         << "2000001020000"
                                                         << "w 2 2";
        // The 18-digit form expects quantity 2.5 and price 0.5, not the item price 7.
        QTest::newRow("18 digits") << "8"
                                   << "w:2000451:0:7"
                                   << "200045100250001250"
                                   << "w 2.5 0.5";
        // A code that matches an item's whole barcode gives quantity -1 and the item's own price.
        QTest::newRow("whole barcode") << "C"
                                       << "w:4006381333931:0:3.25"
                                       << "4006381333931"
                                       << "w -1 3.25";
        QTest::newRow("whole code wins over the short form") << ""
                                                             << "s:2000001:2:1,w:2000001001234:0:4"
                                                             << "2000001001234"
                                                             << "w -1 4";
        // The whole-code match fails here (…235 against …234), so the short form of the other item
        // applies: 0.1234 units at 1.
        QTest::newRow("short form wins over nothing") << ""
                                                      << "s:2000001:2:1,w:2000001001235:0:4"
                                                      << "2000001001234"
                                                      << "s 0.1234 1";
        QTest::newRow("not a sale item") << ""
                                         << "w:4006381333931:0:3:x"
                                         << "4006381333931"
                                         << "none";
        QTest::newRow("status not 0") << ""
                                      << "w:4006381333931:0:3:o"
                                      << "4006381333931"
                                      << "none";
        QTest::newRow("in the sales location") << "S"
                                               << "w:4006381333931:0:3"
                                               << "4006381333931"
                                               << "w -1 3";
        QTest::newRow("outside the sales location") << "S"
                                                    << "w:4006381333931:0:3:l"
                                                    << "4006381333931"
                                                    << "none";
        QTest::newRow("locations not in use") << ""
                                              << "w:4006381333931:0:3:l"
                                              << "4006381333931"
                                              << "w -1 3";
        QTest::newRow("unknown code") << ""
                                      << "w:4006381333931:0:3"
                                      << "4006381333932"
                                      << "none";
        // An amount cannot be turned into a quantity at price 0, so the lookup fails unless
        // BarcodeQtyOne is set, as the next row shows.
        QTest::newRow("amount for an item priced 0") << ""
                                                     << "w:2000001:1:0"
                                                     << "2000001001234"
                                                     << "none";
        QTest::newRow("amount for an item priced 0, quantity one") << "Q"
                                                                   << "w:2000001:1:0"
                                                                   << "2000001001234"
                                                                   << "w 1 0.1234";
        QTest::newRow("18 digits, no quantity") << "8"
                                                << "w:2000451:0:7"
                                                << "200045100000001250"
                                                << "none";
        // An item with an empty barcode must not match; the code is found only as a whole barcode.
        QTest::newRow("short code has no short form") << ""
                                                      << "e::0:1,w:123456:0:2"
                                                      << "123456"
                                                      << "w -1 2";
        QTest::newRow("short code matching nothing") << ""
                                                     << "e::0:1"
                                                     << "12345"
                                                     << "none";
    }

    void lookUp() {
        QFETCH(QString, flags);
        QFETCH(QString, items);
        QFETCH(QString, code);
        QFETCH(QString, found);
        // Fresh items per case: clear what earlier cases made.
        Db::Sql::exec(db(), QStringLiteral("delete from itemsalesloc"));
        // Items from earlier rows are put out of the search; this row's items are created with
        // status 0 unless marked o.
        Db::Sql::exec(db(), QStringLiteral("update item set status=1"));
        auto prefs = std::make_shared<TPrefs>();
        prefs->BarcodeHasCheckDigit = flags.contains(QLatin1Char('C'));
        prefs->BarcodeQtyOne = flags.contains(QLatin1Char('Q'));
        prefs->PriceInBarcode = flags.contains(QLatin1Char('P'));
        prefs->Is18DigitsBarcode = flags.contains(QLatin1Char('8'));
        prefs->UseSalesLocations = flags.contains(QLatin1Char('S'));
        // Four decimals for every row, giving 0.375 from 2004170037508 with a check digit and
        // 0.1234 from 2000001001234 without one.
        prefs->BarcodeDigitsAfterDecimal = 4;
        Preferences::ScopedPrefs scoped(prefs);
        POSUtils::ScopedLogOn logOn;
        const int here = Db::Sql::insertReturning(db(),
                                                  QStringLiteral("insert into salesloc (name) values ('here') "
                                                                 "returning saleslocid"),
                                                  {}, QStringLiteral("SALESLOCID"))
                             .toInt();
        const int there = Db::Sql::insertReturning(db(),
                                                   QStringLiteral("insert into salesloc (name) values ('there') "
                                                                  "returning saleslocid"),
                                                   {}, QStringLiteral("SALESLOCID"))
                              .toInt();
        // Items marked l are linked only to the other location and must stay hidden while S is
        // set.
        POSUtils::LogOn().SalesLocationId = here;

        TestSupport::Shop shop(db());
        QMap<int, QString> names;
        for (const QString& spec : items.split(QLatin1Char(','))) {
            const QStringList p = spec.split(QLatin1Char(':'));
            const QString extra = p.value(4);
            // Items are created sellable unless marked x and with status 1 if marked o; names maps
            // each new id back to its letter for the comparison.
            const int id = shop.item(false, false, p[3].toDouble(), p[1], p[2].toInt(), extra != QLatin1String("x"),
                                     extra == QLatin1String("o") ? 1 : 0);
            names[id] = p[0];
            Db::Sql::exec(db(), QStringLiteral("insert into itemsalesloc (itemid, saleslocid) values (?, ?)"),
                          {id, extra == QLatin1String("l") ? there : here});
        }
        // Starts off any valid id so the failure check below proves the lookup reset it to 0.
        int itemId = -5;
        double qty = 0, price = 0;
        const bool ok = FindItemByBarcode(db(), code, itemId, qty, price);
        const QString got =
            ok ? QStringLiteral("%1 %2 %3").arg(names.value(itemId)).arg(qty).arg(price) : QStringLiteral("none");
        QCOMPARE(got, found);
        if (!ok)
            QCOMPARE(itemId, 0);
    }

    void priceFromBarcode() {
        auto prefs = std::make_shared<TPrefs>();
        Preferences::ScopedPrefs scoped(prefs);
        struct Case {
            bool check;
            bool is18;
            int decimals;
            const char* code;
            double value;
        };
        // Without a check digit the last five digits 37508 are read with the set decimals: 3.7508,
        // 375.08, 37508; with one, 0.375. The 18-digit code gives 250001.25 without a check digit
        // and 25000.125 with one.
        const Case cases[] = {
            {true, false, 4, "2004170037508", 0.375},          {false, false, 4, "2004170037508", 3.7508},
            {false, false, 2, "2004170037508", 375.08},        {false, false, 0, "2004170037508", 37508},
            {false, true, 3, "200045100250001250", 250001.25}, {true, true, 3, "200045100250001250", 25000.125},
        };
        for (const Case& c : cases) {
            auto p = std::make_shared<TPrefs>();
            p->BarcodeHasCheckDigit = c.check;
            p->Is18DigitsBarcode = c.is18;
            p->BarcodeDigitsAfterDecimal = c.decimals;
            // Replaces the preferences directly for each case; the default set from above is put
            // back afterwards.
            Preferences::SetPrefs(p);
            QCOMPARE(PriceFromBarcode(QString::fromLatin1(c.code)), c.value);
        }
        // Back to default preferences, so the two throwing calls below do not depend on the last
        // case.
        Preferences::SetPrefs(prefs);
        // A letter in the digits and an empty code both throw EConvertError instead of returning a
        // value.
        QVERIFY_THROWS_EXCEPTION(POSUtils::EConvertError, PriceFromBarcode(QStringLiteral("20041700A7508")));
        QVERIFY_THROWS_EXCEPTION(POSUtils::EConvertError, PriceFromBarcode(QString()));
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestBarcodeLookup)
#include "tst_barcodelookup.moc"
