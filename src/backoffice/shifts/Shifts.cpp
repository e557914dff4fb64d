/*
 * Runs the Shifts page's commands on two data sets of the data module: qryWorkerList for workers
 * and tblWShifts for shifts. Show must run first so both are open and the worker list sits on the
 * logged-on worker. ClockIn and ClockOut each clear the stored error, post a note still being
 * edited, call the core DBLogic routine and then refresh and locate the affected shift. Failures
 * leave their message in m_error for LastError.
 */
#include "backoffice/shifts/Shifts.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/shifts/WorkerShifts.h"
#include "core/state/LogOnState.h"

#include <QDateTime>

namespace Shifts {

// Worked cases: with no restriction every worker is shown; with the restriction only an
// administrator gets true, so restricted plus non-admin gives false.
bool SeesAllWorkers(bool onlyAdminCanSeeAllShifts, bool isAdmin) { return !onlyAdminCanSeeAllShifts || isAdmin; }

void TShiftsLogic::Show() {
    m_dm.qryWorkerList.open();
    m_dm.tblWShifts.open();
    m_dm.qryWorkerList.locate(QStringLiteral("workerid"), POSUtils::CurrentWorkerId());
}

// A note being typed is kept before the list is read again.
bool TShiftsLogic::postNote() {
    // A false result means a pending edit could not be posted; the data set's error is kept so the
    // command stops with a message.
    if (m_dm.tblWShifts.postIfEditing())
        return true;
    m_error = m_dm.tblWShifts.lastError();
    return false;
}

// Refresh first so a new or just-closed shift is in the list, then move to it by id.
void TShiftsLogic::showShift(int shiftId) {
    m_dm.tblWShifts.refresh();
    m_dm.tblWShifts.locate(QStringLiteral("wshiftid"), shiftId);
}

// The stale error is cleared first, so LastError never reports an earlier command's message. An
// empty or closed worker list yields NoWorker without touching the database.
ClockInOutcome TShiftsLogic::ClockIn() {
    m_error.clear();
    Db::DataSet& workers = m_dm.qryWorkerList;
    if (!workers.isOpen() || workers.isEmpty())
        return ClockInOutcome::NoWorker;
    if (!postNote())
        return ClockInOutcome::Failed;
    const DBLogic::ClockInResult result =
        DBLogic::ClockIn(m_dm.co(), workers.value(QStringLiteral("workerid")).toInt(), QDateTime::currentDateTime());
    if (!result.error.isEmpty()) {
        m_error = result.error;
        return ClockInOutcome::Failed;
    }
    showShift(result.shiftId);
    return result.opened ? ClockInOutcome::Opened : ClockInOutcome::AlreadyOpen;
}

bool TShiftsLogic::ClockOut() {
    m_error.clear();
    Db::DataSet& shifts = m_dm.tblWShifts;
    if (!shifts.isOpen() || shifts.isEmpty() || !postNote())
        return false;
    // Only a shift that is still open (no edate) and has a start (sdate) can be clocked out.
    if (!shifts.isNull(QStringLiteral("edate")) || shifts.isNull(QStringLiteral("sdate")))
        return false;
    const int shiftId = shifts.value(QStringLiteral("wshiftid")).toInt();
    // Clock-out failures arrive either as a false return, which leaves m_error empty, or as an
    // SqlError, whose message is kept.
    try {
        if (!DBLogic::ClockOut(m_dm.co(), shiftId, QDateTime::currentDateTime()))
            return false;
    } catch (const Db::SqlError& e) {
        m_error = e.message();
        return false;
    }
    showShift(shiftId);
    return true;
}

} // namespace Shifts
