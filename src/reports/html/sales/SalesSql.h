#pragma once
// The sales SQL of one place: items, item categories, tables and the journal of order lines. The
// sales pages (sales by item, by category, by table, the journals), the printable sales reports, the
// X/Z-out report's items blocks and the daily sales upload all read through here, each with its own
// where clause: the "%s" of the SQL takes it whole (" where ..." or empty), and its values go in
// params as bound parameters. Callers build the clause from code and numbers only, never from typed
// text.
//
// Per line: s the sign of the price (refund lines carry a negative price), m the line's modifier
// total (0 without modifiers), p the order's part count (a stored count below 1 or none counts as 1,
// so a divided order counts each part as 1/p and nothing divides by zero), g = qty x price + m, r the
// order's Total / Subtotal (1 for a zero subtotal), which spreads discount, surcharge, taxes and tips
// over the lines. All sums are floating point. Database errors are raised (Db::SqlError).

#include "core/db/Sql.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace Db {
class Database;
}

namespace SalesSql {

struct ItemSalesRow {
    QString Code;
    QString ItemName;
    double ItemsCount = 0; // sum of s x qty / p
    double ItemsTotal = 0; // sum of g / p; 0 when ItemsCount is 0
    int Orders = 0; // order lines counted
    double Total = 0; // sum of g x r / p; 0 when ItemsCount is 0
};

struct ItemCatSalesRow {
    QString Name;
    QString Code;
    double ItemsTotal = 0; // sum of g / p
    double ItemsCount = 0; // sum of s x qty / p
    double Orders = 0; // sum of 1 / p
    double Total = 0; // sum of g x r / p
};

struct TableSalesRow {
    QString TableName;
    int Orders = 0;
    double Total = 0;
    double Subtotal = 0;
};

// One item of one order; lines of the item with different modifier totals stay separate rows.
struct JournalRow {
    QString TableName; // empty for an order without a table
    int OrderId = 0;
    QVariant OrderNo;
    double Qty = 0; // sum of s x qty
    QString ItemName;
    QString Category;
    QDateTime Date; // the order's start
    double Subtotal2 = 0; // sum of g / p
    double TotalRatio = 1; // r
    double Total = 0; // r x sum of g / p
    double Discount = 0; // sum of disc_perc x g / (100 p)
};

// Grouped by item code and name, in that order.
QList<ItemSalesRow> ItemSales(Db::Database& db, const QString& where, const Db::Params& params = {});
// Grouped by category name and code, in that order. With withoutCategory, the lines of items without a
// category form one row with empty name and code; without it they are left out.
QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const QString& where, const Db::Params& params = {},
                                    bool withoutCategory = false);
// Both from one reading of the lines (either pointer may be null).
void ItemAndCatSales(Db::Database& db, const QString& where, const Db::Params& params, QList<ItemSalesRow>* items,
                     QList<ItemCatSalesRow>* cats, bool withoutCategory);
// Orders with a table, grouped by the table's code, in code order.
QList<TableSalesRow> TableSales(Db::Database& db, const QString& where, const Db::Params& params = {});
// Lines of items with a category, in order id order.
QList<JournalRow> Journal(Db::Database& db, const QString& where, const Db::Params& params = {});

// The SQL texts themselves, "%s" standing for the where clause (for the bench and the printable
// reports, which read the rows their own way).
QString ItemSumsSql();
// Per item category: Name, Code, ItemsTotal, ItemsCount, Orders (sum of 1 / p), Total, in name order.
QString ItemCatSumsSql();
QString TableSalesSql();
QString JournalSql();

} // namespace SalesSql
