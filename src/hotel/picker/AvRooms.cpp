#include "hotel/picker/AvRooms.h"

#include "hotel/data/HotelLogic.h"

namespace AvRooms {

QString FreeRoomsSql(bool onlyClean) {
    // The end bounds are taken with ">=" against the day after the period's first day (BindPeriod), so
    // only the calendar day of a booked room's end counts; the indexes on (roomid, todate) serve both.
    return QStringLiteral("select * from Room where ") + (onlyClean ? QStringLiteral(" isclean='1' and ") : QString()) +
           QStringLiteral(" (NOT (roomid in "
                          "(select roomid from StayRoom "
                          " inner join Stay on Stay.stayid = StayRoom.stayid "
                          "where StayRoom.fromdate<:todate and StayRoom.todate>=:fromdate and Stay.status = %1))"
                          " ) and (NOT (roomid in "
                          "(select StayResRoom.roomid from StayResRoom "
                          "inner join StayRes on StayRes.stayresid = StayResRoom.stayresid "
                          "where StayResRoom.fromdate<:todate1 and StayResRoom.todate>=:fromdate1 and "
                          "StayRes.status = %2)))"
                          " order by code")
               .arg(HotelLogic::StayStatus::CheckedIn)
               .arg(HotelLogic::ReservationStatus::Active);
}

void BindPeriod(Db::DataSet& dataSet, const QDateTime& fromDate, const QDateTime& toDate) {
    // A booked room ending any time on the period's first day leaves it free; one starting any time on
    // the period's last day (the day the guest leaves) too.
    const QDateTime afterFirstDay(fromDate.date().addDays(1), QTime(0, 0));
    const QDateTime lastDay(toDate.date(), QTime(0, 0));
    dataSet.setParam(QStringLiteral("fromdate"), afterFirstDay);
    dataSet.setParam(QStringLiteral("todate"), lastDay);
    dataSet.setParam(QStringLiteral("fromdate1"), afterFirstDay);
    dataSet.setParam(QStringLiteral("todate1"), lastDay);
}

TAvRoomsLogic::TAvRoomsLogic(Db::Database& db, Db::DataSet& roomTypes)
    : qryAvRooms(db, QStringLiteral("qryAvRooms")), m_roomTypes(roomTypes) {
    qryAvRooms.setReadOnly(true);
    qryAvRooms.addLookupField(QStringLiteral("roomtypename"), QStringLiteral("roomtypeid"), &m_roomTypes,
                              QStringLiteral("roomtypeid"), QStringLiteral("name"));
}

void TAvRoomsLogic::Open(bool onlyClean, const QDateTime& fromDate, const QDateTime& toDate) {
    if (!m_roomTypes.isOpen())
        m_roomTypes.open();
    qryAvRooms.close();
    qryAvRooms.setSql(FreeRoomsSql(onlyClean));
    BindPeriod(qryAvRooms, fromDate, toDate);
    qryAvRooms.open();
}

bool TAvRoomsLogic::CanAdd() const { return qryAvRooms.isOpen() && qryAvRooms.currentRow() >= 0; }

int TAvRoomsLogic::SelectedRoomId() const { return CanAdd() ? qryAvRooms.value(QStringLiteral("roomid")).toInt() : 0; }

} // namespace AvRooms
