/*
 * Posts hotel room charges and plans them for printouts. readStayRooms loads each room of a stay
 * with its payer, discount, manual price and its room type's default price and tax flags. planRoom
 * cuts the time after a start point into one-night charges, or into one charge covering every
 * night for the In Check Out kind; each night is priced through RoomRate's weekday schedule and
 * taxed by the ChargeSettings. postStay locks the stay, resumes each room from its latest posted
 * end date, and inserts each planned charge together with a client account move. PostRoomCharges
 * and PostDailyRoomCharges run postStay inside one TryInTransaction, while PlanRoomCharges and the
 * planner installed in Services reuse planRoom without posting.
 */
#include "hotel/charges/RoomCharges.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/Devices.h"
#include "core/services/RoomChargePlan.h"
#include "core/state/BillValues.h"
#include "core/state/Settings.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace HotelDBLogic {

namespace {

// Supplies the bill printer when set; when it is unset, FromProgram treats it as no printer, so
// e-invoicing stays off.
std::function<const Services::IPOSPrinter*()> g_billPrinter;

// Monday first, as QDate::dayOfWeek counts.
const char* const kWeekdayColumns[7] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                        "dfriday", "dsaturday", "dsunday"};

// The flag columns hold text, and only "1" after trimming counts as on.
bool flagOn(const QVariant& v) { return v.toString().trimmed() == QLatin1String("1"); }

struct StayRoomCharge {
    int roomId = 0;
    int roomTypeId = 0;
    int payerId = 0;
    // 1 means no discount. A disc_perc of 15 gives 0.85.
    double discountFactor = 1;
    // True only for a Manual price type with a non-null price; otherwise the nights use the room
    // type's rates.
    bool manual = false;
    double manualPrice = 0;
    QDateTime from, to;
    int period = RoomChargePeriod::InCheckOut;
    double typePrice = 0;
    std::array<bool, 6> typeTax{};
};

std::vector<StayRoomCharge> readStayRooms(Db::Database& db, int stayId) {
    std::vector<StayRoomCharge> rooms;
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral("select StayRoom.roomid, Room.roomtypeid, StayRoom.payerid, Stay.clientid, RoomDisc.disc_perc, "
                       "StayRoom.pricetype, StayRoom.price, StayRoom.fromdate, StayRoom.todate, RoomType.rcperiodid, "
                       "RoomType.priceday, RoomType.applytax1, RoomType.applytax2, RoomType.applytax3, "
                       "RoomType.applytax4, RoomType.applytax5, RoomType.applytax6 "
                       "from StayRoom inner join Room on StayRoom.roomid=Room.roomid "
                       "inner join Stay on Stay.stayid=StayRoom.stayid "
                       "inner join RoomType on RoomType.roomtypeid=Room.roomtypeid "
                       "left join RoomDisc on StayRoom.roomdiscid=RoomDisc.roomdiscid "
                       "where Stay.stayid=? order by StayRoom.stayroomid"),
        {stayId});
    while (q.next()) {
        StayRoomCharge r;
        r.roomId = q.value(0).toInt();
        r.roomTypeId = q.value(1).toInt();
        // The room's payer when one is set, else the guest of the stay.
        r.payerId = !q.value(2).isNull() && q.value(2).toInt() != 0 ? q.value(2).toInt() : q.value(3).toInt();
        if (!q.value(4).isNull())
            r.discountFactor = (100.0 - q.value(4).toDouble()) / 100.0;
        // A Manual price type with a null price falls back to the schedule rates.
        r.manual = q.value(5).toInt() == RoomPriceType::Manual && !q.value(6).isNull();
        r.manualPrice = r.manual ? Db::DecimalValue(q.value(6)) : 0;
        r.from = q.value(7).toDateTime();
        r.to = q.value(8).toDateTime();
        r.period = q.value(9).toInt();
        r.typePrice = Db::DecimalValue(q.value(10));
        for (int n = 0; n < 6; ++n)
            r.typeTax[n] = flagOn(q.value(11 + n));
        rooms.push_back(r);
    }
    return rooms;
}

