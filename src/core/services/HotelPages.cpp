/*
 * Stores the stay and reservation openers as std::function objects. Each Show call passes the id
 * to its opener when one is set and does nothing otherwise. The Can calls report whether an opener
 * is set.
 */
#include "core/services/HotelPages.h"

#include <utility>

namespace Services {

namespace {
// The function-local static exists from its first use, before any opener is installed.
std::function<void(int)>& StayOpener() {
    static std::function<void(int)> opener;
    return opener;
}
std::function<void(int)>& ReservationOpener() {
    static std::function<void(int)> opener;
    return opener;
}
} // namespace

void ShowStay(int stayId) {
    if (StayOpener())
        StayOpener()(stayId);
}

bool CanShowStay() { return static_cast<bool>(StayOpener()); }

std::function<void(int)> SetStayOpener(std::function<void(int)> opener) {
    // std::exchange returns the replaced opener so it can be reinstalled later.
    return std::exchange(StayOpener(), std::move(opener));
}

void ShowReservation(int reservationId) {
    if (ReservationOpener())
        ReservationOpener()(reservationId);
}

bool CanShowReservation() { return static_cast<bool>(ReservationOpener()); }

std::function<void(int)> SetReservationOpener(std::function<void(int)> opener) {
    return std::exchange(ReservationOpener(), std::move(opener));
}

} // namespace Services
