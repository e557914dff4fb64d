#pragma once
// Operations on a whole order, without widgets: refunding a closed order as a new open one, and moving
// or merging an open order to another table. Each runs in one transaction (joining the caller's) and
// leaves nothing of itself behind when a statement fails.

#include <QString>

namespace Db {
class Database;
}

namespace WholeOrderOps {

// OrderLineStatus of a line that refunds another.
inline constexpr int kRefundedLineStatus = 4;

// A new open document of the kind at the table that mirrors the order: its header values copied (refno
// := the order's invno, the discount amount unchanged), then every line with the same item, quantity
// and cost, the price negated (null stays null), status 4 and linked back to the order and the line it
// refunds, with that line's modifiers likewise negated. The refunded order is not changed. The new
// order's id; 0 when it failed (error holds the reason, nothing was written).
int RefundOrder(Db::Database& db, int orderId, int orderKind, int tableId, QString* error = nullptr);

// The newest (by sdate) open document of the kind at the table, other than exceptOrderId; 0 when none.
// A document of the other kind (a quote beside an order) never counts.
int OpenOrderAtTable(Db::Database& db, int tableId, int orderKind, int exceptOrderId = 0);

// Merges the open order into the open order target: its lines, its payments and tips (not deposits),
// the client-account moves and loyalty points of those payments go to target, then the emptied order is
// deleted (DBLogic::DeleteOrder). False when nothing moved: error holds the reason, or is empty when
// the deletion refused and showed its own message.
bool MergeOrder(Db::Database& db, int orderId, int targetOrderId, QString* error = nullptr);

// Puts the order on the table. False (error set) when it failed or the order no longer exists.
bool MoveOrder(Db::Database& db, int orderId, int tableId, QString* error = nullptr);

} // namespace WholeOrderOps
