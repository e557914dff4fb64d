/*
 * Holds the installed item chooser. SetItemChooser swaps it and returns the old one, and it treats
 * nullptr as a request for the null chooser, which cancels.
 */
#include "core/services/ItemChooser.h"

namespace Services {

namespace {
NullItemChooser g_itemChooserNull;
IItemChooser* g_itemChooser = &g_itemChooserNull;
} // namespace

IItemChooser& ItemChooser() { return *g_itemChooser; }

IItemChooser* SetItemChooser(IItemChooser* chooser) {
    IItemChooser* previous = g_itemChooser;
    g_itemChooser = chooser ? chooser : &g_itemChooserNull;
    return previous;
}

} // namespace Services
