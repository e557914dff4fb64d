/*
 * Holds the optional room-charge planner; pricing runs through it when installed and yields no
 * charges otherwise.
 */
#include "core/services/RoomChargePlan.h"

#include <utility>

namespace Services {

namespace {
RoomChargePlanner& Planner() {
    static RoomChargePlanner planner;
    return planner;
}
} // namespace

std::vector<PlannedRoomCharge> PlanRoomCharges(Db::Database& db, int roomTypeId, const QDateTime& from,
                                               const QDateTime& to) {
    // With no planner the result is an empty list; CanPlanRoomCharges() tells callers which case
    // applies.
    return Planner() ? Planner()(db, roomTypeId, from, to) : std::vector<PlannedRoomCharge>();
}

bool CanPlanRoomCharges() { return static_cast<bool>(Planner()); }

RoomChargePlanner SetRoomChargePlanner(RoomChargePlanner planner) {
    return std::exchange(Planner(), std::move(planner));
}

} // namespace Services
