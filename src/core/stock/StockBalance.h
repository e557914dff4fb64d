#pragma once
// On-hand stock kept as a balance per item and stock location (table INVBALANCE), never summed over
// the movements: a till's stock check costs the same after years of sales as on the first day.
//
// The balance holds what the stock engine's on-hand routines count: the movements (INVCHANGE) with a
// cost, quantity sum(qty) and value sum(cost*qty). A trigger on INVCHANGE (XT_INVCHANGE_BALANCE)
// keeps it in the transaction of every insert, change and delete of a movement, by relative update
// ("onhqty = onhqty + d"), whoever writes the movement: the stock engine, the upgrade's rebase, a
// clean-up. Two tills moving the same item wait for each other on the balance row instead of losing
// an update.
//
// Like the speed indexes the balance is an extra object of the schema: created when missing after an
// open at the current version and filled from the movements in one step; the recorded version stays.

#include <QString>

namespace Db {
class Database;
}

namespace Stock {

struct OnHand {
    double qty = 0.0;
    double value = 0.0;
};

// Creates the balance table and its trigger when missing and fills the balance from the movements
// when it was never filled (a fill cut short is done again at the next open). False with error set
// on a database error.
bool EnsureStockBalance(Db::Database& db, QString* error = nullptr);

// Whether this database keeps the balance (the trigger exists and is active). A database below the
// current version, in the middle of its upgrade, does not. A "yes" is remembered for the connection
// (the balance is never removed), so a till asks the catalogue once per log-on.
bool StockBalanceKept(Db::Database& db);

// The balance of an item at a stock location; zero when the item never moved there.
OnHand ReadOnHand(Db::Database& db, int itemId, int stockLocId);
// The item's balance over every stock location.
OnHand ReadOnHandAllLocations(Db::Database& db, int itemId);

// The same figures summed over the movements, for a database that keeps no balance (and for checks).
OnHand SumOnHand(Db::Database& db, int itemId, int stockLocId);

// Rebuilds every balance from the movements: delete and refill, in the caller's transaction when one
// is open, else in one of its own. Raises Db::SqlError.
void RebuildStockBalance(Db::Database& db);

// For the rest of the current transaction the trigger leaves the balance alone: for work that removes
// or rewrites movements in bulk and rebuilds the balance itself before it commits (a clean-up). Needs
// an open transaction scope.
void SuspendBalanceUpkeep(Db::Database& db);

} // namespace Stock
