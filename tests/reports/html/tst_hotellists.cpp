// The front desk's day lists over one small hotel: a reservation held over the day, one arriving on it,
// one that ended that morning, a cancelled one; a stay arriving in the afternoon, one leaving at 11:00,
// one checked out the same day. Each list must hold exactly its rooms, the times of day included.

#include "reports/html/hotel/HotelLists.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/state/Flavour.h"
#include "core/text/ShortDate.h"

#include <QRegularExpression>
#include <QtTest>

using namespace TestSupport;

namespace {

// kDay is the day every list is rendered for, and every date in the data is an offset from it.
// Moving it moves the whole scenario, and the expected rooms stay the same.
const QDate kDay(2026, 3, 14);
// At turns an offset in days and a time of day into a date-time from kDay. For example, At(-1, 14,
// 0) is 13 March 2026 at 14:00, and At(2) is 16 March at midnight.
QDateTime At(int dayOffset, int h = 0, int m = 0) { return QDateTime(kDay.addDays(dayOffset), QTime(h, m)); }

// HotelDay inserts the fixed scenario into one database. Build writes country id 990 and new rooms
// each time it runs, so initTestCase runs it once, and every test after it only reads.
class HotelDay {
public:
    explicit HotelDay(Db::Database& db) : m_db(db) {}

    void Build() {
        // Only Ann gets this country. The other clients pass a null country, which is why row 102
        // in rowsAndEscaping expects an empty country cell.
        exec("insert into country (countryid, name) values (990, 'Ruritania')", {});
        const int ann = client("Ann", "Lee", 990);
        // Bob has a null first name and markup in his last name. rowsAndEscaping expects this to
        // show as the last name alone, escaped as Bo &lt;b&gt;.
        const int bob = client({}, "Bo <b>", {});
        const int cy = client("Cy", "Cancelled", {});
        const int dee = client("Dee", "Early", {});
        // Reservations: 101 held from yesterday afternoon to tomorrow, 102 arriving today, 103 the same
        // but cancelled, 104 ended this morning.
        reservation(ann, 0, room("101"), 2, At(-1, 14, 0), At(1));
        reservation(bob, 0, room("102"), 1, At(0), At(3));
        // 103 has the same arrival day as 102 but status 2. No list on any tested day contains
        // 103.
        reservation(cy, 2, room("103"), 2, At(0), At(2));
        // 104 ends at 10:00 today. It is missing from today's reservation list, but the list for
        // the day before includes it.
        reservation(dee, 0, room("104"), 1, At(-2), At(0, 10, 0));
        // Stays: 201 arriving this afternoon, 202 leaving at 11:00, 203 left today already.
        stay(ann, 0, room("201"), 3, At(0, 15, 0), At(2), "Late & quiet <room>");
        // 202 ends at 11:00 today. Today it is in the departures but not in the stays list.
        stay(bob, 0, room("202"), 2, At(-3), At(0, 11, 0), "");
        // 203 has status 1, and its dates cover the day before. Even so, the stays list for that
        // day shows only 202.
        stay(dee, 1, room("203"), 1, At(-2), At(0));
    }

private:
    // insert runs a statement ending in "returning …" and reads its single value as an int id. The
    // statements here return the new row's key.
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_db, QString::fromUtf8(sql), params).toInt();
    }
    void exec(const char* sql, const Db::Params& params) { Db::Sql::exec(m_db, QString::fromUtf8(sql), params); }
    // The first name and the country are QVariant so that {} inserts a null. The last name is
    // always given.
    int client(const QVariant& first, const char* last, const QVariant& country) {
        return insert("insert into client (fname, lname, countryid) values (?, ?, ?) returning clientid",
                      {first, QString::fromUtf8(last), country});
    }
    int room(const char* code) {
        return insert("insert into room (code) values (?) returning roomid", {QString::fromUtf8(code)});
    }
    // reservation writes the header row and then one room row with the same dates, the given
    // adults and no children. The id returned by the first insert links the two rows.
    void reservation(int clientId, int status, int roomId, int adults, const QDateTime& from, const QDateTime& to) {
        const int res = insert("insert into stayres (clientid, status, fromdate, todate) values (?, ?, ?, ?) "
                               "returning stayresid",
                               {clientId, status, from, to});
        exec("insert into stayresroom (stayresid, roomid, personsadults, personschilds, fromdate, todate) "
             "values (?, ?, ?, 0, ?, ?)",
             {res, roomId, adults, from, to});
    }
    void stay(int clientId, int status, int roomId, int adults, const QDateTime& from, const QDateTime& to,
              const char* notes = "") {
        // stay follows the same two-step pattern as reservation: the stay row, with its notes, and
        // then its room row.
        const int s = insert("insert into stay (clientid, status, sdate, edate, notes) values (?, ?, ?, ?, ?) "
                             "returning stayid",
                             {clientId, status, from, to, QString::fromUtf8(notes)});
        exec("insert into stayroom (stayid, roomid, personsadults, personschilds, fromdate, todate) "
             "values (?, ?, ?, 0, ?, ?)",
             {s, roomId, adults, from, to});
    }

    // HotelDay only holds a reference, so the database must outlive it. Build is called on a
    // temporary.
    Db::Database& m_db;
};

