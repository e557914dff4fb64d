/*
 * Holds the fixed select texts of the room-type list and the room discounts page.
 */
#include "hotel/setup/HotelSetup.h"

namespace HotelSetup {

QString RoomTypesSql() { return QStringLiteral("select roomtypeid, name from RoomType order by name"); }

QString RoomDiscountsSql() { return QStringLiteral("select * from RoomDisc order by roomdiscid"); }

} // namespace HotelSetup
