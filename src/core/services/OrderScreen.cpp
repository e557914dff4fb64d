/*
 * Keeps the installed order screen; with none, or after nullptr, the null screen reports no order
 * and adding disabled.
 */
#include "core/services/OrderScreen.h"

namespace Services {

namespace {
NullOrderScreen g_nullScreen;
IOrderScreen* g_screen = &g_nullScreen;
} // namespace

IOrderScreen& OrderScreen() { return *g_screen; }

IOrderScreen* SetOrderScreen(IOrderScreen* screen) {
    IOrderScreen* previous = g_screen;
    g_screen = screen ? screen : &g_nullScreen;
    return previous;
}

} // namespace Services
