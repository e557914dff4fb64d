#pragma once
// The Shifts page's commands over the shared worker list (qryWorkerList) and the shifts of its current
// worker (tblWShifts): clocking in the worker, clocking out the selected shift. Both go through the
// shift routines of the core, which the log-on's clock-in and clock-out questions use too.

#include <QString>

class DataModule;

namespace Shifts {

// Every worker's shifts are shown unless only administrators may see them and the logged-on worker
// is none.
bool SeesAllWorkers(bool onlyAdminCanSeeAllShifts, bool isAdmin);

enum class ClockInOutcome { Opened, AlreadyOpen, NoWorker, Failed };

class TShiftsLogic {
public:
    explicit TShiftsLogic(DataModule& dm) : m_dm(dm) {}

    // Opens both lists and moves the worker list to the logged-on worker.
    void Show();
    // A new shift for the worker list's current worker, starting now; with a shift open already the
    // shift list moves to it and nothing is added. Either way the shift list shows the shift.
    ClockInOutcome ClockIn();
    // Ends the selected shift now when it is open and has a start; false (nothing done) otherwise.
    bool ClockOut();
    // The database's message of the last failed command.
    const QString& LastError() const { return m_error; }

private:
    bool postNote();
    void showShift(int shiftId);

    DataModule& m_dm;
    QString m_error;
};

} // namespace Shifts
