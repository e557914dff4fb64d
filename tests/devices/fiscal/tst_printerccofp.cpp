// The OPOS-style fiscal driver against the recording device layer: the calls of a whole bill through
// the real bill renderer, refunds, the discount adjustment, a device that does not open, calls answered
// with an error, and a device renamed while open.

#include "../bill/BillRig.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "platform/opos/FakeOpos.h"
#include "platform/opos/OposDisp.h"

using namespace BillTest;
using Opos::DeviceClass;
using Opos::FakeOposBackend;

namespace {

// The fiscal printer's calls only (the open sequence included).
QStringList FiscalCalls(FakeOposBackend& fake) {
    QStringList out;
    for (const QString& c : fake->calls)
        if (c.startsWith(S("FiscalPrinter.")))
            out << c.mid(14);
    return out;
}

const QStringList kOpen{S("Create(Receipt)"), S("Open(Receipt)"), S("ClaimDevice(1000)"), S("DeviceEnabled=true")};
const QStringList kClose{S("DeviceEnabled=false"), S("ReleaseDevice()"), S("Close()")};

// A bill of the test shop on a fiscal printer of the "OPOS" selector.
struct OposBill {
    FiscalDrivers::ScopedDriver driver{S("OPOS"), [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterCCOFP()); }};
    FakeOposBackend fake;
    Rig r;
    OposBill() {
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("OPOS"));
    }
    TPrinterCCOFP* Driver() { return dynamic_cast<TPrinterCCOFP*>(r.printer.FiscalPrinter()); }
};

} // namespace

class TestPrinterCCOFP : public QObject {
    Q_OBJECT
private slots:
    // The whole bill through the renderer: opened once, each line as an item (the negative modifier as
    // a void item with its positive amount), the tips line with its VAT group, the subtotal with the
    // discount adjustment, the payment as the total line.
    void billThroughTheRenderer() {
        OposBill b;
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QVERIFY(b.Driver());
        QCOMPARE(b.Driver()->LDN(), S("Receipt"));
        QCOMPARE(FiscalCalls(b.fake), (kOpen + QStringList{
                                                   S("BeginFiscalReceipt(true)"),
                                                   S("PrintRecItem(Burger deluxe with onions, 120000, 2, 2, 120000, )"),
                                                   S("PrintRecItem(   Cheese, 5000, 2, 2, 5000, )"),
                                                   S("PrintRecVoidItem(   Coupon, 3000, 2, 1, 0, 2)"),
                                                   S("PrintRecItem(Fries, 15000, 1, 2, 15000, )"),
                                                   S("PrintRecItem(Cola <big>, 20000, 3, 2, 20000, )"),
                                                   S("PrintRecItem(Service, 14400, 1, 3, 14400, )"),
                                                   S("PrintRecSubtotal(0)"),
                                                   S("PrintRecSubtotalAdjustment(1, Discount, 31900)"),
                                                   S("PrintRecTotal(400000, 400000, Cash)"),
                                                   S("EndFiscalReceipt(true)"),
                                               }));
        QVERIFY(b.r.prompt.errors.isEmpty());
        QVERIFY(b.r.printer.printed.isEmpty()); // the fiscal device printed the bill

        // The next bill uses the device held open.
        b.fake->calls.clear();
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(FiscalCalls(b.fake).first(), S("BeginFiscalReceipt(true)"));
        QCOMPARE(b.fake->created, 1);
    }

    // Without a discount only the zero subtotal goes out; a surcharge (negative discount) goes out as a
    // negative adjustment; the text is the translated text 217.
    void subtotalAndDiscount_data() {
        QTest::addColumn<double>("discount");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << 0.0 << QStringList{S("PrintRecSubtotal(0)")};
        QTest::newRow("discount") << 3.19
                                  << QStringList{S("PrintRecSubtotal(0)"),
                                                 S("PrintRecSubtotalAdjustment(1, Discount, 31900)")};
        QTest::newRow("surcharge") << -0.5
                                   << QStringList{S("PrintRecSubtotal(0)"),
                                                  S("PrintRecSubtotalAdjustment(1, Discount, -5000)")};
    }
    void subtotalAndDiscount() {
        QFETCH(double, discount);
        QFETCH(QStringList, expected);
        OposBill b;
        POSUtils::Sales().Totals.DiscountAmount = discount;
        QVERIFY(b.r.renderer.PrintTemplate(1));
        const QStringList calls = FiscalCalls(b.fake);
        const qsizetype at = calls.indexOf(S("PrintRecSubtotal(0)"));
        QVERIFY(at > 0);
        QCOMPARE(calls.mid(at, calls.size() - at - 2), expected);
    }

