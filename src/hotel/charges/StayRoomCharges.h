#pragma once
// A stay's posted room charges, as the room-charges dialog lists them (by posting time), and the
// removal of one: the charge, its client-account move and the payer's stored balance change together
// in one transaction. The next posting of the stay starts again from the new last end date, so a
// removed latest charge comes back at the prices of that day.

#include "core/db/DataSet.h"

namespace StayRoomCharges {

// Removes the room charge with its account move; the payer's stored balance drops by the move's
// amount. One transaction (joining the caller's): on failure nothing changes and error holds the
// database's message. True also when the charge was gone already (another workstation removed it).
bool DeleteRoomCharge(Db::Database& db, int roomChargeId, QString* error = nullptr);

class TStayRoomChargesLogic {
public:
    explicit TStayRoomChargesLogic(Db::Database& db);

    void Open(int stayId);
    // The current row's charge, 0 when there is none.
    int CurrentChargeId() const;
    // Removes the current charge at once and re-reads the list. False when there is no charge to
    // remove or the removal failed (the message is shown under the dialog's caption).
    bool DeleteCurrent();

    Db::DataSet qryStayRoomCharges;
    Db::DataSet qryRoomLookup;
};

} // namespace StayRoomCharges
