#pragma once
// What the caller-ID pop-up does without widgets: the client a telephone number belongs to, and the
// delivery order started for the caller, with a minimal client made for a number no client has.

#include "core/services/Devices.h"

#include <QString>
#include <functional>

namespace Db {
class Database;
}
namespace Services {
class IOrderScreen;
}

namespace CallerIDNotif {

struct TCallerClient {
    int clientId = 0; // 0: no client has the number (or there is no number)
    QString name; // "fname lname"; "Unknown client" for a number no client has; empty without a number
};

// The first client whose phone or mobile is the number. Throws Db::SqlError.
TCallerClient FindClient(Db::Database& db, const QString& phone);

// "New Order": the order shown is saved first (nothing happens when that fails), then the order screen
// is shown (showOrderScreen) and, in one transaction, the client is made when none is known and the
// number is not empty (last name = the caller's name, else the number), the new order started and the
// client put on it; the order is loaded on the screen afterwards. A withheld number starts the order
// without a client. False when nothing was created.
bool NewOrder(Db::Database& db, Services::IOrderScreen& screen, const Services::TCallerIDData& call,
              const TCallerClient& found, const std::function<void()>& showOrderScreen = {});

} // namespace CallerIDNotif
