// The cash drawer: command bytes, settings, and kicks through the receipt printer, the device layer and
// the automation fiscal driver.

#include "../../support/RecordingPrompt.h"
#include "core/config/VelmorMemIniFile.h"
#include "devices/CounterDevices.h"
#include "devices/DeviceHolder.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/printer/POSPrinter.h"
#include "platform/comfiscal/FakeComFiscal.h"
#include "platform/opos/FakeOpos.h"
#include "platform/opos/OposDisp.h"

#include <QtTest>

using Opos::DeviceClass;
using TestSupport::RecordingPrompt;

// Qt Test runs each private slot as a test case; commandBytes_data supplies the rows that
// commandBytes runs once each.
class TestPOSCashDrawer : public QObject {
    Q_OBJECT
private slots:
    void commandBytes_data();
    void commandBytes();
    void settingsValid();
    void loadAndSaveSettings();
    void printerKick();
    void oposKick();
    void oposOpenFailureIsShownAndRetried();
    void automationDriverOpensItsOwnDrawer();
    void holderMakesTheDrawer();
};

namespace {
// The bytes that the default decimal command "27;112;0;25;250" converts to, compared against by
// the command and printer tests.
const QByteArray kKick("\x1b\x70\x00\x19\xfa", 5);
}

void TestPOSCashDrawer::commandBytes_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    // The format column is int, so the enum values are taken as ints here.
    const int dec = TPOSCashDrawer::FormatDec, hex = TPOSCashDrawer::FormatHex, ansi = TPOSCashDrawer::FormatAnsi;
    QTest::newRow("decimal default") << dec << "27;112;0;25;250" << true << kKick;
    QTest::newRow("decimal commas") << dec << "27,112,0,25,250" << true << kKick;
    // Once the text holds a comma, only commas split it, so "112;0" stays one piece and fails as a
    // decimal number.
    QTest::newRow("commas win over semicolons") << dec << "27,112;0" << false << QByteArray();
    QTest::newRow("both separators, cut at commas") << ansi << "a;b,c" << true << QByteArray("a;b,c");
    QTest::newRow("hex upper") << hex << "1B;70;00;19;FA" << true << kKick;
    QTest::newRow("hex lower") << hex << "1b;70;00;19;fa" << true << kKick;
    QTest::newRow("hex commas") << hex << "1b,70,0,19,Fa" << true << kKick;
    // Only the low 8 bits of each value are kept: 256 gives 0x00, 283 gives 0x1b, -1 gives 0xff.
    QTest::newRow("low 8 bits decimal") << dec << "256;283;-1" << true << QByteArray("\x00\x1b\xff", 3);
    // 0x11B keeps 0x1b and 0xFFFF keeps 0xff.
    QTest::newRow("low 8 bits hex") << hex << "11B;FFFF" << true << QByteArray("\x1b\xff", 2);
    // Pieces are trimmed before conversion, so " 27 " and " 112 " give ESC and 'p'.
    QTest::newRow("spaces around pieces") << dec << " 27 ; 112 " << true << QByteArray("\x1bp");
    QTest::newRow("ansi as is") << ansi << "\x1bp0;25" << true << QByteArray("\x1bp0;25");
    QTest::newRow("decimal letter") << dec << "27;p;0" << false << QByteArray();
    QTest::newRow("decimal hex digits") << dec << "1B" << false << QByteArray();
    QTest::newRow("hex not hex") << hex << "1G" << false << QByteArray();
    // A "0x" prefix is not accepted in hexadecimal pieces.
    QTest::newRow("hex with prefix") << hex << "0x1B" << false << QByteArray();
    QTest::newRow("empty piece") << dec << "27;;0" << false << QByteArray();
    QTest::newRow("trailing separator") << dec << "27;" << false << QByteArray();
    QTest::newRow("empty decimal") << dec << "" << false << QByteArray();
    QTest::newRow("empty hex") << hex << "" << false << QByteArray();
    QTest::newRow("empty ansi") << ansi << "" << false << QByteArray();
    // A value past the parse range fails the conversion instead of being cut to 8 bits.
    QTest::newRow("too large") << dec << "99999999999999999999999" << false << QByteArray();
}

void TestPOSCashDrawer::commandBytes() {
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    TPOSCashDrawer drawer;
    drawer.CommandFormat = format;
    drawer.CommandText = text;
    // Starts at the opposite of the expected result, so the comparison shows that CommandBytes set
    // the flag itself.
    bool converted = !ok;
    QCOMPARE(drawer.CommandBytes(&converted), bytes);
    QCOMPARE(converted, ok);
}

