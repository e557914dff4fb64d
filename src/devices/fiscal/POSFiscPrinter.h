#pragma once
// The fiscal printer driver: one abstract class in front of every fiscal device family (OPOS fiscal
// printer, serial protocols, automation server, command-file program, e-invoice service). The bill
// renderer drives it line by line: BeginReceipt, SellItem / RefundItem per line, Subtotal, Payment
// per tender, EndReceipt. The operations return nothing; a driver shows its own failures to the user
// and leaves itself ready for the next bill.
//
// A driver overrides the Do* hooks, in slot order below; the public operations around them keep the
// receipt state: BeginReceipt sets it to good, and a driver calls MarkReceiptFailed when one of its
// operations failed (port not opened, call answered with an error, program not started), so that the
// bill renderer never reports a failed fiscal receipt as printed.

#include "core/services/Devices.h" // TItemRec

#include <QString>
#include <QtGlobal>

namespace Services {
struct FiscalSetup;
struct FiscalInvoiceData;
} // namespace Services

namespace POSFiscPrinter {
// VatId 0, the six apply flags on, NonTaxable off, CField1 empty: the lines that come from no item.
void InitItemRec(TItemRec& rec);
} // namespace POSFiscPrinter

class TPOSFiscPrinter {
public:
    TPOSFiscPrinter() = default;
    virtual ~TPOSFiscPrinter() = default;
    TPOSFiscPrinter(const TPOSFiscPrinter&) = delete;
    TPOSFiscPrinter& operator=(const TPOSFiscPrinter&) = delete;

    // The order's discount, handed over before Subtotal; 0 when the bill carries none.
    double Discount = 0;
    // From the bill printer settings once the driver is made.
    bool TrainingMode = false;
    // The e-invoice kind's own fields, kept here so that the receipt printer reaches them through any
    // driver (a driver must not declare them again): the invoice copy's template, handed over by the
    // invoice printing before EndReceipt and filled with the signing answer; the tax labels of the
    // line added last, each in double quotes, comma-separated without blanks. Other drivers leave both.
    QString ReceiptText;
    QString Labels;

    // ---- The eight operations
    void BeginReceipt();
    void EndReceipt() { DoEndReceipt(); }
    // price is the unit price.
    void SellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
        DoSellItem(name, rec, quantity, price);
    }
    // price is passed positive.
    void RefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
        DoRefundItem(name, rec, quantity, price);
    }
    void Subtotal() { DoSubtotal(); }
    void Payment(const QString& name, double amount) { DoPayment(name, amount); }
    void XReport() { DoXReport(); }
    void ZReport() { DoZReport(); }

    // False when an operation of the receipt begun last failed; true again at the next BeginReceipt.
    bool ReceiptOk() const { return m_receiptOk; }
    // The stand-in for a selector name that has no driver: does nothing; its bills are not fiscal.
    virtual bool IsNullDriver() const { return false; }
    // Takes what the driver needs of the bill-printer set-up (port, passwords, ...); called by the
    // receipt printer whenever the set-up is applied.
    virtual void ApplySetup(const Services::FiscalSetup& setup) { (void)setup; }
    // The e-invoice kind's signed receipt text and verification QR payload after EndReceipt; other
    // drivers have none.
    virtual QString Journal() const { return QString(); }
    virtual QString VerificationQRCode() const { return QString(); }
    // The e-invoice driver's invoice fields (set before BeginReceipt) and the media type of the
    // payment line that follows; other drivers ignore both.
    virtual void SetInvoiceData(const Services::FiscalInvoiceData& data) { (void)data; }
    virtual void SetPaymentMediaType(int mediaType) { (void)mediaType; }

    // Nearest whole number, halves to the even neighbour, also for negatives; out-of-range values
    // are held at the 64-bit limits, not-a-number gives 0.
    static qint64 RoundValue(double value);

protected:
    // Slot order 0 to 7; the base bodies do nothing.
    virtual void DoBeginReceipt() {}
    virtual void DoEndReceipt() {}
    virtual void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {}
    virtual void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {}
    virtual void DoSubtotal() {}
    virtual void DoPayment(const QString& name, double amount) {}
    virtual void DoXReport() {}
    virtual void DoZReport() {}

    // A driver's operation failed: the receipt now under way is not a good fiscal receipt.
    void MarkReceiptFailed() { m_receiptOk = false; }

private:
    bool m_receiptOk = true;
};
