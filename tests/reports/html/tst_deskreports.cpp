// The front desk's sheets over one small hotel day: the night audit's room states, guests and revenue
// ("-" for no guests, the revenue table closed), the daily sales sheet with and without deposits, and
// the folio list of a period taken from the run's document context, with its sums and payment names.

#include "reports/html/hotel/DeskReports.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/ShortDate.h"

#include <QtTest>

using namespace TestSupport;

namespace {

// Every stay, charge and move is placed relative to this day. At(offset, h) is that day shifted by
// offset days at hour h.
const QDate kDay(2026, 3, 14);
QDateTime At(int offset, int h = 0) { return QDateTime(kDay.addDays(offset), QTime(h, 0)); }
QString M(double x) { return POSUtils::FormatMoney(x); }
QString A(double x) { return POSUtils::FormatAmount(x); }

// Expected row of the night audit's room-state table: caption, room count and guest text ("-" when
// none).
QString StateRow(const char* caption, int rooms, const QString& guests) {
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
        .arg(QLatin1String(caption))
        .arg(rooms)
        .arg(guests);
}
// Expected daily sales row: number, left-aligned particulars and a right-aligned amount formatted
// with FormatMoney.
QString SheetRow(const QString& no, const QString& name, double amount) {
    return QStringLiteral("<tr><td>") + no + QStringLiteral("</td><td><div style=\"text-align: left;\">") + name +
           QStringLiteral("</div></td><td><div style=\"text-align: right;\">") + M(amount) +
           QStringLiteral("</div></td></tr>");
}
QString TotalRow(const char* caption, double amount) {
    return QStringLiteral("<tr><td></td><td><div style=\"text-align: right;\">") + QLatin1String(caption) +
           QStringLiteral("</div></td><td><div style=\"text-align: right;\">") + M(amount) +
           QStringLiteral("</div></td></tr>");
}
// A section heading row has an empty right-aligned amount cell.
QString HeadingRow(const char* text) {
    return QStringLiteral("<tr><td></td><td><b>") + QLatin1String(text) +
           QStringLiteral("</b></td><td><div style=\"text-align: right;\"></div></td></tr>");
}

} // namespace

// One database is filled once in initTestCase and shared by every test. The tests only render
// reports from it, so their order does not matter.
class TestDeskReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nightAudit();
    void nightAuditWithoutGuests();
    void dailySales();
    void dailySalesWithoutDeposits();
    void folioListOfThePeriod();

private:
    // Reads the first value the statement returns, so every insert passed here must end in a
    // returning clause for its id.
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_copy.db(), QString::fromUtf8(sql), params).toInt();
    }
    // Every stay belongs to Ann, and its sdate is set to the check-in time.
    int stay(int status, const QDateTime& checkIn, const QVariant& checkOut) {
        return insert("insert into stay (clientid, status, cidate, codate, sdate) values (?, ?, ?, ?, ?) "
                      "returning stayid",
                      {m_ann, status, checkIn, checkOut, checkIn});
    }
    void stayRoom(int stayId, int roomId, const QDateTime& from, const QDateTime& to, const QVariant& adults,
                  const QVariant& children) {
        insert("insert into stayroom (stayid, roomid, fromdate, todate, personsadults, personschilds) values "
               "(?, ?, ?, ?, ?, ?) returning stayroomid",
               {stayId, roomId, from, to, adults, children});
    }
    // A null order leaves moveorderid null. Only the deposit move links an order, the one that
    // carries the payment option.
    void move(int clientId, int type, double amount, const QDateTime& when, const QVariant& stayId,
              const QVariant& order = QVariant()) {
        insert("insert into clientaccount (clientid, movetypeid, amount, sdate, stayid, moveorderid) values "
               "(?, ?, ?, ?, ?, ?) returning clientaccountid",
               {clientId, type, amount, when, stayId, order});
    }
    // The report's date is midnight of the given day.
    template <class Report> QString render(const QDate& day) {
        Report report(m_copy.db());
        report.ForDate = QDateTime(day, QTime(0, 0));
        return report.Render();
    }

    TemplateCopy m_copy;
    int m_ann = 0, m_bob = 0, m_inHouse = 0, m_arrived = 0, m_left = 0;
};

