// The cash drawer on a serial port: a socat pseudo-terminal pair plays the drawer.

#include "../../support/RecordingPrompt.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/serial/SerialLink.h"

#include "support/PtyPair.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

using TestSupport::RecordingPrompt;

namespace {} // namespace

class TestCashDrawerSerial : public QObject {
    Q_OBJECT
private slots:
    void kicksAndStaysConnected();
    void connectFailureIsShown();
    void shortWriteIsShownAndPortStays();
};

void TestCashDrawerSerial::kicksAndStaysConnected() {
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    QVERIFY(pty.start(dir.path()));
    RecordingPrompt prompt;
    TPOSCashDrawer drawer;
    drawer.ConMethod = TPOSCashDrawer::ConSerial;
    drawer.ComPort = pty.linkEnd;
    QVERIFY(drawer.Kick());
    QCOMPARE(pty.receive(5), QByteArray("\x1b\x70\x00\x19\xfa", 5));
    QVERIFY(drawer.Serial());
    QVERIFY(drawer.Serial()->IsOpen());
    SerialLink* link = drawer.Serial();

    // The second kick uses the same connection; hexadecimal with commas, NUL and 0xFF pass untouched.
    drawer.CommandFormat = TPOSCashDrawer::FormatHex;
    drawer.CommandText = QStringLiteral("1b,70,00,ff");
    QVERIFY(drawer.Kick());
    QCOMPARE(pty.receive(4), QByteArray("\x1b\x70\x00\xff", 4));
    QCOMPARE(drawer.Serial(), link);
    QVERIFY(link->IsOpen());
    QVERIFY(prompt.errors.isEmpty());
    // Nothing more came.
    QCOMPARE(pty.receive(1, 200), QByteArray());
}

void TestCashDrawerSerial::connectFailureIsShown() {
    RecordingPrompt prompt;
    TPOSCashDrawer drawer;
    drawer.ConMethod = TPOSCashDrawer::ConSerial;
    drawer.ComPort = QStringLiteral("/nonexistent/ttyDrawer");
    QVERIFY(!drawer.Kick());
    QCOMPARE(prompt.errors, QStringList{TPOSCashDrawer::ConnectMessage()});
    QCOMPARE(TPOSCashDrawer::ConnectMessage(),
             QStringLiteral("Could not connect to Cash Drawer via serial port.\nPlease check settings and try again."));
    QCOMPARE(drawer.LastError(), TPOSCashDrawer::ConnectMessage());
    // The drawer stays usable: a name that names nothing fails the same way again.
    drawer.ComPort = QStringLiteral("LPT1");
    QVERIFY(!drawer.Kick());
    QCOMPARE(prompt.errors.size(), 2);
}

// A drawer that stops taking bytes: the write gives up, the message says so, the next kick goes out.
void TestCashDrawerSerial::shortWriteIsShownAndPortStays() {
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    QVERIFY(pty.start(dir.path()));
    RecordingPrompt prompt;
    TPOSCashDrawer drawer;
    drawer.ConMethod = TPOSCashDrawer::ConSerial;
    drawer.ComPort = pty.linkEnd;
    drawer.CommandFormat = TPOSCashDrawer::FormatAnsi;
    drawer.CommandText = QString(4 * 1024 * 1024, QLatin1Char('x'));
    pty.pause();
    QVERIFY(!drawer.Kick());
    pty.resume();
    QCOMPARE(prompt.errors, QStringList{TPOSCashDrawer::WriteMessage()});
    QCOMPARE(TPOSCashDrawer::WriteMessage(), QStringLiteral("Error during openning Cash Drawer"));
    pty.receive(8 * 1024 * 1024, 500);
    QVERIFY(drawer.Serial()->IsOpen());
    drawer.CommandText = QStringLiteral("go");
    QVERIFY(drawer.Kick());
    QVERIFY(pty.receive(8 * 1024 * 1024, 1000).endsWith("go"));
}

QTEST_MAIN(TestCashDrawerSerial)
#include "tst_cashdrawerserial.moc"
