#pragma once
// Room charges: the day rate of a room type by its seasonal schedules, and the posting of a stay's
// charges to the payers' client accounts (moves of type 2). Posting starts where the room's last
// charge ended, so a second run posts only what is new; a run is one transaction, and the stay is
// locked first, so two workstations posting the same stay at once cannot both post it.

#include <QDateTime>
#include <QString>

#include "core/services/RoomChargePlan.h"

#include <array>
#include <functional>
#include <vector>

namespace Db {
class Database;
}
namespace Services {
class IPOSPrinter;
}

namespace HotelDBLogic {

// StayRoom.pricetype.
namespace RoomPriceType {
inline constexpr int Default = 0; // the day rate
inline constexpr int Manual = 1; // StayRoom.price
} // namespace RoomPriceType

// RoomType.rcperiodid.
namespace RoomChargePeriod {
inline constexpr int InCheckOut = 0; // one charge up to the room's end date, the sum of each night's rate
inline constexpr int Daily = 1; // one charge per night
} // namespace RoomChargePeriod

// What a posting reads of the program's settings. The tax amounts themselves follow the money record
// (taxes included in prices or not, tax 2's formula).
struct ChargeSettings {
    std::array<bool, 6> taxOn{}; // CalcTax .. CalcTax6
    std::array<double, 6> taxRate{}; // percent; 0 while the tax is off
    std::array<double, 6> exemLimit{}; // index 0 unused (tax 1 has none)
    bool taxesIncluded = false;
    bool eInvoice = false; // a fiscal printer whose driver is the e-invoice kind: taxes are taken out first
    std::function<QDateTime()> now; // posting time; unset: the current time

    static ChargeSettings FromProgram();
};

// The receipt printer FromProgram asks whether its fiscal driver is the e-invoice kind.
void SetBillPrinterSource(std::function<const Services::IPOSPrinter*()> source);

// The day price of the first schedule of the room type that covers the date's weekday and the date
// (schedules with both dates set before undated ones, then in the order they were made); else
// defaultPrice. A schedule with only one of its dates set never applies.
double RoomRate(Db::Database& db, int roomTypeId, const QDateTime& date, double defaultPrice);

struct PostResult {
    bool ok = true;
    int charges = 0; // room charges posted
    QString error; // the database's message when not ok
};

// Posts the stay's missing room charges up to each room's planned end date (nights counted by
// calendar date, so the check-in and check-out hours do not lose the last night). One transaction
// (joining the caller's); on failure nothing of it is kept.
PostResult PostRoomCharges(Db::Database& db, int stayId, const ChargeSettings& settings);
PostResult PostRoomCharges(Db::Database& db, int stayId);

// Posts for every checked-in stay that has a daily-charged room, all in one transaction.
PostResult PostDailyRoomCharges(Db::Database& db, const ChargeSettings& settings);
PostResult PostDailyRoomCharges(Db::Database& db);

// The charges a room of the type held from `from` up to `to` would be posted at the type's own rates (no
// discount, no manual price): what PostRoomCharges posts for such a room of a stay.
std::vector<Services::PlannedRoomCharge> PlanRoomCharges(Db::Database& db, int roomTypeId, const QDateTime& from,
                                                         const QDateTime& to, const ChargeSettings& settings);
// Installs PlanRoomCharges with the program's settings as the reports' room-charge planner.
void InstallRoomChargePlanner();

// Nights charged from start to end: calendar days between their dates, never below 0.
int NightsBetween(const QDateTime& start, const QDateTime& end);

} // namespace HotelDBLogic
