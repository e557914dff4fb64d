// The receipt printer on Qt's real printing path, printed to PDF and read back with poppler: text
// positions and page counts of the canvas and of the HTML document, QR squares decoded from the
// rendered page with zbarimg, and wkhtmltoimage run for real for the HTML picture.
#include "devices/printer/POSPrinter.h"
#include "devices/printer/QPrinterCanvas.h"
#include "devices/printer/QrSymbol.h"
#include "support/RecordingPrompt.h"

#include <poppler-qt6.h>

#include <QPrinter>
#include <QtTest>

namespace {

// Converts millimetres to PDF points (72 per inch over 25.4 mm per inch); the 80 mm page width
// becomes about 226.77 pt, which the centring and margin checks compare against.
constexpr double kMmToPt = 72.0 / 25.4;

// Wires a TPOSPrinter so that every QPrinter its canvases make writes a numbered PDF into one
// folder on an 80 × 200 mm page without margins. Both lambdas capture this, so a rig must stay
// where it was built and must not be copied.
struct PdfRig {
    explicit PdfRig(const QString& folder) : dir(folder) {
        // Each QPrinter configured bumps made and gets its own file name. A printer only used for
        // measuring leaves its file empty or absent, which job() and jobs() skip.
        configure = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir + QStringLiteral("/job-%1.pdf").arg(++made));
            p.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
            p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        };
        printer.CanvasFactory = [this] { return std::make_unique<QPrinterCanvas>(configure); };
        printer.DataFolder = dir + QStringLiteral("/data");
        printer.Font = QFont(QStringLiteral("Liberation Mono"), 10);
        printer.ProgramFolder.clear();
        // Points the tool search at a folder that does not exist; the wkhtmltoimage test clears
        // this list to search as installed.
        printer.HtmlToolPaths = {QStringLiteral("/nonexistent-folder")};
    }
    // The PDF of the nth job that wrote a file (the canvas also makes printers for measuring).
    std::unique_ptr<Poppler::Document> job(int n) const {
        // Keeps only non-empty files, in the order they were made. With made = 3 and job-2.pdf
        // empty, job(2) loads job-3.pdf and job(3) returns nullptr. n counts from 1.
        QStringList files;
        for (int i = 1; i <= made; ++i)
            if (QFileInfo(dir + QStringLiteral("/job-%1.pdf").arg(i)).size() > 0)
                files << dir + QStringLiteral("/job-%1.pdf").arg(i);
        if (n > files.size())
            return nullptr;
        return Poppler::Document::load(files.at(n - 1));
    }
    int jobs() const {
        int n = 0;
        for (int i = 1; i <= made; ++i)
            n += QFileInfo(dir + QStringLiteral("/job-%1.pdf").arg(i)).size() > 0;
        return n;
    }
    QString dir;
    int made = 0;
    QPrinterCanvas::Configure configure;
    TPOSPrinter printer;
};

// Word boxes of a page in points.
QList<QPair<QString, QRectF>> Words(Poppler::Page* page) {
    // Poppler boxes are in points, listed in textList order; the page-break test takes the first
    // entry as the top line of the page.
    QList<QPair<QString, QRectF>> words;
    for (auto& box : page->textList())
        words.append({box->text(), box->boundingBox()});
    return words;
}

// The first word equal to the text wins. Returns a null rectangle when the word is absent, which
// callers test with isNull.
QRectF Box(Poppler::Page* page, const QString& word) {
    for (auto& w : Words(page))
        if (w.first == word)
            return w.second;
    return {};
}

