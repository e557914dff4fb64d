/*
 * Builds the invoice and quote printout: InvoiceLayout draws every object in its designed place,
 * PrepareInvoiceLayout fills it for one job, and InvoicePrint binds two row sources, a single
 * order row for the header and one row per bill line for the details. All six tax pairs and the
 * tips pair are designed at the same spot below the discount line and hidden; SetTotalLines shows
 * only the used ones, stacks them one line apart and moves Total under the last. The layout must
 * be filled before it is moved into the Report. InvoicePrint owns sources and report together so
 * the report's bound pointers stay valid for the preview.
 */
#include "reports/invoice/InvoiceReport.h"

#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"

#include <QApplication>

namespace InvoiceReport {

using namespace ReportEngine;

namespace {

// Latin-1 conversion, used only for the ASCII literals of this file.
QString S(const char* text) { return QString::fromLatin1(text); }

constexpr double kLineHeight = 5;
// Also the fallback position in SetTotalLines when the layout has no "mmoDiscount" object.
constexpr double kDiscountTop = 7; // the discount line in the totals band

} // namespace

Layout InvoiceLayout() {
    const QFont normal(S("DejaVu Sans"), 9);
    const QFont bold(S("DejaVu Sans"), 9, QFont::Bold);
    const QFont big(S("DejaVu Sans"), 16, QFont::Bold);
    const QFont small(S("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(S("frxInvoice"));
    // A4 portrait with 10 mm margins leaves 190 mm of width, the extent every full-width line and
    // the right-most column (155 + 35) use.
    b.Page(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter));
    b.AddBand(BandKind::ReportTitle, 28, S("ReportTitle1"))
        .Picture(S("mHotelLogo"), {0, 0, 40, 25})
        .Text(S("mHotelName"), {45, 0, 145, 12}, QString())
        .Font(big);
    // The column titles at 72 and their underline at 79.5 sit at the bottom of this 80-high band,
    // so the detail rows follow directly below them.
    b.AddBand(BandKind::MasterData, 80, S("MasterData1"))
        .Stretch()
        .Memo(S("mmoPropertyInfo"), {0, 0, 90, 26}, QString())
        .Font(normal)
        .Text(S("mmoSOrderTitle"), {110, 0, 80, 12}, S("Invoice"), right)
        .Font(big)
        .Text(S("lblClientInfo"), {0, 30, 90, 6}, S("Client Information"))
        .Font(bold)
        .Text(S("mClientCompany"), {0, 36, 90, 5}, S("[company]"))
        .Font(normal)
        .Text(S("mClientName"), {0, 41, 90, 5}, S("[fname] [lname]"))
        .Text(S("mClientStreet1"), {0, 46, 90, 5}, S("[street1]"))
        .Text(S("mClientStreet2"), {0, 51, 90, 5}, S("[street2]"))
        .Text(S("mClientCity"), {0, 56, 90, 5}, S("[zip] [city]"))
        .Text(S("lblOrderNo"), {110, 30, 35, 6}, S("Order No"))
        .Font(bold)
        .Text(S("mOrderNo"), {145, 30, 45, 6}, S("[orderno]"), right)
        .Font(normal)
        .Text(S("lblDate"), {110, 36, 35, 6}, S("Date"))
        .Font(bold)
        .Text(S("mDate"), {145, 36, 45, 6}, S("[sdate]"), right)
        .Font(normal)
        .Text(S("lblName"), {0, 72, 100, 7}, S("Name"))
        .Font(bold)
        .Text(S("lblQty"), {100, 72, 25, 7}, S("Qty"), right)
        .Text(S("lblPrice"), {125, 72, 30, 7}, S("Price"), right)
        .Text(S("lblTotal"), {155, 72, 35, 7}, S("Total"), right)
        .Line(S("lnColumns"), {0, 79.5, 190, 0});
    // The "Details." fields are answered by the detail source bound in InvoicePrint; price and
    // total are numbers formatted here, while the quantity arrives as text already formatted.
    b.AddBand(BandKind::DetailData, 5.5, S("DetailData1"))
        .Text(S("mItemName"), {0, 0, 100, 5.5}, S("[Details.name]"))
        .Font(normal)
        .Text(S("mItemQty"), {100, 0, 25, 5.5}, S("[Details.SOItemsQty]"), right)
        .Text(S("mItemPrice"), {125, 0, 30, 5.5}, S("[Details.price]"), right)
        .Numeric(S("%2.2f"))
        .Text(S("mItemTotal"), {155, 0, 35, 5.5}, S("[Details.total]"), right)
        .Numeric(S("%2.2f"));
    b.AddBand(BandKind::Summary, 90, S("MasterData2"))
        .Line(S("lnTotals"), {100, 0.5, 90, 0})
        .Text(S("lblSubtotal"), {100, 2, 55, kLineHeight}, S("Subtotal"))
        .Font(normal)
        .Text(S("mmoSubtotal"), {155, 2, 35, kLineHeight}, QString(), right)
        .Text(S("lblDiscount"), {100, kDiscountTop, 30, kLineHeight}, S("Discount"))
        .Text(S("mmoDiscPerc"), {130, kDiscountTop, 25, kLineHeight}, QString(), right)
        .Text(S("mmoDiscount"), {155, kDiscountTop, 35, kLineHeight}, QString(), right);
    // All twelve tax objects share top kDiscountTop + kLineHeight = 12; SetTotalLines moves and
    // shows the ones in use.
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTaxName%1").arg(n), {100, kDiscountTop + kLineHeight, 55, kLineHeight}, QString())
            .Hidden()
            .Text(QStringLiteral("mmoTaxTotal%1").arg(n), {155, kDiscountTop + kLineHeight, 35, kLineHeight}, QString(),
                  right)
            .Hidden();
    // The tips pair starts at the same top 12, and Total at 60 is only its designed place:
    // SetTotalLines moves both.
    b.Text(S("mmoTipsName"), {100, kDiscountTop + kLineHeight, 55, kLineHeight}, QString())
        .Hidden()
        .Text(S("mmoTipsTotal"), {155, kDiscountTop + kLineHeight, 35, kLineHeight}, QString(), right)
        .Hidden()
        .Text(S("mmoTotalName"), {100, 60, 55, kLineHeight}, S("Total"))
        .Font(bold)
        .Text(S("mmoTotalTotal"), {155, 60, 35, kLineHeight}, QString(), right)
        .Text(S("lblNotes"), {0, 70, 90, 6}, S("Instructions/Notes"))
        .Font(bold)
        .Memo(S("mmoNotes"), {0, 76, 190, 6}, S("[InvoiceNotes]"))
        .Font(normal)
        .Memo(S("mmoCustomSummary"), {0, 84, 190, 6}, QString());
    b.AddBand(BandKind::PageFooter, 8, S("PageFooter1"))
        .Line(S("lnFooter"), {0, 0.5, 190, 0})
        .Font(small)
        .Text(S("mmoDocProduced"), {0, 1, 140, 6}, QString())
        .Text(S("mPage"), {140, 1, 50, 6}, S("Page [PAGE#]"), right);
    return b.Build();
}

void SetTotalLines(Layout& layout, const POSUtils::OrderTotals& totals) {
    const auto& settings = POSUtils::Settings();
    const ReportObject* discount = layout.FindObject(S("mmoDiscount"));
    // Counting starts at the discount object's bottom with its height as the step, so a moved or
    // resized discount line carries the others along; by design top is 12 and step 5.
    double top = discount ? discount->rect.bottom() : kDiscountTop + kLineHeight;
    const double step = discount ? discount->rect.height() : kLineHeight;
    auto place = [&](const QString& nameMemo, const QString& totalMemo, bool used, const QString& caption,
                     double amount) {
        // Visibility is set before the early return, so an unused pair is hidden even if an
        // earlier call on the same layout showed it.
        layout.SetVisible(nameMemo, used);
        layout.SetVisible(totalMemo, used);
        if (!used)
            return;
        layout.SetText(nameMemo, caption);
        layout.SetText(totalMemo, POSUtils::FormatAmount(amount));
        // A missing object is skipped, but top still advances for the pair.
        for (const QString& name : {nameMemo, totalMemo})
            if (ReportObject* o = layout.FindObject(name))
                o->rect.moveTop(top);
        // Only shown pairs advance top: with tax 1, tax 3 and tips in use they land at 12, 17 and
        // 22, and Total at 27.
        top += step;
    };
    // Tax 1 is shown whatever CalcTax[0] says; taxes 2 to 6 follow CalcTax[1] to CalcTax[5], and
    // names and amounts use the same zero-based index.
    for (int n = 1; n <= 6; ++n)
        place(QStringLiteral("mmoTaxName%1").arg(n), QStringLiteral("mmoTaxTotal%1").arg(n),
              n == 1 || settings.CalcTax[n - 1], settings.TaxName[n - 1], totals.OrderTax[n - 1]);
    // The tips show whenever the percentage is not 0, even if the amount works out to 0.
    place(S("mmoTipsName"), S("mmoTipsTotal"), totals.OrderTipsPercent != 0, settings.TipsName, totals.OrderTips);
    // Total is placed after the last shown line, replacing its designed top of 60.
    for (const char* name : {"mmoTotalName", "mmoTotalTotal"})
        if (ReportObject* o = layout.FindObject(S(name)))
            o->rect.moveTop(top);
}

void PrepareInvoiceLayout(Layout& layout, const Services::InvoicePrintJob& job) {
    RepUtils::FillPropertyLogo(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::ApplyQtyFormat(layout);
    RepUtils::FillPropertyInfo(layout);
    // Replaces the designed "Invoice" text, so a quote reads "Quote" in the title as well as in
    // the preview caption.
    layout.SetText(S("mmoSOrderTitle"), job.quote ? Tr(889, S("Quote")) : Tr(890, S("Invoice")));
    const POSUtils::OrderTotals& t = job.totals;
    layout.SetText(S("mmoSubtotal"), POSUtils::FormatAmount(t.OrderSubtotal));
    layout.SetText(S("mmoDiscount"), POSUtils::FormatAmount(t.DiscountAmount));
    // The percentage goes through the amount formatter and gets a "%" appended, for example 10
    // printed as the formatted amount followed by "%".
    layout.SetText(S("mmoDiscPerc"), POSUtils::FormatAmount(job.discountPercent) + QLatin1Char('%'));
    layout.SetText(S("mmoTotalTotal"), POSUtils::FormatAmount(t.OrderTotal));
    // Runs after the fixed texts are set; it only moves and fills the tax, tips and total objects.
    SetTotalLines(layout, t);
    RepUtils::FillDocProduced(layout);
    const auto prefs = Preferences::Prefs();
    // With no preferences loaded the custom summary stays empty.
    layout.SetText(S("mmoCustomSummary"), prefs ? prefs->InvoiceCustomSummary : QString());
}

InvoicePrint::InvoicePrint(const Services::InvoicePrintJob& job) {
    // The values of the order travel as row fields, so names and notes are printed as they are typed
    // (a "[" in them is no expression).
    m_order = std::make_unique<ListRowSource>(
        QStringList{S("company"), S("fname"), S("lname"), S("street1"), S("street2"), S("zip"), S("city"), S("orderno"),
                    S("sdate")},
        QVector<QVector<QVariant>>{{job.company, job.fname, job.lname, job.street1, job.street2, job.zip, job.city,
                                    job.orderNo, QLocale().toString(job.date, QLocale::ShortFormat)}});
    QVector<QVector<QVariant>> lines;
    for (const Services::InvoiceLine& l : job.lines)
        lines.append({l.name, POSUtils::FormatQty(l.qty), l.price, l.price * l.qty});
    // These field names must match the "[Details.*]" expressions of the detail band.
    m_lines = std::make_unique<ListRowSource>(QStringList{S("name"), S("SOItemsQty"), S("price"), S("total")},
                                              std::move(lines));
    Layout layout = InvoiceLayout();
    PrepareInvoiceLayout(layout, job);
    // The report is declared after the row sources, so it is destroyed before them and never reads
    // a freed source.
    m_report = std::make_unique<Report>(std::move(layout));
    m_report->BindMain(m_order.get());
    m_report->BindDetail(m_lines.get());
    // The notes stand in the summary, after the rows: answered by name, typed text never an expression.
    m_report->SetValueCallback([notes = job.notes](const QString& name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("InvoiceNotes"), Qt::CaseInsensitive) == 0)
            return notes;
        return std::nullopt;
    });
}

InvoicePrint::~InvoicePrint() = default;

void InvoicePrintoutService::ShowInvoicePreview(const Services::InvoicePrintJob& job) {
    // The InvoicePrint lives on the stack for as long as the modal preview is shown.
    InvoicePrint print(job);
    ShowModalPreview(print.report(), job.quote ? Tr(889, S("Quote")) : Tr(890, S("Invoice")),
                     QApplication::activeWindow());
}

InvoicePrintoutService& TheInvoicePrintoutService() {
    // Created on first call; every call returns the same instance.
    static InvoicePrintoutService service;
    return service;
}

} // namespace InvoiceReport
