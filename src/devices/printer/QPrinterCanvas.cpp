/*
 * Draws receipt pages on a real printer through a QPainter opened on a fresh QPrinter for each
 * job. A QPrinter made at construction answers size and metric queries outside a job, while m_job
 * does so during one. The printer name lives in one static shared by all canvases, and MakePrinter
 * applies it along with the configure hook. PrintDocument prints on a printer of its own and
 * leaves any open job alone.
 */
#include "devices/printer/QPrinterCanvas.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// A function-local static, read from the system default on first use; every canvas and every
// SelectPrinter call share it.
QString& QpcSelectedName() {
    static QString name = QPrinterInfo::defaultPrinterName();
    return name;
}

} // namespace

// m_measure takes the printer selected at construction; a later SelectPrinter changes jobs but not
// the sizes this canvas reports outside a job.
QPrinterCanvas::QPrinterCanvas(Configure configure) : m_configure(std::move(configure)) { m_measure = MakePrinter(); }

QPrinterCanvas::~QPrinterCanvas() {
    if (m_painter.isActive())
        m_painter.end();
}

bool QPrinterCanvas::SelectPrinter(const QString& name) {
    // Only an exact name in the installed list is accepted; otherwise the earlier selection stays.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return false;
    QpcSelectedName() = name;
    return true;
}

QString QPrinterCanvas::SelectedPrinter() { return QpcSelectedName(); }

std::unique_ptr<QPrinter> QPrinterCanvas::MakePrinter() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no name, as when the system has no default printer, QPrinter keeps its own choice.
    if (!QpcSelectedName().isEmpty())
        printer->setPrinterName(QpcSelectedName());
    if (m_configure)
        m_configure(*printer);
    return printer;
}

int QPrinterCanvas::PageWidth() const {
    // During a job the sizes come from the job's printer, so layout and drawing use the same
    // device.
    const QPrinter& p = m_job ? *m_job : *m_measure;
    return p.pageLayout().paintRectPixels(p.resolution()).width();
}

int QPrinterCanvas::PageHeight() const {
    const QPrinter& p = m_job ? *m_job : *m_measure;
    return p.pageLayout().paintRectPixels(p.resolution()).height();
}

int QPrinterCanvas::Resolution() const { return (m_job ? *m_job : *m_measure).resolution(); }

bool QPrinterCanvas::BeginJob(const QString& title) {
    // A job never ended is closed here, which finishes it, before the new one starts.
    if (m_painter.isActive())
        m_painter.end();
    m_job = MakePrinter();
    m_job->setDocName(title);
    if (!m_painter.begin(m_job.get())) {
        m_lastError = QStringLiteral("the printer \"%1\" did not start the job").arg(m_job->printerName());
        // The failed printer is dropped so queries go back to m_measure and NewPage and EndJob
        // return false.
        m_job.reset();
        return false;
    }
    // A font set before the job, kept in m_font, takes effect on the new painter.
    m_painter.setFont(m_font);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    return true;
}

bool QPrinterCanvas::NewPage() { return m_job && m_job->newPage(); }

bool QPrinterCanvas::EndJob() {
    if (!m_job)
        return false;
    const bool ok = m_painter.end();
    // The printer is released even when ending fails, so the next BeginJob starts from nothing.
    m_job.reset();
    return ok;
}

void QPrinterCanvas::SetFont(const QFont& font) {
    m_font = font;
    if (m_painter.isActive())
        m_painter.setFont(font);
}

int QPrinterCanvas::TextWidth(const QString& text) const {
    QPrinter* device = m_job ? m_job.get() : m_measure.get();
    return QFontMetrics(m_font, device).horizontalAdvance(text);
}

int QPrinterCanvas::TextHeight(const QString&) const {
    QPrinter* device = m_job ? m_job.get() : m_measure.get();
    return QFontMetrics(m_font, device).height();
}

void QPrinterCanvas::DrawText(int x, int y, const QString& text) {
    if (!m_painter.isActive())
        return;
    // QPainter places text by its baseline, so adding the ascent puts the text's top at y.
    m_painter.drawText(QPoint(x, y + m_painter.fontMetrics().ascent()), text);
}

void QPrinterCanvas::DrawPicture(const PageRect& r, const QImage& picture) {
    if (!m_painter.isActive())
        return;
    // Right and bottom lie outside the area, so left 10 and right 110 give a width of 100.
    m_painter.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), picture);
}

bool QPrinterCanvas::PrintDocument(QTextDocument& document, const QMarginsF& marginsMm) {
    std::unique_ptr<QPrinter> printer = MakePrinter();
    // setFullPage(false) makes the margins below shrink the paint rect that sizes the pages.
    printer->setFullPage(false);
    printer->setPageMargins(marginsMm, QPageLayout::Millimeter);
    if (!printer->isValid()) {
        m_lastError = QStringLiteral("the printer \"%1\" is not available").arg(printer->printerName());
        return false;
    }
    // Laid out on the printer itself, one document page per printer page inside the margins.
    document.documentLayout()->setPaintDevice(printer.get());
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    // The root frame's own margin is cleared so only the printer's margins frame the text.
    root.setMargin(0);
    document.rootFrame()->setFrameFormat(root);
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    // With the page size equal to the paint rect, each document page fills exactly one printed
    // page.
    document.setPageSize(QSizeF(paint.width(), paint.height()));
    document.print(printer.get());
    return printer->printerState() != QPrinter::Error;
}
