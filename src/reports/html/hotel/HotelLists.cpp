/*
 * Builds the hotel front desk's day lists as HTML and connects the hotel documents to the report
 * centre and the report server. Each list report's BuildBody appends the date form, then passes
 * one query to AppendRoomList: a shared SELECT followed by a day condition. AppendRoomList binds
 * ForDate's day through ParamsFor and writes one template row per room, or "No data" when there
 * are none. TDepartures reuses TArrivals's BuildBody and only swaps ListSql. HotelPages::Create
 * picks a report from a server path. RegisterHotelDocuments maps document ids to ShowDocument,
 * which sets ForDate from the context and renders the report.
 */
#include "reports/html/hotel/HotelLists.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/HotelDocuments.h"
#include "core/state/Flavour.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "reports/ReportRegistry.h"
#include "reports/html/ViewReport.h"
#include "reports/html/hotel/DeskReports.h"
#include "reports/html/hotel/HotelText.h"
#include "reports/html/hotel/Reservation.h"
#include "reports/html/hotel/RoomCalendar.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

// Named: the library builds in unity batches, where anonymous helpers of other files are in sight.
namespace HotelListsImpl {

// Appended instead of a table when a list query returns no rows.
const QString kNoData = QStringLiteral("<p>No data</p>");

// The list queries: reserved rooms of active reservations and stay rooms of checked-in stays, with the
// guest's name (first name left out when it has none) and country, by room code. The day's condition
// follows the FROM part.
const QString kReservedRooms = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as CountryName, "
    "StayResRoom.personsadults, StayResRoom.fromdate,  StayResRoom.todate  FROM (((Room INNER JOIN StayResRoom ON "
    "Room.roomid = StayResRoom.roomid)  inner join StayRes on StayRes.stayresid = StayResRoom.stayresid)  inner join "
    "Client on Client.clientid=StayRes.clientid)  left join Country on Client.countryid = Country.countryid ");
// Has the same columns as kReservedRooms, read from the stay tables, plus Stay.notes as column 6.
// AppendRoomList reads columns by position, so this SELECT order must match the indexes it uses.
// The left join to Country keeps guests without a country, and their country cell comes out empty.
const QString kStayRooms = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as CountryName, "
    "StayRoom.personsadults, StayRoom.fromdate,  StayRoom.todate, Stay.notes  FROM (((Room INNER JOIN StayRoom ON "
    "Room.roomid = StayRoom.roomid)  inner join Stay on Stay.stayid = StayRoom.stayid)  inner join "
    "Client on Client.clientid=Stay.clientid)  left join Country on Client.countryid = Country.countryid ");
// A room holds the night of the day when it starts before the day ends and ends on a later day.
const QString kReservedTonight = QStringLiteral(
    " where StayResRoom.fromdate < :dayto and StayResRoom.todate >= :nightend  and StayRes.status = 0  order by "
    "Room.code");
// Uses the same night rule for checked-in stays. Both :dayto and :nightend get the next day's
// midnight. So a stay ending at 11:00 the day after ForDate is listed, because its to-date is at
// or after that midnight. A stay ending at 23:00 on ForDate itself is not listed.
const QString kStayTonight =
    QStringLiteral(" where StayRoom.fromdate < :dayto and StayRoom.todate >= :nightend  and Stay.status = 0  order by "
                   "Room.code");
// Matches reservations whose from-date falls within ForDate's day, from its midnight up to but not
// including the next one; the time of day does not matter.
const QString kArriving = QStringLiteral(" where StayResRoom.fromdate >= :dayfrom and StayResRoom.fromdate < :dayto  "
                                         "and StayRes.status = 0  order by Room.code");
// Matches stays whose to-date falls within ForDate's day, so a room checking out at noon that day
// is listed as leaving.
const QString kLeaving = QStringLiteral(
    " where StayRoom.todate >= :dayfrom and StayRoom.todate < :dayto  and Stay.status = 0  order by Room.code");
// Counts the joined stay-room rows of the night, not distinct clients: one guest holding two rooms
// in one stay yields two joined rows and counts twice.
const QString kGuestCount = QStringLiteral(
    "SELECT Count(Client.clientid) as ClientCount  FROM Stay inner join StayRoom on Stay.stayid = StayRoom.stayid  "
    "inner join Client on Client.clientid=Stay.clientid  where StayRoom.fromdate < :dayto and StayRoom.todate >= "
    ":nightend  and Stay.status = 0 ");

// AppendRoomList sets each {$name} placeholder through SetVar under the same name.
const QString kRowTemplate = QStringLiteral("<tr><td>{$room}</td><td>{$guest}</td><td>{$persons}</td><td>{$country}"
                                            "</td><td>{$fromdate}</td><td>{$todate}</td></tr>");
