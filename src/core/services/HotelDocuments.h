#pragma once
// The hotel documents as the hotel pages reach them without linking the reports: the rooms calendar of
// a month (the rooms calendar page shows it in link mode) and the reservation printout. The reports
// install the makers at start-up; until then (and in the lines without the reports) they give an empty
// page.
#include <QDate>
#include <QString>
#include <functional>

namespace Db {
class Database;
}

namespace Services {

// The page of the month of monthDate; in link mode marked cells link "#res=<id>" / "#stay=<id>".
// Database errors propagate.
QString RoomCalendarPage(Db::Database& db, const QDate& monthDate, bool linkMode);
using RoomCalendarMaker = std::function<QString(Db::Database&, const QDate&, bool)>;
// Installs the maker; an empty function removes it. Returns the previous one.
RoomCalendarMaker SetRoomCalendarMaker(RoomCalendarMaker maker);

// The printout of the reservation (its guest as the bill-to client) with its priced room nights.
QString ReservationPage(Db::Database& db, int reservationId, int clientId);
using ReservationPageMaker = std::function<QString(Db::Database&, int, int)>;
ReservationPageMaker SetReservationPageMaker(ReservationPageMaker maker);

} // namespace Services
