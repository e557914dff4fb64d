// The figures of a vendor document as tables: purchase taxes over items with their flags, the total,
// the header's discount rules and the cost a voucher line posts at.

#include "backoffice/purchasing/VOrderTotals.h"

#include "core/money/MoneySettings.h"

#include <QtTest>

using VOrders::TaxItem;
using VOrders::TaxSetup;
using Taxes = std::array<double, 6>;

// The test data columns hold these types, so QVariant needs them registered as metatypes.
Q_DECLARE_METATYPE(QList<VOrders::TaxItem>)
Q_DECLARE_METATYPE(VOrders::TaxSetup)
Q_DECLARE_METATYPE(Taxes)

namespace {

// An item of amount a with the given flags; taxes is a string of the tax numbers it carries ("13").
TaxItem item(double a, const char* taxes = "1", bool nondisc = false, bool nontaxable = false) {
    TaxItem t;
    t.amount = a;
    t.nondisc = nondisc;
    t.nontaxable = nontaxable;
    // Each digit '1' to '6' sets the flag at index 0 to 5. For example, "13" sets taxes 1 and 3.
    for (const char* c = taxes; *c; ++c)
        t.applyTax[*c - '1'] = true;
    return t;
}

// Taxes 1 and 2 calculated at 10% and 5%, tax 2 exempt up to limit2.
TaxSetup setup(double limit2 = 0, bool net = false, bool tax2 = true) {
    // Tax 3 has a rate of 20 but is never calculated. The "123" row relies on this to show that
    // its flag alone adds nothing.
    TaxSetup s;
    s.calcTax = {true, tax2, false, false, false, false};
    s.rate = {10, 5, 20, 0, 0, 0};
    s.exemLimit = {0, limit2, 0, 0, 0, 0};
    s.netAmounts = net;
    return s;
}

// `included` drives taxesAreIncluded. The rates repeat those of setup() so both sources agree.
POSUtils::MoneySettings money(bool included) {
    POSUtils::MoneySettings m;
    m.taxRate = {10, 5, 20, 0, 0, 0};
    m.taxesAreIncluded = included;
    return m;
}

} // namespace

class TestVOrderTotals : public QObject {
    Q_OBJECT
private slots:
    void purchaseTaxes_data() {
        QTest::addColumn<QList<TaxItem>>("items");
        QTest::addColumn<double>("discount");
        QTest::addColumn<TaxSetup>("setup");
        QTest::addColumn<bool>("included");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<Taxes>("taxes");

        // 100 x 10% = 10 and 100 x 5% = 5.
        QTest::newRow("plain") << QList<TaxItem>{item(100, "12")} << 0.0 << setup() << false << 100.0
                               << Taxes{10, 5, 0, 0, 0, 0};
        // The discount of 10 comes off the base: 90 x 10% = 9.
        QTest::newRow("discount off the base")
            << QList<TaxItem>{item(100, "1")} << 10.0 << setup() << false << 100.0 << Taxes{9, 0, 0, 0, 0, 0};
        // B = 50: the ratio 0.2 takes 10 off the discountable 50 of a base of 100.
        QTest::newRow("non-discountable item") << QList<TaxItem>{item(50, "1", true), item(50, "1")} << 10.0 << setup()
                                               << false << 100.0 << Taxes{9, 0, 0, 0, 0, 0};
        // The untaxed item counts in S but neither in B nor in a base.
        QTest::newRow("non-taxable item") << QList<TaxItem>{item(40, "1", false, true), item(60, "1")} << 10.0
                                          << setup() << false << 100.0 << Taxes{5, 0, 0, 0, 0, 0};
        // With nothing discountable there is no ratio, so the discount leaves the base at 100 and
        // the tax is 10.
        QTest::newRow("everything non-discountable: no ratio")
            << QList<TaxItem>{item(100, "1", true)} << 10.0 << setup() << false << 100.0 << Taxes{10, 0, 0, 0, 0, 0};
        // Only the 60 item is flagged for tax 2, giving 60 x 5% = 3, while the subtotal counts
        // both items: 160.
        QTest::newRow("only flagged items in a tax's base") << QList<TaxItem>{item(100, "1"), item(60, "2")} << 0.0
                                                            << setup() << false << 160.0 << Taxes{10, 3, 0, 0, 0, 0};
        QTest::newRow("tax not calculated stays 0") << QList<TaxItem>{item(100, "123")} << 0.0 << setup(0, false, false)
                                                    << false << 100.0 << Taxes{10, 0, 0, 0, 0, 0};
        QTest::newRow("tax 2 exempt up to its limit")
            << QList<TaxItem>{item(80, "12")} << 0.0 << setup(100) << false << 80.0 << Taxes{8, 0, 0, 0, 0, 0};
        // Above the limit, tax 2 applies to the whole 150, not just the part over it: 7.5.
        QTest::newRow("tax 2 above its limit")
            << QList<TaxItem>{item(150, "12")} << 0.0 << setup(100) << false << 150.0 << Taxes{15, 7.5, 0, 0, 0, 0};
        // Net of both taxes (15%): 115 -> 100.
        QTest::newRow("net amounts for the e-invoice printer")
            << QList<TaxItem>{item(115, "12")} << 0.0 << setup(0, true) << false << 115.0 << Taxes{10, 5, 0, 0, 0, 0};
        // 110 already contains 10%: 110 - 110/1.1 = 10.
        QTest::newRow("taxes included in the amounts")
            << QList<TaxItem>{item(110, "1")} << 0.0 << setup() << true << 110.0 << Taxes{10, 0, 0, 0, 0, 0};
        // With no items, the subtotal and all taxes are 0 even though a discount of 5 is given.
        QTest::newRow("no items") << QList<TaxItem>{} << 5.0 << setup() << false << 0.0 << Taxes{};
    }
    // qFuzzyCompare fails for values near zero, so both sides are shifted by 1 before comparing.
    void purchaseTaxes() {
        QFETCH(QList<TaxItem>, items);
        QFETCH(double, discount);
        QFETCH(TaxSetup, setup);
        QFETCH(bool, included);
        QFETCH(double, subtotal);
        QFETCH(Taxes, taxes);
        POSUtils::ScopedMoneySettings m(money(included));
        const VOrders::PurchaseTaxes got = VOrders::CalcPurchaseTaxes(items, discount, setup);
        QCOMPARE(got.subtotal, subtotal);
        for (int n = 0; n < 6; ++n)
            QVERIFY2(qFuzzyCompare(1 + got.tax[n], 1 + taxes[n]),
                     qPrintable(QStringLiteral("tax %1: %2, expected %3").arg(n + 1).arg(got.tax[n]).arg(taxes[n])));
    }

