#pragma once
// The small syntax of the order screen's item-code field: an optional sign ("-" takes items off,
// "+" is the same as none), an optional count before the first "*", then the code itself.
#include <QString>

namespace Order {

struct ItemCodeEntry {
    bool ok = false; // false: the count is not an integer; nothing may be added or removed
    bool remove = false; // a leading "-"
    bool countTyped = false; // a count was given before "*": no quantity prompt then
    int count = 1;
    QString code; // what follows the "*" (or the whole text), trimmed
    QString error; // the conversion message when !ok
};

// Text is the field's raw text; an empty (trimmed) text gives ok with an empty code.
ItemCodeEntry ParseItemCode(const QString& text);

// A row of the order's lines list is a line when its caption does not start with a blank; modifier
// rows begin with blanks. Line commands act on line rows only.
bool IsLineCaption(const QString& caption);

} // namespace Order

#include <QList>
namespace Db {
class Database;
}

namespace Order {

// Sale items whose code or bar code is the typed code, and with searchName also those whose
// lower-cased name contains the lower-cased code ("%" and "_" typed match themselves); with searchName
// in item id order, each item once.
// locationFilter is the sales-location condition (POSUtils::SalesLocationItemFilter()).
QList<int> FindTypedItems(Db::Database& db, const QString& code, bool searchName, const QString& locationFilter);

// The line of the order whose item has the typed code or bar code; 0 when there is none.
int FindOrderLineByCode(Db::Database& db, const QString& code, int orderId);

} // namespace Order

#include <functional>

namespace Order {

// What Enter in the item-code field does, apart from the window: the calls out are injected so
// the screen passes the core's add/remove and the quantity prompt and item chooser.
struct ItemEntryCalls {
    std::function<double()> askQty; // the quantity prompt; 1 when off
    std::function<bool(const QString& search, int& itemId)> chooseItem; // false = cancelled
    std::function<void(int itemId, double qty)> add;
    std::function<void(int lineId, double qty)> remove;
};

struct ItemEntryResult {
    bool clearField = false;
    QString error; // the conversion message; nothing was done
};

ItemEntryResult EnterItemCode(Db::Database& db, const QString& text, int orderId, bool searchName,
                              const QString& locationFilter, const ItemEntryCalls& calls);

} // namespace Order
