/*
 * Tests the HTML report viewer by swapping the real print, preview, save and mail output for a
 * PdfOutput that counts calls and writes a PDF. Each test arms whileShown, then calls
 * ViewReport::ShowHtmlReport, which returns only after the viewer has been shown and closed, and
 * checks the captured values afterwards. initTestCase points XDG_DATA_HOME at a temporary folder,
 * so SendMail::ReportAttachmentPath and the report file live there. A ten-second repeating guard
 * timer closes any modal window left open and counts how often it had to. init resets the
 * counters, the save answer and the PDF before every test.
 */
#include "reports/html/Report.h"
#include "reports/html/SampleReport.h"
#include "reports/html/ViewReport.h"
#include "reports/mail/SendMail.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

namespace {

// Prints into a PDF file without a dialog and answers the save dialog with a set name.
class PdfOutput : public ViewReport::IReportOutput {
public:
    // Target file for Print; screenshot points it beside the picture for one print and then sets
    // it back.
    QString pdfPath;
    QString saveAs; // empty: the user cancels
    // Call counts per override, zeroed by init so each test compares against its own calls only.
    int prints = 0, previews = 0, saveAsks = 0, mails = 0;

    // Renders the whole document through a high-resolution printer in PDF format, so tests can
    // check the "%PDF" header and, with pdftotext, read the table back.
    void Print(QTextDocument& document, QWidget*) override {
        ++prints;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        document.print(&printer);
    }
    void Preview(QTextDocument&, QWidget*) override { ++previews; }
    // Returns saveAs unchanged: an empty name stands for a cancelled dialog, and a path under a
    // plain file forces a write failure.
    QString SaveFileName(QWidget*) override {
        ++saveAsks;
        return saveAs;
    }
    void SendMail(QWidget*) override { ++mails; }
};

// Yields an empty array when the file cannot be opened, so a comparison against expected content
// fails instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the expected on-disk form of a report. Existing CRLF pairs first collapse to LF so they
// are not doubled, a final newline is added if missing, then every LF becomes CRLF, encoded as
// UTF-8. For example "<p>second</p>" becomes "<p>second</p>\r\n", and kHtml's mixed "\n" and
// "\r\n" both end as "\r\n".
QByteArray withCrLf(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toUtf8();
}

// Runs f against the modal viewer once it is open, then closes it; a safety timer closes any modal
// window that is left, so a test can never hang.
void whileShown(const std::function<void(TfrmViewReport*)>& f) {
    // A zero-delay single shot runs only once an event loop spins, which is the viewer's modal
    // loop started by the next ShowHtmlReport call. If the active modal widget is not a
    // TfrmViewReport, f is skipped and the guard timer is left to close it.
    QTimer::singleShot(0, [f] {
        auto* form = qobject_cast<TfrmViewReport*>(QApplication::activeModalWidget());
        if (form) {
            f(form);
            form->close();
        }
    });
}

// Mixes "\n" and "\r\n", a non-ASCII letter and an "&amp;" entity, so tests see both the line-end
// rewrite on disk and the entity shown as "&".
const QString kHtml =
    QStringLiteral("<html><head><style>td {text-align: right;}</style></head><body>\n<h1>Caf\u00e9 &amp; Bar</h1>\r\n"
                   "<table><tr><th>Name</th><th>Total</th></tr>\n<tr><td>Espresso</td><td>12.50</td></tr></table>\n"
                   "</body></html>");

} // namespace

