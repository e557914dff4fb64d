/*
 * Checks the OPOS helpers in OposDisp: the common-control version gate, the error texts for open,
 * claim and enable results, and the create, open, claim and enable sequence with its closing. A
 * RecordingPrompt collects every error shown during a test, so each case compares both the return
 * value and the exact list of messages. A FakeOposBackend is constructed before any device is
 * opened; it records each device call as "Class.Method(args)" and can be made to fail at one
 * chosen step. The last tests check the fake's event delivery and the reading of the device-list
 * file.
 */
#include "platform/opos/FakeOpos.h"
#include "platform/opos/OposDisp.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using namespace Opos;

namespace {

// Both tails are appended to every claim failure text and to no open or enable failure text, as
// the rows below expect.
const QString kTryClose = QStringLiteral("\nTry to close all programs using this device.");
const QString kRestart = QStringLiteral("\nOr restart computer if you still see this error message.");

} // namespace

class TestOpos : public QObject {
    Q_OBJECT
private slots:
    // ---- The version check and the messages: exact texts, device word included, nothing on success.

    void versionCheck_data() {
        // Versions are packed as major*1000000 + minor*1000 + build, as the row names show: 1.9.0
        // is 1009000 and 1.14.1 is 1014001.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("passes");
        QTest::newRow("1.9.0") << 1009000 << true;
        QTest::newRow("1.9.999") << 1009999 << true;
        QTest::newRow("1.14.1") << 1014001 << true;
        QTest::newRow("2.0.0") << 2000000 << true;
        // 1.8.999 is 1008999, one below 1009000, so the lowest passing version is 1.9.0.
        QTest::newRow("1.8.999") << 1008999 << false;
        QTest::newRow("1.8.0") << 1008000 << false;
        QTest::newRow("0") << 0 << false;
    }
    void versionCheck() {
        QFETCH(int, version);
        QFETCH(bool, passes);
        TestSupport::RecordingPrompt prompt;
        // The device word passed here must appear at the end of the first line of the failure
        // text.
        QCOMPARE(OposDisp::CheckCcoVersion(QStringLiteral("Barcode Scanner"), version), passes);
        // A passing version shows nothing, so the expected list is empty rather than holding an
        // empty string.
        const QStringList expected =
            passes
                ? QStringList()
                : QStringList{QStringLiteral("You are using very old version of OPOS Common Control Objects for "
                                             "Barcode Scanner\nDownload and install the latest version of OPOS CCO.")};
        QCOMPARE(prompt.errors, expected);
    }

    // Each row names the check, the device word, the result code and the exact text; for the
    // enable check the code is read as a bool.
    void messages_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // empty: the check passes and shows nothing

        QTest::newRow("open 0") << "open"
                                << "Printer" << 0 << "";
        QTest::newRow("open 104") << "open"
                                  << "Printer" << 104
                                  << "Could not establish a connection to the corresponding OPOS Service Object.\n"
                                     "Install native OPOS drivers provided by manufacturer of Printer";
        QTest::newRow("open 106") << "open"
                                  << "Cash Drawer" << 106
                                  << "Cash Drawer is already open.\nTry to close all applications using this device.";
        QTest::newRow("open 107") << "open"
                                  << "MSR" << 107 << "MSR is not connected to the system or is not powered on.";
        QTest::newRow("open 108") << "open"
                                  << "Printer" << 108 << "Printer is off-line.";
        QTest::newRow("open 109 pole")
            << "open"
            << "Pole" << 109
            << "Specified Logical Device Name (LDN) not found for Pole\nSpecify valid LDN for device or create new "
               "LDN using OPOS setup utility supplied by manufacturer of this device.";
        QTest::newRow("open other") << "open"
                                    << "Barcode Scanner" << 111
                                    << "Barcode Scanner returned an error with code 111 after calling Open command.";
        // 102 has its own text only for claim; on open it falls to the generic text with the code
        // and the command name.
        QTest::newRow("open 102 is other")
            << "open"
            << "Pole" << 102 << "Pole returned an error with code 102 after calling Open command.";

        QTest::newRow("claim 0") << "claim"
                                 << "Printer" << 0 << "";
        QTest::newRow("claim 102") << "claim"
                                   << "Printer" << 102
                                   << "Printer is already exclusively used by another program." + kTryClose + kRestart;
        QTest::newRow("claim 106") << "claim"
                                   << "MSR" << 106
                                   << "MSR cannot be claimed for exclusive access" + kTryClose + kRestart;
        QTest::newRow("claim 112")
            << "claim"
            << "Cash Drawer" << 112
            << "Cash Drawer is already exclusively used by another program.\nThis program did not release the "
               "device after specified timeout." +
                   kTryClose + kRestart;
        // 109 is special only for open; on claim it becomes the generic text, still followed by
        // the two tails.
        QTest::newRow("claim other") << "claim"
                                     << "Pole" << 109
                                     << "Pole returned an error with code 109 after calling Claim command." +
                                            kTryClose + kRestart;