// Adds the notes cell; used when AppendRoomList is called with withNotes.
const QString kStayRowTemplate =
    QStringLiteral("<tr><td>{$room}</td><td>{$guest}</td><td>{$persons}</td><td>{$country}</td><td>{$fromdate}</td>"
                   "<td>{$todate}</td><td>{$notes}</td></tr>");

// Short alias for HtmlEscape, applied to every text cell.
QString E(const QString& s) { return HtmlEscape(s); }

// A date field's text: the short date, and the time when the time of day is not zero.
QString DateTimeText(const QVariant& value) {
    // A null field gives an empty cell.
    if (value.isNull())
        return {};
    const QDateTime moment = value.toDateTime();
    if (!moment.isValid())
        return {};
    QString text = DateText::ShortDate(moment.date());
    // Midnight is treated as a date only. Any other time is appended in the locale's short format,
    // so a to-date at 11:00 shows as the short date followed by the time.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + QLocale().toString(moment.time(), QLocale::ShortFormat);
    return text;
}

// The day of ForDate as the query names it: ":dayfrom" its start, ":dayto" and ":nightend" the next
// day's start. Only the names the query holds are bound.
Db::Params ParamsFor(const QString& sql, const QDateTime& forDate) {
    Db::Params params;
    // Both bounds are midnights, so a time of day stored in ForDate never shifts the day.
    const QDateTime from(forDate.date(), QTime(0, 0));
    const QDateTime next(forDate.date().addDays(1), QTime(0, 0));
    // The checks look at the query text, so each query gets exactly the placeholders it names.
    // kArriving and kLeaving get :dayfrom and :dayto; the tonight queries and kGuestCount get
    // :dayto and :nightend.
    if (sql.contains(QLatin1String(":dayfrom")))
        params.add(QStringLiteral("dayfrom"), from);
    if (sql.contains(QLatin1String(":dayto")))
        params.add(QStringLiteral("dayto"), next);
    if (sql.contains(QLatin1String(":nightend")))
        params.add(QStringLiteral("nightend"), next);
    return params;
}

QString TableHead(bool withNotes) {
    // Only the Room heading goes through Tr. The Notes heading is added only for stay lists, so
    // the header has as many cells as kStayRowTemplate.
    QString head = QStringLiteral("<table><tr><th>") + E(Tr(1511, QStringLiteral("Room"))) +
                   QStringLiteral("</th><th>Guest</th><th>Persons</th>");
    head += withNotes ? QStringLiteral("<th>Country</th><th>From Date</th><th>To Date</th><th>Notes</th></tr>")
                      : QStringLiteral("<th>Country</th><th>From Date</th><th>To Date</th></tr>");
    return head;
}

// Appends the list of one day's rooms; false when there were none ("No data" appended).
bool AppendRoomList(TReport& report, Db::Database& db, const QString& sql, bool withNotes) {
    QSqlQuery q = Db::Sql::select(db, sql, ParamsFor(sql, report.ForDate));
    TTemplateEngine row(withNotes ? kStayRowTemplate : kRowTemplate);
    bool any = false;
    while (q.next()) {
        // The header is written together with the first row, so an empty result leaves no empty
        // table behind, only kNoData.
        if (!any)
            report.AppendBody(TableHead(withNotes));
        any = true;
        row.Reset();
        row.SetVar(QStringLiteral("room"), E(q.value(0).toString()));
        row.SetVar(QStringLiteral("guest"), E(q.value(1).toString()));
        row.SetVar(QStringLiteral("country"), E(q.value(2).toString()));
        // Persons is numeric and is not escaped; a null count gives an empty cell.
        row.SetVar(QStringLiteral("persons"), q.value(3).isNull() ? QString() : q.value(3).toString());
        row.SetVar(QStringLiteral("fromdate"), E(DateTimeText(q.value(4))));
        row.SetVar(QStringLiteral("todate"), E(DateTimeText(q.value(5))));
        if (withNotes)
            row.SetVar(QStringLiteral("notes"), E(q.value(6).toString().left(100)));
        report.AppendBody(row.GetResult());
    }
    if (!any) {
        report.AppendBody(kNoData);
        return false;
    }
    report.AppendBody(QStringLiteral("</table>"));
    return true;
}

// Each registered document id instantiates this with its own report class. The report is
// default-constructed and covers the context's date from midnight.
template <class Report> void ShowDocument(const Reports::DocumentContext& context, QWidget* parent) {
    Report report;
    report.ForDate = QDateTime(context.forDate, QTime(0, 0));
    ViewReport::ShowHtmlReport(report.Render(), false, parent);
}

} // namespace HotelListsImpl

THotelReport::THotelReport() : m_db(frmDM().co()) {}

THotelReport::THotelReport(Db::Database& db) : m_db(db) {}

TReservationList::TReservationList() { Title = QStringLiteral("Reservation List"); }

TReservationList::TReservationList(Db::Database& db) : THotelReport(db) { Title = QStringLiteral("Reservation List"); }

