#pragma once
// The item picker's search: the items of a kind whose name, code or bar code holds a text, sorted by
// name. The kind limits the list to what the caller can use:
//   0 sale items (of the workstation's sales location when locations are in use),
//   3 stock items (with UnlimitedPropagation also the not-sold items made of components),
//   any other value purchase items.
// The text is matched literally and without regard to letter case; it reaches the database only as a
// bound value.

#include <QString>

namespace Db {
class DataSet;
}

namespace ChooseItem {

enum ItemPickKind { SaleItems = 0, PurchaseItems = 1, StockItems = 3 };

// The condition of the kind, as it follows "where".
QString KindCondition(int kind);
// The picker's select for a kind; with a text it has the parameters :t1, :t2, :t3.
QString SearchSql(int kind, bool withText);
// The bound value of the text: lower-cased, LIKE characters escaped, between "%" signs.
QString SearchPattern(const QString& text);

// Sets the data set's select and parameters for the kind and text and opens it.
void Search(Db::DataSet& items, int kind, const QString& text);

} // namespace ChooseItem
