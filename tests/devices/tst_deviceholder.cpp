/*
 * Checks, through Qt Test, that a device holder hands out an object for every device slot, and
 * that scoped scan and card handlers stack on a fake scanner or card reader. Each scope takes over
 * the device's handlers and enables it when a device name is set. When the scope ends it gives
 * back the handlers and the enabled state it found. The fakes are driven directly with Scan, Swipe
 * and Fail, whose results tell whether anything was delivered.
 */
#include "core/devices/HandlerStack.h"
#include "devices/DeviceHolder.h"
#include "devices/fakes/FakeDevices.h"

#include <QtTest>

using namespace Devices;

class TestDeviceHolder : public QObject {
    Q_OBJECT
private slots:
    // A holder built with no parts still answers every slot. The printer and line display report
    // unavailable, and the line display counts as present only after it has been asked for once.
    void holderFillsEverySlot() {
        DeviceHolder holder;
        QVERIFY(!holder.POSPrinter().available());
        QVERIFY(!holder.HasLineDisplay());
        QVERIFY(!holder.POSLineDisplay().available());
        QVERIFY(holder.HasLineDisplay());
        // The cast yields null unless the drawer is a null drawer, which must be tied to the
        // holder's own printer.
        auto* drawer = dynamic_cast<Services::NullPOSCashDrawer*>(&holder.POSCashDrawer());
        QVERIFY(drawer);
        QCOMPARE(drawer->Printer(), &holder.POSPrinter());
    }

    void scanReachesTheNewestHandlerAndDetachingRestores() {
        DeviceHolder::Parts parts;
        parts.scanner = std::make_unique<FakeScanner>();
        DeviceHolder holder(std::move(parts));
        // The holder returns the scanner moved in through Parts, so the cast reaches the
        // FakeScanner made above.
        auto& scanner = static_cast<FakeScanner&>(holder.POSScanner());
        scanner.SetDeviceName(QStringLiteral("Scanner1"));
        QStringList got;
        scanner.SetOnScan([&](const QString& s) { got << QStringLiteral("base:") + s; });
        QVERIFY(!scanner.Scan(QStringLiteral("0"))); // not enabled yet: nothing delivered
        {
            // With a device name set, attaching enables the scanner and sends scans to this
            // handler instead of the base one.
            ScopedScanHandler login(scanner, [&](const QString& s) { got << QStringLiteral("login:") + s; });
            QVERIFY(scanner.IsEnabled());
            QVERIFY(scanner.Scan(QStringLiteral("1")));
        }
        QVERIFY(!scanner.IsEnabled()); // it was off before the log-on attached
        QVERIFY(!scanner.Scan(QStringLiteral("2")));
        scanner.Enable();
        QVERIFY(scanner.Scan(QStringLiteral("3")));
        // Scans "0" and "2" arrived while the scanner was disabled and were dropped, so only two
        // entries are recorded.
        QCOMPARE(got, (QStringList{QStringLiteral("login:1"), QStringLiteral("base:3")}));
    }

    // The scope made earlier is destroyed first, yet the later handler stays in charge until it
    // goes too.
    void scopesMayEndInAnyOrder() {
        FakeScanner scanner;
        scanner.SetDeviceName(QStringLiteral("S"));
        QString last;
        scanner.SetOnScan([&](const QString&) { last = QStringLiteral("base"); });
        scanner.Enable();
        auto a = std::make_unique<ScopedScanHandler>(scanner, [&](const QString&) { last = QStringLiteral("a"); });
        auto b = std::make_unique<ScopedScanHandler>(scanner, [&](const QString&) { last = QStringLiteral("b"); });
        a.reset(); // the covered one ends first: b keeps the scanner
        scanner.Scan(QStringLiteral("x"));
        QCOMPARE(last, QStringLiteral("b"));
        b.reset(); // now what was there before a comes back, enabled as it was
        QVERIFY(scanner.IsEnabled());
        scanner.Scan(QStringLiteral("x"));
        QCOMPARE(last, QStringLiteral("base"));
        // Both scopes have ended, so the scanner's stack is empty. ForgetStacks then drops the
        // record kept for this scanner before it goes out of scope.
        QCOMPARE(StackOf(scanner).Depth(), 0);
        ForgetStacks(&scanner);
    }

    // One scope attaches a data handler and an error handler together, and removes both when it
    // ends.
    void cardReaderPairsDataAndErrorHandlers() {
        FakeMSR reader;
        reader.SetDeviceName(QStringLiteral("MSR"));
        QString track;
        int errors = 0;
        {
            ScopedCardHandler h(
                reader, [&](const Services::TMSRData& d) { track = d.Track1; }, [&](int, int, int) { ++errors; });
            Services::TMSRData card;
            card.Track1 = QStringLiteral("%B123");
            QVERIFY(reader.Swipe(card));
            QVERIFY(reader.Fail(1, 2, 3));
        }
        QCOMPARE(track, QStringLiteral("%B123"));
        QCOMPARE(errors, 1);
        // Nothing was attached before the scope, so the reader is left disabled, has no data
        // handler, and Fail delivers nothing.
        QVERIFY(!reader.IsEnabled());
        QVERIFY(!reader.OnData());
        QVERIFY(!reader.Fail(1, 2, 3));
        ForgetStacks(&reader);
    }

    // Without a device name the handler is still attached, but the scanner is not enabled and
    // scans are refused.
    void withoutADeviceNameAttachingEnablesNothing() {
        FakeScanner scanner;
        ScopedScanHandler h(scanner, [](const QString&) {});
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!scanner.Scan(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestDeviceHolder)
#include "tst_deviceholder.moc"
