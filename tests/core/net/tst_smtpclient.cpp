// The SMTP client against the loopback peer: what arrives byte for byte, encoded headers, log-in,
// TLS with verification, recipients accepted and refused, header injection, and every way a send fails.

#include "core/net/SmtpClient.h"
#include "core/text/Codec8.h"
#include "support/HttpsPeer.h"
#include "support/MailText.h"
#include "support/SmtpPeer.h"

#include <QtTest>

using namespace TestSupport;

class TestSmtpClient : public QObject {
    Q_OBJECT
private:
    TestCertificates certs;
    SmtpPeer plain, auth, tls, otherHost;

    static Net::MailMessage simple() {
        Net::MailMessage m;
        m.from = {QStringLiteral("Shop"), QStringLiteral("shop@velmor.test")};
        m.to = {{QString(), QStringLiteral("manager@velmor.test")}};
        m.subject = QStringLiteral("Order # 17");
        m.body = QStringLiteral("Line 1\nLine 2\r\n.dot line\n");
        return m;
    }
    static Net::SmtpSettings at(const SmtpPeer& peer) {
        Net::SmtpSettings s;
        s.server = peer.server();
        s.connectTimeoutMs = 5000;
        s.timeoutMs = 15000;
        return s;
    }

private slots:
    void initTestCase() {
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY2(plain.start({.refuseRecipients = {"nobody@velmor.test", "ghost@velmor.test"}}),
                 qPrintable(plain.error()));
        QVERIFY2(auth.start({.user = "mailer", .password = "s3cret-pw"}), qPrintable(auth.error()));
        QVERIFY2(tls.start({.user = "mailer",
                            .password = "s3cret-pw",
                            .tlsCert = certs.serverCert(),
                            .tlsKey = certs.serverKey()}),
                 qPrintable(tls.error()));
        QVERIFY2(otherHost.start({.tlsCert = certs.otherHostCert(), .tlsKey = certs.otherHostKey()}),
                 qPrintable(otherHost.error()));
    }

