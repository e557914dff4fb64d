/*
 * Keeps the process-wide client chooser and client-choose target. Each setter swaps in the new
 * object and returns the old one, so a caller can put it back later.
 */
#include "core/services/ClientChooser.h"

namespace Services {

namespace {
NullClientChooser g_clientChooserNull;
IClientChooser* g_clientChooser = &g_clientChooserNull;
IClientChooseTarget* g_clientChooseTarget = nullptr;
} // namespace

IClientChooser& ClientChooser() { return *g_clientChooser; }

IClientChooser* SetClientChooser(IClientChooser* chooser) {
    IClientChooser* previous = g_clientChooser;
    // A null argument falls back to the null chooser, so ClientChooser() never dereferences null.
    g_clientChooser = chooser ? chooser : &g_clientChooserNull;
    return previous;
}

IClientChooseTarget* ClientChooseTarget() { return g_clientChooseTarget; }

IClientChooseTarget* SetClientChooseTarget(IClientChooseTarget* target) {
    IClientChooseTarget* previous = g_clientChooseTarget;
    // Unlike the chooser, the target may be stored as nullptr, so callers must check
    // ClientChooseTarget() first.
    g_clientChooseTarget = target;
    return previous;
}

} // namespace Services
