/*
 * Answers Now() from a replaceable function held in a file-local slot. With no function set, the
 * system clock answers; Today() is always the date of Now().
 */
#include "core/state/Clock.h"

namespace {
namespace clock_detail {
Clock::NowFunction g_source;
} // namespace clock_detail
} // namespace

namespace Clock {

// An empty source means the system clock, which is how SetSource with an empty function restores
// it.
QDateTime Now() { return clock_detail::g_source ? clock_detail::g_source() : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

NowFunction Source() { return clock_detail::g_source; }

void SetSource(NowFunction now) { clock_detail::g_source = std::move(now); }

} // namespace Clock
