#pragma once
// Putting an item on the order screen's current order or quote: the one operation every way of
// entering an item ends in, and the small operations on modifier lines and the hostess of a line.

#include <QString>

namespace Db {
class Database;
}

namespace DBLogic {

// The line the most recent item was added as (0 before the first).
int LastAddedLineId();

// Adds an item to the current order of the order screen (making one first when there is none):
// refusals, clock-in offer, stock check and reorder warning, serial number or expiry date, the line
// itself, gift card, modifiers, hostess, price and note as the item and preferences ask, order type,
// worker log and refresh. price 0: the item's current price. Returns the line id, -1 when nothing
// was added.
int AddItemToOrder(Db::Database& db, int itemId, double qty, double price);

// The modifier chooser for the last line of the current order.
void ShowChooseModifiers(Db::Database& db);
// The hostess chooser; the chosen worker id, 0 when cancelled. A line id other than 0 gets the choice.
int ChooseHostess(Db::Database& db, int lineId);

// Modifier lines (MenuMod). AddMenuMod returns the new row's id.
int AddMenuMod(Db::Database& db, int lineId, int modifierId, int qty, double price);
void SetMenuModQty(Db::Database& db, int menuModId, int qty);
// One less of a modifier line (the row goes below 2); false when there is no such row.
bool DecMenuModQty(Db::Database& db, int menuModId);

} // namespace DBLogic