// The charges of one room from start up to its end date: the rule the posting and the reservation
// printout share, so a printed reservation shows what its stay will be charged.
std::vector<Services::PlannedRoomCharge> planRoom(Db::Database& db, const StayRoomCharge& r, QDateTime start,
                                                  const ChargeSettings& s) {
    std::vector<Services::PlannedRoomCharge> charges;
    // Without a valid start or end there is nothing to charge.
    if (!start.isValid() || !r.to.isValid())
        return charges;
    // Any period other than In Check Out charges one night at a time. In Check Out charges all
    // nights to the end as a single step. For example, Mar 1 to Mar 4 gives one 3-night charge in
    // that case, and three 1-night charges otherwise.
    const int step = r.period != RoomChargePeriod::InCheckOut ? 1 : NightsBetween(start, r.to);
    // 0 when start and end fall on the same day or start is later, since NightsBetween never goes
    // below 0.
    if (step <= 0)
        return charges;
    // Only whole steps that end on or before the end date are charged. For In Check Out, the
    // second pass starts at the end date and stops.
    while (start.date().addDays(step) <= r.to.date()) {
        // A charge of several nights (the "In Check Out" kind) adds each night's own rate, so a stay
        // across a change of season pays both seasons' prices.
        double nights = 0;
        if (r.manual)
            nights = r.manualPrice * step;
        else
            for (int night = 0; night < step; ++night)
                nights += RoomRate(db, r.roomTypeId, start.addDays(night), r.typePrice);
        Services::PlannedRoomCharge c;
        // The discount applies to the summed nights, before any tax.
        c.subtotal = r.discountFactor * nights;
        std::array<bool, 6> applies{};
        for (int n = 0; n < 6; ++n)
            applies[n] = s.taxOn[n] && r.typeTax[n];
        double base = c.subtotal;
        // With an e-invoice driver, taxes are computed on the price less its taxes.
        if (s.eInvoice)
            base = POSUtils::PriceWithoutTaxes(applies[0], applies[1], applies[2], applies[3], applies[4], applies[5],
                                               c.subtotal);
        // Tax 2's formulas that build on tax 1 take this charge's tax 1.
        POSUtils::TaxOrderFigures figures;
        double taxSum = 0;
        for (int n = 0; n < 6; ++n) {
            double taxBase = base;
            // Tax 1 gets an exemption limit of 0 here, whatever the settings hold.
            c.tax[n] = POSUtils::CalcTaxAmount(n + 1, applies[n], taxBase, n == 0 ? 0.0 : s.exemLimit[n], s.taxRate[n],
                                               0.0, false, figures);
            if (n == 0)
                figures.orderTax1 = c.tax[0];
            taxSum += c.tax[n];
        }
        // When taxes are included in prices, the total stays the subtotal; otherwise the six taxes
        // are added.
        c.total = s.taxesIncluded ? c.subtotal : c.subtotal + taxSum;
        c.from = start;
        c.to = start.addDays(step);
        charges.push_back(c);
        // The next charge begins where this one ends.
        start = c.to;
    }
    return charges;
}

int postStay(Db::Database& db, int stayId, const ChargeSettings& s) {
    // Taken first, so a second workstation posting the same stay waits here and then sees these charges
    // (or gives up with the lock message) instead of posting the same nights again.
    Db::Sql::exec(db, QStringLiteral("update Stay set status=status where stayid=?"), {stayId});
    // An injected clock in the settings, when set, stamps the charges; otherwise the current time
    // does.
    const QDateTime now = s.now ? s.now() : QDateTime::currentDateTime();
    int posted = 0;
    for (const StayRoomCharge& r : readStayRooms(db, stayId)) {
        // Rooms without a valid from or to date are not charged.
        if (!r.from.isValid() || !r.to.isValid())
            continue;
        const QVariant last = Db::Sql::value(
            db, QStringLiteral("select max(todate) from RoomCharge where stayid=? and roomid=?"), {stayId, r.roomId});
        // Resumes after the last posted end date, so posting a stay again only adds nights not yet
        // charged.
        const QDateTime start = last.isValid() && !last.isNull() ? last.toDateTime() : r.from;
        for (const Services::PlannedRoomCharge& c : planRoom(db, r, start, s)) {
            const int chargeId =
                Db::Sql::insertReturning(
                    db,
                    QStringLiteral("insert into RoomCharge (stayid, roomid, clientid, sdate, fromdate, todate, "
                                   "subtotal, tax1, tax2, tax3, tax4, tax5, tax6, tax_perc1, tax_perc2, tax_perc3, "
                                   "tax_perc4, tax_perc5, tax_perc6, total) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                   "returning roomchargeid"),
                    {stayId,       r.roomId,     r.payerId,    now,          c.from,       c.to,     c.subtotal,
                     c.tax[0],     c.tax[1],     c.tax[2],     c.tax[3],     c.tax[4],     c.tax[5], s.taxRate[0],
                     s.taxRate[1], s.taxRate[2], s.taxRate[3], s.taxRate[4], s.taxRate[5], c.total},
                    QStringLiteral("ROOMCHARGEID"))
                    .toInt();
            // Each charge's total is also booked to the payer's client account, keyed by the new
            // charge's id.
            DBLogic::AddClientAccountMove(db, r.payerId, DBLogic::AccountMoveType::RoomCharge, chargeId, stayId,
                                          c.total);
            ++posted;
        }
    }
    return posted;
}

} // namespace

ChargeSettings ChargeSettings::FromProgram() {
    const POSUtils::ProgramSettings& ps = POSUtils::Settings();
    ChargeSettings s;
    s.taxOn = ps.CalcTax;
    s.taxRate = ps.TaxRate;
    s.exemLimit = ps.ExemLimit;
    // Tax 1's exemption limit is zeroed, matching planRoom, which ignores it.
    s.exemLimit[0] = 0;
    s.taxesIncluded = ps.TaxesAreIncluded;
    const Services::IPOSPrinter* printer = g_billPrinter ? g_billPrinter() : nullptr;
    // E-invoicing needs both a fiscal printer in the bill values and a printer whose driver
    // reports e-invoicing.
    s.eInvoice = POSUtils::BillValues().IsFiscalPrinter && printer && printer->IsEInvoiceDriver();
    return s;
}

