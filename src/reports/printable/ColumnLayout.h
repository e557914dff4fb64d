#pragma once
// The printable reports' common bands and a layout built from a table of columns: the title band
// (logo "mHotelLogo", business name "mHotelName", caption "mRepName", period "mPeriod", sales location
// "mSalesLocation", stock location "mStockLocation" on request), the column headings, one data row per
// main row, a summary row headed "Grand Total" with the columns' sums and an optional chart "Chart1",
// and the page footer (print date, page number, "mmoDocProduced").

#include "reports/engine/ReportLayout.h"

#include <QList>
#include <QString>

namespace Reports::Printable {

// How a column's values print: as the field gives it (left, or right for a count), money (the money
// format), a quantity ("invqty", the quantity format), a percentage with its own format, or a plain
// number with one (minutes) or two (hours) decimals that the money format leaves alone.
enum class ColumnFormat { Plain, Count, Money, Quantity, Percent, OneDecimal, TwoDecimals };

struct Column {
    QString name; // objects "m<name>Header", "m<name>", "mGrand<name>"
    QString heading; // translated
    double width = 30; // millimetres; the columns share 190
    QString value; // data row expression, "[Total]"
    QString summary; // summary expression, "[SUM(Total)]"; empty: nothing
    ColumnFormat format = ColumnFormat::Plain;
    QString headerObject; // empty: "m<name>Header"
};

struct ChartSpec {
    QString category; // "[ItemName]"
    QString value; // "[Total]"
};

void AddTitleBand(ReportEngine::LayoutBuilder& b, bool stockLocation = false);
// The display format of the format on the object added last.
void ApplyColumnFormat(ReportEngine::LayoutBuilder& b, ColumnFormat format);
void AddPageFooter(ReportEngine::LayoutBuilder& b);

// The layout of that name over the columns; the first column's summary cell is the "Grand Total"
// caption (grandCaption, none when empty) unless the column has a summary of its own. With chart, "Chart1" under the
// summary row.
ReportEngine::Layout ColumnLayout(const QString& name, const QList<Column>& columns, const QString& grandCaption,
                                  const ChartSpec* chart = nullptr);

} // namespace Reports::Printable
