#include "devices/CounterDevices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/RecordingFiscPrinter.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

#include <cfenv>
#include <cmath>
#include <limits>

class TestFiscalDrivers : public QObject {
    Q_OBJECT
private slots:
    void roundValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("-0.5") << -0.5 << qint64(0);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-3.5") << -3.5 << qint64(-4);
        QTest::newRow("2.4999") << 2.4999 << qint64(2);
        QTest::newRow("-2.5001") << -2.5001 << qint64(-3);
        QTest::newRow("cents of 0.125") << 0.125 * 100 << qint64(12);
        QTest::newRow("1.25 in 1/10000") << 1.25 * 10000 << qint64(12500);
        QTest::newRow("beyond 32 bits") << 5000000000.5 << qint64(5000000000);
        QTest::newRow("huge") << 1e300 << std::numeric_limits<qint64>::max();
        QTest::newRow("-huge") << -1e300 << std::numeric_limits<qint64>::min();
        QTest::newRow("nan") << std::nan("") << qint64(0);
    }
    void roundValue() {
        QFETCH(double, value);
        QTEST(TPOSFiscPrinter::RoundValue(value), "expected");
        // A rounding mode left behind by someone else does not change it.
        std::fesetround(FE_UPWARD);
        const qint64 upward = TPOSFiscPrinter::RoundValue(value);
        std::fesetround(FE_TONEAREST);
        QTEST(upward, "expected");
    }

    void initItemRec() {
        TItemRec rec;
        rec.VatId = 4;
        rec.ApplyTax1 = rec.ApplyTax6 = false;
        rec.NonTaxable = true;
        rec.CField1 = "5901234123457";
        POSFiscPrinter::InitItemRec(rec);
        QCOMPARE(rec.VatId, 0);
        QVERIFY(rec.ApplyTax1 && rec.ApplyTax2 && rec.ApplyTax3 && rec.ApplyTax4 && rec.ApplyTax5 && rec.ApplyTax6);
        QVERIFY(!rec.NonTaxable);
        QVERIFY(rec.CField1.isEmpty());
    }

    // Exact names only; a name outside the table gets the null driver and one message naming it.
    void factory_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        for (const QString& name : FiscalDrivers::SelectorNames())
            QTest::newRow(qPrintable(name)) << name << true;
        QTest::newRow("lower case") << "opos" << false;
        QTest::newRow("trailing blank") << "KubeFP " << false;
        QTest::newRow("dialog spelling") << "SplFp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void factory() {
        QFETCH(QString, name);
        QFETCH(bool, known);
        TestSupport::RecordingPrompt prompt;
        QCOMPARE(FiscalDrivers::IsKnownSelector(name), known);

        // Not built in (yet): the null driver, silently for a name of the table.
        std::unique_ptr<TPOSFiscPrinter> driver = FiscalDrivers::CreateFiscalDriver(name);
        QVERIFY(driver);
        QVERIFY(driver->IsNullDriver());
        QCOMPARE(prompt.errors, known ? QStringList() : QStringList{FiscalDrivers::UnknownInterfaceMessage(name)});
        if (!known) {
            QVERIFY(prompt.errors[0].contains("\"" + name + "\""));
            QVERIFY(!FiscalDrivers::RegisterDriver(name, [] { return std::make_unique<RecordingFiscPrinter>(); }));
            return;
        }

        // Registered: the driver, with Discount 0.
        FiscalDrivers::ScopedDriver scope(name, [] { return std::make_unique<RecordingFiscPrinter>(); });
        driver = FiscalDrivers::CreateFiscalDriver(name);
        QVERIFY(dynamic_cast<RecordingFiscPrinter*>(driver.get()));
        QVERIFY(!driver->IsNullDriver());
        QCOMPARE(driver->Discount, 0.0);
        QVERIFY(prompt.errors.isEmpty());
    }

    // The null driver does nothing and never fails a receipt.
    void nullDriver() {
        TNullFiscPrinter driver;
        driver.BeginReceipt();
        TItemRec rec;
        driver.SellItem("Tea", rec, 1, 2.5);
        driver.RefundItem("Tea", rec, 1, 2.5);
        driver.Subtotal();
        driver.Payment("Cash", 2.5);
        driver.EndReceipt();
        driver.XReport();
        driver.ZReport();
        QVERIFY(driver.ReceiptOk());
        QVERIFY(driver.IsNullDriver());
    }

    // The invoice printing reaches the e-invoice driver's tax labels and receipt text through the base
    // class's fields (by the receipt printer); a driver that declared its own would hide them.
    void eInvoiceDriverKeepsItsLabelsInTheBase() {
        CounterDevices::InstallPartsMaker(); // registers the drivers built in
        std::unique_ptr<TPOSFiscPrinter> driver = FiscalDrivers::CreateFiscalDriver(QStringLiteral("FijiSDC"));
        if (driver->IsNullDriver())
            QSKIP("no e-invoice driver built in");
        TItemRec rec;
        driver->BeginReceipt();
        driver->SellItem(QStringLiteral("Tea"), rec, 1, 2.5);
        QVERIFY2(!driver->Labels.isEmpty(), "the e-invoice driver must use TPOSFiscPrinter::Labels and "
                                            "TPOSFiscPrinter::ReceiptText, not fields of its own");
    }

    // A failed operation clears the receipt state until the next receipt begins; the calls go on.
    void receiptState() {
        RecordingFiscPrinter driver;
        QVERIFY(driver.ReceiptOk());
        TItemRec rec;
        rec.VatId = 2;
        driver.BeginReceipt();
        driver.SellItem("Coffee", rec, 2, 1.8);
        driver.Discount = 0.6;
        driver.Subtotal();
        driver.Payment("Cash", 3);
        driver.EndReceipt();
        QVERIFY(driver.ReceiptOk());
        QCOMPARE(driver.Ops(), (QStringList{"BeginReceipt", "SellItem", "Subtotal", "Payment", "EndReceipt"}));
        QCOMPARE(driver.calls[1], (RecordingFiscPrinter::Call{"SellItem", "Coffee", rec, 2, 1.8, 0}));
        QCOMPARE(driver.calls[2].discount, 0.6);
        QCOMPARE(driver.calls[3].amount, 3.0);

        driver.failing = {"SellItem"};
        driver.BeginReceipt();
        QVERIFY(driver.ReceiptOk());
        driver.SellItem("Coffee", rec, 1, 1.8);
        QVERIFY(!driver.ReceiptOk());
        driver.Payment("Cash", 1.8);
        driver.EndReceipt();
        QVERIFY(!driver.ReceiptOk()); // the rest of the bill does not make it good again
        QCOMPARE(driver.calls.size(), 9);

        driver.failing.clear();
        driver.BeginReceipt(); // the next bill tries again
        QVERIFY(driver.ReceiptOk());
    }
};

QTEST_GUILESS_MAIN(TestFiscalDrivers)
#include "tst_fiscaldrivers.moc"
