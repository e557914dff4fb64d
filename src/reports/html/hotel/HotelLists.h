#pragma once
// The front desk's lists of one day (hotel lines): rooms reserved for the night of ForDate, rooms
// occupied that night, reserved rooms arriving that day and occupied rooms leaving it. Active
// reservations (status 0) and checked-in stays (status 0) only; a cancelled reservation or a
// checked-out stay is never listed. A room holds the nights from its from-date up to the day before
// its to-date; the dates are matched as day ranges, so a stored time of day (a late check-out) does not
// move a room to another day's list.
//
// The report centre shows them for its "for date" (ids 47, 62, 48, 49) and the report server serves
// them by path (reslist, stayslist, arrivals, departures). Names, countries, room codes and notes are
// escaped. Database errors propagate out of Render.

#include "reports/html/Report.h"

#include <memory>

namespace Db {
class Database;
}

// Base of the hotel documents: the connection they read through.
class THotelReport : public TReport {
public:
    // On the program's connection (frmDM().co()).
    THotelReport();
    explicit THotelReport(Db::Database& db);

protected:
    Db::Database& DB() { return m_db; }

private:
    Db::Database& m_db;
};

class TReservationList : public THotelReport {
public:
    TReservationList();
    explicit TReservationList(Db::Database& db);
    void BuildBody() override;
};

class TStaysList : public THotelReport {
public:
    TStaysList();
    explicit TStaysList(Db::Database& db);
    void BuildBody() override;

    // After BuildBody: the guest count shown under the list (it counts occupied stay rooms).
    int GuestCount = 0;
};

class TArrivals : public THotelReport {
public:
    TArrivals();
    explicit TArrivals(Db::Database& db);
    void BuildBody() override;

protected:
    // The list query; its day is bound as ":dayfrom" and ":dayto" (the day after).
    QString ListSql;
};

class TDepartures : public TArrivals {
public:
    TDepartures();
    explicit TDepartures(Db::Database& db);
};

namespace HotelPages {

// The page of a report server path ("reslist", "stayslist", "arrivals", "departures", "roomcal") reading through
// db; null for any other path and outside the hotel lines. The caller sets ForDate and renders it.
std::unique_ptr<TReport> Create(const QString& path, Db::Database& db);

// Registers the report centre's hotel documents (ids 47, 48, 49, 62, 65, 66, 69) and installs the hotel document
// makers of core/services/HotelDocuments.
void RegisterHotelDocuments();

} // namespace HotelPages
