#pragma once
// The reservation printout: the guest as "Bill to", the reservation's head (code, status, purchase
// order, dates) and its reserved rooms priced night by night as the hotel will post them once the
// guest stays (Services::PlanRoomCharges: a daily room one row per night at that night's rate, a room
// charged at check-out one row for the whole stay, whatever its length), with a column per enabled tax
// and a grand total row. Codes, names and notes are escaped; database errors propagate out of Render.
//
// Use: TReservation(db, reservationId, clientId).Render().

#include "reports/html/client/CustomerReport.h"

#include <array>

class TReservation : public TCustomerReport {
public:
    // On the program's connection; the ids set by the caller.
    TReservation();
    explicit TReservation(Db::Database& db);
    TReservation(Db::Database& db, int reservationId, int clientId);

    void BuildBody() override;

    int ReservationId = 0;
    // After BuildBody: the sums of the priced rows.
    std::array<double, 6> TaxTotals{};
    double GrandTotal = 0;
};
