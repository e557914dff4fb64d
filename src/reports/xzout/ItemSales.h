#pragma once
// Item and item-category sales of the orders in a report's scope: the X/Z-out report's items blocks
// and the daily sales upload read them. A line counts with the sign of its price; a line of an order
// divided into p parts counts 1/p (a stored part count below 1 counts as 1); Total spreads the order's
// discount, taxes and tips over its lines by Total / Subtotal (1 for a zero subtotal). Database
// errors are raised (Db::SqlError).

#include "reports/xzout/ReportScope.h"

#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace XZOutReports {

struct ItemSalesRow {
    QString Code;
    QString ItemName;
    double ItemsCount = 0; // sum of sign(price) x qty / p
    double ItemsTotal = 0; // sum of (qty x price + modifiers) / p; 0 when ItemsCount is 0
    int Orders = 0; // order lines counted
    double Total = 0; // sum of (qty x price + modifiers) x Total/Subtotal / p; 0 when ItemsCount is 0
};

struct ItemCatSalesRow {
    QString Name;
    QString Code;
    double ItemsTotal = 0;
    double ItemsCount = 0;
    double Orders = 0; // sum of 1 / p
    double Total = 0;
};

// Grouped by item code and name, in that order.
QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope);
// Grouped by category name and code, in that order (lines of items without a category form one row
// with empty name and code).
QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const ReportScope& scope);
// Both from one reading of the lines (either pointer may be null).
void ScopeSales(Db::Database& db, const ReportScope& scope, QList<ItemSalesRow>* items, QList<ItemCatSalesRow>* cats);

} // namespace XZOutReports
