/*
 * Keeps the test driver's call log and its end-of-receipt answer: add marks the receipt failed
 * before it records a listed operation, so a failed call still appears in calls.
 */
#include "devices/fiscal/RecordingFiscPrinter.h"

QStringList RecordingFiscPrinter::Ops() const {
    QStringList ops;
    for (const Call& c : calls)
        ops << c.op;
    return ops;
}

void RecordingFiscPrinter::add(const QString& op, const QString& name, const TItemRec& rec, double quantity,
                               double amount) {
    if (failing.contains(op))
        MarkReceiptFailed();
    calls.append(Call{op, name, rec, quantity, amount, Discount});
}

void RecordingFiscPrinter::DoEndReceipt() {
    add(QStringLiteral("EndReceipt"));
    // Taken before the signature is appended, so tests see the text exactly as it was handed over.
    receiptTextAtEnd = ReceiptText;
    if (!journal.isEmpty())
        ReceiptText += signature;
}
