/*
 * Builds the Physical Inventory printouts on the band engine from two static tables: one spec per
 * column (object name, translated title, row field, width) and one spec per layout (its columns
 * and the ones left blank for writing by hand). PhysInvLayout walks the chosen layout's columns
 * left to right twice, first for the page-header titles and then for the data band, so titles and
 * cells share the same x positions, and the summed width sizes the header and footer lines.
 * PreparePhysInv and ShowPhysInvLayout bind the caller's rows to a freshly built layout. TPhysInv
 * simply wraps a ready HTML table as its body.
 */
#include "reports/inventory/PhysInvReport.h"

#include "core/text/Tr.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"
#include "reports/html/ViewReport.h"

namespace Reports {

namespace {

using ReportEngine::BandKind;
using ReportEngine::LayoutBuilder;

// The enumerator values index the specs array in spec(), so a new column must be added at the same
// position in both.
enum PhysInvColumn { Code, Name, Note, PhysQty, OnhQty, Diff, AvgCost };

struct ColumnSpec {
    const char* object;
    int textId;
    const char* title;
    const char* field; // empty: a column left blank to write into
    double width;
};

// c indexes the array directly, so it must be one of the seven enumerators.
const ColumnSpec& spec(PhysInvColumn c) {
    static const ColumnSpec specs[] = {
        {"Code", 131, "Code", "code", 28},
        {"Name", 81, "Name", "name", 70},
        {"Note", 377, "Note", "", 46},
        {"PhysQty", 928, "Physical Qty", "physqty", 26},
        {"OnhQty", 929, "On Hand Qty", "onhqty", 26},
        {"Diff", 930, "Difference", "physdiff", 24},
        {"AvgCost", 939, "Average Cost", "avgonhcost", 26},
    };
    return specs[c];
}

struct LayoutSpec {
    const char* name;
    QList<PhysInvColumn> columns;
    // Consulted only for columns that also appear in columns.
    QList<PhysInvColumn> blank; // printed empty, to be filled in by hand
};

const LayoutSpec& layoutSpec(int layout) {
    static const LayoutSpec specs[kPhysInvLayouts] = {
        {"repWithoutOnHQty", {Code, Name, Note, PhysQty}, {Note, PhysQty}},
        {"repWithOnHQty", {Code, Name, Note, PhysQty, OnhQty}, {Note}},
        {"repWithDiff", {Code, Name, Diff, PhysQty, OnhQty}, {}},
        {"repWithCost", {Code, Name, Diff, PhysQty, OnhQty, AvgCost}, {}},
    };
    // Out-of-range numbers are clamped rather than refused: -1 gives layout 0 and 7 gives layout
    // 3.
    return specs[std::clamp(layout, 0, kPhysInvLayouts - 1)];
}

} // namespace

ReportEngine::Layout PhysInvLayout(int layout, const QString& reportName) {
    const LayoutSpec& ls = layoutSpec(layout);
    const QFont big(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    const QFont bold(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    const QFont normal(QStringLiteral("DejaVu Sans"), 9);
    const QFont small(QStringLiteral("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto isNumber = [](PhysInvColumn c) { return c == PhysQty || c == OnhQty || c == Diff || c == AvgCost; };
    // The counting sheet leaves room to write between the rows.
    const double rowHeight = ls.blank.isEmpty() ? 5.5 : 8;

    // The layout takes the spec's name, for example "repWithDiff" for layout 2.
    LayoutBuilder b(QString::fromLatin1(ls.name));
    b.AddBand(BandKind::ReportTitle, 24)
        .Picture(QStringLiteral("mHotelLogo"), {0, 0, 22, 22})
        .Font(big)
        .Text(QStringLiteral("mHotelName"), {26, 0, 160, 9}, QString())
        .Font(bold)
        .Text(QStringLiteral("mRepName"), {26, 11, 160, 7}, reportName);
    b.AddBand(BandKind::PageHeader, 8).Font(bold);
    double x = 0;
    for (PhysInvColumn c : ls.columns) {
        const ColumnSpec& cs = spec(c);
        // Each title is one unit narrower than its column, leaving a gap between neighbours; in
        // layout 0 the titles start at 0, 28, 98 and 144, and x ends at 170.
        b.Text(QStringLiteral("m%1Title").arg(QLatin1String(cs.object)), {x, 0, cs.width - 1, 7},
               Tr(cs.textId, QString::fromLatin1(cs.title)), isNumber(c) ? right : Qt::AlignLeft | Qt::AlignVCenter);
        x += cs.width;
    }
    // The line spans exactly the summed widths, so it matches the columns of the chosen layout.
    b.Line(QStringLiteral("lnHeader"), {0, 7.5, x, 0});
    b.AddBand(BandKind::MasterData, rowHeight).Font(normal);
    x = 0;
    for (PhysInvColumn c : ls.columns) {
        const ColumnSpec& cs = spec(c);
        const bool blank = ls.blank.contains(c);
        // A blank column gets no text at all; the others print their row field, for example
        // "[physqty]", so the row source must supply fields of those names.
        b.Text(QStringLiteral("m%1").arg(QLatin1String(cs.object)), {x, 0, cs.width - 1, rowHeight},
               blank ? QString() : QStringLiteral("[%1]").arg(QLatin1String(cs.field)),
               isNumber(c) ? right : Qt::AlignLeft | Qt::AlignVCenter);
        // The average cost gets only the two-decimal pattern, while the quantity columns also pass
        // "invqty" to Numeric.
        if (c == AvgCost)
            b.Numeric(QStringLiteral("%1.2f"));
        else if (isNumber(c))
            b.Numeric(QStringLiteral("%1.2f"), QStringLiteral("invqty"));
        if (blank)
            b.Line(QStringLiteral("ln%1").arg(QLatin1String(cs.object)), {x + 1, rowHeight - 0.5, cs.width - 3, 0});
        x += cs.width;
    }
    // The footer line reuses x from the data loop, which equals the header width since both loops
    // walk the same columns; the footer texts keep fixed positions up to 190.
    b.AddBand(BandKind::PageFooter, 8)
        .Font(small)
        .Line(QStringLiteral("lnFooter"), {0, 0.5, x, 0})
        .Text(QStringLiteral("mPage"), {0, 1, 30, 6}, QStringLiteral("[PAGE#]"))
        .Text(QStringLiteral("mCredit"), {30, 1, 110, 6},
              Tr(536, QStringLiteral("Document produced with Velmor Counterline")), Qt::AlignHCenter | Qt::AlignVCenter)
        .Text(QStringLiteral("mDate"), {140, 1, 50, 6}, QStringLiteral("[PRINTDATE]"), right);
    // Logo and number formats are applied to the built layout, so they reach the objects created
    // above.
    ReportEngine::Layout out = b.Build();
    RepUtils::FillPropertyLogo(out);
    RepUtils::ApplyMoneyFormat(out);
    RepUtils::ApplyQtyFormat(out);
    return out;
}

ReportEngine::PreparedReport PreparePhysInv(int layout, const QStringList& fields,
                                            const QVector<QVector<QVariant>>& rows, const QString& reportName) {
    // The source lives on the stack, so the pages are prepared while it is still in scope.
    ReportEngine::ListRowSource source(fields, rows);
    ReportEngine::Report report(PhysInvLayout(layout, reportName));
    report.BindMain(&source);
    report.Prepare();
    return report.Prepared();
}

void ShowPhysInvLayout(int layout, const QStringList& fields, const QVector<QVector<QVariant>>& rows,
                       const QString& reportName, QWidget* parent) {
    // The preview is modal, so the stack-held source and report remain in scope while it is shown.
    ReportEngine::ListRowSource source(fields, rows);
    ReportEngine::Report report(PhysInvLayout(layout, reportName));
    report.BindMain(&source);
    ReportEngine::ShowModalPreview(report, reportName, parent);
}

void ShowPhysInvHtml(const QString& table, QWidget* parent) {
    TPhysInv doc;
    doc.Table = table;
    ViewReport::ShowHtmlReport(doc.Render(), false, parent);
}

} // namespace Reports

TPhysInv::TPhysInv() {
    Title = Tr(862, QStringLiteral("Physical Inventory"));
    ShowDateForm = false;
}

void TPhysInv::BuildBody() {
    // Cleared first so that rendering the same document again does not repeat the table.
    Body.clear();
    AppendBody(Table);
}
