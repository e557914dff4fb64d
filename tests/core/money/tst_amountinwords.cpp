/*
 * Table-driven checks of the English and Spanish amount-to-words functions. The English one reads
 * its country from MoneySettings, installed for each row through ScopedMoneySettings. With country
 * 117 the fraction has three digits and follows "dinars", while -1 gives two-digit cents after ",
 * ". The Spanish one takes a flag choosing between "con N centavos" and an "NN/100" fraction.
 * Amounts are rounded before they are split, so 1.999 becomes a whole two with no cents.
 */
#include "core/money/Money.h"

#include <QtTest>

using namespace POSUtils;

class TestAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void english_data() {
        QTest::addColumn<int>("country");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The pieces keep their own blanks: two before "hundred"/"thousand" and after the last word.
        QTest::newRow("30") << -1 << 30.0 << "Thirty  ";
        QTest::newRow("20") << -1 << 20.0 << "Twenty  ";
        // A zero whole part writes no words and no comma, leaving only the cents.
        QTest::newRow("cents only") << -1 << 0.05 << "5";
        // Zero gives an empty string.
        QTest::newRow("zero") << -1 << 0.0 << "";
        QTest::newRow("123.45") << -1 << 123.45 << "One  hundred twenty-three  , 45";
        QTest::newRow("1000.5") << -1 << 1000.5 << "One  thousand  , 50";
        QTest::newRow("9999") << -1 << 9999.0 << "Nine  thousand nine  hundred ninety-nine  ";
        QTest::newRow("teens") << -1 << 215.0 << "Two  hundred fifteen  ";
        QTest::newRow("10000") << -1 << 10000.0 << "Ten  thousand  ";
        QTest::newRow("12345") << -1 << 12345.0 << "Twelve  thousand three  hundred forty-five  ";
        QTest::newRow("999999.99") << -1 << 999999.99
                                   << "Nine  hundred ninety-nine  thousand nine  hundred ninety-nine  , 99";
        QTest::newRow("1234567.89")
            << -1 << 1234567.89 << "One  million two  hundred thirty-four  thousand five  hundred sixty-seven  , 89";
        QTest::newRow("2000000000") << -1 << 2e9 << "Two  billion  ";
        QTest::newRow("1.999 rounds to two") << -1 << 1.999 << "Two  ";
        QTest::newRow("0.999 rounds to one") << -1 << 0.999 << "One  ";
        // The cents are expected as 68 even though the double nearest 2.675 lies just below it.
        QTest::newRow("2.675 as the rounded amount") << -1 << 2.675 << "Two  , 68";
        // The fraction has three places here, so 1.9999 rounds at that precision to a whole two.
        QTest::newRow("dinars") << 117 << 5.125 << "Five  dinars, 125";
        QTest::newRow("dinars 1.9999") << 117 << 1.9999 << "Two  dinars";
    }
    void english() {
        QFETCH(int, country);
        QFETCH(double, value);
        QFETCH(QString, text);
        MoneySettings s;
        s.countryId = country;
        // The scope restores the previous money settings when the row ends.
        ScopedMoneySettings scope(s);
        QCOMPARE(AmountInWordsEnglish(value), text);
    }

    void spanish_data() {
        QTest::addColumn<bool>("centsInWords");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1234.56") << false << 1234.56 << "Mil doscientos treinta y cuatro 56/100";
        QTest::newRow("cents as words") << true << 1234.56 << "Mil doscientos treinta y cuatro con 56 centavos";
        // In words, a zero fraction adds nothing and leaves the trailing blank; as digits it
        // prints 00/100.
        QTest::newRow("no cents, in words") << true << 15.0 << "Quince ";
        QTest::newRow("no cents, as digits") << false << 15.0 << "Quince 00/100";
        QTest::newRow("cents only, in words") << true << 0.5 << "50 centavos";
        QTest::newRow("cents only, as digits") << false << 0.05 << "05/100";
        // 21 takes the shortened form "Veintiun", and 31000 gives "Treinta y un mil".
        QTest::newRow("21") << false << 21.0 << "Veintiun 00/100";
        QTest::newRow("20") << false << 20.0 << "Veinte 00/100";
        QTest::newRow("100 is ciento") << false << 100.0 << "Ciento 00/100";
        QTest::newRow("9999") << false << 9999.0 << "Nueve mil novecientos noventa y nueve 00/100";
        QTest::newRow("12345") << false << 12345.0 << "Doce mil trescientos cuarenta y cinco 00/100";
        QTest::newRow("31000") << false << 31000.0 << "Treinta y un mil 00/100";
        // One million is "Un millon"; larger counts use "millones".
        QTest::newRow("1000000") << false << 1e6 << "Un millon 00/100";
        QTest::newRow("2501000") << false << 2501000.0 << "Dos millones quinientos un mil 00/100";
        QTest::newRow("1.999 rounds to two") << false << 1.999 << "Dos 00/100";
        QTest::newRow("1.999 rounds to two, in words") << true << 1.999 << "Dos ";
    }
    void spanish() {
        QFETCH(bool, centsInWords);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(AmountInWordsSpanish(centsInWords, value), text);
    }
};

// Runs the rows without a GUI application.
QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
