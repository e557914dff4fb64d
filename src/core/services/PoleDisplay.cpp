#include "core/services/PoleDisplay.h"

namespace Services {

namespace {
NullPoleDisplay g_poleDisplayNull;
IPoleDisplay* g_poleDisplay = &g_poleDisplayNull;
} // namespace

IPoleDisplay& PoleDisplay() { return *g_poleDisplay; }

IPoleDisplay* SetPoleDisplay(IPoleDisplay* display) {
    IPoleDisplay* previous = g_poleDisplay;
    g_poleDisplay = display ? display : &g_poleDisplayNull;
    return previous;
}

} // namespace Services