    void plainMailArrivesAsBuilt() {
        QStringList status;
        const int before = plain.messageCount();
        const Net::SmtpResult r = Net::SmtpClient(at(plain)).Send(simple(), [&](const QString& s) { status << s; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.accepted, QStringList{"manager@velmor.test"});
        QVERIFY(plain.waitForMessages(before + 1));
        const QByteArray raw = plain.message(before + 1);
        const MailPart m = ParseMailPart(raw);
        QCOMPARE(m.raw("From"), QByteArray("\"Shop\" <shop@velmor.test>"));
        QCOMPARE(m.raw("To"), QByteArray("manager@velmor.test"));
        QCOMPARE(m.raw("Subject"), QByteArray("Order # 17"));
        QCOMPARE(m.raw("MIME-Version"), QByteArray("1.0"));
        QCOMPARE(m.raw("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(m.raw("Content-Transfer-Encoding"), QByteArray("7bit"));
        QVERIFY(m.raw("Message-ID").endsWith("@velmor.test>"));
        QVERIFY(m.has("Date"));
        // Line ends become CR LF; a line starting with a dot survives the transfer.
        QCOMPARE(m.body, QByteArray("Line 1\r\nLine 2\r\n.dot line\r\n"));
        QCOMPARE(plain.envelope(before + 1), QByteArray("from shop@velmor.test\nto manager@velmor.test\nlogin \n"));
        QVERIFY2(status.join('|').contains("Connecting to 127.0.0.1"), qPrintable(status.join('|')));
        QVERIFY2(status.join('|').contains("250"), qPrintable(status.join('|')));
    }

    // Non-ASCII names, subjects and header values go as encoded words; the body in the charset named.
    void nonAsciiTextArrivesIntact() {
        Net::MailMessage msg = simple();
        msg.from.name = QString::fromUtf8("Café Ñandú");
        msg.to = {{QString::fromUtf8("مدير المطعم"), QStringLiteral("manager@velmor.test")}};
        msg.subject = QString::fromUtf8("فاتورة رقم 17 — Crème brûlée ").repeated(4);
        msg.headers = {{QStringLiteral("Organization"), QString::fromUtf8("مطعم الواحة")}};
        msg.body = QString::fromUtf8("الإجمالي: 12.50\nMerci, à bientôt 😀");
        const int before = plain.messageCount();
        const Net::SmtpResult r = Net::SmtpClient(at(plain)).Send(msg);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(plain.waitForMessages(before + 1));
        const QByteArray raw = plain.message(before + 1);
        for (const char c : raw.left(raw.indexOf("\r\n\r\n")))
            QVERIFY2(uchar(c) < 0x80, "8-bit byte in a header");
        for (const QByteArray& line : raw.split('\n'))
            QVERIFY(line.size() <= 100);
        const MailPart m = ParseMailPart(raw);
        QCOMPARE(m.text("Subject"), msg.subject);
        QCOMPARE(m.text("Organization"), QString::fromUtf8("مطعم الواحة"));
        QCOMPARE(m.text("From"), QString::fromUtf8("Café Ñandú <shop@velmor.test>"));
        QCOMPARE(m.text("To"), QString::fromUtf8("مدير المطعم <manager@velmor.test>"));
        QCOMPARE(m.raw("Content-Transfer-Encoding"), QByteArray("base64"));
        QCOMPARE(QString::fromUtf8(m.decoded()), QString::fromUtf8("الإجمالي: 12.50\r\nMerci, à bientôt 😀"));

        // An 8-bit charset: the body's bytes are that code page's, the header names it.
        msg.bodyCharset = QStringLiteral("ISO-8859-6");
        msg.body = QString::fromUtf8("الإجمالي 12");
        QVERIFY(Net::SmtpClient(at(plain)).Send(msg).ok);
        QVERIFY(plain.waitForMessages(before + 2));
        const MailPart arabic = ParseMailPart(plain.message(before + 2));
        QCOMPARE(arabic.raw("Content-Type"), QByteArray("text/plain; charset=ISO-8859-6"));
        const QByteArray expected = Codec8::Encode(msg.body, QStringLiteral("ISO-8859-6"));
        QVERIFY(!expected.contains('?'));
        QCOMPARE(arabic.decoded(), expected);
    }

    void attachmentAndExtraHeaders() {
        Net::MailMessage msg = simple();
        QByteArray data("<html><body>\xD9\x85 report</body></html>\r\n.\r\n");
        data += QByteArray(5000, 'x');
        msg.attachment = Net::MailAttachment{QStringLiteral("report.htm"), data, QStringLiteral("text/html")};
        msg.headers = {{QStringLiteral("X-Confirm-Reading-To"), QStringLiteral("shop@velmor.test")}};
        msg.addressHeaders = {{QStringLiteral("Disposition-Notification-To"), msg.from}};
        const int before = plain.messageCount();
        QVERIFY(Net::SmtpClient(at(plain)).Send(msg).ok);
        QVERIFY(plain.waitForMessages(before + 1));
        const MailPart m = ParseMailPart(plain.message(before + 1));
        QVERIFY(m.raw("Content-Type").startsWith("multipart/mixed; boundary="));
        QCOMPARE(m.raw("X-Confirm-Reading-To"), QByteArray("shop@velmor.test"));
        QCOMPARE(m.raw("Disposition-Notification-To"), QByteArray("\"Shop\" <shop@velmor.test>"));
        const QList<MailPart> parts = ParseMultipart(m);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].raw("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(parts[0].decoded(), QByteArray("Line 1\r\nLine 2\r\n.dot line\r\n"));
        QCOMPARE(parts[1].raw("Content-Type"), QByteArray("text/html; name=\"report.htm\""));
        QCOMPARE(parts[1].raw("Content-Disposition"), QByteArray("attachment; filename=\"report.htm\""));
        QCOMPARE(parts[1].decoded(), data);
    }

    // The multipart body is libcurl's: a non-ASCII file name and text both come back as sent.
    void nonAsciiAttachmentArrivesIntact() {
        Net::MailMessage msg = simple();
        msg.body = QString::fromUtf8("Счёт № 17: 12,50 €\nالإجمالي 😀");
        const QByteArray data = QByteArray("Käse;Menge\r\n\xFF") + '\0' + '\x01' + QByteArray(3000, '\xE9');
        const QString fileName = QString::fromUtf8("Счёт-façade \"Ω\".csv");
        msg.attachment = Net::MailAttachment{fileName, data, QStringLiteral("text/csv")};
        const int before = plain.messageCount();
        QVERIFY(Net::SmtpClient(at(plain)).Send(msg).ok);
        QVERIFY(plain.waitForMessages(before + 1));
        const QByteArray raw = plain.message(before + 1);
        for (const char c : raw)
            QVERIFY2(uchar(c) < 0x80, "8-bit byte in the message");
        const MailPart m = ParseMailPart(raw);
        QCOMPARE(m.raw("Subject"), QByteArray("Order # 17"));
        QVERIFY(m.has("Date"));
        const QList<MailPart> parts = ParseMultipart(m);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].raw("Content-Transfer-Encoding"), QByteArray("base64"));
        QCOMPARE(QString::fromUtf8(parts[0].decoded()), QString::fromUtf8("Счёт № 17: 12,50 €\r\nالإجمالي 😀"));
        // Quotes in a file name would end the parameter early, so they become underscores.
        const QString sent = QString::fromUtf8("Счёт-façade _Ω_.csv");
        QCOMPARE(parts[1].text("Content-Disposition"), QStringLiteral("attachment; filename=\"%1\"").arg(sent));
        QCOMPARE(parts[1].text("Content-Type"), QStringLiteral("text/csv; name=\"%1\"").arg(sent));
        QCOMPARE(parts[1].decoded(), data);
    }

    void bccAndRefusedRecipients() {
        Net::MailMessage msg = simple();
        msg.to = {{QString(), QStringLiteral("a@velmor.test")}, {QString(), QStringLiteral("nobody@velmor.test")}};
        msg.bcc = {{QString(), QStringLiteral("copy@velmor.test")}};
        const int before = plain.messageCount();
        const Net::SmtpResult r = Net::SmtpClient(at(plain)).Send(msg);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.accepted, (QStringList{"a@velmor.test", "copy@velmor.test"}));
        QCOMPARE(r.refused, QStringList{"nobody@velmor.test"});
        QVERIFY(plain.waitForMessages(before + 1));
        QCOMPARE(plain.envelope(before + 1),
                 QByteArray("from shop@velmor.test\nto a@velmor.test\nto copy@velmor.test\nlogin \n"));
        const QByteArray raw = plain.message(before + 1);
        QVERIFY(!raw.contains("copy@velmor.test")); // a blind copy is named in no header

        // Nobody took it: a failure with the server's own words.
        msg.to = {{QString(), QStringLiteral("nobody@velmor.test")}, {QString(), QStringLiteral("ghost@velmor.test")}};
        msg.bcc.clear();
        const Net::SmtpResult none = Net::SmtpClient(at(plain)).Send(msg);
        QVERIFY(!none.ok);
        QVERIFY2(none.error.contains("550 5.1.1"), qPrintable(none.error));
        QVERIFY2(none.error.contains("Recipient address rejected"), qPrintable(none.error));
        QCOMPARE(plain.messageCount(), before + 1);
    }

