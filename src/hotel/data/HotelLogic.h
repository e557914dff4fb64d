#pragma once
// The hotel's coded values and their texts (the status texts are not translated).

#include <QString>

namespace HotelLogic {

// Stay.status.
namespace StayStatus {
inline constexpr int CheckedIn = 0;
inline constexpr int CheckedOut = 1;
inline constexpr int Canceled = 2;
} // namespace StayStatus

// StayRes.status.
namespace ReservationStatus {
inline constexpr int Active = 0;
inline constexpr int CheckedIn = 1;
inline constexpr int Canceled = 2;
} // namespace ReservationStatus

// 1 "Checked In", 2 "Canceled", anything else "Active".
QString ReservationStatusText(int status);
// 1 "Checked Out", 2 "Canceled", anything else "Checked In".
QString StayStatusText(int status);

} // namespace HotelLogic
