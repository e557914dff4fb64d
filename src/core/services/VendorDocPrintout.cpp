/*
 * Keeps the program-wide vendor-document printout behind a file-local pointer; the null printout
 * is used until one is installed and again after nullptr.
 */
#include "core/services/VendorDocPrintout.h"

namespace Services {

namespace {
NullVendorDocPrintout g_vendorDocPrintoutNull;
IVendorDocPrintout* g_vendorDocPrintout = &g_vendorDocPrintoutNull;
} // namespace

IVendorDocPrintout& VendorDocPrintout() { return *g_vendorDocPrintout; }

IVendorDocPrintout* SetVendorDocPrintout(IVendorDocPrintout* printout) {
    IVendorDocPrintout* previous = g_vendorDocPrintout;
    // Passing nullptr points back at the null printout, so VendorDocPrintout() always has an
    // object.
    g_vendorDocPrintout = printout ? printout : &g_vendorDocPrintoutNull;
    return previous;
}

} // namespace Services
