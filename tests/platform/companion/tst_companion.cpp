// The companion calls end to end: scripts, HTTPS posts with a client certificate against the loopback
// HTTPS peer, SMTPS mail against the loopback SMTP peer; each failure comes back with its text.

#include "core/text/Codec8.h"
#include "platform/companion/Companion.h"
#include "platform/companion/FakeCompanion.h"
#include "support/HttpsPeer.h"
#include "support/MailText.h"
#include "support/SmtpPeer.h"

#include <QFile>
#include <QtTest>

using namespace TestSupport;

// Fixture shared by every slot: initTestCase starts both loopback peers and writes the client PEM
// once, and each slot reads their request and message counters relative to what earlier slots left
// behind.
class TestCompanion : public QObject {
    Q_OBJECT
private:
    // Supplies the CA, server, client and self-signed certificate files; initTestCase stops at its
    // ok() check before any peer is started with them.
    TestCertificates certs;
    // Started with the test CA file, so it judges client certificates against that CA; its
    // requests are numbered from 1, which is why slots read head(before + 1) and body(before + 1).
    HttpsPeer clientAuth;
    // Accepts only the user "z-out" with password "mail-pw-9"; every other password in
    // sendMailSmtps must be refused.
    SmtpPeer smtps;
    // Written by initTestCase as the client certificate followed by its enciphered key, so the
    // password from clientKeyPassword is needed to use it.
    QString certFile; // certificate and enciphered key in one PEM file, as the e-invoice driver keeps it

    // Each call builds a fresh library that trusts the test CA; the default time-out is generous,
    // and httpPostAndItsFailures passes 1000 so that /slow outlasts it.
    std::unique_ptr<Companion::Library> library(int timeoutMs = 15000) const {
        return Companion::MakeLibrary({certs.caFile(), 5000, timeoutMs});
    }

private slots:
    void initTestCase() {
        // Proxy variables are cleared so a proxy set in the environment cannot take the loopback
        // requests.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY2(clientAuth.start({certs.serverCert(), certs.serverKey(), certs.caFile(), 5}),
                 qPrintable(clientAuth.error()));
        QVERIFY2(
            smtps.start(
                {.user = "z-out", .password = "mail-pw-9", .tlsCert = certs.serverCert(), .tlsKey = certs.serverKey()}),
            qPrintable(smtps.error()));
        certFile = certs.path("cert.pem");
        QFile out(certFile);
        QFile cert(certs.clientCert()), key(certs.clientKeyEnciphered());
        QVERIFY(out.open(QIODevice::WriteOnly) && cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        // Certificate first, key second, in one file, which is the single path HttpsPostWithCert
        // is given.
        out.write(cert.readAll() + key.readAll());
    }

    void runScript() {
        // The script's "a\\b" prints one backslash and cat joins "c" and "d"; puts output is
        // concatenated without separators, giving a\bcd.
        const Companion::Result ok = Companion::Current().RunScript(R"(puts("a\\b") puts(cat("c", "d")))");
        QVERIFY2(ok.ok, qPrintable(ok.error));
        QCOMPARE(ok.text, QStringLiteral("a\\bcd"));
        const Companion::Result bad = Companion::Current().RunScript("puts(");
        QVERIFY(!bad.ok);
        // "puts(" is five characters, so the reported column 6 is the position just past the end
        // of the text.
        QVERIFY2(bad.error.startsWith("Script error at line 1, column 6:"), qPrintable(bad.error));
    }

    void httpsPostWithCertificate() {
        // The Cyrillic cashier name makes the byte comparison with body() prove the JSON travels
        // as UTF-8.
        const QString json = QString::fromUtf8(R"({"invoiceType":"Normal","cashier":"Ана"})");
        const int before = clientAuth.requestCount();
        // /echo returns the posted body, so text must equal the JSON sent.
        const Companion::Result r = library()->HttpsPostWithCert(clientAuth.url("/echo"), certFile,
                                                                 TestCertificates::clientKeyPassword(), json);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.text, json);
        QCOMPARE(clientAuth.body(before + 1), json.toUtf8());
        QVERIFY(clientAuth.head(before + 1).contains("\nContent-Type: application/json\n"));

        // A wrong password: failure, and the password in no text.
        const Companion::Result wrong =
            library()->HttpsPostWithCert(clientAuth.url("/echo"), certFile, "not-the-pw-77", json);
        QVERIFY(!wrong.ok);
        QVERIFY(!wrong.error.isEmpty());
        QVERIFY(!wrong.error.contains("not-the-pw-77"));

        // A peer that refuses the certificate (one its CA never signed).
        const QString stranger = certs.path("stranger.pem");
        QFile s(stranger), c(certs.selfSignedCert()), k(certs.selfSignedKey());
        QVERIFY(s.open(QIODevice::WriteOnly) && c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
        s.write(c.readAll() + k.readAll());
        s.close();
        // The self-signed key is passed with an empty password, so the call can only fail because
        // the peer rejects the certificate.
        QVERIFY(!library()->HttpsPostWithCert(clientAuth.url("/echo"), stranger, QString(), json).ok);

        // A status outside 2xx is a failure that still carries the body.
        const Companion::Result status = library()->HttpsPostWithCert(clientAuth.url("/status500"), certFile,
                                                                      TestCertificates::clientKeyPassword(), json);
        QVERIFY(!status.ok);
        QCOMPARE(status.text, QStringLiteral("<error>internal</error>"));
        QVERIFY2(status.error.contains("500"), qPrintable(status.error));

        // An empty certificate path is a failure.
        QVERIFY(!library()->HttpsPostWithCert(clientAuth.url("/echo"), QString(), QString(), json).ok);
    }

