/*
 * Keeps the installed bill page and falls back to a static null one, so BillPage() always yields
 * an object.
 */
#include "core/services/BillPage.h"

namespace Services {

namespace {
NullBillPage g_billPageNull;
IBillPage* g_billPage = &g_billPageNull;
} // namespace

IBillPage& BillPage() { return *g_billPage; }

IBillPage* SetBillPage(IBillPage* page) {
    IBillPage* previous = g_billPage;
    g_billPage = page ? page : &g_billPageNull;
    return previous;
}

} // namespace Services