    // A refunded line (negative price) is a void item with the positive amount; the quantity is a
    // whole number rounded halves to even; 3 x 1.25 goes out as 12500 per unit.
    void refundAndRounding() {
        OposBill b;
        Insert(b.r.t.db(),
               S("insert into MenuItem (orderid, itemid, qty, price, status, addtime) values (?, ?, 2.5, -2, 4, "
                 "'2026-03-04 10:21:00') returning menuitemid"),
               {b.r.shop.order, b.r.shop.cola}, "MENUITEMID");
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QVERIFY(FiscalCalls(b.fake).contains(S("PrintRecVoidItem(Cola <big>, 20000, 2, 1, 0, 2)")));

        TPrinterCCOFP* d = b.Driver();
        b.fake->calls.clear();
        TItemRec rec;
        rec.VatId = 4;
        d->BeginReceipt();
        d->SellItem(S("Tea"), rec, 3, 1.25);
        d->SellItem(S("Tea"), rec, 3.5, 1.25);
        d->RefundItem(S("Tea"), rec, 1, 1.25);
        d->Payment(S("Card"), 10.005);
        QCOMPARE(
            FiscalCalls(b.fake),
            (QStringList{S("BeginFiscalReceipt(true)"), S("PrintRecItem(Tea, 12500, 3, 4, 12500, )"),
                         S("PrintRecItem(Tea, 12500, 4, 4, 12500, )"), S("PrintRecVoidItem(Tea, 12500, 1, 1, 0, 4)"),
                         S("PrintRecTotal(100050, 100050, Card)")}));
    }

    // A device that cannot be opened: one message at the start of the receipt, then no control is
    // touched, the bill is not taken as printed, and the next bill tries to open it again.
    void deviceThatFailsToOpen() {
        OposBill b;
        b.fake->SetResult(DeviceClass::FiscalPrinter, S("Open"), Opos::OPOS_E_NOHARDWARE);
        QVERIFY(!b.r.renderer.PrintTemplate(1));
        QCOMPARE(FiscalCalls(b.fake), (QStringList{S("Create(Receipt)"), S("Open(Receipt)")} + kClose));
        QCOMPARE(b.r.prompt.errors, QStringList{OposDisp::OpenMessage(S("Printer"), Opos::OPOS_E_NOHARDWARE)});
        QVERIFY(!b.Driver()->IsOpen());
        QVERIFY(!b.Driver()->ReceiptOk());
        QVERIFY(b.r.printer.printed.isEmpty());

        // The control is not there: direct calls touch nothing either, and keep the receipt failed.
        b.fake->calls.clear();
        b.Driver()->SellItem(S("Tea"), TItemRec{}, 1, 1);
        b.Driver()->Subtotal();
        b.Driver()->EndReceipt();
        QVERIFY(b.fake->calls.isEmpty());

        // Claim and enable failures are shown as well.
        b.fake->ClearResults();
        b.fake->SetResult(DeviceClass::FiscalPrinter, S("ClaimDevice"), Opos::OPOS_E_TIMEOUT);
        QVERIFY(!b.r.renderer.PrintTemplate(1));
        QCOMPARE(b.r.prompt.errors.last(), OposDisp::ClaimMessage(S("Printer"), Opos::OPOS_E_TIMEOUT));

        b.fake->ClearResults();
        b.fake->calls.clear();
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QVERIFY(b.Driver()->ReceiptOk());
        QCOMPARE(FiscalCalls(b.fake).mid(0, 5), (kOpen + QStringList{S("BeginFiscalReceipt(true)")}));
        QCOMPARE(FiscalCalls(b.fake).last(), S("EndFiscalReceipt(true)"));
        QCOMPARE(b.r.prompt.errors.size(), 2);
    }

