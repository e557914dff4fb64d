/*
 * Builds the collected tax report (11) and the taxes by day report (53). Both queries select six
 * tax sums and six taxable sums under the names from Printable::TaxField and TaxableField, which
 * the tax lines from TaxLines bind to. The two layouts share one heading band. Their captions fill
 * the tax lines for the run, and for report 11 only they also put the currency sign on the grand
 * total.
 */
#include "reports/printable/sales/TaxReports.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportCentre.h"
#include "reports/printable/ColumnLayout.h"
#include "reports/printable/TaxLines.h"

#include <QFont>

namespace Reports {

using namespace SqlFragments;
using namespace ReportEngine;

namespace PrintableSales {

namespace {

// Sums of an empty period are null; the reports print them as zero.
QString trSums() {
    QString sql;
    // The source columns have no suffix for the first tax and 2 to 6 after it: n = 1 reads
    // SUM(Tax) and n = 3 reads SUM(Tax3). Each tax item ends with a comma, so the taxable list can
    // follow.
    for (int n = 1; n <= 6; ++n)
        sql += QStringLiteral("coalesce(SUM(Tax%1), 0) AS %2, ")
                   .arg(n == 1 ? QString() : QString::number(n), Printable::TaxField(n));
    for (int n = 1; n <= 6; ++n) {
        sql += QStringLiteral("coalesce(SUM(TaxableTotal%1), 0) AS %2")
                   .arg(n == 1 ? QString() : QString::number(n), Printable::TaxableField(n));
        // The last taxable item ends with a space, not a comma, so callers can append FROM or ", "
        // and a further column.
        sql += n < 6 ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    return sql;
}

QString trLocTerms(const ReportRunContext& c) {
    return SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId);
}

} // namespace

QString CollectedTaxSql(const ReportRunContext& c) {
    QString grand;
    // Each sum is coalesced before adding, since a single null term would make the whole GrandTax
    // null.
    for (int n = 1; n <= 6; ++n)
        grand += QStringLiteral("coalesce(SUM(Tax%1), 0)").arg(n == 1 ? QString() : QString::number(n)) +
                 (n < 6 ? QStringLiteral("+") : QString());
    return QStringLiteral("SELECT ") + trSums() + QStringLiteral(", ") + grand +
           QStringLiteral(" AS GrandTax FROM SOrder ") + trLocTerms(c);
}

QString TaxesByDaySql(const ReportRunContext& c) {
    // The day expression is grouped with c.dayNumber because both are selected. Rows are sorted by
    // day number.
    const QString h = PeriodGroup(puDay, c.dateColumn, c.midnightMinutes);
    return QStringLiteral("SELECT ") + h + QStringLiteral(" as \"Date\", ") + c.dayNumber +
           QStringLiteral(" AS Date1, ") + trSums() + QStringLiteral(" FROM SOrder ") + trLocTerms(c) +
           QStringLiteral(" GROUP BY ") + h + QLatin1Char(',') + c.dayNumber + QStringLiteral(" ORDER BY ") +
           c.dayNumber;
}

} // namespace PrintableSales

namespace {

// The name column is 90 wide and each amount 50, so the heading rule spans 190.
constexpr double kNameWidth = 90, kAmountWidth = 50;

QFont trFont(bool bold = false) { return QFont(QStringLiteral("DejaVu Sans"), 9, bold ? QFont::Bold : QFont::Normal); }

void trHeadings(LayoutBuilder& b) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    b.AddBand(BandKind::ColumnHeader, 8)
        .Font(trFont(true))
        .Text(QStringLiteral("mTaxNameHeader"), {0, 0, kNameWidth, 7}, Tr(547, QStringLiteral("Tax Name")))
        .Text(QStringLiteral("mTaxHeader"), {kNameWidth, 0, kAmountWidth, 7}, Tr(548, QStringLiteral("Collected Tax")),
              right)
        .Text(QStringLiteral("mTaxableHeader"), {kNameWidth + kAmountWidth, 0, kAmountWidth, 7},
              Tr(549, QStringLiteral("Taxable Sales")), right)
        .Line(QStringLiteral("lnHeader"), {0, 7.5, kNameWidth + 2 * kAmountWidth, 0});
}

// Collected sales tax: one row, the enabled taxes' lines and the sum of the six taxes.
Layout trCollectedLayout(const ReportRunContext&) {
    LayoutBuilder b(QStringLiteral("frTaxTips"));
    Printable::AddTitleBand(b);
    trHeadings(b);
    // The band has room for six tax lines, one per tax.
    b.AddBand(BandKind::MasterData, 6 * Printable::kTaxLineHeight).Stretch().Font(trFont());
    Printable::AddTaxLines(b, 0, kNameWidth, kAmountWidth);
    // The summary prints only the grand tax, not a taxable total.
    b.AddBand(BandKind::Summary, 10)
        .Line(QStringLiteral("lnSummary"), {0, 1, kNameWidth + 2 * kAmountWidth, 0})
        .Font(trFont(true))
        .Text(QStringLiteral("mGrand"), {0, 2, kNameWidth, 7}, Tr(539, QStringLiteral("Grand Total")))
        // One row: its sum is the sum of the six taxes.
        .Text(QStringLiteral("mGrandTax"), {kNameWidth, 2, kAmountWidth, 7}, QStringLiteral("[SUM(GrandTax)]"),
              Qt::AlignRight | Qt::AlignVCenter)
        .Numeric(QStringLiteral("%1.2f"));
    Printable::AddPageFooter(b);
    return b.Build();
}

// Taxes by day: each day's date, then its enabled taxes' lines.
Layout trByDayLayout(const ReportRunContext&) {
    LayoutBuilder b(QStringLiteral("frxTaxesByDay"));
    Printable::AddTitleBand(b);
    trHeadings(b);
    // The band is seven line heights: the date line, then six tax lines one line lower. The band
    // font is bold, and the date is set back to normal.
    b.AddBand(BandKind::MasterData, 7 * Printable::kTaxLineHeight).Stretch().Font(trFont(true));
    b.Text(QStringLiteral("mDate"), {0, 0, kNameWidth, Printable::kTaxLineHeight}, QStringLiteral("[Date]"))
        .Font(trFont());
    Printable::AddTaxLines(b, Printable::kTaxLineHeight, kNameWidth, kAmountWidth);
    Printable::AddPageFooter(b);
    return b.Build();
}

void trRegister(int id, std::function<QString(const ReportRunContext&)> sql,
                std::function<Layout(const ReportRunContext&)> layout, bool grand) {
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    // grand is captured by value. Only report 11's layout has an mGrandTax text to replace.
    r.captions = [grand](Layout& l, const ReportRunContext&) {
        Printable::FillTaxLines(l);
        if (grand)
            l.SetText(QStringLiteral("mGrandTax"), POSUtils::AddCurrencySign(QStringLiteral("[SUM(GrandTax)]")));
    };
    RegisterPrintableReport(id, std::move(r));
}

} // namespace

void RegisterTaxReports() {
    trRegister(11, PrintableSales::CollectedTaxSql, trCollectedLayout, true);
    trRegister(53, PrintableSales::TaxesByDaySql, trByDayLayout, false);
}

} // namespace Reports
