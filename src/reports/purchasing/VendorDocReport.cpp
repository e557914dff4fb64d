/*
 * Builds the band layout of the printable vendor document and fills it from one print job.
 * VendorDocLayout places every object at a fixed position. PrepareVendorDocLayout then sets texts,
 * formats and figures, and moves the shown tax rows and the Total up under the fee. VendorDocPrint
 * owns the two row sources and the report bound to them, so it must outlive any preview of that
 * report. ShowVendorDocPreview builds one print on the stack and hands its report to the modal
 * preview.
 */
#include "reports/purchasing/VendorDocReport.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"

#include <QApplication>
#include <QLocale>

namespace VendorDocReport {

using namespace ReportEngine;

namespace {

// Converts the literal byte by byte as Latin-1, so it is meant for the plain ASCII object names
// and texts used below.
QString S(const char* text) { return QString::fromLatin1(text); }

// The height of one totals row. The Summary rows are laid out in steps of this amount, and
// PrepareVendorDocLayout shifts the tax rows and the Total by the same amount.
constexpr double kLine = 5;
// The five fixed rows start at 2 and step by kLine: 2, 7, 12, 17 and 22. The fee row ends at 22 +
// 5 = 27, so the tax rows begin directly under it.
constexpr double kTaxTop = 27; // the first tax line in the totals band, under the fee

} // namespace

// The page is A4 with 10 mm margins on each side, which leaves 190 of printable width (210 − 20).
// That is why the right-hand columns and the rules end at x = 190.
Layout VendorDocLayout() {
    const QFont normal(S("DejaVu Sans"), 9);
    const QFont bold(S("DejaVu Sans"), 9, QFont::Bold);
    const QFont big(S("DejaVu Sans"), 16, QFont::Bold);
    const QFont small(S("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(S("frxVOrder"));
    b.Page(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter));
    // The logo picture and the name text both start empty. They are filled by the preparation
    // step, not by row fields.
    b.AddBand(BandKind::ReportTitle, 28, S("ReportTitle1"))
        .Picture(S("mHotelLogo"), {0, 0, 40, 25})
        .Text(S("mHotelName"), {45, 0, 145, 12}, QString())
        .Font(big);
    // Bracketed texts such as [company] are resolved against the main row source's fields. That
    // source has a single row, so this band prints once. The column headings sit at 72 and the
    // rule at 79.5, both inside the band's height of 80.
    b.AddBand(BandKind::MasterData, 80, S("MasterData1"))
        .Stretch()
        .Memo(S("mmoPropertyInfo"), {0, 0, 90, 26}, QString())
        .Font(normal)
        .Text(S("mmoVOrderTitle"), {100, 0, 90, 12}, S("Purchase Order"), right)
        .Font(big)
        .Text(S("lblVendorInfo"), {0, 30, 90, 6}, Tr(11120, S("Vendor Information")))
        .Font(bold)
        .Text(S("mVendorCompany"), {0, 36, 90, 5}, S("[company]"))
        .Font(normal)
        .Text(S("mVendorName"), {0, 41, 90, 5}, S("[fname] [lname]"))
        .Text(S("mVendorStreet1"), {0, 46, 90, 5}, S("[street1]"))
        .Text(S("mVendorStreet2"), {0, 51, 90, 5}, S("[street2]"))
        .Text(S("mVendorCity"), {0, 56, 90, 5}, S("[zip] [city]"))
        .Text(S("lblDate"), {110, 30, 35, 6}, Tr(11121, S("Date")))
        .Font(bold)
        .Text(S("mDate"), {145, 30, 45, 6}, S("[sdate]"), right)
        .Font(normal)
        .Text(S("lblCode"), {110, 36, 35, 6}, Tr(11122, S("Code")))
        .Font(bold)
        .Text(S("mCode"), {145, 36, 45, 6}, S("[code]"), right)
        .Font(normal)
        .Text(S("lblName"), {0, 72, 100, 7}, Tr(11123, S("Name")))
        .Font(bold)
        .Text(S("lblQty"), {100, 72, 25, 7}, Tr(11124, S("Qty")), right)
        .Text(S("lblCost"), {125, 72, 30, 7}, Tr(11125, S("Cost")), right)
        .Text(S("lblExtCost"), {155, 72, 35, 7}, Tr(11126, S("Ext Cost")), right)
        .Line(S("lnColumns"), {0, 79.5, 190, 0});
    // The band repeats once for each row of the detail source. Cost and ext cost are numeric
    // fields and get the "%2.2f" format here. Qty already arrives as formatted text, so it gets no
    // format.
    b.AddBand(BandKind::DetailData, 5.5, S("DetailData1"))
        .Text(S("mItemName"), {0, 0, 100, 5.5}, S("[Details.name]"))
        .Font(normal)
        .Text(S("mItemQty"), {100, 0, 25, 5.5}, S("[Details.qty]"), right)
        .Text(S("mItemCost"), {125, 0, 30, 5.5}, S("[Details.cost]"), right)
        .Numeric(S("%2.2f"))
        .Text(S("mItemExtCost"), {155, 0, 35, 5.5}, S("[Details.extcost]"), right)
        .Numeric(S("%2.2f"));
    // The rule at the top spans only the totals column, from x = 100 to x = 190.
    b.AddBand(BandKind::Summary, 90, S("Summary1")).Line(S("lnTotals"), {100, 0.5, 90, 0}).Font(normal);
    // Each row pairs a translated label (the English text is the fallback for Tr) with an empty
    // amount memo. PrepareVendorDocLayout fills the memo later.
    const struct {
        const char* label;
        const char* memo;
        int textId;
        const char* english;
    } rows[] = {{"lblSubtotal", "mmoSubtotal", 11127, "Subtotal"},
                {"lblDiscPerc", "mmoDiscPerc", 11128, "Discount %"},
                {"lblDiscount", "mmoDiscount", 11129, "Discount"},
                {"lblFreight", "mmoFreight", 11130, "Freight"},
                {"lblFee", "mmoFee", 11131, "Fee"}};
    // The first row starts just below the rule, which lies at 0.5.
    double top = 2;
    for (const auto& r : rows) {
        b.Text(S(r.label), {100, top, 55, kLine}, Tr(r.textId, S(r.english)))
            .Text(S(r.memo), {155, top, 35, kLine}, QString(), right);
        top += kLine;
    }
    // Six tax rows are laid out at 27, 32, …, 52. Their labels start empty.
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("lblTax%1").arg(n), {100, kTaxTop + (n - 1) * kLine, 55, kLine}, QString())
            .Text(QStringLiteral("mmoTax%1").arg(n), {155, kTaxTop + (n - 1) * kLine, 35, kLine}, QString(), right);
    // By default the Total sits at 27 + 6 × 5 = 57, under the sixth tax row. The notes label and
    // memo are placed at 64 and 70 on the left side. Their position does not depend on the tax
    // rows.
    b.Text(S("lblTotal"), {100, kTaxTop + 6 * kLine, 55, kLine}, Tr(11132, S("Total")))
        .Font(bold)
        .Text(S("mmoTotal"), {155, kTaxTop + 6 * kLine, 35, kLine}, QString(), right)
        .Text(S("lblNotes"), {0, 64, 90, 6}, Tr(11133, S("Instructions/Notes")))
        .Font(bold)
        .Memo(S("mmoNotes"), {0, 70, 190, 6}, S("[VOrderNotes]"))
        .Font(normal);
    b.AddBand(BandKind::PageFooter, 8, S("PageFooter1"))
        .Line(S("lnFooter"), {0, 0.5, 190, 0})
        .Font(small)
        .Text(S("mmoDocProduced"), {0, 1, 140, 6}, QString())
        .Text(S("mPage"), {140, 1, 50, 6}, S("Page [PAGE#]"), right);
    return b.Build();
}

// The tax loop below reads each tax label's visible flag. It therefore has to run after
// FillTaxLabels.
void PrepareVendorDocLayout(Layout& layout, const Services::VendorDocPrintJob& job) {
    RepUtils::FillPropertyLogo(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::ApplyQtyFormat(layout);
    layout.SetText(S("mmoVOrderTitle"), job.title);
    RepUtils::FillTaxLabels(layout, false);
    RepUtils::FillPropertyInfo(layout);
    RepUtils::FillDocProduced(layout);

    layout.SetText(S("mmoSubtotal"), POSUtils::FormatAmount(job.subtotal));
    // The percentage is written with the amount format plus a trailing '%'.
    layout.SetText(S("mmoDiscPerc"), POSUtils::FormatAmount(job.discPerc) + QLatin1Char('%'));
    layout.SetText(S("mmoDiscount"), POSUtils::FormatAmount(job.discount));
    layout.SetText(S("mmoFreight"), POSUtils::FormatAmount(job.freight));
    layout.SetText(S("mmoFee"), POSUtils::FormatAmount(job.fee));
    // The visible taxes close up under the fee; Total follows the last of them.
    double top = kTaxTop;
    // Every tax memo gets its amount, but only rows whose label is visible are moved. For example,
    // if only taxes 1 and 3 are visible, tax 1 moves to 27 and tax 3 to 32, and the Total to 37.
    // With no visible tax, the Total moves to 27, directly under the fee. Hidden rows keep their
    // original positions.
    for (int n = 1; n <= 6; ++n) {
        const QString label = QStringLiteral("lblTax%1").arg(n), memo = QStringLiteral("mmoTax%1").arg(n);
        layout.SetText(memo, POSUtils::FormatAmount(job.tax[n - 1]));
        const ReportObject* shown = layout.FindObject(label);
        // A tax label that cannot be found is treated like a hidden one.
        if (!shown || !shown->visible)
            continue;
        // The label and its memo are moved together so the row stays aligned.
        for (const QString& name : {label, memo})
            if (ReportObject* o = layout.FindObject(name))
                o->rect.moveTop(top);
        top += kLine;
    }
    for (const char* name : {"lblTotal", "mmoTotal"})
        if (ReportObject* o = layout.FindObject(S(name)))
            o->rect.moveTop(top);
    // The Total's text is set here. Its position has already been set by the loop above.
    layout.SetText(S("mmoTotal"), POSUtils::FormatAmount(job.total));
}

VendorDocPrint::VendorDocPrint(const Services::VendorDocPrintJob& job) {
    // Names and notes travel as row fields, so they print as typed (a "[" in them is no expression).
    m_doc = std::make_unique<ListRowSource>(
        QStringList{S("company"), S("fname"), S("lname"), S("street1"), S("street2"), S("zip"), S("city"), S("code"),
                    S("sdate")},
        QVector<QVector<QVariant>>{{job.company, job.fname, job.lname, job.street1, job.street2, job.zip, job.city,
                                    QString::number(job.code),
                                    QLocale().toString(job.date.date(), QLocale::ShortFormat)}});
    QVector<QVector<QVariant>> lines;
    // The ext cost is calculated as cost × qty (for example, 4 × 2.50 = 10.00). Qty is stored
    // already formatted, while cost and ext cost stay numeric so that the layout's "%2.2f" format
    // applies to them.
    for (const Services::VendorDocLine& l : job.lines)
        lines.append({l.name, POSUtils::FormatQty(l.qty), l.cost, l.cost * l.qty});
    m_lines =
        std::make_unique<ListRowSource>(QStringList{S("name"), S("qty"), S("cost"), S("extcost")}, std::move(lines));
    Layout layout = VendorDocLayout();
    PrepareVendorDocLayout(layout, job);
    // m_report is declared after m_doc and m_lines, so it is destroyed before the row sources it
    // points to.
    m_report = std::make_unique<Report>(std::move(layout));
    m_report->BindMain(m_doc.get());
    m_report->BindDetail(m_lines.get());
    // The notes are captured by value. The name VOrderNotes is matched regardless of case, and
    // every other name yields nullopt.
    m_report->SetValueCallback([notes = job.notes](const QString& name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("VOrderNotes"), Qt::CaseInsensitive) == 0)
            return notes;
        return std::nullopt;
    });
}

VendorDocPrint::~VendorDocPrint() = default;

void VendorDocPrintoutService::ShowVendorDocPreview(const Services::VendorDocPrintJob& job) {
    // The print lives on the stack until the modal preview returns.
    VendorDocPrint print(job);
    ShowModalPreview(print.report(), job.title, QApplication::activeWindow());
}

VendorDocPrintoutService& TheVendorDocPrintoutService() {
    // A function-local static, created on the first call and shared by every later call.
    static VendorDocPrintoutService service;
    return service;
}

} // namespace VendorDocReport
