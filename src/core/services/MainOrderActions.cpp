/*
 * Keeps the installed main-window order commands. The setter returns the old object and maps
 * nullptr back to the null one, whose OrderActionEnabled answers true for every name.
 */
#include "core/services/MainOrderActions.h"

namespace Services {

namespace {
NullMainOrderActions g_nullMainOrderActions;
IMainOrderActions* g_mainOrderActions = &g_nullMainOrderActions;
} // namespace

IMainOrderActions& MainOrderActions() { return *g_mainOrderActions; }

IMainOrderActions* SetMainOrderActions(IMainOrderActions* actions) {
    IMainOrderActions* previous = g_mainOrderActions;
    g_mainOrderActions = actions ? actions : &g_nullMainOrderActions;
    return previous;
}

} // namespace Services
