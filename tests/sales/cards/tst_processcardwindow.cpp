/*
 * Runs ProcessCard::ProcessCardPayment end to end, modal window included, against a local HTTPS
 * peer with gateway 0 set in prefs. An approval must return true and leave no modal window open. A
 * decline or an offline card must keep the window up with Cancel until the user ends it, and then
 * return false. whenCancelShown detects that state by polling on timers that fire inside the modal
 * loop, records the window's texts and closes it as told.
 */
#include "core/prefs/Prefs.h"
#include "core/state/SalesState.h"
#include "core/util/NetUtils.h"
#include "sales/cards/ProcessCard.h"
#include "support/HttpsPeer.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>

using POSUtils::CardTransData;

// The "Processing Card" window as the payment window meets it: ProcessCardPayment with gateway 0.
class TestProcessCardWindow : public QObject {
    Q_OBJECT
private:
    TestSupport::TestCertificates certs;
    TestSupport::HttpsPeer peer;
    std::shared_ptr<FakeConnectivity> online = std::make_shared<FakeConnectivity>(true);
    std::shared_ptr<Connectivity> previousConnectivity;
    Net::HttpPostOptions previousOptions;

    // Snapshot taken when Cancel appears; found stays false if it never does, which the test then
    // reports.
    struct Seen {
        bool found = false;
        QString title, header, info, status;
        bool cancelVisible = false;
    };

    // Waits (within the modal loop) until the window offers Cancel, records what it shows, then
    // ends it with how (the Cancel button or the close box).
    void whenCancelShown(Seen& seen, std::function<void(QDialog*)> how) {
        auto deadline = std::make_shared<QDeadlineTimer>(20000);
        // The function holds a pointer to itself so each timer can schedule the same check again.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, &seen, how, deadline, poll]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* cancel = dialog ? dialog->findChild<TVelmorButton*>("btnCancel") : nullptr;
            // Only a visible Cancel counts, since the window already exists while the post is
            // still running.
            if (cancel && cancel->isVisible()) {
                seen.found = true;
                seen.title = dialog->windowTitle();
                seen.header = dialog->findChild<QLabel*>("lblHeader")->text();
                seen.info = dialog->findChild<QLabel*>("lblInfo")->text();
                seen.status = dialog->findChild<QPlainTextEdit*>("memStatus")->toPlainText();
                seen.cancelVisible = true;
                how(dialog);
                return;
            }
            // After 20 seconds an open dialog is rejected, so ProcessCardPayment returns and the
            // test fails on found instead of hanging.
            if (dialog && deadline->hasExpired()) {
                dialog->reject();
                return;
            }
            QTimer::singleShot(50, this, *poll);
        };
        QTimer::singleShot(50, this, *poll);
    }

    // Sets the global prefs directly, with gateway 0; cleanupTestCase clears them at the end.
    void usePrefs(const QString& path, bool acceptOffline = false) {
        auto p = std::make_shared<TPrefs>();
        p->CCGateway = 0;
        p->CCAPILoginID = "login";
        p->CCTransKey = "key";
        p->CCAcceptOffline = acceptOffline;
        p->CCPOSTtoURL = peer.url(path);
        Preferences::SetPrefs(p);
    }

private slots:
    void initTestCase() {
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), {}, 5}), qPrintable(peer.error()));
        previousConnectivity = NetUtils::SetConnectivity(online);
        Net::HttpPostOptions o;
        o.caFile = certs.caFile();
        // No timeout is set here, so the post keeps the default one of the options.
        previousOptions = ProcessCard::SetCardPostOptions(o);
    }
    void cleanupTestCase() {
        NetUtils::SetConnectivity(previousConnectivity);
        ProcessCard::SetCardPostOptions(previousOptions);
        Preferences::SetPrefs(nullptr);
    }
    void init() {
        online->setOnline(true);
        // Card data carrying only track 1, which approvedClosesWithOk expects to find inside
        // trackData in the request body.
        CardTransData() = {25, 1001, "B4111111111111111^DOE/JOHN^2512101", {}, {}, {}, {}};
    }

    // Approved: the window closes by itself with OK.
    void approvedClosesWithOk() {
        usePrefs("/approved");
        const int before = peer.requestCount();
        // No watcher is needed because an approval closes the window itself.
        QVERIFY(ProcessCard::ProcessCardPayment());
        QCOMPARE(CardTransData().AuthCode, "A1B2C3");
        QCOMPARE(CardTransData().TransId, "60123456789");
        QCOMPARE(peer.requestCount(), before + 1);
        QVERIFY(peer.body(before + 1)
                    .contains("<trackData><track1>B4111111111111111^DOE/JOHN^2512101</track1></trackData>"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A refusal keeps the window open with its lines and Cancel; Cancel and the close box both end it
    // as not approved.
    void refusalWaitsForCancel_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("closeBox");
        // The expected memo text is the status lines joined by newlines.
        QTest::addColumn<QString>("status");
        QTest::newRow("declined, Cancel")
            << "/declined" << true << false
            << "Sending card data to card processor...\nCard was declined.\nReason code: 2\n"
               "Reason text: This transaction has been declined.";
        QTest::newRow("declined, close box")
            << "/declined" << true << true
            << "Sending card data to card processor...\nCard was declined.\nReason code: 2\n"
               "Reason text: This transaction has been declined.";
        // This row depends on usePrefs(path, true) below accepting offline cards, which is what
        // adds the saved line.
        QTest::newRow("offline")
            << "/approved" << false << false
            << "Error: computer is not connected to Internet.\nCredit card information was saved for later processing.";
    }
    void refusalWaitsForCancel() {
        QFETCH(QString, path);
        QFETCH(bool, online);
        QFETCH(bool, closeBox);
        usePrefs(path, true);
        // this-> is needed because the fetched online flag shadows the member.
        this->online->setOnline(online);
        Seen seen;
        // Must be scheduled before the blocking call, because the polling then runs inside its
        // modal loop.
        whenCancelShown(seen, [closeBox](QDialog* d) {
            if (closeBox)
                d->close();
            else
                d->findChild<TVelmorButton*>("btnCancel")->Click();
        });
        QVERIFY(!ProcessCard::ProcessCardPayment());
        QVERIFY(seen.found);
        QCOMPARE(seen.title, "Processing Card");
        QCOMPARE(seen.header, "Processing Card");
        QCOMPARE(seen.info, "Wait until the card will be processed...");
        QTEST(seen.status, "status");
        QVERIFY(CardTransData().AuthCode.isEmpty());
    }
};

QTEST_MAIN(TestProcessCardWindow)
#include "tst_processcardwindow.moc"
