/*
 * Drives TProcessCardLogic against local HTTPS peers and checks two things: the status lines it
 * reports through a recording view, and the codes it leaves in the card record. initTestCase
 * clears proxy variables and starts two peers, one with a server certificate and one with a
 * self-signed certificate. It also installs a fake connectivity source and card post options that
 * trust the test CA; cleanupTestCase restores the earlier ones. Each test builds fresh prefs with
 * usePrefs. init resets sales state and card data under a French default locale, and cleanup drops
 * them and returns to the C locale.
 */
#include "core/prefs/Prefs.h"
#include "core/state/SalesState.h"
#include "core/util/NetUtils.h"
#include "sales/cards/ProcessCard.h"
#include "sales/cards/ProcessCardLogic.h"
#include "support/HttpsPeer.h"

#include <QtTest>

#include <limits>

using POSUtils::CardTransData;

namespace {

// Stands in for the window: it keeps every status line in arrival order and whether Cancel was
// offered, so tests compare the whole sequence rather than the last message.
struct RecordingView : IProcessCardView {
    QStringList lines;
    bool cancelShown = false;
    void AddStatusLine(const QString& line) override { lines << line; }
    void ShowCancel() override { cancelShown = true; }
};

// Expected texts shared by several rows; kError is also the prefix of a transport failure line,
// which adds a space and the reason after it.
const QString kSending = QStringLiteral("Sending card data to card processor...");
const QString kError = QStringLiteral("Error during card processing.");

} // namespace

// One charge through the HTTPS gateway, against the loopback peer with verification on.
class TestProcessCardLogic : public QObject {
    Q_OBJECT
private:
    TestSupport::TestCertificates certs;
    // The second peer presents a self-signed certificate, so a post to it must fail verification
    // against the test CA even on a path that would approve.
    TestSupport::HttpsPeer peer, untrusted;
    std::shared_ptr<FakeConnectivity> online = std::make_shared<FakeConnectivity>(true);
    std::shared_ptr<Connectivity> previousConnectivity;
    Net::HttpPostOptions previousOptions;
    std::unique_ptr<Preferences::ScopedPrefs> prefs;
    std::unique_ptr<POSUtils::ScopedSalesState> sales;