    void logIn() {
        Net::SmtpSettings s = at(auth);
        s.login = true;
        s.userName = QStringLiteral("mailer");
        s.password = QStringLiteral("s3cret-pw");
        const int before = auth.messageCount();
        const Net::SmtpResult r = Net::SmtpClient(s).Send(simple());
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(auth.waitForMessages(before + 1));
        QVERIFY(auth.envelope(before + 1).endsWith("login mailer\n"));

        // A wrong password: refused with the server's reply, the password in no text.
        s.password = QStringLiteral("wrong-pw-123");
        QStringList status;
        const Net::SmtpResult bad = Net::SmtpClient(s).Send(simple(), [&](const QString& t) { status << t; });
        QVERIFY(!bad.ok);
        QVERIFY2(bad.error.contains("535"), qPrintable(bad.error));
        QVERIFY(!bad.error.contains("wrong-pw-123"));
        QVERIFY(!status.join('|').contains("wrong-pw-123"));
        QVERIFY(!status.join('|').contains(QByteArray("mailer\0wrong-pw-123", 19).toBase64()));

        // No log-in where the server wants one.
        const Net::SmtpResult anonymous = Net::SmtpClient(at(auth)).Send(simple());
        QVERIFY(!anonymous.ok);
        QVERIFY2(anonymous.error.contains("530"), qPrintable(anonymous.error));
        QCOMPARE(auth.messageCount(), before + 1);
    }

    void implicitTlsIsVerified() {
        Net::SmtpSettings s = at(tls);
        QVERIFY(s.server.startsWith("smtps://"));
        s.caFile = certs.caFile();
        s.login = true;
        s.userName = QStringLiteral("mailer");
        s.password = QStringLiteral("s3cret-pw");
        const int before = tls.messageCount();
        const Net::SmtpResult r = Net::SmtpClient(s).Send(simple());
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(tls.waitForMessages(before + 1));

        // Not trusted by the system's store, and a certificate for another host: both refused.
        s.caFile.clear();
        QVERIFY(!Net::SmtpClient(s).Send(simple()).ok);
        Net::SmtpSettings other = at(otherHost);
        other.caFile = certs.caFile();
        const Net::SmtpResult wrongHost = Net::SmtpClient(other).Send(simple());
        QVERIFY(!wrongHost.ok);
        QVERIFY2(wrongHost.error.contains("127.0.0.1"), qPrintable(wrongHost.error));
        QCOMPARE(tls.messageCount(), before + 1);
        QCOMPARE(otherHost.messageCount(), 0);
    }

