// The reservation printout priced as the hotel posts: a daily room over three nights at each night's
// own rate, a room charged at check-out in one row for the whole stay, the same figures as the charges
// PostRoomCharges posts for a stay of those rooms, taxes added or included, a column and a total per
// enabled tax, a stay far beyond 255 nights in one row, and the escaped head.

#include "reports/html/hotel/HotelLists.h"
#include "reports/html/hotel/Reservation.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/services/HotelDocuments.h"
#include "core/services/RoomChargePlan.h"
#include "core/state/Clock.h"
#include "core/state/Settings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "hotel/charges/RoomCharges.h"

#include <QRegularExpression>
#include <QtTest>

using namespace TestSupport;

namespace {

QDateTime On(int month, int day, int h = 0) { return QDateTime(QDate(2026, month, day), QTime(h, 0)); }
QString D(int month, int day) { return DateText::ShortDate(QDate(2026, month, day)); }
QString A(double x) { return POSUtils::FormatAmount(x); }

// The priced rows of the page (room, from, to, then the tax cells and the amount).
QList<QStringList> Rows(const QString& page) {
    QList<QStringList> rows;
    const int start = page.indexOf(QStringLiteral("<th>Total</th></tr>"));
    const int end = page.indexOf(QStringLiteral("<tr><td colspan=\"3\">Grand total</td>"));
    if (start < 0 || end < 0)
        return rows;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    for (auto r = row.globalMatch(page.mid(start, end - start)); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << c.next().captured(1);
        rows << cells;
    }
    return rows;
}

} // namespace

class TestReservation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { Services::SetRoomChargePlanner({}); }
    void dailyAndAtCheckOut();
    void sameFiguresAsThePostedCharges();
    void taxesAreIncluded();
    void longStayInOneRow();
    void headEscapedAndService();

private:
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_copy.db(), QString::fromUtf8(sql), params).toInt();
    }
    int roomType(double price, int period) {
        return insert("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, applytax3, applytax4, "
                      "applytax5, applytax6) values ('T', ?, ?, '1', '0', '1', '0', '0', '0') returning roomtypeid",
                      {price, period});
    }
    int room(const char* code, int type) {
        return insert("insert into room (code, roomtypeid) values (?, ?) returning roomid",
                      {QString::fromUtf8(code), type});
    }
    // A season of the type covering one day, every weekday.
    void season(int type, const QDate& day, double price) {
        insert("insert into roomsched (roomtypeid, fromdate, todate, priceday, dmonday, dtuesday, dwednesday, "
               "dthursday, dfriday, dsaturday, dsunday) values (?, ?, ?, ?, '1', '1', '1', '1', '1', '1', '1') "
               "returning roomschedid",
               {type, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59)), price});
    }
    int reservation(const QList<std::pair<int, std::pair<QDateTime, QDateTime>>>& rooms, const char* notes = "") {
        const int res = insert(
            "insert into stayres (clientid, status, fromdate, todate, notes, pono, podate) values "
            "(?, 0, ?, ?, ?, 'PO<7>', ?) returning stayresid",
            {m_guest, rooms.first().second.first, rooms.first().second.second, QString::fromUtf8(notes), On(2, 1)});
        for (const auto& r : rooms)
            insert("insert into stayresroom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?) "
                   "returning stayresroomid",
                   {res, r.first, r.second.first, r.second.second});
        return res;
    }
    QString render(int res) { return TReservation(m_copy.db(), res, m_guest).Render(); }

    TemplateCopy m_copy;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    int m_guest = 0, m_daily = 0, m_checkOut = 0, m_dailyRoom = 0, m_checkOutRoom = 0;
};

void TestReservation::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
    HotelDBLogic::InstallRoomChargePlanner();
    m_guest = insert("insert into client (fname, lname) values ('Ann', 'Lee & Co') returning clientid", {});
    // Daily at 100, 120 on the 11th; at check-out 80, 95 on the 21st.
    m_daily = roomType(100, HotelDBLogic::RoomChargePeriod::Daily);
    m_checkOut = roomType(80, HotelDBLogic::RoomChargePeriod::InCheckOut);
    season(m_daily, QDate(2026, 3, 11), 120);
    season(m_checkOut, QDate(2026, 3, 21), 95);
    m_dailyRoom = room("D1", m_daily);
    m_checkOutRoom = room("<C2>", m_checkOut);
}

// Taxes 1 (10 %) and 2 (5 %) on, 3 off; the types apply taxes 1 and 3.
void TestReservation::init() {
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    s.CalcTax = {true, true, false, false, false, false};
    s.TaxRate = {10, 5, 0, 0, 0, 0};
    s.TaxName[0] = QStringLiteral("VAT");
    s.TaxName[1] = QStringLiteral("City <tax>");
    s.TaxesAreIncluded = false;
    POSUtils::MoneySettings money;
    money.taxRate = s.TaxRate;
    m_money = std::make_unique<POSUtils::ScopedMoneySettings>(money);
}

