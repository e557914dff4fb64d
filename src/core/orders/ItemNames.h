#pragma once
// The names of the sale items kept in memory for the item-code field's name search, so that a typed
// text is matched against 100,000 names without a scan of the item table per Enter.
//
// A stamp (table ITEMSTAMP, a row per connection that changed items) is raised by a trigger on ITEM in
// the transaction of every insert, delete and change of an item's name, code, bar code, status or sale
// flag. The list is read again when the sum of the committed stamps differs from the one it was read
// under; a change another till has not committed yet is not seen, nor is the stamp it raised. Like the speed indexes, the stamp is an
// extra object of the schema, created when missing after an open at the current version.

#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace POSUtils {

// Creates the stamp table and its trigger when missing. False with error set on failure.
bool EnsureItemStamp(Db::Database& db, QString* error = nullptr);

// The ids (ascending) of the items with status 0 and the sale flag whose lower-cased name contains
// the lower-cased text (the database's lower() on the names, QString::toLower on the text; every
// character is matched as itself). Falls back to a query on a database without the stamp.
QList<int> SaleItemsWithNameContaining(Db::Database& db, const QString& text);

} // namespace POSUtils
