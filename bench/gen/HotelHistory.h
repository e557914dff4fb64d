#pragma once
// A busy hotel added to a copy of the generated shop: 10 room types, 500 rooms, two years of stays
// (with their nightly room charges) and reservations before "today" and bookings 130 days after it.
// Rooms are taken about 70 % of the nights in the past and with longer gaps ahead, so some rooms are free
// for a week asked. The benches of the room picker and the rooms calendar share it.

#include "core/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Bench {

struct HotelHistory {
    static constexpr int kRooms = 500;
    static constexpr int kRoomTypes = 10;
    // Stays before it are checked out, across it checked in, bookings after it active reservations.
    static QDate Today() { return QDate(2025, 6, 1); }
};

// Fills the hotel in one transaction. With guests, every stay and reservation gets one of the shop's
// clients (drawn from a random stream of their own, so the bookings are the same either way). The row
// counts go to stderr under the bench's name.
bool FillHotelHistory(Db::Database& db, bool withGuests, const char* benchName, QString* error);

} // namespace Bench
