#pragma once
// The room charges the hotel would post for a room, as the reports reach them without linking the
// hotel: the reservation printout prices its room nights with the same rule that posts a stay's
// charges, so the printout and the posted charges agree. The hotel installs the planner at start-up;
// until then there is none and nothing is priced.
#include <QDateTime>

#include <array>
#include <functional>
#include <vector>

namespace Db {
class Database;
}

namespace Services {

// One charge: the nights [from, to), the price before taxes, the six taxes and the amount posted.
struct PlannedRoomCharge {
    QDateTime from, to;
    double subtotal = 0;
    std::array<double, 6> tax{};
    double total = 0;
};

// The charges of a room of the type held from `from` up to `to` at the type's own rates (no discount,
// no manual price), with the program's tax settings. Database errors propagate.
std::vector<PlannedRoomCharge> PlanRoomCharges(Db::Database& db, int roomTypeId, const QDateTime& from,
                                               const QDateTime& to);
bool CanPlanRoomCharges();
using RoomChargePlanner =
    std::function<std::vector<PlannedRoomCharge>(Db::Database&, int, const QDateTime&, const QDateTime&)>;
// Installs the planner; an empty function removes it. Returns the previous one.
RoomChargePlanner SetRoomChargePlanner(RoomChargePlanner planner);

} // namespace Services
