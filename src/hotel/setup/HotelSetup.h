#pragma once
// What the hotel set-up pages read, without widgets.

#include <QString>

namespace HotelSetup {

// The room-type drop-down of the rooms page (roomtypeid, name) by name.
QString RoomTypesSql();
// The room discounts page's rows by id (table RoomDisc, key roomdiscid).
QString RoomDiscountsSql();

} // namespace HotelSetup
