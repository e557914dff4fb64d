// The automation fiscal driver against the recording automation server.

#include "../../support/RecordingPrompt.h"
#include "core/services/Devices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/printer/POSPrinter.h"
#include "platform/comfiscal/FakeComFiscal.h"

#include <QtTest>

using ComFiscal::FakeComFiscal;
using TestSupport::RecordingPrompt;

// Each slot builds its own FakeComFiscal and RecordingPrompt, so recorded calls and shown errors
// never carry from one slot to the next.
class TestPrinterSplFp : public QObject {
    Q_OBJECT
private slots:
    void billCallOrder();
    void portOpensOnceAfterSuccessAndAgainAfterFailure();
    void failedCallShowsErrorAndBillGoesOn();
    void englishTexts();
    void refundAndReports();
    void doneServerAtDestruction();
    void missingServerFallsBackToNullDriver();
    void setupReachesTheDriver();
};

namespace {
// One default item record, shared by every sale and refund below.
const TItemRec kRec{};
}

void TestPrinterSplFp::billCallOrder() {
    RecordingPrompt prompt;
    FakeComFiscal server;
    auto driver = TPrinterSplFp::Create();
    QVERIFY(driver);
    QVERIFY(!driver->Opened());
    driver->BeginReceipt();
    QVERIFY(driver->Opened());
    // BeginReceipt raises NewCheck, and the first sale sends it as the last CheckItem argument and
    // then clears it, so only the first line starts the check.
    QCOMPARE(driver->NewCheck, quint8(1));
    driver->SellItem("Cola", kRec, 2.5, 1.5);
    QCOMPARE(driver->NewCheck, quint8(0));
    driver->SellItem("Tea", kRec, 3.5, 2.25);
    driver->Subtotal();
    driver->Payment("Cash", 10);
    driver->Discount = 0.75;
    driver->EndReceipt();
    QVERIFY(driver->ReceiptOk());
    // The password is set again before every call. Subtotal and Payment send nothing. Discount is
    // read only at EndReceipt: 0.75 is set after Payment and still appears in CheckClose.
    QCOMPARE(server->calls, (QStringList{
                                "AdmPassword=908172",
                                "Password=002005",
                                "Port=COM1",
                                "OpenPort()",
                                // 2.5 goes to 2 and 3.5 to 4: halves to even; the first line starts the check.
                                "Password=002005",
                                "CheckItem(Cola, 2, 1.5, 0, 1, 1)",
                                "Password=002005",
                                "CheckItem(Tea, 4, 2.25, 0, 1, 0)",
                                "Password=002005",
                                "CheckClose(0, 0, 0.75)",
                            }));
    QVERIFY(prompt.errors.isEmpty());
}

void TestPrinterSplFp::portOpensOnceAfterSuccessAndAgainAfterFailure() {
    RecordingPrompt prompt;
    FakeComFiscal server;
    // The first OpenPort answers 5, so the first BeginReceipt leaves the port closed and the
    // receipt failed.
    server->queued["OpenPort"] = {5};
    auto driver = TPrinterSplFp::Create();
    driver->BeginReceipt();
    QVERIFY(!driver->Opened());
    QVERIFY(!driver->ReceiptOk());
    QVERIFY(prompt.errors.isEmpty()); // a failed open is silent
    driver->EndReceipt();
    driver->BeginReceipt(); // tried again, succeeds
    QVERIFY(driver->Opened());
    QVERIFY(driver->ReceiptOk());
    driver->EndReceipt();
    driver->BeginReceipt(); // not again
    // One OpenPort failed and one succeeded; the third BeginReceipt finds the port open and sends
    // none.
    QCOMPARE(server->calls.count("OpenPort()"), 2);
}

void TestPrinterSplFp::failedCallShowsErrorAndBillGoesOn() {
    RecordingPrompt prompt;
    FakeComFiscal server;
    auto driver = TPrinterSplFp::Create();
    driver->BeginReceipt();
    // The next CheckItem answers 1. The shown text joins the server's code and message with the
    // English text for code 1.
    server->queued["CheckItem"] = {1};
    server->errorCode = 1;
    server->errorMessage = QStringLiteral("Falsches Passwort");
    driver->SellItem("Cola", kRec, 1, 1.5);
    QCOMPARE(prompt.errors,
             QStringList{"Error Code: 1\nError Message: Falsches Passwort\nEnglish Message: Password is incorrect"});
    QVERIFY(!driver->ReceiptOk());
    // NewCheck is cleared even though the sale failed, so the Tea line does not start a new check.
    QCOMPARE(driver->NewCheck, quint8(0));
    // The next line and the closing go out as usual.
    driver->SellItem("Tea", kRec, 1, 2);
    driver->EndReceipt();
    QVERIFY(server->calls.contains("CheckItem(Tea, 1, 2, 0, 1, 0)"));
    QCOMPARE(server->calls.last(), QStringLiteral("CheckClose(0, 0, 0)"));
    QCOMPARE(prompt.errors.size(), 1);
    // A failed line keeps the whole receipt failed, even though the closing succeeded.
    QVERIFY(!driver->ReceiptOk());
    // A code without a text of its own.
    server->results["CheckClose"] = 19;
    server->errorCode = 19;
    server->errorMessage = QStringLiteral("?");
    driver->EndReceipt();
    QCOMPARE(prompt.errors.last(), QStringLiteral("Error Code: 19\nError Message: ?\nEnglish Message: "));
    // The next bill starts good again.
    driver->BeginReceipt();
    // BeginReceipt resets the receipt state that the two failures left behind.
    QVERIFY(driver->ReceiptOk());
}

