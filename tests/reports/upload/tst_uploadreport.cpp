// The "Daily Sales Upload" window: works by itself once shown, shows the FTP status, closes itself
// after the last site; after an error it stays until Cancel (button or Esc).

#include "reports/upload/UploadReport.h"
#include "support/FtpPeer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "UploadFixture.h"

#include <QLabel>
#include <QtTest>

namespace {

// Points the first server entry at the local test peer with its port, user and password in passive
// mode. The plain file name, without tags, lets the test read back the stored file by that name.
UploadReport::UploadContext ContextFor(Db::Database& db, int siteId, const TestSupport::FtpPeer& peer) {
    UploadReport::UploadContext c;
    c.db = &db;
    c.siteId = siteId;
    TFTPServer& s = c.servers[0];
    s.Site = QStringLiteral("127.0.0.1");
    s.Port = QString::number(peer.port());
    s.Passive = true;
    s.UserName = peer.options().user;
    s.UserPassword = peer.options().password;
    s.FileName = QStringLiteral("sales.csv");
    c.branchCode = QStringLiteral("BR1");
    c.workstationCode = QStringLiteral("WS7");
    return c;
}

void SaveShot(QWidget& w, const QString& name) { TestSupport::SaveScreenshot(&w, name); }

} // namespace

class TestUploadReport : public QObject {
    Q_OBJECT
private slots:
    void uploadsAndClosesItself() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer peer;
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        // Collects the error and information messages of the run, which the checks below read.
        TestSupport::RecordingPrompt prompt;
        TfrmUploadReport form(ContextFor(t.db(), f.site, peer));
        QCOMPARE(form.objectName(), QStringLiteral("frmUploadReport"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Daily Sales Upload"));
        // The form and its Cancel button carry fixed tag numbers, which the test checks as they
        // are.
        QCOMPARE(form.property("tag").toInt(), 518);
        auto* cancel = form.findChild<TVelmorButton*>(QStringLiteral("btnCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->property("tag").toInt(), 380);
        form.show();
        // Showing the window is enough to start the upload; QTRY keeps the event loop turning for
        // up to 20 seconds until the window hides itself.
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 20000);
        // A close after success counts as accepted.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("File has been uploaded")});
        QCOMPARE(form.StatusText(), QStringLiteral("File has been uploaded"));
        QVERIFY(peer.file(QStringLiteral("sales.csv")).startsWith("\"menuitem_number\""));
    }

    void staysOpenAfterAnErrorUntilCancel() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer peer;
        TestSupport::FtpPeer::Options refuse;
        refuse.refuseLogin = true;
        QVERIFY2(peer.start(refuse), qPrintable(peer.error()));
        TestSupport::RecordingPrompt prompt;
        // Each round uses a fresh window on the same refusing peer, closing once by the button and
        // once by Esc; clearing the list lets each round expect exactly one error.
        for (const bool byEscape : {false, true}) {
            prompt.errors.clear();
            TfrmUploadReport form(ContextFor(t.db(), f.site, peer));
            form.show();
            // The refusal handling and the key press need the window on screen.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_COMPARE_WITH_TIMEOUT(prompt.errors.size(), 1, 20000);
            QCoreApplication::processEvents(); // what the refusal posted has run: the window stays
            QVERIFY(form.isVisible());
            QVERIFY(form.StatusText().contains(QStringLiteral("Login refused")));
            if (!byEscape) {
                SaveShot(form, QStringLiteral("upload-refused.png"));
                form.findChild<TVelmorButton*>(QStringLiteral("btnCancel"))->click();
            } else {
                // Esc reaches the window only when it is active.
                form.activateWindow();
                QTest::keyClick(&form, Qt::Key_Escape);
            }
            // Either way of cancelling hides the window.
            QTRY_VERIFY(!form.isVisible());
        }
    }
};

QTEST_MAIN(TestUploadReport)
#include "tst_uploadreport.moc"
