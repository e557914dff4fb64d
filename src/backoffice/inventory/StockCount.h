#pragma once
// The physical count: counted quantities typed per stock item (Item.physqty) and posted as count
// surpluses and shortages under one count header (InvUpdate). No widgets; the page and the tests call
// these. The stock location and category are always bound, never written into the SQL.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>

#include <utility>

namespace Db {
class Database;
class Params;
} // namespace Db
namespace Services {
class IStockEngine;
}

namespace StockCount {

// One row of the list as the page shows it (the calculated cells empty when they have no value).
struct CountRow {
    QString code, barcode, name, unitName;
    QVariant physQty, onhQty, physDiff, avgOnhCost;
};
// The eight list columns in the grid's order; BuildBody prints those marked visible.
inline constexpr int kCountColumns = 8;
// The HTML table of the "Print All Visible Columns" document: the visible columns' titles, then one
// row per list row, texts escaped, quantities as FormatQty, the cost as FormatAmount; "<p>No data</p>"
// without rows.
QString BuildBody(const QList<CountRow>& rows, const bool (&visible)[kCountColumns]);
// The whole page for the HTML viewer, titled "Physical Inventory".
QString BuildPage(const QList<CountRow>& rows, const bool (&visible)[kCountColumns]);

// The rows as the printable layouts take them: fields code, barcode, name, physqty, onhqty, physdiff,
// unitname, avgonhcost.
QStringList LayoutFields();
QVector<QVector<QVariant>> LayoutRows(const QList<CountRow>& rows);

// The inventory categories by id: id and name.
QList<std::pair<int, QString>> Categories(Db::Database& db);
// Every stock item's count emptied (the page does this each time it is shown).
void ClearCounts(Db::Database& db);
// One item's counted quantity (an invalid or null value empties it).
void SetCount(Db::Database& db, int itemId, const QVariant& qty);

// The list's select: the stock items (not serialized) with a movement at the location, optionally of
// one category (0 = all), ordered by the given column of item ("code" when empty or calculated).
QString ListSql(int invCatId, const QString& sortColumn, bool descending);
Db::Params ListParams(int stockLocId, int invCatId);
// The column the list is really ordered by: code for none and for the calculated columns.
QString EffectiveSortColumn(const QString& sortColumn);

// Posts the differences in one transaction: one header and, per differing item in item-id order, a
// count surplus (type 0, +d) or shortage (type 7, d) costed by the engine at the location, then the
// counts of the category (0 = all) emptied. Returns the header id, 0 when no item differed (nothing
// written, counts kept), -1 when the database failed (nothing written; *error holds the message).
int PostCounts(Db::Database& db, Services::IStockEngine& engine, int stockLocId, int invCatId, int workerId,
               QString* error = nullptr);

} // namespace StockCount
