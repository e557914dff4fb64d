/*
 * Builds the SUP-80 commands as FS-separated fields and hands each to SendCommand, which opens the
 * port, steps the shared Sequence, frames the command with SerialFiscalFrames, sends it and reads
 * the answer. The sequence advances only for a command that goes out, because a failed open
 * returns before stepping it. DoPayment chains two commands and tries the tender only when the
 * subtotal went out.
 */
#include "devices/fiscal/PrinterSUP80FP.h"

#include "core/services/Devices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/SerialFiscalFrames.h"

namespace {
constexpr char kFs = SerialFiscalFrames::kFs;
}

// The quantity is scaled by 1000 and rounded by RoundValue, so 1.5 is sent as 1500.
QByteArray TPrinterSUP80FP::Thousandths(double quantity) { return QByteArray::number(RoundValue(quantity * 1000.0)); }

QByteArray TPrinterSUP80FP::LineCommand(const QString& name, const TItemRec& rec, double quantity, double price,
                                        char kind) {
    QByteArray c;
    c += 'B';
    c += kFs;
    c += NameBytes(name, kNameLength, false);
    c += kFs;
    c += Thousandths(quantity);
    c += kFs;
    c += Cents(price);
    c += kFs;
    c += QByteArray::number(rec.VatId);
    c += kFs;
    c += kind;
    c += QByteArray(4, kFs);
    return c;
}

bool TPrinterSUP80FP::SendCommand(const QByteArray& command) {
    if (!OpenPort()) {
        MarkReceiptFailed();
        return false;
    }
    // The sequence is stepped before framing, so the first frame after construction carries 33,
    // not the starting value of 32.
    Sequence = SerialFiscalFrames::NextSup80Sequence(Sequence);
    SendAndRead(SerialFiscalFrames::Sup80Frame(Sequence, command));
    return true;
}

// The opening command is "@" followed by nine FS, so every one of its fields is empty.
void TPrinterSUP80FP::DoBeginReceipt() { SendCommand('@' + QByteArray(9, kFs)); }

void TPrinterSUP80FP::DoEndReceipt() { SendCommand(QByteArray("E") + kFs); }

void TPrinterSUP80FP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    SendCommand(LineCommand(name, rec, quantity, price, 'M'));
}

void TPrinterSUP80FP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (!OpenPort()) {
        MarkReceiptFailed();
        return;
    }
    // The price goes through unchanged; only the kind "m" tells the printer that this line is a
    // refund.
    SendCommand(LineCommand(name, rec, quantity, price, 'm'));
}

// The payment name is ignored; the false from a subtotal that could not go out stops the tender.
void TPrinterSUP80FP::DoPayment(const QString&, double amount) {
    if (SendCommand(QByteArray("C") + kFs + kFs))
        SendCommand(QByteArray("D") + kFs + kFs + Cents(amount) + kFs + 'T');
}

void TPrinterSUP80FP::DoXReport() { SendCommand(QByteArray("9") + kFs + 'X' + kFs + 'P'); }

void TPrinterSUP80FP::DoZReport() { SendCommand(QByteArray("9") + kFs + 'Z' + kFs); }

void TPrinterSUP80FP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterSUP80FP()); });
}
