/*
 * Holds the installed bill printing; passing nullptr to SetBillPrinting restores the static null
 * printer, so BillPrinting() never dereferences null.
 */
#include "core/services/BillPrinting.h"

namespace Services {

namespace {
NullBillPrinting g_nullBillPrinting;
IBillPrinting* g_billPrinting = &g_nullBillPrinting;
} // namespace

IBillPrinting& BillPrinting() { return *g_billPrinting; }

IBillPrinting* SetBillPrinting(IBillPrinting* service) {
    IBillPrinting* previous = g_billPrinting;
    g_billPrinting = service ? service : &g_nullBillPrinting;
    return previous;
}

} // namespace Services
