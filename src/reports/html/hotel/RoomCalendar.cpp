/*
 * Draws one month of rooms as an HTML grid: one row per room code, one column per day, and each
 * night coloured as free, reserved or occupied. BuildBody fills the header row and column, then
 * Mark runs the reservations query and afterwards the stays query. Mark writes each booking's
 * state, id and guest name into the grid. Because stays run second, an occupied night overwrites a
 * reserved one in the same cell. The grid is then written out as a table, and in LinkMode each
 * marked cell is wrapped in a link naming its booking.
 */
#include "reports/html/hotel/RoomCalendar.h"

#include "core/db/Sql.h"
#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <vector>

namespace RoomCalendarImpl {

// The header class sticks to the top of the view, so the day numbers stay visible while scrolling.
const QString kCalendarStyle = QStringLiteral(
    "table { width:100%;}\n.header {width:3%; background-color: #E6E6E6;position: sticky; position: -webkit-sticky; "
    "top: 0;} \n.empty {width:3%; background-color: #F6F6F6;} \n.reserved {width:3%; background-color: #CDFFCD;} "
    "\n.occupied {width:3%; background-color: #CDCDFF;} \n");

// A booking overlaps the month when it starts before the month ends and holds a night in it, that is,
// ends on the second day of the month or later (its last night is the day before its to-date).
const QString kReservations = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,StayResRoom.fromdate, "
    "StayResRoom.todate, StayRes.StayResId as BookId FROM (((Room INNER JOIN StayResRoom ON Room.roomid = "
    "StayResRoom.roomid)  inner join StayRes on StayRes.stayresid = StayResRoom.stayresid)  inner join Client on "
    "Client.clientid=StayRes.clientid)  where StayResRoom.fromdate < :monthend and StayResRoom.todate >= :secondday "
    "and StayRes.status = 0");
// Column order is the one Mark reads: room code, guest name, from-date, to-date, booking id.
const QString kStays = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,StayRoom.fromdate, "
    "StayRoom.todate, Stay.StayId as BookId FROM (((Room INNER JOIN StayRoom ON Room.roomid = StayRoom.roomid)  "
    "inner join Stay on Stay.stayid = StayRoom.stayid)  inner join Client on Client.clientid=Stay.clientid)  where "
    "StayRoom.fromdate < :monthend and StayRoom.todate >= :secondday and Stay.status = 0");

// Header marks row 0 and column 0; ClassOf maps each state to its CSS class.
enum CellState { Header = 0, Empty = 1, Reserved = 2, Occupied = 3 };

struct Cell {
    QString text;
    int state = Empty;
    // The id of the reservation or stay, used only to build links.
    qint64 bookId = 0;
};

class Grid {
public:
    // Adds one extra row for the day numbers and one extra column for the room codes: 10 rooms in
    // a 30-day month give 11 x 31 cells.
    Grid(int rooms, int days) : m_days(days), m_cells(size_t(rooms + 1) * size_t(days + 1)) {}
    // Row-major: with 31 columns, row 2 day 5 is cell 2 * 31 + 5 = 67.
    Cell& at(int row, int col) { return m_cells[size_t(row) * size_t(m_days + 1) + size_t(col)]; }
    int rows() const { return int(m_cells.size() / size_t(m_days + 1)); }
    int days() const { return m_days; }

private:
    int m_days;
    std::vector<Cell> m_cells;
};

