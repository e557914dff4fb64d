// Print from the preview on a private CUPS queue: the chosen page range of the prepared pages, read
// back from the job with poppler.
#include "FixtureLayout.h"
#include "reports/engine/PreviewWindow.h"
#include "support/PrivateCups.h"
#include "support/RecordingPrompt.h"

#include <poppler-qt6.h>

#include <QPrinter>
#include <QtTest>

using namespace ReportEngine;
using TestSupport::kQueue;

// Prints pages 2 to 3 of a three-page report from the preview to a private CUPS queue and reads
// the job's output back as PDF.
class TestReportPrintCups : public QObject {
    Q_OBJECT
private slots:
    void pageRangeOnTheQueue() {
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            QFAIL("cupsd (cups-daemon) is missing: run scripts/deps");
        QTemporaryDir dir;
        // The queue's files live in dir; cups is declared after dir, so it is destroyed first and
        // the server stops before its folder is removed.
        TestSupport::PrivateCups cups;
        QString why;
        QVERIFY2(cups.start(dir.path(), &why), qPrintable(why));

        QVector<QVector<QVariant>> rows;
        // Like the PDF fixture test, 100 rows give three pages: 38 rows on page 1, 43 on page 2,
        // the rest and the sum on page 3.
        for (int i = 1; i <= 100; ++i)
            rows.append({QStringLiteral("Day%1").arg(i), i * 10.25, i * 0.5});
        ListRowSource source({"Day", "Total", "invqty"}, rows);
        Report report(Fixture(QImage()));
        report.BindMain(&source);
        PreviewWindow w(report, "Days");
        QVERIFY(w.Start());
        QTRY_VERIFY(w.Complete());
        QCOMPARE(w.Prepared().PageCount(), 3);

        TestSupport::RecordingPrompt prompt;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QLatin1String(kQueue));
        QCOMPARE(printer.printerName(), QLatin1String(kQueue));
        printer.setDocName("Days");
        printer.setPrintRange(QPrinter::PageRange);
        // Page numbers here start at 1, so the job should hold two pages, the second and the
        // third.
        printer.setFromTo(2, 3);
        QVERIFY(w.PrintTo(printer));
        QCOMPARE(prompt.errors, QStringList());
        const auto jobs = cups.completedJobs(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].second, QStringLiteral("Days"));
        const QByteArray pdf = cups.output();
        QVERIFY2(pdf.startsWith("%PDF"), pdf.left(40).constData());
        std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(pdf));
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 2);
        std::unique_ptr<Poppler::Page> first(doc->page(0));
        const QString text = first->text(QRectF()).simplified();
        // Page 2 begins with Day39; the trailing space in "Day1 " keeps Day100 on page 3 from
        // matching.
        QVERIFY2(text.contains("Page 2 of 3") && text.contains("Day39") && !text.contains("Day1 "), qPrintable(text));
    }
};

QTEST_MAIN(TestReportPrintCups)
#include "tst_reportprint_cups.moc"
