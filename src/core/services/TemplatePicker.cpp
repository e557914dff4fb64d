/*
 * Keeps the program-wide template picker behind a file-local pointer that starts at, and falls
 * back to, the null picker.
 */
#include "core/services/TemplatePicker.h"

namespace Services {

namespace {
NullTemplatePicker g_pickerNull;
ITemplatePicker* g_picker = &g_pickerNull;
} // namespace

ITemplatePicker& TemplatePicker() { return *g_picker; }

ITemplatePicker* SetTemplatePicker(ITemplatePicker* picker) {
    // May return the null picker's own address, never nullptr.
    ITemplatePicker* previous = g_picker;
    g_picker = picker ? picker : &g_pickerNull;
    return previous;
}

} // namespace Services
