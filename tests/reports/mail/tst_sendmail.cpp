// Mail sending against the loopback SMTP peer: background mails (plain, log-in, TLS, side by side,
// refused and logged, missing settings), the provider route's six texts, and the compose dialog's mail.

#include "core/services/Prompt.h"
#include "core/state/ReportMail.h"
#include "platform/companion/FakeCompanion.h"
#include "reports/mail/SendEmailThr.h"
#include "reports/mail/SendMail.h"
#include "support/HttpsPeer.h"
#include "support/MailText.h"
#include "support/SmtpPeer.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {

// Records what is shown and on which thread.
class ThreadPrompt : public Services::IPrompt {
public:
    // Installs itself as the prompt and restores the previous one when destroyed, so recording
    // lasts only for the object's scope.
    ThreadPrompt() { m_previous = Services::SetPrompt(this); }
    ~ThreadPrompt() override { Services::SetPrompt(m_previous); }
    QStringList errors, informations;
    QList<QThread*> threads;
    // Always answers Cancel.
    bool askOkCancel(const QString&, const QString&) override { return false; }
    void information(const QString&, const QString& t) override { informations << t; }
    // Stores the calling thread beside each error, so a test can check where a background mail's
    // message was shown.
    void error(const QString&, const QString& t) override {
        errors << t;
        threads << QThread::currentThread();
    }
    void setBusy(bool) override {}
    void processEvents() override {}

private:
    Services::IPrompt* m_previous;
};

// A mutex guards the log, since mail threads log while the test thread reads.
QMutex g_logMutex;
QStringList g_log;
void CaptureLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
    QMutexLocker lock(&g_logMutex);
    // Each line is "category: text", so tests match prefixes like "velmor.mail: Mail".
    g_log << QStringLiteral("%1: %2").arg(QLatin1String(context.category), text);
}
QStringList Logged() {
    QMutexLocker lock(&g_logMutex);
    // Returns a copy taken under the lock.
    return g_log;
}

} // namespace

class TestSendMail : public QObject {
    Q_OBJECT
private:
    TestCertificates certs;
    // plain refuses one recipient, auth needs a log-in, tls speaks TLS, and slow answers nothing
    // until four sessions are open.
    SmtpPeer plain, auth, tls, slow;
    QTemporaryDir dir;
    QtMessageHandler previousHandler = nullptr;

    // Complete settings for a peer. With the name left as "<propertyname>", a background mail's
    // From header is the bare address with no organization.
    static std::shared_ptr<TPrefs> prefsFor(const SmtpPeer& peer) {
        auto p = std::make_shared<TPrefs>();
        p->EmailFromName = QStringLiteral("<propertyname>");
        p->EmailFromAddress = QStringLiteral("till@velmor.test");
        p->SMTPServer = peer.server();
        p->NotifEmail = QStringLiteral("manager@velmor.test");
        return p;
    }

    // Starts one background mail as the order screen does and waits for the thread to end.
    static void sendInBackground(std::shared_ptr<const TPrefs> prefs, const QString& subject, const QString& body) {
        // Created with new and never deleted here; the thread deletes itself, which the wait below
        // detects through the QPointer.
        auto* thread = new TSendEmailThr(std::move(prefs));
        thread->Subject = subject;
        thread->Body = body;
        QPointer<TSendEmailThr> alive(thread);
        thread->start();
        // A change after start must not reach the mail; backgroundMailArrives expects the original
        // subject.
        thread->Subject = QStringLiteral("changed after start");
        // Waits up to 20 seconds for the thread to delete itself.
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000); // it deleted itself
    }

    SendMail::ComposeInput compose() const {
        SendMail::ComposeInput in;
        in.from = QStringLiteral("till@velmor.test");
        in.to = QStringLiteral("client@velmor.test");
        in.subject = QStringLiteral("Statement of Account from Oasis");
        in.message = QStringLiteral("Please find the statement attached.");
        return in;
    }
    // The file is written in initTestCase and shared by the compose tests.
    QString attachment() const { return dir.filePath("report.htm"); }

