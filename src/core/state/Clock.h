#pragma once
// The program's one source of "now" and "today". Everything that writes or shows the current time asks
// here, so a test can fix the moment with ScopedClock and get the real clock back at scope end. Set and
// read on the user-interface thread.

#include <QDate>
#include <QDateTime>

#include <functional>

namespace Clock {

using NowFunction = std::function<QDateTime()>;

// The current local date and time (the fixed moment while a ScopedClock is alive).
QDateTime Now();
QDate Today();

// The source Now() asks; an empty function restores the system clock.
NowFunction Source();
void SetSource(NowFunction now);

class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed) : ScopedClock(NowFunction([fixed] { return fixed; })) {}
    explicit ScopedClock(NowFunction now) : m_previous(Source()) { SetSource(std::move(now)); }
    ~ScopedClock() { SetSource(std::move(m_previous)); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    NowFunction m_previous;
};

} // namespace Clock
