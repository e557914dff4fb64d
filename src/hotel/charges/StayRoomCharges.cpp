/*
 * Lists a stay's posted room charges and removes single charges. The list query shows each
 * charge's room code through a look-up on the room table, and both removal paths, the free
 * function and the dialog logic's DeleteCurrent, go through the same removal steps inside a
 * transaction. Open must run before CurrentChargeId or DeleteCurrent have a row to work on.
 */
#include "hotel/charges/StayRoomCharges.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

namespace StayRoomCharges {

namespace {

// Takes the stay's lock, removes the charge's account moves, then removes the charge row. All
// three steps run inside the caller's transaction, so a failure in any step leaves none of them in
// place.
void removeCharge(Db::Database& db, int roomChargeId) {
    // The stay first, as a posting takes it, so a posting and a removal on the same stay run one after
    // the other and in the same order (stay, then the payers' balances).
    Db::Sql::exec(db,
                  QStringLiteral("update Stay set status=status where stayid=(select stayid from RoomCharge "
                                 "where roomchargeid=?)"),
                  {roomChargeId});
    // The moves go before the charge row, so they are gone by the time the row they were posted
    // for is deleted.
    DBLogic::DeleteRoomChargeMoves(db, 0, roomChargeId);
    Db::Sql::exec(db, QStringLiteral("delete from roomcharge where roomchargeid=?"), {roomChargeId});
}

} // namespace

// Unlike DeleteCurrent, this shows nothing. The database's message reaches the caller only through
// error.
bool DeleteRoomCharge(Db::Database& db, int roomChargeId, QString* error) {
    return Db::TryInTransaction(
        db, [&] { removeCharge(db, roomChargeId); }, error);
}

// The charges read the room code from qryRoomLookup by roomid, so the look-up has to be open
// whenever the charges are.
TStayRoomChargesLogic::TStayRoomChargesLogic(Db::Database& db)
    : qryStayRoomCharges(db, QStringLiteral("qryStayRoomCharges")), qryRoomLookup(db, QStringLiteral("qryRoomLookup")) {
    qryRoomLookup.setSql(QStringLiteral("select * from room order by roomid"));
    qryStayRoomCharges.setSql(QStringLiteral("select roomchargeid, roomid, sdate, total, FROMDATE, TODATE "
                                             "from roomcharge where STAYID=:stayid order by SDATE, roomchargeid"));
    qryStayRoomCharges.setReadOnly(true);
    qryStayRoomCharges.addLookupField(QStringLiteral("code"), QStringLiteral("roomid"), &qryRoomLookup,
                                      QStringLiteral("roomid"), QStringLiteral("code"));
    qryStayRoomCharges.setDisplayFormat(QStringLiteral("total"), POSUtils::Settings().PriceDisplayFormat);
}

// The room list is reopened first, so rooms added since the last open resolve to a code before the
// charge rows are read.
void TStayRoomChargesLogic::Open(int stayId) {
    qryRoomLookup.close();
    qryRoomLookup.open();
    qryStayRoomCharges.close();
    qryStayRoomCharges.setParam(QStringLiteral("stayid"), stayId);
    qryStayRoomCharges.open();
}

// Gives 0 when the list is closed or empty, and 0 is never taken as a charge id.
int TStayRoomChargesLogic::CurrentChargeId() const {
    return qryStayRoomCharges.isOpen() && qryStayRoomCharges.currentRow() >= 0
               ? qryStayRoomCharges.value(QStringLiteral("roomchargeid")).toInt()
               : 0;
}

bool TStayRoomChargesLogic::DeleteCurrent() {
    const int chargeId = CurrentChargeId();
    if (chargeId == 0)
        return false;
    // The caption and the message head the error shown when the removal fails. The function's
    // result is only true or false.
    const bool ok = Db::RunInTransaction(
        qryStayRoomCharges.database(), Tr(12905, QStringLiteral("Room Charges")),
        [&] { removeCharge(qryStayRoomCharges.database(), chargeId); },
        Tr(12912, QStringLiteral("The room charge could not be removed:")));
    // The list is re-read whether or not the removal succeeded, so it always shows what the
    // database now holds.
    qryStayRoomCharges.refresh();
    return ok;
}

} // namespace StayRoomCharges
