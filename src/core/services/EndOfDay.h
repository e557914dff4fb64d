#pragma once
// The end of day as the main window calls it: its "End of Day" command (RunEndOfDay, after which the
// order list is refreshed when the answer is true) and its toolbar button (ShowEndOfDayToolbar, the
// small toolbar of the three drawer commands). The reports library installs the real one at start-up;
// until then (and in tests) a null one stands in that closes nothing.

namespace Services {

class IEndOfDay {
public:
    virtual ~IEndOfDay() = default;
    // The property close; false only when it was refused (open or unreconciled payments), true when
    // the dialog was confirmed or cancelled.
    virtual bool RunEndOfDay() = 0;
    // Shows the end-of-day toolbar under the main window's "End of Day" button.
    virtual void ShowEndOfDayToolbar() = 0;
    // False for the null stand-in.
    virtual bool available() const { return true; }
};

class NullEndOfDay : public IEndOfDay {
public:
    bool RunEndOfDay() override { return false; }
    void ShowEndOfDayToolbar() override {}
    bool available() const override { return false; }
};

IEndOfDay& EndOfDay();
// Installs the end of day (not owned); nullptr restores the null one. Returns the previous one.
IEndOfDay* SetEndOfDay(IEndOfDay* endOfDay);

} // namespace Services
