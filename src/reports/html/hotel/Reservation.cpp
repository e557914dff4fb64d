/*
 * Renders the reservation page as HTML: the generation date, the customer report's bill-to block,
 * a head table read from StayRes, then a priced table of the reserved rooms. Tax columns appear
 * only for taxes enabled in the settings. The header and the row template grow in step, so their
 * cells line up. Each reserved room is priced by Services::PlanRoomCharges from its room type and
 * dates. The rows are summed into TaxTotals and GrandTotal, which are reset first so a second
 * BuildBody does not add to old sums.
 */
#include "reports/html/hotel/Reservation.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/RoomChargePlan.h"
#include "core/state/Clock.h"
#include "core/state/Settings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "reports/html/hotel/HotelText.h"

#include <QSqlQuery>

namespace ReservationImpl {

// StayRes.status as the hotel names it (not translated).
QString StatusText(int status) {
    // Status 1 and 2 have names; 0 and any other value show as Active.
    switch (status) {
    case 1: return QStringLiteral("Checked In");
    case 2: return QStringLiteral("Canceled");
    default: return QStringLiteral("Active");
    }
}

} // namespace ReservationImpl

TReservation::TReservation() = default;

TReservation::TReservation(Db::Database& db) : TCustomerReport(db) {}

TReservation::TReservation(Db::Database& db, int reservationId, int clientId)
    : TCustomerReport(db), ReservationId(reservationId) {
    // ClientId is a base-class member, so it is set in the body rather than in the initializer
    // list.
    ClientId = clientId;
}

void TReservation::BuildBody() {
    using HotelListsImpl::DateTimeText;
    Title = QStringLiteral("Reservation");
    AppendBody(QStringLiteral("<p>(Generated on ") + HtmlEscape(DateText::ShortDate(Clock::Today())) +
               QStringLiteral(")</p>"));
    AppendBillTo();

    QString notes;
    {
        QSqlQuery q = Db::Sql::select(
            DB(), QStringLiteral("select fromdate, todate, status, podate, pono, notes from StayRes where stayresid=?"),
            {ReservationId});
        // When no reservation has this id, every field reads as null: dates and the PO print
        // empty, status 0 shows Active, and the code is still printed.
        const bool found = q.next();
        const auto field = [&](int i) { return found ? q.value(i) : QVariant(); };
        // Notes are read here but printed at the end, after the rooms table.
        notes = field(5).toString();
        AppendBody(QStringLiteral("<p><table><tr><td>Reservation Code:</td><td>") + QString::number(ReservationId) +
                   QStringLiteral("</td></tr>"));
        AppendBody(QStringLiteral("<tr><td>Status:</td><td>") + ReservationImpl::StatusText(field(2).toInt()) +
                   QStringLiteral("</td></tr>"));
        AppendBody(QStringLiteral("<tr><td>PO No. : ") + HtmlEscape(field(4).toString()) +
                   QStringLiteral("</td><td>PO Date: ") + HtmlEscape(DateTimeText(field(3))) +
                   QStringLiteral("</td></tr>"));
        AppendBody(QStringLiteral("<tr><td>From Date:</td><td>") + HtmlEscape(DateTimeText(field(0))) +
                   QStringLiteral("</td></tr>"));
        AppendBody(QStringLiteral("<tr><td>To Date:</td><td>") + HtmlEscape(DateTimeText(field(1))) +
                   QStringLiteral("</td></tr></table></p>"));
    }

    const POSUtils::ProgramSettings& s = POSUtils::Settings();
    QString head = QStringLiteral("<tr><th>Room</th><th>From</th><th>To</th>");
    QString rowTemplate = QStringLiteral("<tr><td>{$roomcode}</td><td>{$fromdate}</td><td>{$todate}</td>");
    // For each enabled tax, the header and row template gain one column together; tax n's cell
    // uses the one-based placeholder {$tax<n+1>}.
    for (int n = 0; n < 6; ++n) {
        if (!s.CalcTax[n])
            continue;
        head += QStringLiteral("<th>") + HtmlEscape(s.TaxName[n]) + QStringLiteral("</th>");
        rowTemplate += QStringLiteral("<td>{$tax%1}</td>").arg(n + 1);
    }
    head += QStringLiteral("<th>Total</th></tr>");
    rowTemplate += QStringLiteral("<td>{$amount}</td></tr>");
    AppendBody(QStringLiteral("<table>") + head);

    // Reset before summing, so the totals cover only this build.
    TaxTotals = {};
    GrandTotal = 0;
    TTemplateEngine row(rowTemplate);
    QSqlQuery q =
        Db::Sql::select(DB(),
                        QStringLiteral("select StayResRoom.fromdate, StayResRoom.todate, Room.roomtypeid, Room.code "
                                       "from StayResRoom inner join Room on StayResRoom.roomid=Room.roomid "
                                       "where StayResRoom.stayresid=? order by StayResRoom.stayresroomid"),
                        {ReservationId});
    while (q.next()) {
        const QString code = HtmlEscape(q.value(3).toString());
        for (const Services::PlannedRoomCharge& c :
             Services::PlanRoomCharges(DB(), q.value(2).toInt(), q.value(0).toDateTime(), q.value(1).toDateTime())) {
            row.Reset();
            row.SetVar(QStringLiteral("roomcode"), code);
            row.SetVar(QStringLiteral("fromdate"), HtmlEscape(DateText::ShortDate(c.from.date())));
            row.SetVar(QStringLiteral("todate"), HtmlEscape(DateText::ShortDate(c.to.date())));
            for (int n = 0; n < 6; ++n) {
                // All six taxes are summed, enabled or not. Only enabled ones get a cell, and the
                // grand row prints only the enabled sums.
                TaxTotals[n] += c.tax[n];
                if (s.CalcTax[n])
                    row.SetVar(QStringLiteral("tax%1").arg(n + 1), HtmlEscape(POSUtils::FormatAmount(c.tax[n])));
            }
            GrandTotal += c.total;
            row.SetVar(QStringLiteral("amount"), HtmlEscape(POSUtils::FormatAmount(c.total)));
            AppendBody(row.GetResult());
        }
    }
    // colspan 3 covers Room, From and To, so the totals sit under the tax and Total columns.
    QString grand = QStringLiteral("<tr><td colspan=\"3\">Grand total</td>");
    for (int n = 0; n < 6; ++n)
        if (s.CalcTax[n])
            grand +=
                QStringLiteral("<td>") + HtmlEscape(POSUtils::FormatAmount(TaxTotals[n])) + QStringLiteral("</td>");
    grand += QStringLiteral("<td>") + HtmlEscape(POSUtils::FormatAmount(GrandTotal)) + QStringLiteral("</td></tr>");
    AppendBody(grand + QStringLiteral("</table>"));
    AppendBody(QStringLiteral("<p>Notes:<br>") + HtmlEscape(notes) + QStringLiteral("</p>"));
}
