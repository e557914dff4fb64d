/*
 * Keeps the process-wide invoice printout. The setter returns the previous object and reinstalls
 * the null printout when given nullptr, so InvoicePrintout() needs no null check.
 */
#include "core/services/InvoicePrintout.h"

namespace Services {

namespace {
NullInvoicePrintout g_invoicePrintoutNull;
IInvoicePrintout* g_invoicePrintout = &g_invoicePrintoutNull;
} // namespace

IInvoicePrintout& InvoicePrintout() { return *g_invoicePrintout; }

IInvoicePrintout* SetInvoicePrintout(IInvoicePrintout* printout) {
    IInvoicePrintout* previous = g_invoicePrintout;
    g_invoicePrintout = printout ? printout : &g_invoicePrintoutNull;
    return previous;
}

} // namespace Services
