/*
 * Builds the QPrint commands for opening the receipt, lines, tenders and the Z report, and hands
 * each to SendCommand. SendCommand opens the port, wraps the command in the SerialFiscalFrames
 * QPrint frame, sends it and reads the answer. A port that does not open marks the receipt failed
 * and drops that one command, while each later command still tries the port again.
 */
#include "devices/fiscal/PrinterQPrintFP.h"

#include "core/services/Devices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/SerialFiscalFrames.h"

QByteArray TPrinterQPrintFP::SaleCommand(const QString& name, const TItemRec& rec, double quantity, double price) {
    return "F2;3;\"" + NameBytes(name, kNameLength, true) + "\";" + Cents(price) + ';' + QByteArray::number(rec.VatId) +
           ';' + Whole(quantity);
}

QByteArray TPrinterQPrintFP::TenderCommand(const QString& name, double amount) {
    // The two semicolons leave an empty field between the amount in cents and the quoted payment
    // name.
    return "F2;2;" + Cents(amount) + ";;\"" + NameBytes(name, kNameLength, true) + '"';
}

void TPrinterQPrintFP::SendCommand(const QByteArray& command) {
    if (!OpenPort()) {
        MarkReceiptFailed();
        return;
    }
    SendAndRead(SerialFiscalFrames::QPrintFrame(command));
}

void TPrinterQPrintFP::DoBeginReceipt() { SendCommand(QByteArrayLiteral("F2;1")); }

void TPrinterQPrintFP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    SendCommand(SaleCommand(name, rec, quantity, price));
}

void TPrinterQPrintFP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // A failed open here skips the sale command entirely; on success SendCommand opens again and
    // sends the sale with the price negated.
    if (!OpenPort()) {
        MarkReceiptFailed();
        return;
    }
    DoSellItem(name, rec, quantity, -price);
}

void TPrinterQPrintFP::DoPayment(const QString& name, double amount) { SendCommand(TenderCommand(name, amount)); }

void TPrinterQPrintFP::DoZReport() { SendCommand(QByteArrayLiteral("F3;1")); }

void TPrinterQPrintFP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterQPrintFP()); });
}
