/*
 * Builds three front-desk sheets from SQL on the report's connection (DB()). Helpers in
 * DeskReportsImpl share three things: binding a day as a range, reading a null sum as zero, and
 * the three-cell row layout of the sheets. TFolioList builds its query and parameters once, from
 * the document context at construction, and runs them in BuildBody while keeping running totals.
 * TNightAuditSummary and THotelDailySales take their day from ForDate and bind it as the range
 * from that midnight to the next. Every section appends straight to the body, so the order of
 * steps in BuildBody is the order on the page.
 */
#include "reports/html/hotel/DeskReports.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "reports/html/hotel/HotelText.h"
#include "reports/html/sales/SalesSql.h"

#include <QSqlQuery>

namespace DeskReportsImpl {

// Short name for escaping, used on every cell that carries stored text or formatted money.
QString E(const QString& s) { return HtmlEscape(s); }

// The stays with their room codes, the sums of their account moves (due: above 0, paid: below 0) and
// the pay options of their deposits; each joined part holds one row per stay.
const QString kFolioList = QStringLiteral(
    "select Stay.stayresid, Stay.stayid, Stay.clientid, Stay.sdate, Stay.edate, Stay.cidate,  Stay.codate, "
    "Stay.status, Stay.notes,  coalesce(Client.fname || ' ','') || Client.lname as ClientName, Roomcodes.roomcode,  "
    " paid_amount, due_amount, due_amount-coalesce(paid_amount,0) as b_amount, pmntnames.pmntname as paymentname "
    "from Stay left join Client on Stay.clientid=Client.clientid  left join (select cast(list(Room.code) as "
    "varchar(100)) as roomcode,  StayRoom.stayid as stayid from StayRoom inner join Room on "
    "StayRoom.roomid=Room.roomid group by StayRoom.stayid  ) as roomcodes on Stay.stayid=roomcodes.stayid  left join "
    "(select -sum(amount) as paid_amount,  stayid from clientaccount where amount<0 group by stayid) as pamount on "
    "stay.stayid=pamount.stayid left join (select sum(amount) as due_amount,  stayid from clientaccount where "
    "amount>0 group by stayid) as damount on stay.stayid=damount.stayid left join (select "
    "cast(list(PayOption.name) as varchar(255)) as pmntname,  CLIENTACCOUNT.stayid as stayid  FROM CLIENTACCOUNT  "
    "left join OrderPmnt  on CLIENTACCOUNT.moveorderid=OrderPmnt.orderid  INNER JOIN PayOption ON "
    "OrderPmnt.payoptionid =  PayOption.payoptionid  WHERE  CLIENTACCOUNT.movetypeid=1 group by "
    "CLIENTACCOUNT.stayid  ) as pmntnames  on Stay.stayid=pmntnames.stayid ");

// The night of a day: a stay room holds it when it starts before the day ends and ends on a later day.
const QString kHoldsTonight = QStringLiteral("StayRoom.fromdate < :dayto and StayRoom.todate >= :nightend");

// Binds only the names the SQL text contains, so one helper serves every day query. For day D,
// :dayfrom is D at 00:00, and both :dayto and :nightend are D+1 at 00:00. A query with only
// ":dayfrom" and ":dayto" gets just those two.
Db::Params DayParams(const QString& sql, const QDate& day) {
    Db::Params params;
    const QDateTime from(day, QTime(0, 0)), next(day.addDays(1), QTime(0, 0));
    if (sql.contains(QLatin1String(":dayfrom")))
        params.add(QStringLiteral("dayfrom"), from);
    if (sql.contains(QLatin1String(":dayto")))
        params.add(QStringLiteral("dayto"), next);
    if (sql.contains(QLatin1String(":nightend")))
        params.add(QStringLiteral("nightend"), next);
    return params;
}

// A sum over no rows comes back null and is reported as 0, so a day without charges shows zero
// money.
double Sum(Db::Database& db, const QString& sql, const QDate& day) {
    const QVariant v = Db::Sql::value(db, sql, DayParams(sql, day));
    return v.isNull() ? 0.0 : Db::DecimalValue(v);
}

// Left and Right wrap a cell's content in a div that sets its alignment.
QString Left(const QString& html) {
    return QStringLiteral("<div style=\"text-align: left;\">") + html + QStringLiteral("</div>");
}
QString Right(const QString& html) {
    return QStringLiteral("<div style=\"text-align: right;\">") + html + QStringLiteral("</div>");
}

// Every sheet row has three cells: number, particulars and amount. Callers pass finished HTML.
void SheetRow(TReport& report, const QString& no, const QString& name, const QString& amount) {
    report.AppendBody(QStringLiteral("<tr><td>") + no + QStringLiteral("</td><td>") + name +
                      QStringLiteral("</td><td>") + amount + QStringLiteral("</td></tr>"));
}
// Text and money are escaped here. The number is plain digits.
void Numbered(TReport& report, int no, const QString& text, double value) {
    SheetRow(report, QString::number(no), Left(E(text)), Right(E(POSUtils::FormatMoney(value))));
}
// The caption is a literal from this file and goes in unescaped, right-aligned under the
// particulars. The number cell stays empty.
void TotalRow(TReport& report, const char* caption, double value) {
    SheetRow(report, {}, Right(QLatin1String(caption)), Right(E(POSUtils::FormatMoney(value))));
}
// A bold section caption with an empty amount cell, so the row keeps the sheet's three columns.
void Heading(TReport& report, const char* text) {
    SheetRow(report, {}, QStringLiteral("<b>") + QLatin1String(text) + QStringLiteral("</b>"), Right({}));
}

} // namespace DeskReportsImpl

