#pragma once
// Stock posting of orders. A closed order takes its goods out of stock: every line and every modifier
// line linked to a stock item becomes a movement through the stock engine, and the unit cost the engine
// works out is written back to the line (MENUITEM.COST, MENUMOD.COST). Recipe items move their
// components instead, under the recipe line's id. Deleting an order reverses its movements.
//
// Nothing happens while the preference UseInventoryModule is off. Movements are made at the current
// stock location (POSUtils::StockLocationId); a reversal puts stock back where it was taken.
// Database and engine errors are raised (Db::SqlError); what the posting wrote is rolled back with it.

#include <QDateTime>
#include <QString>

namespace Db { class Database; }
namespace Services { class IStockEngine; }

namespace DBLogic {

// INVCHANGE.CHANGETYPEID values used by order posting.
namespace PostingType {
inline constexpr int SaleReversed = 1;
inline constexpr int ModifierSaleReversed = 2;
inline constexpr int ReturnedByClient = 4;
inline constexpr int ModifierReturned = 5;
inline constexpr int Sold = 8;
inline constexpr int ModifierSold = 9;
inline constexpr int ClientReturnReversed = 11;
inline constexpr int ModifierReturnReversed = 12;
} // namespace PostingType

// Posts every line and modifier line of the order in one transaction (joining the caller's, if any).
// True when it committed (also when the inventory module is off and nothing was done).
bool PostOrderInventory(Db::Database& db, int orderId);
bool PostOrderInventory(Db::Database& db, int orderId, Services::IStockEngine& engine);

// Reverses every sale and return movement of the order's lines and modifier lines (recipe components
// included) that has not been reversed yet, each with its own item, quantity, cost and location.
bool ReverseOrderInventory(Db::Database& db, int orderId);
bool ReverseOrderInventory(Db::Database& db, int orderId, Services::IStockEngine& engine);

// Moves quantity (absolute) of an item under a line id with a change type; a recipe moves its
// components. unitCost gets the unit cost of the item (for a recipe: its components' unit costs weighted
// by their quantities). A recipe that reaches itself again posts nothing further and costs 0 there.
// Always true.
bool PostItemStock(Db::Database& db, Services::IStockEngine& engine, int itemId, int lineId, int changeType,
                   double qty, double& unitCost, const QString& serialNo = {}, const QDateTime& expiryDate = {});

// The cost of qty units of an item from stock at the current stock location (location 0: all
// locations); a recipe sums its components. 0 without stock. Always true.
bool CalcItemCost(Db::Database& db, int itemId, double& cost, double qty);

// SORDER.PARTSCOUNT of the order; 1 when it is NULL, below 1 or the order is missing.
int GetOrderPartsCount(Db::Database& db, int orderId);

} // namespace DBLogic
