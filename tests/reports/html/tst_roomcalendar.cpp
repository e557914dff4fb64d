// The rooms calendar of March 2026 over four rooms: bookings clipped to the month at both ends, a
// stay winning the night it shares with a reservation, cancelled and checked-out bookings left out,
// links in link mode only (also on cells without a name), escaping; the page the hotel pages reach
// through the service.

#include "reports/html/hotel/HotelLists.h"
#include "reports/html/hotel/RoomCalendar.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/services/HotelDocuments.h"
#include "core/state/Flavour.h"

#include <QRegularExpression>
#include <QtTest>

using namespace TestSupport;

namespace {

const QDate kMonth(2026, 3, 1);
QDateTime On(int month, int day, int h = 0) { return QDateTime(QDate(2026, month, day), QTime(h, 0)); }

struct CellOf {
    QString cls;
    QString content;
};

// The table's rows of cells, as emitted.
QList<QList<CellOf>> Grid(const QString& page) {
    QList<QList<CellOf>> rows;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td class=\"([a-z]+)\">(.*?)</td>"));
    for (auto r = row.globalMatch(page); r.hasNext();) {
        QList<CellOf> cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();) {
            const auto m = c.next();
            cells.append({m.captured(1), m.captured(2)});
        }
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestRoomCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bookingsClippedToTheMonth();
    void stayWinsTheSharedNight();
    void linksOnlyInLinkMode();
    void serviceAndServerPage();

private:
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_copy.db(), QString::fromUtf8(sql), params).toInt();
    }
    int client(const char* first, const char* last) {
        return insert("insert into client (fname, lname) values (?, ?) returning clientid",
                      {QString::fromUtf8(first), QString::fromUtf8(last)});
    }
    int room(const char* code) {
        return insert("insert into room (code) values (?) returning roomid", {QString::fromUtf8(code)});
    }
    int reservation(int clientId, int status, int roomId, const QDateTime& from, const QDateTime& to) {
        const int res = insert("insert into stayres (clientid, status, fromdate, todate) values (?, ?, ?, ?) "
                               "returning stayresid",
                               {clientId, status, from, to});
        insert("insert into stayresroom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?) "
               "returning stayresroomid",
               {res, roomId, from, to});
        return res;
    }
    int stay(int clientId, int status, int roomId, const QDateTime& from, const QDateTime& to) {
        const int s = insert("insert into stay (clientid, status, sdate, edate) values (?, ?, ?, ?) returning stayid",
                             {clientId, status, from, to});
        insert("insert into stayroom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?) returning stayroomid",
               {s, roomId, from, to});
        return s;
    }
    QList<QList<CellOf>> grid(bool linkMode) {
        TRoomCalendar calendar(m_copy.db(), kMonth.addDays(14), linkMode);
        return Grid(calendar.Render());
    }

    TemplateCopy m_copy;
    int m_early = 0, m_late = 0, m_shared = 0, m_sharedStay = 0;
};

void TestRoomCalendar::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
    const int ann = client("Ann", "Lee"), bob = client("Bob", "<b>Bold</b>"), cy = client("Cy", "Gone");
    const int r101 = room("101"), r102 = room("102"), r103 = room("103");
    room("<R4>");
    // 101: from the 28th of last month to the 3rd (nights 1 and 2 of March); before it one that ended on
    // the 1st (its last night is in February); a cancelled one later.
    m_early = reservation(ann, 0, r101, On(2, 28, 14), On(3, 3, 11));
    reservation(cy, 0, r101, On(2, 20), On(3, 1, 10));
    reservation(cy, 2, r101, On(3, 20), On(3, 22));
    // 102: a stay from the 30th to the 1st of next month: the month's last day; a checked-out one before.
    m_late = stay(bob, 0, r102, On(3, 30, 15), On(4, 1, 11));
    stay(cy, 1, r102, On(3, 5), On(3, 8));
    // 103: reserved 10th-13th, a stay 11th-12th.
    m_shared = reservation(ann, 0, r103, On(3, 10), On(3, 13));
    m_sharedStay = stay(bob, 0, r103, On(3, 11), On(3, 12));
}