    // A line break in anything that goes into a header refuses the mail before any connection.
    void headerInjectionIsRefused() {
        struct Case {
            const char* name;
            std::function<void(Net::MailMessage&)> spoil;
        };
        const QList<Case> cases{
            {"to address", [](Net::MailMessage& m) { m.to[0].address = "a@velmor.test\r\nBcc: x@evil.test"; }},
            {"to name", [](Net::MailMessage& m) { m.to[0].name = "A\nB"; }},
            {"from address", [](Net::MailMessage& m) { m.from.address = "shop@velmor.test\n"; }},
            {"from name", [](Net::MailMessage& m) { m.from.name = "Shop\rX"; }},
            {"subject", [](Net::MailMessage& m) { m.subject = "Hi\r\nBcc: x@evil.test"; }},
            {"bcc",
             [](Net::MailMessage& m) {
                 m.bcc = {{QString(), "b@velmor.test\n"}};
             }},
            {"header value",
             [](Net::MailMessage& m) {
                 m.headers = {{"Organization", "Shop\nX-Evil: 1"}};
             }},
            {"address header",
             [](Net::MailMessage& m) {
                 m.addressHeaders = {{"Return-Receipt-To", {"", "a@b\r\n"}}};
             }},
            {"header name",
             [](Net::MailMessage& m) {
                 m.headers = {{"Bad Name:", "x"}};
             }},
        };
        const int sessions = plain.sessionCount();
        for (const Case& c : cases) {
            Net::MailMessage m = simple();
            c.spoil(m);
            const Net::SmtpResult r = Net::SmtpClient(at(plain)).Send(m);
            QVERIFY2(!r.ok, c.name);
            QVERIFY2(!r.error.isEmpty(), c.name);
        }
        QCOMPARE(plain.sessionCount(), sessions);
        Net::MailMessage m = simple();
        m.subject = "a\nb";
        QCOMPARE(
            Net::SmtpClient(at(plain)).Send(m).error,
            QStringLiteral("A line break inside the field \"Subject\" is not allowed in a mail; nothing was sent."));
    }

    void failures() {
        // A closed port.
        SmtpPeer gone;
        QVERIFY(gone.start());
        const QString server = gone.server();
        gone.stop();
        Net::SmtpSettings s;
        s.server = server;
        const Net::SmtpResult closed = Net::SmtpClient(s).Send(simple());
        QVERIFY(!closed.ok);
        QVERIFY2(closed.error.startsWith("The mail could not be sent through " + server), qPrintable(closed.error));

        // A peer that answers too late, and one that drops the line: both failures, neither hangs.
        SmtpPeer slow, drop;
        QVERIFY(slow.start({.delaySeconds = 5}));
        QVERIFY(drop.start({.drop = true}));
        Net::SmtpSettings late = at(slow);
        late.timeoutMs = 1000;
        const Net::SmtpResult timedOut = Net::SmtpClient(late).Send(simple());
        QVERIFY(!timedOut.ok);
        // Ended by its own time-out, not by the late answer.
        QVERIFY2(timedOut.error.contains(QLatin1String("timeout"), Qt::CaseInsensitive), qPrintable(timedOut.error));
        const Net::SmtpResult dropped = Net::SmtpClient(at(drop)).Send(simple());
        QVERIFY(!dropped.ok);
        QVERIFY(!dropped.error.isEmpty());

        // Settings that cannot be used.
        for (const QString& bad :
             {QString(), QStringLiteral("mail server"), QStringLiteral("host:99999"), QStringLiteral("http://host")}) {
            s.server = bad;
            const Net::SmtpResult r = Net::SmtpClient(s).Send(simple());
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains("not a valid server name"), qPrintable(r.error));
        }
        Net::MailMessage noRecipient = simple();
        noRecipient.to.clear();
        QVERIFY(Net::SmtpClient(at(plain)).Send(noRecipient).error.contains("no recipient"));
    }
};

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"