// The symbols zbarimg finds on the page, rendered at 600 dpi.
QString DecodeQr(Poppler::Page* page, const QString& folder) {
    // The PNG goes into the test's folder and is overwritten on each call.
    const QImage image = page->renderToImage(600, 600);
    const QString png = folder + QStringLiteral("/page.png");
    if (!image.save(png))
        return QStringLiteral("(render failed)");
    QProcess zbar;
    // --raw prints only the decoded data, with no symbol-type prefix, and -q drops the scan
    // summary. Several symbols would give several lines, so an exact compare also proves that only
    // one symbol is on the page.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("(zbarimg did not finish)");
    // Trims the trailing newline; the failure markers above never equal an expected payload, so
    // QCOMPARE shows them.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

class TestPosPrinterPdf : public QObject {
    Q_OBJECT
private slots:
    // Fails the whole run instead of skipping it when the decoder is missing.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg (zbar-tools) is missing: run scripts/deps");
    }

    void canvasTextCentredWithQr() {
        QTemporaryDir dir;
        PdfRig rig(dir.path());
        rig.printer.PrintInCenter = true;
        rig.printer.Copies = 2;
        rig.printer.QRText = QStringLiteral("VELMOR-QR-0042 caf\u00e9");
        // The widest lines have 16 characters; "VELMOR BILL" has 11 but must share their left
        // edge.
        QVERIFY(rig.printer.Print(QStringLiteral("VELMOR BILL\r\nItem one    2.00\r\nTOTAL       2.00\r\n")));
        // Copies = 2 gives two separate non-empty PDFs, not two pages in one.
        QCOMPARE(rig.jobs(), 2);
        auto doc = rig.job(1);
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 1);
        QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Velmor"));
        std::unique_ptr<Poppler::Page> page = doc->page(0);
        const QRectF title = Box(page.get(), QStringLiteral("VELMOR"));
        const QRectF item = Box(page.get(), QStringLiteral("Item"));
        const QRectF total = Box(page.get(), QStringLiteral("TOTAL"));
        QVERIFY(!title.isNull() && !item.isNull() && !total.isNull());
        // 16 characters of a fixed font at 10 points are 96 points wide on an 80 mm page.
        const double left = (80 * kMmToPt - 96) / 2;
        QVERIFY2(qAbs(title.left() - left) < 2, qPrintable(QString::number(title.left())));
        // The block is centred as a whole, so each line starts at the same x, within 0.5 pt.
        QVERIFY(qAbs(item.left() - title.left()) < 0.5 && qAbs(total.left() - title.left()) < 0.5);
        QVERIFY(title.top() < item.top() && item.top() < total.top());
        // The two gaps between baselines must be equal, so the lines are evenly spaced.
        QVERIFY(qAbs((item.top() - title.top()) - (total.top() - item.top())) < 0.5);
        QCOMPARE(DecodeQr(page.get(), dir.path()), QStringLiteral("VELMOR-QR-0042 caf\u00e9"));
        // The second copy is its own job with the same text; the QR belongs to both copies.
        auto second = rig.job(2);
        QVERIFY(second);
        std::unique_ptr<Poppler::Page> page2 = second->page(0);
        QVERIFY(!Box(page2.get(), QStringLiteral("TOTAL")).isNull());
        // A print consumes QRText, so a later print does not repeat the symbol.
        QVERIFY(rig.printer.QRText.isEmpty());
    }

    void canvasPageBreaks() {
        QTemporaryDir dir;
        PdfRig rig(dir.path());
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
        // The pages the rule makes with this page and font.
        QPrinterCanvas probe(rig.configure);
        probe.SetFont(rig.printer.Font);
        const int h = probe.TextHeight(lines.first()), pageHeight = probe.PageHeight();
        int y = 0, pages = 1;
        QStringList firstOnPage{lines.first()};
        for (int i = 0; i < lines.size(); ++i) {
            y += h;
            if (y + h > pageHeight) {
                ++pages;
                y = 0;
                // A break after the last line still counts a page, but it records no first line;
                // the loop below checks only the pages that have one.
                if (i + 1 < lines.size())
                    firstOnPage << lines.at(i + 1);
            }
        }
        // At least three pages, so more than one break is exercised.
        QVERIFY(pages >= 3);
        // Joined with bare LF, unlike the CRLF text of the centring test.
        QVERIFY(rig.printer.Print(lines.join(QLatin1Char('\n'))));
        auto doc = rig.job(1);
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), pages);
        for (int p = 0; p < firstOnPage.size(); ++p) {
            std::unique_ptr<Poppler::Page> page = doc->page(p);
            const auto words = Words(page.get());
            QVERIFY(!words.isEmpty());
            QCOMPARE(words.first().first, firstOnPage.at(p));
        }
    }

    void htmlDocumentWithMargins() {
        QTemporaryDir dir;
        PdfRig rig(dir.path());
        rig.printer.PrnModule = TPOSPrinter::ModuleHtml;
        rig.printer.MarginLeft = 10;
        rig.printer.MarginTop = 15;
        rig.printer.MarginRight = 5;
        rig.printer.MarginBottom = 5;
        QString body;
        for (int i = 1; i <= 60; ++i)
            body += QStringLiteral("Row%1\r\n").arg(i);
        QVERIFY(rig.printer.Print(QStringLiteral("<html><head><title>t</title></head><body>Total due\r\n") + body +
                                  QStringLiteral("</body></html>")));
        auto doc = rig.job(1);
        QVERIFY(doc);
        // Sixty rows are enough to spill onto a second page.
        QVERIFY(doc->numPages() >= 2);
        std::unique_ptr<Poppler::Page> page = doc->page(0);
        const QRectF total = Box(page.get(), QStringLiteral("Total"));
        const QRectF row1 = Box(page.get(), QStringLiteral("Row1"));
        QVERIFY(!total.isNull() && !row1.isNull());
        // Margins are millimetres: 10 mm ≈ 28.35 pt from the left edge, within 2 pt.
        QVERIFY2(qAbs(total.left() - 10 * kMmToPt) < 2, qPrintable(QString::number(total.left())));
        // 15 mm ≈ 42.52 pt, with 1 pt allowed for the box's ascent.
        QVERIFY(total.top() >= 15 * kMmToPt - 1);
        QVERIFY(row1.top() > total.bottom() - 1); // the line break became a <br>
        QVERIFY(qAbs(row1.left() - total.left()) < 0.5);
    }

    // wkhtmltoimage as installed (headless: the offscreen platform of the test environment).
    void htmlPictureThroughWkhtmltoimage() {
        QTemporaryDir dir;
        PdfRig rig(dir.path());
        // An empty list lets FindHtmlToImage search where the tool is installed.
        rig.printer.HtmlToolPaths.clear();
        if (rig.printer.FindHtmlToImage().isEmpty())
            QFAIL("wkhtmltoimage (wkhtmltopdf) is missing: run scripts/deps");
        TestSupport::RecordingPrompt prompt;
        rig.printer.PrnModule = TPOSPrinter::ModuleHtml;
        // The img tag names qr.png relatively, so the file must sit in the data folder for the
        // decode below to find a symbol.
        QDir().mkpath(rig.printer.DataFolder);
        const QImage qr = QrSymbol::Encode(QStringLiteral("HTML-QR-77"));
        // Nearest-neighbour scaling by 8 keeps the modules as hard-edged squares.
        QVERIFY(qr.scaled(qr.size() * 8, Qt::KeepAspectRatio, Qt::FastTransformation)
                    .save(rig.printer.DataFolder + "/qr.png"));
        rig.printer.ReplaceQrCodeTag = [](QString& html) {
            html.replace(QStringLiteral("<qrcode>HTML-QR-77</qrcode>"),
                         QStringLiteral("<img src=\"qr.png\" width=\"400\">"));
        };
        // Set to show that the HTML path clears QRText without printing it: the page must decode
        // to the HTML symbol alone.
        rig.printer.QRText = QStringLiteral("not for HTML");
        QVERIFY2(rig.printer.Print(
                     QStringLiteral("<html><body><h1>Invoice 12</h1><qrcode>HTML-QR-77</qrcode></body></html>")),
                 qPrintable(prompt.errors.join('|')));
        QVERIFY(prompt.errors.isEmpty());
        const QImage picture(rig.printer.DataFolder + QStringLiteral("/invoice.jpg"));
        QPrinterCanvas probe(rig.configure);
        // The rendered picture is as wide as the canvas page in device pixels.
        QCOMPARE(picture.width(), probe.PageWidth());
        QCOMPARE(rig.jobs(), 1);
        auto doc = rig.job(1);
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 1);
        std::unique_ptr<Poppler::Page> page = doc->page(0);
        QCOMPARE(DecodeQr(page.get(), dir.path()), QStringLiteral("HTML-QR-77"));
        QVERIFY(rig.printer.QRText.isEmpty());
    }
};

// QTEST_MAIN creates a full application object, which QPrinter painting and font handling need.
QTEST_MAIN(TestPosPrinterPdf)
#include "tst_posprinter_pdf.moc"
