/*
 * Builds a demonstration banded report. SampleLayout describes the bands and their items through
 * the layout builder, then passes the finished layout through the RepUtils helpers. SampleRows
 * generates a fixed in-memory table of dated sales lines. PrepareSampleReport and ShowSampleReport
 * both bind those rows to a Report over that layout: the first returns the prepared result and the
 * second hands the report to the modal preview. The rows come out one day at a time, so the Date
 * group bands see each date as one consecutive run.
 */
#include "reports/engine/SampleReport.h"

#include "core/text/Tr.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"

namespace ReportEngine {

Layout SampleLayout() {
    QFont bold(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    QFont big(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    QFont normal(QStringLiteral("DejaVu Sans"), 9);
    QFont small(QStringLiteral("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each AddBand starts a new band, and the calls after it place items into that band. The four
    // columns use the x ranges 0–60, 60–90, 90–130 and 130–180, which together span the 180-wide
    // rules drawn in the header, summary and footer.
    Layout layout =
        LayoutBuilder(QStringLiteral("frReport"))
            .AddBand(BandKind::ReportTitle, 28)
            .Picture(QStringLiteral("mHotelLogo"), {0, 0, 24, 24})
            .Font(big)
            .Text(QStringLiteral("mHotelName"), {28, 0, 150, 9}, QString())
            .Font(bold)
            .Text(QStringLiteral("mRepName"), {28, 10, 150, 6}, QStringLiteral("Sample Report"))
            .Font(normal)
            .Text(QStringLiteral("mPeriod"), {28, 16, 150, 6}, QStringLiteral("Period: All Dates"))
            .AddBand(BandKind::ColumnHeader, 8)
            .Font(bold)
            .Text(QStringLiteral("m1Column"), {0, 0, 60, 7}, QStringLiteral("Item"))
            .Text(QStringLiteral("mQtyHeader"), {60, 0, 30, 7}, QStringLiteral("Qty"), right)
            .Text(QStringLiteral("mSubtotalHeader"), {90, 0, 40, 7}, QStringLiteral("SubTotal"), right)
            .Text(QStringLiteral("mTotalHeader"), {130, 0, 50, 7}, QStringLiteral("Total"), right)
            .Line(QStringLiteral("lnHeader"), {0, 7.5, 180, 0})
            .AddBand(BandKind::GroupHeader, 7, QStringLiteral("DayHeader"), QStringLiteral("Date"))
            .Text(QStringLiteral("mDay"), {0, 0, 100, 7}, QStringLiteral("[Date]"))
            .AddBand(BandKind::MasterData, 5.5)
            .Text(QStringLiteral("mName"), {4, 0, 56, 5.5}, QStringLiteral("[Name]"))
            .Font(normal)
            .Text(QStringLiteral("mQty"), {60, 0, 30, 5.5}, QStringLiteral("[Qty]"), right)
            .Numeric(QStringLiteral("%1.3f"), QStringLiteral("invqty"))
            .Text(QStringLiteral("mSubtotal"), {90, 0, 40, 5.5}, QStringLiteral("[Subtotal]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .Text(QStringLiteral("mTotal"), {130, 0, 50, 5.5}, QStringLiteral("[Total]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .AddBand(BandKind::GroupFooter, 8, QStringLiteral("DayFooter"), QStringLiteral("Date"))
            .Font(bold)
            .Text(QStringLiteral("mDayTotal"), {4, 0, 56, 6}, QStringLiteral("Total"))
            .Text(QStringLiteral("mDaySubtotal"), {90, 0, 40, 6}, QStringLiteral("[SUM(Subtotal)]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .Text(QStringLiteral("mDaySum"), {130, 0, 50, 6}, QStringLiteral("[SUM(Total)]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .AddBand(BandKind::Summary, 72)
            .Line(QStringLiteral("lnSummary"), {0, 1, 180, 0})
            .Text(QStringLiteral("mGrand"), {0, 2, 60, 7}, QStringLiteral("Grand Total"))
            .Text(QStringLiteral("mGrandSubtotal"), {90, 2, 40, 7}, QStringLiteral("[SUM(Subtotal)]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .Text(QStringLiteral("mGrandTotal"), {130, 2, 50, 7}, QStringLiteral("[SUM(Total)]"), right)
            .Numeric(QStringLiteral("%1.2f"))
            .Chart(QStringLiteral("Chart1"), {0, 12, 180, 58}, QStringLiteral("[Name]"), QStringLiteral("[Total]"))
            .Font(normal)
            .AddBand(BandKind::PageFooter, 8)
            .Font(small)
            .Line(QStringLiteral("lnFooter"), {0, 0.5, 180, 0})
            .Text(QStringLiteral("mPrinted"), {0, 1, 50, 6}, QStringLiteral("[PRINTDATE] [PRINTTIME]"))
            .Text(QStringLiteral("mPage"), {50, 1, 40, 6}, QStringLiteral("Page [PAGE#] of [TOTALPAGES#]"))
            .Text(QStringLiteral("mmoDocProduced"), {90, 1, 90, 6}, QString(), right)
            .Build();
    // The helpers run on the built layout, so they see every item that the chain above created.
    RepUtils::FillPropertyLogo(layout);
    RepUtils::FillDocProduced(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::ApplyQtyFormat(layout);
    return layout;
}

namespace {

// Produces 14 days times 6 items, 84 rows in all; each row's five values are appended in the same
// order as the column names passed at the end.
ListRowSource SampleRows() {
    const QStringList items{QStringLiteral("Espresso"),     QStringLiteral("Cappuccino"),
                            QStringLiteral("Bagel"),        QStringLiteral("Club sandwich"),
                            QStringLiteral("Orange juice"), QStringLiteral("Cheesecake")};
    // prices[i] belongs to items[i], and the loop indexes prices by item position, so both lists
    // must keep the same length and order.
    const double prices[] = {2.2, 3.1, 2.75, 7.9, 3.4, 4.6};
    QVector<QVector<QVariant>> rows;
    const QDate start(2026, 3, 2);
    for (int day = 0; day < 14; ++day)
        for (int i = 0; i < items.size(); ++i) {
            // qty runs from 1 to 11. For day 2 and item 1 (Cappuccino), 14 + 3 = 17 and 17 % 11 =
            // 6, so qty is 7, subtotal is 7 × 3.1 = 21.7 and total is 21.7 × 1.08 = 23.436.
            const double qty = 1 + (day * 7 + i * 3) % 11;
            const double subtotal = qty * prices[i];
            rows.append({start.addDays(day), items[i], qty, subtotal, subtotal * 1.08});
        }
    return ListRowSource({QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Qty"),
                          QStringLiteral("Subtotal"), QStringLiteral("Total")},
                         rows);
}

} // namespace

// The row source is a local bound by pointer, so binding and preparing both happen here while it
// is alive; only the prepared result leaves the function.
PreparedReport PrepareSampleReport() {
    ListRowSource source = SampleRows();
    Report report(SampleLayout());
    report.BindMain(&source);
    report.Prepare();
    return report.Prepared();
}

// As in PrepareSampleReport, the source and the report live on this stack frame for the whole
// preview call, which receives the report unprepared.
void ShowSampleReport(QWidget* parent) {
    ListRowSource source = SampleRows();
    Report report(SampleLayout());
    report.BindMain(&source);
    ShowModalPreview(report, Tr(10131, QStringLiteral("Sample Report")), parent);
}

} // namespace ReportEngine
