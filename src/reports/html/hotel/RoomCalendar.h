#pragma once
// The rooms calendar: a month grid of rooms by day. Active reservations (status 0) mark their nights
// "reserved", checked-in stays (status 0) "occupied"; stays are marked after reservations, so a stay
// wins a night both hold. A booking holds the nights from its from-date up to the day before its
// to-date, clipped to the month; its guest's name stands in the cell of its first night in the month.
//
// In link mode (the rooms calendar page) every marked cell, also one without a name, links to its
// booking: "#res=<StayRes.stayresid>" or "#stay=<Stay.stayid>". The report server shows it without
// links. Room codes and names are escaped. Database errors propagate out of Render; the grid and the
// queries are locals, gone on every path.
//
// Use: TRoomCalendar(db, firstOfMonth, linkMode).Render() gives the page of the month of that date.

#include "reports/html/hotel/HotelLists.h"

#include <QDate>

class TRoomCalendar : public THotelReport {
public:
    // On the program's connection; ForDate and LinkMode set by the caller.
    TRoomCalendar();
    explicit TRoomCalendar(Db::Database& db);
    // The month of monthDate (any day of it).
    TRoomCalendar(Db::Database& db, const QDate& monthDate, bool linkMode);

    void BuildBody() override;

    bool LinkMode = false;
};
