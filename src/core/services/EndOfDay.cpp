#include "core/services/EndOfDay.h"

namespace Services {

namespace {
NullEndOfDay g_eodNull;
IEndOfDay* g_eodService = &g_eodNull;
} // namespace

IEndOfDay& EndOfDay() { return *g_eodService; }

IEndOfDay* SetEndOfDay(IEndOfDay* endOfDay) {
    IEndOfDay* previous = g_eodService;
    g_eodService = endOfDay ? endOfDay : &g_eodNull;
    return previous;
}

} // namespace Services
