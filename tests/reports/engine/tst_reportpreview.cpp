// The report preview driven offscreen: the first page shows while a long report is still being read,
// page navigation, zoom, find, a new page layout, and "send by e-mail" reaching the compose window with
// the PDF attached (a loopback mail peer takes the mail).
#include "FixtureLayout.h"
#include "core/prefs/Prefs.h"
#include "core/state/ReportMail.h"
#include "core/state/Settings.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"
#include "reports/mail/SendMailWindow.h"
#include "support/MailText.h"
#include "support/RecordingPrompt.h"
#include "support/SmtpPeer.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

using namespace ReportEngine;
using namespace TestSupport;

namespace {

std::unique_ptr<ListRowSource> Days(int count) {
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("Day%1").arg(i), i * 10.25, i * 0.5});
    return std::make_unique<ListRowSource>(QStringList{"Day", "Total", "invqty"}, rows);
}

QAction* Action(QWidget& w, const char* name) {
    auto* a = w.findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // 20,000 rows (about 450 pages): the first page is painted before the last row is read.
    void firstPageBeforeTheEnd() {
        auto rows = Days(20000);
        Report report(Fixture(QImage()));
        report.BindMain(rows.get());
        PreviewWindow w(report, "Days");
        bool completeAtFirstPage = true;
        bool shown = false;
        connect(&w, &PreviewWindow::firstPageShown, this, [&] {
            shown = true;
            completeAtFirstPage = w.Complete();
        });
        w.show();
        QVERIFY(w.Start());
        QTRY_VERIFY(shown);
        QVERIFY(!completeAtFirstPage);
        QVERIFY(!Action(w, "actPrint")->isEnabled()); // print and export wait for the last page
        QTRY_VERIFY_WITH_TIMEOUT(w.Complete(), 60000);
        QVERIFY(Action(w, "actPrint")->isEnabled());
        // The same pages as preparing in one go.
        auto again = Days(20000);
        Report whole(Fixture(QImage()));
        whole.BindMain(again.get());
        QVERIFY(whole.Prepare());
        QCOMPARE(w.Prepared().PageCount(), whole.Prepared().PageCount());
        QCOMPARE(w.Prepared().PageTexts(200), whole.Prepared().PageTexts(200));
    }

    void navigateZoomFind() {
        auto rows = Days(100); // three pages
        Report report(Fixture(QImage()));
        report.BindMain(rows.get());
        PreviewWindow w(report, "Days");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Start());
        QTRY_VERIFY(w.Complete());
        QCOMPARE(w.Prepared().PageCount(), 3);
        QCOMPARE(w.CurrentPage(), 0);
        QVERIFY(!Action(w, "actPrior")->isEnabled());
        Action(w, "actNext")->trigger();
        QCOMPARE(w.CurrentPage(), 1);
        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.CurrentPage(), 2);
        QVERIFY(!Action(w, "actNext")->isEnabled());
        w.NextPage(); // stays on the last page
        QCOMPARE(w.CurrentPage(), 2);
        Action(w, "actFirst")->trigger();
        QCOMPARE(w.CurrentPage(), 0);

        // Zoom: the page grows with the factor; page width fits the window's width.
        auto* view = w.findChild<QWidget*>("pgView");
        auto* area = w.findChild<QScrollArea*>("scrPages");
        w.SetZoom(1.0);
        const int actual = view->width();
        Action(w, "actZoomIn")->trigger();
        QCOMPARE(w.Zoom(), 1.25);
        QVERIFY(qAbs(view->width() - 24 - (actual - 24) * 1.25) < 2);
        w.ZoomWholePage();
        QVERIFY(view->height() <= area->viewport()->height());
        w.ZoomPageWidth();
        QVERIFY(view->width() <= area->viewport()->width());
        QVERIFY(view->width() > area->viewport()->width() - 40);
        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(shots + "/preview-page-width.png");

        // Find: "day5" in any letter case: Day5 on page 1, then Day50 on page 2, then Day5 again.
        auto* find = w.findChild<QLineEdit*>("edFind");
        find->setText("day5");
        QTest::keyClick(find, Qt::Key_Return);
        auto foundText = [&] {
            const auto hit = w.FoundAt();
            return w.Prepared().pages[hit.page].bands[hit.band].texts[hit.object];
        };
        QCOMPARE(w.FoundAt().page, 0);
        QCOMPARE(foundText(), QStringLiteral("Day5"));
        QVERIFY(w.Find("day5"));
        QCOMPARE(foundText(), QStringLiteral("Day50"));
        QCOMPARE(w.CurrentPage(), 1);
        for (int i = 51; i <= 59; ++i)
            QVERIFY(w.Find("day5"));
        QCOMPARE(foundText(), QStringLiteral("Day59"));
        QVERIFY(w.Find("day5")); // wraps round to the first page
        QCOMPARE(foundText(), QStringLiteral("Day5"));
        QCOMPARE(w.CurrentPage(), 0);
        QVERIFY(!w.Find("Day500"));
        QVERIFY(w.findChild<QStatusBar*>("StatusBar")->currentMessage().contains("not found"));
    }

    // A landscape page from page setup: prepared again, fewer rows a page, the same rows in all.
    void newPageLayout() {
        auto rows = Days(100);
        Report report(Fixture(QImage()));
        report.BindMain(rows.get());
        PreviewWindow w(report, "Days");
        w.show();
        QVERIFY(w.Start());
        QTRY_VERIFY(w.Complete());
        w.NextPage();
        w.ApplyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 10, 15, 10),
                                      QPageLayout::Millimeter));
        QTRY_VERIFY(w.Complete());
        QCOMPARE(w.CurrentPage(), 0);
        QVERIFY(w.Prepared().PageCount() > 3);
        QStringList all;
        for (int page = 0; page < w.Prepared().PageCount(); ++page)
            all += w.Prepared().PageTexts(page);
        QVERIFY(all.contains("Day1") && all.contains("Day100"));
        QCOMPARE(all.filter(QRegularExpression("^Day\\d+$")).size(), 100);
    }

    // "Send by E-mail": the PDF written beside report.htm, the compose window opens with it and the
    // report's title as subject; the mail that reaches the peer carries the PDF.
    void sendByEmail() {
        SmtpPeer peer;
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        auto prefs = std::make_shared<TPrefs>();
        prefs->EmailFromName = QStringLiteral("<propertyname>");
        prefs->EmailFromAddress = QStringLiteral("till@velmor.test");
        prefs->SMTPServer = peer.server();
        Preferences::ScopedPrefs prefsScope(prefs);
        POSUtils::ProgramSettings s;
        s.PropertyName = QStringLiteral("Oasis");
        POSUtils::ScopedSettings settings(s);
        RecordingPrompt prompt;

        auto rows = Days(10);
        Report report(Fixture(QImage()));
        report.BindMain(rows.get());
        PreviewWindow w(report, "Sales by day");
        w.show();
        QVERIFY(w.Start());
        QTRY_VERIFY(w.Complete());
        QString attachment, subject;
        QTimer::singleShot(0, this, [&] {
            // The compose window is modal over the preview: fill it in and send.
            QTRY_VERIFY(qobject_cast<TfrmSendMail*>(QApplication::activeModalWidget()));
            auto* mail = qobject_cast<TfrmSendMail*>(QApplication::activeModalWidget());
            attachment = mail->AttachmentPath();
            subject = mail->findChild<QLineEdit*>("edSubject")->text();
            mail->findChild<QLineEdit*>("edTo")->setText("manager@velmor.test");
            mail->findChild<QPushButton*>("btnSend")->click();
        });
        QVERIFY(w.SendByEmail());
        QCOMPARE(prompt.errors, QStringList());
        QCOMPARE(prompt.informations, QStringList{"Message Sent!"});
        QCOMPARE(QFileInfo(attachment).fileName(), QStringLiteral("report.pdf"));
        QCOMPARE(subject, QStringLiteral("Sales by day"));
        QVERIFY(peer.waitForMessages(1));
        const MailPart m = ParseMailPart(peer.message(1));
        const QList<MailPart> parts = ParseMultipart(m);
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[1].raw("Content-Type").startsWith("application/pdf"));
        QVERIFY(parts[1].raw("Content-Disposition").contains("report.pdf"));
        QVERIFY(parts[1].decoded().startsWith("%PDF"));
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parts[1].decoded(), file.readAll());
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
