#pragma once
// The hotel pages other libraries open: the stay page (the Clients page, the reservation's Check In,
// the rooms calendar) and the reservation page (the calendar, the stay). The hotel forms install the
// openers at start; until then (and in the lines without a hotel) they are absent and do nothing.
#include <functional>

namespace Services {

// Shows the stay (0 makes and stores a new one).
void ShowStay(int stayId);
bool CanShowStay();
// Installs the opener; an empty function removes it. Returns the previous one.
std::function<void(int)> SetStayOpener(std::function<void(int)> opener);

// Shows the reservation (0 makes a new one).
void ShowReservation(int reservationId);
bool CanShowReservation();
std::function<void(int)> SetReservationOpener(std::function<void(int)> opener);

} // namespace Services
