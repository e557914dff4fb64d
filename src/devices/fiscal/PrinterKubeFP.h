#pragma once
// The Kube fiscal printer: plain text commands over the serial port at 9600 baud, no framing, no line
// end, nothing read back. A sale is a double quote, the name cut to 19 characters, a double quote, the
// whole quantity, "*", the unit price in cents, "H", the VAT group, "R"; a refund is the same sale with
// the price negated; a tender is the amount in cents, "H", the payment name, "T". The receipt has no
// start, end or subtotal command. The tender does not open the port: it goes out on the port the sale
// lines opened, and without one nothing is written.

#include "devices/fiscal/PrinterSerialFP.h"

class TPrinterKubeFP final : public TPrinterSerialFP {
public:
    static constexpr const char* kSelector = "KubeFP";
    static constexpr int kBaudRate = 9600;
    static constexpr int kNameLength = 19;

    TPrinterKubeFP() : TPrinterSerialFP(kBaudRate) {}

    static QByteArray SaleCommand(const QString& name, const TItemRec& rec, double quantity, double price);
    static QByteArray TenderCommand(const QString& name, double amount);

    // Installs the maker under "KubeFP" in the fiscal-driver factory.
    static void Register();

protected:
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoPayment(const QString& name, double amount) override;
    void DoXReport() override;
    void DoZReport() override;

private:
    // OpenPort; a failure marks the receipt failed.
    bool Open();
};