// --- Folio list -------------------------------------------------------------------------------------

TFolioList::TFolioList(const Reports::DocumentContext& context) { Prepare(context); }

TFolioList::TFolioList(Db::Database& db, const Reports::DocumentContext& context) : THotelReport(db) {
    Prepare(context);
}

// Builds the query once: the folio select, then the context's condition on the check-in date, then
// only stays with an id above 0, in folio order. The context's parameters are copied into
// m_params, so BuildBody needs nothing more from the context.
void TFolioList::Prepare(const Reports::DocumentContext& context) {
    Title = QStringLiteral("Folio List");
    ShowDateForm = false;
    m_periodText = context.PeriodText();
    m_sql = DeskReportsImpl::kFolioList + context.Where(QStringLiteral("Stay.cidate")) +
            QStringLiteral(" and Stay.stayid>0 order by Stay.stayid ");
    for (const auto& p : context.Params())
        m_params.add(p.first, p.second);
}

void TFolioList::BuildBody() {
    using namespace DeskReportsImpl;
    AppendPeriodLine(m_periodText);
    // Reset at each build, so rendering twice does not double the totals.
    AmountTotal = PaidTotal = BalanceTotal = 0;
    QSqlQuery q = Db::Sql::select(DB(), m_sql, m_params);
    TTemplateEngine row(QStringLiteral(
        "<tr><td>{$stayresid}</td><td>{$stayid}</td><td>{$guest}</td><td>{$amount}</td><td>{$paid}</td><td>{$balance}"
        "</td><td>{$cidate}</td><td>{$codate}</td><td>{$paymentname}</td></tr>"));
    bool any = false;
    while (q.next()) {
        // The header appears only once a row exists. With no rows the page shows "No data" and
        // returns before the total row.
        if (!any)
            AppendBody(QStringLiteral("<table><tr><th>Res #</th><th>Folio #</th><th>Guest</th><th>Amount</th><th>Paid"
                                      "</th><th>Balance</th><th>Check In Date</th><th>Check Out Date</th><th>Payment "
                                      "Name</th></tr>"));
        any = true;
        // In the select, the paid sum (column 11) comes before the due sum (column 12), which is
        // why the indexes read in this order.
        const double due = Db::DecimalValue(q.value(12)), paid = Db::DecimalValue(q.value(11));
        // A stay without charges has no due sum, and then no balance either.
        const double balance = q.value(13).isNull() ? 0.0 : Db::DecimalValue(q.value(13));
        AmountTotal += due;
        PaidTotal += paid;
        BalanceTotal += balance;
        row.Reset();
        // A stay without a reservation has a null stayresid and gets an empty cell.
        row.SetVar(QStringLiteral("stayresid"), q.value(0).isNull() ? QString() : q.value(0).toString());
        row.SetVar(QStringLiteral("stayid"), q.value(1).toString());
        row.SetVar(QStringLiteral("guest"), E(q.value(9).toString()));
        row.SetVar(QStringLiteral("amount"), E(POSUtils::FormatAmount(due)));
        row.SetVar(QStringLiteral("paid"), E(POSUtils::FormatAmount(paid)));
        row.SetVar(QStringLiteral("balance"), E(POSUtils::FormatAmount(balance)));
        row.SetVar(QStringLiteral("cidate"), E(HotelListsImpl::DateTimeText(q.value(5))));
        row.SetVar(QStringLiteral("codate"), E(HotelListsImpl::DateTimeText(q.value(6))));
        row.SetVar(QStringLiteral("paymentname"), E(q.value(14).toString()));
        AppendBody(row.GetResult());
    }
    if (!any) {
        AppendBody(QStringLiteral("<p>No data</p>"));
        return;
    }
    // Caption and amounts fill the nine header columns: the caption spans the first three, the
    // three sums fill the amount columns, and a blank spans the last three. The row then closes
    // the table opened at the first row.
    AppendBody(QStringLiteral("<tr><td colspan=\"3\">Total</td><td>") + E(POSUtils::FormatAmount(AmountTotal)) +
               QStringLiteral("</td><td>") + E(POSUtils::FormatAmount(PaidTotal)) + QStringLiteral("</td><td>") +
               E(POSUtils::FormatAmount(BalanceTotal)) + QStringLiteral("</td><td colspan=\"3\">&nbsp;</td></tr>") +
               QStringLiteral("</table>"));
}

