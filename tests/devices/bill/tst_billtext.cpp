// The bill's text tools without database or devices: cells, spans and rows by output mode, column
// widths, the tax names of a line, the settings keys with their defaults, and the totals tags.
#include "core/config/VelmorMemIniFile.h"
#include "core/money/MoneySettings.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "devices/bill/BillSettings.h"
#include "devices/bill/BillText.h"

#include <QtTest>

using namespace Bill;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

POSUtils::MoneySettings Money() {
    POSUtils::MoneySettings m;
    m.currencySign = S("$ ");
    m.taxRateFormat = S("0.00");
    return m;
}

// Runs the restore step on a copy, so guarded output such as that of Value reads back as written,
// as in "<%50%>", and expectations can be plain text.
QString Plain(QString text) {
    POSUtils::RestoreInsertedText(text);
    return text;
}

} // namespace

class TestBillText : public QObject {
    Q_OBJECT

private slots:
    void cellsByMode_data() {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("padLeft");
        QTest::addColumn<QString>("padRight");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("row");
        // Plain mode pads with spaces, and SpanClass and HtmlRow give back the bare text; both
        // HTML modes pad with "&nbsp;", and only table mode wraps the row in tr and td.
        QTest::newRow("plain") << false << false << S("ab  ") << S("  ab") << S("ab") << S("ab");
        QTest::newRow("html") << true << false << S("ab&nbsp;&nbsp;") << S("&nbsp;&nbsp;ab")
                              << S("<span class=\"c\">ab</span>") << S("ab");
        QTest::newRow("table") << true << true << S("ab&nbsp;&nbsp;") << S("&nbsp;&nbsp;ab")
                               << S("<span class=\"c\">ab</span>") << S("<tr><td>ab</td></tr>");
    }
    void cellsByMode() {
        QFETCH(bool, html);
        QFETCH(bool, table);
        QFETCH(QString, padLeft);
        QFETCH(QString, padRight);
        QFETCH(QString, span);
        QFETCH(QString, row);
        BillFormat f{html, table, 38};
        // With true the text stays at the left and the padding follows: "ab" at width 4 becomes
        // "ab" plus two pad units.
        QCOMPARE(f.PadCell(S("ab"), 4, true), padLeft);
        QCOMPARE(f.PadCell(S("ab"), 4, false), padRight);
        QCOMPARE(f.SpanClass(S("ab"), S("c")), span);
        QCOMPARE(f.HtmlRow(f.HtmlCell(S("ab"))), row);
        // Cut to the width; nothing for no width.
        QCOMPARE(f.PadCell(S("abcdef"), 3, true), S("abc"));
        // A zero or negative width gives an empty string, not the whole text.
        QCOMPARE(f.PadCell(S("abcdef"), 0, true), QString());
        QCOMPARE(f.PadCell(S("abcdef"), -2, false), QString());
    }

    // Database values are escaped only in HTML mode, and their "%" never reaches the script step.
    void valuesEscapedAndGuarded() {
        BillFormat plain{false, false, 38};
        BillFormat html{true, false, 38};
        // Plain mode leaves "&" and "<" untouched.
        QCOMPARE(plain.Value(S("Fish & <Chips>")), S("Fish & <Chips>"));
        QCOMPARE(html.Value(S("Fish & <Chips>")), S("Fish &amp; &lt;Chips&gt;"));
        // The guarded form holds no "%", yet Plain turns it back into the original text.
        const QString guarded = plain.Value(S("<%50%>"));
        QVERIFY(!guarded.contains(u'%'));
        QCOMPARE(Plain(guarded), S("<%50%>"));
    }

    void widths_data() {
        QTest::addColumn<bool>("withPrices");
        QTest::addColumn<bool>("showQuantity");
        QTest::addColumn<bool>("showPrice");
        QTest::addColumn<QList<int>>("expected"); // qty, price, tax, total, name
        // In every row the five widths add up to 38, with the name taking the rest; the price
        // width 8 is "$ 12.00" (7 characters) plus one.
        QTest::newRow("bill with price") << true << true << true << QList<int>{3, 8, 0, 12, 15};
        QTest::newRow("bill without price") << true << true << false << QList<int>{3, 0, 0, 12, 23};
        QTest::newRow("ticket without prices") << false << true << true << QList<int>{2, 0, 0, 0, 36};
        QTest::newRow("ticket without quantity") << false << false << false << QList<int>{0, 0, 0, 0, 38};
    }
    void widths() {
        POSUtils::ScopedMoneySettings money(Money());
        QFETCH(bool, withPrices);
        QFETCH(bool, showQuantity);
        QFETCH(bool, showPrice);
        QFETCH(QList<int>, expected);
        const ColumnWidths w =
            ComputeWidths({{1, 1.50, {}}, {1, 12.00, {}}}, 38, withPrices, showQuantity, showPrice, false, 15);
        QCOMPARE((QList<int>{w.qty, w.price, w.tax, w.total, w.name}), expected);
        // The block name width is passed through as 15, whatever the flags.
        QCOMPARE(w.blockName, 15);
    }

