#include "core/services/PoleDisplay.h"

#include "core/pole/PoleMessage.h"

namespace Services {

namespace {
// The program's customer display is the default: it does nothing until UsePole or PoleOnFlagged is on.
POSUtils::PoleMessages g_poleDisplayReal;
IPoleDisplay* g_poleDisplay = &g_poleDisplayReal;
} // namespace

IPoleDisplay& PoleDisplay() { return *g_poleDisplay; }

IPoleDisplay* SetPoleDisplay(IPoleDisplay* display) {
    IPoleDisplay* previous = g_poleDisplay;
    g_poleDisplay = display ? display : &g_poleDisplayReal;
    return previous;
}

} // namespace Services
