/*
 * Tests the device holder built at start-up and the scoped handler stack of the barcode scanner
 * and the card reader against a fake OPOS backend, which records each control call as text such as
 * "Scanner.Open(SC1)". A device with a name opens only on its first enable. A ScopedScanHandler or
 * ScopedCardHandler installs its callbacks and enables the device, and when its scope ends it
 * brings back the previous handler and enabled state. The tests compare exact call sequences
 * against the kScannerOpen, kMsrOpen and enable lists, and RecordingPrompt collects the messages
 * shown to the user. A failure at any open step gives exactly one message, leaves the device
 * closed and lets the next enable start over from creation.
 */
#include "core/devices/HandlerStack.h"
#include "devices/callerid/POSCallerID.h"
#include "devices/CounterDevices.h"
#include "devices/display/POSLineDisplay.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/msr/POSMSR.h"
#include "devices/printer/POSPrinter.h"
#include "devices/scanner/POSScanner.h"
#include "platform/opos/FakeOpos.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using namespace Devices;
using Opos::DeviceClass;

namespace {

// The calls of one open sequence that succeeds, up to the device object's own settings after it.
const QStringList kScannerOpen{"Scanner.Create(SC1)", "Scanner.Open(SC1)", "Scanner.ClaimDevice(1000)",
                               "Scanner.DeviceEnabled=true", "Scanner.DecodeData=true"};
// The open sequence already sets DeviceEnabled, so attaching a handler records it twice: once in
// the open and once here.
const QStringList kScannerEnable{"Scanner.DeviceEnabled=true", "Scanner.DataEventEnabled=true"};
// The reader's open already turns data events on, and the enable that follows repeats both
// settings.
const QStringList kMsrOpen{"MSR.Create(RD1)",          "MSR.Open(RD1)",       "MSR.ClaimDevice(3000)",
                           "MSR.DeviceEnabled=true",   "MSR.DecodeData=true", "MSR.ParseDecodeData=true",
                           "MSR.DataEventEnabled=true"};
const QStringList kMsrEnable{"MSR.DeviceEnabled=true", "MSR.DataEventEnabled=true"};

// The holder the main window gets at start-up.
std::unique_ptr<DeviceHolder> startupHolder() {
    // Swaps in the counter-device parts maker only to build this holder, then restores the
    // previous one so other tests see it unchanged.
    const auto previous = DeviceHolder::PartsMaker();
    CounterDevices::InstallPartsMaker();
    auto holder = DeviceHolder::MakeDefault();
    DeviceHolder::PartsMaker() = previous;
    return holder;
}

// Every field holds a different value, so the field-by-field compare at the end of the swipe test
// catches any two fields swapped.
Opos::MsrCard sampleCard() {
    Opos::MsrCard c;
    c.Track1Data = "%B4111111111111111^DOE/JANE A^2912101?";
    c.Track2Data = ";4111111111111111=2912101?";
    c.Track3Data = ";T3?";
    c.AccountNumber = "4111111111111111";
    c.ExpirationDate = "2912";
    c.Title = "DR";
    c.FirstName = "JANE";
    c.MiddleInitial = "A";
    c.Surname = "DOE";
    c.ServiceCode = "101";
    c.Suffix = "JR";
    return c;
}

} // namespace

class TestCounterDevices : public QObject {
    Q_OBJECT
private slots:
    void startupHolderHoldsPrinterScannerAndReader() {
        auto holder = startupHolder();
        QVERIFY(dynamic_cast<TPOSScanner*>(&holder->POSScanner()));
        QVERIFY(dynamic_cast<TPOSMSR*>(&holder->POSMSR()));
        QVERIFY(dynamic_cast<TPOSPrinter*>(&holder->POSPrinter()));
        auto* drawer = dynamic_cast<TPOSCashDrawer*>(&holder->POSCashDrawer());
        QVERIFY(drawer);
        // The cash drawer is driven through the holder's own printer instance.
        QCOMPARE(drawer->Printer(), &holder->POSPrinter());
        // The caller-ID device, closed until the main window opens it.
        auto* callerId = dynamic_cast<TPOSCallerID*>(&holder->POSCallerID());
        QVERIFY(callerId);
        QVERIFY(!callerId->IsOpen());
        // The customer display over the device layer, made on first use.
        QVERIFY(dynamic_cast<TPOSLineDisplay*>(&holder->POSLineDisplay()));
    }

