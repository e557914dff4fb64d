/*
 * Keeps the installed order-posting and clock-in services, each behind a pointer that starts at,
 * and falls back to, its null implementation.
 */
#include "core/services/OrderPosting.h"

namespace Services {

namespace {
NullOrderPosting g_orderPostingNull;
IOrderPosting* g_orderPosting = &g_orderPostingNull;
NullClockIn g_clockInNull;
IClockIn* g_clockIn = &g_clockInNull;
} // namespace

IOrderPosting& OrderPosting() { return *g_orderPosting; }

IOrderPosting* SetOrderPosting(IOrderPosting* posting) {
    IOrderPosting* previous = g_orderPosting;
    // The returned pointer may be the null implementation itself; passing it back reinstalls that
    // same object.
    g_orderPosting = posting ? posting : &g_orderPostingNull;
    return previous;
}

IClockIn& ClockIn() { return *g_clockIn; }

IClockIn* SetClockIn(IClockIn* clockIn) {
    IClockIn* previous = g_clockIn;
    g_clockIn = clockIn ? clockIn : &g_clockInNull;
    return previous;
}

} // namespace Services
