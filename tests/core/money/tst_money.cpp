/*
 * Tests the money helpers: the precision taken from the currency format, rounding and truncating
 * to it, locale-aware parsing of amounts, numbers and integers, pattern formatting, money and
 * quantity display, default cash denominations and the tax calculation. Each test installs its
 * settings with ScopedMoneySettings. When the locale matters, it also sets the default locale with
 * LocaleScope, which restores the previous default when the test function returns. Doubles are
 * compared through exact, which prints 17 significant digits, enough to tell any two doubles
 * apart. This replaces QCOMPARE's fuzzy float comparison, and a mismatch shows every digit.
 */
#include "core/money/Money.h"

#include <QLocale>
#include <QtTest>

using namespace POSUtils;

namespace {
// Exact comparison of doubles, printed with every digit when it fails.
QString exact(double v) { return QString::number(v, 'g', 17); }

// Starts from default MoneySettings and overrides only the precision, the factor that sets the
// decimals RoundMoney and TruncMoney keep (100 for two decimals, 1000 for three).
MoneySettings withPrecision(int precision) {
    MoneySettings s;
    s.moneyPrecision = precision;
    return s;
}

// Puts the default locale back after a test row changed it.
struct LocaleScope {
    // Saves the current default locale before replacing it, and the destructor restores it, so a
    // QCOMPARE that returns early on failure still leaves the default as it was.
    explicit LocaleScope(const QString& name) : previous(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(previous); }
    QLocale previous;
};
} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void precisionBeforeTheSettingsLoad() {
        // Nothing divides by zero before the settings are loaded.
        QCOMPARE(MoneyPrecision(), 100);
        QCOMPARE(exact(RoundMoney(2.675)), exact(2.68));
    }

    void precisionFromFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("precision");
        QTest::newRow("0.00") << "0.00" << 2 << 100;
        QTest::newRow("0.000") << "0.000" << 3 << 1000;
        QTest::newRow("#,##0.00") << "#,##0.00" << 2 << 100;
        QTest::newRow("no decimals") << "0" << 0 << 1;
        QTest::newRow("empty") << "" << 0 << 1;
        // Twelve decimals would need 10^12, which does not fit a 32-bit int, so the precision
        // stops at 10^9, nine decimals.
        QTest::newRow("too many decimals stay in 32 bits") << "0.000000000000" << 12 << 1000000000;
    }
    void precisionFromFormat() {
        QFETCH(QString, format);
        QFETCH(int, decimals);
        QFETCH(int, precision);
        // Each row starts from default MoneySettings before SetMoneyPrecision changes the
        // precision.
        ScopedMoneySettings scope{MoneySettings{}};
        QCOMPARE(DecimalsInFormat(format), decimals);
        SetMoneyPrecision(format);
        QCOMPARE(MoneyPrecision(), precision);
    }

    void rounding_data() {
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<double>("truncated");
        // Exact halves of the scaled value go to the even neighbour: 0.125 × 100 = 12.5 gives 12,
        // and 0.135 gives 13.5, which becomes 14. Truncation just drops the fraction, toward zero
        // for negatives.
        QTest::newRow("0.125 half to even") << 100 << 0.125 << 0.12 << 0.12;
        QTest::newRow("-0.125 half to even") << 100 << -0.125 << -0.12 << -0.12;
        QTest::newRow("0.135 half to even") << 100 << 0.135 << 0.14 << 0.13;
        QTest::newRow("0.045") << 100 << 0.045 << 0.04 << 0.04;
        // Rounding follows the product of value and precision. 2.675 × 100 lands on 267.5, and
        // half to even gives 268, yet truncation gives 2.67. 1.005 × 100 stays below 100.5, so it
        // rounds down.
        QTest::newRow("2.675 is 267.5 times 100") << 100 << 2.675 << 2.68 << 2.67;
        QTest::newRow("1.005 is below the half") << 100 << 1.005 << 1.00 << 1.00;
        QTest::newRow("1.239") << 100 << 1.239 << 1.24 << 1.23;
        QTest::newRow("-1.239") << 100 << -1.239 << -1.24 << -1.23;
        QTest::newRow("0.0025 at 1000") << 1000 << 0.0025 << 0.002 << 0.002;
        QTest::newRow("0.0035 at 1000") << 1000 << 0.0035 << 0.004 << 0.003;
        // At precision 1000 the stored 1.005 rounds back to 1.005, but truncation gives 1.004, so
        // the scaled value sits just under 1005.
        QTest::newRow("1.005 at 1000") << 1000 << 1.005 << 1.005 << 1.004;
        QTest::newRow("2.675 at 1000") << 1000 << 2.675 << 2.675 << 2.675;
        QTest::newRow("-0.125 at 1000") << 1000 << -0.125 << -0.125 << -0.125;
        // Precision 1 rounds to whole units: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
        QTest::newRow("2.5 at 1") << 1 << 2.5 << 2.0 << 2.0;
        QTest::newRow("3.5 at 1") << 1 << 3.5 << 4.0 << 3.0;
        QTest::newRow("-2.5 at 1") << 1 << -2.5 << -2.0 << -2.0;
    }
    void rounding() {
        QFETCH(int, precision);
        QFETCH(double, value);
        QFETCH(double, rounded);
        QFETCH(double, truncated);
        ScopedMoneySettings scope(withPrecision(precision));
        QCOMPARE(exact(RoundMoney(value)), exact(rounded));
        QCOMPARE(exact(TruncMoney(value)), exact(truncated));
    }

    void parsing_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("currencyFormat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount"); // ParseAmount
        QTest::addColumn<double>("number"); // ParseNumber
        QTest::newRow("en plain") << "en_US"
                                  << "0.00"
                                  << "12.50" << 12.5 << 12.5;
        // Letters and the currency sign around the number are skipped rather than rejected.
        QTest::newRow("en letters and sign") << "en_US"
                                             << "0.00"
                                             << "$ 12.50 abc" << 12.5 << 12.5;
        QTest::newRow("en minus") << "en_US"
                                  << "0.00"
                                  << "-5.25" << -5.25 << -5.25;
        QTest::newRow("en plus") << "en_US"
                                 << "0.00"
                                 << "+3" << 3.0 << 3.0;
        // Empty text, a lone minus and text without digits all give 0 instead of raising.
        QTest::newRow("en empty") << "en_US"
                                  << "0.00"
                                  << "" << 0.0 << 0.0;
        QTest::newRow("en lone minus") << "en_US"
                                       << "0.00"
                                       << "-" << 0.0 << 0.0;
        QTest::newRow("en letters only") << "en_US"
                                         << "0.00"
                                         << "abc" << 0.0 << 0.0;
        QTest::newRow("en grouped") << "en_US"
                                    << "0.00"
                                    << "1,234.56" << 1234.56 << 1234.56;
        // In en_US the comma is read as a decimal point when two digits follow it and as grouping
        // when three follow.
        QTest::newRow("en comma as decimal") << "en_US"
                                             << "0.00"
                                             << "12,50" << 12.5 << 12.5;
        QTest::newRow("en comma as grouping") << "en_US"
                                              << "0.00"
                                              << "1,234" << 1234.0 << 1234.0;
        QTest::newRow("de plain") << "de_DE"
                                  << "0.00"
                                  << "12,50" << 12.5 << 12.5;
        // In de_DE a typed dot is read as the decimal point when one or two digits follow it and
        // as grouping when three follow, unless the currency format itself has three decimals.
        QTest::newRow("de dot typed as decimal") << "de_DE"
                                                 << "0.00"
                                                 << "12.50" << 12.5 << 12.5;
        QTest::newRow("de dot with one digit") << "de_DE"
                                               << "0.00"
                                               << "7.5" << 7.5 << 7.5;
        QTest::newRow("de dot as grouping") << "de_DE"
                                            << "0.00"
                                            << "1.234" << 1234.0 << 1234.0;
        QTest::newRow("de dot as decimal at 3 places") << "de_DE"
                                                       << "0.000"
                                                       << "1.234" << 1.234 << 1.234;
        // With more than one dot, the dots can only be grouping.
        QTest::newRow("de two dots are grouping") << "de_DE"
                                                  << "0.00"
                                                  << "1.234.567" << 1234567.0 << 1234567.0;
        QTest::newRow("de grouped with decimals") << "de_DE"
                                                  << "0.00"
                                                  << "1.234,50" << 1234.5 << 1234.5;
        // With a currency format that has no decimals, the dot in 12.50 is read as grouping,
        // giving 1250.
        QTest::newRow("de no decimals in the currency") << "de_DE"
                                                        << "0"
                                                        << "12.50" << 1250.0 << 1250.0;
        QTest::newRow("fr dot typed as decimal") << "fr_FR"
                                                 << "0.00"
                                                 << "12.50" << 12.5 << 12.5;
        // A lone separator with no digits gives 0.
        QTest::newRow("de lone dot") << "de_DE"
                                     << "0.00"
                                     << "." << 0.0 << 0.0;
    }
    void parsing() {
        QFETCH(QString, locale);
        QFETCH(QString, currencyFormat);
        QFETCH(QString, text);
        QFETCH(double, amount);
        QFETCH(double, number);
        // ParseAmount and ParseNumber agree on every row here; they differ only in parsingRaises.
        LocaleScope ls(locale);
        MoneySettings s;
        s.currencyFormat = currencyFormat;
        ScopedMoneySettings scope(s);
        QCOMPARE(exact(ParseAmount(text)), exact(amount));
        QCOMPARE(exact(ParseNumber(text)), exact(number));
    }

    void parsingRaises_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amountRaises");
        QTest::addColumn<bool>("numberRaises");
        QTest::newRow("lone plus") << "+" << true << false; // ParseNumber drops "+"
        // A minus anywhere but the front, a doubled minus, or two separators followed by letters
        // raise in both parsers.
        QTest::newRow("minus inside") << "1-2" << true << true;
        QTest::newRow("two minus") << "--5" << true << true;
        QTest::newRow("two separators") << "1.2.3abc" << true << true;
    }
    void parsingRaises() {
        QFETCH(QString, text);
        QFETCH(bool, amountRaises);
        QFETCH(bool, numberRaises);
        LocaleScope ls(QStringLiteral("en_US"));
        bool raised = false;
        try {
            ParseAmount(text);
        } catch (const EConvertError& e) {
            raised = true;
            // The raised message must quote the offending text.
            QVERIFY(e.message().contains(text));
        }
        QCOMPARE(raised, amountRaises);
        raised = false;
        try {
            ParseNumber(text);
        } catch (const EConvertError&) {
            raised = true;
        }
        QCOMPARE(raised, numberRaises);
    }

    void parseMoneyRounds() {
        LocaleScope ls(QStringLiteral("en_US"));
        ScopedMoneySettings scope{MoneySettings{}};
        // ParseMoney parses and then rounds half to even, here to two decimals: 2.675 gives 2.68
        // and 0.125 gives 0.12.
        QCOMPARE(exact(ParseMoney(QStringLiteral("2.675"))), exact(2.68));
        QCOMPARE(exact(ParseMoney(QStringLiteral("0.125"))), exact(0.12));
    }

    void integersAndPlainConversion() {
        LocaleScope ls(QStringLiteral("de_DE"));
        // ParseInteger stops at the letters after the digits, and a lone minus or empty text gives
        // 0.
        QCOMPARE(ParseInteger(QStringLiteral("12 Stück")), 12);
        QCOMPARE(ParseInteger(QStringLiteral("-")), 0);
        QCOMPARE(ParseInteger(QStringLiteral("")), 0);
        QCOMPARE(ParseInteger(QStringLiteral("-40")), -40);
        QVERIFY_THROWS_EXCEPTION(EConvertError, ParseInteger(QStringLiteral("1-2")));
        // Eleven digits do not fit an int, so the call raises rather than returning a wrapped
        // value.
        QVERIFY_THROWS_EXCEPTION(EConvertError, ParseInteger(QStringLiteral("99999999999")));

        // TextToFloat is stricter than the parsers above. It trims blanks and accepts an exponent,
        // but it takes only the locale's decimal comma and rejects a dot, empty text and trailing
        // letters.
        QCOMPARE(exact(TextToFloat(QStringLiteral(" 1,5 "))), exact(1.5));
        QCOMPARE(exact(TextToFloat(QStringLiteral("1e3"))), exact(1000));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TextToFloat(QStringLiteral("1.5")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TextToFloat(QStringLiteral("")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TextToFloat(QStringLiteral("1,5x")));
    }

    void formatting_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << "en_US"
                                      << "0.00" << 12.5 << "12.50";
        QTest::newRow("two decimals de") << "de_DE"
                                         << "0.00" << 12.5 << "12,50";
        QTest::newRow("grouping en") << "en_US"
                                     << "#,##0.00" << 1234567.891 << "1,234,567.89";
        QTest::newRow("grouping de") << "de_DE"
                                     << "#,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("negative") << "en_US"
                                  << "0.00" << -5.0 << "-5.00";
        // A negative value that rounds to zero is shown without a minus.
        QTest::newRow("negative that rounds to zero") << "en_US"
                                                      << "0.00" << -0.001 << "0.00";
        // The stored 2.675 is shown as 2.68, matching RoundMoney rather than the binary value the
        // double holds.
        QTest::newRow("stored 2.675 shows 2.68") << "en_US"
                                                 << "0.00" << 2.675 << "2.68";
        QTest::newRow("carry") << "en_US"
                               << "0.00" << 9.999 << "10.00";
        // 0 marks a digit that is always written and # a digit written only when needed. So 1.5
        // under 0.0# drops the second decimal, and 0.5 under #.## drops the leading zero.
        QTest::newRow("optional digits") << "en_US"
                                         << "0.0#" << 1.5 << "1.5";
        QTest::newRow("no integer digit") << "en_US"
                                          << "#.##" << 0.5 << ".5";
        QTest::newRow("no decimals") << "en_US"
                                     << "0" << 1234.4 << "1234";
        // Text between single quotes is copied as it stands.
        QTest::newRow("literal suffix") << "en_US"
                                        << "0.00' kg'" << 3.0 << "3.00 kg";
        // Sections split by ; give the positive, negative and zero formats; the negative section
        // receives the absolute value, so -4 shows as (4.00).
        QTest::newRow("negative section") << "en_US"
                                          << "0.00;(0.00)" << -4.0 << "(4.00)";
        QTest::newRow("zero section") << "en_US"
                                      << "0.00;-0.00;'nil'" << 0.0 << "nil";
        // An empty pattern selects a general format: no trailing zeros and the locale's decimal
        // point. It keeps 15 significant digits, so 0.1 + 0.2 shows as 0.3, and it uses an
        // exponent with E for very large or very small values.
        QTest::newRow("general") << "en_US"
                                 << "" << 6.5 << "6.5";
        QTest::newRow("general de") << "de_DE"
                                    << "" << 6.5 << "6,5";
        QTest::newRow("general whole") << "en_US"
                                       << "" << 1000.0 << "1000";
        QTest::newRow("general 15 digits") << "en_US"
                                           << "" << 0.1 + 0.2 << "0.3";
        QTest::newRow("general large") << "en_US"
                                       << "" << 1e20 << "1E20";
        QTest::newRow("general small") << "en_US"
                                       << "" << 1.5e-6 << "1.5E-6";
        QTest::newRow("general tiny fixed") << "en_US"
                                            << "" << 0.00012 << "0.00012";
    }
    void formatting() {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        LocaleScope ls(locale);
        const QLocale l;
        // The pattern is formatted once with explicit separators and once through FormatAmount
        // with the pattern as currency format, and both must give the same text.
        QCOMPARE(FormatWithPattern(value, pattern, l.decimalPoint(), l.groupSeparator()), text);
        MoneySettings s;
        s.currencyFormat = pattern;
        ScopedMoneySettings scope(s);
        QCOMPARE(FormatAmount(value), text);
    }

    void moneyAndQuantities_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("minusBefore");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        // The rows show the default currency sign is "$ ". With align 1 the sign goes before the
        // number, and with 0 after it. minusBefore moves the minus ahead of the sign only when the
        // sign leads, and positive values are unaffected.
        QTest::newRow("sign before") << 1 << false << 5.0 << "$ 5.00";
        QTest::newRow("sign before, minus after it") << 1 << false << -5.0 << "$ -5.00";
        QTest::newRow("minus before the sign") << 1 << true << -5.0 << "-$ 5.00";
        QTest::newRow("minus before, positive") << 1 << true << 5.0 << "$ 5.00";
        QTest::newRow("sign after") << 0 << true << -5.0 << "-5.00$ ";
    }
    void moneyAndQuantities() {
        QFETCH(int, align);
        QFETCH(bool, minusBefore);
        QFETCH(double, value);
        QFETCH(QString, money);
        LocaleScope ls(QStringLiteral("en_US"));
        MoneySettings s;
        s.currencyAlign = align;
        s.currencyMinusBefore = minusBefore;
        ScopedMoneySettings scope(s);
        QCOMPARE(FormatMoney(value), money);
    }

    void otherFormats() {
        LocaleScope ls(QStringLiteral("de_DE"));
        MoneySettings s;
        // The signs carry their own blanks, and align 0 places them after the number.
        s.currencySign = QStringLiteral(" EUR");
        s.secondCurrencySign = QStringLiteral(" USD");
        s.currencyAlign = 0;
        ScopedMoneySettings scope(s);
        // FormatMoney writes 1234,50 with the de_DE decimal comma and no grouping.
        QCOMPARE(FormatMoney(1234.5), QStringLiteral("1234,50 EUR"));
        QCOMPARE(FormatSecondMoney(2), QStringLiteral("2,00 USD"));
        QCOMPARE(AddCurrencySign(QStringLiteral("7,00")), QStringLiteral("7,00 EUR"));
        // AmountTextOrZero replaces only empty text, using zero in the money format; any other
        // text, even one that is not a number, is returned unchanged.
        QCOMPARE(AmountTextOrZero(QString()), QStringLiteral("0,00"));
        QCOMPARE(AmountTextOrZero(QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(FormatQty(2), QStringLiteral("2"));
        // Quantities show whole numbers bare and give fractions three decimals.
        QCOMPARE(FormatQty(2.5), QStringLiteral("2,500"));
        QCOMPARE(FormatQty(-1), QStringLiteral("-1"));
        QCOMPARE(FormatTaxRate(6.5), QStringLiteral("6,5")); // no TaxRateFormat yet: general format
    }

    void denominations_data() {
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("list");
        // These are the two fallback lists for a country without a list of its own: the euro list
        // when the currency sign names the euro, and the other list otherwise.
        const QString euro = QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01");
        const QString other = QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01");
        QTest::newRow("15") << 15 << "$ "
                            << "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05";
        QTest::newRow("103") << 103 << "$ "
                             << "100000;50000;20000;10000;5000;1000;500;200;100;50;25";
        QTest::newRow("117") << 117 << "$ "
                             << "20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005";
        QTest::newRow("124") << 124 << "$ "
                             << "1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01";
        QTest::newRow("202") << 202 << "$ "
                             << "1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01";
        QTest::newRow("129") << 129 << "$ "
                             << "100;50;10;5;1;0.5;0.2;0.1;0.05";
        QTest::newRow("130") << 130 << "$ "
                             << "500;100;50;20;10;5;2;1;0.50;0.25;0.1;0.05;0.02;0.01";
        QTest::newRow("169") << 169 << "$ "
                             << "1000;500;200;100;50;20;10;5;1;0.25;0.1;0.05;0.01";
        QTest::newRow("221") << 221 << "$ "
                             << "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01";
        // A known country's list is taken even though the sign would select the euro list.
        QTest::newRow("country list beats the euro sign") << 15 << "EUR "
                                                          << "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05";
        // The euro is recognised from the € character or from the letters eur in any case, with
        // the blank on either side. Both -1 and an unknown country fall back to the sign.
        QTest::newRow("euro sign") << -1 << QString(QChar(0x20AC)) + QLatin1Char(' ') << euro;
        QTest::newRow("EUR") << -1 << " EUR" << euro;
        QTest::newRow("eur in small letters") << -1 << "eur " << euro;
        QTest::newRow("dollar") << -1 << "$ " << other;
        QTest::newRow("unknown country") << 999 << "Kč " << other;
    }
    void denominations() {
        QFETCH(int, country);
        QFETCH(QString, sign);
        QFETCH(QString, list);
        MoneySettings s;
        s.currencySign = sign;
        ScopedMoneySettings scope(s);
        QCOMPARE(DefaultDenominations(country), list);
    }

    void taxAmount_data() {
        QTest::addColumn<int>("taxNo");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("discountable");
        QTest::addColumn<bool>("addTips");
        QTest::addColumn<double>("discountRate");
        QTest::addColumn<double>("tips");
        QTest::addColumn<double>("tax1");
        QTest::addColumn<int>("formula2");
        QTest::addColumn<int>("flags"); // 1 included, 2 on subtotal, 4 tips taxable
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("baseAfter");
        // taxNo enabled base limit rate disc addTips dRate tips tax1 formula flags -> amount base
        QTest::newRow("plain") << 1 << true << 100.0 << 0.0 << 6.5 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0 << 6.5
                               << 100.0;
        // 5% of 0.5 is 0.025, and the tax rounds half to even to 0.02.
        QTest::newRow("half to even") << 1 << true << 0.5 << 0.0 << 5.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0
                                      << 0.02 << 0.5;
        // 1.25 × 19.6% is 0.245 and is expected to round up to 0.25, while the next row's 21.25 ×
        // 19.6% = 4.165 goes down to 4.16. The result therefore follows the binary value of each
        // product, not decimal halves.
        QTest::newRow("extended precision product")
            << 1 << true << 1.25 << 0.0 << 19.6 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0 << 0.25 << 1.25;
        QTest::newRow("extended precision product 2")
            << 1 << true << 21.25 << 0.0 << 19.6 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0 << 4.16 << 21.25;
        // A disabled tax returns 0 and leaves the base alone, even when discount and taxable tips
        // would otherwise change it; tax number 0 behaves the same.
        QTest::newRow("off: base unchanged")
            << 2 << false << 100.0 << 0.0 << 10.0 << 50.0 << true << 0.1 << 5.0 << 0.0 << 0 << 4 << 0.0 << 100.0;
        QTest::newRow("tax number 0") << 0 << true << 100.0 << 0.0 << 10.0 << 50.0 << false << 0.1 << 0.0 << 0.0 << 0
                                      << 0 << 0.0 << 100.0;
        // The base must exceed the limit: equal means exempt and 100.01 is taxed. A limit of 0
        // turns the check off, and tax 1 ignores its limit.
        QTest::newRow("at the limit: exempt")
            << 2 << true << 100.0 << 100.0 << 10.0 << 50.0 << false << 0.1 << 0.0 << 0.0 << 0 << 0 << 0.0 << 100.0;
        QTest::newRow("above the limit") << 2 << true << 100.01 << 100.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0
                                         << 0 << 0 << 10.0 << 100.01;
        QTest::newRow("limit 0 always taxes")
            << 3 << true << 0.5 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0 << 0.05 << 0.5;
        QTest::newRow("tax 1 is never exempt")
            << 1 << true << 5.0 << 1000.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 0 << 0.5 << 5.0;
        // The discountable share of the base is reduced by the discount rate before taxing: 100 −
        // 50 × 0.1 = 95, tax 9.5. A negative rate adds a surcharge instead, giving 105 and 10.5,
        // and the adjusted base comes back through the reference.
        QTest::newRow("discount share") << 1 << true << 100.0 << 0.0 << 10.0 << 50.0 << false << 0.1 << 0.0 << 0.0 << 0
                                        << 0 << 9.5 << 95.0;
        QTest::newRow("surcharge share") << 1 << true << 100.0 << 0.0 << 10.0 << 50.0 << false << -0.1 << 0.0 << 0.0
                                         << 0 << 0 << 10.5 << 105.0;
        // Tips join the base only when addTips is set and flag 4 makes them taxable: 100 + 10 =
        // 110, tax 11.
        QTest::newRow("taxable tips") << 4 << true << 100.0 << 0.0 << 10.0 << 0.0 << true << 0.0 << 10.0 << 0.0 << 0
                                      << 4 << 11.0 << 110.0;
        QTest::newRow("tips not taxable")
            << 4 << true << 100.0 << 0.0 << 10.0 << 0.0 << true << 0.0 << 10.0 << 0.0 << 0 << 0 << 10.0 << 100.0;
        QTest::newRow("tips not asked for")
            << 4 << true << 100.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 10.0 << 0.0 << 0 << 4 << 10.0 << 100.0;
        // With taxes included, the tax is taken out of the price: 110 − 110 / 1.1 = 10. Adding
        // flag 2 taxes the subtotal as it stands instead: 110 × 10% = 11.
        QTest::newRow("included") << 1 << true << 110.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 1
                                  << 10.0 << 110.0;
        QTest::newRow("included on subtotal")
            << 1 << true << 110.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0 << 3 << 11.0 << 110.0;
        QTest::newRow("included rate 0") << 1 << true << 110.0 << 0.0 << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0
                                         << 1 << 0.0 << 110.0;
        // Formula 1 taxes the base plus tax 1: (100 + 6.5) × 10% = 10.65. Formula 2 treats the
        // rate as a flat amount that is still subject to the limit. Formula 3 taxes tax 1 alone,
        // 6.5 × 10% = 0.65, and formula 4 returns the base.
        QTest::newRow("formula 1 adds tax 1")
            << 2 << true << 100.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 6.5 << 1 << 0 << 10.65 << 100.0;
        QTest::newRow("formula 2 flat, zero base")
            << 2 << true << 0.0 << 0.0 << 1.5 << 0.0 << false << 0.0 << 0.0 << 0.0 << 2 << 0 << 1.5 << 0.0;
        QTest::newRow("formula 2 flat, exempt")
            << 2 << true << 50.0 << 100.0 << 1.5 << 0.0 << false << 0.0 << 0.0 << 0.0 << 2 << 0 << 0.0 << 50.0;
        QTest::newRow("formula 3 takes tax 1 alone")
            << 2 << true << 100.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 6.5 << 3 << 0 << 0.65 << 100.0;
        QTest::newRow("formula 4 the base itself")
            << 2 << true << 42.125 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 4 << 0 << 42.125 << 42.125;
        // The formula setting applies only to tax 2: tax 3 with formula 2 is a plain percentage,
        // and an unknown formula falls back to one too.
        QTest::newRow("formula applies to tax 2 only")
            << 3 << true << 100.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 6.5 << 2 << 0 << 10.0 << 100.0;
        QTest::newRow("unknown formula") << 2 << true << 100.0 << 0.0 << 10.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 9
                                         << 0 << 10.0 << 100.0;
    }
    void taxAmount() {
        QFETCH(int, taxNo);
        QFETCH(bool, enabled);
        QFETCH(double, base);
        QFETCH(double, limit);
        QFETCH(double, rate);
        QFETCH(double, discountable);
        QFETCH(bool, addTips);
        QFETCH(double, discountRate);
        QFETCH(double, tips);
        QFETCH(double, tax1);
        QFETCH(int, formula2);
        QFETCH(int, flags);
        QFETCH(double, amount);
        QFETCH(double, baseAfter);
        MoneySettings s;
        s.taxFormula2 = formula2;
        s.taxesAreIncluded = flags & 1;
        s.includedOnSubtotal = flags & 2;
        s.tipsAreTaxable = flags & 4;
        ScopedMoneySettings scope(s);
        TaxOrderFigures order;
        order.discountRate = discountRate;
        order.orderTips = tips;
        order.orderTax1 = tax1;
        // CalcTaxAmount takes the base by reference, so the copy b is checked afterwards against
        // baseAfter.
        double b = base;
        QCOMPARE(exact(CalcTaxAmount(taxNo, enabled, b, limit, rate, discountable, addTips, order)), exact(amount));
        QCOMPARE(exact(b), exact(baseAfter));
    }

    void priceWithoutTaxes() {
        MoneySettings s;
        // Six rates, one per flag. The rows match dividing the price by one plus the flagged
        // rates: 115 / 1.15 = 100 with the first two, 110 / 1.1 with the first alone, and 10 / 1.2
        // with the sixth.
        s.taxRate = {10, 5, 0, 0, 0, 20};
        ScopedMoneySettings scope(s);
        QCOMPARE(exact(PriceWithoutTaxes(true, true, false, false, false, false, 115)), exact(100));
        QCOMPARE(exact(PriceWithoutTaxes(true, false, false, false, false, false, 110)), exact(100));
        // With no flags set, the price comes back as it is.
        QCOMPARE(exact(PriceWithoutTaxes(false, false, false, false, false, false, 7.77)), exact(7.77));
        // Not rounded to the money precision.
        QVERIFY(qAbs(PriceWithoutTaxes(false, false, false, false, false, true, 10) - 25.0 / 3) < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