void TReservationList::BuildBody() {
    AppendDateForm();
    HotelListsImpl::AppendRoomList(*this, DB(), HotelListsImpl::kReservedRooms + HotelListsImpl::kReservedTonight,
                                   false);
}

TStaysList::TStaysList() { Title = QStringLiteral("Stays List"); }

TStaysList::TStaysList(Db::Database& db) : THotelReport(db) { Title = QStringLiteral("Stays List"); }

void TStaysList::BuildBody() {
    AppendDateForm();
    HotelListsImpl::AppendRoomList(*this, DB(), HotelListsImpl::kStayRooms + HotelListsImpl::kStayTonight, true);
    // Counted after the list with the same night bounds as kStayTonight, so the total refers to
    // the listed night. GuestCount stays readable after BuildBody.
    GuestCount = Db::Sql::value(DB(), HotelListsImpl::kGuestCount,
                                HotelListsImpl::ParamsFor(HotelListsImpl::kGuestCount, ForDate))
                     .toInt();
    AppendBody(QStringLiteral("<p>Total Number of Guests: ") + QString::number(GuestCount) + QStringLiteral("</p>"));
}

// Fixes the arrivals query at construction; TDepartures replaces it in its own constructor, which
// runs after this one.
TArrivals::TArrivals() : ListSql(HotelListsImpl::kReservedRooms + HotelListsImpl::kArriving) {
    Title = QStringLiteral("Arrivals");
}

TArrivals::TArrivals(Db::Database& db)
    : THotelReport(db), ListSql(HotelListsImpl::kReservedRooms + HotelListsImpl::kArriving) {
    Title = QStringLiteral("Arrivals");
}

void TArrivals::BuildBody() {
    AppendDateForm();
    HotelListsImpl::AppendRoomList(*this, DB(), ListSql, false);
}

// Runs after TArrivals's default constructor, so it overwrites the Title and ListSql set there.
// The inherited BuildBody then lists stays whose to-date falls in ForDate's day, without the notes
// column.
TDepartures::TDepartures() {
    Title = QStringLiteral("Departures");
    ListSql = HotelListsImpl::kStayRooms + HotelListsImpl::kLeaving;
}

TDepartures::TDepartures(Db::Database& db) : TArrivals(db) {
    Title = QStringLiteral("Departures");
    ListSql = HotelListsImpl::kStayRooms + HotelListsImpl::kLeaving;
}

namespace HotelPages {

std::unique_ptr<TReport> Create(const QString& path, Db::Database& db) {
    // Outside the hotel product flavour no path resolves.
    if (!POSUtils::IsHotelFlavour(POSUtils::ProductFlavour()))
        return nullptr;
    // Paths match after trimming and lowercasing, so " StaysList " selects TStaysList.
    const QString p = path.trimmed().toLower();
    if (p == QLatin1String("reslist"))
        return std::make_unique<TReservationList>(db);
    if (p == QLatin1String("stayslist"))
        return std::make_unique<TStaysList>(db);
    if (p == QLatin1String("arrivals"))
        return std::make_unique<TArrivals>(db);
    if (p == QLatin1String("departures"))
        return std::make_unique<TDepartures>(db);
    if (p == QLatin1String("roomcal"))
        return std::make_unique<TRoomCalendar>(db); // without links: the browser has no pages to open
    return nullptr;
}

void RegisterHotelDocuments() {
    Reports::RegisterDocumentReport(47, &HotelListsImpl::ShowDocument<TReservationList>);
    Reports::RegisterDocumentReport(48, &HotelListsImpl::ShowDocument<TArrivals>);
    Reports::RegisterDocumentReport(49, &HotelListsImpl::ShowDocument<TDepartures>);
    Reports::RegisterDocumentReport(62, &HotelListsImpl::ShowDocument<TStaysList>);
    // Document 65's report is constructed from the whole context, so it gets its own lambda
    // instead of ShowDocument.
    Reports::RegisterDocumentReport(65, [](const Reports::DocumentContext& context, QWidget* parent) {
        TFolioList report(context);
        ViewReport::ShowHtmlReport(report.Render(), false, parent);
    });
    Reports::RegisterDocumentReport(66, &HotelListsImpl::ShowDocument<TNightAuditSummary>);
    Reports::RegisterDocumentReport(69, &HotelListsImpl::ShowDocument<THotelDailySales>);
    // Core services reach these pages through the installed makers. Each call builds a fresh
    // report on the given connection with the given arguments and returns what Render returns.
    Services::SetRoomCalendarMaker([](Db::Database& db, const QDate& month, bool linkMode) {
        return TRoomCalendar(db, month, linkMode).Render();
    });
    Services::SetReservationPageMaker([](Db::Database& db, int reservationId, int clientId) {
        return TReservation(db, reservationId, clientId).Render();
    });
}

} // namespace HotelPages