void SetBillPrinterSource(std::function<const Services::IPOSPrinter*()> source) { g_billPrinter = std::move(source); }

int NightsBetween(const QDateTime& start, const QDateTime& end) {
    if (!start.isValid() || !end.isValid())
        return 0;
    // Counts calendar days only, ignoring times. A later start than end gives 0.
    return std::max<qint64>(0, start.date().daysTo(end.date()));
}

double RoomRate(Db::Database& db, int roomTypeId, const QDateTime& date, double defaultPrice) {
    const int weekday = date.date().dayOfWeek();
    // An invalid date gives dayOfWeek 0, and the default price is used.
    if (weekday < 1 || weekday > 7)
        return defaultPrice;
    // Only schedule rows for this room type, with the date's weekday column set, are read. A row
    // matches when it has no dates at all or the date falls between them. Dated rows sort before
    // undated ones, then by id, and the first one sets the price. A Saturday, for example, reads
    // dsaturday.
    const QString sql =
        QStringLiteral(
            "select priceday from RoomSched where roomtypeid=? and %1='1' and "
            "(((fromdate is null) and (todate is null)) or (cast(? as timestamp) between fromdate and todate)) "
            "order by case when fromdate is null then 1 else 0 end, roomschedid")
            .arg(QLatin1String(kWeekdayColumns[weekday - 1]));
    QSqlQuery q = Db::Sql::select(db, sql, {roomTypeId, date});
    if (!q.next())
        return defaultPrice;
    return Db::DecimalValue(q.value(0));
}

PostResult PostRoomCharges(Db::Database& db, int stayId, const ChargeSettings& settings) {
    PostResult result;
    int posted = 0;
    // TryInTransaction's failure text goes straight into result.error.
    result.ok = Db::TryInTransaction(
        db,
        [&] {
            posted = postStay(db, stayId, settings);
            return true;
        },
        &result.error);
    // On failure the count is reported as 0.
    result.charges = result.ok ? posted : 0;
    return result;
}

PostResult PostRoomCharges(Db::Database& db, int stayId) {
    return PostRoomCharges(db, stayId, ChargeSettings::FromProgram());
}

PostResult PostDailyRoomCharges(Db::Database& db, const ChargeSettings& settings) {
    PostResult result;
    int posted = 0;
    result.ok = Db::TryInTransaction(
        db,
        [&] {
            // The ids are gathered first and their query is closed with this scope before postStay
            // runs its own statements.
            std::vector<int> stays;
            {
                QSqlQuery q = Db::Sql::select(
                    db,
                    QStringLiteral("select distinct Stay.stayid from Stay, Room, RoomType, StayRoom "
                                   "where Stay.stayid=StayRoom.stayid and StayRoom.roomid=Room.roomid and "
                                   "Room.roomtypeid=RoomType.roomtypeid and RoomType.rcperiodid=? and "
                                   "Stay.status=? order by Stay.stayid"),
                    {RoomChargePeriod::Daily, 0});
                while (q.next())
                    stays.push_back(q.value(0).toInt());
            }
            // Every stay is posted within the same TryInTransaction call, so result.ok covers the
            // whole run.
            for (int stayId : stays)
                posted += postStay(db, stayId, settings);
            return true;
        },
        &result.error);
    result.charges = result.ok ? posted : 0;
    return result;
}

PostResult PostDailyRoomCharges(Db::Database& db) { return PostDailyRoomCharges(db, ChargeSettings::FromProgram()); }

std::vector<Services::PlannedRoomCharge> PlanRoomCharges(Db::Database& db, int roomTypeId, const QDateTime& from,
                                                         const QDateTime& to, const ChargeSettings& settings) {
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select rcperiodid, priceday, applytax1, applytax2, applytax3, "
                                                 "applytax4, applytax5, applytax6 from RoomType where roomtypeid=?"),
                                  {roomTypeId});
    if (!q.next())
        return {};
    // A planned room has no room, no payer, no discount and no manual price, so only the type's
    // schedule and tax flags count.
    StayRoomCharge r;
    r.roomTypeId = roomTypeId;
    r.from = from;
    r.to = to;
    r.period = q.value(0).toInt();
    r.typePrice = Db::DecimalValue(q.value(1));
    for (int n = 0; n < 6; ++n)
        r.typeTax[n] = flagOn(q.value(2 + n));
    // The RoomType query is finished before planRoom runs its RoomRate queries.
    q.finish();
    // Planning starts at from, ignoring anything already posted.
    return planRoom(db, r, from, settings);
}

void InstallRoomChargePlanner() {
    // Each plan reads the program settings afresh through FromProgram.
    Services::SetRoomChargePlanner([](Db::Database& db, int roomTypeId, const QDateTime& from, const QDateTime& to) {
        return PlanRoomCharges(db, roomTypeId, from, to, ChargeSettings::FromProgram());
    });
}

} // namespace HotelDBLogic
