/*
 * Drives an OPOS fiscal printer control held in m_control, opened lazily by OpenDevice.
 * DoBeginReceipt begins a fiscal receipt; each later receipt step fetches the control through
 * ReceiptControl, which yields null once the receipt is marked failed. Every result code passes
 * through Answered, which shows the error, marks the receipt failed and voids a begun receipt;
 * m_receiptBegun tells whether a void is still due. X and Z reports ignore the receipt state.
 */
#include "devices/fiscal/PrinterCCOFP.h"

#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "platform/opos/OposDevices.h"
#include "platform/opos/OposDisp.h"

namespace {
const QString kWord = QString::fromLatin1(TPrinterCCOFP::kDeviceWord);
}

TPrinterCCOFP::TPrinterCCOFP() = default;

TPrinterCCOFP::~TPrinterCCOFP() { CloseDevice(); }

bool TPrinterCCOFP::OpenDevice() {
    if (m_control)
        return true;
    m_control = OposDisp::OpenOpos<Opos::FiscalPrinter>(kWord, m_ldn, kClaimTimeout);
    return m_control != nullptr;
}

void TPrinterCCOFP::CloseDevice() { OposDisp::CloseAndDrop(m_control); }

void TPrinterCCOFP::SetDeviceName(const QString& name) {
    if (name == m_ldn)
        return;
    if (!m_control) {
        m_ldn = name;
        return;
    }
    // The open control belongs to the old name, so it is closed before the name changes and the
    // device of the new name opened after.
    CloseDevice();
    m_ldn = name;
    OpenDevice();
}

void TPrinterCCOFP::ApplySetup(const Services::FiscalSetup& setup) { SetDeviceName(setup.DeviceName); }

Opos::FiscalPrinter* TPrinterCCOFP::ReceiptControl() {
    // A missing control marks the receipt failed, which the check below turns into null.
    if (!m_control)
        MarkReceiptFailed();
    // After a refused call the receipt is void: nothing more of it goes to the device.
    if (!ReceiptOk())
        return nullptr;
    return m_control.get();
}

bool TPrinterCCOFP::Answered(const char* method, int resultCode, bool inReceipt) {
    if (resultCode == Opos::OPOS_SUCCESS)
        return true;
    if (inReceipt)
        MarkReceiptFailed();
    Services::Prompt().error(QString(), OposDisp::CallMessage(kWord, QString::fromLatin1(method), resultCode));
    // A receipt left open would refuse every later one; its void is all that can still be done, and
    // its own answer changes nothing.
    if (inReceipt && m_receiptBegun && m_control) {
        m_control->PrintRecVoid(Tr(kVoidTextId, QStringLiteral("Cancelled")));
        // Cleared so a further failure of the same receipt does not void it again.
        m_receiptBegun = false;
    }
    return false;
}

void TPrinterCCOFP::DoBeginReceipt() {
    // Reset first so a failed open leaves no void pending from an earlier receipt.
    m_receiptBegun = false;
    if (!OpenDevice()) {
        MarkReceiptFailed();
        return;
    }
    // If the begin call itself fails, Answered voids nothing, since m_receiptBegun is still false
    // at that moment.
    m_receiptBegun = Answered("BeginFiscalReceipt", m_control->BeginFiscalReceipt(true), true);
}

void TPrinterCCOFP::DoEndReceipt() {
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        if (Answered("EndFiscalReceipt", fp->EndFiscalReceipt(true), true))
            m_receiptBegun = false;
}

void TPrinterCCOFP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // The quantity is rounded halves to even and narrowed to int, so 2.5 becomes 2 and 3.5 becomes
    // 4; the unit price goes in both price arguments.
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        Answered(
            "PrintRecItem",
            fp->PrintRecItem(name, Currency(price), int(RoundValue(quantity)), rec.VatId, Currency(price), QString()),
            true);
}

void TPrinterCCOFP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // A refund is sent as a voided item with the amount-discount adjustment type and 0 as its
    // fifth argument.
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        Answered("PrintRecVoidItem",
                 fp->PrintRecVoidItem(name, Currency(price), int(RoundValue(quantity)), Opos::FPTR_AT_AMOUNT_DISCOUNT,
                                      0, rec.VatId),
                 true);
}

void TPrinterCCOFP::DoSubtotal() {
    Opos::FiscalPrinter* fp = ReceiptControl();
    if (!fp || !Answered("PrintRecSubtotal", fp->PrintRecSubtotal(0), true))
        return;
    // The discount is sent only after an accepted subtotal; a Discount of 1.5 goes out as currency
    // 15000.
    if (Discount != 0)
        Answered("PrintRecSubtotalAdjustment",
                 fp->PrintRecSubtotalAdjustment(Opos::FPTR_AT_AMOUNT_DISCOUNT, Tr(217, QStringLiteral("Discount")),
                                                Currency(Discount)),
                 true);
}

void TPrinterCCOFP::DoPayment(const QString& name, double amount) {
    // Each tender is sent as a total whose total and payment are both the tender amount.
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        Answered("PrintRecTotal", fp->PrintRecTotal(Currency(amount), Currency(amount), name), true);
}

void TPrinterCCOFP::DoXReport() {
    // Reports pass inReceipt false: an error is only shown, and the receipt state and any begun
    // receipt are left alone.
    if (OpenDevice())
        Answered("PrintXReport", m_control->PrintXReport(), false);
}

void TPrinterCCOFP::DoZReport() {
    if (OpenDevice())
        Answered("PrintZReport", m_control->PrintZReport(), false);
}

void TPrinterCCOFP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterCCOFP()); });
}
