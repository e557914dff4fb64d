// The pole display on a serial port: the command bytes of the three command sets, and whole sale events
// written to a socat pseudo-terminal pair that plays the display, checked byte for byte.

#include "core/config/VelmorMemIniFile.h"
#include "core/pole/PoleMessage.h"
#include "core/state/Settings.h"
#include "core/state/SalesState.h"
#include "core/text/Codec8.h"
#include "devices/display/COMLineDisplayInt.h"
#include "devices/display/OPOSLineDisplayInt.h"
#include "devices/display/POSLineDisplay.h"
#include "devices/serial/SerialLink.h"
#include "platform/opos/FakeOpos.h"
#include "support/PtyPair.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using TestSupport::RecordingPrompt;

class TestCOMLineDisplay : public QObject {
    Q_OBJECT
private slots:
    void createDefaults();
    void commandSetNames_data();
    void commandSetNames();
    void cursorAndClearCommands_data();
    void cursorAndClearCommands();
    void wholeEventOnThePort_data();
    void wholeEventOnThePort();
    void failedConnectShowsNothingAndRetries();
    void changedMethodReplacesTheInterface();
    void configuredCodePageReachesThePort();
};

namespace {

POSUtils::PoleOutput SerialOut(TPOSLineDisplay* display, const QString& port, const QString& group) {
    POSUtils::PoleOutput out;
    out.UsePole = true;
    out.ConMethod = QStringLiteral("com");
    out.Port = port;
    out.CommandGroup = group;
    out.Display = display;
    return out;
}

POSUtils::PoleEventRows TwoMessages() {
    POSUtils::PoleEventRows rows;
    rows.Found = rows.Used = true;
    rows.Messages.append(POSUtils::PoleMsgRow{QStringLiteral("Hi"), 2, 5, true});
    rows.Messages.append(POSUtils::PoleMsgRow{QStringLiteral("5\u20AC"), QVariant(), QVariant(), false});
    return rows;
}

} // namespace

void TestCOMLineDisplay::createDefaults() {
    TPOSLineDisplay display;
    QCOMPARE(display.ConMethod, int(TPOSLineDisplay::ConOpos));
    QVERIFY(display.LDN.isEmpty());
    QCOMPARE(display.Port, QStringLiteral("COM1"));
    QCOMPARE(display.CommandSet, 2);
    QVERIFY(!display.Interface());
    // Nothing to forward to before the first Open.
    QVERIFY(!display.Claim());
    display.SetConMethod(QStringLiteral("com"));
    QCOMPARE(display.ConMethod, int(TPOSLineDisplay::ConSerial));
    display.SetConMethod(QStringLiteral("serial"));
    QCOMPARE(display.ConMethod, int(TPOSLineDisplay::ConOpos));
}

void TestCOMLineDisplay::commandSetNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("set");
    QTest::newRow("DSP800") << QStringLiteral("DSP800") << 0;
    QTest::newRow("CD5220") << QStringLiteral("CD5220") << 2;
    QTest::newRow("DM-D210") << QStringLiteral("DM-D210") << 1;
    QTest::newRow("misspelt") << QStringLiteral("CD-5220") << 1;
    QTest::newRow("empty") << QString() << 1;
}

void TestCOMLineDisplay::commandSetNames() {
    QFETCH(QString, name);
    QFETCH(int, set);
    TPOSLineDisplay display;
    display.SetCommandGroup(name);
    QCOMPARE(display.CommandSet, set);
}

void TestCOMLineDisplay::cursorAndClearCommands_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("DSP800 sends no column") << 0 << 2 << 5 << QByteArray("\x04\x01\x50\x02\x17", 5);
    QTest::newRow("DM-D210 column first") << 1 << 2 << 5 << QByteArray("\x1F\x24\x05\x02", 4);
    QTest::newRow("CD5220 column first") << 2 << 2 << 5 << QByteArray("\x1B\x24\x05\x02", 4);
    QTest::newRow("one byte each") << 2 << 1 << 20 << QByteArray("\x1B\x24\x14\x01", 4);
    QTest::newRow("low 8 bits") << 1 << 257 << 300 << QByteArray("\x1F\x24\x2C\x01", 4);
}

void TestCOMLineDisplay::cursorAndClearCommands() {
    QFETCH(int, set);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TCOMLineDisplayInt::CursorCommand(set, row, column), bytes);
    QCOMPARE(TCOMLineDisplayInt::ClearCommand(), QByteArray("\x0C", 1));
}

void TestCOMLineDisplay::wholeEventOnThePort_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("cursor");
    QTest::newRow("DSP800") << QStringLiteral("DSP800") << QByteArray("\x04\x01\x50\x02\x17", 5);
    QTest::newRow("DM-D210") << QStringLiteral("DM-D210") << QByteArray("\x1F\x24\x05\x02", 4);
    QTest::newRow("CD5220") << QStringLiteral("CD5220") << QByteArray("\x1B\x24\x05\x02", 4);
}

