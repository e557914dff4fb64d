// The order dialogs' rules without windows or database: the discount box, the commission amount and
// rate box, the worker names and search texts.

#include "core/money/Money.h"
#include "sales/orderdialogs/OrderDialogsLogic.h"

#include <QLocale>
#include <QtTest>

using namespace OrderDialogsLogic;

class TestOrderDialogsLogic : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The C locale makes "." the decimal separator that the case texts use, and the "0.00"
        // precision gives the two-decimal rounding and formatting that the commission and box-text
        // cases expect.
        QLocale::setDefault(QLocale::c());
        POSUtils::SetMoneyPrecision(QStringLiteral("0.00"));
    }

    // Type 0 is a percent entered as 0–100 and stored as a fraction; type 1 is an amount. A
    // rejected text must leave the whole state untouched.
    void discountText_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        // The state before each case: a 5 % rate and an amount of 3.
        QTest::newRow("percent") << 0 << "10" << true << 0.10 << 3.0;
        QTest::newRow("percent fraction") << 0 << "12.5" << true << 0.125 << 3.0;
        QTest::newRow("empty is zero") << 0 << "" << true << 0.0 << 3.0;
        // 100 is still accepted while 150 below is rejected, so the upper bound on a percent is
        // inclusive.
        QTest::newRow("whole discount") << 0 << "100" << true << 1.0 << 3.0;
        QTest::newRow("malformed percent") << 0 << "1.2.3" << false << 0.05 << 3.0;
        QTest::newRow("only a separator") << 0 << "." << false << 0.05 << 3.0;
        QTest::newRow("above 100") << 0 << "150" << false << 0.05 << 3.0;
        QTest::newRow("amount") << 1 << "7.50" << true << 0.05 << 7.5;
        QTest::newRow("malformed amount") << 1 << "+" << false << 0.05 << 3.0;
        // Amounts have no ceiling at this step: 1000 is taken, whereas a percent above 100 is
        // refused.
        QTest::newRow("large amount is for the totals") << 1 << "1000" << true << 0.05 << 1000.0;
    }
    void discountText() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, rate);
        QFETCH(double, amount);
        // The state starts on the other type, so a taken text must switch the type and a refused
        // one must keep the old type. For example, text "10" with type 0 starts at type 1 and must
        // end at type 0 with rate 0.10.
        Totals::DiscountState d{1 - type, 0.05, 3};
        const QString error = ApplyDiscountText(type, text, d);
        // An empty error string is the only sign that the text was taken.
        QCOMPARE(error.isEmpty(), taken);
        QCOMPARE(d.type, taken ? type : 1 - type);
        QCOMPARE(d.rate, rate);
        QCOMPARE(d.amount, amount);
    }

    // What the box shows reads back to the same discount.
    void discountRoundTrip() {
        // A percent shows as rate × 100 without decimals (0.10 gives "10"), and an amount shows at
        // money precision (4.25 gives "4.25").
        const Totals::DiscountState percent{0, 0.10, 0};
        QCOMPARE(DiscountBoxText(percent), QStringLiteral("10"));
        const Totals::DiscountState amount{1, 0.10, 4.25};
        QCOMPARE(DiscountBoxText(amount), QStringLiteral("4.25"));
        Totals::DiscountState back{1, 0, 0};
        // Reading "10" back as a percent into an amount state restores the rate 0.10 and switches
        // the type to 0.
        QVERIFY(ApplyDiscountText(0, DiscountBoxText(percent), back).isEmpty());
        QCOMPARE(back.rate, 0.10);
    }

    void commissionAmount_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        // 10 % of 19.99 is 1.999, which rounds to the money precision as 2.00.
        QTest::newRow("rounded to money") << 10 << 19.99 << 2.0;
        QTest::newRow("exact") << 5 << 10.0 << 0.5;
        QTest::newRow("no rate") << 0 << 10.0 << 0.0;
        QTest::newRow("whole price") << 100 << 3.33 << 3.33;
    }
    void commissionAmount() {
        QFETCH(int, rate);
        QFETCH(double, price);
        QFETCH(double, amount);
        QCOMPARE(CommissionAmount(rate, price), amount);
    }

    void commissionRate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate"); // -1 none
        QTest::addColumn<bool>("error");
        QTest::newRow("empty") << "" << -1 << false;
        QTest::newRow("rate") << "15" << 15 << false;
        QTest::newRow("hundred") << "100" << 100 << false;
        QTest::newRow("above 100") << "101" << -1 << true;
        // Too many digits for an int count as an error rather than wrapping to some other number.
        QTest::newRow("too long for an integer") << "99999999999" << -1 << true;
        QTest::newRow("not digits") << "1a" << -1 << true;
    }
    void commissionRate() {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(bool, error);
        QString message;
        // Empty text yields no rate and no message, so "no rate" is kept apart from a bad entry,
        // which fills the message.
        const std::optional<int> parsed = ParseCommissionRate(text, message);
        QCOMPARE(parsed.value_or(-1), rate);
        QCOMPARE(!message.isEmpty(), error);
    }

    void workerNames_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("chosen");
        // The commission name adds the company in parentheses after whatever name parts exist,
        // while the chosen name joins only first and last with a single space.
        QTest::newRow("all") << "Ida"
                             << "Hart"
                             << "Acme"
                             << "Ida Hart (Acme)"
                             << "Ida Hart";
        QTest::newRow("no company") << "Ida"
                                    << "Hart"
                                    << ""
                                    << "Ida Hart"
                                    << "Ida Hart";
        QTest::newRow("last only") << ""
                                   << "Hart"
                                   << "Acme"
                                   << "Hart (Acme)"
                                   << "Hart";
        QTest::newRow("first only") << "Ida"
                                    << ""
                                    << ""
                                    << "Ida"
                                    << "Ida";
        // With no first or last name, the commission name falls back to the company alone and the
        // chosen name is empty.
        QTest::newRow("company alone") << ""
                                       << ""
                                       << "Acme"
                                       << "Acme"
                                       << "";
    }
    void workerNames() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, company);
        QFETCH(QString, commission);
        QFETCH(QString, chosen);
        QCOMPARE(CommissionWorkerName(first, last, company), commission);
        QCOMPARE(ChosenWorkerName(first, last), chosen);
    }

    void searchText() {
        // The outer spaces are trimmed and the ASCII letters lowered, while the non-ASCII Ä is
        // expected unchanged.
        QCOMPARE(WorkerSearchText(QStringLiteral("  O'Brien ÄB ")), QStringLiteral("o'brien Äb"));
        // "_" and "%" are escaped with a backslash, and the whole text is wrapped in "%" for a
        // contains match, so "a_b%" becomes "%a\_b\%%".
        QCOMPARE(WorkerSearchPattern(QStringLiteral("a_b%")), QStringLiteral("%a\\_b\\%%"));
        // Mode 1 limits the search to workers flagged iswaitress; mode 0 adds no such flag filter.
        QVERIFY(WorkerSearchSql(1).contains(QStringLiteral("iswaitress='1' and (")));
        QVERIFY(!WorkerSearchSql(0).contains(QStringLiteral("is")));
    }
};

// The tests need no windows, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestOrderDialogsLogic)
#include "tst_orderdialogslogic.moc"
