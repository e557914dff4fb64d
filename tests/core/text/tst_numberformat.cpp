/*
 * Tests FormatNumber patterns. '0' forces a digit, '#' shows a digit only when needed, a comma
 * turns on grouping in threes, and quoted or other characters are copied as literals. Up to three
 * sections, split by ';', serve positive, negative and zero values, chosen after rounding. The
 * decimal and group separators can be passed in. NaN and infinities ignore the pattern, and an
 * empty pattern uses the general format.
 */
#include "core/text/NumberFormat.h"

#include <QtTest>

#include <limits>

using NumberFormat::FormatNumber;

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void patterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fixed decimals") << "0.00" << 1.5 << "1.50";
        QTest::newRow("grouping") << "#,##0.00" << 1234567.891 << "1,234,567.89";
        QTest::newRow("grouping, small") << "#,##0.00" << 12.0 << "12.00";
        QTest::newRow("grouping, zero") << "#,##0.00" << 0.0 << "0.00";
        // One comma anywhere in the integer part gives groups of three across all the digits.
        QTest::newRow("grouping from one comma") << "#,0" << 1234567.0 << "1,234,567";
        QTest::newRow("more digits than placeholders") << "0" << 123456.0 << "123456";
        QTest::newRow("leading zeros") << "0000" << 42.0 << "0042";
        QTest::newRow("optional decimals dropped") << "0.##" << 1.0 << "1";
        QTest::newRow("optional decimals kept") << "0.##" << 1.5 << "1.5";
        QTest::newRow("zeros up to the last 0") << "0.0#" << 2.0 << "2.0";
        QTest::newRow("no integer zero") << "#.##" << 0.5 << ".5";
        QTest::newRow("# of zero is empty") << "#" << 0.0 << "";
        // 0.125 is exact in binary, so the tie rounds away from zero to 0.13. It rounds to -0.13
        // when negative.
        QTest::newRow("round half away from zero") << "0.00" << 0.125 << "0.13";
        QTest::newRow("round half away, negative") << "0.00" << -0.125 << "-0.13";
        // 2.675 is stored slightly below 2.675, so it rounds down. Rounding follows the binary
        // value, not the decimal text.
        QTest::newRow("binary value below the half") << "0.00" << 2.675 << "2.67";
        QTest::newRow("carry into a new digit") << "0.00" << 9.999 << "10.00";
        QTest::newRow("carry through grouping") << "#,##0" << 999999.5 << "1,000,000";
        QTest::newRow("rounds to integer") << "0" << 0.5 << "1";
        QTest::newRow("small rounds to zero") << "0" << 0.4 << "0";
        QTest::newRow("negative") << "#,##0.00" << -1234.5 << "-1,234.50";
        // -0.001 rounds to 0.00, and a rounded zero is printed without a minus sign.
        QTest::newRow("negative rounding to zero has no sign") << "0.00" << -0.001 << "0.00";
        QTest::newRow("literal text") << "0.00 EUR" << 3.0 << "3.00 EUR";
        QTest::newRow("literal between digits") << "000-000" << 123456.0 << "123-456";
        QTest::newRow("quoted text") << "'#'0" << 7.0 << "#7";
        QTest::newRow("negative section") << "0.00;(0.00)" << -5.0 << "(5.00)";
        QTest::newRow("positive with sections") << "0.00;(0.00)" << 5.0 << "5.00";
        QTest::newRow("zero section") << "0.00;-0.00;nil" << 0.0 << "nil";
        // Sections are chosen on the rounded value, so -0.001 counts as zero and prints "nil".
        QTest::newRow("rounded zero takes the zero section") << "0.00;-0.00;nil" << -0.001 << "nil";
        // An empty negative section falls back to the first section with a leading minus, so -1.25
        // gives "-1.3".
        QTest::newRow("empty negative section uses the first") << "0.0;;z" << -1.25 << "-1.3";
        QTest::newRow("large value") << "#,##0" << 1e20 << "100,000,000,000,000,000,000";
        QTest::newRow("many decimals") << "0.0000000000" << 1.0 / 3.0 << "0.3333333333";
        // Even with no integer placeholder the integer digits still print, giving "12.50" and not
        // ".50".
        QTest::newRow("no integer placeholder") << ".00" << 12.5 << "12.50";
        QTest::newRow("empty pattern is the general format") << "" << 1.5 << "1.5";
    }
    void patterns() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QTEST(FormatNumber(value, pattern), "expected");
    }

    void separatorsAreParameters() {
        const QString de =
            FormatNumber(1234567.891, QStringLiteral("#,##0.00"), QStringLiteral(","), QStringLiteral("."));
        QCOMPARE(de, QStringLiteral("1.234.567,89"));
        // Any string can be the group separator, here U+202F.
        QCOMPARE(FormatNumber(1234.5, QStringLiteral("#,##0.0"), QStringLiteral("."), QString::fromUtf8("\u202f")),
                 QString::fromUtf8("1\u202f234.5"));
        QCOMPARE(NumberFormat::FormatGeneral(0.5, QStringLiteral(",")), QStringLiteral("0,5"));
    }

    void notFinite() {
        // Not-finite values ignore the pattern: NaN prints as "NAN" and minus infinity as "-INF".
        QCOMPARE(FormatNumber(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0.00")), QStringLiteral("NAN"));
        QCOMPARE(FormatNumber(-std::numeric_limits<double>::infinity(), QStringLiteral("0")), QStringLiteral("-INF"));
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
