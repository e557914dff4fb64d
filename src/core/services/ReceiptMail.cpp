/*
 * Keeps the installed receipt-mail sender; the null sender, used before installation and after
 * nullptr, drops every mail.
 */
#include "core/services/ReceiptMail.h"

namespace Services {

namespace {
NullReceiptMail g_nullReceiptMail;
IReceiptMail* g_receiptMail = &g_nullReceiptMail;
} // namespace

IReceiptMail& ReceiptMail() { return *g_receiptMail; }

IReceiptMail* SetReceiptMail(IReceiptMail* mail) {
    IReceiptMail* previous = g_receiptMail;
    g_receiptMail = mail ? mail : &g_nullReceiptMail;
    return previous;
}

} // namespace Services