void TestDeskReports::initTestCase() {
    // Fixes the default locale for the whole run, so the money, short date and time texts are the
    // same on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
    m_ann = insert("insert into client (fname, lname) values ('Ann', 'Lee') returning clientid", {});
    // Bob has a null first name and markup in his last name. The daily sales sheet must show "Bo
    // &lt;b&gt;" with no leading space.
    m_bob = insert("insert into client (fname, lname) values (null, 'Bo <b>') returning clientid", {});
    int rooms[5];
    for (int i = 0; i < 5; ++i)
        rooms[i] = insert("insert into room (code) values (?) returning roomid", {QStringLiteral("R%1").arg(i)});
    // In the house since two days ago: two rooms, 2 + 1 and 1 + 0 guests.
    m_inHouse = stay(0, At(-2, 14), QVariant());
    // Rooms R0 and R1 hold 2 + 1 and 1 + 0 guests, the 4 guests counted with the 3 occupied rooms
    // on kDay.
    stayRoom(m_inHouse, rooms[0], At(-2, 14), At(2), 2, 1);
    stayRoom(m_inHouse, rooms[1], At(-2, 14), At(2), 1, 0);
    // Checked in this afternoon, no persons recorded.
    m_arrived = stay(0, At(0, 15), QVariant());
    stayRoom(m_arrived, rooms[2], At(0, 15), At(3), QVariant(), QVariant());
    // Checked out this morning (its room's end moved to the check-out).
    m_left = stay(1, At(-3, 12), At(0, 11));
    // Room R3 with 2 adults ends at 11:00 on kDay, the one check-out with 2 guests.
    stayRoom(m_left, rooms[3], At(-3, 12), At(0, 11), 2, 0);
    // Room revenue of the day: two charges; one the day before. A sale of the day, one of the next.
    for (const auto& [from, total] : {std::pair{At(0, 14), 110.0}, {At(0, 15), 40.5}, {At(-1, 14), 99.0}})
        insert("insert into roomcharge (stayid, roomid, fromdate, todate, subtotal, total) values (?, ?, ?, ?, ?, ?) "
               "returning roomchargeid",
               {m_inHouse, rooms[0], from, from.addDays(1), total, total});
    // The 20:00 sale of kDay adds 25 to Restaurant/Retail. The 01:00 sale falls on the next day
    // and is left out.
    for (const auto& [edate, total] : {std::pair{At(0, 20), 25.0}, {At(1, 1), 7.0}})
        insert("insert into sorder (orderno, status, subtotal, total, sdate, edate) values (1, 1, ?, ?, ?, ?) "
               "returning orderid",
               {total, total, edate, edate});
    // The account: a room charge on Ann, an order on account for Bob, a deposit by Ann paid in cash; a move
    // of the next day.
    const int payOption = insert("insert into payoption (name) values ('Cash <EUR>') returning payoptionid", {});
    // An empty order that only carries a payment of 60 by "Cash <EUR>". The deposit move links it
    // through moveorderid, and the folio list shows that name escaped.
    const int order = insert("insert into sorder (orderno, status, subtotal, total) values (2, 1, 0, 0) "
                             "returning orderid",
                             {});
    insert("insert into orderpmnt (orderid, payoptionid, paid, net) values (?, ?, 60, 60) returning orderpmntid",
           {order, payOption});
    move(m_ann, 2, 110, At(0, 14), m_inHouse);
    move(m_bob, 0, 12.5, At(0, 16), QVariant());
    move(m_ann, 1, -60, At(0, 17), m_inHouse, order);
    // The room charge of the next day: outside kDay's sheet, but counted in the stay's folio
    // total.
    move(m_ann, 2, 99, At(1, 14), m_inHouse);
    insert("insert into cadeposit (clientid, amount, sdate) values (?, 60, ?) returning cadepositid",
           {m_ann, At(0, 17)});
}

