#pragma once
// The rooms free for a period, as the available-rooms picker lists them: a room is busy while a room
// of a checked-in stay or of an active reservation overlaps the period, counted in calendar days, so a
// stay leaving on the day the period starts does not block it, nor does one arriving on its last day.
// Canceled reservations and checked-out or canceled stays never block.

#include "core/db/DataSet.h"

#include <QDateTime>

namespace AvRooms {

// The select of the free rooms, with the period as parameters :fromdate, :todate (stays) and
// :fromdate1, :todate1 (reservations); BindPeriod sets them.
QString FreeRoomsSql(bool onlyClean);
// Binds the period by calendar day: a booked room blocks when it starts before the period's last day
// and ends after its first day (the hours of either do not count).
void BindPeriod(Db::DataSet& dataSet, const QDateTime& fromDate, const QDateTime& toDate);

// The picker's rows: roomid, code, roomtypeid and the type's name (roomtypename, empty for a room
// without a type) from the hotel's room types.
class TAvRoomsLogic {
public:
    TAvRoomsLogic(Db::Database& db, Db::DataSet& roomTypes);

    // Opens the list of rooms free from fromDate to toDate; only clean ones when onlyClean.
    void Open(bool onlyClean, const QDateTime& fromDate, const QDateTime& toDate);
    // Add needs a current row: an empty list has no room to give.
    bool CanAdd() const;
    // The current row's room, 0 when there is none.
    int SelectedRoomId() const;

    Db::DataSet qryAvRooms;

private:
    Db::DataSet& m_roomTypes;
};

} // namespace AvRooms
