/*
 * Holds the reservation rules shared by the list and reservation pages. The list's select is built
 * from a base text whose single WHERE line is swapped for a search condition; rooms matched by
 * code are looked up first and passed as parameters, and the ORDER BY is chosen only from a fixed
 * column table. TStayResData opens a reservation with its booked rooms and its stay lookup, all
 * keyed by the same id. The free functions save, add, delete and check in through the database,
 * most of them inside transactions. Printing goes through one replaceable function held in a
 * static.
 */
#include "hotel/reservations/StayRes.h"

#include "core/db/LikePattern.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/state/Clock.h"
#include "core/text/Tr.h"
#include "hotel/data/HotelLogic.h"

#include <QStringList>

#include <cmath>
#include <utility>

namespace StayRes {

namespace {

// Matched at the start of a trimmed line, so the base select must keep its condition on a line of
// its own that begins with this.
const QString kWhere = QStringLiteral("WHERE ");
const QString kOrderBy = QStringLiteral("ORDER BY");
// More matching rooms than this are tested by their code in the list's select instead.
constexpr int kMaxRoomParams = 100;

// The columns the list may be sorted by, as the select names them; anything else never reaches SQL.
struct SortColumn {
    const char* key;
    const char* column;
};
// Sort keys and the select columns they map to; roomcode is the subselect's alias, not a table
// column.
constexpr SortColumn kSortColumns[] = {
    {"stayresid", "StayRes.stayresid"}, {"status", "StayRes.status"},     {"clientlname", "Client.lname"},
    {"clientfname", "Client.fname"},    {"fromdate", "StayRes.fromdate"}, {"todate", "StayRes.todate"},
    {"rdate", "StayRes.rdate"},         {"cdate", "StayRes.cdate"},       {"pono", "StayRes.pono"},
    {"podate", "StayRes.podate"},       {"roomcode", "roomcode"},         {"clientid", "StayRes.clientid"},
};

// A date and time rounded to the nearest day as a day count with its fraction: exactly noon is half a
// day and goes to the even day number.
QDate roundedDay(const QDateTime& dt) {
    const QTime noon(12, 0);
    if (dt.time() < noon)
        return dt.date();
    if (dt.time() > noon)
        return dt.date().addDays(1);
    // The parity of the day count from 1899-12-30 settles exactly noon: an odd count moves to the
    // next day, so both cases land on an even count, e.g. noon on day 45001 gives 45002 and noon
    // on day 45002 stays.
    return QDate(1899, 12, 30).daysTo(dt.date()) % 2 ? dt.date().addDays(1) : dt.date();
}

// Adds a space only when both parts are present; a null or empty part is left out, so a
// reservation without a guest gives an empty name.
QString fullName(const QVariant& first, const QVariant& last) {
    QString name = first.isNull() ? QString() : first.toString();
    if (!last.isNull() && !last.toString().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + last.toString();
    return name;
}

// The one printout function lives in a function-local static, so it exists on first use with
// nothing installed.
PrintFn& printout() {
    static PrintFn fn;
    return fn;
}

} // namespace

// ---- The reservations list

QString ListSql(const QString& condition, const QString& orderBy) {
    // The codes are one text per reservation: cut to the column's width rather than failing the whole
    // list on a reservation with many rooms.
    QString sql =
        QStringLiteral("select StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.cdate, StayRes.rdate, "
                       "StayRes.fromdate, StayRes.todate, StayRes.notes, StayRes.pono, StayRes.podate, "
                       "Client.fname as clientfname, Client.lname as clientlname, "
                       "(select cast(substring(list(Room.code) from 1 for 1024) as varchar(1024)) from StayResRoom "
                       "inner join Room on Room.roomid = StayResRoom.roomid "
                       "where StayResRoom.stayresid = StayRes.stayresid) as roomcode\n"
                       "from StayRes left join Client on Client.clientid = StayRes.clientid\n");
    // The condition always gets its own WHERE line, which ReplaceWhereLine finds later; any ORDER
    // BY follows it.
    sql += kWhere + condition + QLatin1Char('\n');
    if (!orderBy.isEmpty())
        sql += orderBy;
    return sql;
}

// Copies the select line by line, puts the new condition in place of a WHERE line and drops
// everything from the first ORDER BY line on. Trailing blank lines are removed and one newline
// ends the result, so an ORDER BY can be appended at once. Example: "select…\nfrom…\nWHERE
// a\nORDER BY x" gives "select…\nfrom…\nWHERE b\n".
QString ReplaceWhereLine(const QString& sql, const QString& condition) {
    QStringList out;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(kOrderBy, Qt::CaseInsensitive))
            break;
        out << (trimmed.startsWith(kWhere, Qt::CaseInsensitive) ? kWhere + condition : line);
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// With no search text, the condition matches every reservation with a positive id. Otherwise the
// pattern is tested against the first and last names, and rooms are added as follows: a count
// below 0 or above kMaxRoomParams adds a code subquery, 1 to 100 adds one :roomN parameter per
// room (2 gives "in (:room0, :room1)"), and 0 adds no room test.
QString SearchCondition(const QString& searchText, int matchingRooms) {
    if (searchText.isEmpty())
        return QStringLiteral("StayRes.stayresid>0");
    QString condition = QStringLiteral("(lower(Client.fname) like :pattern escape '\\' or lower(Client.lname) like "
                                       ":pattern escape '\\'");
    if (matchingRooms < 0 || matchingRooms > kMaxRoomParams) {
        // A room code is matched one room at a time, so a code past the list's cut is still found.
        condition += QStringLiteral(" or exists (select 1 from StayResRoom inner join Room on Room.roomid = "
                                    "StayResRoom.roomid where StayResRoom.stayresid = StayRes.stayresid and "
                                    "lower(Room.code) like :pattern escape '\\')");
    } else if (matchingRooms > 0) {
        QStringList params;
        for (int i = 0; i < matchingRooms; ++i)
            params << QStringLiteral(":room%1").arg(i);
        condition += QStringLiteral(" or exists (select 1 from StayResRoom where StayResRoom.stayresid = "
                                    "StayRes.stayresid and StayResRoom.roomid in (") +
                     params.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    // Closes the group opened before the first name test, so all the ors stay together under the
    // WHERE.
    return condition + QLatin1Char(')');
}

// Ids of the rooms whose code contains the search text, ignoring case, in id order.
QList<int> MatchingRooms(Db::Database& db, const QString& searchText) {
    QList<int> rooms;
    QSqlQuery q = Db::Sql::select(
        db, QStringLiteral("select roomid from Room where lower(code) like ? escape '\\' order by roomid"),
        {SearchPattern(searchText)});
    while (q.next())
        rooms << q.value(0).toInt();
    return rooms;
}

// The lowercased text is escaped for the LIKE's backslash escape and wrapped in % to match
// anywhere; the tests lowercase their columns to match.
QString SearchPattern(const QString& searchText) {
    return QLatin1Char('%') + Db::EscapeLike(searchText.toLower()) + QLatin1Char('%');
}

// Maps calculated grid fields to a sortable key: the status label sorts by status, the full name
// by last name and total nights by reservation id. Any other field passes through unchanged.
QString SortKeyFor(const QString& field) {
    const QString f = field.toLower();
    if (f == QLatin1String("statuslabel"))
        return QStringLiteral("status");
    if (f == QLatin1String("clientfullname"))
        return QStringLiteral("clientlname");
    if (f == QLatin1String("totaldays"))
        return QStringLiteral("stayresid");
    return field;
}

// Returns an empty clause unless the sort field is a grid column whose key is in kSortColumns, so
// text from the grid never reaches SQL itself. Example: clientfullname, descending, gives "ORDER
// BY Client.lname desc".
QString OrderByClause(const QStringList& gridColumns, const QString& sortField, bool descending) {
    if (!gridColumns.contains(sortField, Qt::CaseInsensitive))
        return {};
    const QString key = SortKeyFor(sortField).toLower();
    for (const SortColumn& c : kSortColumns)
        if (key == QLatin1String(c.key))
            return QStringLiteral("ORDER BY ") + QLatin1String(c.column) +
                   (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    return {};
}

void RebuildList(Db::DataSet& list, const QString& searchText, const QString& orderBy) {
    list.close();
    // The rooms whose code matches are few and found first: a search by name then tests no room of
    // any reservation, and one by code only the reserved rooms' ids.
    const QList<int> rooms = searchText.isEmpty() ? QList<int>() : MatchingRooms(list.database(), searchText);
    // More than kMaxRoomParams rooms becomes -1, which makes SearchCondition use the code
    // subquery, and the loop below then binds no room; e.g. 150 rooms bind none, while 3 bind
    // :room0 to :room2.
    const int matching = rooms.size() > kMaxRoomParams ? -1 : static_cast<int>(rooms.size());
    // A list with no select yet starts from the base select.
    const QString base = list.sql().isEmpty() ? ListSql() : list.sql();
    QString sql = ReplaceWhereLine(base, SearchCondition(searchText, matching));
    if (!orderBy.isEmpty())
        sql += orderBy;
    list.setSql(sql);
    // :pattern is in the condition only when there is search text, so it is bound only then.
    if (!searchText.isEmpty())
        list.setParam(QStringLiteral("pattern"), SearchPattern(searchText));
    for (int i = 0; i < matching; ++i)
        list.setParam(QStringLiteral("room%1").arg(i), rooms[i]);
    list.open();
}

// Counts the days between the days both ends round to, e.g. 14:00 on day D rounds to D+1 and 10:00
// on D+3 stays D+3, giving 2. A null end gives a null int.
QVariant TotalDays(const QVariant& fromDate, const QVariant& toDate) {
    if (fromDate.isNull() || toDate.isNull())
        return QVariant(QMetaType::fromType<int>());
    return static_cast<int>(roundedDay(fromDate.toDateTime()).daysTo(roundedDay(toDate.toDateTime())));
}

// Adds three calculated fields, two of them text with set widths, and one hook that fills them
// from each row's date, status and name columns.
Db::HookLink DeclareReservationFields(Db::DataSet& dataSet) {
    dataSet.addCalculatedField(QStringLiteral("totaldays"), QMetaType::fromType<int>());
    dataSet.addCalculatedField(QStringLiteral("statuslabel"), QMetaType::fromType<QString>(), 50);
    dataSet.addCalculatedField(QStringLiteral("clientfullname"), QMetaType::fromType<QString>(), 101);
    Db::DataSetHooks h;
    h.calcFields = [](Db::RowRef row) {
        row.setValue(QStringLiteral("totaldays"),
                     TotalDays(row.value(QStringLiteral("fromdate")), row.value(QStringLiteral("todate"))));
        row.setValue(QStringLiteral("statuslabel"),
                     HotelLogic::ReservationStatusText(row.value(QStringLiteral("status")).toInt()));
        row.setValue(QStringLiteral("clientfullname"),
                     fullName(row.value(QStringLiteral("clientfname")), row.value(QStringLiteral("clientlname"))));
    };
    return dataSet.attachHooks(h, Db::HookLayer::Rule);
}

// ---- The reservation page

ControlState ControlsFor(int status, bool rightCheckIn) {
    ControlState s;
    // Only an active reservation is editable; Check In also needs the right, and the stay command
    // is shown only once the reservation is checked in.
    s.editable = status == HotelLogic::ReservationStatus::Active;
    s.checkInShown = s.editable && rightCheckIn;
    s.stayShown = status == HotelLogic::ReservationStatus::CheckedIn;
    return s;
}

TStayResData::TStayResData(Db::Database& db)
    : qryStayRes(db, QStringLiteral("qryStayRes")), qryStayResRooms(db, QStringLiteral("qryStayResRooms")),
      qryStayLookup(db, QStringLiteral("qryStayLookup")), m_db(db) {
    // Reuses the list select with a fixed id condition, so the reservation gets the same joined
    // and calculated fields as the list.
    qryStayRes.setSql(ListSql(QStringLiteral("StayRes.stayresid=:stayresid")));
    qryStayRes.setTable(QStringLiteral("StayRes"), QStringLiteral("stayresid"));
    m_rules.push_back(DeclareReservationFields(qryStayRes));

    qryStayResRooms.setSql(QStringLiteral("select StayResRoom.*, Room.code as roomcode from StayResRoom "
                                          "left join Room on Room.roomid = StayResRoom.roomid "
                                          "where StayResRoom.stayresid=:stayresid order by StayResRoom.stayresroomid"));
    qryStayResRooms.setTable(QStringLiteral("StayResRoom"), QStringLiteral("stayresroomid"));
    qryStayResRooms.addCalculatedField(QStringLiteral("nights"), QMetaType::fromType<int>());
    {
        Db::DataSetHooks h;
        // A new booked room starts with one adult, no children and the id of the reservation
        // current in qryStayRes at the time of the append.
        h.newRecord = [this](Db::DataSet& ds) {
            ds.setValue(QStringLiteral("personsadults"), 1);
            ds.setValue(QStringLiteral("personschilds"), 0);
            ds.setValue(QStringLiteral("stayresid"), ReservationId());
        };
        h.calcFields = [](Db::RowRef row) {
            const QVariant from = row.value(QStringLiteral("fromdate"));
            const QVariant to = row.value(QStringLiteral("todate"));
            QVariant nights(QMetaType::fromType<int>());
            if (!from.isNull() && !to.isNull())
                nights = static_cast<int>(std::floor(from.toDateTime().secsTo(to.toDateTime()) / 86400.0));
            row.setValue(QStringLiteral("nights"), nights);
        };
        m_rules.push_back(qryStayResRooms.attachHooks(h, Db::HookLayer::Rule));
    }

    // Finds the stay made from this reservation, if any, for the stay command.
    qryStayLookup.setSql(QStringLiteral("select stayid from stay where stayresid=:stayresid"));
}

// Reopens from scratch; for an id that does not exist it returns false with the rooms and the
// lookup left closed.
bool TStayResData::Open(int reservationId) {
    Close();
    qryStayRes.setParam(QStringLiteral("stayresid"), reservationId);
    qryStayRes.open();
    if (qryStayRes.isEmpty())
        return false;
    qryStayResRooms.setParam(QStringLiteral("stayresid"), reservationId);
    qryStayResRooms.open();
    qryStayLookup.setParam(QStringLiteral("stayresid"), reservationId);
    qryStayLookup.open();
    return true;
}

// Closes in the reverse of the opening order.
void TStayResData::Close() {
    qryStayLookup.close();
    qryStayResRooms.close();
    qryStayRes.close();
}

// These read the current reservation row, so they rely on a successful Open.
int TStayResData::ReservationId() const { return qryStayRes.value(QStringLiteral("stayresid")).toInt(); }

int TStayResData::Status() const { return qryStayRes.value(QStringLiteral("status")).toInt(); }

// Gives 0 when the lookup is closed or the reservation has no stay yet.
int TStayResData::StayId() {
    if (!qryStayLookup.isOpen() || qryStayLookup.isEmpty())
        return 0;
    return qryStayLookup.value(QStringLiteral("stayid")).toInt();
}

// Stores a reservation with no guest, received now, from today at midnight to midnight three days
// later, active, with today as the PO date, and returns its new key.
int NewReservation(Db::Database& db) {
    const QDate today = Clock::Today();
    return Db::Sql::insertReturning(
               db,
               QStringLiteral("insert into StayRes (clientid, rdate, fromdate, todate, status, notes, podate, pono) "
                              "values (null, ?, ?, ?, ?, null, ?, null) returning stayresid"),
               {Clock::Now(), QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(3), QTime(0, 0)),
                HotelLogic::ReservationStatus::Active, today},
               QStringLiteral("STAYRESID"))
        .toInt();
}

namespace {
const QString kTitle = QStringLiteral("Reservation");

// Shows the data set's pending error, if any, and always returns false so that callers can return
// it directly.
bool refused(const Db::DataSet& ds) {
    const QString message = ds.errorToShow();
    if (!message.isEmpty())
        Services::Prompt().error(kTitle, message);
    return false;
}
} // namespace

// Posts pending edits and copies the reservation's end date to its booked rooms in one
// transaction. A refused post is shown through refused() and returns false; after success the
// rooms are refreshed to show the new dates.
bool SaveReservation(TStayResData& data) {
    Db::DataSet& res = data.qryStayRes;
    // Nothing is saved without an open current row.
    if (!res.isOpen() || res.currentRow() < 0)
        return false;
    bool postRefused = false;
    const bool ok = Db::RunInTransaction(data.db(), kTitle, [&] {
        if (!res.postIfEditing()) {
            postRefused = true;
            return false;
        }
        // Every reserved room ends with the reservation.
        Db::Sql::exec(data.db(), QStringLiteral("update StayResRoom set todate=? where stayresid=?"),
                      {res.value(QStringLiteral("todate")), data.ReservationId()});
        return true;
    });
    if (postRefused)
        return refused(res);
    if (ok && data.qryStayResRooms.isOpen())
        data.qryStayResRooms.refresh();
    return ok;
}

bool AddReservedRoom(TStayResData& data, int roomId, const QDateTime& fromDate, const QDateTime& toDate) {
    Db::DataSet& rooms = data.qryStayResRooms;
    // Appends, fills and posts a booked room; a refused append or post is shown, and a failed post
    // is cancelled so the set does not stay in insert mode.
    if (!rooms.append())
        return refused(rooms);
    rooms.setValue(QStringLiteral("roomid"), roomId);
    rooms.setValue(QStringLiteral("fromdate"), fromDate);
    rooms.setValue(QStringLiteral("todate"), toDate);
    if (!rooms.post()) {
        refused(rooms);
        rooms.cancel();
        return false;
    }
    // The room's code comes from the join.
    return rooms.refresh();
}

// A closed or empty room set counts as success; otherwise the current room is removed, and a
// refusal is shown and returns false.
bool DeleteReservedRoom(TStayResData& data) {
    Db::DataSet& rooms = data.qryStayResRooms;
    if (!rooms.isOpen() || rooms.isEmpty())
        return true;
    return rooms.remove() || refused(rooms);
}

// Removes the booked rooms before the reservation in one transaction, and turns a failure into a
// Db::SqlError carrying the message, which the list page catches and shows.
void DeleteReservation(Db::Database& db, int reservationId) {
    QString error;
    const bool ok = Db::TryInTransaction(
        db,
        [&] {
            Db::Sql::exec(db, QStringLiteral("delete from StayResRoom where stayresid=?"), {reservationId});
            Db::Sql::exec(db, QStringLiteral("delete from StayRes where stayresid=?"), {reservationId});
        },
        &error);
    if (!ok)
        throw Db::SqlError(error);
}

// A clientId of 0 or below clears the guest by storing a null.
void SetReservationGuest(Db::Database& db, int reservationId, int clientId) {
    Db::Sql::exec(db, QStringLiteral("update StayRes set clientid=? where stayresid=?"),
                  {clientId > 0 ? QVariant(clientId) : QVariant(QMetaType::fromType<int>()), reservationId});
}

// ---- Check In

CheckInResult CheckIn(Db::Database& db, int reservationId) {
    // Each check below fails by returning false from the transaction's body before anything is
    // written.
    CheckInResult result;
    QString error;
    const bool ok = Db::TryInTransaction(
        db,
        [&] {
            // The reservation's row is taken first: a second desk checking the same one in waits here
            // and then finds it checked in, so one reservation never makes two stays.
            QSqlQuery res = Db::Sql::select(
                db,
                QStringLiteral("select clientid, fromdate, todate, status from StayRes where stayresid=? with lock"),
                {reservationId});
            // A missing row and any status other than active give the same refusal.
            if (!res.next() || res.value(3).toInt() != HotelLogic::ReservationStatus::Active) {
                result.refusal = Tr(13700, QStringLiteral("The reservation is not active any more."));
                return false;
            }
            const QVariant clientId = res.value(0), fromDate = res.value(1), toDate = res.value(2);
            const int rooms = Db::Sql::value(db, QStringLiteral("select count(*) from StayResRoom where stayresid=?"),
                                             {reservationId})
                                  .toInt();
            // A reservation without booked rooms is refused.
            if (rooms == 0) {
                result.refusal = QStringLiteral("Cannot check in without booked rooms.");
                return false;
            }
            // Rooms whose isclean is '0' are collected in booking order; a single one refuses the
            // whole check-in, and the message lists every such code.
            QStringList dirty;
            QSqlQuery q = Db::Sql::select(
                db,
                QStringLiteral("select room.code from room inner join StayResRoom on StayResRoom.roomid=room.roomid "
                               "where room.isclean='0' and StayResRoom.stayresid=? order by StayResRoom.stayresroomid"),
                {reservationId});
            while (q.next())
                dirty << q.value(0).toString().trimmed();
            if (!dirty.isEmpty()) {
                result.refusal =
                    QStringLiteral("Cannot check in because the following rooms are dirty: ") + dirty.join(", ");
                return false;
            }
            // The new stay's key comes back from its own insert: another desk's stay made at the same
            // moment is never taken for this one.
            result.stayId = Db::Sql::insertReturning(
                                db,
                                QStringLiteral("insert into Stay (cidate, codate, status, clientid, stayresid) "
                                               "values (?, ?, ?, ?, ?) returning stayid"),
                                {fromDate, toDate, HotelLogic::StayStatus::CheckedIn, clientId, reservationId},
                                QStringLiteral("STAYID"))
                                .toInt();
            // Copies every booked room, with its dates, persons and notes, into the new stay in
            // booking order.
            Db::Sql::exec(db,
                          QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, personsadults, "
                                         "personschilds, notes) select ?, roomid, fromdate, todate, personsadults, "
                                         "personschilds, notes from StayResRoom where stayresid=? "
                                         "order by stayresroomid"),
                          {result.stayId, reservationId});
            // The checked-in status is written last, in the same transaction, and it is what the
            // locked status check at the top finds on a second attempt.
            Db::Sql::exec(db, QStringLiteral("update StayRes set status=? where stayresid=?"),
                          {HotelLogic::ReservationStatus::CheckedIn, reservationId});
            return true;
        },
        &error);
    // On failure the stay id is reset; a refusal from the checks is kept, and otherwise the
    // transaction's error text is reported.
    result.ok = ok;
    if (!ok) {
        result.stayId = 0;
        if (result.refusal.isEmpty())
            result.refusal = error;
    }
    return result;
}

// ---- Print

QString MailSubject(const QString& businessName) { return QStringLiteral("Reservation from ") + businessName; }

// Installs a new printout and returns the one it replaces, so a caller can put the old one back.
PrintFn SetPrintout(PrintFn print) { return std::exchange(printout(), std::move(print)); }

bool HasPrintout() { return static_cast<bool>(printout()); }

// Does nothing when no printout is installed.
void PrintReservation(int clientId, int reservationId) {
    if (printout())
        printout()(clientId, reservationId);
}

} // namespace StayRes
