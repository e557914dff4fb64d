/*
 * Text helpers for bills and tickets. The cell, span and row formatters change their output only
 * in HTML or table mode. ComputeWidths sets the column widths from the widest formatted amounts.
 * ReplaceTotalsTags first deletes the template lines whose totals do not apply, then fills every
 * remaining totals tag through Put, so each inserted value is guarded. The default templates are
 * plain line lists that JoinTemplateLines turns into one text.
 */
#include "devices/bill/BillText.h"

#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "core/text/ArabicUtils.h"
#include "core/text/ExSysUtils.h"
#include "core/text/FastStrings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

#include <algorithm>

namespace Bill {

namespace {
namespace billtext_detail {

// Replaces every occurrence of the tag; the value is guarded here, so callers pass formatted text
// that is not yet guarded.
void Put(QString& text, const QString& tag, const QString& value) {
    FastStrings1::ReplaceAllInPlace(text, tag, POSUtils::GuardInsertedValue(value), false);
}

// Every line holding the tag goes (a template may repeat a line).
void DeleteTagLines(QString& text, const QString& tag) {
    // The cap of 1000 keeps the loop finite even if a deletion were to leave the tag in the text.
    for (int guard = 0; guard < 1000 && text.contains(tag); ++guard)
        POSUtils::DeleteTagLine(text, tag);
}

// Tax 1 tags carry no number ("<taxtotal>"), while taxes 2 to 6 carry theirs ("<taxtotal3>").
QString TaxSuffix(int n) { return n == 1 ? QString() : QString::number(n); }

} // namespace billtext_detail
} // namespace

namespace bt = billtext_detail;

// Blanks are replaced after padding, so blanks inside the text become "&nbsp;" as well: "12.50"
// right aligned at width 8 gives three "&nbsp;" before "12.50". The text is not escaped here;
// ValueCell is the variant for database values.
QString BillFormat::PadCell(const QString& text, int width, bool leftAligned) const {
    QString out = POSUtils::PadText(text, width, leftAligned, u' ');
    if (html)
        out.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
    return out;
}

// In plain mode the text comes back unchanged, so callers can wrap values without checking the
// mode.
QString BillFormat::SpanClass(const QString& text, const QString& cls) const {
    if (!html)
        return text;
    return QStringLiteral("<span class=\"") + cls + QStringLiteral("\">") + text + QStringLiteral("</span>");
}

QString BillFormat::HtmlCell(const QString& text) const {
    return table ? QStringLiteral("<td>") + text + QStringLiteral("</td>") : text;
}

QString BillFormat::HtmlRow(const QString& text) const {
    return table ? QStringLiteral("<tr>") + text + QStringLiteral("</tr>") : text;
}

QString BillFormat::WrapText(const QString& text) const { return POSUtils::WrapBillText(text, charsCount); }

QString BillFormat::Value(const QString& text) const {
    return POSUtils::GuardInsertedValue(html ? HtmlEscape(text) : text);
}

// The order of steps matters: padding first counts visible characters, escaping after keeps
// "&amp;" whole. For example, "A&B" left aligned at width 5 gives "A&B  ", then
// "A&amp;B&nbsp;&nbsp;".
QString BillFormat::ValueCell(const QString& text, int width, bool leftAligned) const {
    QString out = POSUtils::PadText(text, width, leftAligned, u' ');
    if (html) {
        out = HtmlEscape(out);
        out.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
    }
    return POSUtils::GuardInsertedValue(out);
}

// Each priced column is as wide as its widest formatted value across all lines, at least a
// minimum, plus one blank. With charsCount 38, quantity and price shown, no tax and short amounts:
// qty 3, price 8, total 12, name 38-3-8-12 = 15. Without prices only qty keeps its 2 and name gets
// 36.
ColumnWidths ComputeWidths(const QList<WidthInput>& lines, int charsCount, bool withPrices, bool showQuantity,
                           bool showPrice, bool showTaxName, int maxItemNameLen) {
    ColumnWidths w;
    w.qty = showQuantity ? 2 : 0;
    if (withPrices) {
        int total = 0, price = 0, qty = 0, tax = 0;
        for (const WidthInput& l : lines) {
            total = std::max(total, int(POSUtils::FormatMoney(l.qty * l.price).size()));
            price = std::max(price, int(POSUtils::FormatMoney(l.price).size()));
            if (showQuantity)
                qty = std::max(qty, int(POSUtils::FormatQty(l.qty).size()));
            // The tax column is sized only inside the priced branch; without prices it stays 0
            // even when showTaxName is set.
            if (showTaxName)
                tax = std::max(tax, int(l.taxNames.size()));
        }
        w.total = std::max(total, 11) + 1;
        w.price = std::max(price, 7) + 1;
        w.tax = tax;
        if (showQuantity)
            w.qty = std::max(qty, 2) + 1;
    }
    // The price width is still measured above but dropped here, which gives its characters to the
    // name column.
    if (!showPrice)
        w.price = 0;
    w.name = charsCount - w.qty - w.price - w.tax - w.total;
    w.blockName = maxItemNameLen;
    return w;
}

// Taxes are taken in order 1 to 6, each only if it is enabled in the program settings and its flag
// trims to "1". With taxes 1 and 2 enabled and flags "1" and " 1", the result is their two names
// joined as "A,B"; with no match it is empty.
QString LineTaxNames(const std::array<QString, 6>& applyTaxFlags) {
    const POSUtils::ProgramSettings& s = POSUtils::Settings();
    QStringList names;
    for (int i = 0; i < 6; ++i)
        if (s.CalcTax[i] && applyTaxFlags[i].trimmed() == QLatin1String("1"))
            names << s.TaxName[i];
    return names.join(u',');
}

void ReplaceTotalNetPercent(QString& text, double totalNet) {
    static const QString head = QStringLiteral("<totalnet%");
    qsizetype from = 0;
    for (;;) {
        // The search ignores case. from moves past a rejected tag so that it is not found again,
        // and past an inserted value so that the value is never rescanned.
        const qsizetype at = text.indexOf(head, from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        const qsizetype close = text.indexOf(u'>', at + head.size());
        if (close < 0)
            return; // no closing ">": the rest stays as written
        const QString number = text.mid(at + head.size(), close - at - head.size());
        bool ok = false;
        double n = 0;
        // Empty text counts as no number even when the parse succeeds, and a parse that throws
        // counts as no number. With totalNet 200, "<totalnet%15>" becomes FormatAmount(30).
        try {
            n = ExSysUtils::StrToFloatDot(number.trimmed());
            ok = !number.trimmed().isEmpty();
        } catch (...) {
            ok = false;
        }
        if (!ok) {
            from = close + 1;
            continue;
        }
        const QString value = POSUtils::GuardInsertedValue(POSUtils::FormatAmount(totalNet * n / 100));
        text.replace(at, close + 1 - at, value);
        from = at + value.size();
    }
}

void ReplaceTotalsTags(QString& text, const TotalsTagInput& in, const BillFormat& f) {
    using namespace POSUtils;
    const OrderTotals& t = in.totals;
    const ProgramSettings& s = Settings();
    const int cc = f.charsCount;

    // Lines of totals that do not apply go first, while their tags are still there.
    if (t.DiscountAmount == 0) {
        bt::DeleteTagLines(text, QStringLiteral("<disctotal>"));
        bt::DeleteTagLines(text, QStringLiteral("<discname>"));
        bt::DeleteTagLines(text, QStringLiteral("<surchargetotal>"));
    }
    if (t.DiscountAmount >= 0)
        bt::DeleteTagLines(text, QStringLiteral("<surchargetotal>"));
    if (in.discName.isEmpty())
        bt::DeleteTagLines(text, QStringLiteral("<discname>"));
    if (in.partsCount <= 1)
        bt::DeleteTagLines(text, QStringLiteral("<partscount>"));
    // Lines of taxes 2 to 6 that are off go now; tax 1 is never removed and is always filled
    // below.
    for (int n = 2; n <= 6; ++n)
        if (!s.CalcTax[n - 1])
            bt::DeleteTagLines(text, QStringLiteral("<taxtotal%1>").arg(n));

    bt::Put(text, QStringLiteral("<itemscount>"), FormatQty(in.itemCount));
    bt::Put(text, QStringLiteral("<subtotal>"), f.PadCell(FormatMoney(t.OrderSubtotal), cc - 10, false));
    ReplaceTotalNetPercent(text, t.OrderNetTotal);
    bt::Put(text, QStringLiteral("<totalnet>"), f.PadCell(FormatMoney(t.OrderNetTotal), cc - 10, false));
    bt::Put(text, QStringLiteral("<surchargetotal>"), FormatMoney(-t.DiscountAmount));
    const QString rateText = FormatAmount(t.DiscountRate * 100) + u'%';
    // The amount cell fills what is left of the line after the label, the rate and two blanks.
    // With charsCount 38, an 8-character label and a 6-character rate text, it is 38-8-6-2 = 22.
    const int discWidth = cc - int(Tr(217, QStringLiteral("Discount")).size()) - int(rateText.size()) - 2;
    bt::Put(text, QStringLiteral("<disctotal>"), f.PadCell(FormatMoney(t.DiscountAmount), discWidth, false));
    bt::Put(text, QStringLiteral("<discrate>"), t.DiscountType == 1 ? QString() : rateText);
    bt::Put(text, QStringLiteral("<discname>"), f.Value(in.discName));
    bt::Put(text, QStringLiteral("<partscount>"), QString::number(in.partsCount));

    // Taxes 2 to 6 that are off are skipped, since their lines were deleted above. Each tax's cell
    // width is charsCount less its name, its rate text and two blanks.
    for (int n = 1; n <= 6; ++n) {
        if (n > 1 && !s.CalcTax[n - 1])
            continue;
        const int i = n - 1;
        const QString sfx = bt::TaxSuffix(n);
        const QString taxRate = FormatTaxRate(s.TaxRate[i]) + u'%';
        const int width = cc - int(s.TaxName[i].size()) - int(taxRate.size()) - 2;
        bt::Put(text, QStringLiteral("<taxtotal") + sfx + u'>', f.PadCell(FormatMoney(t.OrderTax[i]), width, false));
        bt::Put(text, QStringLiteral("<taxrate") + sfx + u'>', taxRate);
        bt::Put(text, QStringLiteral("<taxabletotal") + sfx + u'>', FormatMoney(t.OrderTaxable[i]));
        bt::Put(text, QStringLiteral("<nettaxabletotal") + sfx + u'>', FormatMoney(t.OrderTaxBase[i]));
    }
    bt::Put(text, QStringLiteral("<taxestotal>"), FormatMoney(t.OrderTotalTax));
    const QString tipsRate = FormatTaxRate(t.OrderTipsPercent) + u'%';
    bt::Put(text, QStringLiteral("<tipstotal>"),
            f.PadCell(FormatMoney(t.OrderTips), cc - int(s.TipsName.size()) - int(tipsRate.size()) - 2, false));
    bt::Put(text, QStringLiteral("<tipsrate>"), tipsRate);
    bt::Put(text, QStringLiteral("<total>"), f.PadCell(FormatMoney(t.OrderTotal), cc - 6, false));
    bt::Put(text, QStringLiteral("<total2>"), FormatSecondMoney(t.OrderTotal * s.SecondCurrencyRate));
    // The amount-in-words tags are built only when the template holds them (in any case), so
    // templates without them do not pay for the conversion.
    if (text.contains(QLatin1String("<totalen>"), Qt::CaseInsensitive))
        bt::Put(text, QStringLiteral("<totalen>"), f.WrapText(AmountInWordsEnglish(t.OrderTotal)));
    if (text.contains(QLatin1String("<totales>"), Qt::CaseInsensitive))
        bt::Put(text, QStringLiteral("<totales>"), f.WrapText(AmountInWordsSpanish(true, t.OrderTotal)));
    if (text.contains(QLatin1String("<totales2>"), Qt::CaseInsensitive))
        bt::Put(text, QStringLiteral("<totales2>"), f.WrapText(AmountInWordsSpanish(false, t.OrderTotal)));
    if (text.contains(QLatin1String("<totalar>"), Qt::CaseInsensitive))
        bt::Put(text, QStringLiteral("<totalar>"), f.WrapText(ArabicUtils::AmountInWordsArabic(t.OrderTotal)));
}

QStringList DefaultBillTemplateLines() {
    return {QStringLiteral("<propertyname>"),
            QStringLiteral("<propertyaddress>"),
            QStringLiteral("<propertystate>"),
            QStringLiteral("<propertyzip> <propertycity>"),
            QStringLiteral("<propertycountry>"),
            QStringLiteral("Phone: <propertyphone>"),
            QStringLiteral("Fax: <propertyfax>"),
            QStringLiteral(" "),
            QStringLiteral("Table <tableno> <date>"),
            QStringLiteral("Waitress <server> <couverts> couverts"),
            QStringLiteral("--"),
            QStringLiteral("Total net <totalnet>"),
            QStringLiteral("<taxname> <taxrate> <taxtotal>"),
            QStringLiteral("<tipsname> <tipsrate> <tipstotal>"),
            QStringLiteral("Total <total>")};
}

QStringList DefaultTicketTemplateLines() {
    return {QStringLiteral("Table <tableno> <date> <time>"), QStringLiteral("Waitress <server> for <couverts> persons"),
            QStringLiteral("--")};
}

// Every line, including the last, ends with CR LF; an empty list gives an empty text.
QString JoinTemplateLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

} // namespace Bill
