// One bill end to end: rendered from the test database and printed by the receipt printer on Qt's
// printing path into a PDF file, read back with pdftotext.
#include "BillRig.h"

#include "devices/printer/QPrinterCanvas.h"

#include <QPrinter>
#include <QProcess>

using namespace BillTest;

class TestBillPdf : public QObject {
    Q_OBJECT

private slots:
    void billToPdf() {
        Rig r;
        QVERIFY2(r.connected, qPrintable(r.t.error()));
        // A plain receipt printer (not the capturing one) on a PDF "printer".
        TPOSPrinter printer;
        int made = 0;
        const QString folder = r.home.path();
        printer.CanvasFactory = [&] {
            return std::make_unique<QPrinterCanvas>([&](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(folder + QStringLiteral("/bill-%1.pdf").arg(++made));
                p.setPageSize(QPageSize(QSizeF(80, 297), QPageSize::Millimeter));
                p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            });
        };
        printer.Font = QFont(S("Liberation Mono"), 8);
        printer.DataFolder = folder + S("/data");
        Services::NullPOSCashDrawer drawer;
        Bill::BillRenderer renderer(printer, drawer);
        r.bill(S("ShowLogo"), S("0"));
        QVERIFY(renderer.PrintTemplate(1));
        QString text;
        for (int i = 1; i <= made; ++i) {
            const QString pdf = folder + QStringLiteral("/bill-%1.pdf").arg(i);
            if (QFileInfo(pdf).size() == 0)
                continue;
            QProcess tool;
            tool.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
            QVERIFY(tool.waitForFinished(30000));
            text += QString::fromUtf8(tool.readAllStandardOutput());
        }
        QVERIFY2(text.contains(S("Velmor Test Shop")), qPrintable(text));
        QVERIFY2(text.contains(S("Burger deluxe with onio")), qPrintable(text));
        QVERIFY(text.contains(S("Drinks & more")));
        QVERIFY(text.contains(S("$ 32.16")));
        QVERIFY(r.prompt.errors.isEmpty());
    }
};

QTEST_MAIN(TestBillPdf)
#include "tst_billpdf.moc"
