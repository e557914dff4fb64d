#pragma once
// The QPrint fiscal printer: text commands over the serial port at 9600 baud, each in a DLE/STX frame
// with a CRC-16 (SerialFiscalFrames), sent and its answer read and ignored. "F2;1" opens the receipt; a
// sale is "F2;3;" + the name cut to 30 characters in double quotes + ";" + the unit price in cents +
// ";" + the VAT group + ";" + the whole quantity; a refund is the same sale with negative cents; a
// tender is "F2;2;" + the amount in cents + ";;" + the payment name cut to 30 in double quotes; "F3;1"
// is the Z report. Nothing is sent at the end of the receipt, for the subtotal or the X report.

#include "devices/fiscal/PrinterSerialFP.h"

class TPrinterQPrintFP final : public TPrinterSerialFP {
public:
    static constexpr const char* kSelector = "QPrintFP";
    static constexpr int kBaudRate = 9600;
    static constexpr int kNameLength = 30;

    TPrinterQPrintFP() : TPrinterSerialFP(kBaudRate) {}

    static QByteArray SaleCommand(const QString& name, const TItemRec& rec, double quantity, double price);
    static QByteArray TenderCommand(const QString& name, double amount);

    // Installs the maker under "QPrintFP" in the fiscal-driver factory.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoPayment(const QString& name, double amount) override;
    void DoZReport() override;

private:
    // Opens the port (a failure marks the receipt failed and sends nothing), frames the command, sends
    // it and reads the answer.
    void SendCommand(const QByteArray& command);
};