    void scanGoesToTheInnermostHandlerAndBackAfterItsScope() {
        Opos::FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        QStringList got;
        {
            auto holder = startupHolder();
            auto& scanner = holder->POSScanner();
            scanner.SetDeviceName("SC1");
            // Setting a name alone creates no control.
            QCOMPARE(fake->created, 0); // opened on the first enable only
            {
                ScopedScanHandler outer(scanner, [&](const QString& s) { got << "outer:" + s; });
                // Attaching the first handler opens and enables the device in a single pass.
                QCOMPARE(fake->calls, kScannerOpen + kScannerEnable);
                QVERIFY(scanner.IsEnabled());
                {
                    ScopedScanHandler inner(scanner, [&](const QString& s) { got << "inner:" + s; });
                    QVERIFY(fake.FireScan("111"));
                    QVERIFY(fake.FireScan("222")); // data events came back on after the first label
                }
                // With the inner scope gone, the outer handler receives labels again.
                QVERIFY(fake.FireScan("333"));
            }
            QVERIFY(!scanner.IsEnabled()); // it was off before the outer scope
            // FireScan returns false when no enabled control takes the event.
            QVERIFY(!fake.FireScan("444"));
            // One control served every scope; nothing was reopened between them.
            QCOMPARE(fake->created, 1);
            // Cleared so the compare after the block sees only the holder's teardown.
            fake->calls.clear();
        }
        QCOMPARE(got, (QStringList{"inner:111", "inner:222", "outer:333"}));
        QVERIFY(prompt.errors.isEmpty());
        // The holder going closes the control.
        QCOMPARE(fake->calls,
                 (QStringList{"Scanner.DeviceEnabled=false", "Scanner.ReleaseDevice()", "Scanner.Close()"}));
    }

    void swipeAndReadErrorGoToTheInnermostHandlers() {
        Opos::FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        auto holder = startupHolder();
        auto& reader = holder->POSMSR();
        reader.SetDeviceName("RD1");
        QStringList got;
        QList<Services::TMSRData> cards;
        {
            ScopedCardHandler outer(
                reader, [&](const Services::TMSRData& d) { got << "outer:" + d.AccountNumber; },
                [&](int rc, int ext, int locus) {
                    got << QString("outer-error:%1/%2/%3").arg(rc).arg(ext).arg(locus);
                });
            QCOMPARE(fake->calls, kMsrOpen + kMsrEnable);
            {
                ScopedCardHandler inner(
                    reader,
                    [&](const Services::TMSRData& d) {
                        cards << d;
                        got << "inner:" + d.AccountNumber;
                    },
                    [&](int rc, int ext, int locus) {
                        got << QString("inner-error:%1/%2/%3").arg(rc).arg(ext).arg(locus);
                    });
                QVERIFY(fake.FireCard(sampleCard()));
                int response = -1;
                // The last argument lets the test read the response the handler leaves behind.
                QVERIFY(fake.FireMsrError(111, 201, 2, &response));
                QCOMPARE(response, Opos::OPOS_ER_CLEAR); // left at its default
            }
            Opos::MsrCard other = sampleCard();
            other.AccountNumber = "5500000000000004";
            // A different account number shows that this swipe reached the outer handler.
            QVERIFY(fake.FireCard(other));
            QVERIFY(fake.FireMsrError(114, 0, 1));
        }
        // The device was off before the outer scope, so it is off again afterwards.
        QVERIFY(!reader.IsEnabled());
        QVERIFY(!fake.FireCard(sampleCard()));
        QCOMPARE(got, (QStringList{"inner:4111111111111111", "inner-error:111/201/2", "outer:5500000000000004",
                                   "outer-error:114/0/1"}));
        // All eleven card properties, each in its own field.
        QCOMPARE(cards.size(), 1);
        const Services::TMSRData& d = cards.first();
        const Opos::MsrCard c = sampleCard();
        QCOMPARE((QStringList{d.Track1, d.Track2, d.Track3, d.AccountNumber, d.ExpirationDate, d.Title, d.FirstName,
                              d.MiddleInitial, d.Surname, d.ServiceCode, d.Suffix}),
                 (QStringList{c.Track1Data, c.Track2Data, c.Track3Data, c.AccountNumber, c.ExpirationDate, c.Title,
                              c.FirstName, c.MiddleInitial, c.Surname, c.ServiceCode, c.Suffix}));
        QVERIFY(prompt.errors.isEmpty());
    }

