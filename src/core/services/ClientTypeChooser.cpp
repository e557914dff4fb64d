/*
 * Keeps the process-wide client-type chooser. The setter returns the old one and puts the null
 * chooser in place of nullptr, so ClientTypeChooser() needs no check.
 */
#include "core/services/ClientTypeChooser.h"

namespace Services {

namespace {
NullClientTypeChooser g_clientTypeChooserNull;
IClientTypeChooser* g_clientTypeChooser = &g_clientTypeChooserNull;
} // namespace

IClientTypeChooser& ClientTypeChooser() { return *g_clientTypeChooser; }

IClientTypeChooser* SetClientTypeChooser(IClientTypeChooser* chooser) {
    IClientTypeChooser* previous = g_clientTypeChooser;
    g_clientTypeChooser = chooser ? chooser : &g_clientTypeChooserNull;
    return previous;
}

} // namespace Services