// Open, claim (the port connects), clear, a text at a position, a text at the cursor, release (the port
// is let go). The euro sign goes out as one byte of the program's code page; the blink is not sent.
void TestCOMLineDisplay::wholeEventOnThePort() {
    QFETCH(QString, group);
    QFETCH(QByteArray, cursor);
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    QVERIFY(pty.start(dir.path()));
    RecordingPrompt prompt;
    POSUtils::ScopedSalesState sales;
    TPOSLineDisplay display;
    const QByteArray expected = QByteArray("\x0C", 1) + cursor + "Hi" + "5\x80";
    for (int event = 1; event <= 2; ++event) { // the first event after start-up and any later one alike
        POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), TwoMessages(), {},
                                SerialOut(&display, pty.linkEnd, group), QDateTime::currentDateTime());
        QCOMPARE(pty.receive(expected.size()), expected);
        auto* serial = dynamic_cast<TCOMLineDisplayInt*>(display.Interface());
        QVERIFY(serial);
        QVERIFY(serial->Link());
        QVERIFY(!serial->Link()->IsOpen()); // claimed only while the event's texts were written
    }
    QCOMPARE(pty.receive(1, 200), QByteArray()); // nothing more came
    QVERIFY(prompt.errors.isEmpty());

    // Another code page: the same text goes out in it.
    const QString before = Codec8::CodePage();
    QVERIFY(Codec8::SetCodePage(QStringLiteral("CP1256")));
    POSUtils::PoleEventRows arabic;
    arabic.Found = arabic.Used = true;
    arabic.Messages.append(POSUtils::PoleMsgRow{QStringLiteral("\u0628"), QVariant(), QVariant(), false});
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), arabic, {}, SerialOut(&display, pty.linkEnd, group),
                            QDateTime::currentDateTime());
    Codec8::SetCodePage(before);
    QCOMPARE(pty.receive(2), QByteArray("\x0C\xC8", 2));
}

void TestCOMLineDisplay::failedConnectShowsNothingAndRetries() {
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    QVERIFY(pty.start(dir.path()));
    RecordingPrompt prompt;
    POSUtils::ScopedSalesState sales;
    TPOSLineDisplay display;
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), TwoMessages(), {},
                            SerialOut(&display, QStringLiteral("/nonexistent/ttyPole"), QStringLiteral("CD5220")),
                            QDateTime::currentDateTime());
    QCOMPARE(prompt.errors, QStringList{QStringLiteral("Cannot connect to Pole via COM port.")});
    QCOMPARE(pty.receive(1, 200), QByteArray());
    // The next event connects again, now to a port that is there.
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), TwoMessages(), {},
                            SerialOut(&display, pty.linkEnd, QStringLiteral("CD5220")), QDateTime::currentDateTime());
    const QByteArray expected = QByteArray("\x0C\x1B\x24\x05\x02", 5) + "Hi" + "5\x80";
    QCOMPARE(pty.receive(expected.size()), expected);
    QCOMPARE(prompt.errors.size(), 1);
}

// Serial settings never reach an OPOS interface, nor the other way round: a changed method makes the
// interface of the new method, and the old one lets its device go.
void TestCOMLineDisplay::changedMethodReplacesTheInterface() {
    Opos::FakeOposBackend fake;
    RecordingPrompt prompt;
    TPOSLineDisplay display;
    display.Configure(QStringLiteral("opos"), QStringLiteral("POLE1"), QStringLiteral("COM2"),
                      QStringLiteral("DSP800"));
    QVERIFY(display.Open());
    auto* opos = dynamic_cast<TOPOSLineDisplayInt*>(display.Interface());
    QVERIFY(opos);
    QCOMPARE(opos->LDN(), QStringLiteral("POLE1"));

    display.Configure(QStringLiteral("com"), QStringLiteral("POLE1"), QStringLiteral("COM2"), QStringLiteral("DSP800"));
    QVERIFY(display.Open());
    auto* serial = dynamic_cast<TCOMLineDisplayInt*>(display.Interface());
    QVERIFY(serial);
    QCOMPARE(serial->Port, QStringLiteral("COM2"));
    QCOMPARE(serial->CommandSet, 0);
    QCOMPARE(fake->calls.last(), QStringLiteral("LineDisplay.Close()"));

    fake->calls.clear();
    display.Configure(QStringLiteral("opos"), QStringLiteral("POLE2"), QStringLiteral("COM2"),
                      QStringLiteral("DSP800"));
    QVERIFY(display.Open());
    QVERIFY(dynamic_cast<TOPOSLineDisplayInt*>(display.Interface()));
    QCOMPARE(fake->calls,
             (QStringList{QStringLiteral("LineDisplay.Create(POLE2)"), QStringLiteral("LineDisplay.Open(POLE2)")}));
    QVERIFY(prompt.errors.isEmpty());
}

// The code page of the configuration is in force from the start: an Arabic greeting reaches the display
// in Windows-1256, not as question marks of the default code page.
void TestCOMLineDisplay::configuredCodePageReachesThePort() {
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    QVERIFY(pty.start(dir.path()));
    RecordingPrompt prompt;
    POSUtils::ScopedSalesState sales;
    POSUtils::ScopedSettings settings;
    struct RestoreCodePage {
        QString name = Codec8::CodePage();
        ~RestoreCodePage() { Codec8::SetCodePage(name); }
    } restore;
    QVERIFY(Codec8::SetCodePage(QStringLiteral("CP1252")));
    TVelmorMemIniFile ini;
    ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("CodePage"), QStringLiteral("1256"));
    POSUtils::LoadSettings(ini);
    QCOMPARE(Codec8::CodePage(), QStringLiteral("CP1256"));
    TPOSLineDisplay display;
    POSUtils::PoleEventRows greeting;
    greeting.Found = greeting.Used = true;
    greeting.Messages.append(
        POSUtils::PoleMsgRow{QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627"), QVariant(), QVariant(), false});
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), greeting, {},
                            SerialOut(&display, pty.linkEnd, QStringLiteral("CD5220")), QDateTime::currentDateTime());
    QCOMPARE(pty.receive(6), QByteArray("\x0C\xE3\xD1\xCD\xC8\xC7", 6));
    QVERIFY(prompt.errors.isEmpty());
}

QTEST_GUILESS_MAIN(TestCOMLineDisplay)
#include "tst_comlinedisplay.moc"