void TestPOSCashDrawer::settingsValid() {
    RecordingPrompt prompt;
    TPOSCashDrawer drawer;
    // OPOS needs a device name, and its command text does not matter.
    drawer.CommandText = QStringLiteral("junk");
    // The default method is OPOS; without an LDN the check fails, and the empty error list below
    // shows it shows no message for this.
    QVERIFY(!drawer.SettingsValid());
    drawer.LDN = QStringLiteral("CD1");
    QVERIFY(drawer.SettingsValid());
    QVERIFY(prompt.errors.isEmpty());
    // Serial and printer: the command must convert; an empty one does not.
    for (int method : {int(TPOSCashDrawer::ConSerial), int(TPOSCashDrawer::ConPrinter)}) {
        drawer.ConMethod = method;
        drawer.CommandText = QStringLiteral("27;112;0;25;250");
        QVERIFY(drawer.SettingsValid());
        drawer.CommandText = QStringLiteral("27;x");
        QVERIFY(!drawer.SettingsValid());
        drawer.CommandText.clear();
        QVERIFY(!drawer.SettingsValid());
    }
    // Four syntax messages: two failing texts for each of the two methods. The OPOS failure added
    // none.
    QCOMPARE(prompt.errors, QStringList(4, TPOSCashDrawer::SyntaxMessage()));
    QCOMPARE(TPOSCashDrawer::SyntaxMessage(), QStringLiteral("Please verify command syntax"));
}

void TestPOSCashDrawer::loadAndSaveSettings() {
    // The constructor's defaults differ from those LoadSettings applies to missing keys: decimal
    // with the stock command here, hexadecimal with an empty command there.
    TPOSCashDrawer fresh;
    QCOMPARE(fresh.ConMethod, int(TPOSCashDrawer::ConOpos));
    QCOMPARE(fresh.CommandText, QStringLiteral("27;112;0;25;250"));
    QCOMPARE(fresh.CommandFormat, int(TPOSCashDrawer::FormatDec));
    QCOMPARE(fresh.ComPort, QStringLiteral("COM1"));
    QVERIFY(fresh.LDN.isEmpty());
    QCOMPARE(fresh.Section, QStringLiteral("CashDrawer"));

    // Loading from nothing replaces every field with the file's defaults: hexadecimal, empty command.
    TVelmorMemIniFile empty;
    TPOSCashDrawer loaded;
    loaded.LDN = QStringLiteral("old");
    loaded.ConMethod = TPOSCashDrawer::ConSerial;
    loaded.ComPort = QStringLiteral("COM4");
    loaded.LoadSettings(empty);
    // Every field set beforehand is overwritten, none kept.
    QCOMPARE(loaded.ConMethod, int(TPOSCashDrawer::ConOpos));
    QCOMPARE(loaded.CommandText, QString());
    QCOMPARE(loaded.CommandFormat, int(TPOSCashDrawer::FormatHex));
    QCOMPARE(loaded.ComPort, QStringLiteral("COM1"));
    QCOMPARE(loaded.LDN, QString());

    // Text forms; anything unknown is OPOS / hexadecimal.
    const struct {
        const char* method;
        int con;
        const char* format;
        int fmt;
    } cases[] = {
        {"com", TPOSCashDrawer::ConSerial, "dec", TPOSCashDrawer::FormatDec},
        {"winprinter", TPOSCashDrawer::ConPrinter, "ansi", TPOSCashDrawer::FormatAnsi},
        {"opos", TPOSCashDrawer::ConOpos, "hex", TPOSCashDrawer::FormatHex},
        {"usb", TPOSCashDrawer::ConOpos, "octal", TPOSCashDrawer::FormatHex},
    };
    for (const auto& c : cases) {
        // A fresh ini for each case, so no key carries over between rows.
        TVelmorMemIniFile ini;
        ini.WriteString("CashDrawer", "ConMethod", c.method);
        ini.WriteString("CashDrawer", "CommandFormat", c.format);
        ini.WriteString("CashDrawer", "CommandText", "1B;70");
        ini.WriteString("CashDrawer", "LDN", "Drawer 1");
        ini.WriteString("CashDrawer", "ComPort", "/dev/ttyUSB1");
        TPOSCashDrawer d;
        d.LoadSettings(ini);
        QCOMPARE(d.ConMethod, c.con);
        QCOMPARE(d.CommandFormat, c.fmt);
        QCOMPARE(d.CommandText, QStringLiteral("1B;70"));
        QCOMPARE(d.LDN, QStringLiteral("Drawer 1"));
        QCOMPARE(d.ComPort, QStringLiteral("/dev/ttyUSB1"));
    }

    // Saving writes the five keys as text; loading it back gives the same fields.
    TPOSCashDrawer saved;
    saved.ConMethod = TPOSCashDrawer::ConPrinter;
    saved.CommandFormat = TPOSCashDrawer::FormatAnsi;
    saved.CommandText = QStringLiteral("A;B");
    saved.LDN = QStringLiteral("CD");
    saved.ComPort = QStringLiteral("COM3");
    TVelmorMemIniFile ini;
    saved.SaveSettings(ini);
    // Also fixes the order in which SaveSettings writes the keys.
    QCOMPARE(ini.ReadSectionValues("CashDrawer"),
             (QStringList{"ConMethod=winprinter", "CommandText=A;B", "CommandFormat=ansi", "LDN=CD", "ComPort=COM3"}));
    TPOSCashDrawer back;
    back.LoadSettings(ini);
    QCOMPARE(back.ConMethod, saved.ConMethod);
    QCOMPARE(back.CommandFormat, saved.CommandFormat);
    QCOMPARE(back.CommandText, saved.CommandText);
    QCOMPARE(back.LDN, saved.LDN);
    QCOMPARE(back.ComPort, saved.ComPort);
}

