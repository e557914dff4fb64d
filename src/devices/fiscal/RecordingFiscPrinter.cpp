#include "devices/fiscal/RecordingFiscPrinter.h"

QStringList RecordingFiscPrinter::Ops() const {
    QStringList ops;
    for (const Call& c : calls)
        ops << c.op;
    return ops;
}

void RecordingFiscPrinter::add(Call call) {
    call.discount = Discount;
    if (failing.contains(call.op))
        MarkReceiptFailed();
    calls.append(std::move(call));
}