    // The device answers an error to a line, the total or the close: the error is shown with its code,
    // nothing more of the receipt is sent, the receipt is voided on the device, and the bill does not
    // count as printed (the order keeps its state); the next bill prints on the same device.
    void errorAnswerVoidsTheReceipt_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("line") << S("PrintRecItem");
        QTest::newRow("total") << S("PrintRecTotal");
        QTest::newRow("close") << S("EndFiscalReceipt");
    }
    void errorAnswerVoidsTheReceipt() {
        QFETCH(QString, method);
        OposBill b;
        b.fake->SetResult(DeviceClass::FiscalPrinter, method, Opos::OPOS_E_EXTENDED);
        QVERIFY(!b.r.renderer.PrintBill());
        QCOMPARE(b.r.screen.ticketStatus, 0);
        QVERIFY(!b.Driver()->ReceiptOk());
        QVERIFY(b.r.printer.printed.isEmpty());
        QCOMPARE(b.r.prompt.errors, QStringList{OposDisp::CallMessage(S("Printer"), method, Opos::OPOS_E_EXTENDED)});
        QCOMPARE(b.r.prompt.errors.first(),
                 S("Printer returned an error with code 114 after calling ") + method + S(" command."));
        const QStringList calls = FiscalCalls(b.fake);
        QCOMPARE(calls.last(), S("PrintRecVoid(Cancelled)"));
        QVERIFY(calls.at(calls.size() - 2).startsWith(method + S("(")));
        QCOMPARE(calls.filter(method + S("(")).size(), 1);
        QCOMPARE(calls.contains(S("EndFiscalReceipt(true)")), method == S("EndFiscalReceipt"));

        b.fake->ClearResults();
        b.fake->calls.clear();
        QVERIFY(b.r.renderer.PrintBill());
        QCOMPARE(b.r.screen.ticketStatus, 1);
        QCOMPARE(FiscalCalls(b.fake).first(), S("BeginFiscalReceipt(true)"));
        QCOMPARE(FiscalCalls(b.fake).last(), S("EndFiscalReceipt(true)"));
        QVERIFY(!FiscalCalls(b.fake).contains(S("PrintRecVoid(Cancelled)")));
        QCOMPARE(b.r.prompt.errors.size(), 1);

        // A refused begin has nothing to void; a refused report is shown and spoils no receipt.
        b.fake->SetResult(DeviceClass::FiscalPrinter, S("BeginFiscalReceipt"), Opos::OPOS_E_OFFLINE);
        b.fake->SetResult(DeviceClass::FiscalPrinter, S("PrintZReport"), Opos::OPOS_E_FAILURE);
        b.fake->calls.clear();
        QVERIFY(!b.r.renderer.PrintBill());
        QCOMPARE(FiscalCalls(b.fake), QStringList{S("BeginFiscalReceipt(true)")});
        b.Driver()->ZReport();
        QCOMPARE(b.r.prompt.errors.mid(1), (QStringList{
                                               OposDisp::CallMessage(S("Printer"), S("BeginFiscalReceipt"), 108),
                                               OposDisp::CallMessage(S("Printer"), S("PrintZReport"), 111),
                                           }));
    }

    // Another bill printer name while the device is open closes it and opens the new device at once;
    // the next receipt goes there. While closed only the name is kept.
    void nameChangeWhileOpen() {
        OposBill b;
        QVERIFY(b.r.renderer.PrintTemplate(1));
        b.fake->calls.clear();
        b.r.bill(S("BillPrinterName"), S("Fiscal2"));
        QVERIFY(b.r.renderer.PrintTemplate(1));
        const QStringList calls = FiscalCalls(b.fake);
        QCOMPARE(calls.mid(0, 8),
                 (kClose + QStringList{S("Create(Fiscal2)"), S("Open(Fiscal2)"), S("ClaimDevice(1000)"),
                                       S("DeviceEnabled=true"), S("BeginFiscalReceipt(true)")}));
        QCOMPARE(b.fake->live.size(), 1);
        QCOMPARE(b.Driver()->LDN(), S("Fiscal2"));

        // The same name again changes nothing.
        b.fake->calls.clear();
        b.Driver()->SetDeviceName(S("Fiscal2"));
        QVERIFY(b.fake->calls.isEmpty());

        TPrinterCCOFP closed;
        closed.SetDeviceName(S("A"));
        closed.SetDeviceName(S("B"));
        QVERIFY(b.fake->calls.isEmpty());
        QCOMPARE(closed.LDN(), S("B"));
    }

    // Nothing calls the reports; they open the device themselves. The driver closes the device when it
    // goes; the factory makes it for "OPOS".
    void reportsAndLifetime() {
        TestSupport::RecordingPrompt prompt;
        FakeOposBackend fake;
        {
            TPrinterCCOFP d;
            d.SetDeviceName(S("FP"));
            d.XReport();
            d.ZReport();
        }
        QCOMPARE(fake->calls, (QStringList{S("FiscalPrinter.Create(FP)"), S("FiscalPrinter.Open(FP)"),
                                           S("FiscalPrinter.ClaimDevice(1000)"), S("FiscalPrinter.DeviceEnabled=true"),
                                           S("FiscalPrinter.PrintXReport()"), S("FiscalPrinter.PrintZReport()"),
                                           S("FiscalPrinter.DeviceEnabled=false"), S("FiscalPrinter.ReleaseDevice()"),
                                           S("FiscalPrinter.Close()")}));
        QVERIFY(fake->live.isEmpty());

        Services::FiscalSetup setup;
        setup.DeviceName = S("FP2");
        TPrinterCCOFP::Register();
        std::unique_ptr<TPOSFiscPrinter> made = FiscalDrivers::CreateFiscalDriver(S("OPOS"));
        auto* d = dynamic_cast<TPrinterCCOFP*>(made.get());
        QVERIFY(d);
        d->ApplySetup(setup);
        QCOMPARE(d->LDN(), S("FP2"));
        FiscalDrivers::RegisterDriver(S("OPOS"), nullptr);
        QVERIFY(prompt.errors.isEmpty());
    }
};

QTEST_MAIN(TestPrinterCCOFP)
#include "tst_printerccofp.moc"