// --- Night audit ------------------------------------------------------------------------------------

TNightAuditSummary::TNightAuditSummary() {
    Title = QStringLiteral("Night Audit Summary");
    ShowDateForm = false;
}

TNightAuditSummary::TNightAuditSummary(Db::Database& db) : THotelReport(db) {
    Title = QStringLiteral("Night Audit Summary");
    ShowDateForm = false;
}

void TNightAuditSummary::BuildBody() {
    using namespace DeskReportsImpl;
    // Only the date of ForDate counts. Its time of day is ignored.
    const QDate day = ForDate.date();
    AppendBody(QStringLiteral("<p>Night Audit Summary for ") + E(DateText::ShortDate(day)) + QStringLiteral("</p>"));
    AppendBody(
        QStringLiteral("<table><tr><th>Room Details</th><th>Number of Rooms</th><th>Number of Guests</th></tr>"));
    TTemplateEngine row(QStringLiteral("<tr><td>{$State}</td><td>{$RoomCount}</td><td>{$GuestCount}</td></tr>"));
    // Runs one count query and appends one row from its first result row. A guest count of 0
    // prints "-". The available-rooms query selects only a room count, so it is called with
    // withGuests false and column 1 is never read.
    const auto stateRow = [&](const QString& caption, const QString& sql, bool withGuests) {
        QSqlQuery q = Db::Sql::select(DB(), sql, DayParams(sql, day));
        const bool found = q.next();
        const qint64 rooms = found ? q.value(0).toLongLong() : 0;
        const qint64 guests = found && withGuests ? q.value(1).toLongLong() : 0;
        row.Reset();
        row.SetVar(QStringLiteral("State"), caption);
        row.SetVar(QStringLiteral("RoomCount"), QString::number(rooms));
        row.SetVar(QStringLiteral("GuestCount"), guests == 0 ? QStringLiteral("-") : QString::number(guests));
        AppendBody(row.GetResult());
    };
    const QString counts = QStringLiteral(
        "select count(roomid) as roomcount,  sum( "
        "coalesce(StayRoom.PERSONSADULTS,0)+coalesce(StayRoom.PERSONSCHILDS,0)) "
        "as guestcount from StayRoom  inner join Stay on Stay.stayid = StayRoom.stayid  where Stay.status = ");
    // Occupied: rooms of stays with status 0 that hold the night of the day. Both bounds are D+1
    // at 00:00, so a stay room from D 14:00 to D+1 11:00 counts. One from D 09:00 to D 18:00 does
    // not, because it ends before that midnight. Guests are adults plus children, with nulls as 0.
    stateRow(QStringLiteral("Today's Occupied Rooms"), counts + QStringLiteral("0 and ") + kHoldsTonight, true);
    // Available: rooms not among those held that night by a status-0 stay, using the same night
    // test as the row above.
    stateRow(QStringLiteral("Today's Available Rooms"),
             QStringLiteral("select count(roomid) as roomcount from Room where not (roomid in  (select roomid from "
                            "StayRoom  inner join Stay on Stay.stayid = StayRoom.stayid  where Stay.status = 0 and ") +
                 kHoldsTonight + QStringLiteral("))"),
             false);
    // The rooms of the stays checked in, and of those checked out, that day; a room that left that day
    // no longer holds its night, so the night is not asked for.
    stateRow(QStringLiteral("Today's Check Ins"),
             counts + QStringLiteral("0 and Stay.cidate >= :dayfrom and Stay.cidate < :dayto"), true);
    // Check-outs count status-1 stays whose check-out time falls within the day.
    stateRow(QStringLiteral("Today's Check Outs"),
             counts + QStringLiteral("1 and Stay.codate >= :dayfrom and Stay.codate < :dayto"), true);
    AppendBody(QStringLiteral("</table>"));

    AppendBody(QStringLiteral("<p><table><tr><th>Revenue list</th><th>Amount</th></tr>"));
    TTemplateEngine revenue(QStringLiteral("<tr><td>{$Caption}</td><td>{$amount}</td></tr>"));
    const auto revenueRow = [&](const QString& caption, double amount) {
        revenue.Reset();
        revenue.SetVar(QStringLiteral("Caption"), caption);
        revenue.SetVar(QStringLiteral("amount"), E(POSUtils::FormatMoney(amount)));
        AppendBody(revenue.GetResult());
    };
    // Room revenue is the room charges that start within the day. Sales are the orders that end
    // within the day. Each null sum reads as 0.
    const double rooms = Sum(
        DB(),
        QStringLiteral("select sum(total) as total from RoomCharge  where fromdate >= :dayfrom and fromdate < :dayto"),
        day);
    const double sales =
        Sum(DB(), QStringLiteral("select sum(total) as total from sorder  where edate >= :dayfrom and edate < :dayto"),
            day);
    revenueRow(QStringLiteral("Room Revenue"), rooms);
    revenueRow(QStringLiteral("Restaurant/Retail"), sales);
    // The plain sum of the two rows above: 300 room revenue and 120 sales give 420.
    revenueRow(QStringLiteral("Grand Total"), rooms + sales);
    // Closed, so the page is well formed.
    AppendBody(QStringLiteral("</table></p>"));
}

