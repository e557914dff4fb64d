#pragma once
// The fiscal driver of an OPOS-style fiscal printer (platform/opos): the device named by the bill
// printer's logical device name is opened on the first receipt (device word "Printer", claim time-out
// 1000 ms) and kept claimed and enabled for the rest of the run; every line, the subtotal with the
// order's discount and each payment go straight to the matching fiscal method. Amounts are currency
// values (units of 1/10000, halves to even); quantities are whole numbers, halves to even.
//
// A device that cannot be opened shows the open sequence's message once, at BeginReceipt; the rest of
// that receipt touches no control and the receipt is marked failed, so the bill is not taken for a
// fiscal one and the order stays open. The next BeginReceipt tries to open the device again.
//
// A fiscal method answering an error shows the device's code and the method's name (in English, as the
// open sequence's messages); a call of a receipt marks the receipt failed, sends nothing more of it and
// voids it on the device when it had begun, so the bill is not taken for a fiscal one, the order stays
// open and the next receipt starts on a clean device. An X or Z report's error is shown only.

#include "devices/fiscal/POSFiscPrinter.h"

#include <memory>

namespace Opos {
class FiscalPrinter;
}

class TPrinterCCOFP final : public TPOSFiscPrinter {
public:
    static constexpr const char* kSelector = "OPOS";
    static constexpr const char* kDeviceWord = "Printer";
    static constexpr int kClaimTimeout = 1000;

    TPrinterCCOFP();
    ~TPrinterCCOFP() override;

    QString LDN() const { return m_ldn; }
    // Nothing for the same name; another name closes an open device, keeps the name and opens the
    // device of the new name; a closed device only takes the name.
    void SetDeviceName(const QString& name);
    // True at once when a control is held; otherwise the open sequence (its message on failure).
    bool OpenDevice();
    // Disables, releases and closes a held control, and drops it.
    void CloseDevice();
    bool IsOpen() const { return m_control != nullptr; }
    // The held control (tests), or null.
    Opos::FiscalPrinter* Control() const { return m_control.get(); }

    // The device name from the bill printer's set-up.
    void ApplySetup(const Services::FiscalSetup& setup) override;

    // amount x 10000 rounded halves to even.
    static qint64 Currency(double amount) { return RoundValue(amount * 10000.0); }

    // Installs the maker under "OPOS" in the fiscal-driver factory.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoSubtotal() override;
    void DoPayment(const QString& name, double amount) override;
    void DoXReport() override;
    void DoZReport() override;

private:
    // The text the void of a failed receipt prints.
    static constexpr int kVoidTextId = 12313;

    // The control of the receipt under way; null (and the receipt marked failed) when the device
    // could not be opened, and null after a call of the receipt failed.
    Opos::FiscalPrinter* ReceiptControl();
    // True for success; otherwise the message is shown and, for a call of a receipt, the receipt is
    // marked failed and voided on the device when it had begun.
    bool Answered(const char* method, int resultCode, bool inReceipt);

    std::unique_ptr<Opos::FiscalPrinter> m_control;
    QString m_ldn;
    bool m_receiptBegun = false; // BeginFiscalReceipt accepted, no end or void since
};