    // Each failing step of the open: its exact message, once; the device stays closed and the next
    // enable starts again with a new control.
    void openFailureShowsOneMessageAndLeavesTheDeviceClosed_data() {
        // One row per failing step. The fault itself is injected in the test body according to
        // "step" and "code".
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastCall"); // the last call of the failed sequence

        // A creation failure ends the sequence at Create, with no Close, because nothing was
        // opened.
        QTest::newRow("scanner create")
            << false << "create" << 0
            << "The following error occurred during creation of Barcode Scanner:\nError: no such control\n"
               "Download and install the latest version of OPOS Common Control Objects (CCO)."
            << "Scanner.Create(SC1)";
        QTest::newRow("reader create")
            << true << "create" << 0
            << "The following error occurred during creation of MSR:\nError: no such control\n"
               "Download and install the latest version of OPOS Common Control Objects (CCO)."
            << "MSR.Create(RD1)";
        // The version is checked after creation, so the last call is still Create.
        QTest::newRow("scanner old controls")
            << false << "version" << 0
            << "You are using very old version of OPOS Common Control Objects for Barcode Scanner\n"
               "Download and install the latest version of OPOS CCO."
            << "Scanner.Create(SC1)";
        // Failures after Open end with Close; the row pairs code 109 with the message the user
        // sees.
        QTest::newRow("reader open 109")
            << true << "Open" << 109
            << "Specified Logical Device Name (LDN) not found for MSR\nSpecify valid LDN for device or create new "
               "LDN using OPOS setup utility supplied by manufacturer of this device."
            << "MSR.Close()";
        QTest::newRow("scanner open 107")
            << false << "Open" << 107 << "Barcode Scanner is not connected to the system or is not powered on."
            << "Scanner.Close()";
        QTest::newRow("scanner claim 102")
            << false << "ClaimDevice" << 102
            << "Barcode Scanner is already exclusively used by another program.\nTry to close all programs using "
               "this device.\nOr restart computer if you still see this error message."
            << "Scanner.Close()";
        QTest::newRow("reader claim 112")
            << true << "ClaimDevice" << 112
            << "MSR is already exclusively used by another program.\nThis program did not release the device after "
               "specified timeout.\nTry to close all programs using this device.\nOr restart computer if you still "
               "see this error message."
            << "MSR.Close()";
        // A device that refuses enabling is also closed again.
        QTest::newRow("reader enable") << true << "enable" << 0 << "MSR cannot be enabled."
                                       << "MSR.Close()";
        QTest::newRow("scanner enable") << false << "enable" << 0 << "Barcode Scanner cannot be enabled."
                                        << "Scanner.Close()";
    }
    void openFailureShowsOneMessageAndLeavesTheDeviceClosed() {
        QFETCH(bool, reader);
        QFETCH(QString, step);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, lastCall);

        Opos::FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        // Injects one fault: a creation error text, an old control version, a refused enable, or a
        // result code returned by the named method through SetResult.
        if (step == "create")
            fake->createError = "no such control";
        else if (step == "version")
            fake->version = 1008000;
        else if (step == "enable")
            fake->enableFails = true;
        else
            fake->SetResult(step, code);

        auto holder = startupHolder();
        TPOSScanner& scanner = static_cast<TPOSScanner&>(holder->POSScanner());
        TPOSMSR& msr = static_cast<TPOSMSR&>(holder->POSMSR());
        // The name and the later Enable go through the shared IDataDevice interface, and IsOpen
        // through the concrete types.
        Services::IDataDevice& device = reader ? static_cast<Services::IDataDevice&>(msr) : scanner;
        device.SetDeviceName(reader ? "RD1" : "SC1");
        const auto isOpen = [&] { return reader ? msr.IsOpen() : scanner.IsOpen(); };
        bool delivered = false;
        {
            // Attaching enables, which opens: the way a window meets the failure.
            std::unique_ptr<ScopedScanHandler> scan;
            std::unique_ptr<ScopedCardHandler> card;
            if (reader)
                card = std::make_unique<ScopedCardHandler>(
                    msr, [&](const Services::TMSRData&) { delivered = true; }, [](int, int, int) {});
            else
                scan = std::make_unique<ScopedScanHandler>(scanner, [&](const QString&) { delivered = true; });
            QCOMPARE(prompt.errors, QStringList{message});
            QVERIFY(!isOpen());
            QVERIFY(!device.IsEnabled());
            QCOMPARE(fake->calls.last(), lastCall);
            // Live is false, so no control object is left behind by the failed open.
            QVERIFY(!fake.Live(reader ? DeviceClass::MSR : DeviceClass::Scanner));
            QVERIFY(!(reader ? fake.FireCard(sampleCard()) : fake.FireScan("1")));
        }
        // The handler's scope ending does not retry the open, so no second message appears.
        QCOMPARE(prompt.errors.size(), 1); // the scope's end tries nothing
        QVERIFY(!delivered);

