#include "sales/billtags/InvoiceTags.h"

#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "core/text/ArabicUtils.h"
#include "core/text/FastStrings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/RichText.h"

#include <QLocale>

#include <cmath>

namespace {
namespace invoicetags_detail {

QString Text(const QVariant& v) { return !v.isValid() || v.isNull() ? QString() : v.toString(); }

void Put(QString& text, const QString& tag, const QString& value) { POSUtils::ReplaceTagValue(text, tag, value); }
void Put(QString& text, const char* tag, const QString& value) { Put(text, QString::fromLatin1(tag), value); }

// Position (from 0) of the tag in any letter case at or after from; -1 when none.
qsizetype Find(const QString& text, const QString& tag, qsizetype from = 0) {
    if (from >= text.size())
        return -1;
    const qsizetype at = FastStrings1::FindTextNoCase(text, tag, text.size(), from + 1, tag.size());
    return at > 0 ? at - 1 : -1;
}

// The recipe as text: new recipes are stored as HTML, converted ones may be RTF; either way only its
// words reach the invoice, escaped, with its line breaks kept.
QString RecipeText(const QVariant& stored) {
    const QString plain = RichText::PlainText(Text(stored));
    return HtmlEscape(plain).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString LineRow(const QString& rowTemplate, int number, const BillTags::Row& f) {
    using namespace POSUtils;
    const auto& settings = Settings();
    auto esc = [&](const char* column) { return HtmlEscape(Text(f.value(QLatin1String(column)))); };
    const double qty = f.value(QStringLiteral("qty")).toDouble();
    const double price = f.value(QStringLiteral("price")).toDouble();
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
    Put(row, "<itemprice2>", FormatSecondMoney(price * settings.SecondCurrencyRate));
    Put(row, "<itemtotal2>", FormatSecondMoney(total * settings.SecondCurrencyRate));
    Put(row, "<itemprice>", FormatMoney(price));
    Put(row, "<itemtotal>", FormatMoney(total));
    Put(row, "<itemnotes>", esc("notes"));
    Put(row, "<itemnote>", esc("itemnote"));
    Put(row, "<itemaltname>", esc("altname"));
    for (int n = 1; n <= 9; ++n) {
        const QByteArray column = "itemcfield" + QByteArray::number(n);
        Put(row, QStringLiteral("<itemcfield%1>").arg(n), esc(column.constData()));
    }
    Put(row, "<itemrecipe>", RecipeText(f.value(QStringLiteral("itemrecipe"))));
    // The tax labels come from the e-invoice driver's answer per line; no driver here gives none.
    Put(row, "<itemtaxlabels>", QString());
    return row;
}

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
    const QString sep = QLocale().decimalPoint();
    const qsizetype at = amount.indexOf(sep);
    if (at < 0)
        return {amount, QString()};
    return {amount.left(at), amount.mid(at + sep.size())};
}

void ReplaceInvoiceItemTags(QString& text, const BillTags::OrderSnapshot& order) {
    static const QString open = QStringLiteral("<items>");
    static const QString close = QStringLiteral("</items>");
    static const QString defaultRow =
        QStringLiteral("<tr><td><itemname></td><td><itemqty></td><td><itemprice></td><td><itemtotal></td></tr>");

    // Each pass expands the first block; the rows made never hold "<items>" themselves, as every
    // value put into them is escaped.
    for (qsizetype at = itd::Find(text, open); at >= 0; at = itd::Find(text, open)) {
        QString rowTemplate = defaultRow;
        qsizetype end = at + open.size();
        const qsizetype closeAt = itd::Find(text, close, end);
        if (closeAt >= 0) {
            rowTemplate = text.mid(end, closeAt - end);
            end = closeAt + close.size();
        }
        QString rows;
        int number = 0;
        for (const BillTags::BillLine& line : order.lines) {
            rows += itd::LineRow(rowTemplate, ++number, line.fields);
            for (const BillTags::Row& m : line.modifiers)
                rows += itd::ModifierRow(m);
        }
        text.replace(at, end - at, rows);
    }
}

void ReplaceInvoiceTotalTags(QString& text, const BillTags::OrderSnapshot& order) {
    using namespace POSUtils;
    const OrderTotals& t = order.totals;
    const auto& settings = Settings();
    const auto& money = CurrentMoneySettings();

    itd::Put(text, "<psubtotal>", FormatMoney(std::abs(t.OrderSubtotal)));
    itd::Put(text, "<subtotal>", FormatMoney(t.OrderSubtotal));
    itd::Put(text, "<totalnet>", FormatMoney(t.OrderNetTotal));
    itd::Put(text, "<pdisctotal>", FormatMoney(std::abs(t.DiscountAmount)));
    itd::Put(text, "<disctotal>", FormatMoney(t.DiscountAmount));
    itd::Put(text, "<surchargetotal>", FormatMoney(-t.DiscountAmount));
    itd::Put(text, "<discrate>",
             t.DiscountType == 1 ? QString() : FormatAmount(t.DiscountRate * 100) + QLatin1Char('%'));
    itd::Put(text, "<discname>", HtmlEscape(itd::Text(order.value("disc_name"))));
    itd::Put(text, "<partscount>", itd::Text(order.value("partscount")));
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
    const auto [totalI, totalF] = SplitAtDecimal(FormatAmount(t.OrderTotal));
    itd::Put(text, "<totali>", totalI);
    itd::Put(text, "<totalf>", totalF);
    itd::Put(text, "<total2>", FormatSecondMoney(t.OrderTotal * settings.SecondCurrencyRate));
    itd::Put(text, "<totalen>", AmountInWordsEnglish(t.OrderTotal));
    itd::Put(text, "<totales>", AmountInWordsSpanish(false, t.OrderTotal));
    itd::Put(text, "<totalar>", ArabicUtils::AmountInWordsArabic(t.OrderTotal));
    itd::Put(text, "<ptotal>", FormatMoney(std::abs(t.OrderTotal)));
    itd::Put(text, "<total>", FormatMoney(t.OrderTotal));
    itd::Put(text, "<orderloyaltypoints>", QString::number(t.OrderPoints));
}

} // namespace Order