// Marks the bookings of one query; first and last night clipped to the month.
void Mark(Grid& grid, const QHash<QString, int>& rowOfRoom, Db::Database& db, const QString& sql, const QDate& first,
          int state) {
    // last is the month's final day. :monthend is the first of the next month and :secondday the
    // month's second day, matching the query's overlap rule.
    const QDate last = first.addDays(grid.days() - 1);
    Db::Params params;
    params.add(QStringLiteral("monthend"), QDateTime(first.addMonths(1), QTime(0, 0)))
        .add(QStringLiteral("secondday"), QDateTime(first.addDays(1), QTime(0, 0)));
    QSqlQuery q = Db::Sql::select(db, sql, params);
    while (q.next()) {
        const auto found = rowOfRoom.constFind(q.value(0).toString());
        // Bookings whose room code is not in the room list are skipped.
        if (found == rowOfRoom.constEnd())
            continue;
        const QDate firstNight = q.value(2).toDateTime().date();
        // The last night is the day before the to-date, whatever the time of day.
        const QDate lastNight = q.value(3).toDateTime().date().addDays(-1);
        if (!firstNight.isValid() || !lastNight.isValid())
            continue;
        // Clips the booking to the month: one starting in the previous month begins at column 1,
        // and one running into the next month ends at the last day. For example, a booking from
        // last month with a to-date on the 3rd has its last night on the 2nd and marks columns 1
        // and 2.
        const int start = firstNight < first ? 1 : firstNight.day();
        const int end = lastNight > last ? grid.days() : lastNight.day();
        const int row = found.value();
        // The guest name goes only into the first marked cell, so it appears once per booking; a
        // later mark starting on the same cell replaces it.
        grid.at(row, start).text = q.value(1).toString();
        for (int col = start; col <= end; ++col) {
            Cell& cell = grid.at(row, col);
            cell.state = state;
            cell.bookId = q.value(4).toLongLong();
        }
    }
}

QString ClassOf(int state) {
    switch (state) {
    case Header: return QStringLiteral("header");
    case Reserved: return QStringLiteral("reserved");
    case Occupied: return QStringLiteral("occupied");
    default: return QStringLiteral("empty");
    }
}

} // namespace RoomCalendarImpl

TRoomCalendar::TRoomCalendar() = default;

TRoomCalendar::TRoomCalendar(Db::Database& db) : THotelReport(db) {}

TRoomCalendar::TRoomCalendar(Db::Database& db, const QDate& monthDate, bool linkMode)
    : THotelReport(db), LinkMode(linkMode) {
    ForDate = QDateTime(monthDate, QTime(0, 0));
}

void TRoomCalendar::BuildBody() {
    using namespace RoomCalendarImpl;
    Style = kCalendarStyle + StandardStyle();
    const QDate first(ForDate.date().year(), ForDate.date().month(), 1);
    AppendBody(QStringLiteral("<p>Month: ") +
               HtmlEscape(QLocale().standaloneMonthName(first.month(), QLocale::LongFormat)) + QLatin1Char(' ') +
               QString::number(first.year()) + QStringLiteral("</p>"));
    const int days = first.daysInMonth();

    QStringList rooms;
    {
        QSqlQuery q = Db::Sql::select(DB(), QStringLiteral("select code from Room order by code"));
        while (q.next())
            rooms << q.value(0).toString();
    }
    Grid grid(int(rooms.size()), days);
    QHash<QString, int> rowOfRoom;
    grid.at(0, 0) = {Tr(1510, QStringLiteral("Room")) + QStringLiteral(" \\ Day"), Header, 0};
    for (int d = 1; d <= days; ++d)
        grid.at(0, d) = {QString::number(d), Header, 0};
    for (int i = 0; i < rooms.size(); ++i) {
        grid.at(i + 1, 0) = {rooms[i], Header, 0};
        if (!rowOfRoom.contains(rooms[i])) // a booking goes to the first row of its code
            rowOfRoom.insert(rooms[i], i + 1);
    }

    Mark(grid, rowOfRoom, DB(), kReservations, first, Reserved);
    Mark(grid, rowOfRoom, DB(), kStays, first, Occupied);

    QString html = QStringLiteral("<table>");
    for (int row = 0; row < grid.rows(); ++row) {
        html += QStringLiteral("<tr>");
        for (int col = 0; col <= days; ++col) {
            const Cell& cell = grid.at(row, col);
            // Text is escaped before any link is wrapped around it, so names never become markup.
            QString content = HtmlEscape(cell.text);
            // In link mode every reserved or occupied cell, even one without text, becomes an
            // anchor to #res=<id> or #stay=<id>.
            if (LinkMode && (cell.state == Reserved || cell.state == Occupied))
                content = QStringLiteral("<a href=\"#") +
                          (cell.state == Reserved ? QStringLiteral("res") : QStringLiteral("stay")) + QLatin1Char('=') +
                          QString::number(cell.bookId) + QStringLiteral("\">") + content + QStringLiteral("</a>");
            html += QStringLiteral("<td class=\"") + ClassOf(cell.state) + QStringLiteral("\">") + content +
                    QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    AppendBody(html);
}