class TestViewReport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    PdfOutput output;
    ViewReport::IReportOutput* previousOutput = nullptr;
    QTimer guard;
    int guardClosed = 0; // windows the safety timer had to close

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Must run before ReportAttachmentPath is used; the next check proves the path now follows
        // the temporary folder.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        QVERIFY(SendMail::ReportAttachmentPath().startsWith(dir.path()));
        output.pdfPath = dir.filePath(QStringLiteral("page.pdf"));
        // SetOutput hands back the output it replaced, which cleanupTestCase restores.
        previousOutput = ViewReport::SetOutput(&output);
        guard.setInterval(10000);
        // The guard keeps repeating, so a stuck window is closed within ten seconds in any test;
        // printAndClose uses guardClosed to tell this apart from a window that closed itself.
        connect(&guard, &QTimer::timeout, this, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++guardClosed;
                w->close();
            }
        });
        guard.start();
    }
    void cleanupTestCase() { ViewReport::SetOutput(previousOutput); }
    void init() {
        output.prints = output.previews = output.saveAsks = output.mails = 0;
        output.saveAs.clear();
        QFile::remove(output.pdfPath);
    }

    void writesReportFileAndShowsIt() {
        QString shownText;
        QStringList searchPaths;
        whileShown([&](TfrmViewReport* form) {
            shownText = form->Browser()->toPlainText();
            searchPaths = form->Browser()->searchPaths();
            QCOMPARE(form->windowTitle(), QStringLiteral("View Report"));
            // The viewer opens maximized; screenshot relies on this and clears the state before
            // resizing.
            QVERIFY(form->windowState() & Qt::WindowMaximized);
            for (const char* name :
                 {"pnlButtons", "btnPrint", "btnPreview", "btnSave", "btnSendMail", "vwReport", "StatusBar1"})
                QVERIFY2(form->findChild<QWidget*>(QLatin1String(name)), name);
        });
        QVERIFY(ViewReport::ShowHtmlReport(kHtml));
        // report.htm holds the passed HTML with CRLF line ends.
        QCOMPARE(readAll(SendMail::ReportAttachmentPath()), withCrLf(kHtml));
        QVERIFY(shownText.contains(QStringLiteral("Caf\u00e9 & Bar")));
        QVERIFY(shownText.contains(QStringLiteral("Espresso")));
        // The browser's only search path is the folder of report.htm, so relative references in a
        // page resolve next to that file.
        QCOMPARE(searchPaths, QStringList{QFileInfo(SendMail::ReportAttachmentPath()).absolutePath()});
        // Showing a report never prints by itself.
        QCOMPARE(output.prints, 0);

        // The next document replaces the first on disk.
        whileShown([](TfrmViewReport*) {});
        QVERIFY(ViewReport::ShowHtmlReport(QStringLiteral("<p>second</p>")));
        QCOMPARE(readAll(SendMail::ReportAttachmentPath()), QByteArray("<p>second</p>\r\n"));
        // Writing a second report replaces the file and leaves no ".tmp" file beside it.
        QVERIFY(!QFileInfo::exists(SendMail::ReportAttachmentPath() + QStringLiteral(".tmp")));
    }

    // A clicked link shows the page the caller renders for its target, in the browser, in report.htm
    // and for Save; an unknown target or a failing page leaves the shown page.
    void followsLinks() {
        // The prompt records error texts; exactly one is expected, from the throwing link.
        TestSupport::RecordingPrompt prompt;
        QStringList asked;
        // "broken" throws, "salesbyitem" gives a page, and any other target gives an empty string,
        // which leaves the shown page alone.
        const auto follow = [&asked](const QString& target) -> QString {
            asked << target;
            if (target == QLatin1String("broken"))
                throw std::runtime_error("no database");
            return target == QLatin1String("salesbyitem") ? QStringLiteral("<p>Sales by Item page</p>") : QString();
        };
        QString shown, kept, onDisk;
        whileShown([&](TfrmViewReport* form) {
            // Emitting anchorClicked drives link handling without a mouse. Since "salesbyitem"
            // comes last, it alone changes the page, and it also replaces the kept HTML and
            // report.htm.
            for (const char* target : {"nowhere", "broken", "salesbyitem"})
                emit form->Browser()->anchorClicked(QUrl(QLatin1String(target)));
            shown = form->Browser()->toPlainText();
            kept = form->Html();
            onDisk = QString::fromUtf8(readAll(SendMail::ReportAttachmentPath()));
        });
        QVERIFY(ViewReport::ShowLinkedHtmlReport(QStringLiteral("<a href=\"salesbyitem\">Sales by Item</a>"), follow));
        QCOMPARE(asked,
                 (QStringList{QStringLiteral("nowhere"), QStringLiteral("broken"), QStringLiteral("salesbyitem")}));
        QCOMPARE(shown.trimmed(), QStringLiteral("Sales by Item page"));
        QCOMPARE(kept, QStringLiteral("<p>Sales by Item page</p>"));
        QCOMPARE(onDisk, QStringLiteral("<p>Sales by Item page</p>\r\n"));
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("no database")});
    }

    void printsToPdfAndSavesThePassedText() {
        const QString saved = dir.filePath(QStringLiteral("copies/saved.htm"));
        whileShown([&](TfrmViewReport* form) {
            // Print and preview come before saveAs is set, so only the Save click sees the new
            // name.
            form->findChild<TVelmorButton*>(QStringLiteral("btnPrint"))->click();
            form->findChild<TVelmorButton*>(QStringLiteral("btnPreview"))->click();
            // The "copies" folder does not exist yet; the check on the saved file expects Save to
            // create it.
            output.saveAs = saved;
            form->findChild<TVelmorButton*>(QStringLiteral("btnSave"))->click();
            form->findChild<TVelmorButton*>(QStringLiteral("btnSendMail"))->click();
        });
        QVERIFY(ViewReport::ShowHtmlReport(kHtml));
        QCOMPARE(output.prints, 1);
        QCOMPARE(output.previews, 1);
        QCOMPARE(output.mails, 1);
        QVERIFY(readAll(output.pdfPath).startsWith("%PDF"));
        // The saved copy is the HTML passed in, with CRLF ends, not text read back from the
        // browser.
        QCOMPARE(readAll(saved), withCrLf(kHtml));

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // This skips only the text check; every check above has already run.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {output.pdfPath, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Espresso")) && text.contains(QStringLiteral("12.50")), qPrintable(text));
    }

    void cancelledSaveWritesNothing() {
        whileShown([&](TfrmViewReport* form) {
            output.saveAs.clear();
            form->findChild<TVelmorButton*>(QStringLiteral("btnSave"))->click();
        });
        QVERIFY(ViewReport::ShowHtmlReport(kHtml));
        QCOMPARE(output.saveAsks, 1);
        // The listing is not recursive, so report.htm under "data" does not count; only a saved
        // copy at the top would.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files), QStringList());
    }

    void saveFailureIsShown() {
        TestSupport::RecordingPrompt prompt;
        // An empty file named "blocker" stops any folder of that name from being created.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        whileShown([&](TfrmViewReport* form) {
            output.saveAs = dir.filePath(QStringLiteral("blocker/x.htm")); // a file stands where the folder would
            form->findChild<TVelmorButton*>(QStringLiteral("btnSave"))->click();
        });
        QVERIFY(ViewReport::ShowHtmlReport(kHtml));
        // The failed save shows one error, yet the viewer still opened, so ShowHtmlReport returned
        // true.
        QCOMPARE(prompt.errors.size(), 1);
    }

    // Print-and-close: printed once on load, then the window closes by itself (whatever the print
    // dialog answered: the output decides nothing here).
    void printAndClose() {
        const int closedBefore = guardClosed;
        // The second argument asks for print-and-close; no whileShown callback is armed, so only
        // the viewer itself or the guard can close it.
        QVERIFY(ViewReport::ShowHtmlReport(kHtml, true));
        QCOMPARE(output.prints, 1);
        QCOMPARE(guardClosed, closedBefore); // closed by itself, not by the safety timer
        QVERIFY(readAll(output.pdfPath).startsWith("%PDF"));
    }

    void writeFailureShowsNoWindow() {
        TestSupport::RecordingPrompt prompt;
        // A plain file used as XDG_DATA_HOME means the report folder below it cannot be made.
        const QString base = dir.filePath(QStringLiteral("notafolder"));
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", base.toLocal8Bit());
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            if (QApplication::activeModalWidget()) {
                shown = true;
                QApplication::activeModalWidget()->close();
            }
        });
        const bool ok = ViewReport::ShowHtmlReport(kHtml);
        // processEvents lets the zero timer run even though no modal loop started; it must then
        // find no modal widget.
        QCoreApplication::processEvents();
        // XDG_DATA_HOME is restored before the checks, so a failing check cannot leave the broken
        // path for later tests.
        qputenv("XDG_DATA_HOME", previous);
        QVERIFY(!ok);
        QVERIFY(!shown);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(output.prints, 0);
    }

    void escapeCloses() {
        // Built directly and shown without a modal loop, so QTRY can poll visibility after Escape.
        TfrmViewReport form(kHtml, false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key_Escape);
        QTRY_VERIFY(!form.isVisible());
    }

    // A picture of the window for looking at (VELMOR_SCREENSHOTS=folder).
    void screenshot() {
        if (!TestSupport::ScreenshotsWanted())
            QSKIP("VELMOR_SCREENSHOTS not set");
        const QString shot = QDir(TestSupport::ScreenshotFolder()).filePath(QStringLiteral("viewreport.png"));
        QDir().mkpath(TestSupport::ScreenshotFolder());
        TSampleReport r;
        // A fixed date keeps the rendered sample the same on every run.
        r.ForDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        const QString page = r.Render();
        // LoadFile then shows the written file, as the viewer does for a report, so the picture
        // matches a real run.
        QVERIFY(ViewReport::WriteReportFile(SendMail::ReportAttachmentPath(), page, nullptr));
        output.pdfPath = shot + QStringLiteral(".pdf");
        TfrmViewReport form(page, false);
        form.LoadFile(SendMail::ReportAttachmentPath());
        // The form opens maximized; the state is cleared so the resize to 900 by 500 takes effect.
        form.setWindowState(Qt::WindowNoState);
        form.resize(900, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents(); // the loaded page is laid out
        QVERIFY(form.grab().save(shot));
        // This print goes through PdfOutput into a PDF beside the picture; pdfPath is then reset
        // for later tests.
        form.btnPrintClick();
        output.pdfPath = dir.filePath(QStringLiteral("page.pdf"));

        // The real preview dialog, pictured and closed.
        bool previewShown = false;
        // After half a second the real preview dialog, modal by then, is grabbed and closed;
        // Preview blocks until that happens.
        QTimer::singleShot(500, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                previewShown = true;
                w->grab().save(shot + QStringLiteral(".preview.png"));
                w->close();
            }
        });
        ViewReport::DialogReportOutput().Preview(*form.Browser()->document(), &form);
        QVERIFY(previewShown);
    }
};

QTEST_MAIN(TestViewReport)
#include "tst_viewreport.moc"