// --- Daily sales sheet ------------------------------------------------------------------------------

THotelDailySales::THotelDailySales() {
    Title = QStringLiteral("Daily Sales Report");
    ShowDateForm = false;
}

THotelDailySales::THotelDailySales(Db::Database& db) : THotelReport(db) {
    Title = QStringLiteral("Daily Sales Report");
    ShowDateForm = false;
}

void THotelDailySales::BuildBody() {
    using namespace DeskReportsImpl;
    const QDate day = ForDate.date();
    AppendBody(QStringLiteral("<p>Date: ") + E(DateText::ShortDate(day)) +
               QStringLiteral("                              No. ..........</p>"));
    AppendBody(QStringLiteral("<table><tr><th>SR NO</th><th>PARTICULARS</th><th>Amount</th></tr>"));

    // Sales: the rooms' charges of the day, then each item category's sales of the day's orders.
    double section = Sum(
        DB(),
        QStringLiteral("select sum(total) as total from RoomCharge  where fromdate >= :dayfrom and fromdate < :dayto"),
        day);
    // section starts with the day's room charges and grows by each category below, so the first
    // TOTAL covers both.
    Numbered(*this, 1, QStringLiteral("ACCOMMODATION SALES"), section);
    // Fills Where and WhereParams for the day, which ItemCatSales filters with. It must run before
    // that call.
    BuildDateWhere();
    // Categories are numbered on from accommodation, starting at 2.
    int no = 2;
    for (const SalesSql::ItemCatSalesRow& r : SalesSql::ItemCatSales(DB(), Where, WhereParams)) {
        Numbered(*this, no++, r.Name, r.Total);
        section += r.Total;
    }
    TotalRow(*this, "TOTAL", section);
    // net starts as the sales total, then credit given is subtracted and credit received added.
    // With sales 500, credit given 120 and deposits 80, the first NET TOTAL shows 380, the second
    // 460, and NetTotal keeps 460.
    double net = section;

    Heading(*this, "GIVEN CREDIT TO CUSTOMER NAME");
    section = 0;
    no = 1;
    {
        // Account moves of types 0 and 2 within the day, in entry order. Type 2 gets the
        // accommodation mark after the name.
        const QString sql = QStringLiteral(
            "select CLIENT.FNAME, CLIENT.LNAME, CLIENTACCOUNT.AMOUNT,  CLIENTACCOUNT.MOVETYPEID from CLIENTACCOUNT "
            "inner join Client on CLIENT.CLIENTID=CLIENTACCOUNT.CLIENTID where CLIENTACCOUNT.MOVETYPEID in (0,2)  and "
            "CLIENTACCOUNT.sdate >= :dayfrom and CLIENTACCOUNT.sdate < :dayto order by CLIENTACCOUNT.CLIENTACCOUNTID ");
        QSqlQuery q = Db::Sql::select(DB(), sql, DayParams(sql, day));
        while (q.next()) {
            QString name = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
            if (q.value(3).toInt() == 2)
                name += QStringLiteral(" (ACCOMMODATION)");
            const double amount = Db::DecimalValue(q.value(2));
            // Trimmed so that a missing first or last name leaves no stray space.
            Numbered(*this, no++, name.trimmed(), amount);
            section += amount;
        }
    }
    TotalRow(*this, "TOTAL", section);
    net -= section;
    TotalRow(*this, "NET TOTAL", net);

    Heading(*this, "RECEIVED CREDIT FROM CUSTOMER NAME");
    section = 0;
    no = 1;
    {
        // The day's deposits, in entry order, each with its client's name.
        const QString sql = QStringLiteral(
            "select CLIENT.FNAME, CLIENT.LNAME, CADeposit.AMOUNT from CADeposit inner join Client on "
            "CADeposit.CLIENTID=CLIENT.CLIENTID where CADeposit.sdate >= :dayfrom and CADeposit.sdate < :dayto "
            "order by CADEPOSIT.CADEPOSITID");
        QSqlQuery q = Db::Sql::select(DB(), sql, DayParams(sql, day));
        while (q.next()) {
            const double amount = Db::DecimalValue(q.value(2));
            Numbered(*this, no++, (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed(), amount);
            section += amount;
        }
    }
    TotalRow(*this, "TOTAL", section);
    net += section;
    TotalRow(*this, "NET TOTAL", net);

    Heading(*this, "ADVANCE PAYMENT RECEIVED FOR ROOM NO.");
    TotalRow(*this, "TOTAL", 0);
    Heading(*this, "Less Advance Payment");
    TotalRow(*this, "NET TOTAL", net);
    NetTotal = net;

    // Closes the sheet table before the signature lines.
    AppendBody(QStringLiteral("</table>"));
    AppendBody(QStringLiteral("<p>Compiled by</p>"));
    AppendBody(QStringLiteral("<p>Name of the cashier:................ Sign .............. </p>"));
    AppendBody(QStringLiteral("<p>Checked by:......................... Sign .............. </p>"));
    AppendBody(QStringLiteral("<p>Received by:........................ Sign .............. </p>"));
}
