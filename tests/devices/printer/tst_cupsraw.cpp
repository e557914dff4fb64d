// Raw jobs of the receipt printer ("Direct" lines and SendRaw) sent through libcups to a private CUPS
// daemon that the test starts on 127.0.0.1 with its own server root, a raw queue whose device is a
// file, and stops at the end. The machine's own CUPS is never used.
#include "core/text/Codec8.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/QPrinterCanvas.h"
#include "support/PrivateCups.h"
#include "support/RecordingPrompt.h"

#include <cups/cups.h>

#include <QTcpServer>
#include <QtTest>

namespace {

using TestSupport::kQueue;
using TestSupport::PrivateCups;

} // namespace

class TestCupsRaw : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Codec8::SetCodePage(QStringLiteral("CP1252"));
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            QFAIL("cupsd (cups-daemon) is missing: run scripts/deps");
        QVERIFY(dir.isValid());
        QString why;
        QVERIFY2(cups.start(dir.path(), &why), qPrintable(why));
    }

    void directLinesAndSendRaw() {
        TestSupport::RecordingPrompt prompt;
        TPOSPrinter printer;
        printer.SetPrinterName(QLatin1String(kQueue));
        printer.PrnModule = TPOSPrinter::ModuleDirect;
        printer.Copies = 2; // one pass whatever the copies
        QVERIFY2(printer.Print(QStringLiteral("Caf\u00e9 \u20ac 2.50\r\n<command>27;112;0</command>\n")),
                 qPrintable(prompt.errors.join('|')));
        auto jobs = cups.completedJobs(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].second, QStringLiteral("MyDocument"));
        QCOMPARE(cups.output(), QByteArray("Caf\xe9 \x80 2.50\r\n<command>27;112;0</command>\r\n"));

        // Every byte value unchanged, in one write.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        QVERIFY(printer.SendRaw(all));
        jobs = cups.completedJobs(2);
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[1].second, QStringLiteral("MyDocument"));
        QCOMPARE(cups.output(), all);
        QVERIFY(prompt.errors.isEmpty());
    }

    void unknownQueueIsReported() {
        TestSupport::RecordingPrompt prompt;
        TPOSPrinter printer;
        printer.SetPrinterName(QStringLiteral("NoSuchQueue"));
        QVERIFY(!printer.SendRaw("\x07"));
        QCOMPARE(prompt.errors, QStringList{"Printer not found: NoSuchQueue"});
    }

    // The canvas and HTML outputs choose the queue by its exact name too.
    void printerSelectionByExactName() {
        QVERIFY(QPrinterCanvas::SelectPrinter(QLatin1String(kQueue)));
        QCOMPARE(QPrinterCanvas::SelectedPrinter(), QLatin1String(kQueue));
        QVERIFY(!QPrinterCanvas::SelectPrinter(QStringLiteral("velmorraw")));
        QCOMPARE(QPrinterCanvas::SelectedPrinter(), QLatin1String(kQueue));
    }

    void stoppedServerIsReported() {
        cups.daemon.terminate();
        QVERIFY(cups.daemon.waitForFinished(15000));
        TestSupport::RecordingPrompt prompt;
        TPOSPrinter printer;
        printer.SetPrinterName(QLatin1String(kQueue));
        QVERIFY(!printer.SendRaw("\x07"));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QLatin1String(kQueue)));
    }

private:
    QTemporaryDir dir;
    PrivateCups cups;
};

QTEST_MAIN(TestCupsRaw)
#include "tst_cupsraw.moc"