    void total_data() {
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("freight");
        QTest::addColumn<double>("fee");
        QTest::addColumn<Taxes>("taxes");
        QTest::addColumn<bool>("included");
        QTest::addColumn<double>("total");
        // 100 - 10 + 5 + 2 + 4 + 3 = 104.
        QTest::newRow("taxes added") << 100.0 << 10.0 << 5.0 << 2.0 << Taxes{4, 3, 0, 0, 0, 0} << false << 104.0;
        // When taxes are included they are not added again: 100 - 10 + 5 + 2 = 97.
        QTest::newRow("taxes included") << 100.0 << 10.0 << 5.0 << 2.0 << Taxes{4, 3, 0, 0, 0, 0} << true << 97.0;
        QTest::newRow("all six taxes") << 10.0 << 0.0 << 0.0 << 0.0 << Taxes{1, 1, 1, 1, 1, 1} << false << 16.0;
        QTest::newRow("discount equal to the subtotal") << 50.0 << 50.0 << 0.0 << 1.5 << Taxes{} << false << 1.5;
        // 0.1 + 0.2 + 0.004 is rounded to 0.30, which also lets the exact QCOMPARE pass despite
        // binary floating point.
        QTest::newRow("rounded to the money precision")
            << 0.1 << 0.0 << 0.2 << 0.0 << Taxes{0.004, 0, 0, 0, 0, 0} << false << 0.3;
    }
    void total() {
        QFETCH(double, subtotal);
        QFETCH(double, discount);
        QFETCH(double, freight);
        QFETCH(double, fee);
        QFETCH(Taxes, taxes);
        QFETCH(bool, included);
        QFETCH(double, total);
        POSUtils::ScopedMoneySettings m(money(included));
        QCOMPARE(VOrders::CalcTotal({subtotal, discount, freight, fee, taxes, included}), total);
    }

    void spreadCost_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("spread");
        QTest::addColumn<double>("posted");
        // The cost scales by total over subtotal: 5 x 110/100 = 5.5, and in the next row 20 x
        // 90/100 = 18.
        QTest::newRow("spread") << 5.0 << 100.0 << 110.0 << true << 5.5;
        QTest::newRow("spread, discount") << 20.0 << 100.0 << 90.0 << true << 18.0;
        QTest::newRow("spread off") << 5.0 << 100.0 << 110.0 << false << 5.0;
        // A subtotal of zero or below cannot be divided by, so the cost is posted unchanged.
        QTest::newRow("no subtotal") << 5.0 << 0.0 << 7.0 << true << 5.0;
        QTest::newRow("negative subtotal") << 5.0 << -10.0 << 7.0 << true << 5.0;
    }
    void spreadCost() {
        QFETCH(double, cost);
        QFETCH(double, subtotal);
        QFETCH(double, total);
        QFETCH(bool, spread);
        QFETCH(double, posted);
        QCOMPARE(VOrders::SpreadDiscount(cost, subtotal, total, spread), posted);
    }

    void discountRules() {
        POSUtils::ScopedMoneySettings m(money(false));
        struct {
            double percent;
            bool ok;
        } percents[] = {{0, true}, {99.99, true}, {100, false}, {-0.01, false}, {150, false}};
        for (const auto& p : percents)
            QVERIFY2(VOrders::DiscountPercentValid(p.percent) == p.ok, qPrintable(QString::number(p.percent)));
        struct {
            double amount, subtotal;
            bool ok;
        } amounts[] = {{0, 100, true}, {100, 100, true}, {100.01, 100, false}, {-1, 100, false}, {1, 0, false}};
        for (const auto& a : amounts)
            QVERIFY2(VOrders::DiscountAmountValid(a.amount, a.subtotal) == a.ok, qPrintable(QString::number(a.amount)));

        // 80 x 12.5% = 10, and 10 x 33.33% = 3.333 rounds to 3.33.
        QCOMPARE(VOrders::DiscountFromPercent(80, 12.5), 10.0);
        QCOMPARE(VOrders::DiscountFromPercent(33.33, 10), 3.33);
        // 10 is 12.5% of 80, and 1 of 3 rounds to 33.33%.
        QCOMPARE(VOrders::PercentFromDiscount(10, 80), 12.5);
        QCOMPARE(VOrders::PercentFromDiscount(1, 3), 33.33);
        QCOMPARE(VOrders::PercentFromDiscount(0.5, 400), 0.12); // 0.125: half to even
        QCOMPARE(VOrders::PercentFromDiscount(1.5, 400), 0.38); // 0.375
        // A subtotal of 0 yields 0% instead of dividing by zero.
        QCOMPARE(VOrders::PercentFromDiscount(5, 0), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestVOrderTotals)
#include "tst_vordertotals.moc"
