// The line dialogs' rules without windows or database: the keys a box takes, when the quantity may
// close, a weight barcode scanned into the price box, the stored note and the refund's order number.

#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "sales/linedialogs/LineDialogsLogic.h"

#include <QLocale>
#include <QtTest>

using namespace LineDialogsLogic;

// Data-driven tests of the pure LineDialogsLogic functions: each _data slot builds a table of
// rows, and the slot of the same name runs once per row with the values fetched from it.
class TestLineDialogsLogic : public QObject {
    Q_OBJECT
private slots:
    // The money precision is set once for every row; the expected prices in weightBarcode carry
    // two decimals to match.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        POSUtils::SetMoneyPrecision(QStringLiteral("0.00"));
    }
    // Runs after each test, so a de_DE row cannot leave its comma separator behind for the next
    // row or test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The kept column is the text already in the box and key is the one character typed. The
    // separator flag says whether the box takes a decimal separator, minus whether it takes a
    // minus sign, and passes whether the key is let through.
    void keys_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << "C"
                               << "12"
                               << "7" << true << false << true;
        QTest::newRow("digit in a digits-only box") << "C"
                                                    << ""
                                                    << "0" << false << false << true;
        // Backspace passes even when the box takes neither a separator nor a minus.
        QTest::newRow("backspace") << "C"
                                   << "12"
                                   << "\b" << false << false << true;
        QTest::newRow("letter") << "C"
                                << "12"
                                << "a" << true << true << false;
        QTest::newRow("space") << "C"
                               << ""
                               << " " << true << true << false;
        QTest::newRow("non-latin digit") << "C"
                                         << ""
                                         << "\xd9\xa3" << true << false << false;
        QTest::newRow("first separator") << "C"
                                         << "12"
                                         << "." << true << false << true;
        // Only one decimal separator is allowed: the text "1.2" already holds one, so a second "."
        // is refused.
        QTest::newRow("second separator") << "C"
                                          << "1.2"
                                          << "." << true << false << false;
        QTest::newRow("separator where none is taken") << "C"
                                                       << "12"
                                                       << "." << false << false << false;
        QTest::newRow("comma under a dot locale") << "C"
                                                  << "12"
                                                  << "," << true << false << false;
        // The separator comes from the default locale, so under de_DE the comma is taken and the
        // dot is refused.
        QTest::newRow("comma under a comma locale") << "de_DE"
                                                    << "12"
                                                    << "," << true << false << true;
        QTest::newRow("dot under a comma locale") << "de_DE"
                                                  << "12"
                                                  << "." << true << false << false;
        QTest::newRow("minus refused") << "C"
                                       << ""
                                       << "-" << true << false << false;
        QTest::newRow("minus allowed") << "C"
                                       << ""
                                       << "-" << true << true << true;
        // A minus is taken once even where minus is allowed: "-1" already has one.
        QTest::newRow("minus once") << "C"
                                    << "-1"
                                    << "-" << true << true << false;
    }
    // The locale is applied before the call because KeyPasses judges the separator by the default
    // locale. Only the key's first character is passed.
    void keys() {
        QFETCH(QString, locale);
        QFETCH(QString, kept);
        QFETCH(QString, key);
        QFETCH(bool, separator);
        QFETCH(bool, minus);
        QFETCH(bool, passes);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(KeyPasses(kept, key[0], KeyRule{separator, minus}), passes);
    }

    // The closes column says whether the dialog may be left with this text. The qty column is the
    // parsed quantity and is checked only for rows that close.
    void quantity_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<double>("qty");
        QTest::newRow("one") << "C"
                             << "1" << true << 1.0;
        QTest::newRow("fraction") << "C"
                                  << "2.5" << true << 2.5;
        // A separator at either end still parses, so ".5" gives 0.5 and "3." gives 3.0.
        QTest::newRow("leading separator") << "C"
                                           << ".5" << true << 0.5;
        QTest::newRow("trailing separator") << "C"
                                            << "3." << true << 3.0;
        QTest::newRow("comma locale") << "de_DE"
                                      << "1,25" << true << 1.25;
        QTest::newRow("empty") << "C"
                               << "" << false << 0.0;
        QTest::newRow("zero") << "C"
                              << "0" << false << 0.0;
        // Would add a line of nothing.
        QTest::newRow("zero with decimals") << "C"
                                            << "0.0" << false << 0.0;
        QTest::newRow("zeros") << "C"
                               << "000" << false << 0.0;
        // Would raise a conversion error.
        QTest::newRow("lone separator") << "C"
                                        << "." << false << 0.0;
        QTest::newRow("other separator") << "C"
                                         << "1,5" << false << 0.0;
        // A minus pasted in bypasses the key rule, so QtyTextCloses itself refuses any quantity
        // that is not above 0.
        QTest::newRow("pasted negative") << "C"
                                         << "-2" << false << 0.0;
        QTest::newRow("pasted text") << "C"
                                     << "two" << false << 0.0;
    }
    // QtyFromText is reached only after QtyTextCloses accepts the text, so empty, zero or
    // unparsable text is never converted.
    void quantity() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, closes);
        QFETCH(double, qty);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(QtyTextCloses(text), closes);
        if (closes)
            QCOMPARE(QtyFromText(text), qty);
    }

    // The checkDigit column sets BarcodeHasCheckDigit, and isBarcode says whether
    // WeightBarcodePrice returns a value at all.
    void weightBarcode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checkDigit");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<bool>("isBarcode");
        QTest::addColumn<double>("price");
        // Value part "01234" (check digit dropped): 1.234 kg at 4.99 = 6.15766, truncated.
        QTest::newRow("13 digits") << "2012345012345" << true << 4.99 << true << 6.15;
        // Without a check digit the value part is "12345": 12.345 kg × 4.99 = 61.60155, truncated
        // to 61.60.
        QTest::newRow("without check digit") << "2012345012345" << false << 4.99 << true << 61.60;
        // Blanks around the digits are trimmed before the length is judged.
        QTest::newRow("blanks around") << "  2012345012345 " << true << 4.99 << true << 6.15;
        // -6.15766 becomes -6.15, not -6.16: truncation cuts toward zero rather than flooring.
        QTest::newRow("negative unit price truncates toward zero") << "2012345012345" << true << -4.99 << true << -6.15;
        // Only 13 digits count as a weight barcode; shorter text is left to be read as a typed
        // price, so no value comes back.
        QTest::newRow("12 characters are a price") << "201234501234" << true << 4.99 << false << 0.0;
        QTest::newRow("not a number") << "1234567.12345" << true << 4.99 << false << 0.0;
    }
    // Three digits after the decimal turn the value part "01234" into 1.234. The prefs are
    // installed through ScopedPrefs only for the lifetime of scope, so rows do not share settings.
    void weightBarcode() {
        QFETCH(QString, text);
        QFETCH(bool, checkDigit);
        QFETCH(double, unitPrice);
        QFETCH(bool, isBarcode);
        QFETCH(double, price);
        auto prefs = std::make_shared<TPrefs>();
        prefs->BarcodeHasCheckDigit = checkDigit;
        prefs->BarcodeDigitsAfterDecimal = 3;
        Preferences::ScopedPrefs scope(prefs);
        const std::optional<double> value = WeightBarcodePrice(text, unitPrice);
        QCOMPARE(value.has_value(), isBarcode);
        if (isBarcode)
            QCOMPARE(*value, price);
    }

    // Every stored line ends in CRLF, including the last. Empty text stays empty, with no lone
    // line end.
    void noteLineEnds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "no ice"
                                  << "no ice\r\n";
        QTest::newRow("memo lines") << "no ice\nlemon"
                                    << "no ice\r\nlemon\r\n";
        // Text already in stored form comes out unchanged, so saving a note twice does not double
        // its line ends.
        QTest::newRow("already stored") << "no ice\r\nlemon\r\n"
                                        << "no ice\r\nlemon\r\n";
        QTest::newRow("empty line kept") << "a\n\nb"
                                         << "a\r\n\r\nb\r\n";
        // A bare CR is treated as a line end and widened to CRLF.
        QTest::newRow("bare CR") << "a\rb"
                                 << "a\r\nb\r\n";
    }
    void noteLineEnds() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(POSUtils::NoteWithCrLf(typed), stored);
    }

    // Only plain unsigned decimal digits that fit an int give an order number. Any sign, fraction,
    // letter or overflow is rejected.
    void orderNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::newRow("number") << "1042" << 1042;
        // Surrounding blanks are trimmed before parsing.
        QTest::newRow("blanks") << " 7 " << 7;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("sign") << "+3" << 0;
        QTest::newRow("fraction") << "3.5" << 0;
        QTest::newRow("text") << "abc" << 0;
        // 99999999999 is above the largest 32-bit int, 2147483647, so it is rejected rather than
        // wrapped.
        QTest::newRow("beyond an integer") << "99999999999" << 0;
    }
    // value_or(0) makes an empty result and a parsed 0 compare alike. The zero row therefore only
    // shows that no positive id comes from "0".
    void orderNumber() {
        QFETCH(QString, text);
        QFETCH(int, id);
        const std::optional<int> parsed = ParseOrderNumber(text);
        QCOMPARE(parsed.value_or(0), id);
    }
};

// No QApplication or windows are created here, since the functions under test need neither.
QTEST_GUILESS_MAIN(TestLineDialogsLogic)
#include "tst_linedialogslogic.moc"
