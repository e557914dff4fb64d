/*
 * Tests the network check. NetUtils::SetConnectivity installs a connectivity source and returns
 * the one it replaced, and IsInternetConnected asks the installed source on each call.
 * SystemConnectivity::Decide turns backend state, reachability and interface state into online or
 * offline.
 */
#include "core/util/NetUtils.h"

#include <QtTest>

using Reach = QNetworkInformation::Reachability;
// Registering the enum lets it serve as a QTest data column.
Q_DECLARE_METATYPE(QNetworkInformation::Reachability)

class TestNetUtils : public QObject {
    Q_OBJECT
private slots:
    void installedConnectivityAnswers() {
        auto fake = std::make_shared<FakeConnectivity>(false);
        auto previous = NetUtils::SetConnectivity(fake);
        QVERIFY(!NetUtils::IsInternetConnected());
        fake->setOnline(true);
        QVERIFY(NetUtils::IsInternetConnected());
        // Two queries led to two calls, so the answer is not cached.
        QCOMPARE(fake->calls(), 2);
        // Putting the previous source back leaves later code with the source it had before.
        NetUtils::SetConnectivity(previous);
    }

    void decide_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<Reach>("reachability");
        QTest::addColumn<bool>("interfaceUp");
        QTest::addColumn<bool>("online");
        // A known reachability decides alone: only Online counts, whatever the interfaces say.
        // With Unknown or no backend, the answer falls back to whether an interface is up.
        QTest::newRow("online") << true << Reach::Online << false << true;
        QTest::newRow("disconnected") << true << Reach::Disconnected << true << false;
        QTest::newRow("local network only") << true << Reach::Local << true << false;
        QTest::newRow("site only") << true << Reach::Site << true << false;
        QTest::newRow("unknown, interface up") << true << Reach::Unknown << true << true;
        QTest::newRow("unknown, none up") << true << Reach::Unknown << false << false;
        QTest::newRow("no backend, interface up") << false << Reach::Unknown << true << true;
        QTest::newRow("no backend, none up") << false << Reach::Unknown << false << false;
    }
    void decide() {
        QFETCH(bool, loaded);
        QFETCH(Reach, reachability);
        QFETCH(bool, interfaceUp);
        QTEST(SystemConnectivity::Decide(loaded, reachability, interfaceUp), "online");
    }
};

QTEST_GUILESS_MAIN(TestNetUtils)
#include "tst_netutils.moc"
