/*
 * Turns each sale, refund, tender and report into one plain command for the Kube printer and
 * writes it on the serial port, reading nothing back. Sale lines and reports first call Open,
 * which marks the receipt failed when the port cannot be opened and then sends nothing. The tender
 * skips Open, so it goes out only on a port a sale line already opened.
 */
#include "devices/fiscal/PrinterKubeFP.h"

#include "core/services/Devices.h"
#include "devices/fiscal/FiscalDrivers.h"

QByteArray TPrinterKubeFP::SaleCommand(const QString& name, const TItemRec& rec, double quantity, double price) {
    return '"' + NameBytes(name, kNameLength, true) + '"' + Whole(quantity) + '*' + Cents(price) + 'H' +
           QByteArray::number(rec.VatId) + 'R';
}

QByteArray TPrinterKubeFP::TenderCommand(const QString& name, double amount) {
    // The payment name is not quoted; only characters that would cut the command are replaced.
    return Cents(amount) + 'H' + NameBytes(name, int(name.size()), false) + 'T';
}

bool TPrinterKubeFP::Open() {
    if (OpenPort())
        return true;
    MarkReceiptFailed();
    return false;
}

void TPrinterKubeFP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (Open())
        Send(SaleCommand(name, rec, quantity, price));
}

void TPrinterKubeFP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // A failed open here skips the sale entirely; on success DoSellItem opens again and sends the
    // sale with the price negated.
    if (Open())
        DoSellItem(name, rec, quantity, -price);
}

// Without Open, a tender never reopens the port and never marks the receipt failed.
void TPrinterKubeFP::DoPayment(const QString& name, double amount) { Send(TenderCommand(name, amount)); }

void TPrinterKubeFP::DoXReport() {
    if (Open())
        Send(QByteArrayLiteral("1f"));
}

void TPrinterKubeFP::DoZReport() {
    if (Open())
        Send(QByteArrayLiteral("1F"));
}

void TPrinterKubeFP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterKubeFP()); });
}
