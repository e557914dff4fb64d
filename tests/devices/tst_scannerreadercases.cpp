// The attach/detach and device-name cases of the barcode scanner and the card reader, run against the
// device objects over the fake OPOS backend, through the handler scopes windows use.
#include "core/devices/HandlerStack.h"
#include "devices/msr/POSMSR.h"
#include "devices/scanner/POSScanner.h"
#include "platform/opos/FakeOpos.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using namespace Devices;

namespace {

Opos::MsrCard card(const QString& account) {
    Opos::MsrCard c;
    c.AccountNumber = account;
    c.Track2Data = ";" + account + "=2912101?";
    return c;
}

} // namespace

class TestScannerReaderCases : public QObject {
    Q_OBJECT
private slots:
    // No device name: enabling opens nothing, yet handlers can be attached (and go with their scope).
    void emptyDeviceName() {
        Opos::FakeOposBackend fake;
        TestSupport::RecordingPrompt prompt;
        TPOSScanner scanner;
        TPOSMSR reader;
        scanner.Enable();
        reader.Enable();
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!reader.IsEnabled());
        {
            ScopedScanHandler scan(scanner, [](const QString&) {});
            ScopedCardHandler swipe(
                reader, [](const Services::TMSRData&) {}, [](int, int, int) {});
            QVERIFY(scanner.OnScan());
            QVERIFY(reader.OnData());
            QVERIFY(reader.OnError());
            QVERIFY(!scanner.IsEnabled());
            QVERIFY(!reader.IsEnabled());
        }
        QCOMPARE(fake->created, 0);
        QVERIFY(fake->calls.isEmpty());
        QVERIFY(prompt.errors.isEmpty());
    }

    // Attach A, attach B, detach B: A has the scanner again, enabled.
    void detachGivesTheEarlierHandlerBack() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        scanner.SetDeviceName("SC1");
        QStringList got;
        ScopedScanHandler a(scanner, [&](const QString& s) { got << "A:" + s; });
        {
            ScopedScanHandler b(scanner, [&](const QString& s) { got << "B:" + s; });
            QVERIFY(fake.FireScan("1"));
        }
        QVERIFY(scanner.IsEnabled());
        QVERIFY(fake.FireScan("2"));
        QCOMPARE(got, (QStringList{"B:1", "A:2"}));
    }

    // Attach A over a disabled scanner, then detach: the scanner is disabled again and nothing reaches
    // A, whose window is gone (the scope gives back the handler it found, here none, rather than leaving
    // A in place).
    void detachOverADisabledScannerLeavesItDisabled() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        scanner.SetDeviceName("SC1");
        QStringList got;
        {
            ScopedScanHandler a(scanner, [&](const QString& s) { got << "A:" + s; });
            QVERIFY(scanner.IsEnabled());
        }
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!fake.FireScan("1"));
        QVERIFY(!scanner.OnScan());
        QVERIFY(got.isEmpty());
    }

    // A reader enabled with (D0, E0): a window attaching (D, E) and going, twice, gives (D0, E0) back
    // enabled each time.
    void readerGetsItsHandlersBackAfterEachDetach() {
        Opos::FakeOposBackend fake;
        TPOSMSR reader;
        reader.SetDeviceName("RD1");
        QStringList got;
        reader.SetOnData([&](const Services::TMSRData& d) { got << "D0:" + d.AccountNumber; });
        reader.SetOnError([&](int rc, int, int) { got << QString("E0:%1").arg(rc); });
        reader.Enable();
        for (int round = 1; round <= 2; ++round) {
            {
                ScopedCardHandler window(
                    reader, [&](const Services::TMSRData& d) { got << "D:" + d.AccountNumber; },
                    [&](int rc, int, int) { got << QString("E:%1").arg(rc); });
                QVERIFY(fake.FireCard(card("1")));
                QVERIFY(fake.FireMsrError(111, 0, 2));
            }
            QVERIFY(reader.IsEnabled());
            QVERIFY(fake.FireCard(card("2")));
            QVERIFY(fake.FireMsrError(114, 0, 1));
        }
        const QStringList round{"D:1", "E:111", "D0:2", "E0:114"};
        QCOMPARE(got, round + round);
    }

    // A scan or swipe without a handler is dropped and data events stay off until the next enable.
    void dataWithoutHandlerLeavesEventsOff() {
        Opos::FakeOposBackend fake;
        TPOSScanner scanner;
        TPOSMSR reader;
        scanner.SetDeviceName("SC1");
        reader.SetDeviceName("RD1");
        scanner.Enable();
        reader.Enable();
        QVERIFY(fake.FireScan("lost"));
        QVERIFY(fake.FireCard(card("lost")));
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!reader.IsEnabled());
        QVERIFY(!fake.FireScan("also lost"));
        QVERIFY(!fake.FireCard(card("also lost")));
        QString label, account;
        scanner.SetOnScan([&](const QString& s) { label = s; });
        reader.SetOnData([&](const Services::TMSRData& d) { account = d.AccountNumber; });
        scanner.Enable();
        reader.Enable();
        QVERIFY(fake.FireScan("kept"));
        QVERIFY(fake.FireCard(card("4111")));
        QCOMPARE(label, QString("kept"));
        QCOMPARE(account, QString("4111"));
    }

    // A new name for an open device closes it and opens the new one; the reader likewise.
    void renamingAnOpenDeviceReopensIt() {
        Opos::FakeOposBackend fake;
        TPOSMSR reader;
        reader.SetDeviceName("RD1");
        reader.Enable();
        QVERIFY(reader.IsOpen());
        fake->calls.clear();
        reader.SetDeviceName("RD2");
        QCOMPARE(fake->calls,
                 (QStringList{"MSR.DeviceEnabled=false", "MSR.ReleaseDevice()", "MSR.Close()", "MSR.Create(RD2)",
                              "MSR.Open(RD2)", "MSR.ClaimDevice(3000)", "MSR.DeviceEnabled=true", "MSR.DecodeData=true",
                              "MSR.ParseDecodeData=true", "MSR.DataEventEnabled=true"}));
        QVERIFY(reader.IsOpen());
    }
};

QTEST_GUILESS_MAIN(TestScannerReaderCases)
#include "tst_scannerreadercases.moc"
