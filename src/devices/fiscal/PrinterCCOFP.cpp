#include "devices/fiscal/PrinterCCOFP.h"

#include "core/services/Devices.h"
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
    CloseDevice();
    m_ldn = name;
    OpenDevice();
}

void TPrinterCCOFP::ApplySetup(const Services::FiscalSetup& setup) { SetDeviceName(setup.DeviceName); }

Opos::FiscalPrinter* TPrinterCCOFP::ReceiptControl() {
    if (!m_control)
        MarkReceiptFailed();
    return m_control.get();
}

void TPrinterCCOFP::DoBeginReceipt() {
    if (OpenDevice())
        m_control->BeginFiscalReceipt(true);
    else
        MarkReceiptFailed();
}

void TPrinterCCOFP::DoEndReceipt() {
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        fp->EndFiscalReceipt(true);
}

void TPrinterCCOFP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        fp->PrintRecItem(name, Currency(price), int(RoundValue(quantity)), rec.VatId, Currency(price), QString());
}

void TPrinterCCOFP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        fp->PrintRecVoidItem(name, Currency(price), int(RoundValue(quantity)), Opos::FPTR_AT_AMOUNT_DISCOUNT, 0,
                             rec.VatId);
}

void TPrinterCCOFP::DoSubtotal() {
    Opos::FiscalPrinter* fp = ReceiptControl();
    if (!fp)
        return;
    fp->PrintRecSubtotal(0);
    if (Discount != 0)
        fp->PrintRecSubtotalAdjustment(Opos::FPTR_AT_AMOUNT_DISCOUNT, Tr(217, QStringLiteral("Discount")),
                                       Currency(Discount));
}

void TPrinterCCOFP::DoPayment(const QString& name, double amount) {
    if (Opos::FiscalPrinter* fp = ReceiptControl())
        fp->PrintRecTotal(Currency(amount), Currency(amount), name);
}

void TPrinterCCOFP::DoXReport() {
    if (OpenDevice())
        m_control->PrintXReport();
}

void TPrinterCCOFP::DoZReport() {
    if (OpenDevice())
        m_control->PrintZReport();
}

void TPrinterCCOFP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterCCOFP()); });
}