void TestPOSCashDrawer::printerKick() {
    RecordingPrompt prompt;
    TPOSPrinter printer;
    // The recording sink stands in for the print queue and keeps each document's printer name and
    // raw writes.
    auto raw = std::make_shared<RecordingRawSink>();
    printer.RawSink = raw;
    printer.SetPrinterName(QStringLiteral("Bills"));
    TPOSCashDrawer drawer;
    drawer.SetPrinter(&printer);
    drawer.ConMethod = TPOSCashDrawer::ConPrinter;
    // With the printer method the command bytes go out as one raw document to the linked printer.
    QVERIFY(drawer.Kick());
    QCOMPARE(raw->documents.size(), 1);
    QCOMPARE(raw->documents[0].printer, QStringLiteral("Bills"));
    QCOMPARE(raw->documents[0].writes, QList<QByteArray>{kKick});

    // A job the queue refuses: the printer says so once, the kick answers false.
    raw->answer = RawPrintSink::Result::Failed;
    QVERIFY(!drawer.Kick());
    // Only one message for the refused job, and it names the printer.
    QCOMPARE(prompt.errors.size(), 1);
    QVERIFY(prompt.errors[0].contains(QLatin1String("Bills")));

    // A command that does not convert sends nothing and reports the syntax.
    raw->answer = RawPrintSink::Result::Ok;
    drawer.CommandText = QStringLiteral("27;zz");
    QVERIFY(!drawer.Kick());
    QCOMPARE(drawer.LastError(), TPOSCashDrawer::SyntaxMessage());
    QCOMPARE(prompt.errors.last(), TPOSCashDrawer::SyntaxMessage());
    // Still one document: a command that does not convert is never sent.
    QCOMPARE(raw->documents.size(), 1);

    // No printer linked.
    drawer.CommandText = QStringLiteral("27");
    drawer.SetPrinter(nullptr);
    // With no printer linked the kick fails; the test does not check for a message.
    QVERIFY(!drawer.Kick());
}

void TestPOSCashDrawer::oposKick() {
    RecordingPrompt prompt;
    // The fake records every OPOS call as text in calls, and SetResult makes a chosen call return
    // a chosen code.
    Opos::FakeOposBackend fake;
    TPOSCashDrawer drawer;
    drawer.LDN = QStringLiteral("CD1");
    QVERIFY(drawer.Kick());
    const QStringList first{
        "CashDrawer.Create(CD1)",       "CashDrawer.Open(CD1)",
        "CashDrawer.ClaimDevice(1000)", "CashDrawer.DeviceEnabled=true",
        "CashDrawer.OpenDrawer()",      "CashDrawer.WaitForDrawerClose(10000, 2000, 1000, 100)",
    };
    // The first kick creates, opens, claims and enables the device before opening the drawer and
    // waiting for it to close.
    QCOMPARE(fake->calls, first);
    // The device stays open for the next kick.
    fake->calls.clear();
    QVERIFY(drawer.Kick());
    QCOMPARE(fake->calls,
             (QStringList{"CashDrawer.OpenDrawer()", "CashDrawer.WaitForDrawerClose(10000, 2000, 1000, 100)"}));
    // A drawer that does not open is not waited for.
    fake->calls.clear();
    // OpenDrawer now returns OPOS_E_OFFLINE, so the kick fails before the wait call.
    fake->SetResult(DeviceClass::CashDrawer, "OpenDrawer", Opos::OPOS_E_OFFLINE);
    QVERIFY(!drawer.Kick());
    QCOMPARE(fake->calls, QStringList{"CashDrawer.OpenDrawer()"});
    // Clears the forced result so the close sequence below succeeds.
    fake->ClearResults();

    fake->calls.clear();
    drawer.CloseDevice();
    // Closing reverses the opening steps and drops the control, so a later kick would create it
    // again.
    QCOMPARE(fake->calls,
             (QStringList{"CashDrawer.DeviceEnabled=false", "CashDrawer.ReleaseDevice()", "CashDrawer.Close()"}));
    QVERIFY(!drawer.OposControl());
    // The offline failure showed no message.
    QVERIFY(prompt.errors.isEmpty());
}