void TestDeskReports::nightAudit() {
    const QString page = render<TNightAuditSummary>(kDay);
    QVERIFY2(page.contains(QStringLiteral("<h1>Night Audit Summary</h1><p>Night Audit Summary for ") +
                           DateText::ShortDate(kDay) + QStringLiteral("</p>")),
             qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("<form")));
    // Occupied: R0, R1 and R2 give 3 rooms, and guests 2 + 1 + 1 + 0 = 4 with nothing from R2.
    // Available is 5 − 3 = 2.
    QVERIFY2(page.contains(StateRow("Today's Occupied Rooms", 3, QStringLiteral("4"))), qPrintable(page));
    QVERIFY2(page.contains(StateRow("Today's Available Rooms", 2, QStringLiteral("-"))), qPrintable(page));
    // Checked in today without persons recorded: one room, "-" guests.
    QVERIFY2(page.contains(StateRow("Today's Check Ins", 1, QStringLiteral("-"))), qPrintable(page));
    QVERIFY2(page.contains(StateRow("Today's Check Outs", 1, QStringLiteral("2"))), qPrintable(page));
    // Room revenue is 110 + 40.5 = 150.5, leaving out the 99 of the day before. Adding the 25 sale
    // gives a grand total of 175.5.
    QVERIFY2(page.contains(QStringLiteral("<tr><td>Room Revenue</td><td>") + M(150.5) +
                           QStringLiteral("</td></tr><tr><td>Restaurant/Retail</td><td>") + M(25) +
                           QStringLiteral("</td></tr><tr><td>Grand Total</td><td>") + M(175.5) +
                           QStringLiteral("</td></tr></table></p></body></html>")),
             qPrintable(page));
    // Every table opened on the page must also be closed.
    QCOMPARE(page.count(QStringLiteral("<table>")), page.count(QStringLiteral("</table>")));
}

