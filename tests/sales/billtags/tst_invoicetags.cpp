/*
 * Tests how invoice text is filled from an order snapshot: item blocks, recipe text, total and tax
 * tags, a full template pass for invoices and quotes, and the mail subject. Each test builds an
 * OrderSnapshot by hand and runs one Order function on a template string. Money settings, program
 * settings and the default locale are process-wide, so each test installs them through scoped
 * guards or the cleanup slot and puts them back afterwards.
 */
#include "sales/billtags/BillTags.h"
#include "sales/billtags/InvoicePrinting.h"
#include "sales/billtags/InvoiceTags.h"

#include "core/state/BillValues.h"
#include "core/script/TemplateScript.h"

#include "core/money/MoneySettings.h"
#include "core/state/Settings.h"

#include <QLocale>
#include <QtTest>

using BillTags::BillLine;
using BillTags::OrderSnapshot;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// The item code is left empty unless given, so <itemcode> shows nothing for such a line.
BillLine Line(const char* name, double qty, double price, const char* code = "") {
    BillLine l;
    l.fields.insert(S("itemname"), S(name));
    l.fields.insert(S("itemcode"), S(code));
    l.fields.insert(S("qty"), qty);
    l.fields.insert(S("price"), price);
    return l;
}

// Builds a modifier row as name/qty/price pairs. In the expected output each modifier becomes a
// default table row right after its parent line's block, with total = qty × price (2 × 0.50 =
// $1.00).
BillTags::Row Mod(const char* name, double qty, double price) {
    return {{S("name"), S(name)}, {S("qty"), qty}, {S("price"), price}};
}

// Sets tax rate 1 to 8 and tax 2 to 5. With format "0.##" these show as "8%" and "5%" in the total
// tests.
POSUtils::MoneySettings Money() {
    POSUtils::MoneySettings m;
    m.currencySign = S("$");
    m.taxRate = {8, 5, 0, 0, 0, 0};
    m.taxRateFormat = S("0.##");
    return m;
}

// Puts the program settings back after a test changes them.
struct ScopedSettings {
    // The copy is taken when the guard is built, so it must be declared before any EditSettings()
    // change.
    POSUtils::ProgramSettings saved = POSUtils::Settings();
    ~ScopedSettings() { POSUtils::EditSettings() = saved; }
};

} // namespace