void TestPOSCashDrawer::oposOpenFailureIsShownAndRetried() {
    RecordingPrompt prompt;
    Opos::FakeOposBackend fake;
    TPOSCashDrawer drawer;
    drawer.LDN = QStringLiteral("CD1");
    // A refused claim: the claim message is shown, the drawer is never opened, and the device is
    // closed again.
    fake->SetResult(DeviceClass::CashDrawer, "ClaimDevice", Opos::OPOS_E_CLAIMED);
    QVERIFY(!drawer.Kick());
    QCOMPARE(prompt.errors, QStringList{OposDisp::ClaimMessage(QStringLiteral("Cash Drawer"), Opos::OPOS_E_CLAIMED)});
    QVERIFY(!fake->calls.contains("CashDrawer.OpenDrawer()"));
    QVERIFY(fake->calls.endsWith("CashDrawer.Close()"));
    QVERIFY(!drawer.OposControl());
    // The next kick starts the sequence again.
    fake->ClearResults();
    fake->calls.clear();
    // With the control dropped, the retry runs the whole sequence from Create.
    QVERIFY(drawer.Kick());
    QCOMPARE(fake->calls.first(), QStringLiteral("CashDrawer.Create(CD1)"));
    QCOMPARE(fake->calls.last(), QStringLiteral("CashDrawer.WaitForDrawerClose(10000, 2000, 1000, 100)"));

    // Without a backend the creation error names the device.
    prompt.errors.clear();
    TPOSCashDrawer other;
    other.LDN = QStringLiteral("CD2");
    {
        // Keeps the backend that SetOposBackend returns and restores it, so the rest of the test
        // keeps the fake.
        Opos::OposBackend none = Opos::SetOposBackend(nullptr);
        QVERIFY(!other.Kick());
        Opos::SetOposBackend(none);
    }
    QCOMPARE(prompt.errors.size(), 1);
    QVERIFY(prompt.errors[0].contains(QLatin1String("Cash Drawer")));
}

void TestPOSCashDrawer::automationDriverOpensItsOwnDrawer() {
    RecordingPrompt prompt;
    Opos::FakeOposBackend opos;
    ComFiscal::FakeComFiscal server;
    TPrinterSplFp::Register();
    TPOSPrinter printer;
    auto raw = std::make_shared<RecordingRawSink>();
    printer.RawSink = raw;
    printer.SetFiscalInterface(QStringLiteral("SlpFp"));
    QVERIFY(dynamic_cast<TPrinterSplFp*>(printer.FiscalPrinter()));
    TPOSCashDrawer drawer;
    drawer.SetPrinter(&printer);
    drawer.LDN = QStringLiteral("CD1");
    // For every connection method the kick goes only to the fiscal driver's OpenMoneyBox. OPOS,
    // the raw queue and the serial port are never touched.
    for (int method : {int(TPOSCashDrawer::ConOpos), int(TPOSCashDrawer::ConSerial), int(TPOSCashDrawer::ConPrinter)}) {
        drawer.ConMethod = method;
        server->calls.clear();
        QVERIFY(drawer.Kick());
        QCOMPARE(server->calls, QStringList{"OpenMoneyBox()"});
    }
    QVERIFY(opos->calls.isEmpty());
    QVERIFY(raw->documents.isEmpty());
    QVERIFY(!drawer.Serial());
    QVERIFY(prompt.errors.isEmpty());
    // Switches the printer back to OPOS before the driver is unregistered.
    printer.SetFiscalInterface(QStringLiteral("OPOS"));
    FiscalDrivers::RegisterDriver(QStringLiteral("SlpFp"), nullptr);
}

void TestPOSCashDrawer::holderMakesTheDrawer() {
    // The device factory's cash drawer part must be a TPOSCashDrawer that reports itself
    // available.
    DeviceHolder::Parts parts = CounterDevices::MakeParts();
    auto* drawer = dynamic_cast<TPOSCashDrawer*>(parts.cashDrawer.get());
    QVERIFY(drawer);
    QVERIFY(drawer->available());
    // SetLDN writes straight through to the LDN field.
    drawer->SetLDN(QStringLiteral("X"));
    QCOMPARE(drawer->LDN, QStringLiteral("X"));
}

// QTEST_MAIN generates main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestPOSCashDrawer)
#include "tst_poscashdrawer.moc"