    // Long amounts widen the columns; the tax column is as wide as the longest list.
    void widthsGrowWithContent() {
        POSUtils::ScopedMoneySettings money(Money());
        const ColumnWidths w =
            ComputeWidths({{1000, 12345.67, S("VAT,City")}, {2, 1, S("VAT")}}, 60, true, true, true, true, 15);
        // The widest total is 1000 × 12345.67 = 12345670.00, and "$ 12345670.00" is 13 characters,
        // so the column is 14.
        QCOMPARE(w.total, int(S("$ 12345670.00").size()) + 1);
        QCOMPARE(w.price, int(S("$ 12345.67").size()) + 1);
        // Quantity is "1000" (4 characters) plus one; tax is "VAT,City" (8) with no extra space.
        QCOMPARE(w.qty, 5);
        QCOMPARE(w.tax, 8);
        // The name gets what is left: 60 − 5 − 11 − 8 − 14 = 22.
        QCOMPARE(w.name, 60 - 5 - w.price - 8 - w.total);
    }

    void taxNamesOfEnabledTaxesOnly() {
        POSUtils::ProgramSettings s;
        // Only taxes 1 and 3 (indices 0 and 2) are enabled.
        s.CalcTax = {true, false, true, false, false, false};
        s.TaxName[0] = S("VAT");
        s.TaxName[2] = S("City");
        POSUtils::ScopedSettings scope(s);
        // The "1" at index 1 is ignored because that tax is off; the names join with a comma and
        // no space.
        QCOMPARE(LineTaxNames({S("1"), S("1"), S("1"), S("0"), S("0"), S("0")}), S("VAT,City"));
        // Flags set only on disabled taxes give an empty string.
        QCOMPARE(LineTaxNames({S("0"), S("1"), S("0"), S("1"), S("0"), S("0")}), QString());
    }

