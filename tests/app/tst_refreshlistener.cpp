// The refresh listener: the datagram rule, and a real UDP socket on 127.0.0.1 receiving datagrams that
// refresh only the page that is current.
#include "app/main/RefreshListener.h"
#include "core/logon/Workstation.h"

#include "core/services/MainPages.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "widgets/page/PageModel.h"

#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

using MainParts::RefreshKind;
// Lets RefreshKind travel in a QVariant, which is how QSignalSpy stores the arguments of
// datagramHandled.
Q_DECLARE_METATYPE(MainParts::RefreshKind)

namespace {
// Counts RefreshWithSound calls, so the checks can tell whether a datagram refreshed the
// kitchen/bar page.
class KitchenPage : public QWidget, public Services::IKitchenBarPage {
public:
    int refreshes = 0;
    void RefreshWithSound() override { ++refreshes; }
};
// Counts RefreshList calls. The other overrides do nothing or return 0.
class ListPage : public QWidget, public Services::IOrderListPage {
public:
    int refreshes = 0;
    void SetOrderKind(int) override {}
    void RefreshList() override { ++refreshes; }
    int CurrentOrderId() const override { return 0; }
};
} // namespace

class TestRefreshListener : public QObject {
    Q_OBJECT
private slots:
    // Only a lone "1" or "2" maps to a kind, optionally followed by a zero byte and anything after
    // it. Blanks, line ends, a second digit, an empty datagram or a leading zero byte all give
    // None.
    void datagramText_data() {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("kind");
        QTest::newRow("1") << QByteArray("1") << int(RefreshKind::KitchenBar);
        QTest::newRow("2") << QByteArray("2") << int(RefreshKind::OrderList);
        // The byte counts are passed explicitly, because QByteArray built from a char pointer
        // alone stops at the first zero byte.
        QTest::newRow("1 then zero and more") << QByteArray("1\0garbage", 9) << int(RefreshKind::KitchenBar);
        // The literal is split so that the zero escape is not read together with the following
        // digit as one octal escape.
        QTest::newRow("zero first") << QByteArray("\0"
                                                  "1",
                                                  2)
                                    << int(RefreshKind::None);
        // Rows like this show that trailing white space is not trimmed.
        QTest::newRow("trailing blank") << QByteArray("1 ") << int(RefreshKind::None);
        QTest::newRow("line break") << QByteArray("1\n") << int(RefreshKind::None);
        QTest::newRow("CR LF") << QByteArray("2\r\n") << int(RefreshKind::None);
        QTest::newRow("12") << QByteArray("12") << int(RefreshKind::None);
        QTest::newRow("empty") << QByteArray() << int(RefreshKind::None);
        QTest::newRow("high byte") << QByteArray("\xb9") << int(RefreshKind::None);
    }
    // Two steps: DatagramText makes text of the raw bytes, and RefreshKindOf maps that text to a
    // kind.
    void datagramText() {
        QFETCH(QByteArray, datagram);
        QFETCH(int, kind);
        QCOMPARE(int(MainParts::RefreshKindOf(MainParts::DatagramText(datagram))), kind);
    }

    // The listener is wanted only for flavour 0 with a non-empty new-items sound. An empty sound,
    // or flavours 1 or 2, give false.
    void wantedOnlyInRestaurantWithASound() {
        const struct {
            int flavour;
            const char* sound;
            bool wanted;
        } cases[] = {{0, "bell.wav", true}, {0, "", false}, {1, "bell.wav", false}, {2, "bell.wav", false}};
        for (const auto& k : cases) {
            // The flavour and settings are scoped to one loop pass, so each case starts from its
            // own values.
            POSUtils::ScopedFlavour f(k.flavour);
            POSUtils::ProgramSettings s;
            s.KitchenBarNewItemsSound = QString::fromLatin1(k.sound);
            POSUtils::ScopedSettings settings(s);
            QCOMPARE(MainParts::RefreshListenerWanted(), k.wanted);
        }
    }

    void datagramsOnLoopbackRefreshTheCurrentPage() {
        // Registration at run time is needed for the spy to record and hand back RefreshKind
        // values.
        qRegisterMetaType<MainParts::RefreshKind>();
        MainParts::TRefreshListener listener;
        QVERIFY(!POSUtils::UdpServerActive());
        // Port 0 lets the system choose a free port, which Port() then reports.
        QVERIFY(listener.Start(QHostAddress::LocalHost, 0));
        QVERIFY(listener.Active());
        QVERIFY(POSUtils::UdpServerActive()); // this workstation's broadcasts go out now
        const quint16 port = listener.Port();
        QVERIFY(port != 0);
        QSignalSpy handled(&listener, &MainParts::TRefreshListener::datagramHandled);
        QUdpSocket sender;
        // What the listener made of one datagram; -1 when it was not handled in time.
        auto send = [&](const QByteArray& bytes) -> int {
            // A write shorter than the datagram, or no new datagramHandled signal within 5 s,
            // gives -1. Otherwise it returns the kind the listener reported for that one datagram.
            const qsizetype before = handled.size();
            if (sender.writeDatagram(bytes, QHostAddress::LocalHost, port) != bytes.size())
                return -1;
            if (!QTest::qWaitFor([&] { return handled.size() == before + 1; }, 5000))
                return -1;
            return int(handled.last().at(0).value<MainParts::RefreshKind>());
        };

        KitchenPage kitchen;
        ListPage list;
        POSUtils::ShowPage(&kitchen);
        // With the kitchen page current, "1" followed by a zero byte counts as KitchenBar, while
        // "1 " is None.
        QCOMPARE(send(QByteArray("1\0zz", 4)), int(RefreshKind::KitchenBar));
        QCOMPARE(send("1 "), int(RefreshKind::None));
        QCOMPARE(send("2"), int(RefreshKind::None)); // the order list is not current
        // The counters confirm that exactly one refresh happened, and that it reached the current
        // page only.
        QCOMPARE(kitchen.refreshes, 1);
        QCOMPARE(list.refreshes, 0);
        POSUtils::ShowPage(&list);
        QCOMPARE(send("2"), int(RefreshKind::OrderList));
        QCOMPARE(send("1"), int(RefreshKind::None));
        QCOMPARE(list.refreshes, 1);
        QCOMPARE(kitchen.refreshes, 1);
        // A page of neither kind: nothing.
        QWidget other;
        // A plain widget implements neither page interface, so even a valid "2" gives None.
        POSUtils::ShowPage(&other);
        QCOMPARE(send("2"), int(RefreshKind::None));
        QCOMPARE(list.refreshes, 1);
        // Clears the current page before the pages declared here go out of scope.
        POSUtils::ResetCurrentPage();

        // After Stop, the listener is inactive, the workstation's UDP flag is cleared and the port
        // reads 0.
        listener.Stop();
        QVERIFY(!listener.Active());
        QVERIFY(!POSUtils::UdpServerActive());
        QCOMPARE(listener.Port(), quint16(0));
    }

    // The second Start binds the port the first already holds, and must still succeed.
    void twoListenersShareThePort() {
        MainParts::TRefreshListener first, second;
        QVERIFY(first.Start(QHostAddress::LocalHost, 0));
        QVERIFY(second.Start(QHostAddress::LocalHost, first.Port()));
    }
};

QTEST_MAIN(TestRefreshListener)
#include "tst_refreshlistener.moc"