class TestInvoiceTags : public QObject {
    Q_OBJECT

private slots:
    // Resets the default locale after each test, since itemBlocks switches it to de_DE for one
    // row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void itemBlocks_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tags match whatever their case, and <itemno> restarts at 1 in each block.
        const char* twoBlocks = "A<items>[<itemno>:<itemname>]</items>B<ITEMS>(<itemno>/<itemcode>)</Items>C";
        QTest::newRow("two blocks, own rows, numbered from 1")
            << "C" << S(twoBlocks)
            << S("A[1:Soup]<tr><td>Extra &lt;hot&gt;</td><td>2</td><td>$0.50</td><td>$1.00</td></tr>"
                 "[2:Tea &amp; &lt;b&gt;lemon&lt;/b&gt;]B(1/S1)<tr><td>Extra &lt;hot&gt;</td><td>2</td><td>$0.50</td>"
                 "<td>$1.00</td></tr>(2/T&lt;2&gt;)C");
        // Without </items> each line becomes a default row of name, qty, unit price and line total
        // (Tea: 3 × $2.00 = $6.00).
        QTest::newRow("no closing tag: default rows")
            << "C" << S("<table><items></table>")
            << S("<table><tr><td>Soup</td><td>1</td><td>$12.50</td><td>$12.50</td></tr>"
                 "<tr><td>Extra &lt;hot&gt;</td><td>2</td><td>$0.50</td><td>$1.00</td></tr>"
                 "<tr><td>Tea &amp; &lt;b&gt;lemon&lt;/b&gt;</td><td>3</td><td>$2.00</td><td>$6.00</td></tr></table>");
        // The i/f tags split a price into whole and cent parts (12.5 gives 12 and 50). No decimal
        // sign appears, so only the modifier row shows the locale's "." or ",".
        const char* split = "<items><itempricei>|<itempricef>|<itemtotali>|<itemtotalf>;</items>";
        const QString extra = S("<tr><td>Extra &lt;hot&gt;</td><td>2</td><td>$%1</td><td>$%2</td></tr>");
        QTest::newRow("price split, '.' locale")
            << "C" << S(split) << S("12|50|12|50;") + extra.arg(S("0.50"), S("1.00")) + S("2|00|6|00;");
        QTest::newRow("price split, ',' locale")
            << "de_DE" << S(split) << S("12|50|12|50;") + extra.arg(S("0,50"), S("1,00")) + S("2|00|6|00;");
    }
    void itemBlocks() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        POSUtils::ScopedMoneySettings money(Money());
        OrderSnapshot s;
        BillLine soup = Line("Soup", 1, 12.5, "S1");
        soup.modifiers.append(Mod("Extra <hot>", 2, 0.5));
        s.lines = {soup, Line("Tea & <b>lemon</b>", 3, 2, "T<2>")};
        Order::ReplaceInvoiceItemTags(text, s);
        QCOMPARE(text, expected);
    }

    void recipeIsPlainEscapedText() {
        POSUtils::ScopedMoneySettings money(Money());
        OrderSnapshot s;
        BillLine html = Line("Cake", 1, 1);
        // HTML recipes turn into text with one <br> between paragraphs. Entities that were already
        // escaped stay escaped once and are not escaped a second time.
        html.fields.insert(S("itemrecipe"), S("<p>Flour &amp; eggs</p><p>&lt;script&gt;</p>"));
        BillLine rtf = Line("Pie", 1, 1);
        // RTF control words are dropped and \par becomes <br>. A raw "<sugar>" is escaped.
        rtf.fields.insert(S("itemrecipe"), S("{\\rtf1\\ansi Apples\\par <sugar>}"));
        s.lines = {html, rtf};
        QString text = S("<items>[<itemrecipe>]</items>");
        Order::ReplaceInvoiceItemTags(text, s);
        QCOMPARE(text, S("[Flour &amp; eggs<br>&lt;script&gt;][Apples<br>&lt;sugar&gt;]"));
    }

    void totalTags_data() {
        QTest::addColumn<bool>("tax2On");
        QTest::addColumn<int>("discountType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("percent discount, tax 2 on")
            << true << 0 << S("$100.00|$-10.00|$10.00|10.00%|$7.20|8%|$4.50|5%|$3.00|$102.70|102|70|One hundred two");
        QTest::newRow("amount discount, tax 2 off")
            << false << 1
            << S("$100.00|$-10.00|$10.00||$7.20|8%|<taxtotal2>|<taxrate2>|$3.00|$102.70|102|70|One hundred two");
    }
    void totalTags() {
        QFETCH(bool, tax2On);
        QFETCH(int, discountType);
        QFETCH(QString, expected);
        POSUtils::ScopedMoneySettings money(Money());
        ScopedSettings keep;
        POSUtils::EditSettings().CalcTax = {true, tax2On, false, false, false, false};
        OrderSnapshot s;
        auto& t = s.totals;
        t.OrderSubtotal = 100;
        t.DiscountAmount = 10;
        t.DiscountRate = 0.1;
        t.DiscountType = discountType;
        t.OrderTax = {7.2, 4.5, 0, 0, 0, 0};
        t.OrderTips = 3;
        t.OrderTotal = 102.7;
        QString text = S("<subtotal>|<surchargetotal>|<pdisctotal>|<discrate>|<taxtotal>|<taxrate>|<taxtotal2>|"
                         "<taxrate2>|<tipstotal>|<total>|<totali>|<totalf>|<totalen>");
        Order::ReplaceInvoiceTotalTags(text, s);
        POSUtils::RunTemplateScript(text); // puts the "%" of inserted values back
        text = text.simplified();
        // The test checks only the start of the text, so the tail of <totalen> after "One hundred
        // two" is not pinned down.
        QVERIFY2(text.startsWith(expected), qPrintable(text));
    }

    // The template pass of an invoice shows the payments at the bill width and leaves the bill width as
    // it found it; a quote shows none. Values of the order are escaped.
    void templateFillInvoiceAndQuote() {
        POSUtils::ScopedMoneySettings money(Money());
        POSUtils::ScopedBillValues bill;
        // A bill width of 24 is set so the test can check that the template pass leaves it
        // unchanged.
        POSUtils::BillValues().BillCharsCount = 24;
        OrderSnapshot s;
        s.printMode = 1;
        s.lines = {Line("Fish & chips", 1, 9)};
        BillTags::PaymentRow cash;
        cash.name = S("Cash <drawer>");
        cash.paid = cash.net = 9;
        s.payments = {cash};
        s.totals.OrderTotal = 9;
        for (bool quote : {false, true}) {
            // Each pass works on a fresh copy, so the quote pass does not see anything the invoice
            // pass changed in the order.
            OrderSnapshot order = s;
            QString text = S("{$items}|<total>|<payment>|<paymentcount>");
            QCOMPARE(Order::FillInvoiceTemplate(text, order, quote, {}), Order::InvoiceFill::Filled);
            QVERIFY2(
                text.startsWith(S("<tr><td>Fish &amp; chips</td><td>1</td><td>$9.00</td><td>$9.00</td></tr>|$9.00|")),
                qPrintable(text));
            QCOMPARE(text.contains(S("Cash &lt;drawer&gt;")), !quote);
            QCOMPARE(text.endsWith(S("|1")), !quote); // a quote's payment tags stay unfilled
            QCOMPARE(POSUtils::BillValues().BillCharsCount, 24);
        }
    }

    void mailSubject() {
        ScopedSettings keep;
        POSUtils::EditSettings().PropertyName = S("Harbour Cafe");
        // The expected subject is built from FormatOrderNo, so the test does not depend on how
        // order numbers are padded or formatted.
        const QString number = BillTags::FormatOrderNo(42);
        QCOMPARE(Order::InvoiceMailSubject(false, 42), S("Invoice #") + number + S(" from Harbour Cafe"));
        QCOMPARE(Order::InvoiceMailSubject(true, 42), S("Quote #") + number + S(" from Harbour Cafe"));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceTags)
#include "tst_invoicetags.moc"