        QTest::newRow("enabled") << "enabled"
                                 << "Pole" << 1 << "";
        QTest::newRow("not enabled") << "enabled"
                                     << "Barcode Scanner" << 0 << "Barcode Scanner cannot be enabled.";
    }
    void messages() {
        QFETCH(QString, check);
        QFETCH(QString, device);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestSupport::RecordingPrompt prompt;
        bool result = false;
        // Any check value other than open or claim goes to the enable check, with code 0 meaning
        // not enabled.
        if (check == "open")
            result = OposDisp::CheckOposOpen(device, code);
        else if (check == "claim")
            result = OposDisp::CheckOposClaim(device, code);
        else
            result = OposDisp::CheckOposEnabled(device, code != 0);
        // Every check returns true exactly when the expected text is empty, that is when nothing
        // was shown.
        QCOMPARE(result, message.isEmpty());
        QCOMPARE(prompt.errors, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void createErrorMessage() {
        TestSupport::RecordingPrompt prompt;
        // The error text from creation is inserted after "Error: " on its own line.
        OposDisp::ReportOposCreateError(QStringLiteral("Cash Drawer"), QStringLiteral("Class not registered"));
        QCOMPARE(prompt.errors,
                 QStringList{"The following error occurred during creation of Cash Drawer:\nError: Class not "
                             "registered\nDownload and install the latest version of OPOS Common Control Objects "
                             "(CCO)."});
    }

    // ---- The open sequence against the fake backend.

    void openSequenceSucceeds() {
        FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        std::unique_ptr<POSPrinter> printer =
            OposDisp::OpenOpos<POSPrinter>(QStringLiteral("Printer"), QStringLiteral("TM-T88"), 1000);
        QVERIFY(printer);
        QVERIFY(printer->DeviceEnabled());
        // A successful open runs these four steps in this order; a failure at any of them stops
        // the sequence, as openSequenceFailures checks.
        QCOMPARE(fake->calls, (QStringList{"POSPrinter.Create(TM-T88)", "POSPrinter.Open(TM-T88)",
                                           "POSPrinter.ClaimDevice(1000)", "POSPrinter.DeviceEnabled=true"}));
        QVERIFY(prompt.errors.isEmpty());

        printer->PrintNormal(PTR_S_RECEIPT, QStringLiteral("Bill"));
        // CloseAndDrop takes the pointer by reference: it closes the device and resets the
        // unique_ptr.
        OposDisp::CloseAndDrop(printer);
        QVERIFY(!printer);
        // mid(4) skips the four open calls; closing undoes them in reverse order: disable,
        // release, close.
        QCOMPARE(fake->calls.mid(4), (QStringList{"POSPrinter.PrintNormal(2, Bill)", "POSPrinter.DeviceEnabled=false",
                                                  "POSPrinter.ReleaseDevice()", "POSPrinter.Close()"}));
    }

    // Each failing step shows one message, leaves nothing held, closes what was opened; the next use
    // starts again at the creation.
    void openSequenceFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        // The closing calls expected after any failure from Open onwards; they run in full even
        // when the claim or enable never succeeded.
        const QString close = "CashDrawer.DeviceEnabled=false,CashDrawer.ReleaseDevice(),CashDrawer.Close()";
        // A failed Create records only the Create call: nothing was opened, so no closing calls
        // follow.
        QTest::newRow("create")
            << "create" << QStringList{"CashDrawer.Create(CD1)"}
            << "The following error occurred during creation of Cash Drawer:\nError: no control\nDownload and "
               "install the latest version of OPOS Common Control Objects (CCO).";
        // The version is checked after Create and before Open, so a too-old version also records
        // no Open and no closing.
        QTest::newRow("version")
            << "version" << QStringList{"CashDrawer.Create(CD1)"}
            << "You are using very old version of OPOS Common Control Objects for Cash Drawer\nDownload and "
               "install the latest version of OPOS CCO.";
        // The NOEXIST result set below gives the same text as the "open 109" row in messages_data.
        QTest::newRow("open")
            << "open" << (QStringList{"CashDrawer.Create(CD1)", "CashDrawer.Open(CD1)"} + close.split(','))
            << "Specified Logical Device Name (LDN) not found for Cash Drawer\nSpecify valid LDN for device or "
               "create new LDN using OPOS setup utility supplied by manufacturer of this device.";
        // The TIMEOUT result set below gives the "claim 112" text, tails included.
        QTest::newRow("claim")
            << "claim"
            << (QStringList{"CashDrawer.Create(CD1)", "CashDrawer.Open(CD1)", "CashDrawer.ClaimDevice(1000)"} +
                close.split(','))
            << "Cash Drawer is already exclusively used by another program.\nThis program did not release the "
               "device after specified timeout." +
                   kTryClose + kRestart;
        QTest::newRow("enable") << "enable"
                                << (QStringList{"CashDrawer.Create(CD1)", "CashDrawer.Open(CD1)",
                                                "CashDrawer.ClaimDevice(1000)", "CashDrawer.DeviceEnabled=true"} +
                                    close.split(','))
                                << "Cash Drawer cannot be enabled.";
    }
    void openSequenceFailures() {
        QFETCH(QString, failure);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        // Each row breaks exactly one step; the rest of the fake stays as constructed.
        if (failure == "create")
            fake->createError = "no control";
        else if (failure == "version")
            fake->version = 1008002;
        else if (failure == "open")
            fake->SetResult("Open", OPOS_E_NOEXIST);
        else if (failure == "claim")
            fake->SetResult(DeviceClass::CashDrawer, "ClaimDevice", OPOS_E_TIMEOUT);
        else
            fake->enableFails = true;

        // The open fails, so the unique_ptr is empty and the caller gets nothing to close.
        std::unique_ptr<CashDrawer> drawer = OposDisp::OpenOpos<CashDrawer>("Cash Drawer", "CD1", 1000);
        QVERIFY(!drawer);
        QCOMPARE(fake->calls, calls);
        QCOMPARE(prompt.errors, QStringList{message});
        // live lists the fake's objects still held; it must be empty after every failure,
        // whichever step broke.
        QVERIFY(fake->live.isEmpty());

        // The fault is mended: the next use runs the whole sequence again.
        fake->createError.clear();
        // 1009000 is 1.9.0, the lowest version that passes; the failing row used 1008002, which is
        // 1.8.2.
        fake->version = 1009000;
        fake->ClearResults();
        fake->enableFails = false;
        fake->calls.clear();
        drawer = OposDisp::OpenOpos<CashDrawer>("Cash Drawer", "CD1", 1000);
        QVERIFY(drawer);
        QCOMPARE(fake->calls, (QStringList{"CashDrawer.Create(CD1)", "CashDrawer.Open(CD1)",
                                           "CashDrawer.ClaimDevice(1000)", "CashDrawer.DeviceEnabled=true"}));
        // Only the first failure's message is still there: the successful retry adds none.
        QCOMPARE(prompt.errors.size(), 1);
    }

    // The reader binds its events between the claim and enabling; the display opens in two halves.
    void stepsAndHook() {
        FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        // The hook receives the claimed device and runs after ClaimDevice and before
        // DeviceEnabled=true, as the recorded calls show.
        auto reader = OposDisp::OpenOpos<MSR>("MSR", "Reader", 3000, [](MSR& msr) { msr.SetDecodeData(true); });
        QVERIFY(reader);
        QCOMPARE(fake->calls, (QStringList{"MSR.Create(Reader)", "MSR.Open(Reader)", "MSR.ClaimDevice(3000)",
                                           "MSR.DecodeData=true", "MSR.DeviceEnabled=true"}));

        fake->calls.clear();
        fake->SetResult(DeviceClass::LineDisplay, "ClaimDevice", OPOS_E_CLAIMED);
        // CreateAndOpenOpos does only Create and Open; the empty logical name is passed through
        // unchanged.
        auto pole = OposDisp::CreateAndOpenOpos<LineDisplay>("Pole", "");
        QVERIFY(pole);
        // ClaimAndEnable shows the claim failure but records no closing calls, so the opened
        // device stays with its owner.
        QVERIFY(!OposDisp::ClaimAndEnable(*pole, "Pole", 1000));
        QCOMPARE(fake->calls,
                 (QStringList{"LineDisplay.Create()", "LineDisplay.Open()", "LineDisplay.ClaimDevice(1000)"}));
        QCOMPARE(prompt.errors,
                 QStringList{"Pole is already exclusively used by another program." + kTryClose + kRestart});
    }

    void noBackendMeansNotAvailable() {
        // SetOposBackend returns the backend it replaces, which the test puts back at the end.
        const OposBackend previous = SetOposBackend(nullptr);
        TestSupport::RecordingPrompt prompt;
        QVERIFY(!OposDisp::OpenOpos<Scanner>("Barcode Scanner", "SC1", 1000));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(
            prompt.errors[0].startsWith("The following error occurred during creation of Barcode Scanner:\nError: "));
        // With no backend the failure is shown as a creation error whose text says the controls
        // are not available.
        QVERIFY(prompt.errors[0].contains("not available on this system"));
        SetOposBackend(previous);
    }

    // ---- The fake's events behave as OPOS does: only with data events on, which go off before the handler.
    void fakeEvents() {
        FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        // Firing with no device opened delivers nothing and returns false.
        QVERIFY(!fake.FireScan("nobody"));
        auto scanner = OposDisp::OpenOpos<Scanner>("Barcode Scanner", "SC1", 1000);
        QVERIFY(scanner);
        QStringList labels;
        // The handler checks that data events were turned off before it was called.
        scanner->OnDataEvent = [&](int) {
            QVERIFY(!scanner->DataEventEnabled());
            labels << scanner->ScanDataLabel();
        };
        QVERIFY(!fake.FireScan("1234")); // data events are still off
        scanner->SetDataEventEnabled(true);
        QVERIFY(fake.FireScan("4006381333931"));
        // After one delivered event data events are off, so the next scan is dropped until they
        // are enabled again.
        QVERIFY(!fake.FireScan("lost")); // off again until re-enabled
        QCOMPARE(labels, QStringList{"4006381333931"});

        auto reader = OposDisp::OpenOpos<MSR>("MSR", "R1", 3000);
        QVERIFY(reader);
        reader->SetDataEventEnabled(true);
        int errors = 0;
        // The error handler gets result code, extended code and locus, and answers through the
        // response reference.
        reader->OnErrorEvent = [&](int rc, int ext, int locus, int& response) {
            QCOMPARE(rc, 111);
            QCOMPARE(ext, 7);
            QCOMPARE(locus, 2);
            ++errors;
            response = OPOS_ER_RETRY;
        };
        int response = 0;
        // FireMsrError hands the handler's answer back through the pointer, so the retry response
        // reaches the caller.
        QVERIFY(fake.FireMsrError(111, 7, 2, &response));
        QCOMPARE(errors, 1);
        QCOMPARE(response, OPOS_ER_RETRY);
        reader->SetDataEventEnabled(true);
        MsrCard card;
        card.AccountNumber = "4111111111111111";
        card.Surname = "DOE";
        QString seen;
        reader->OnDataEvent = [&](int) { seen = reader->Card().AccountNumber + "/" + reader->Card().Surname; };
        // Card gives the decoded fields of the fired card, read here inside the data event.
        QVERIFY(fake.FireCard(card));
        QCOMPARE(seen, QStringLiteral("4111111111111111/DOE"));
        QVERIFY(prompt.errors.isEmpty());
    }

    // ---- The device-list file.
    void listOposDevices() {
        QTemporaryDir dir;
        const QString path = dir.filePath("opos-devices.ini");
        // SetOposDevicesFile returns the path it replaces so it can be restored at the end.
        const QString previous = OposDisp::SetOposDevicesFile(path);
        QStringList list{"stale"};
        OposDisp::ListOposDevices("POSPrinter", list);
        // A missing file clears the list instead of leaving its old entries.
        QVERIFY(list.isEmpty()); // no file

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // CRLF line ends and a leading ; comment line must be accepted; the keys of a section are
        // listed and their values ignored.
        f.write("; logical device names of this till\r\n"
                "[POSPrinter]\r\nTM-T88V=\r\nKitchen printer=Epson TM-U220\r\n"
                "[Scanner]\r\nScanner 1=\r\n"
                "[LineDisplay]\r\n");
        f.close();
        OposDisp::ListOposDevices("POSPrinter", list);
        // Keys come back in file order.
        QCOMPARE(list, (QStringList{"TM-T88V", "Kitchen printer"}));
        // Section names match without regard to case, and the list is replaced, not appended to.
        OposDisp::ListOposDevices("scanner", list);
        QCOMPARE(list, QStringList{"Scanner 1"});
        OposDisp::ListOposDevices("LineDisplay", list);
        QVERIFY(list.isEmpty());
        list = QStringList{"stale"};
        // A section that is not in the file also empties a list that held entries.
        OposDisp::ListOposDevices("MSR", list);
        QVERIFY(list.isEmpty());

        // A file written in the Windows code page by hand still gives its names.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The single byte 0xE9 is not valid UTF-8, so the reader must fall back to the Windows
        // code page to give the name below.
        f.write("[MSR]\nLecteur caf\xe9=\n");
        f.close();
        OposDisp::ListOposDevices("MSR", list);
        QCOMPARE(list, QStringList{QStringLiteral("Lecteur caf\u00e9")});
        OposDisp::SetOposDevicesFile(previous);
    }
};

QTEST_GUILESS_MAIN(TestOpos)
#include "tst_opos.moc"
