#pragma once
// The Items page's work without widgets: the item list's select with the find text, deleting an item
// with everything hanging on it, the components of a recipe and their cost, and the tab-separated
// export of the catalogue.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Db {
class Database;
class DataSet;
} // namespace Db

namespace ItemsPage {

// ---- The list
// "SELECT * FROM Item " with, for a find text, a condition on code, name, alternative name and note
// (any case, the text matched literally through the bound parameter :findtext), then orderBy.
QString ListSql(bool withFindText, const QString& orderBy);
// The bound value of the find text: lower-cased, LIKE characters escaped, between "%" signs.
QString FindPattern(const QString& findText);
// Closes the list, gives it the select for the find text (trimmed; empty: every item) and the order,
// and opens it. Raises Db::SqlError when the database refuses the select.
void Reload(Db::DataSet& items, const QString& findText, const QString& orderBy);

// ---- Deleting
// "Delete item" "name"?
QString DeleteQuestion(const QString& itemName);
// Deletes the current item of the list with its components, price schedules and stock movements in
// one transaction: a failure (shown) leaves all of them. False when there is no row or it failed.
bool DeleteItem(Db::DataSet& items);

// ---- Components
// Inserts a component (quantity 1) of the current item and puts the item into edit with hascomps "T".
bool AddComponent(Db::DataSet& items, int componentItemId);
// Deletes a component row; the item goes into edit with hascomps "T" while components remain, else "F".
bool DeleteComponent(Db::DataSet& items, Db::DataSet& components);
// The cost of qty units of a component item at the current stock location.
double ComponentCost(Db::Database& db, int componentItemId, double qty);

// ---- Export
// The export's select: every item with its category name and on-hand quantity over all locations.
QString ExportSql();
// A text field as the export writes it: tabs and line breaks become blanks so the columns stay put.
QString ExportField(const QString& text);
// The whole file: the header line and one line per item, fields separated by tabs.
QString ExportText(Db::Database& db);
// Writes ExportText to the file in the system code page (whole or not at all). False with a message.
bool ExportItems(Db::Database& db, const QString& fileName, QString* error);

// ---- The detail's lists
// The components of :itemid by id; their names, unit and cost are calculated per row.
QString ComponentsSql();
struct ComponentNames {
    QString name;
    QString unit;
};
// The name and inventory unit of a component item (both empty for a null or unknown id).
ComponentNames ComponentNamesOf(Db::Database& db, const QVariant& itemId);
// The sales locations of :itemid, and a location's name (empty for a null or unknown id).
QString SalesLocationsSql();
QString SalesLocationName(Db::Database& db, const QVariant& salesLocId);
// The drop-downs (key column first, then name): categories, modifier categories, inventory categories
// and units by name; the sales locations by id.
QString CategoriesSql();
QString ModifierCategoriesSql();
QString InvCategoriesSql();
QString InvUnitsSql();
QString AllSalesLocationsSql();

} // namespace ItemsPage