private slots:
    void initTestCase() {
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY(plain.start({.refuseRecipients = {"nobody@velmor.test"}}));
        QVERIFY(auth.start({.user = "till", .password = "pw-4411"}));
        QVERIFY(tls.start({.tlsCert = certs.serverCert(), .tlsKey = certs.serverKey()}));
        QVERIFY(slow.start({.gather = 4}));
        QFile f(attachment());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Non-ASCII text and a CRLF end make the byte-for-byte comparison with the decoded
        // attachment meaningful.
        f.write(QString::fromUtf8("<html><body><h1>Statement</h1><p>Σύνολο 12,50 €</p></body></html>\r\n").toUtf8());
        previousHandler = qInstallMessageHandler(CaptureLog);
        // providerRoute changes the default locale; every test starts from English (United
        // States), and cleanupTestCase sets it again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanupTestCase() {
        qInstallMessageHandler(previousHandler);
        SendMail::SetMailCaFile(QString());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void backgroundMailArrives() {
        const int before = plain.messageCount();
        sendInBackground(prefsFor(plain), QStringLiteral("Order # 1042"), QStringLiteral("Coffee  2.50\nTotal   2.50"));
        QVERIFY(plain.waitForMessages(before + 1));
        // The envelope lists the sender, each recipient and the log-in name, empty here because no
        // log-in is made.
        QCOMPARE(plain.envelope(before + 1), QByteArray("from till@velmor.test\nto manager@velmor.test\nlogin \n"));
        const MailPart m = ParseMailPart(plain.message(before + 1));
        QCOMPARE(m.raw("From"), QByteArray("till@velmor.test")); // no display name, no organization
        QVERIFY(!m.has("Organization"));
        QCOMPARE(m.raw("To"), QByteArray("manager@velmor.test"));
        QCOMPARE(m.raw("Subject"), QByteArray("Order # 1042"));
        QCOMPARE(m.raw("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        // Body line ends become CRLF and a final CRLF is added.
        QCOMPARE(m.decoded(), QByteArray("Coffee  2.50\r\nTotal   2.50\r\n"));
    }

    void backgroundMailLogsInAndUsesTls() {
        auto p = prefsFor(auth);
        p->EmailDoAuth = true;
        p->EmailUserName = QStringLiteral("till");
        p->EmailPassword = QStringLiteral("pw-4411");
        QVERIFY(SendMail::SendText(QString::fromUtf8("Z-out — café"), QStringLiteral("Z"), *p));
        QVERIFY(auth.waitForMessages(1));
        QVERIFY(auth.envelope(1).endsWith("login till\n"));
        // The non-ASCII subject decodes back to the original text.
        QCOMPARE(ParseMailPart(auth.message(1)).text("Subject"), QString::fromUtf8("Z-out — café"));

        // The CA file makes the peer's test certificate trusted; once cleared, the same send fails
        // and the peer stays at one message.
        SendMail::SetMailCaFile(certs.caFile());
        QVERIFY(SendMail::SendText(QStringLiteral("Over TLS"), QStringLiteral("Z"), *prefsFor(tls)));
        QVERIFY(tls.waitForMessages(1));
        SendMail::SetMailCaFile(QString());
        QVERIFY(!SendMail::SendText(QStringLiteral("Untrusted"), QStringLiteral("Z"), *prefsFor(tls)));
        QCOMPARE(tls.messageCount(), 1);
    }

    // Several mails started together run side by side, each on its own connection, and starting them
    // does not hold up the starting thread: the peer answers no mail before four sessions are open at once.
    void backgroundMailsRunSideBySide() {
        const int before = slow.messageCount();
        const int sessions = slow.sessionCount();
        QList<QPointer<TSendEmailThr>> threads;
        for (int i = 0; i < 4; ++i) {
            auto* thread = new TSendEmailThr(prefsFor(slow));
            thread->Subject = QStringLiteral("Mail %1").arg(i);
            thread->Body = QStringLiteral("Body %1").arg(i);
            thread->start();
            threads << thread;
        }
        QCOMPARE(slow.messageCount(), before); // every start came back before its mail could be answered
        QVERIFY(slow.waitForMessages(before + 4, 20000));
        // All four connections were open at the same time, and each used a session of its own.
        QCOMPARE(slow.mostSessionsOpen(), 4);
        QCOMPARE(slow.sessionCount(), sessions + 4);
        QStringList subjects;
        for (int n = before + 1; n <= before + 4; ++n)
            subjects << ParseMailPart(slow.message(n)).text("Subject");
        subjects.sort();
        QCOMPARE(subjects, (QStringList{"Mail 0", "Mail 1", "Mail 2", "Mail 3"}));
        // Each thread must delete itself once its mail is done.
        for (const auto& thread : threads)
            QTRY_VERIFY(thread.isNull());
    }

    // A mail that never left shows no message, but the log has the server's reply.
    void failedBackgroundMailIsLogged() {
        ThreadPrompt prompt;
        auto p = prefsFor(plain);
        // plain refuses this address with a 550 reply.
        p->NotifEmail = QStringLiteral("nobody@velmor.test");
        sendInBackground(p, QStringLiteral("Order # 7"), QStringLiteral("x"));
        const QString line = Logged().filter(QStringLiteral("Order # 7")).value(0);
        QVERIFY2(
            line.startsWith(QStringLiteral("velmor.mail: Mail \"Order # 7\" to nobody@velmor.test was not sent (")),
            qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("550 5.1.1 <nobody@velmor.test>: Recipient address rejected")),
                 qPrintable(line));
        // Lets any queued prompt call arrive; none may, since a failed background mail is only
        // logged.
        QCoreApplication::processEvents();
        QVERIFY(prompt.errors.isEmpty());

        p = prefsFor(auth);
        p->EmailDoAuth = true;
        p->EmailUserName = QStringLiteral("till");
        p->EmailPassword = QStringLiteral("wrong-7788");
        // A wrong password fails with a 535 reply in the log, and the password itself never
        // appears there.
        QVERIFY(!SendMail::SendText(QStringLiteral("Bad log-in"), QStringLiteral("x"), *p));
        const QString bad = Logged().filter(QStringLiteral("Bad log-in")).value(0);
        QVERIFY2(bad.contains(QStringLiteral("535")), qPrintable(bad));
        QVERIFY(!bad.contains(QStringLiteral("wrong-7788")));
    }

    void missingSettingsShowText630OnTheUserInterfaceThread() {
        // Each entry clears one required field; any one missing stops the mail before a connection
        // is made, which the session count at the end checks.
        const QList<std::function<void(TPrefs&)>> spoil{
            [](TPrefs& p) { p.EmailFromName.clear(); }, [](TPrefs& p) { p.EmailFromAddress.clear(); },
            [](TPrefs& p) { p.SMTPServer.clear(); }, [](TPrefs& p) { p.NotifEmail.clear(); }};
        const int sessions = plain.sessionCount();
        for (const auto& s : spoil) {
            ThreadPrompt prompt;
            auto p = prefsFor(plain);
            s(*p);
            sendInBackground(p, QStringLiteral("Order # 9"), QStringLiteral("x"));
            // The error arrives through the event loop, so QTRY waits for it; it must be shown on
            // the test's thread, not the mail thread.
            QTRY_COMPARE(prompt.errors.size(), 1);
            QCOMPARE(prompt.errors[0],
                     QStringLiteral("Please define email parameters in menu Configuration – Preferences – Email"));
            QCOMPARE(prompt.threads[0], QThread::currentThread());
        }
        QCOMPARE(plain.sessionCount(), sessions);
    }

    // The provider's host (any letter case) goes through the companion call with the six texts.
    void providerRoute() {
        Companion::FakeLibrary fake;
        // Routes companion calls to the fake for this scope, so nothing leaves the machine.
        Companion::ScopedLibrary scope(fake);
        auto p = prefsFor(plain);
        // The host is matched in any letter case; the call gets it in lower case, port 465 and the
        // smtps scheme.
        p->SMTPServer = QStringLiteral("SMTP.Gmail.COM");
        p->EmailDoAuth = false;
        p->EmailUserName = QStringLiteral("shop.account");
        p->EmailPassword = QStringLiteral("app-pw");
        QVERIFY(!SendMail::SendText(QStringLiteral("Order # 5"), QStringLiteral("Bill text"), *p));
        QCOMPARE(fake.calls().size(), 1);
        QCOMPARE(fake.calls()[0].name, QStringLiteral("SendMailSmtps"));
        // In order: server URL, the raw message ("Subject:", a blank line, the body), from, to,
        // user name and password, passed even though EmailDoAuth is off.
        QCOMPARE(fake.calls()[0].args,
                 (QStringList{"smtps://smtp.gmail.com:465", "Subject: Order # 5\r\n\r\nBill text", "till@velmor.test",
                              "manager@velmor.test", "shop.account", "app-pw"}));

        // An Arabic user locale adds the content-type line, on this route only.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        SendMail::SendText(QStringLiteral("Z"), QString::fromUtf8("مرحبا"), *p);
        QCOMPARE(fake.calls()[1].args[1],
                 QString::fromUtf8("Subject: Z\r\nContent-Type: text/plain; charset=ISO-8859-6\r\n\r\nمرحبا"));
        const int before = plain.messageCount();
        // The same Arabic locale on the ordinary SMTP route still sends UTF-8.
        QVERIFY(SendMail::SendText(QStringLiteral("Z"), QString::fromUtf8("مرحبا"), *prefsFor(plain)));
        QVERIFY(plain.waitForMessages(before + 1));
        QCOMPARE(ParseMailPart(plain.message(before + 1)).raw("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        // Its failure is logged too.
        fake.setResult(
            {false, QString(), QStringLiteral("The mail could not be sent through smtp.gmail.com:465: 535 denied")});
        // The log line carries the URL in parentheses, followed by the error text the fake
        // returned.
        SendMail::SendText(QStringLiteral("Order # 6"), QStringLiteral("x"), *p);
        const QString line = Logged().filter(QStringLiteral("Order # 6")).value(0);
        QVERIFY2(line.contains(QStringLiteral("(smtps://smtp.gmail.com:465): The mail could not be sent")),
                 qPrintable(line));
    }

    void composedMailWithAttachmentAndReceipts() {
        auto p = prefsFor(plain);
        // "<PropertyName>" inside a longer name is replaced by the business name, giving "Sales of
        // Oasis Café", and an Organization header is added.
        p->EmailFromName = QStringLiteral("Sales of <PropertyName>");
        SendMail::ComposeInput in = compose();
        in.copyToSelf = true;
        in.readReceipt = true;
        in.deliveryReceipt = true;
        QStringList status;
        const int before = plain.messageCount();
        const SendMail::SendOutcome r = SendMail::ComposeMail(in, *p, QString::fromUtf8("Oasis Café"), attachment(),
                                                              [&](const QString& s) { status << s; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!status.isEmpty());
        QVERIFY(plain.waitForMessages(before + 1));
        // copyToSelf adds the sender as a second envelope recipient without writing a Bcc header.
        QCOMPARE(plain.envelope(before + 1),
                 QByteArray("from till@velmor.test\nto client@velmor.test\nto till@velmor.test\nlogin \n"));
        const MailPart m = ParseMailPart(plain.message(before + 1));
        QCOMPARE(m.text("From"), QString::fromUtf8("Sales of Oasis Café <till@velmor.test>"));
        QCOMPARE(m.text("Organization"), QString::fromUtf8("Oasis Café"));
        QCOMPARE(m.raw("To"), QByteArray("client@velmor.test"));
        // The read receipt fills X-Confirm-Reading-To and Disposition-Notification-To, and the
        // delivery receipt fills Return-Receipt-To.
        QCOMPARE(m.raw("X-Confirm-Reading-To"), QByteArray("till@velmor.test"));
        QCOMPARE(m.text("Disposition-Notification-To"), QString::fromUtf8("Sales of Oasis Café <till@velmor.test>"));
        QCOMPARE(m.raw("Return-Receipt-To"), QByteArray("till@velmor.test"));
        QVERIFY(!m.has("Bcc"));
        const QList<MailPart> parts = ParseMultipart(m);
        // A multipart body: the message text, then the attachment under its file name.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].decoded(), QByteArray("Please find the statement attached.\r\n"));
        QCOMPARE(parts[1].raw("Content-Disposition"), QByteArray("attachment; filename=\"report.htm\""));
        QFile f(attachment());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(parts[1].decoded(), f.readAll());

        // The name left at "<propertyname>" is the business name, and no organization header is added.
        p->EmailFromName = QStringLiteral("<propertyname>");
        QVERIFY(SendMail::ComposeMail(compose(), *p, QStringLiteral("Oasis"), attachment()).ok);
        QVERIFY(plain.waitForMessages(before + 2));
        const MailPart same = ParseMailPart(plain.message(before + 2));
        QCOMPARE(same.raw("From"), QByteArray("\"Oasis\" <till@velmor.test>"));
        QVERIFY(!same.has("Organization"));
        QVERIFY(!same.has("X-Confirm-Reading-To"));
        QVERIFY(!same.has("Return-Receipt-To"));
    }

    void composedMailRefusals() {
        const int sessions = plain.sessionCount();
        struct Case {
            const char* name;
            std::function<void(SendMail::ComposeInput&, TPrefs&)> spoil;
            QString error;
        };
        // Any CR or LF in a header field refuses the whole mail with this text, naming the field.
        const QString lineBreak =
            QStringLiteral("A line break inside the field \"%1\" is not allowed in a mail; nothing was sent.");
        // A line break in the sender name is reported against From; a missing name, address or
        // server gives the missing-settings text.
        const QList<Case> cases{
            {"to", [](auto& in, auto&) { in.to = "a@velmor.test\r\nBcc: evil@velmor.test"; }, lineBreak.arg("To")},
            {"from", [](auto& in, auto&) { in.from = "till@velmor.test\n"; }, lineBreak.arg("From")},
            {"subject", [](auto& in, auto&) { in.subject = "Hi\nBcc: evil@velmor.test"; }, lineBreak.arg("Subject")},
            {"sender name", [](auto&, auto& p) { p.EmailFromName = "A\r\nB"; }, lineBreak.arg("From")},
            {"no from name", [](auto&, auto& p) { p.EmailFromName.clear(); }, SendMail::MissingSettingsText()},
            {"no from address", [](auto&, auto& p) { p.EmailFromAddress.clear(); }, SendMail::MissingSettingsText()},
            {"no server", [](auto&, auto& p) { p.SMTPServer.clear(); }, SendMail::MissingSettingsText()},
        };
        for (const Case& c : cases) {
            SendMail::ComposeInput in = compose();
            auto p = prefsFor(plain);
            c.spoil(in, *p);
            const SendMail::SendOutcome r = SendMail::ComposeMail(in, *p, QStringLiteral("Oasis"), attachment());
            QVERIFY2(!r.ok, c.name);
            QCOMPARE(r.error, c.error);
        }
        // No refused case opened a session with the peer.
        QCOMPARE(plain.sessionCount(), sessions);

        // The notification address is not needed here.
        auto p = prefsFor(plain);
        // Composed mails go to the entered address, so a missing notification address does not
        // stop them.
        p->NotifEmail.clear();
        QVERIFY(SendMail::ComposeMail(compose(), *p, QStringLiteral("Oasis"), attachment()).ok);

        // The server's refusal and a missing attachment come back as their own texts.
        SendMail::ComposeInput in = compose();
        in.to = QStringLiteral("nobody@velmor.test");
        // The server's 550 reply is passed back in the error text.
        const SendMail::SendOutcome refused = SendMail::ComposeMail(in, *p, QStringLiteral("Oasis"), attachment());
        QVERIFY(!refused.ok);
        QVERIFY2(refused.error.contains(QStringLiteral("550 5.1.1")), qPrintable(refused.error));
        const SendMail::SendOutcome missing =
            SendMail::ComposeMail(compose(), *p, QStringLiteral("Oasis"), dir.filePath("none.htm"));
        QVERIFY(!missing.ok);
        // A missing attachment fails with a "Cannot open file" text.
        QVERIFY2(missing.error.startsWith(QStringLiteral("Cannot open file")), qPrintable(missing.error));
    }

    void attachmentPath() {
        // The path is absolute and ends in the application's data folder name followed by
        // report.htm.
        QVERIFY(SendMail::ReportAttachmentPath().endsWith(QStringLiteral("/Velmor Counterline 14/report.htm")));
        QVERIFY(QDir::isAbsolutePath(SendMail::ReportAttachmentPath()));
    }
};

QTEST_MAIN(TestSendMail)
#include "tst_sendmail.moc"
