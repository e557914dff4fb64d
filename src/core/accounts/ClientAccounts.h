#pragma once
// Client accounts: a running balance (CLIENT.ACCOUNTBALANCE) with its ledger (CLIENTACCOUNT), the
// deposits paid into it (CADEPOSIT with their OrderPmnt rows, paidforid 2), loyalty points
// (LOYALTYPOINT) and the standing discount that follows the client's turnover.
// Database errors are raised (Db::SqlError); an operation writing several rows runs in one transaction
// (joining the caller's) and leaves nothing behind when it fails.

#include <QString>

namespace Db {
class Database;
}

namespace DBLogic {

// CLIENTACCOUNT.MOVETYPEID.
namespace AccountMoveType {
inline constexpr int Sale = 0; // moveorderid: SORDER.ORDERID
inline constexpr int Deposit = 1; // moveorderid: CADEPOSIT.CADEPOSITID (a deposit is negative)
inline constexpr int RoomCharge = 2; // moveorderid: the room charge; stayid set
} // namespace AccountMoveType

// Set whenever a balance or a discount changed here; the clients window refreshes its list when it is
// shown with the flag set, and clears it.
bool& ClientsChanged();

// One ledger row and the balance moved by its amount. True when committed.
bool AddClientAccountMove(Db::Database& db, int clientId, int moveType, int moveOrderId, int stayId, double amount);
void AddClientBalance(Db::Database& db, int clientId, double amount);
// False when the client does not exist.
bool GetClientBalance(Db::Database& db, int clientId, double& balance, double& limit);
// Takes every client's moves of that order (or deposit, or room charge) back off the client's balance
// and deletes them. True when committed.
bool DeleteClientAccountMoves(Db::Database& db, int moveOrderId, int moveType);
// Takes room charges back off their payers' accounts: the moves of type 2 of one room charge, or of
// every room charge of the stay when chargeId is 0, come off each payer's stored balance (payers in
// client order) and are deleted. Runs in the caller's transaction (joining it): a failure throws
// Db::SqlError and dooms it. Returns the amount removed.
double DeleteRoomChargeMoves(Db::Database& db, int stayId, int chargeId = 0);

int GetLoyaltyPoints(Db::Database& db, int clientId);
void AddLoyaltyPoints(Db::Database& db, int clientId, int orderId, int points);
// Deletes one row with these values (the newest), so one of two equal tenders goes alone.
void DeleteLoyaltyPoints(Db::Database& db, int clientId, int orderId, int points);

// Sets the client's discount to the turnover discount of the client's turnover (orders of kind 1, any
// status) when that is above 0 and differs; a turnover discount of 0 leaves the stored one.
void ApplyTurnoverDiscount(Db::Database& db, int clientId);

// Takes a deposit: a CADEPOSIT row, the payment window in deposit mode, then the amount and the closed
// payments, or the deposit deleted when the window was cancelled; then the offered printout.
// A deposit taken for a hotel stay (stayId not 0) carries the stay on its account moves, so it counts
// in the stay's balance due and shows on its folio. True when the deposit was taken.
bool MakeDeposit(Db::Database& db, int clientId, int stayId = 0);
// Deletes the deposit, its payments and its account moves (taken back off the balance). True when
// committed.
bool DeleteDeposit(Db::Database& db, int depositId);

} // namespace DBLogic