void TestReservation::dailyAndAtCheckOut() {
    const int res =
        reservation({{m_dailyRoom, {On(3, 10, 14), On(3, 13, 11)}}, {m_checkOutRoom, {On(3, 1, 14), On(3, 4, 11)}}});
    const QString page = render(res);
    QVERIFY2(page.contains(QStringLiteral("<table><tr><th>Room</th><th>From</th><th>To</th><th>VAT</th><th>City "
                                          "&lt;tax&gt;</th><th>Total</th></tr>")),
             qPrintable(page));
    const QList<QStringList> rows = Rows(page);
    // Three nights of the daily room at their own rates (the 11th in season), tax 1 added; tax 2 is
    // not applied by the type.
    const QList<QStringList> expected = {
        {QStringLiteral("D1"), D(3, 10), D(3, 11), A(10), A(0), A(110)},
        {QStringLiteral("D1"), D(3, 11), D(3, 12), A(12), A(0), A(132)},
        {QStringLiteral("D1"), D(3, 12), D(3, 13), A(10), A(0), A(110)},
        // One row for the whole stay at check-out: 3 x 80.
        {QStringLiteral("&lt;C2&gt;"), D(3, 1), D(3, 4), A(24), A(0), A(264)},
    };
    QCOMPARE(rows, expected);
    QVERIFY2(page.contains(QStringLiteral("<tr><td colspan=\"3\">Grand total</td><td>") + A(56) +
                           QStringLiteral("</td><td>") + A(0) + QStringLiteral("</td><td>") + A(616) +
                           QStringLiteral("</td></tr></table>")),
             qPrintable(page));
}

// The printout of a stay's rooms shows what PostRoomCharges posts for them, also at check-out across a
// season (each night at its own rate).
void TestReservation::sameFiguresAsThePostedCharges() {
    const QList<std::pair<int, std::pair<QDateTime, QDateTime>>> rooms = {
        {m_dailyRoom, {On(3, 10, 14), On(3, 13, 11)}}, {m_checkOutRoom, {On(3, 20, 14), On(3, 23, 11)}}};
    const QString page = render(reservation(rooms));
    const int stay = insert("insert into stay (clientid, status) values (?, 0) returning stayid", {m_guest});
    for (const auto& r : rooms)
        insert("insert into stayroom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?) returning stayroomid",
               {stay, r.first, r.second.first, r.second.second});
    const HotelDBLogic::PostResult posted = HotelDBLogic::PostRoomCharges(m_copy.db(), stay);
    QVERIFY2(posted.ok, qPrintable(posted.error));
    QList<QStringList> charges;
    QSqlQuery q =
        Db::Sql::select(m_copy.db(),
                        QStringLiteral("select Room.code, fromdate, todate, tax1, tax2, total from RoomCharge "
                                       "inner join Room on Room.roomid=RoomCharge.roomid where stayid=? "
                                       "order by roomchargeid"),
                        {stay});
    while (q.next())
        charges << QStringList{HtmlEscape(q.value(0).toString()),        DateText::ShortDate(q.value(1).toDate()),
                               DateText::ShortDate(q.value(2).toDate()), A(Db::DecimalValue(q.value(3))),
                               A(Db::DecimalValue(q.value(4))),          A(Db::DecimalValue(q.value(5)))};
    QCOMPARE(charges.size(), 4);
    QCOMPARE(Rows(page), charges);
    QCOMPARE(charges.last().last(), A((80 + 95 + 80) * 1.1));
}

// Included taxes: the row amount is the room price, the tax cells the parts of it.
void TestReservation::taxesAreIncluded() {
    POSUtils::EditSettings().TaxesAreIncluded = true;
    POSUtils::MoneySettings money = POSUtils::CurrentMoneySettings();
    money.taxesAreIncluded = true;
    POSUtils::ScopedMoneySettings included(money);
    const int res = reservation({{m_dailyRoom, {On(4, 1), On(4, 2)}}});
    const QList<QStringList> rows = Rows(render(res));
    POSUtils::EditSettings().TaxesAreIncluded = false;
    QCOMPARE(rows, QList<QStringList>({{QStringLiteral("D1"), D(4, 1), D(4, 2), A(100 - 100 / 1.1), A(0), A(100)}}));
}

// 300 nights at check-out: one row of 300 x 80 (no count kept in a byte).
void TestReservation::longStayInOneRow() {
    const int res = reservation({{m_checkOutRoom, {On(5, 1), On(5, 1).addDays(300)}}});
    const QList<QStringList> rows = Rows(render(res));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][2], DateText::ShortDate(QDate(2026, 5, 1).addDays(300)));
    QCOMPARE(rows[0].last(), A(300 * 80 * 1.1));
}

void TestReservation::headEscapedAndService() {
    Clock::ScopedClock clock(On(6, 15, 9));
    const int res = reservation({{m_dailyRoom, {On(6, 20), On(6, 21)}}}, "Late <arrival> & cot");
    const QString page = render(res);
    QVERIFY2(
        page.contains(QStringLiteral("<h1>Reservation</h1><p>(Generated on ") + D(6, 15) + QStringLiteral(")</p>")),
        qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<b>Ann Lee &amp; Co</b>")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<tr><td>Reservation Code:</td><td>%1</td></tr><tr><td>Status:</td><td>"
                                          "Active</td></tr><tr><td>PO No. : PO&lt;7&gt;</td><td>PO Date: ")
                               .arg(res) +
                           D(2, 1) + QStringLiteral("</td></tr><tr><td>From Date:</td><td>") + D(6, 20)),
             qPrintable(page));
    QVERIFY2(page.endsWith(QStringLiteral("<p>Notes:<br>Late &lt;arrival&gt; &amp; cot</p></body></html>")),
             qPrintable(page));
    // The reservation page reaches it through the service.
    HotelPages::RegisterHotelDocuments();
    QCOMPARE(Services::ReservationPage(m_copy.db(), res, m_guest), page);
    Services::SetReservationPageMaker({});
    Services::SetRoomCalendarMaker({});
}

QTEST_GUILESS_MAIN(TestReservation)
#include "tst_reservation.moc"
