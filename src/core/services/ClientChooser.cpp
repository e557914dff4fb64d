#include "core/services/ClientChooser.h"

namespace Services {

namespace {
NullClientChooser g_clientChooserNull;
IClientChooser* g_clientChooser = &g_clientChooserNull;
} // namespace

IClientChooser& ClientChooser() { return *g_clientChooser; }

IClientChooser* SetClientChooser(IClientChooser* chooser) {
    IClientChooser* previous = g_clientChooser;
    g_clientChooser = chooser ? chooser : &g_clientChooserNull;
    return previous;
}

} // namespace Services
