/*
 * Stores the two hotel page makers as std::function objects. Each page call runs its maker when
 * one is installed and otherwise returns an empty QString.
 */
#include "core/services/HotelDocuments.h"

#include <utility>

namespace Services {

namespace {
// The function-local static is built on its first call, so a maker installed during another file's
// static initialisation finds it already constructed.
RoomCalendarMaker& CalendarMaker() {
    static RoomCalendarMaker maker;
    return maker;
}
ReservationPageMaker& ReservationMaker() {
    static ReservationPageMaker maker;
    return maker;
}
} // namespace

QString RoomCalendarPage(Db::Database& db, const QDate& monthDate, bool linkMode) {
    return CalendarMaker() ? CalendarMaker()(db, monthDate, linkMode) : QString();
}

RoomCalendarMaker SetRoomCalendarMaker(RoomCalendarMaker maker) {
    // std::exchange stores the new maker and hands back the replaced one in a single step.
    return std::exchange(CalendarMaker(), std::move(maker));
}

QString ReservationPage(Db::Database& db, int reservationId, int clientId) {
    return ReservationMaker() ? ReservationMaker()(db, reservationId, clientId) : QString();
}

ReservationPageMaker SetReservationPageMaker(ReservationPageMaker maker) {
    return std::exchange(ReservationMaker(), std::move(maker));
}

} // namespace Services
