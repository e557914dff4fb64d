#pragma once
// A fiscal driver for tests: records every operation with its arguments in order, and fails the
// operations a test names (as a driver whose port cannot be opened would), which clears the
// receipt state.

#include "core/services/Devices.h"
#include "devices/fiscal/POSFiscPrinter.h"

#include <QHash>
#include <QList>
#include <QSet>

class RecordingFiscPrinter final : public TPOSFiscPrinter {
public:
    struct Call {
        QString op; // "BeginReceipt", "SellItem", ...
        QString name; // line or payment name
        TItemRec rec; // SellItem and RefundItem
        double quantity = 0;
        double amount = 0; // unit price or paid amount
        double discount = 0; // Discount when the operation ran
        bool operator==(const Call&) const = default;
    };

    QList<Call> calls;
    // Operation names ("SellItem", ...) that fail from now on.
    QSet<QString> failing;
    // The invoice fields and payment media types handed over, in order.
    QList<Services::FiscalInvoiceData> invoiceData;
    QList<int> mediaTypes;

    void SetInvoiceData(const Services::FiscalInvoiceData& data) override { invoiceData.append(data); }
    void SetPaymentMediaType(int mediaType) override { mediaTypes.append(mediaType); }

    // The operation names in order.
    QStringList Ops() const;

    // Answers as the e-invoice kind does after EndReceipt (tests set them).
    QString journal;
    QString qrCode;
    QString Journal() const override { return journal; }
    QString VerificationQRCode() const override { return qrCode; }

    // The tax labels set for a line by its name (Labels, as the e-invoice kind sets them per line).
    QHash<QString, QString> labelsByName;
    // The receipt text as it was handed over when the receipt ended; with a journal set, the
    // signature is then appended to ReceiptText (as the e-invoice kind fills its answer in).
    QString receiptTextAtEnd;
    QString signature;

protected:
    void DoBeginReceipt() override { add(QStringLiteral("BeginReceipt")); }
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override {
        Labels = labelsByName.value(name);
        add(QStringLiteral("SellItem"), name, rec, quantity, price);
    }
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override {
        Labels = labelsByName.value(name);
        add(QStringLiteral("RefundItem"), name, rec, quantity, price);
    }
    void DoSubtotal() override { add(QStringLiteral("Subtotal")); }
    void DoPayment(const QString& name, double amount) override {
        add(QStringLiteral("Payment"), name, TItemRec{}, 0, amount);
    }
    void DoXReport() override { add(QStringLiteral("XReport")); }
    void DoZReport() override { add(QStringLiteral("ZReport")); }

private:
    void add(const QString& op, const QString& name = {}, const TItemRec& rec = {}, double quantity = 0,
             double amount = 0);
};