void TestRoomCalendar::bookingsClippedToTheMonth() {
    const QList<QList<CellOf>> rows = grid(false);
    QCOMPARE(rows.size(), 5); // the header and four rooms in code order
    QCOMPARE(rows[0].size(), 32);
    QCOMPARE(rows[0][0].content, QStringLiteral("Room \\ Day"));
    QCOMPARE(rows[0][31].content, QStringLiteral("31"));
    QCOMPARE(rows[0][31].cls, QStringLiteral("header"));
    QCOMPARE(rows[1][0].content, QStringLiteral("101"));
    QCOMPARE(rows[4][0].content, QStringLiteral("&lt;R4&gt;"));
    // 101: days 1 and 2 reserved, the name in day 1; day 3 and the cancelled nights free.
    const QList<CellOf>& r101 = rows[1];
    QCOMPARE(r101[1].cls, QStringLiteral("reserved"));
    QCOMPARE(r101[1].content, QStringLiteral("Ann Lee"));
    QCOMPARE(r101[2].cls, QStringLiteral("reserved"));
    QCOMPARE(r101[2].content, QString());
    QCOMPARE(r101[3].cls, QStringLiteral("empty"));
    QCOMPARE(r101[20].cls, QStringLiteral("empty"));
    QCOMPARE(r101[20].content, QString());
    // 102: the stay ending on the 1st of next month holds the 30th and the 31st; the checked-out one nothing.
    const QList<CellOf>& r102 = rows[2];
    QCOMPARE(r102[29].cls, QStringLiteral("empty"));
    QCOMPARE(r102[30].cls, QStringLiteral("occupied"));
    QCOMPARE(r102[30].content, QStringLiteral("Bob &lt;b&gt;Bold&lt;/b&gt;"));
    QCOMPARE(r102[31].cls, QStringLiteral("occupied"));
    for (int d = 5; d <= 8; ++d)
        QCOMPARE(r102[d].cls, QStringLiteral("empty"));
    // Nothing on the fourth room.
    for (int d = 1; d <= 31; ++d)
        QCOMPARE(rows[4][d].cls, QStringLiteral("empty"));
}

void TestRoomCalendar::stayWinsTheSharedNight() {
    const QList<CellOf> r103 = grid(false)[3];
    QCOMPARE(r103[10].cls, QStringLiteral("reserved"));
    QCOMPARE(r103[10].content, QStringLiteral("Ann Lee"));
    QCOMPARE(r103[11].cls, QStringLiteral("occupied"));
    QCOMPARE(r103[11].content, QStringLiteral("Bob &lt;b&gt;Bold&lt;/b&gt;"));
    QCOMPARE(r103[12].cls, QStringLiteral("reserved"));
    QCOMPARE(r103[13].cls, QStringLiteral("empty"));
}

void TestRoomCalendar::linksOnlyInLinkMode() {
    const QList<QList<CellOf>> rows = grid(true);
    const auto link = [](const char* kind, int id, const QString& text) {
        return QStringLiteral("<a href=\"#%1=%2\">%3</a>").arg(QLatin1String(kind)).arg(id).arg(text);
    };
    QCOMPARE(rows[1][1].content, link("res", m_early, QStringLiteral("Ann Lee")));
    QCOMPARE(rows[1][2].content, link("res", m_early, QString())); // no name, still a link
    QCOMPARE(rows[2][31].content, link("stay", m_late, QString()));
    QCOMPARE(rows[3][11].content, link("stay", m_sharedStay, QStringLiteral("Bob &lt;b&gt;Bold&lt;/b&gt;")));
    QCOMPARE(rows[3][12].content, link("res", m_shared, QString()));
    QCOMPARE(rows[1][3].content, QString()); // a free night links nowhere
    TRoomCalendar plain(m_copy.db(), kMonth, false);
    const QString page = plain.Render();
    QVERIFY2(!page.contains(QStringLiteral("<a ")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<p>Month: March 2026</p>")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral(".reserved {width:3%; background-color: #CDFFCD;}")), qPrintable(page));
}

// The hotel pages reach the calendar through the service once the reports installed it; the report
// server's roomcal page has no links.
void TestRoomCalendar::serviceAndServerPage() {
    QVERIFY(Services::RoomCalendarPage(m_copy.db(), kMonth, true).isEmpty());
    HotelPages::RegisterHotelDocuments();
    const QString linked = Services::RoomCalendarPage(m_copy.db(), kMonth.addDays(3), true);
    QVERIFY2(linked.contains(QStringLiteral("<a href=\"#res=%1\">Ann Lee</a>").arg(m_early)), qPrintable(linked));
    Services::SetRoomCalendarMaker({});

    POSUtils::ScopedFlavour hotel(2);
    std::unique_ptr<TReport> page = HotelPages::Create(QStringLiteral("roomcal"), m_copy.db());
    QVERIFY(page);
    page->ForDate = QDateTime(kMonth.addDays(20), QTime(0, 0));
    const QString served = page->Render();
    QVERIFY2(served.contains(QStringLiteral("<td class=\"reserved\">Ann Lee</td>")), qPrintable(served));
    QVERIFY(!served.contains(QStringLiteral("<a ")));
}

QTEST_GUILESS_MAIN(TestRoomCalendar)
#include "tst_roomcalendar.moc"
