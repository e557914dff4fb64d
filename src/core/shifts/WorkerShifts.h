#pragma once
// Clocking a worker in and out: the one place that opens and closes a WShift row, used by the Shifts
// page and by the clock-in and clock-out questions of the log-on. Opening checks for an open shift and
// inserts under the worker's shift lock (DbInfo row "wshiftlock<workerid>") in one transaction, so two
// quick clicks or two workstations never open two shifts for one worker.

#include <QDateTime>
#include <QString>

namespace Db {
class Database;
}

namespace DBLogic {

// The worker's open shift (edate empty) with the lowest id, 0 when none.
int OpenShiftOf(Db::Database& db, int workerId);

struct ClockInResult {
    bool opened = false; // a new shift was written
    int shiftId = 0; // the new shift, or the open one that refused it; 0 after an error
    QString error; // the database's message when the work failed (nothing is written then)
};
// Opens a shift for the worker starting at `at`, unless one is open already. Joins the caller's
// transaction when there is one.
ClockInResult ClockIn(Db::Database& db, int workerId, const QDateTime& at);

// Ends the shift at `at` when it is open and has a start; false (nothing changed) otherwise. Database
// errors are raised.
bool ClockOut(Db::Database& db, int shiftId, const QDateTime& at);

} // namespace DBLogic
