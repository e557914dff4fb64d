#pragma once
// The fixture layout of the band engine's tests: a title band with logo, business and report name,
// column headings, one data band of three columns (day, money total, quantity), a summary with the
// grand total and a page footer with the page number and the produced-with line.
#include "reports/engine/ReportLayout.h"

namespace ReportEngine {

inline Layout Fixture(const QImage& designedLogo) {
    return LayoutBuilder("fixture")
        .Page(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 10, 15, 10),
                          QPageLayout::Millimeter))
        .AddBand(BandKind::ReportTitle, 30)
        .Picture("mHotelLogo", {0, 0, 20, 20}, designedLogo)
        .Text("mHotelName", {25, 0, 100, 8}, "")
        .Text("mRepName", {25, 10, 100, 8}, "Sales by day")
        .AddBand(BandKind::ColumnHeader, 8)
        .Text("m1Column", {0, 0, 40, 8}, "Day")
        .Text("mTotalHeader", {40, 0, 40, 8}, "Total", Qt::AlignRight | Qt::AlignVCenter)
        .Text("mQtyHeader", {80, 0, 40, 8}, "Qty", Qt::AlignRight | Qt::AlignVCenter)
        .AddBand(BandKind::MasterData, 6)
        .Text("mDay", {0, 0, 40, 6}, "[RepField]")
        .Text("mTotal", {40, 0, 40, 6}, "[Total]", Qt::AlignRight | Qt::AlignVCenter)
        .Numeric("%2.2f")
        .Text("mQty", {80, 0, 40, 6}, "[invqty]", Qt::AlignRight | Qt::AlignVCenter)
        .Numeric("%2.2f", "invqty")
        .AddBand(BandKind::Summary, 8)
        .Text("mGrand", {0, 0, 40, 8}, "Grand Total")
        .Text("mGrandTotal", {40, 0, 40, 8}, "[SUM(Total)]", Qt::AlignRight | Qt::AlignVCenter)
        .Numeric("%2.2f")
        .AddBand(BandKind::PageFooter, 8)
        .Text("mPrinted", {0, 0, 60, 8}, "Page [PAGE#] of [TOTALPAGES#]")
        .Text("mmoDocProduced", {60, 0, 120, 8}, "")
        .Variable("RepField", "<frDBDataSet.\"Day\">")
        .Build();
}

} // namespace ReportEngine
