#pragma once
// The end of day as the main window reaches it (Services::EndOfDay()), installed at start-up. The
// main window hands in how its toolbar is shown (its button, page panel and commands).

#include "core/services/EndOfDay.h"

#include <functional>

namespace EndOfDay {

class EndOfDayService final : public Services::IEndOfDay {
public:
    explicit EndOfDayService(std::function<void()> showToolbar = nullptr) : m_showToolbar(std::move(showToolbar)) {}
    void SetToolbar(std::function<void()> showToolbar) { m_showToolbar = std::move(showToolbar); }

    bool RunEndOfDay() override;
    void ShowEndOfDayToolbar() override;

private:
    std::function<void()> m_showToolbar;
};

} // namespace EndOfDay
