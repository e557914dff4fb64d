#pragma once
// The printable sales reports by dimension: table (7), menu item (8), server (9), payment method (10),
// categories (14), waitress (15), discounts (17), client (18), modifier (33), order type (34), client
// type (35), modifier category (36), average sales order (41), order tag (64), year-month (67) and
// sales location (68), and the clients count by period (63). Each is a main SQL builder over the run's period clause W and the sales-location
// terms, a layout and its captions; RegisterSalesReports() puts them in the report registry.
//
// Ids and location values reach SQL only as integers; the order-by choice of report 8 picks one of
// fixed expressions by its indexes, so nothing typed reaches SQL.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterSalesReports();

namespace PrintableSales {

// Sales by client (18): Name, clientid, Orders, Subtotal, Total per client, by name. extraCond goes
// between W and the sales-location condition (" AND Client.clienttypeid=:clienttypeid " for the clients
// of one client type).
QString ClientSalesSql(const ReportRunContext& c, const QString& extraCond = {});

// A value per period of the unit chosen in cbxDatePeriod (41, and the clients count by period): "Date"
// (+ Date1, the day number, for Day) and the aggregate, e.g. " avg(total) as total ", in period order.
QString PeriodAggregateSql(const ReportRunContext& c, const QString& aggregate);

// Sales by menu item (8) in the order chosen on the order-by panel.
QString MenuItemsSql(const ReportRunContext& c);
// The expression report 8 orders by for the panel's indexes ("Total", "Name", "Code", "Orders",
// "Items"; "Asc", "Desc"); an index out of range counts as the first.
QString MenuItemsOrderBy(int param, int order);

} // namespace PrintableSales

} // namespace Reports