// RenderOf renders one report type for a day, always at 12:00. For example,
// RenderOf<TArrivals>(db, kDay.addDays(-1)) renders for 13 March at noon.
template <class Report> QString RenderOf(Db::Database& db, const QDate& day = kDay) {
    Report report(db);
    report.ForDate = QDateTime(day, QTime(12, 0));
    return report.Render();
}

// The first cell of each row of the page's table: the rooms listed, in order.
QStringList Rooms(const QString& page) {
    QStringList rooms;
    // The pattern matches only a <td> that opens a row and has no markup inside it. Header rows
    // use <th>, so they are skipped. The regex is static, so it is compiled once.
    static const QRegularExpression cell(QStringLiteral("<tr><td>([^<]*)</td>"));
    for (auto it = cell.globalMatch(page); it.hasNext();)
        rooms << it.next().captured(1);
    return rooms;
}

// D formats a day the way the pages format their date cells, so expected strings match whatever
// the locale produces.
QString D(int offset) { return DateText::ShortDate(kDay.addDays(offset)); }

} // namespace

class TestHotelLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The expected dates and times are built with the default locale, so it is fixed to US
        // English before anything renders.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
        HotelDay(m_copy.db()).Build();
    }
    void eachListHoldsItsRooms();
    void rowsAndEscaping();
    void emptyDay();
    void serverPathsInTheHotelLinesOnly();

private:
    TemplateCopy m_copy;
};

// Each list is checked on several days, including both sides of the times of day set in Build.
void TestHotelLists::eachListHoldsItsRooms() {
    Db::Database& db = m_copy.db();
    // 101 was held over from yesterday, and 102 arrives today. 103 is cancelled, and 104 ended at
    // 10:00.
    QCOMPARE(Rooms(RenderOf<TReservationList>(db)), QStringList({QStringLiteral("101"), QStringLiteral("102")}));
    // 101 arrived yesterday, so only 102 counts as an arrival today.
    QCOMPARE(Rooms(RenderOf<TArrivals>(db)), QStringList({QStringLiteral("102")}));
    // 202 leaves at 11:00: not in the house tonight, but among the departures.
    QCOMPARE(Rooms(RenderOf<TStaysList>(db)), QStringList({QStringLiteral("201")}));
    QCOMPARE(Rooms(RenderOf<TDepartures>(db)), QStringList({QStringLiteral("202")}));
    // The day before: 101 arrives at 14:00 (a time of day on the arrival day), 202 is in the house.
    QCOMPARE(Rooms(RenderOf<TArrivals>(db, kDay.addDays(-1))), QStringList({QStringLiteral("101")}));
    // On 13 March, 104 is still held (it ends on the 14th at 10:00), and 101 arrives that
    // afternoon. 102 starts on the 14th, so it is absent.
    QCOMPARE(Rooms(RenderOf<TReservationList>(db, kDay.addDays(-1))),
             QStringList({QStringLiteral("101"), QStringLiteral("104")}));
    // 203 is checked out.
    QCOMPARE(Rooms(RenderOf<TStaysList>(db, kDay.addDays(-1))), QStringList({QStringLiteral("202")}));
    // 201 ends at midnight on 16 March, so two days on it shows up among the departures.
    QCOMPARE(Rooms(RenderOf<TDepartures>(db, kDay.addDays(2))), QStringList({QStringLiteral("201")}));
}

