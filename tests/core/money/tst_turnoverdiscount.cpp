/*
 * Tests TTurnoverDiscount, a list of threshold and discount pairs. The list is loaded from and
 * saved to a semicolon-separated setting text, filled from typed text, and asked for the discount
 * a turnover earns. Several tests switch the default locale to German to show that the setting
 * text keeps its dot, and cleanup puts English back after each test function. Lookups walk the
 * list in its stored order, loading appends to the pairs already held, and a malformed token
 * becomes 0 with a warning.
 */
#include "core/money/Money.h"
#include "core/money/TurnoverDiscount.h"

#include <QLocale>
#include <QtTest>

using namespace POSUtils;

class TestTurnoverDiscount : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every test function, so a German default set by one test does not
    // carry into the next.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void discountFollowsListOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("turnover");
        QTest::addColumn<double>("discount");
        // A turnover must exceed the threshold: exactly 1000 earns nothing, and 1000.01 earns 5.
        QTest::newRow("sorted: at the threshold") << "1000;5;5000;10" << 1000.0 << 0.0;
        QTest::newRow("sorted: just above") << "1000;5;5000;10" << 1000.01 << 5.0;
        QTest::newRow("sorted: at the second") << "1000;5;5000;10" << 5000.0 << 5.0;
        QTest::newRow("sorted: above both") << "1000;5;5000;10" << 7000.0 << 10.0;
        // The last pair whose threshold is passed wins. With 5000 listed first, 7000 ends on the
        // later 1000 pair's 5 rather than 10.
        QTest::newRow("unsorted: the later pair wins") << "5000;10;1000;5" << 7000.0 << 5.0;
        QTest::newRow("unsorted: only the first matches") << "5000;10;1000;5" << 900.0 << 0.0;
        QTest::newRow("equal thresholds: the later wins") << "1000;5;1000;8" << 2000.0 << 8.0;
        QTest::newRow("empty table") << "" << 1e9 << 0.0;
        // -1 does not exceed the threshold 0, so no discount applies.
        QTest::newRow("negative turnover") << "0;3" << -1.0 << 0.0;
    }
    void discountFollowsListOrder() {
        QFETCH(QString, text);
        QFETCH(double, turnover);
        QFETCH(double, discount);
        TTurnoverDiscount td;
        td.LoadFromText(text);
        QCOMPARE(td.GetDiscount(turnover), discount);
    }

    void loadAndSave_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("numbers"); // threshold, discount, ...
        QTest::addColumn<QString>("saved");
        QTest::newRow("two tiers") << "1000;5;5000;10" << QList<double>{1000, 5, 5000, 10} << "1000;5;5000;10";
        // An odd token count pads the final pair with a discount of 0; a trailing separator is
        // ignored rather than adding an empty token.
        QTest::newRow("odd count: last discount 0")
            << "1000;5;2000" << QList<double>{1000, 5, 2000, 0} << "1000;5;2000;0";
        QTest::newRow("trailing separator adds nothing") << "1000;5;" << QList<double>{1000, 5} << "1000;5";
        QTest::newRow("odd count with trailing separator")
            << "1000;5;2000;" << QList<double>{1000, 5, 2000, 0} << "1000;5;2000;0";
        // A lone separator yields two empty tokens, each read as 0, giving the single pair 0;0.
        QTest::newRow("separator alone") << ";" << QList<double>{0, 0} << "0;0";
        QTest::newRow("empty numbers count as 0") << ";7;;" << QList<double>{0, 7, 0, 0} << "0;7;0;0";
        QTest::newRow("fractions with a dot") << "1500.75;2.5" << QList<double>{1500.75, 2.5} << "1500.75;2.5";
        // Saving uses a general number format, so 1e20 comes back as 1E20 rather than a long digit
        // string.
        QTest::newRow("general format") << "1E20;0.125" << QList<double>{1e20, 0.125} << "1E20;0.125";
        QTest::newRow("blanks around numbers") << " 100 ; 2 " << QList<double>{100, 2} << "100;2";
        QTest::newRow("empty") << "" << QList<double>{} << "";
    }
    void loadAndSave() {
        QFETCH(QString, text);
        QFETCH(QList<double>, numbers);
        QFETCH(QString, saved);
        // The setting text uses "." whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TTurnoverDiscount td;
        td.LoadFromText(text);
        // Each pair takes two entries of numbers, so the pair count is half its size.
        QCOMPARE(td.Count(), int(numbers.size() / 2));
        for (int i = 0; i < td.Count(); ++i) {
            QCOMPARE(td.GetThreshold(i), numbers[2 * i]);
            QCOMPARE(td.GetDiscountAt(i), numbers[2 * i + 1]);
        }
        QCOMPARE(td.SaveToText(), saved);
    }

    void loadingAppends() {
        TTurnoverDiscount td;
        td.LoadFromText(QStringLiteral("1000;5"));
        // The second load appends to the pairs already held instead of replacing them.
        td.LoadFromText(QStringLiteral("2000;7"));
        QCOMPARE(td.SaveToText(), QStringLiteral("1000;5;2000;7"));
        td.Clear();
        QCOMPARE(td.Count(), 0);
        QCOMPARE(td.SaveToText(), QString());
    }

    // A mistyped token counts as 0 like an empty one; every other pair is kept, in the text's order,
    // and saving writes them all back.
    void malformedNumberCountsAsZero_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bad discount") << "1000;x;5000;10"
                                      << "1000;0;5000;10";
        QTest::newRow("bad threshold, order kept") << "5000;5;abc;7;1000;2"
                                                   << "5000;5;0;7;1000;2";
        QTest::newRow("percent sign") << "1000;5;2000;7%"
                                      << "1000;5;2000;0";
        // Even with the German default locale, a comma is not accepted in the setting text, and
        // the whole token becomes 0.
        QTest::newRow("comma as decimal separator") << "1000,5;5"
                                                    << "0;5";
        // 1e999 does not fit a double and is treated like any other malformed token.
        QTest::newRow("too large") << "1e999;5;10;1"
                                   << "0;5;10;1";
    }
    void malformedNumberCountsAsZero() {
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TTurnoverDiscount td;
        // Every row holds a bad token, so the warning is required; QtTest fails the row if it is
        // not emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a number")));
        td.LoadFromText(text);
        QTEST(td.SaveToText(), "saved");
    }

    void addTextReadsTypedNumbers() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TTurnoverDiscount td;
        // The threshold is read like a typed amount in the current locale, so the grouping dot,
        // the decimal comma and the currency sign are handled.
        td.AddText(QStringLiteral("1.500,50 €"), QStringLiteral("2,5"));
        td.AddText(QString(), QString());
        QCOMPARE(td.Count(), 2);
        QCOMPARE(td.GetThreshold(0), 1500.5);
        QCOMPARE(td.GetDiscountAt(0), 2.5);
        QCOMPARE(td.GetThreshold(1), 0.0);
        QCOMPARE(td.GetDiscountAt(1), 0.0);
        QCOMPARE(td.SaveToText(), QStringLiteral("1500.5;2.5;0;0"));
        // The discount takes the plain conversion: a malformed one raises and adds nothing.
        QVERIFY_THROWS_EXCEPTION(EConvertError, td.AddText(QStringLiteral("100"), QStringLiteral("5 %")));
        // The failed call leaves the two pairs already held untouched.
        QCOMPARE(td.Count(), 2);
    }

    void indexOutsideTheListRaises() {
        TTurnoverDiscount td;
        td.Add(100, 1);
        QCOMPARE(td.GetThreshold(0), 100.0);
        // Indexes outside 0 to Count() − 1 raise std::out_of_range for both getters.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, td.GetThreshold(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, td.GetDiscountAt(-1));
    }
};

QTEST_GUILESS_MAIN(TestTurnoverDiscount)
#include "tst_turnoverdiscount.moc"
