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
#include <QList>
#include <QString>

namespace Db {
class Database;
class SqlError;
} // namespace Db
namespace Services {
class IStockEngine;
}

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

// Every posting makes its movements in one global order, by stock location and then item id (whatever
// the order of the lines), so that two tills never wait on each other's stock rows in a circle. A
// posting of its own transaction that meets another till (a lock conflict or a lock timeout) is tried
// again for a few seconds; what still fails raises the error (PostingMetAnotherTill tells it).

// Posts every line and modifier line of the order in one transaction (joining the caller's, if any),
// clearing the order's stock-due marker in it. True when it committed (also when the inventory module
// is off and nothing was done).
bool PostOrderInventory(Db::Database& db, int orderId);
bool PostOrderInventory(Db::Database& db, int orderId, Services::IStockEngine& engine);

// ---- Stock due
// The close of an order commits a STOCKDUE row (the order and the closing till's stock location) with
// the order; the posting that writes the order's movements deletes it in the same commit. A row still
// there after the close (the till died, the posting failed) is posted by PostDueStock at the next
// log-on of any workstation, before the end of day, or by "velmor-dbtool post-due-stock".

// Records, in the caller's transaction (the close), that the order's stock is due at that location.
void MarkStockDue(Db::Database& db, int orderId, int stockLocId);

// Takes the order's marker (deleting it, so that two workstations never both take it) and posts the
// order's stock at the marker's location, in one transaction of its own. True when it posted; false
// when nothing was due (no marker: posted already, here or on another workstation; or another
// workstation is posting it right now) or when no stock engine is installed (the marker stays). The
// preference UseInventoryModule is not asked: the marker says the closing till wanted the posting.
// Database and engine errors are raised; the marker then stays.
bool PostDueOrderInventory(Db::Database& db, int orderId);
bool PostDueOrderInventory(Db::Database& db, int orderId, Services::IStockEngine& engine);

// The error says another till held stock rows the posting needed (a lock conflict, a deadlock or a
// lock timeout): the posting can go through later as it is.
bool PostingMetAnotherTill(const Db::SqlError& e);

struct DueStockFailure {
    int orderId = 0;
    int orderNo = 0;
    QString error;
};

struct DueStockRun {
    int posted = 0;
    QList<DueStockFailure> failed;
    bool engineMissing = false; // nothing was tried
};

// Posts every closed order whose stock is due, oldest first, one transaction each (an order reopened
// meanwhile waits for its next close; a marker of an order deleted meanwhile is dropped). A failure
// stays due and is recorded by RecordDueStockFailure.
DueStockRun PostDueStock(Db::Database& db);
DueStockRun PostDueStock(Db::Database& db, Services::IStockEngine& engine);

// A failed posting, kept where people look: the text stored with the order's marker (for the manager's
// message and the command-line tool), a WorkerLog row (whatever the log's preferences) and the program
// log (category velmor.stock). Never throws.
void RecordDueStockFailure(Db::Database& db, int orderId, int orderNo, const QString& error);

// Shows a manager (a worker with the administrator flag) the orders whose stock could not be posted and
// that no manager was shown yet, in one message with their numbers, and marks them shown. Nothing for
// other workers: the next manager's log-on shows them. Never throws.
void ShowDueStockFailures(Db::Database& db);

// PostDueStock and then ShowDueStockFailures: what the log-on and the end of day run.
void RecoverDueStock(Db::Database& db);

// The order ids whose stock is due, oldest first.
QList<int> DueStockOrders(Db::Database& db);

// Reverses every sale and return movement of the order's lines and modifier lines (recipe components
// included) that has not been reversed yet, each with its own item, quantity, cost and location.
bool ReverseOrderInventory(Db::Database& db, int orderId);
bool ReverseOrderInventory(Db::Database& db, int orderId, Services::IStockEngine& engine);

// Moves quantity (absolute) of an item under a line id with a change type; a recipe moves its
// components. unitCost gets the unit cost of the item (for a recipe: its components' unit costs weighted
// by their quantities). A recipe that reaches itself again posts nothing further and costs 0 there.
// Always true.
bool PostItemStock(Db::Database& db, Services::IStockEngine& engine, int itemId, int lineId, int changeType, double qty,
                   double& unitCost, const QString& serialNo = {}, const QDateTime& expiryDate = {});

// The cost of qty units of an item from stock at the current stock location (location 0: all
// locations); a recipe sums its components. 0 without stock. Always true.
bool CalcItemCost(Db::Database& db, int itemId, double& cost, double qty);

// SORDER.PARTSCOUNT of the order; 1 when it is NULL, below 1 or the order is missing.
int GetOrderPartsCount(Db::Database& db, int orderId);

} // namespace DBLogic
