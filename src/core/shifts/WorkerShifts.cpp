/*
 * Opens and closes a worker's WShift rows. ClockIn takes the worker's shift lock, checks for an
 * open shift with OpenShiftOf and inserts only when none is found, all in one transaction. A
 * failed transaction is reported through the result instead of being raised. ClockOut closes one
 * open row, and its return value says whether anything changed.
 */
#include "core/shifts/WorkerShifts.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/orders/OrderNumbers.h"

namespace DBLogic {

int OpenShiftOf(Db::Database& db, int workerId) {
    // No row gives an invalid value, which toInt turns into 0.
    return Db::Sql::value(db,
                          QStringLiteral("select first 1 wshiftid from WShift where workerid=? and edate is null "
                                         "order by wshiftid+0"),
                          {workerId})
        .toInt();
}

ClockInResult ClockIn(Db::Database& db, int workerId, const QDateTime& at) {
    ClockInResult result;
    const bool done = Db::TryInTransaction(
        db,
        [&] {
            // The lock is taken before the check, so a second clock-in for the same worker waits
            // and then finds the first one's shift.
            LockCounter(db, QStringLiteral("wshiftlock") + QString::number(workerId));
            result.shiftId = OpenShiftOf(db, workerId);
            // An open shift is reported in shiftId with opened left false.
            if (result.shiftId != 0)
                return;
            result.shiftId = Db::Sql::insertReturning(db,
                                                      QStringLiteral("insert into WShift (workerid, sdate) values "
                                                                     "(?, ?) returning wshiftid"),
                                                      {workerId, at}, QStringLiteral("WSHIFTID"))
                                 .toInt();
            result.opened = true;
        },
        &result.error);
    // After a failure nothing was written, so a shift id read or inserted inside the transaction
    // is cleared.
    if (!done) {
        result.opened = false;
        result.shiftId = 0;
    }
    return result;
}

bool ClockOut(Db::Database& db, int shiftId, const QDateTime& at) {
    // The row count shows whether a shift was closed; a closed shift, one without a start or an
    // unknown id changes nothing.
    return Db::Sql::exec(db,
                         QStringLiteral("update WShift set edate=? where wshiftid=? and edate is null and sdate is "
                                        "not null"),
                         {at, shiftId}) > 0;
}

} // namespace DBLogic
