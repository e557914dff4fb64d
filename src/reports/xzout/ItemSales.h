#pragma once
// Item and item-category sales of the orders in a report's scope: the X/Z-out report's items blocks
// and the daily sales upload read them, through the shared sales SQL (reports/html/sales/SalesSql),
// with the scope as its where clause. Database errors are raised (Db::SqlError).

#include "reports/html/sales/SalesSql.h"
#include "reports/xzout/ReportScope.h"

#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace XZOutReports {

using ItemSalesRow = SalesSql::ItemSalesRow;
using ItemCatSalesRow = SalesSql::ItemCatSalesRow;

// Grouped by item code and name, in that order.
QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope);
// Grouped by category name and code, in that order (lines of items without a category form one row
// with empty name and code).
QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const ReportScope& scope);
// Both from one reading of the lines (either pointer may be null).
void ScopeSales(Db::Database& db, const ReportScope& scope, QList<ItemSalesRow>* items, QList<ItemCatSalesRow>* cats);

} // namespace XZOutReports
