#pragma once
// Reservations without widgets: the list's select and its rebuild for a search and a sort, the data
// sets of the reservation page, a new reservation, saving one with its rooms' end dates, adding and
// deleting reserved rooms, deleting a reservation, its guest, and checking it in as a stay.

#include "core/db/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace StayRes {

// ---- The reservations list

// The list's select: the reservations with their guest's names and their rooms' codes (cut to 1024
// characters, so a reservation with many rooms still opens), "WHERE " + condition on a line of its
// own, then orderBy (may be empty).
QString ListSql(const QString& condition = QStringLiteral("StayRes.stayresid>0"), const QString& orderBy = {});
// Replaces the "WHERE " line of sql by "WHERE " + condition, keeps the lines around it and drops the
// "ORDER BY" part.
QString ReplaceWhereLine(const QString& sql, const QString& condition);
// "StayRes.stayresid>0" for an empty search; otherwise a case-insensitive substring test of the
// guest's first name and last name against the parameter :pattern, or one of the reservation's rooms
// is one of the matchingRooms rooms (parameters :room0 ...; none when 0; when -1 the room codes are
// tested against :pattern in the select).
QString SearchCondition(const QString& searchText, int matchingRooms = -1);
// The rooms whose code contains the search text (case-insensitive), by id.
QList<int> MatchingRooms(Db::Database& db, const QString& searchText);
// The value bound to :pattern: lowered, LIKE-escaped, between two "%".
QString SearchPattern(const QString& searchText);
// The grid's sort field as a key of the select: statuslabel -> status, clientfullname -> clientlname,
// totaldays -> stayresid; the rest as it is.
QString SortKeyFor(const QString& field);
// "ORDER BY <column> asc|desc" for a sort field that is one of the grid's own columns (after the
// substitutions); empty otherwise. Only fixed column names of the select ever reach the SQL.
QString OrderByClause(const QStringList& gridColumns, const QString& sortField, bool descending);
// Closes the list, sets its select for the search text and the order, binds the pattern, opens it.
// Throws Db::SqlError when the database fails.
void RebuildList(Db::DataSet& list, const QString& searchText, const QString& orderBy);

// Calculated fields of a reservation row: totaldays, statuslabel and clientfullname (first and last
// name); the link keeps their rule on the data set.
[[nodiscard]] Db::HookLink DeclareReservationFields(Db::DataSet& dataSet);
// Whole days between two dates, each rounded to the nearest day first (null when either is null).
QVariant TotalDays(const QVariant& fromDate, const QVariant& toDate);

// ---- The reservation page

// What the page shows and enables for a reservation of this status.
struct ControlState {
    bool editable = false; // guest "...", the dates, the rooms grid, Add, Delete, Save, Save Reservation
    bool checkInShown = false;
    bool stayShown = false; // Stay Code, its value and its "..." button
};
ControlState ControlsFor(int status, bool rightCheckIn);

// The data sets of the reservation page: the reservation (one row, editable), its reserved rooms
// (with roomcode and nights) and the stay made from it.
class TStayResData {
public:
    explicit TStayResData(Db::Database& db);
    Db::Database& db() const { return m_db; }

    // Opens the reservation and its rooms; false when there is no such reservation.
    bool Open(int reservationId);
    void Close();
    int ReservationId() const;
    int Status() const;
    // The stay made from the reservation, 0 when none.
    int StayId();

    Db::DataSet qryStayRes;
    Db::DataSet qryStayResRooms;
    Db::DataSet qryStayLookup;

private:
    Db::Database& m_db;
    std::vector<Db::HookLink> m_rules;
};

// Stores a new active reservation: made now, from today to today + 3 days, PO date today, no guest.
// Returns its id (read back from the insert). Throws Db::SqlError.
int NewReservation(Db::Database& db);

// Posts the reservation and gives every reserved room its end date, in one transaction; false (the
// message shown through the prompt) when refused or the database fails.
bool SaveReservation(TStayResData& data);
// Appends a reserved room (one adult, no child) for the period and refreshes the rooms; false when
// refused (shown).
bool AddReservedRoom(TStayResData& data, int roomId, const QDateTime& fromDate, const QDateTime& toDate);
// Deletes the current reserved room (nothing when there is none); false when refused (shown).
bool DeleteReservedRoom(TStayResData& data);

// Deletes the reservation with its reserved rooms in one transaction; a stay made from it keeps its
// reservation code. Throws Db::SqlError (nothing deleted then).
void DeleteReservation(Db::Database& db, int reservationId);
// The guest of a reservation (the Clients page's choose command in mode 2). Throws Db::SqlError.
void SetReservationGuest(Db::Database& db, int reservationId, int clientId);

// ---- Check In

struct CheckInResult {
    bool ok = false;
    int stayId = 0;
    QString refusal; // why it was refused (the page shows it as an error), or the database's message
};
// Makes the stay of an active reservation: its guest (or none), status 0, from the reservation's
// dates, one stay room per reserved room (room, dates, persons, notes); the reservation becomes
// checked in. One transaction: a refusal or failure leaves the reservation active and no stay.
// Refused without reserved rooms, with a dirty room (their codes listed) or when the reservation is
// no longer active.
CheckInResult CheckIn(Db::Database& db, int reservationId);

// ---- Print

// The mail subject of the printed reservation.
QString MailSubject(const QString& businessName);
// The printout of a reservation (guest, reservation id): installed by the application with the
// reservation document; without one Print Reservation does nothing.
using PrintFn = std::function<void(int clientId, int reservationId)>;
PrintFn SetPrintout(PrintFn print);
bool HasPrintout();
void PrintReservation(int clientId, int reservationId);

} // namespace StayRes
