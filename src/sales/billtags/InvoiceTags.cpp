/*
 * Fills the item and total tags of invoice and quote templates and sends an invoice's lines to a
 * fiscal driver. ReplaceInvoiceItemTags expands each "<items>" block into one row per bill line
 * from the block's row template, each followed by fixed four-cell rows for its modifiers.
 * SendInvoiceFiscalLines sells or refunds the same lines on an open fiscal receipt and returns the
 * driver's tax labels, one per bill line; the item pass then puts these into the matching rows.
 * ReplaceInvoiceTotalTags fills totals, taxes, tips and amounts in words from the snapshot's
 * totals. Names, notes, recipes and custom fields are HTML-escaped.
 */
#include "sales/billtags/InvoiceTags.h"

#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "core/text/ArabicUtils.h"
#include "core/text/FastStrings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/RichText.h"
#include "sales/totals/OrderTotalsCalc.h"

#include <QLocale>

#include <cmath>

namespace {
namespace invoicetags_detail {

QString Text(const QVariant& v) { return !v.isValid() || v.isNull() ? QString() : v.toString(); }

void Put(QString& text, const QString& tag, const QString& value) { POSUtils::ReplaceTagValue(text, tag, value); }
void Put(QString& text, const char* tag, const QString& value) { Put(text, QString::fromLatin1(tag), value); }

// Position (from 0) of the tag in any letter case at or after from; -1 when none.
qsizetype Find(const QString& text, const QString& tag, qsizetype from = 0) {
    // A start at or past the end cannot match, for instance any search in an empty text.
    if (from >= text.size())
        return -1;
    // FindTextNoCase counts positions from 1 and a result of 0 or less means none, hence from + 1
    // going in and at - 1 coming out: a tag at the very start comes back as 1 and is returned as
    // 0.
    const qsizetype at = FastStrings1::FindTextNoCase(text, tag, text.size(), from + 1, tag.size());
    return at > 0 ? at - 1 : -1;
}

// The recipe as text: new recipes are stored as HTML, converted ones may be RTF; either way only its
// words reach the invoice, escaped, with its line breaks kept.
QString RecipeText(const QVariant& stored) {
    const QString plain = RichText::PlainText(Text(stored));
    // Escaping comes before the line breaks become "<br>", so the breaks stay markup while any "<"
    // in the recipe itself does not.
    return HtmlEscape(plain).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Only the text "1", spaces trimmed, counts as set: "true", "2" or an empty value do not.
bool IsFlag(const QVariant& v) { return Text(v).trimmed() == QLatin1String("1"); }

QString LineRow(const QString& rowTemplate, int number, const BillTags::Row& f, const QString& taxLabels) {
    using namespace POSUtils;
    const auto& settings = Settings();
    // Escaping each text column means a value such as "<itemqty>" typed into an item name is not
    // taken as a tag by the Puts that follow.
    auto esc = [&](const char* column) { return HtmlEscape(Text(f.value(QLatin1String(column)))); };
    const double qty = f.value(QStringLiteral("qty")).toDouble();
    const double price = f.value(QStringLiteral("price")).toDouble();
    // Example: price 2.5 and qty 3 give 7.5. If FormatAmount writes it as "7.50" and the locale's
    // point is ".", then <itemtotali> gets "7" and <itemtotalf> gets "50".
    const double total = price * qty;
    const auto [priceI, priceF] = Order::SplitAtDecimal(FormatAmount(price));
    const auto [totalI, totalF] = Order::SplitAtDecimal(FormatAmount(total));

    QString row = rowTemplate;
    Put(row, "<itemno>", QString::number(number));
    Put(row, "<itemcode>", esc("itemcode"));
    Put(row, "<itemname>", esc("itemname"));
    Put(row, "<itemqty>", FormatQty(qty));
    Put(row, "<itempricei>", priceI);
    Put(row, "<itempricef>", priceF);
    Put(row, "<itemtotali>", totalI);
    Put(row, "<itemtotalf>", totalF);
    // The second-currency values are the same amounts times SecondCurrencyRate, formatted by
    // FormatSecondMoney.
    Put(row, "<itemprice2>", FormatSecondMoney(price * settings.SecondCurrencyRate));
    Put(row, "<itemtotal2>", FormatSecondMoney(total * settings.SecondCurrencyRate));
    Put(row, "<itemprice>", FormatMoney(price));
    Put(row, "<itemtotal>", FormatMoney(total));
    Put(row, "<itemnotes>", esc("notes"));
    Put(row, "<itemnote>", esc("itemnote"));
    Put(row, "<itemaltname>", esc("altname"));
    // Custom fields 1 to 9 read the columns itemcfield1 to itemcfield9, each escaped.
    for (int n = 1; n <= 9; ++n) {
        const QByteArray column = "itemcfield" + QByteArray::number(n);
        Put(row, QStringLiteral("<itemcfield%1>").arg(n), esc(column.constData()));
    }
    Put(row, "<itemrecipe>", RecipeText(f.value(QStringLiteral("itemrecipe"))));
    // The e-invoice driver's labels of the line (letters it made itself; escaped all the same).
    Put(row, "<itemtaxlabels>", HtmlEscape(taxLabels));
    return row;
}

// Modifiers ignore the block's row template: each is a fixed four-cell row of name, quantity,
// price and price times quantity, unnumbered and without tax labels.
QString ModifierRow(const BillTags::Row& m) {
    using namespace POSUtils;
    const double qty = m.value(QStringLiteral("qty")).toDouble();
    const double price = m.value(QStringLiteral("price")).toDouble();
    return QStringLiteral("<tr><td>") + HtmlEscape(Text(m.value(QStringLiteral("name")))) +
           QStringLiteral("</td><td>") + FormatQty(qty) + QStringLiteral("</td><td>") + FormatMoney(price) +
           QStringLiteral("</td><td>") + FormatMoney(price * qty) + QStringLiteral("</td></tr>");
}

} // namespace invoicetags_detail
} // namespace

namespace Order {

namespace itd = invoicetags_detail;

std::pair<QString, QString> SplitAtDecimal(const QString& amount) {
    // Uses the default locale's decimal point, so an amount written with another separator is not
    // split. Without the point the whole amount is the integer part and the fraction is empty;
    // "12.50" with "." gives "12" and "50".
    const QString sep = QLocale().decimalPoint();
    const qsizetype at = amount.indexOf(sep);
    if (at < 0)
        return {amount, QString()};
    return {amount.left(at), amount.mid(at + sep.size())};
}

void ReplaceInvoiceItemTags(QString& text, const BillTags::OrderSnapshot& order, const QStringList& taxLabels) {
    static const QString open = QStringLiteral("<items>");
    static const QString close = QStringLiteral("</items>");
    static const QString defaultRow =
        QStringLiteral("<tr><td><itemname></td><td><itemqty></td><td><itemprice></td><td><itemtotal></td></tr>");

    // Each pass expands the first block; the rows made never hold "<items>" themselves, as every
    // value put into them is escaped.
    for (qsizetype at = itd::Find(text, open); at >= 0; at = itd::Find(text, open)) {
        QString rowTemplate = defaultRow;
        qsizetype end = at + open.size();
        // The closing tag is searched for only after this opening tag; without one, only "<items>"
        // itself is replaced, by rows built from the default row.
        const qsizetype closeAt = itd::Find(text, close, end);
        if (closeAt >= 0) {
            rowTemplate = text.mid(end, closeAt - end);
            end = closeAt + close.size();
        }
        QString rows;
        int number = 0;
        for (const BillTags::BillLine& line : order.lines) {
            // Labels are matched by position: the n-th bill line, counted from 0, takes the n-th
            // entry, which SendInvoiceFiscalLines fills once per line and never per modifier. With
            // no labels, as when no driver is used, every line gets an empty string.
            const QString labels = number < taxLabels.size() ? taxLabels[number] : QString();
            // Lines are numbered from 1; modifier rows take no number.
            rows += itd::LineRow(rowTemplate, ++number, line.fields, labels);
            for (const BillTags::Row& m : line.modifiers)
                rows += itd::ModifierRow(m);
        }
        // With no bill lines, the whole block, tags included, is removed.
        text.replace(at, end - at, rows);
    }
}

TItemRec InvoiceFiscalRecord(const BillTags::BillLine& line) {
    const auto& calc = POSUtils::Settings().CalcTax;
    const BillTags::Row& f = line.fields;
    // A tax applies to a line only when it is switched on in CalcTax and the line's flag column is
    // "1"; tax 1 reads "applytax" and tax n reads "applytax" followed by n.
    auto applies = [&](int n) {
        const QString column = n == 1 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(n);
        return calc[n - 1] && itd::IsFlag(f.value(column));
    };
    TItemRec rec;
    rec.VatId = f.value(QStringLiteral("vatid")).toInt();
    rec.ApplyTax1 = applies(1);
    rec.ApplyTax2 = applies(2);
    rec.ApplyTax3 = applies(3);
    rec.ApplyTax4 = applies(4);
    rec.ApplyTax5 = applies(5);
    rec.ApplyTax6 = applies(6);
    rec.NonTaxable = itd::IsFlag(f.value(QStringLiteral("nontaxable")));
    rec.CField1 = itd::Text(f.value(QStringLiteral("itemcfield1")));
    return rec;
}

void SendInvoiceFiscalLine(Services::IPOSPrinter& printer, const QString& name, const TItemRec& rec, double quantity,
                           double price) {
    // A zero price is sold; a negative price becomes a refund of its positive amount, so -3.00 is
    // refunded as 3.00.
    if (price >= 0)
        printer.FiscalSellItem(name, rec, quantity, price);
    else
        printer.FiscalRefundItem(name, rec, quantity, -price);
}

QStringList SendInvoiceFiscalLines(const BillTags::OrderSnapshot& order, Services::IPOSPrinter& printer,
                                   bool withTipsAndSubtotal) {
    const QString indent(Totals::kModifierIndent, QLatin1Char(' '));
    QStringList labels;
    for (const BillTags::BillLine& line : order.lines) {
        const double qty = line.fields.value(QStringLiteral("qty")).toDouble();
        const TItemRec rec = InvoiceFiscalRecord(line);
        SendInvoiceFiscalLine(printer, itd::Text(line.fields.value(QStringLiteral("itemname"))), rec, qty,
                              line.fields.value(QStringLiteral("price")).toDouble());
        // The labels are read right after the line's sale, so they belong to that line. Quotes are
        // dropped and commas spaced: "A","B" becomes A, B.
        labels << printer.FiscalTaxLabels().remove(QLatin1Char('"')).replace(QLatin1Char(','), QStringLiteral(", "));
        // Modifiers go with the line's VAT id and tax flags but without its custom field.
        TItemRec modRec = rec;
        modRec.CField1.clear();
        for (const BillTags::Row& m : line.modifiers) {
            const double price = m.value(QStringLiteral("price")).toDouble();
            // Free modifiers are not sent to the driver, though the item pass still prints them.
            if (price == 0)
                continue;
            // The modifier quantity is cut to a whole number and multiplied by the line's: a line
            // of 2 with a modifier of 1.7 sends 2 × 1 = 2, and a modifier of 0.5 sends 0.
            const double modQty = std::trunc(m.value(QStringLiteral("qty")).toDouble());
            SendInvoiceFiscalLine(printer, indent + itd::Text(m.value(QStringLiteral("name"))), modRec, qty * modQty,
                                  price);
        }
    }
    if (withTipsAndSubtotal) {
        const POSUtils::ProgramSettings& ps = POSUtils::Settings();
        // Only positive tips are sent, as one sale of quantity 1 under the tips name and tips VAT
        // id.
        if (order.totals.OrderTips > 0) {
            TItemRec rec; // the lines that come from no item: every tax flag on, no custom field
            rec.VatId = ps.TipsVATID;
            SendInvoiceFiscalLine(printer, ps.TipsName, rec, 1, order.totals.OrderTips);
        }
        // The subtotal is requested after the last sale, tips included.
        printer.FiscalSubtotal();
    }
    return labels;
}

void ReplaceInvoiceTotalTags(QString& text, const BillTags::OrderSnapshot& order) {
    using namespace POSUtils;
    const OrderTotals& t = order.totals;
    const auto& settings = Settings();
    const auto& money = CurrentMoneySettings();

    // The "p" tags print the absolute value: a subtotal of -12 shows as 12 there and as -12 in
    // <subtotal>.
    itd::Put(text, "<psubtotal>", FormatMoney(std::abs(t.OrderSubtotal)));
    itd::Put(text, "<subtotal>", FormatMoney(t.OrderSubtotal));
    itd::Put(text, "<totalnet>", FormatMoney(t.OrderNetTotal));
    itd::Put(text, "<pdisctotal>", FormatMoney(std::abs(t.DiscountAmount)));
    itd::Put(text, "<disctotal>", FormatMoney(t.DiscountAmount));
    // <surchargetotal> is the discount amount negated, so a discount amount of -5 shows as 5.
    itd::Put(text, "<surchargetotal>", FormatMoney(-t.DiscountAmount));
    // DiscountType 1 leaves the rate empty. Any other type shows FormatAmount of the rate times
    // 100 followed by "%", so 0.15 is shown as 15 with "%".
    itd::Put(text, "<discrate>",
             t.DiscountType == 1 ? QString() : FormatAmount(t.DiscountRate * 100) + QLatin1Char('%'));
    itd::Put(text, "<discname>", HtmlEscape(itd::Text(order.value("disc_name"))));
    itd::Put(text, "<partscount>", itd::Text(order.value("partscount")));
    // Tax 1 is always filled; taxes 2 to 6 only when switched on in CalcTax, so the tags of a
    // switched-off tax stay in the text as written.
    itd::Put(text, "<taxtotal>", FormatMoney(t.OrderTax[0]));
    itd::Put(text, "<taxrate>", FormatTaxRate(money.taxRate[0]) + QLatin1Char('%'));
    for (int n = 2; n <= 6; ++n) {
        if (!settings.CalcTax[n - 1])
            continue;
        itd::Put(text, QStringLiteral("<taxtotal%1>").arg(n), FormatMoney(t.OrderTax[n - 1]));
        itd::Put(text, QStringLiteral("<taxrate%1>").arg(n), FormatTaxRate(money.taxRate[n - 1]) + QLatin1Char('%'));
    }
    itd::Put(text, "<ptaxestotal>", FormatMoney(std::abs(t.OrderTotalTax)));
    itd::Put(text, "<taxestotal>", FormatMoney(t.OrderTotalTax));
    itd::Put(text, "<tipstotal>", FormatMoney(t.OrderTips));
    itd::Put(text, "<tipsrate>", FormatTaxRate(t.OrderTipsPercent) + QLatin1Char('%'));
    // The total is split like the item amounts, into integer part and fraction at the locale's
    // decimal point.
    const auto [totalI, totalF] = SplitAtDecimal(FormatAmount(t.OrderTotal));
    itd::Put(text, "<totali>", totalI);
    itd::Put(text, "<totalf>", totalF);
    itd::Put(text, "<total2>", FormatSecondMoney(t.OrderTotal * settings.SecondCurrencyRate));
    // All three word forms of the total are filled whether or not the template uses them.
    itd::Put(text, "<totalen>", AmountInWordsEnglish(t.OrderTotal));
    itd::Put(text, "<totales>", AmountInWordsSpanish(false, t.OrderTotal));
    itd::Put(text, "<totalar>", ArabicUtils::AmountInWordsArabic(t.OrderTotal));
    itd::Put(text, "<ptotal>", FormatMoney(std::abs(t.OrderTotal)));
    itd::Put(text, "<total>", FormatMoney(t.OrderTotal));
    // Loyalty points are written as a plain number, not formatted as money.
    itd::Put(text, "<orderloyaltypoints>", QString::number(t.OrderPoints));
}

} // namespace Order
