/*
 * Builds a master/detail printable layout with the same title band, heading layout and page footer
 * as ColumnLayout. Every data row goes through mdRow. A member pointer picks which expression of
 * each column fills the master, detail, footer or summary band. The group footer band exists only
 * when a group field is given.
 */
#include "reports/printable/MasterDetailLayout.h"

#include <QFont>

namespace Reports::Printable {

using namespace ReportEngine;

namespace {

QFont mdFont(bool bold = false) { return QFont(QStringLiteral("DejaVu Sans"), 9, bold ? QFont::Bold : QFont::Normal); }

Qt::Alignment mdAlign(const MasterDetailColumn& c) {
    return c.format == ColumnFormat::Plain ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
}

// One row of cells: expression of each column (or the caption in the first column when it has none).
void mdRow(LayoutBuilder& b, const QList<MasterDetailColumn>& columns, const QString& prefix,
           QString MasterDetailColumn::*expression, const QString& caption, double top) {
    // x accumulates column widths, so cells line up with the headings built from the same list.
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const MasterDetailColumn& c = columns[i];
        // The caller's member pointer picks the expression; for example,
        // &MasterDetailColumn::detail reads each column's detail text.
        const QString text = c.*expression;
        if (!text.isEmpty()) {
            b.Text(prefix + c.name, {x, top, c.width, 5.5}, text, mdAlign(c));
            ApplyColumnFormat(b, c.format);
        } else if (i == 0 && !caption.isEmpty()) {
            // The caption object is named by the bare prefix, for example "mGrand", not prefix
            // plus column name.
            b.Text(prefix, {x, top, c.width, 5.5}, caption);
        }
        x += c.width;
    }
}

} // namespace

Layout MasterDetailLayout(const QString& name, const QList<MasterDetailColumn>& columns, const QString& groupField,
                          const QString& footerCaption, const QString& grandCaption) {
    double width = 0;
    for (const MasterDetailColumn& c : columns)
        width += c.width;

    LayoutBuilder b(name);
    AddTitleBand(b);

    b.AddBand(BandKind::ColumnHeader, 8).Font(mdFont(true));
    double x = 0;
    for (const MasterDetailColumn& c : columns) {
        b.Text(QLatin1Char('m') + c.name + QStringLiteral("Header"), {x, 0, c.width, 7}, c.heading, mdAlign(c));
        x += c.width;
    }
    b.Line(QStringLiteral("lnHeader"), {0, 7.5, width, 0});

    // The master row is bold, sits at top 1 in a 6.5 band, and precedes each master's 5.5-high
    // detail rows.
    b.AddBand(BandKind::MasterData, 6.5).Font(mdFont(true));
    mdRow(b, columns, QStringLiteral("mMaster"), &MasterDetailColumn::master, {}, 1);
    b.AddBand(BandKind::DetailData, 5.5).Font(mdFont());
    mdRow(b, columns, QStringLiteral("mDetail"), &MasterDetailColumn::detail, {}, 0);
    // The footer band is named "GroupFooter1" and is keyed on groupField. It repeats once per
    // value of that field.
    if (!groupField.isEmpty()) {
        b.AddBand(BandKind::GroupFooter, 7, QStringLiteral("GroupFooter1"), groupField)
            .Font(mdFont(true))
            .Line(QStringLiteral("lnFooter1"), {0, 0.5, width, 0});
        mdRow(b, columns, QStringLiteral("mFooter"), &MasterDetailColumn::footer, footerCaption, 1);
    }
    b.AddBand(BandKind::Summary, 10).Line(QStringLiteral("lnSummary"), {0, 1, width, 0}).Font(mdFont(true));
    mdRow(b, columns, QStringLiteral("mGrand"), &MasterDetailColumn::summary, grandCaption, 2);
    AddPageFooter(b);
    return b.Build();
}

} // namespace Reports::Printable
