#pragma once
// The SUP-80 fiscal printer: commands of fields separated by FS over the serial port at 115200 baud,
// each in an STX/sequence/ETX frame with a hexadecimal sum (SerialFiscalFrames), sent and its answer
// read and ignored. "@" and nine FS open the receipt; a sale is "B", the name cut to 20 characters,
// the quantity in thousandths, the unit price in cents, the VAT group and "M", then four empty fields;
// a refund is the same with "m" and the price kept positive; a payment is the subtotal command "C"
// followed by the tender "D" with the amount in cents and "T" (the payment name is not sent); "E"
// closes the receipt; "9" with "X" and "P", or with "Z", are the device's reports.
//
// The sequence byte lives as long as the driver: 32 when made, stepped before each frame that goes
// out (33 ... 127, then 32 ...). A command that cannot go out because the port does not open takes no
// sequence; after a failed subtotal the tender is not tried.

#include "devices/fiscal/PrinterSerialFP.h"

class TPrinterSUP80FP final : public TPrinterSerialFP {
public:
    static constexpr const char* kSelector = "SUP-80FP";
    static constexpr int kBaudRate = 115200;
    static constexpr int kNameLength = 20;

    TPrinterSUP80FP() : TPrinterSerialFP(kBaudRate) {}

    quint8 Sequence = 32;

    // The line command; kind is "M" for a sale and "m" for a refund.
    static QByteArray LineCommand(const QString& name, const TItemRec& rec, double quantity, double price, char kind);
    static QByteArray Thousandths(double quantity);

    // Installs the maker under "SUP-80FP" in the fiscal-driver factory.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoPayment(const QString& name, double amount) override;
    void DoXReport() override;
    void DoZReport() override;

private:
    // Opens the port (a failure marks the receipt failed, sends nothing and gives false), steps the
    // sequence, frames the command, sends it and reads the answer.
    bool SendCommand(const QByteArray& command);
};