void TestDeskReports::nightAuditWithoutGuests() {
    // Forty days later no stay covers the day, so all 5 rooms are available and every guest count
    // is "-".
    const QString page = render<TNightAuditSummary>(kDay.addDays(40));
    QVERIFY2(page.contains(StateRow("Today's Occupied Rooms", 0, QStringLiteral("-"))), qPrintable(page));
    QVERIFY2(page.contains(StateRow("Today's Available Rooms", 5, QStringLiteral("-"))), qPrintable(page));
    QVERIFY2(page.contains(StateRow("Today's Check Outs", 0, QStringLiteral("-"))), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<tr><td>Grand Total</td><td>") + M(0)), qPrintable(page));
}

void TestDeskReports::dailySales() {
    THotelDailySales sheet(m_copy.db());
    sheet.ForDate = QDateTime(kDay, QTime(0, 0));
    const QString page = sheet.Render();
    // Accommodation 150.5 less credit given (Ann's room charge 110 plus Bob's 12.5, 122.5) gives
    // 28. Adding Ann's deposit of 60 received gives 88, and with no advance payments the net stays
    // 88.
    const QString expected =
        QStringLiteral("<table><tr><th>SR NO</th><th>PARTICULARS</th><th>Amount</th></tr>") +
        SheetRow(QStringLiteral("1"), QStringLiteral("ACCOMMODATION SALES"), 150.5) + TotalRow("TOTAL", 150.5) +
        HeadingRow("GIVEN CREDIT TO CUSTOMER NAME") +
        SheetRow(QStringLiteral("1"), QStringLiteral("Ann Lee (ACCOMMODATION)"), 110) +
        SheetRow(QStringLiteral("2"), QStringLiteral("Bo &lt;b&gt;"), 12.5) + TotalRow("TOTAL", 122.5) +
        TotalRow("NET TOTAL", 28) + HeadingRow("RECEIVED CREDIT FROM CUSTOMER NAME") +
        SheetRow(QStringLiteral("1"), QStringLiteral("Ann Lee"), 60) + TotalRow("TOTAL", 60) +
        TotalRow("NET TOTAL", 88) + HeadingRow("ADVANCE PAYMENT RECEIVED FOR ROOM NO.") + TotalRow("TOTAL", 0) +
        HeadingRow("Less Advance Payment") + TotalRow("NET TOTAL", 88) + QStringLiteral("</table><p>Compiled by</p>");
    QVERIFY2(page.contains(expected), qPrintable(page));
    QCOMPARE(sheet.NetTotal, 88.0);
}

// The day after: a room charge on the account, no deposits; every section still shows.
void TestDeskReports::dailySalesWithoutDeposits() {
    // Accommodation is 0 on this day, since the 99 room charge row is dated the day before. The 99
    // move on the account is credit given, so the net is 0 − 99 = −99. Receiving nothing leaves it
    // at −99.
    const QString page = render<THotelDailySales>(kDay.addDays(1));
    const QString expected =
        HeadingRow("RECEIVED CREDIT FROM CUSTOMER NAME") + TotalRow("TOTAL", 0) + TotalRow("NET TOTAL", -99);
    QVERIFY2(page.contains(expected), qPrintable(page));
    QVERIFY2(page.contains(SheetRow(QStringLiteral("1"), QStringLiteral("ACCOMMODATION SALES"), 0)), qPrintable(page));
    QVERIFY2(page.contains(HeadingRow("Less Advance Payment") + TotalRow("NET TOTAL", -99)), qPrintable(page));
}

void TestDeskReports::folioListOfThePeriod() {
    Reports::DocumentContext context;
    // The period runs from two days before kDay to kDay. The report shows PeriodText escaped.
    context.reportId = 65;
    context.period.choice = Reports::ReportPeriod::Between;
    context.period.fromDate = kDay.addDays(-2);
    context.period.toDate = kDay;
    TFolioList list(m_copy.db(), context);
    const QString page = list.Render();
    QVERIFY2(page.contains(QStringLiteral("<h1>Folio List</h1><p>") + context.PeriodText().toHtmlEscaped()),
             qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("<form")));
    // Checked in two days ago and today; the stay checked in three days ago is outside the period.
    QVERIFY2(page.contains(QStringLiteral("<tr><td></td><td>%1</td><td>Ann Lee</td><td>").arg(m_inHouse) + A(209) +
                           QStringLiteral("</td><td>") + A(60) + QStringLiteral("</td><td>") + A(149) +
                           QStringLiteral("</td><td>") + DateText::ShortDate(kDay.addDays(-2)) + QLatin1Char(' ') +
                           QLocale().toString(QTime(14, 0), QLocale::ShortFormat) +
                           QStringLiteral("</td><td></td><td>Cash &lt;EUR&gt;</td></tr>")),
             qPrintable(page));
    // The stay checked in today has no moves, so all three sums are 0.
    QVERIFY2(page.contains(QStringLiteral("<tr><td></td><td>%1</td><td>Ann Lee</td><td>").arg(m_arrived) + A(0) +
                           QStringLiteral("</td><td>") + A(0) + QStringLiteral("</td><td>") + A(0)),
             qPrintable(page));
    QVERIFY2(!page.contains(QStringLiteral("<td>%1</td><td>Ann Lee</td>").arg(m_left)), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<tr><td colspan=\"3\">Total</td><td>") + A(209) +
                           QStringLiteral("</td><td>") + A(60) + QStringLiteral("</td><td>") + A(149) +
                           QStringLiteral("</td><td colspan=\"3\">&nbsp;</td></tr></table>")),
             qPrintable(page));

    // A period with no check-ins renders only "No data".
    context.period.fromDate = kDay.addDays(30);
    context.period.toDate = kDay.addDays(31);
    QVERIFY(TFolioList(m_copy.db(), context).Render().contains(QStringLiteral("<p>No data</p>")));
}

QTEST_GUILESS_MAIN(TestDeskReports)
#include "tst_deskreports.moc"
