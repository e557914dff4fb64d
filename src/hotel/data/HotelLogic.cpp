/*
 * Maps the stay and reservation status codes to fixed English texts, with any unrecognized code
 * falling back to the first state of its kind.
 */
#include "hotel/data/HotelLogic.h"

namespace HotelLogic {

QString ReservationStatusText(int status) {
    switch (status) {
    case ReservationStatus::CheckedIn: return QStringLiteral("Checked In");
    case ReservationStatus::Canceled: return QStringLiteral("Canceled");
    // Any other code, Active included, gives "Active".
    default: return QStringLiteral("Active");
    }
}

QString StayStatusText(int status) {
    switch (status) {
    case StayStatus::CheckedOut: return QStringLiteral("Checked Out");
    case StayStatus::Canceled: return QStringLiteral("Canceled");
    // Any other code, CheckedIn included, gives "Checked In".
    default: return QStringLiteral("Checked In");
    }
}

} // namespace HotelLogic