    // The post address is base, or the trusted peer's root when base is empty, followed by path;
    // path "/declined" with no base posts to the trusted peer's /declined. The transaction key
    // holds <, & and > so the request's XML escaping can be checked.
    void usePrefs(const QString& path, bool acceptOffline = false, const QString& base = {}) {
        auto p = std::make_shared<TPrefs>();
        p->CCAPILoginID = "login";
        p->CCTransKey = "key<&>";
        p->CCMarketType = "2";
        p->CCAcceptOffline = acceptOffline;
        p->CCPOSTtoURL = (base.isEmpty() ? peer.url({}) : base) + path;
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
    }

private slots:
    void initTestCase() {
        // Proxy variables are cleared so the loopback posts go straight to the peers instead of
        // through a proxy picked up from the environment.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), {}, 5}), qPrintable(peer.error()));
        QVERIFY2(untrusted.start({certs.selfSignedCert(), certs.selfSignedKey(), {}, 5}),
                 qPrintable(untrusted.error()));
        previousConnectivity = NetUtils::SetConnectivity(online);
        Net::HttpPostOptions o;
        o.caFile = certs.caFile();
        // A 1.5 second limit makes the /slow row end quickly as a transport error instead of
        // waiting on the peer.
        o.timeoutMs = 1500;
        previousOptions = ProcessCard::SetCardPostOptions(o);
    }
    void cleanupTestCase() {
        NetUtils::SetConnectivity(previousConnectivity);
        ProcessCard::SetCardPostOptions(previousOptions);
    }
    void init() {
        // Under the French locale a locale-formatted 12.5 would read 12,5, so the amount check in
        // approved shows the request does not follow the locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        online->setOnline(true);
        sales = std::make_unique<POSUtils::ScopedSalesState>();
        // Rebuilt for every test so codes written by an earlier approval cannot make a refusal
        // look approved.
        CardTransData() = {12.5, 1001, {}, "4111111111111111", "12/25", {}, {}};
    }
    void cleanup() {
        sales.reset();
        prefs.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Approved: the request reached the peer byte for byte, the answer's codes are kept.
    void approved() {
        usePrefs("/approved");
        RecordingView view;
        TProcessCardLogic logic(view);
        const int before = peer.requestCount();
        // Built before posting so its exact text can be compared with the body the peer received;
        // the peer counts requests across all tests, so bodies are looked up relative to the count
        // taken just before.
        const QString request = logic.BuildAuthorizeNetRequest();
        QVERIFY(logic.ProcessAuthorizeNet());
        QCOMPARE(view.lines, (QStringList{kSending, "Card was successfully processed."}));
        QVERIFY(!view.cancelShown);
        QCOMPARE(CardTransData().AuthCode, "A1B2C3");
        QCOMPARE(CardTransData().TransId, "60123456789");
        QCOMPARE(peer.requestCount(), before + 1);
        QCOMPARE(peer.body(before + 1), request.toUtf8());
        QVERIFY(request.contains("<amount>12.5</amount>"));
        QVERIFY(request.contains("<transactionKey>key&lt;&amp;&gt;</transactionKey>"));
        QVERIFY(peer.head(before + 1).contains("\nContent-Type: text/xml\n"));
    }

    // Declined or any other answer: the reason lines, Cancel, no codes; every transport failure is an
    // error line with the reason, never an approval.
    void refused_data() {
        // An empty errorPrefix means the lines must match exactly. A non-empty one means the
        // listed lines followed by one more line that starts with that prefix, a space and a
        // reason.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("viaUntrusted");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("errorPrefix");
        QTest::newRow("declined") << "/declined" << false
                                  << QStringList{kSending, "Card was declined.", "Reason code: 2",
                                                 "Reason text: This transaction has been declined."}
                                  << QString();
        // An answer without a response code is reported like unparseable text: the generic error
        // with an empty reason code and text.
        QTest::newRow("error without responseCode")
            << "/error" << false << QStringList{kSending, kError, "Reason code: ", "Reason text: "} << QString();
        QTest::newRow("garbage") << "/garbage" << false
                                 << QStringList{kSending, kError, "Reason code: ", "Reason text: "} << QString();
        QTest::newRow("slow") << "/slow" << false << QStringList{kSending} << kError;
        QTest::newRow("dropped connection") << "/drop" << false << QStringList{kSending} << kError;
        QTest::newRow("status 500") << "/status500" << false << QStringList{kSending} << kError;
        // Posts to /approved on the self-signed peer, so only certificate verification stands
        // between this row and an approval.
        QTest::newRow("untrusted certificate") << "/approved" << true << QStringList{kSending} << kError;
    }
    void refused() {
        QFETCH(QString, path);
        QFETCH(bool, viaUntrusted);
        QFETCH(QStringList, lines);
        QFETCH(QString, errorPrefix);
        usePrefs(path, false, viaUntrusted ? untrusted.url({}) : QString());
        RecordingView view;
        TProcessCardLogic logic(view);
        QVERIFY(!logic.ProcessAuthorizeNet());
        QVERIFY(view.cancelShown);
        if (errorPrefix.isEmpty()) {
            QCOMPARE(view.lines, lines);
        } else {
            // Exactly one line beyond the expected ones. The size check needs at least one
            // character after "prefix ", so a bare prefix with no reason fails.
            QCOMPARE(view.lines.size(), lines.size() + 1);
            QCOMPARE(view.lines.mid(0, lines.size()), lines);
            QVERIFY2(view.lines.last().startsWith(errorPrefix + " ") &&
                         view.lines.last().size() > errorPrefix.size() + 1,
                     qPrintable(view.lines.last()));
        }
        QVERIFY(CardTransData().AuthCode.isEmpty());
        QVERIFY(CardTransData().TransId.isEmpty());
    }

    // No connection: nothing is posted; the "saved" line only when offline cards are accepted.
    void offline_data() {
        QTest::addColumn<bool>("acceptOffline");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("refused") << false << QStringList{"Error: computer is not connected to Internet."};
        QTest::newRow("kept for later") << true
                                        << QStringList{"Error: computer is not connected to Internet.",
                                                       "Credit card information was saved for later processing."};
    }
    void offline() {
        QFETCH(bool, acceptOffline);
        usePrefs("/approved", acceptOffline);
        online->setOnline(false);
        RecordingView view;
        TProcessCardLogic logic(view);
        const int before = peer.requestCount();
        QVERIFY(!logic.ProcessAuthorizeNet());
        QTEST(view.lines, "lines");
        QVERIFY(view.cancelShown);
        QCOMPARE(peer.requestCount(), before);
    }

    // What used to be swallowed (the window left open without a word) is a line with the reason and
    // Cancel: an amount that is no number, an address that is no https address.
    void failureBeforePosting_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("url");
        QTest::newRow("amount no number") << std::numeric_limits<double>::quiet_NaN() << QString();
        // A plain http address on the peer's own port, so a listener exists and the unchanged
        // request count shows the logic refused before posting.
        QTest::newRow("plain http address") << 12.5 << QStringLiteral("http://127.0.0.1:%1/approved");
        // A single space passes the non-empty test below and is then trimmed, so the stored
        // address becomes empty; an empty string in this column instead means keep the address
        // from usePrefs.
        QTest::newRow("empty address") << 12.5 << QStringLiteral(" ");
    }
    void failureBeforePosting() {
        QFETCH(double, amount);
        QFETCH(QString, url);
        usePrefs("/approved");
        if (!url.isEmpty()) {
            auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
            p->CCPOSTtoURL = url.contains("%1") ? url.arg(peer.port()) : url.trimmed();
            Preferences::SetPrefs(p);
        }
        CardTransData().Amount = amount;
        RecordingView view;
        TProcessCardLogic logic(view);
        const int before = peer.requestCount();
        QVERIFY(!logic.ProcessAuthorizeNet());
        QVERIFY(view.cancelShown);
        QVERIFY(!view.lines.isEmpty());
        QVERIFY2(view.lines.last().startsWith(kError + " "), qPrintable(view.lines.last()));
        QCOMPARE(peer.requestCount(), before);
    }
};

QTEST_GUILESS_MAIN(TestProcessCardLogic)
#include "tst_processcardlogic.moc"
