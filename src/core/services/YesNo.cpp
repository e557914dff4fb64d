/*
 * Keeps the installed yes/no question behind a file-local pointer, the null question (answer no)
 * until one is installed.
 */
#include "core/services/YesNo.h"

namespace Services {

namespace {
NullYesNo g_yesNoNull;
IYesNo* g_yesNo = &g_yesNoNull;
} // namespace

IYesNo& YesNo() { return *g_yesNo; }

IYesNo* SetYesNo(IYesNo* yesNo) {
    IYesNo* previous = g_yesNo;
    g_yesNo = yesNo ? yesNo : &g_yesNoNull;
    return previous;
}

} // namespace Services