    void settingsDefaultsAndModuleRule_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("module");
        // No keys give module 0; UseAltPrnModule beats UseHTMLPrnModule (1); HTML alone gives 2; a
        // given PrnModule wins, but -1 counts as not given, so the flags decide.
        QTest::newRow("absent") << S("") << 0;
        QTest::newRow("alternative") << S("UseAltPrnModule=1\nUseHTMLPrnModule=1") << 1;
        QTest::newRow("html") << S("UseHTMLPrnModule=1") << 2;
        QTest::newRow("given wins") << S("PrnModule=3\nUseAltPrnModule=1") << 3;
        QTest::newRow("given -1") << S("PrnModule=-1\nUseHTMLPrnModule=1") << 2;
    }
    void settingsDefaultsAndModuleRule() {
        QFETCH(QString, ini);
        QFETCH(int, module);
        // The section header is added before the row's keys so FromParams finds them under
        // frmBillConfig.
        const BillSettings s = BillSettings::FromParams(S("[frmBillConfig]\r\n") + ini);
        QCOMPARE(s.PrnModule, module);
        BillSettings expected;
        expected.PrnModule = module;
        // Comparing the whole struct with a default one shows that these keys change PrnModule
        // only.
        QCOMPARE(s, expected);
    }

    void settingsRead() {
        TVelmorMemIniFile ini;
        const QString sec = S("frmBillConfig");
        ini.WriteInteger(sec, S("CharsCount"), 42);
        ini.WriteBool(sec, S("ShowCategories"), false);
        ini.WriteFloat(sec, S("MarginLeft"), 2.5);
        ini.WriteString(sec, S("PrnCOMPort"), S("COM3"));
        ini.WriteInteger(sec, S("CashDrawerMode"), 2);
        const BillSettings s = BillSettings::Read(ini);
        QCOMPARE(s.CharsCount, 42);
        QVERIFY(!s.ShowCategories);
        QCOMPARE(s.MarginLeft, 2.5);
        QCOMPARE(s.PrnCOMPort, S("COM3"));
        QCOMPARE(s.CashDrawerMode, 2);
        QVERIFY(s.PrintOnlyNewItems);
    }

    // A number after "%" is read; anything else, or a tag without ">", stays as written.
    void totalNetPercent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The net total is 200, so 10% gives 20.00 and 12.5% gives 25.00; the tag name is matched
        // in any case, and after an unreadable tag the search goes on.
        QTest::newRow("ten") << S("a <totalnet%10> b") << S("a 20.00 b");
        QTest::newRow("fraction, twice") << S("<totalnet%12.5>|<TOTALNET%50>") << S("25.00|100.00");
        QTest::newRow("not a number") << S("x <totalnet%ab> <totalnet%10>") << S("x <totalnet%ab> 20.00");
        QTest::newRow("empty number") << S("<totalnet%>") << S("<totalnet%>");
        QTest::newRow("no closing") << S("<totalnet%10> and <totalnet%5") << S("20.00 and <totalnet%5");
    }
    void totalNetPercent() {
        POSUtils::ScopedMoneySettings money(Money());
        QFETCH(QString, text);
        QFETCH(QString, expected);
        ReplaceTotalNetPercent(text, 200);
        QCOMPARE(Plain(text), expected);
    }

    void totalsTags_data() {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("discName");
        QTest::addColumn<QString>("expected");
        // Tax and Total lines are spread to the format's 22 characters: "Tax " 4 + "7.00%" 5 + 7
        // spaces + "$ 0.70" 6 = 22.
        const QString tail = S("Tax 7.00%       $ 0.70|N <taxrate3>|Total          $ 10.00|");
        QTest::newRow("percent discount")
            << 1.0 << 0.1 << 0 << S("Staff") << S("Disc 10.00% $ 1.00|Name Staff|") + tail;
        // Type 1 leaves the rate empty, and an empty name drops the Name line.
        QTest::newRow("amount discount, no name") << 1.0 << 0.1 << 1 << S("") << S("Disc  $ 1.00|") + tail;
        // A negative discount fills the Sur line with the positive amount.
        QTest::newRow("surcharge") << -1.0 << -0.1 << 0 << S("") << S("Disc -10.00% $ -1.|Sur $ 1.00|") + tail;
        // With no discount the Disc, Name and Sur lines all go, even though a name is given.
        QTest::newRow("no discount") << 0.0 << 0.0 << 0 << S("Staff") << tail;
    }
    void totalsTags() {
        POSUtils::ScopedMoneySettings money(Money());
        POSUtils::ProgramSettings s;
        s.CalcTax = {true, false, false, false, false, false};
        s.TaxRate[0] = 7;
        s.TaxName[0] = S("VAT");
        POSUtils::ScopedSettings scope(s);
        QFETCH(double, discount);
        QFETCH(double, rate);
        QFETCH(int, type);
        QFETCH(QString, discName);
        QFETCH(QString, expected);
        TotalsTagInput in;
        in.totals.DiscountAmount = discount;
        in.totals.DiscountRate = rate;
        in.totals.DiscountType = type;
        in.totals.OrderTax[0] = 0.7;
        in.totals.OrderTotal = 10;
        in.discName = discName;
        // With one part the Parts line is missing from every expected result.
        in.partsCount = 1;
        // Tax 3 is off: the line of its total goes, its rate elsewhere stays as written.
        QString text = S("Disc <discrate> <disctotal>\r\nName <discname>\r\nSur <surchargetotal>\r\n"
                         "Parts <partscount>\r\nTax <taxrate> <taxtotal>\r\nT3 <taxtotal3>\r\nN <taxrate3>\r\n"
                         "Total <total>\r\n");
        BillFormat f{false, false, 22};
        ReplaceTotalsTags(text, in, f);
        // Each kept line ends in CRLF, so after this swap every expected line ends with "|".
        text.replace(S("\r\n"), S("|"));
        QCOMPARE(Plain(text), expected);
    }

    void partsAndWordsTags() {
        POSUtils::ScopedMoneySettings money(Money());
        POSUtils::ScopedSettings scope;
        TotalsTagInput in;
        in.totals.OrderTotal = 21;
        in.partsCount = 3;
        in.itemCount = 4;
        QString text = S("<partscount>|<itemscount>|<totalen>");
        ReplaceTotalsTags(text, in, BillFormat{false, false, 38});
        // The total of 21 is written out in words; only the leading "T" and "wenty" are checked,
        // so the rest of the wording is left open.
        QCOMPARE(Plain(text).left(5), S("3|4|T"));
        QVERIFY2(Plain(text).contains(S("wenty")), qPrintable(text));
    }

    void defaultTemplates() {
        const QString bill = JoinTemplateLines(DefaultBillTemplateLines());
        QVERIFY(bill.startsWith(S("<propertyname>\r\n<propertyaddress>\r\n")));
        QVERIFY(bill.endsWith(S("Total <total>\r\n")));
        QCOMPARE(DefaultBillTemplateLines().size(), 15);
        // Each joined line ends in CRLF, the last line included.
        QCOMPARE(JoinTemplateLines(DefaultTicketTemplateLines()),
                 S("Table <tableno> <date> <time>\r\nWaitress <server> for <couverts> persons\r\n--\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestBillText)
#include "tst_billtext.moc"
