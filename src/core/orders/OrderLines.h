#pragma once
// Order lines (MenuItem rows, with their modifier rows in MenuMod): adding an item to an order by
// merging it into a matching line or inserting a line, lowering and deleting lines, moving lines
// between orders, and refreshing the order screen afterwards. Plus the texts and icons of order and
// line statuses and the item filter of the workstation's sales location.
//
// Every routine works on the connection it is given; multi-statement changes run in one
// Db::Transaction (joining the caller's). Database failures throw Db::SqlError.

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace Db {
class Database;
}

namespace POSUtils {

// Line statuses (MenuItem.status).
enum OrderLineStatus { kLineNew = 0, kLineSent = 1, kLineCooked = 2, kLineRefunded = 4, kLineClosed = 8 };
// Order statuses (SOrder.status).
enum OrderStatus { kOrderOpen = 0, kOrderClosed = 1, kOrderReconciled = 2, kOrderZClosed = 3 };
// Order kinds (SOrder.ordertype).
inline constexpr int kKindQuote = 0;
inline constexpr int kKindOrder = 1;
// Item kinds (Item.itemtype).
inline constexpr int kItemGiftCard = 1;

// The item columns the order operations need, read from the one item row.
struct OrderItemRow {
    int itemId = 0;
    QString name;
    double price = 0.0;
    bool hasModCat = false;
    bool chooseHostess = false, askForPrice = false, usePriceSched = false, serialized = false, hasExpDate = false,
         isStockItem = false;
    int itemType = 0;
    double reorderPoint = 0.0;
};
std::optional<OrderItemRow> LoadOrderItem(Db::Database& db, int itemId);

// Adds the item to the order: raises the quantity of the first matching line (with onlyNew, a line
// still new) or inserts a line, and returns that line's id; -1 when the order screen's Add command is
// disabled or there is no such item. serialNo empty and an invalid expiry date mean none; price 0
// means the item's current price (schedule, then the order's price level).
int AddToOrderById(Db::Database& db, int orderId, int itemId, bool onlyNew, double qty, const QString& serialNo,
                   const QDateTime& expDate, double price);

void SetLineQty(Db::Database& db, int lineId, double qty);

// Lowers the line by qty, or deletes it (with its modifier lines, and frees the gift card sold on it)
// when nothing would be left. Refused for a sent line unless forced or CanRemoveNotifiedItems is on.
// True when the line was changed.
bool RemoveOrderQty(Db::Database& db, int orderId, int lineId, bool force, double qty);

// Removal through the order screen's Remove Item command; refreshes the screen.
bool RemoveItemFromCurrentOrder(Db::Database& db, int lineId, double qty);

// Moves qty of a line to another order, in one transaction. The whole line moves as it is (same id);
// a part becomes a new line of the target with the old line's price, status, serial number, expiry
// date and notes (never merged), with copies of its modifier lines for an item with modifiers, and
// the source line is lowered. Returns the line id in the target order, -1 when nothing moved.
int MoveOrderLine(Db::Database& db, int sourceOrderId, int lineId, int targetOrderId, double qty);

// The item-entry quantity: 1 when ShowChooseItemQty is off or the prompt is not confirmed.
double AskItemQty();
// Always asks a new quantity for the line (cancelled: nothing changes); true when it changed.
bool AskLineQty(Db::Database& db, int lineId);
// Asks a new price for the line and saves it; true when confirmed.
bool AskForPrice(Db::Database& db, int lineId);
// Edits the line's note and saves it (every line ended by CR LF); true when confirmed.
bool EditMenuItemNote(Db::Database& db, int lineId);
// A note as it is stored: every line (CR LF, LF or CR ended) ended by CR LF; an empty note stays empty.
QString NoteWithCrLf(const QString& note);

// Reopens the data module's order lines, then the order screen's buttons, totals and flagged orders.
void RefreshOrder();
// Opens the data module's qryOrderLookup on an order's lines.
void OpenOrderLookup(int orderId);
// The item's row ("select * from Item"), positioned on it when it exists (query.isValid()).
QSqlQuery OpenItemById(Db::Database& db, int itemId);

QString OrderStatusName(int status);
int LineStatusImageIndex(int lineStatus);
// " and itemid in (...) " limiting item queries to the workstation's sales location, or empty.
QString SalesLocationItemFilter();

} // namespace POSUtils
