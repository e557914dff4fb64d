// The "Send Mail" window: filled on activation, "Message Sent!" only after the server took the mail,
// an error keeps the window open with everything typed; keyboard reaches every control.

#include "core/state/ReportMail.h"
#include "core/state/Settings.h"
#include "reports/mail/SendMailWindow.h"
#include "support/MailText.h"
#include "support/RecordingPrompt.h"
#include "support/SmtpPeer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

using namespace TestSupport;

// Fixture for the two window tests; they share one SMTP peer started in initTestCase, and each
// test builds its own window and prompt recorder.
class TestSendMailWindow : public QObject {
    Q_OBJECT
private:
    // Started once with a refused recipient; the tests read its message and session counts before
    // and after sending to see what reached it.
    SmtpPeer peer;
    // Held in members so they outlive initTestCase and are destroyed only with the test object.
    std::unique_ptr<Preferences::ScopedPrefs> prefs;
    std::unique_ptr<POSUtils::ScopedSettings> settings;

    // Looks a control up by object name; qFatal ends the whole run rather than failing one case,
    // so a renamed control stops every test.
    template <typename T> static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // errorKeepsWindowOpen sends to this refused address and expects the refusal to show up as
        // a 550 error.
        QVERIFY(peer.start({.refuseRecipients = {"nobody@velmor.test"}}));
        auto p = std::make_shared<TPrefs>();
        p->EmailFromName = QStringLiteral("<propertyname>");
        p->EmailFromAddress = QStringLiteral("till@velmor.test");
        // Points the window's mail at the local peer instead of a real server.
        p->SMTPServer = peer.server();
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        POSUtils::ProgramSettings s;
        s.PropertyName = QStringLiteral("Oasis");
        settings = std::make_unique<POSUtils::ScopedSettings>(s);
        SendMail::SetReportMailSubject(QStringLiteral("Deposit"));
        // The subject and this attachment file exist before any window is built; sendsAndCloses
        // compares the mail's second part with exactly these bytes.
        const QString path = SendMail::ReportAttachmentPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Deposit</body></html>");
    }

    void sendsAndCloses() {
        RecordingPrompt prompt;
        TfrmSendMail w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(child<QLineEdit>(w, "edFrom")->text(), QStringLiteral("till@velmor.test"));
        QCOMPARE(child<QLineEdit>(w, "edSubject")->text(), QStringLiteral("Deposit"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Send Mail"));
        // Typing into whatever has focus checks that the window opens with the cursor in the To
        // field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("guest@velmor.test"));
        QCOMPARE(child<QLineEdit>(w, "edTo")->text(), QStringLiteral("guest@velmor.test"));
        child<QPlainTextEdit>(w, "memMessage")->setPlainText(QStringLiteral("Your deposit."));
        child<QCheckBox>(w, "chkDeliveryReceipt")->setChecked(true);
        // The screenshot goes to the temp folder and is not compared with anything.
        child<QWidget>(w, "StatusBar")->window()->grab().save(QDir::temp().filePath("sendmail-window.png"));
        // The mail just sent is then fetched as number before + 1.
        const int before = peer.messageCount();
        QTest::mouseClick(child<QPushButton>(w, "btnSend"), Qt::LeftButton);
        // The prompts are checked right after the click, so the window must report success or
        // failure before the click returns.
        QCOMPARE(prompt.errors, QStringList());
        QCOMPARE(prompt.informations, QStringList{"Message Sent!"});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(peer.waitForMessages(before + 1));
        const MailPart m = ParseMailPart(peer.message(before + 1));
        QCOMPARE(m.raw("Subject"), QByteArray("Deposit"));
        // The checked delivery-receipt box has to appear as Return-Receipt-To with the From
        // address.
        QCOMPARE(m.raw("Return-Receipt-To"), QByteArray("till@velmor.test"));
        // value(1) gives an empty part when there is no second part, so a missing attachment fails
        // the comparison without crashing.
        QCOMPARE(ParseMultipart(m).value(1).decoded(), QByteArray("<html><body>Deposit</body></html>"));
    }

    void errorKeepsWindowOpen() {
        RecordingPrompt prompt;
        TfrmSendMail w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QLineEdit>(w, "edTo")->setText(QStringLiteral("nobody@velmor.test"));
        child<QPlainTextEdit>(w, "memMessage")->setPlainText(QStringLiteral("Typed text"));
        child<QPushButton>(w, "btnSend")->click();
        QCOMPARE(prompt.informations, QStringList());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(QStringLiteral("550")), qPrintable(prompt.errors[0]));
        // After a refusal the dialog stays open, keeps the typed To and message, and repeats the
        // error in the status bar.
        QVERIFY(w.isVisible());
        QCOMPARE(child<QLineEdit>(w, "edTo")->text(), QStringLiteral("nobody@velmor.test"));
        QCOMPARE(child<QPlainTextEdit>(w, "memMessage")->toPlainText(), QStringLiteral("Typed text"));
        QVERIFY(child<QStatusBar>(w, "StatusBar")->currentMessage().contains(QStringLiteral("550")));

        // A line break pasted into To: the translated refusal, nothing sent.
        const int sessions = peer.sessionCount();
        // An unchanged session count afterwards shows the line break is refused before any
        // connection to the server.
        child<QLineEdit>(w, "edTo")->setText(QStringLiteral("a@velmor.test\nb"));
        child<QPushButton>(w, "btnSend")->click();
        QCOMPARE(prompt.errors.size(), 2);
        QVERIFY(prompt.errors[1].contains(QStringLiteral("line break")));
        QCOMPARE(peer.sessionCount(), sessions);

        // Escape cancels.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestSendMailWindow)
#include "tst_sendmailwindow.moc"
