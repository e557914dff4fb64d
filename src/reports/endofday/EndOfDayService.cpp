/*
 * Forwards the service calls: the run to EndOfDay::RunEndOfDay, the toolbar to the stored
 * function.
 */
#include "reports/endofday/EndOfDayService.h"

#include "reports/endofday/EndOfDay.h"

namespace EndOfDay {

bool EndOfDayService::RunEndOfDay() { return EndOfDay::RunEndOfDay(); }

void EndOfDayService::ShowEndOfDayToolbar() {
    if (m_showToolbar)
        m_showToolbar();
}

} // namespace EndOfDay