void TestPrinterSplFp::englishTexts() {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Success"},
        {8, "Name of organization is not correct"},
        {9, ""},
        {16, "Fiscal memory overloaded"},
        {19, ""},
        {20, "From last unfastening of Z account lapsed more then 24 hours"},
        {31, "In FR is switched - ONLINE"},
        {32, ""},
        {0x101, "Password is incorrect"}, // low 8 bits
        {-255, "Password is incorrect"},
    };
    // Only the low byte of the code picks the text. 0x101 becomes 1, and so does -255, whose
    // two's-complement form ends in 0x01.
    for (const auto& c : cases)
        QCOMPARE(TPrinterSplFp::EnglishError(c.code), QString::fromLatin1(c.text));
}

void TestPrinterSplFp::refundAndReports() {
    RecordingPrompt prompt;
    FakeComFiscal server;
    auto driver = TPrinterSplFp::Create();
    driver->BeginReceipt();
    // Clearing the calls here drops the opening calls, so only the four operations below are
    // compared.
    server->calls.clear();
    server->queued["RestoreStock"] = {30};
    server->errorCode = 30;
    // The quantity 1.5 halves to even and becomes 2. Code 30 gives the English text checked at the
    // end.
    driver->RefundItem("Cola", kRec, 1.5, 3);
    driver->XReport();
    driver->ZReport();
    driver->OpenDrawer();
    // Only RestoreStock is preceded by a password. The reports and the drawer go out bare, and the
    // failed refund does not stop them.
    QCOMPARE(server->calls, (QStringList{"Password=002005", "RestoreStock(Cola, 2, 3, 0, 1)", "StocksXReport()",
                                         "StocksZReport()", "OpenMoneyBox()"}));
    QCOMPARE(prompt.errors.size(), 1);
    QVERIFY(prompt.errors[0].endsWith(QLatin1String("Check paper in FR")));
}

void TestPrinterSplFp::doneServerAtDestruction() {
    FakeComFiscal server;
    { auto driver = TPrinterSplFp::Create(); }
    // Destroying an unused driver sends DoneServer and nothing else.
    QCOMPARE(server->calls, QStringList{"DoneServer()"});
    QCOMPARE(server->destroyed, 1);
    // Its failure is swallowed.
    server->doneServerFails = true;
    { auto driver = TPrinterSplFp::Create(); }
    // The server is still released, and no failure leaves the block, when DoneServer fails.
    QCOMPARE(server->destroyed, 2);
}

void TestPrinterSplFp::missingServerFallsBackToNullDriver() {
    RecordingPrompt prompt;
    TPrinterSplFp::Register();
    QString error;
    // With no FakeComFiscal in scope, Create finds no server: it returns null and reports why.
    QVERIFY(!TPrinterSplFp::Create(&error));
    QCOMPARE(error, ComFiscal::NotAvailableMessage("SlpFp.Exchange"));
    // The registered factory does not fail. It hands back a null driver and shows that same error
    // once.
    auto driver = FiscalDrivers::CreateFiscalDriver("SlpFp");
    QVERIFY(driver && driver->IsNullDriver());
    QCOMPARE(prompt.errors, QStringList{error});
    {
        FakeComFiscal server;
        auto real = FiscalDrivers::CreateFiscalDriver("SlpFp");
        // Once a server exists, the same selector yields the real driver.
        QVERIFY(dynamic_cast<TPrinterSplFp*>(real.get()));
    }
    // Clearing the registration keeps this selector from reaching later tests.
    FiscalDrivers::RegisterDriver("SlpFp", nullptr);
}

void TestPrinterSplFp::setupReachesTheDriver() {
    RecordingPrompt prompt;
    FakeComFiscal server;
    // The selector maps to this factory only while scoped lives.
    FiscalDrivers::ScopedDriver scoped("SlpFp",
                                       [] { return std::unique_ptr<TPOSFiscPrinter>(TPrinterSplFp::Create()); });
    TPOSPrinter printer;
    Services::FiscalSetup setup;
    setup.Interface = "SlpFp";
    setup.Port = "COM7";
    setup.AdminPassword = "111";
    setup.OperatorPassword = "222";
    // Port and passwords travel from the set-up into the driver. They are sent only at the first
    // BeginReceipt, as the calls below show.
    printer.ApplyFiscalSetup(setup);
    auto* driver = dynamic_cast<TPrinterSplFp*>(printer.FiscalPrinter());
    QVERIFY(driver);
    driver->BeginReceipt();
    QCOMPARE(server->calls, (QStringList{"AdmPassword=111", "Password=222", "Port=COM7", "OpenPort()"}));
    printer.SetFiscalInterface("OPOS");
}

QTEST_MAIN(TestPrinterSplFp)
#include "tst_printersplfp.moc"
