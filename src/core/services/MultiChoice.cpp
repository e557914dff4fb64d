/*
 * Keeps the installed multi-choice dialog; the pointer starts at the null one and nullptr resets
 * to it, so it is never null.
 */
#include "core/services/MultiChoice.h"

namespace Services {

namespace {
NullMultiChoice g_multiChoiceNull;
IMultiChoice* g_multiChoice = &g_multiChoiceNull;
} // namespace

IMultiChoice& MultiChoice() { return *g_multiChoice; }

IMultiChoice* SetMultiChoice(IMultiChoice* chooser) {
    IMultiChoice* previous = g_multiChoice;
    g_multiChoice = chooser ? chooser : &g_multiChoiceNull;
    return previous;
}

} // namespace Services