void TestHotelLists::rowsAndEscaping() {
    Db::Database& db = m_copy.db();
    const QString reservations = RenderOf<TReservationList>(db);
    QVERIFY2(reservations.contains(QStringLiteral("<h1>Reservation List</h1>")), qPrintable(reservations));
    QVERIFY2(reservations.contains(QStringLiteral("<table><tr><th>Room</th><th>Guest</th><th>Persons</th><th>Country"
                                                  "</th><th>From Date</th><th>To Date</th></tr>")),
             qPrintable(reservations));
    // The From cell of 101 shows the date followed by the locale's short time, because the
    // reservation starts at 14:00. The To cell, at midnight, shows the date alone.
    QVERIFY2(reservations.contains(QStringLiteral("<tr><td>101</td><td>Ann Lee</td><td>2</td><td>Ruritania</td><td>") +
                                   D(-1) + QLatin1Char(' ') + QLocale().toString(QTime(14, 0), QLocale::ShortFormat) +
                                   QStringLiteral("</td><td>") + D(1) + QStringLiteral("</td></tr>")),
             qPrintable(reservations));
    // No first name: the last name alone; markup in names escaped.
    QVERIFY2(reservations.contains(QStringLiteral("<tr><td>102</td><td>Bo &lt;b&gt;</td><td>1</td><td></td>")),
             qPrintable(reservations));
    // The reservation list carries the date form, with its ForDate input.
    QVERIFY2(reservations.contains(QStringLiteral("name=\"ForDate\"")), qPrintable(reservations));

    const QString stays = RenderOf<TStaysList>(db);
    QVERIFY2(stays.contains(QStringLiteral("<th>To Date</th><th>Notes</th></tr>")), qPrintable(stays));
    QVERIFY2(stays.contains(QStringLiteral("<td>Late &amp; quiet &lt;room&gt;</td></tr></table>")), qPrintable(stays));
    // Only 201 is in the house today, so the total is 1.
    QVERIFY2(stays.contains(QStringLiteral("<p>Total Number of Guests: 1</p>")), qPrintable(stays));
    // One per stay room, whatever its persons.
    TStaysList next(db);
    // The day is set to tomorrow at midnight, and Render is called only for its side effect on
    // GuestCount.
    next.ForDate = QDateTime(kDay.addDays(1), QTime(0, 0));
    next.Render();
    // 201 has three adults, yet GuestCount is 1.
    QCOMPARE(next.GuestCount, 1);
    QCOMPARE(RenderOf<TDepartures>(db).contains(QStringLiteral("<h1>Departures</h1>")), true);
}

void TestHotelLists::emptyDay() {
    Db::Database& db = m_copy.db();
    // No data falls on a day 30 days after kDay, so every list is empty.
    const QDate quiet = kDay.addDays(30);
    for (const QString& page :
         {RenderOf<TReservationList>(db, quiet), RenderOf<TArrivals>(db, quiet), RenderOf<TDepartures>(db, quiet)}) {
        // Each of these three lists replaces its table with a No data paragraph.
        QVERIFY2(page.contains(QStringLiteral("<p>No data</p>")) && !page.contains(QStringLiteral("<table>")),
                 qPrintable(page));
    }
    // The stays list still counts its guests.
    const QString stays = RenderOf<TStaysList>(db, quiet);
    // The stays list writes its guest total even with no rows, as 0 right after No data.
    QVERIFY2(stays.contains(QStringLiteral("<p>No data</p><p>Total Number of Guests: 0</p>")), qPrintable(stays));
}

void TestHotelLists::serverPathsInTheHotelLinesOnly() {
    Db::Database& db = m_copy.db();
    // In flavours 2 and 5, each of the five hotel paths creates a page, and a path that is not a
    // hotel path creates none.
    for (int flavour : {2, 5}) {
        // ScopedFlavour sets the flavour for one pass of the loop body.
        POSUtils::ScopedFlavour hotel(flavour);
        for (const char* path : {"reslist", "stayslist", "arrivals", "departures", "roomcal"})
            QVERIFY2(HotelPages::Create(QString::fromLatin1(path), db), path);
        QVERIFY(!HotelPages::Create(QStringLiteral("salesbyitem"), db));
    }
    // In flavours 0, 1 and 3, even a hotel path creates no page.
    for (int flavour : {0, 1, 3}) {
        POSUtils::ScopedFlavour other(flavour);
        QVERIFY(!HotelPages::Create(QStringLiteral("reslist"), db));
    }
}

// The lists are checked as HTML strings, so the test needs no GUI.
QTEST_GUILESS_MAIN(TestHotelLists)
#include "tst_hotellists.moc"
