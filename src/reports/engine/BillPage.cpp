/*
 * Builds the bill page on the band engine and prints it. BillLayout gives a title band holding the
 * logo and a one-row data band holding the text. PrepareBillPage sizes that row to one line of the
 * job's font, places the optional logo and moves the text below it, then turns each text line into
 * one data row and prepares the pages. PrintBillPage checks the named printer and prints the
 * prepared pages on it, and TheBillPageService holds one function-local instance.
 */
#include "reports/engine/BillPage.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>

namespace ReportEngine {

namespace {

// One 96-dpi screen pixel in millimetres (about 0.265), so the gap of 10 pixels is about 2.65 mm.
constexpr double kScreenPixelMm = 25.4 / 96.0;
const double kGapMm = 10 * kScreenPixelMm;

// Height of one line of the font in millimetres (measured at 254 dots per inch).
double LineHeightMm(const QFont& font) {
    // At 10000 dots per metre (254 dpi) a millimetre is 10 dots, so the height in dots divided by
    // 10 is millimetres: a 48-dot line is 4.8 mm.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(10000);
    device.setDotsPerMeterY(10000);
    return QFontMetricsF(font, &device).height() / 10.0;
}

} // namespace

Layout BillLayout(const QPageLayout& page) {
    const double width = page.paintRect(QPageLayout::Millimeter).width();
    Layout layout = LayoutBuilder(QStringLiteral("frBill"))
                        .Page(page)
                        .AddBand(BandKind::ReportTitle, kGapMm, QStringLiteral("Title"))
                        .Picture(QStringLiteral("mHotelLogo"), QRectF(0, 0, 0, 0))
                        .AddBand(BandKind::MasterData, 5, QStringLiteral("Lines"))
                        .Text(QStringLiteral("mMain"), QRectF(0, 0, width, 5), QStringLiteral("[line]"),
                              Qt::AlignLeft | Qt::AlignTop)
                        .Build();
    return layout;
}

PreparedReport PrepareBillPage(const Services::BillPageJob& job, const QPageLayout& page) {
    Layout layout = BillLayout(page);
    const double width = page.paintRect(QPageLayout::Millimeter).width();
    ReportObject* main = layout.FindObject(QStringLiteral("mMain"));
    main->font = job.font;
    const double lineHeight = LineHeightMm(job.font);
    main->rect.setHeight(lineHeight);
    // bands[1] is the MasterData band, the second one added. Its height is set to exactly one
    // line, so each row takes one line.
    layout.bands[1].height = lineHeight;

    double textTop = kGapMm;
    if (!job.logoFile.isEmpty() && layout.LoadPicture(QStringLiteral("mHotelLogo"), job.logoFile)) {
        ReportObject* logo = layout.FindObject(QStringLiteral("mHotelLogo"));
        double w = logo->picture.width() * kScreenPixelMm;
        double h = logo->picture.height() * kScreenPixelMm;
        // Scaling keeps the aspect ratio. A 1200 by 300 picture (about 317.5 by 79.4 mm) on a 190
        // mm page becomes 190 mm wide and 190 * 300 / 1200 = 47.5 mm high.
        if (job.stretchLogo || w > width) {
            h = width * logo->picture.height() / logo->picture.width();
            w = width;
        }
        logo->rect = QRectF(0, kGapMm, w, h);
        textTop = kGapMm + h + kGapMm;
    }
    layout.bands[0].height = textTop;

    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = job.text.split(breaks);
    // A trailing break would leave an empty last row, so it is dropped. An empty text still keeps
    // its single row.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines)
        rows.append({line});
    ListRowSource source({QStringLiteral("line")}, std::move(rows));
    Report report(std::move(layout));
    report.BindMain(&source);
    report.Prepare();
    return report.Prepared();
}

bool BillPageService::PrintBillPage(const Services::BillPageJob& job, QString* error) {
    // Zero or negative copies print nothing and count as success.
    if (job.copies < 1)
        return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(job.printerName);
    // The name is read back and compared, so printing fails rather than going to a different
    // printer.
    if (!printer.isValid() || printer.printerName() != job.printerName) {
        if (error)
            *error = QStringLiteral("printer not found");
        return false;
    }
    printer.setDocName(job.title);
    printer.setColorMode(QPrinter::Color); // a queue without a driver would otherwise get grey pictures
    printer.setCopyCount(job.copies);
    // The layout is read from the printer after setup, so the pages are laid out for that
    // printer's paper and margins.
    const PreparedReport prepared = PrepareBillPage(job, printer.pageLayout());
    return PrintReport(prepared, printer, error);
}

BillPageService& TheBillPageService() {
    static BillPageService service;
    return service;
}

} // namespace ReportEngine