    void httpPostAndItsFailures() {
        HttpsPeer open;
        // Started without a CA file, so this peer asks for no client certificate and HttpPost
        // needs none; its own counter starts at 1, hence head(1).
        QVERIFY(open.start({certs.serverCert(), certs.serverKey(), {}, 5}));
        const Companion::Result r = library()->HttpPost(open.url("/approved"), "<createTransactionRequest/>");
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.text.contains("<responseCode>1</responseCode>"));
        // The XML post is labelled text/xml, while the certificate post was labelled
        // application/json.
        QVERIFY(open.head(1).contains("\nContent-Type: text/xml\n"));

        // The peer answers /slow after 5 s: the 1 s time-out ends the call first.
        const Companion::Result late = library(1000)->HttpPost(open.url("/slow"), "<x/>");
        QVERIFY(!late.ok);
        QVERIFY2(late.error.contains(QLatin1String("timed out"), Qt::CaseInsensitive), qPrintable(late.error));

        // The URL is taken before stop() so the next call targets a port where nothing listens any
        // more.
        const QString url = open.url("/approved");
        open.stop();
        const Companion::Result closed = library()->HttpPost(url, "<x/>");
        QVERIFY(!closed.ok);
        QVERIFY2(closed.error.startsWith("The request to https://127.0.0.1:"), qPrintable(closed.error));

        // The system's store does not know the test CA: verification stays on.
        HttpsPeer again;
        QVERIFY(again.start({certs.serverCert(), certs.serverKey(), {}, 5}));
        // MakeLibrary() with its defaults is not given the test CA, so the loopback certificate is
        // rejected.
        QVERIFY(!Companion::MakeLibrary()->HttpPost(again.url("/approved"), "<x/>").ok);
    }

    // The message as the mail thread spells it: subject header, Arabic content type, empty line, body.
    void sendMailSmtps() {
        const QString subject = QString::fromUtf8("تقرير نهاية اليوم");
        const QString body = QString::fromUtf8("المبيعات 1200.00\r\nالضريبة 120.00");
        const QString message =
            "Subject: " + subject + "\r\nContent-Type: text/plain; charset=ISO-8859-6\r\n\r\n" + body;
        const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(smtps.port());
        const int before = smtps.messageCount();
        const Companion::Result r =
            library()->SendMailSmtps(url, message, "shop@velmor.test", "owner@velmor.test", "z-out", "mail-pw-9");
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(smtps.waitForMessages(before + 1));
        // The envelope records sender, recipient and login name but not the password.
        QCOMPARE(smtps.envelope(before + 1), QByteArray("from shop@velmor.test\nto owner@velmor.test\nlogin z-out\n"));
        const MailPart m = ParseMailPart(smtps.message(before + 1));
        QCOMPARE(m.text("Subject"), subject);
        QCOMPARE(m.raw("Content-Type"), QByteArray("text/plain; charset=ISO-8859-6"));
        QCOMPARE(m.decoded(), Codec8::Encode(body, QStringLiteral("ISO-8859-6")));

        const Companion::Result wrong =
            library()->SendMailSmtps(url, message, "shop@velmor.test", "owner@velmor.test", "z-out", "bad-pw-55");
        QVERIFY(!wrong.ok);
        QVERIFY2(wrong.error.contains("535"), qPrintable(wrong.error));
        QVERIFY(!wrong.error.contains("bad-pw-55"));

        const Companion::Result plainUrl =
            library()->SendMailSmtps(QStringLiteral("smtp://127.0.0.1:%1").arg(smtps.port()), message, "a@velmor.test",
                                     "b@velmor.test", "z-out", "mail-pw-9");
        QVERIFY(!plainUrl.ok);
        QCOMPARE(smtps.messageCount(), before + 1);
    }

    void scopedFakeReplacesTheCalls() {
        Companion::FakeLibrary fake;
        // The fixed result is failure with empty text and the error "down", which SendMailSmtps
        // returns unchanged.
        fake.setResult({false, QString(), QStringLiteral("down")});
        {
            Companion::ScopedLibrary scope(fake);
            const Companion::Result r = Companion::Current().SendMailSmtps("smtps://h:465", "m", "f", "t", "u", "p");
            QCOMPARE(r.error, QStringLiteral("down"));
            // The fake records the RunScript call too, yet the text is still the script's own
            // output.
            QCOMPARE(Companion::Current().RunScript(R"(puts("x"))").text, QStringLiteral("x"));
        }
        QCOMPARE(fake.calls().size(), 2);
        QCOMPARE(fake.calls()[0].args, (QStringList{"smtps://h:465", "m", "f", "t", "u", "p"}));
        // Once the scope ends, Current() no longer returns the fake.
        QVERIFY(&Companion::Current() != &fake);
    }
};

QTEST_GUILESS_MAIN(TestCompanion)
#include "tst_companion.moc"