        // Once the fault is gone the next enable starts again at the creation.
        fake->createError.clear();
        fake->version = 1014001;
        fake->enableFails = false;
        fake->ClearResults();
        fake->calls.clear();
        // Enable directly, without a handler: the whole sequence runs again from Create.
        device.Enable();
        QVERIFY(isOpen());
        QVERIFY(device.IsEnabled());
        QCOMPARE(fake->calls, reader ? kMsrOpen + kMsrEnable : kScannerOpen + kScannerEnable);
        QCOMPARE(prompt.errors.size(), 1);
    }

    // Without a device name, attaching handlers installs the callbacks but opens nothing and shows
    // no error.
    void withoutANameNothingOpens() {
        Opos::FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        auto holder = startupHolder();
        {
            ScopedScanHandler scan(holder->POSScanner(), [](const QString&) {});
            ScopedCardHandler card(
                holder->POSMSR(), [](const Services::TMSRData&) {}, [](int, int, int) {});
            QVERIFY(!holder->POSScanner().IsEnabled());
            QVERIFY(!holder->POSMSR().IsEnabled());
            // The handler is installed even though the device stays disabled.
            QVERIFY(holder->POSScanner().OnScan());
        }
        QCOMPARE(fake->created, 0);
        QVERIFY(fake->calls.isEmpty());
        QVERIFY(prompt.errors.isEmpty());
    }

    void aScanWithoutHandlerLeavesDataEventsOffUntilTheNextEnable() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        scanner.SetDeviceName("SC1");
        scanner.Enable();
        // The control delivers the label even though no handler exists; the label is lost and the
        // device switches itself off.
        QVERIFY(fake.FireScan("lost"));
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!fake.FireScan("also lost"));
        QString got;
        // Data events come back only with the next Enable after a handler is set; after a
        // delivered label the device stays enabled.
        scanner.SetOnScan([&](const QString& s) { got = s; });
        scanner.Enable();
        QVERIFY(fake.FireScan("kept"));
        QCOMPARE(got, QString("kept"));
        QVERIFY(scanner.IsEnabled());
    }

    // A handler that switches the device off (its window closes) does not get it switched on again
    // behind its back; one that renames it leaves the new control as the open sequence made it.
    void handlerThatDisablesOrRenamesKeepsItsEffect() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        scanner.SetDeviceName("SC1");
        // The handler disables the device during the event; the re-arming that follows a label
        // must not undo that.
        scanner.SetOnScan([&](const QString&) { scanner.Disable(); });
        scanner.Enable();
        QVERIFY(fake.FireScan("1"));
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!fake.FireScan("2"));

        TPOSMSR reader;
        reader.SetDeviceName("RD1");
        // Renaming during a swipe closes RD1 and runs the whole open of RD2, ending at
        // DataEventEnabled without a further enable.
        reader.SetOnData([&](const Services::TMSRData&) { reader.SetDeviceName("RD2"); });
        reader.Enable();
        fake->calls.clear();
        QVERIFY(fake.FireCard(sampleCard()));
        QCOMPARE(fake->calls,
                 (QStringList{"MSR.DeviceEnabled=false", "MSR.ReleaseDevice()", "MSR.Close()", "MSR.Create(RD2)",
                              "MSR.Open(RD2)", "MSR.ClaimDevice(3000)", "MSR.DeviceEnabled=true", "MSR.DecodeData=true",
                              "MSR.ParseDecodeData=true", "MSR.DataEventEnabled=true"}));
        // Three controls in total: SC1, RD1 and RD2.
        QCOMPARE(fake->created, 3);
    }

    void renamingAnOpenScannerReopensItUnderTheNewName() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        scanner.SetDeviceName("SC1");
        scanner.SetDeviceName("SC1"); // unchanged: nothing
        QVERIFY(!scanner.IsOpen());
        scanner.SetDeviceName("SC2"); // not open: only stored
        QVERIFY(fake->calls.isEmpty());
        scanner.Enable();
        fake->calls.clear();
        scanner.SetDeviceName("SC3");
        // The reopen stops after DecodeData, without the DataEventEnabled that the earlier Enable
        // had set.
        QCOMPARE(fake->calls, (QStringList{"Scanner.DeviceEnabled=false", "Scanner.ReleaseDevice()", "Scanner.Close()",
                                           "Scanner.Create(SC3)", "Scanner.Open(SC3)", "Scanner.ClaimDevice(1000)",
                                           "Scanner.DeviceEnabled=true", "Scanner.DecodeData=true"}));
        QVERIFY(scanner.IsOpen());
        fake->calls.clear();
        scanner.SetDeviceName(QString()); // cleared: closed, and nothing opened without a name
        QCOMPARE(fake->calls,
                 (QStringList{"Scanner.DeviceEnabled=false", "Scanner.ReleaseDevice()", "Scanner.Close()"}));
        QVERIFY(!scanner.IsOpen());
    }
};

// No GUI application object is needed, since the devices here only use the fake backend.
QTEST_GUILESS_MAIN(TestCounterDevices)
#include "tst_counterdevices.moc"
