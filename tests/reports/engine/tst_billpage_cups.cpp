// Print Bill with the "Alternative" module on a system printer: the receipt printer hands the bill to
// the reports' bill page layout, which prints it on a private CUPS queue; the job's PDF is read back
// with poppler (text, the logo above the text) and its page saved as a picture for looking at.
#include "core/services/BillPage.h"
#include "core/text/Codec8.h"
#include "devices/printer/POSPrinter.h"
#include "reports/engine/BillPage.h"
#include "support/RecordingPrompt.h"

#include "support/PrivateCups.h"

#include <poppler-qt6.h>

#include <QtTest>

using TestSupport::kQueue;

class TestBillPageCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Codec8::SetCodePage(QStringLiteral("CP1252"));
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            QFAIL("cupsd (cups-daemon) is missing: run scripts/deps");
        QVERIFY(dir.isValid());
        QString why;
        QVERIFY2(cups.start(dir.path(), &why), qPrintable(why));
        Services::SetBillPage(&ReportEngine::TheBillPageService());
    }
    void cleanupTestCase() { Services::SetBillPage(nullptr); }

    void billThroughTheLayoutOnTheQueue() {
        QImage logo(192, 96, QImage::Format_RGB32); // 2 x 1 inch at screen resolution
        logo.fill(Qt::red);
        const QString logoPath = dir.filePath("logo.png");
        QVERIFY(logo.save(logoPath));

        TestSupport::RecordingPrompt prompt;
        TPOSPrinter printer;
        printer.SetPrinterType(1);
        printer.SetPrinterName(QLatin1String(kQueue));
        printer.PrnModule = TPOSPrinter::ModuleAlternative;
        printer.Font = QFont(QStringLiteral("Liberation Mono"), 10);
        printer.ShowLogo = true;
        printer.LogoFile = logoPath;
        QStringList lines{"HARBOUR DELI", "Order 1042", "2 Coffee      5.00", "1 Bagel       3.25",
                          "TOTAL         8.25"};
        for (int i = 1; i <= 70; ++i) // long enough for a second page
            lines << QStringLiteral("line %1").arg(i);
        QVERIFY2(printer.Print(lines.join("\r\n")), qPrintable(prompt.errors.join('|')));
        QVERIFY(prompt.errors.isEmpty());
        const auto jobs = cups.completedJobs(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].second, QStringLiteral("Velmor"));
        const QByteArray pdf = cups.output();
        QVERIFY2(pdf.startsWith("%PDF"), pdf.left(40).constData());

        std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(pdf));
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 2);
        std::unique_ptr<Poppler::Page> page(doc->page(0));
        const QString text = page->text(QRectF()).simplified();
        QVERIFY2(text.contains("HARBOUR DELI Order 1042 2 Coffee 5.00") && text.contains("TOTAL 8.25"),
                 qPrintable(text));
        QVERIFY(std::unique_ptr<Poppler::Page>(doc->page(1))->text(QRectF()).contains("line 70"));
        // The logo at the top at its own size (one inch high), the first line 10 screen pixels below it.
        QRectF first;
        for (auto& box : page->textList())
            if (box->text() == "HARBOUR") {
                first = box->boundingBox();
                break;
            }
        QVERIFY(!first.isNull());
        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOTS");
        if (!shots.isEmpty())
            page->renderToImage(100, 100).save(shots + "/billpage-cups.png");
        const QImage image = page->renderToImage(72, 72); // one pixel a point
        const int x = int(first.left()) + 20;
        int logoTop = -1, logoBottom = -1;
        for (int y = 0; y < int(first.top()); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 240 && c.green() < 16 && c.blue() < 16) {
                if (logoTop < 0)
                    logoTop = y;
                logoBottom = y;
            }
        }
        QVERIFY(logoTop >= 0);
        QVERIFY2(qAbs(logoBottom - logoTop + 1 - 72) <= 2, qPrintable(QString::number(logoBottom - logoTop)));
        QVERIFY2(first.top() - logoBottom > 3 && first.top() - logoBottom < 14,
                 qPrintable(QString::number(first.top() - logoBottom)));
        // Stretched across 2 inches only: right of the picture is white.
        QCOMPARE(image.pixelColor(x + 150, logoTop + 30), QColor(Qt::white));
    }

    // Without the reports installed the receipt printer keeps drawing the page itself.
    void nullServiceIsNotAvailable() {
        Services::IBillPage* previous = Services::SetBillPage(nullptr);
        QVERIFY(!Services::BillPage().available());
        Services::SetBillPage(previous);
        QVERIFY(Services::BillPage().available());
    }

private:
    QTemporaryDir dir;
    TestSupport::PrivateCups cups;
};

QTEST_MAIN(TestBillPageCups)
#include "tst_billpage_cups.moc"
