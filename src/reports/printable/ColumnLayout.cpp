/*
 * Builds printable report layouts through LayoutBuilder, with bands added in page order: title,
 * column headings, data row, summary and page footer. Text, Numeric and Font calls apply to the
 * band or object added last, so a format call must follow the Text it formats. Columns are placed
 * left to right by summing their widths. That sum also sets the length of the header and summary
 * rules and the chart's width.
 */
#include "reports/printable/ColumnLayout.h"

#include <QFont>

namespace Reports::Printable {

using namespace ReportEngine;

namespace {

QFont clFont(int size, bool bold = false) {
    return QFont(QStringLiteral("DejaVu Sans"), size, bold ? QFont::Bold : QFont::Normal);
}

} // namespace

// Plain and Count set no display format. Money uses the bare "%1.2f". The other formats pass their
// own named kind alongside the precision.
void ApplyColumnFormat(LayoutBuilder& b, ColumnFormat format) {
    switch (format) {
    case ColumnFormat::Plain:
    case ColumnFormat::Count: break;
    case ColumnFormat::Money: b.Numeric(QStringLiteral("%1.2f")); break;
    case ColumnFormat::Quantity: b.Numeric(QStringLiteral("%1.3f"), QStringLiteral("invqty")); break;
    case ColumnFormat::Percent: b.Numeric(QStringLiteral("%1.2f"), QStringLiteral("percent")); break;
    case ColumnFormat::OneDecimal: b.Numeric(QStringLiteral("%1.1f"), QStringLiteral("decimal")); break;
    case ColumnFormat::TwoDecimals: b.Numeric(QStringLiteral("%1.2f"), QStringLiteral("decimal")); break;
    }
}

// The title band is 34 high, or 40 when the stock-location row is added at y 28. Its text rows
// start at x 28, just right of the 24-wide logo, and are left empty here.
void AddTitleBand(LayoutBuilder& b, bool stockLocation) {
    b.AddBand(BandKind::ReportTitle, stockLocation ? 40 : 34)
        .Picture(QStringLiteral("mHotelLogo"), {0, 0, 24, 24})
        .Font(clFont(14, true))
        .Text(QStringLiteral("mHotelName"), {28, 0, 160, 9}, QString())
        .Font(clFont(9, true))
        .Text(QStringLiteral("mRepName"), {28, 10, 160, 6}, QString())
        .Font(clFont(9))
        .Text(QStringLiteral("mPeriod"), {28, 16, 160, 6}, QString())
        .Text(QStringLiteral("mSalesLocation"), {28, 22, 160, 6}, QString());
    if (stockLocation)
        b.Text(QStringLiteral("mStockLocation"), {28, 28, 160, 6}, QString());
}

// The footer splits its width into three cells, 0–50, 50–90 and 90–190, under a rule at y 0.5.
void AddPageFooter(LayoutBuilder& b) {
    b.AddBand(BandKind::PageFooter, 8)
        .Font(clFont(7))
        .Line(QStringLiteral("lnFooter"), {0, 0.5, 190, 0})
        .Text(QStringLiteral("mPrinted"), {0, 1, 50, 6}, QStringLiteral("[PRINTDATE] [PRINTTIME]"))
        .Text(QStringLiteral("mPage"), {50, 1, 40, 6}, QStringLiteral("Page [PAGE#] of [TOTALPAGES#]"))
        .Text(QStringLiteral("mmoDocProduced"), {90, 1, 100, 6}, QString(), Qt::AlignRight | Qt::AlignVCenter);
}

// Example: columns of widths 90, 50 and 50 start at x 0, 90 and 140, and the total width is 190.
Layout ColumnLayout(const QString& name, const QList<Column>& columns, const QString& grandCaption,
                    const ChartSpec* chart) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto align = [&](const Column& c) {
        return c.format == ColumnFormat::Plain ? Qt::AlignLeft | Qt::AlignVCenter : right;
    };
    double width = 0;
    for (const Column& c : columns)
        width += c.width;

    LayoutBuilder b(name);
    AddTitleBand(b);

    b.AddBand(BandKind::ColumnHeader, 8).Font(clFont(9, true));
    double x = 0;
    for (const Column& c : columns) {
        // For a column named "Total" the default header object is "mTotalHeader". A non-empty
        // headerObject replaces that name.
        const QString header =
            c.headerObject.isEmpty() ? QLatin1Char('m') + c.name + QStringLiteral("Header") : c.headerObject;
        b.Text(header, {x, 0, c.width, 7}, c.heading, align(c));
        x += c.width;
    }
    b.Line(QStringLiteral("lnHeader"), {0, 7.5, width, 0});

    b.AddBand(BandKind::MasterData, 5.5).Font(clFont(9));
    x = 0;
    for (const Column& c : columns) {
        b.Text(QLatin1Char('m') + c.name, {x, 0, c.width, 5.5}, c.value, align(c));
        ApplyColumnFormat(b, c.format);
        x += c.width;
    }

    // With a chart the summary band grows to 82, holding the chart at y 12 with height 68, which
    // ends at 80. Without one it is 10.
    b.AddBand(BandKind::Summary, chart ? 82 : 10)
        .Line(QStringLiteral("lnSummary"), {0, 1, width, 0})
        .Font(clFont(9, true));
    x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (!c.summary.isEmpty()) {
            b.Text(QStringLiteral("mGrand") + c.name, {x, 2, c.width, 7}, c.summary, align(c));
            ApplyColumnFormat(b, c.format);
        } else if (i == 0 && !grandCaption.isEmpty()) {
            b.Text(QStringLiteral("mGrand"), {x, 2, c.width, 7}, grandCaption);
        }
        x += c.width;
    }
    if (chart)
        b.Chart(QStringLiteral("Chart1"), {0, 12, width, 68}, chart->category, chart->value).Font(clFont(9));

    AddPageFooter(b);
    return b.Build();
}

} // namespace Reports::Printable
