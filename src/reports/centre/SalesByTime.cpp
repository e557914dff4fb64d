// Sales by day, week, month, quarter, year, hour and day of week (ids 0-6) on the generic layout
// "frReport": first column, Orders, SubTotal, Total, the grand totals and a chart of Total by the
// first column.

#include "core/text/Tr.h"
#include "reports/ReportRegistry.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportCentre.h"
#include "reports/engine/RepUtils.h"

namespace Reports {

namespace {

using namespace SqlFragments;

// Maps report ids 0-6 to their period unit, so reportId must stay in the range
// RegisterSalesByTimeReports registers; for example, id 3 gives puQuarter and id 6 gives
// puDayOfWeek.
SqlFragments::PeriodUnit sbtUnit(int reportId) {
    static const PeriodUnit units[] = {puDay, puWeek, puMonth, puQuarter, puYear, puHour, puDayOfWeek};
    return units[reportId];
}

// Groups SOrder rows by the period expression that PeriodGroup builds from the report's unit, the
// date column and the midnight offset in minutes, then counts orders and sums Total and Subtotal
// for each group. Only the day report (id 0) also selects c.dayNumber and orders by it; for the
// other ids the SQL has no ORDER BY.
QString sbtSql(const ReportRunContext& c) {
    const QString h = PeriodGroup(sbtUnit(c.reportId), c.dateColumn, c.midnightMinutes);
    const bool day = c.reportId == 0;
    // The group expression is aliased as "Date", which is the column that sbtCaptions points
    // RepField at through frDBDataSet."Date".
    QString sql = QStringLiteral("SELECT ") + h + QStringLiteral(" as \"Date\", ");
    if (day)
        sql += c.dayNumber + QStringLiteral(" AS Date1, ");
    // The SalesLocJoin text sits between FROM SOrder and c.where, and SalesLocCond follows
    // c.where, so both the join and the condition come from c.salesLocId.
    sql += QStringLiteral("Count(SOrder.orderid) AS Orders, Sum(SOrder.Total ) as Total, Sum(SOrder.Subtotal) As "
                          "Subtotal  FROM SOrder ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) + QStringLiteral(" GROUP BY ") + h;
    // The day number is selected without an aggregate, so it has to be added to GROUP BY before it
    // can serve as the sort key.
    if (day)
        sql += QLatin1Char(',') + c.dayNumber + QStringLiteral(" ORDER BY ") + c.dayNumber;
    return sql;
}

// Points the layout's RepField variable at the "Date" column and captions the first column with
// text id 110 plus the report id; for example, id 4 gives Tr(114, "Year") and id 5 gives Tr(115,
// "Hour").
void sbtCaptions(ReportEngine::Layout& layout, const ReportRunContext& c) {
    static const char* const units[] = {"Day", "Week", "Month", "Quarter", "Year", "Hour", "Day of Week"};
    layout.SetVariable(QStringLiteral("RepField"), QStringLiteral("<frDBDataSet.\"Date\">"));
    layout.SetText(QStringLiteral("mOrdersHeader"), Tr(122, QStringLiteral("Orders")));
    layout.SetText(QStringLiteral("m1Column"), Tr(110 + c.reportId, QString::fromLatin1(units[c.reportId])));
}

} // namespace

// Builds the band layout "frReport" shared by the seven reports: title, column header, one
// master-data row per result row, a summary with grand totals and a chart, and a page footer. Each
// band splits its 180 width into the same columns at 0-60, 60-90, 90-130 and 130-180, so headers,
// rows and totals line up. Each Font call sets the font for the items that follow it. Orders gets
// no number format, while subtotal and total use a two-decimal format.
ReportEngine::Layout GenericLayout() {
    using namespace ReportEngine;
    QFont bold(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    QFont big(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    QFont normal(QStringLiteral("DejaVu Sans"), 9);
    QFont small(QStringLiteral("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The 82-high summary band holds the rule at 1, the totals from 2 to 9 and the chart from 12
    // to 80, which charts Total against RepField.
    return LayoutBuilder(QStringLiteral("frReport"))
        .AddBand(BandKind::ReportTitle, 34)
        .Picture(QStringLiteral("mHotelLogo"), {0, 0, 24, 24})
        .Font(big)
        .Text(QStringLiteral("mHotelName"), {28, 0, 150, 9}, QString())
        .Font(bold)
        .Text(QStringLiteral("mRepName"), {28, 10, 150, 6}, QString())
        .Font(normal)
        .Text(QStringLiteral("mPeriod"), {28, 16, 150, 6}, QString())
        .Text(QStringLiteral("mSalesLocation"), {28, 22, 150, 6}, QString())
        .AddBand(BandKind::ColumnHeader, 8)
        .Font(bold)
        .Text(QStringLiteral("m1Column"), {0, 0, 60, 7}, QString())
        .Text(QStringLiteral("mOrdersHeader"), {60, 0, 30, 7}, Tr(122, QStringLiteral("Orders")), right)
        .Text(QStringLiteral("mSubtotalHeader"), {90, 0, 40, 7}, Tr(71, QStringLiteral("SubTotal")), right)
        .Text(QStringLiteral("mTotalHeader"), {130, 0, 50, 7}, Tr(72, QStringLiteral("Total")), right)
        .Line(QStringLiteral("lnHeader"), {0, 7.5, 180, 0})
        .AddBand(BandKind::MasterData, 5.5)
        .Font(normal)
        .Text(QStringLiteral("mRepField"), {0, 0, 60, 5.5}, QStringLiteral("[RepField]"))
        .Text(QStringLiteral("mOrders"), {60, 0, 30, 5.5}, QStringLiteral("[Orders]"), right)
        .Text(QStringLiteral("mSubtotal"), {90, 0, 40, 5.5}, QStringLiteral("[Subtotal]"), right)
        .Numeric(QStringLiteral("%1.2f"))
        .Text(QStringLiteral("mTotal"), {130, 0, 50, 5.5}, QStringLiteral("[Total]"), right)
        .Numeric(QStringLiteral("%1.2f"))
        .AddBand(BandKind::Summary, 82)
        .Line(QStringLiteral("lnSummary"), {0, 1, 180, 0})
        .Font(bold)
        .Text(QStringLiteral("mGrand"), {0, 2, 60, 7}, Tr(539, QStringLiteral("Grand Total")))
        .Text(QStringLiteral("mGrandOrders"), {60, 2, 30, 7}, QStringLiteral("[SUM(Orders)]"), right)
        .Text(QStringLiteral("mGrandSubtotal"), {90, 2, 40, 7}, QStringLiteral("[SUM(Subtotal)]"), right)
        .Numeric(QStringLiteral("%1.2f"))
        .Text(QStringLiteral("mGrandTotal"), {130, 2, 50, 7}, QStringLiteral("[SUM(Total)]"), right)
        .Numeric(QStringLiteral("%1.2f"))
        .Chart(QStringLiteral("Chart1"), {0, 12, 180, 68}, QStringLiteral("[RepField]"), QStringLiteral("[Total]"))
        .Font(normal)
        .AddBand(BandKind::PageFooter, 8)
        .Font(small)
        .Line(QStringLiteral("lnFooter"), {0, 0.5, 180, 0})
        .Text(QStringLiteral("mPrinted"), {0, 1, 50, 6}, QStringLiteral("[PRINTDATE] [PRINTTIME]"))
        .Text(QStringLiteral("mPage"), {50, 1, 40, 6}, QStringLiteral("Page [PAGE#] of [TOTALPAGES#]"))
        .Text(QStringLiteral("mmoDocProduced"), {90, 1, 90, 6}, QString(), right)
        .Build();
}

// Registers ids 0 to 6 with the same SQL and caption functions; each function reads c.reportId to
// choose the unit and caption, and the layout lambda builds a new GenericLayout for every run.
void RegisterSalesByTimeReports() {
    for (int id = 0; id <= 6; ++id) {
        PrintableReport r;
        r.mainSql = sbtSql;
        r.layout = [](const ReportRunContext&) { return GenericLayout(); };
        r.captions = sbtCaptions;
        RegisterPrintableReport(id, std::move(r));
    }
}

} // namespace Reports
