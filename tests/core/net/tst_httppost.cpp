#include "core/net/HttpPost.h"
#include "support/HttpsPeer.h"

#include <QtTest>

using TestSupport::HttpsPeer;

class TestHttpPost : public QObject {
    Q_OBJECT
private:
    TestSupport::TestCertificates certs;
    HttpsPeer peer, selfSigned, otherHost, clientAuth;

    Net::HttpPostOptions trusting() const {
        Net::HttpPostOptions o;
        o.caFile = certs.caFile();
        return o;
    }

private slots:
    void initTestCase() {
        // Loopback only: a proxy of the machine must not stand between the client and the peer.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), {}, 5}), qPrintable(peer.error()));
        QVERIFY2(selfSigned.start({certs.selfSignedCert(), certs.selfSignedKey(), {}, 5}),
                 qPrintable(selfSigned.error()));
        QVERIFY2(otherHost.start({certs.otherHostCert(), certs.otherHostKey(), {}, 5}), qPrintable(otherHost.error()));
        QVERIFY2(clientAuth.start({certs.serverCert(), certs.serverKey(), certs.caFile()}),
                 qPrintable(clientAuth.error()));
    }

    // The body arrives byte for byte with the content type; the reply body comes back whole.
    void postsBodyAndReturnsReply() {
        const QByteArray body("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>Caf\xC3\xA9 &amp; \x01</a>");
        const int before = peer.requestCount();
        const Net::HttpResult r = Net::HttpPost(peer.url("/echo"), body, trusting());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.status, 200L);
        QCOMPARE(r.body, body);
        QCOMPARE(peer.requestCount(), before + 1);
        QCOMPARE(peer.body(before + 1), body);
        const QByteArray head = peer.head(before + 1);
        QVERIFY2(head.startsWith("POST /echo HTTP/1.1\n"), head.constData());
        QVERIFY2(head.contains("\nContent-Type: text/xml\n"), head.constData());

        Net::HttpPostOptions json = trusting();
        json.contentType = QStringLiteral("application/json");
        QVERIFY(Net::HttpPost(peer.url("/echo"), "{}", json).ok());
        QVERIFY(peer.head(before + 2).contains("\nContent-Type: application/json\n"));
    }

    // Verification is always on: a certificate no trusted CA signed, one for another host, and our own
    // CA's certificate checked against the system store are all refused, and nothing is posted.
    void refusesUntrustedPeers_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("systemStore");
        QTest::newRow("self-signed") << 0 << false;
        QTest::newRow("another host's certificate") << 1 << false;
        QTest::newRow("private CA against the system store") << 2 << true;
    }
    void refusesUntrustedPeers() {
        QFETCH(int, which);
        QFETCH(bool, systemStore);
        HttpsPeer& target = which == 0 ? selfSigned : which == 1 ? otherHost : peer;
        const int before = target.requestCount();
        const Net::HttpResult r = Net::HttpPost(target.url("/echo"), "<card>4111111111111111</card>",
                                                systemStore ? Net::HttpPostOptions{} : trusting());
        QVERIFY(!r.ok());
        QCOMPARE(r.status, 0L);
        QVERIFY(r.body.isEmpty());
        QVERIFY2(r.error.contains(target.url({})), qPrintable(r.error));
        QCOMPARE(target.requestCount(), before);
    }

    void clientCertificate_data() {
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << QString() << QString() << QString() << false;
        QTest::newRow("certificate and key") << certs.clientCert() << certs.clientKey() << QString() << true;
        QTest::newRow("enciphered key with its password") << certs.clientCert() << certs.clientKeyEnciphered()
                                                          << TestSupport::TestCertificates::clientKeyPassword() << true;
        QTest::newRow("enciphered key, wrong password")
            << certs.clientCert() << certs.clientKeyEnciphered() << QStringLiteral("wrong") << false;
    }
    void clientCertificate() {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        Net::HttpPostOptions o = trusting();
        o.clientCertFile = cert;
        o.clientKeyFile = key;
        o.clientKeyPassword = password;
        const Net::HttpResult r = Net::HttpPost(clientAuth.url("/echo"), "{\"IN\":1}", o);
        QCOMPARE(r.ok(), accepted);
        if (accepted)
            QCOMPARE(r.body, QByteArray("{\"IN\":1}"));
        else
            QVERIFY(!r.error.isEmpty());
    }

    // Every way a peer can fail comes back as an error text, never as an empty success.
    void failuresAreErrors_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<long>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("dropped connection") << "/drop" << 0L << QByteArray();
        QTest::newRow("no HTTP") << "/rawgarbage" << 0L << QByteArray();
        QTest::newRow("status 500") << "/status500" << 500L << QByteArray("<error>internal</error>");
        QTest::newRow("status 404") << "/nothing" << 404L << QByteArray();
    }
    void failuresAreErrors() {
        QFETCH(QString, path);
        const Net::HttpResult r = Net::HttpPost(peer.url(path), "<x/>", trusting());
        QVERIFY(!r.ok());
        QVERIFY(!r.error.isEmpty());
        QTEST(r.status, "status");
        QTEST(r.body, "body");
    }

    void timeOut() {
        Net::HttpPostOptions o = trusting();
        o.timeoutMs = 700;
        const Net::HttpResult r = Net::HttpPost(peer.url("/slow"), "<x/>", o);
        QVERIFY(!r.ok());
        QVERIFY(r.body.isEmpty());
        // Ended by its own time-out, not by the slow answer.
        QVERIFY2(r.error.contains(QLatin1String("timed out"), Qt::CaseInsensitive), qPrintable(r.error));
    }

    void replyTooLarge() {
        Net::HttpPostOptions o = trusting();
        o.maxReplyBytes = 1000;
        const Net::HttpResult r = Net::HttpPost(peer.url("/echo"), QByteArray(5000, 'x'), o);
        QVERIFY(!r.ok());
        QVERIFY(r.body.size() <= 1000);
        QVERIFY(Net::HttpPost(peer.url("/echo"), QByteArray(1000, 'x'), o).ok());
    }

    // Card data never leaves in clear: other schemes and malformed addresses are refused before any
    // connection is made; a password in the address is not repeated in the message.
    void refusesAddressesThatAreNotHttps_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain http") << QStringLiteral("http://user:secret@127.0.0.1:%1/echo");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%1/echo");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1/echo");
        QTest::newRow("empty") << QString();
    }
    void refusesAddressesThatAreNotHttps() {
        QFETCH(QString, url);
        if (url.contains("%1"))
            url = url.arg(peer.port());
        const int before = peer.requestCount();
        const Net::HttpResult r = Net::HttpPost(url, "<x/>", trusting());
        QVERIFY(!r.ok());
        QVERIFY(!r.error.contains("secret"));
        QCOMPARE(peer.requestCount(), before);
    }
};

QTEST_GUILESS_MAIN(TestHttpPost)
#include "tst_httppost.moc"
