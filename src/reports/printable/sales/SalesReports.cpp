/*
 * Builds and registers the sales reports that each run on a single query, then calls the
 * registration functions of the tax, journal, tips, staff and client report files. Most SQL
 * builders use kSums and psLocTerms, which place the run's where clause between the sales-location
 * join and its condition, and PeriodGroup supplies the period labels. psGeneric registers a report
 * on GenericLayout and fills in its first-column field and headings through a captions callback at
 * run time. psColumns registers a report with its own column layout. ClientReports.cpp calls
 * ClientSalesSql for reports 32 and 54.
 */
#include "reports/printable/sales/SalesReports.h"

#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportCentre.h"
#include "reports/html/sales/SalesSql.h"
#include "reports/printable/ColumnLayout.h"
#include "reports/printable/sales/ClientReports.h"
#include "reports/printable/sales/JournalReports.h"
#include "reports/printable/sales/StaffReports.h"
#include "reports/printable/sales/TaxReports.h"
#include "reports/printable/sales/TipsReports.h"

#include <algorithm>

namespace Reports {

using namespace SqlFragments;
using Printable::Column;
using Printable::ColumnFormat;

namespace PrintableSales {

namespace {

// Shared aggregate list of psByName, psYearMonth and psSalesLocations, so every generic report
// here has Orders, Total and Subtotal columns.
const QString kSums =
    QStringLiteral("Count(SOrder.orderid) AS Orders, Sum(SOrder.Total ) as Total, Sum(SOrder.Subtotal) As Subtotal ");

// The generic "frReport" reports: one name per group with the order count and the two sums. joins come
// after the sales-location join; with locationFilter false the sales-location terms are left out.
QString psByName(const ReportRunContext& c, const QString& nameExpr, const QString& alias, const QString& joins,
                 bool locationFilter = true) {
    // The same value goes to SalesLocJoin and SalesLocCond, so the join and its condition are kept
    // or dropped as a pair.
    const int loc = locationFilter ? c.salesLocId : 0;
    // nameExpr is repeated in GROUP BY and ORDER BY, so the grouping key and the sort match the
    // selected name. The joins sit after the sales-location join and before c.where.
    return QStringLiteral("SELECT ") + nameExpr + QStringLiteral(" AS ") + alias + QStringLiteral(", ") + kSums +
           QStringLiteral(" FROM SOrder ") + SalesLocJoin(loc) + joins + c.where + SalesLocCond(loc) +
           QStringLiteral(" GROUP BY ") + nameExpr + QStringLiteral(" ORDER BY ") + nameExpr;
}

// A null first or last name becomes an empty piece. So a worker with only the first name "Bo"
// shows "Bo ", and one with neither name shows an empty name.
const QString kWorkerName = QStringLiteral("coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'')");

QString psTables(const ReportRunContext& c) {
    // The INNER JOIN drops orders whose tableid matches no RTable row; they count in no row of the
    // report.
    return psByName(c, QStringLiteral("RTable.code"), QStringLiteral("TableName"),
                    QStringLiteral(" INNER JOIN RTable ON SOrder.tableid=RTable.tableid "));
}

QString psWorkers(const ReportRunContext& c, const char* column) {
    // column names the SOrder field holding the worker id ("workerid" for report 9, "waitressid"
    // for report 15) and is spliced in as text.
    return psByName(c, kWorkerName, QStringLiteral("Name"),
                    QStringLiteral(" INNER JOIN Worker ON SOrder.") + QLatin1String(column) +
                        QStringLiteral("=Worker.workerid "));
}

// Payments for orders and tips (paid-for 0 and 1); client-account deposits (2) are no sales.
QString psPayMethods(const ReportRunContext& c) {
    // Orders counts payment rows. An order paid with two methods counts once under each, and twice
    // under one method if both payments use it. Rows sort by net total, largest first, with the
    // name breaking ties.
    return QStringLiteral("SELECT PayOption.name AS PayMethod, Count(SOrder.orderid) AS Orders, Sum(OrderPmnt.paid) "
                          "AS TotalPaid, coalesce(Sum(OrderPmnt.change), 0) AS TotalChange, Sum(OrderPmnt.net) AS "
                          "TotalNet FROM PayOption INNER JOIN (SOrder INNER JOIN OrderPmnt ON SOrder.orderid = "
                          "OrderPmnt.orderid) ON PayOption.payoptionid = OrderPmnt.payoptionid ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" and (OrderPmnt.paidforid=0 or OrderPmnt.paidforid=1) GROUP BY PayOption.name Order BY "
                          "Sum(OrderPmnt.net) DESC, PayOption.name");
}

QString psLocTerms(const ReportRunContext& c) {
    // Sales-location join, the run's where clause and the location condition, in the order the
    // queries need them.
    return SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId);
}

QString psCategories(const ReportRunContext& c) {
    // Every "%s" in the category sums query becomes the location terms.
    return SalesSql::ItemCatSumsSql().replace(QStringLiteral("%s"), psLocTerms(c));
}

QString psDiscounts(const ReportRunContext& c) {
    // The INNER JOIN keeps only orders with a discount record. Each name and percent pair is its
    // own row, so one discount name used at 10 and at 20 gives two rows.
    return QStringLiteral("SELECT OrderDisc.disc_name, OrderDisc.disc_perc, Sum(SOrder.discount) As disc_total, "
                          "Count(SOrder.orderid) AS Orders, Sum(SOrder.total) AS Total  FROM SOrder INNER JOIN "
                          "OrderDisc ON SOrder.orderdiscid = OrderDisc.orderdiscid ") +
           psLocTerms(c) +
           QStringLiteral(" GROUP BY OrderDisc.disc_name, OrderDisc.disc_perc  ORDER BY OrderDisc.disc_name, "
                          "OrderDisc.disc_perc");
}

// Modifiers (33) or their categories (36): the modifiers' quantity and quantity x price.
QString psModifiers(const ReportRunContext& c, bool byCategory) {
    // The same column is used for SELECT, GROUP BY and ORDER BY.
    const QString name = byCategory ? QStringLiteral("ModCat.name") : QStringLiteral("Modifier.name");
    // Total sums qty times price per modifier line, so 2 at 1.50 plus 1 at 3.00 gives Qty 3 and
    // Total 6.00. The ModCat join is added only when grouping by category.
    return QStringLiteral("SELECT ") + name +
           QStringLiteral(" AS Name, Sum(MenuMod.qty*MenuMod.price) AS Total, Sum( MenuMod.qty) AS Qty FROM SOrder "
                          "INNER JOIN (MenuItem INNER JOIN ( Modifier INNER JOIN MenuMod ON Modifier.modifierid = "
                          "MenuMod.modifierid)  ON MenuItem.menuitemid = MenuMod.menuitemid) ON SOrder.orderid =  "
                          "MenuItem.orderid ") +
           (byCategory ? QStringLiteral(" INNER JOIN ModCat ON Modifier.modcatid = ModCat.modcatid ") : QString()) +
           psLocTerms(c) + QStringLiteral(" GROUP BY ") + name + QStringLiteral(" order by ") + name;
}

// Year-month sorts as text ("2025-12" before "2026-01"), so the rows come in calendar order.
QString psYearMonth(const ReportRunContext& c) {
    // Period label per year and month, shifted by midnightMinutes like the other period groups.
    const QString h = PeriodGroup(puYearMonth, c.dateColumn, c.midnightMinutes);
    // ORDER BY 1 sorts on the first column, the year-month label.
    return QStringLiteral("SELECT ") + h + QStringLiteral(" as \"Date\", ") + kSums + QStringLiteral(" FROM SOrder ") +
           psLocTerms(c) + QStringLiteral(" GROUP BY ") + h + QStringLiteral(" ORDER BY 1");
}

// By the order's workstation; every sale counts, so no sales-location condition (orders of a workstation
// without a location form the row without a name).
QString psSalesLocations(const ReportRunContext& c) {
    // Both LEFT JOINs keep orders whose workstation or sales location is missing; those orders
    // group under a null name.
    return QStringLiteral("SELECT SALESLOC.name AS Name, ") + kSums +
           QStringLiteral(" FROM SOrder LEFT JOIN WORKSTATION ON SOrder.WORKSTATIONID=WORKSTATION.WORKSTATIONID LEFT "
                          "JOIN SALESLOC ON WORKSTATION.SALESLOCID = SALESLOC.SALESLOCID ") +
           c.where + QStringLiteral(" GROUP BY SALESLOC.name ORDER BY SALESLOC.name");
}

// Maps the run's period-unit index to a PeriodUnit, clamping out-of-range values: -1 gives puDay
// and 9 gives puDayOfWeek.
PeriodUnit psUnit(int index) {
    static const PeriodUnit units[] = {puDay, puWeek, puMonth, puQuarter, puYear, puHour, puDayOfWeek};
    // The clamp bounds 0 and 6 match the seven entries of units, which are in the same order as in
    // psUnitText.
    return units[std::clamp(index, 0, 6)];
}

// Column heading for the chosen unit, clamped the same way as in psUnit.
QString psUnitText(int index) {
    static const char* const units[] = {"Day", "Week", "Month", "Quarter", "Year", "Hour", "Day of Week"};
    const int i = std::clamp(index, 0, 6);
    // The Tr id follows the clamped index: index 2 looks up 110 + 2 = 112, with fallback text
    // "Month".
    return Tr(110 + i, QString::fromLatin1(units[i]));
}

} // namespace

// Client sums shared by reports 18 and 32, and, with extraCond, by the detail query of report 54.
QString ClientSalesSql(const ReportRunContext& c, const QString& extraCond) {
    const QString name = QStringLiteral("coalesce(Client.fname || ' ','') || Client.lname");
    // Grouping by clientid as well as by name keeps two clients with the same name apart; they
    // sort by name, then id. extraCond goes between c.where and SalesLocCond, so it must begin
    // with AND.
    return QStringLiteral("SELECT ") + name +
           QStringLiteral(" AS Name, Client.clientid, Count(SOrder.orderid) AS Orders, Sum(SOrder.Subtotal) As "
                          "Subtotal, Sum(SOrder.Total ) as Total  FROM SOrder  INNER JOIN Client ON "
                          "SOrder.Clientid=Client.Clientid ") +
           SalesLocJoin(c.salesLocId) + c.where + extraCond + SalesLocCond(c.salesLocId) +
           QStringLiteral(" GROUP BY Client.clientid, ") + name + QStringLiteral(" ORDER BY ") + name +
           QStringLiteral(", Client.clientid");
}

// Applies aggregate to each period of the run's chosen unit, labelled as "Date".
QString PeriodAggregateSql(const ReportRunContext& c, const QString& aggregate) {
    const PeriodUnit unit = psUnit(c.datePeriodUnit);
    const QString h = PeriodGroup(unit, c.dateColumn, c.midnightMinutes);
    // Only the day unit adds the numeric day column. It is selected as Date1, grouped, and used
    // for the sort, so days sort by number rather than by label text.
    const bool day = unit == puDay;
    QString sql = QStringLiteral("SELECT ") + h + QStringLiteral(" as \"Date\", ");
    if (day)
        sql += c.dayNumber + QStringLiteral(" AS Date1, ");
    sql += aggregate + QStringLiteral(" from SOrder ") + psLocTerms(c) + QStringLiteral(" GROUP BY ") + h;
    if (day)
        sql += QLatin1Char(',') + c.dayNumber;
    // Other units sort on column 1, the label h.
    return sql + QStringLiteral(" ORDER BY ") + (day ? c.dayNumber : QStringLiteral("1"));
}

// Turns the run's order-by choice into an ORDER BY term. param picks a select-list position; order
// 1 gives descending and any other value ascending. So param 3 with order 1 gives "7 Desc", and
// param 9 with order 0 falls back to "6 Asc".
QString MenuItemsOrderBy(int param, int order) {
    // Positions of the select list below: Total, ItemName, Code, Orders, ItemsCount.
    static const char* const columns[] = {"6", "2", "1", "7", "3"};
    // A param that is negative or 5 and up uses entry 0.
    const char* column = columns[param >= 0 && param < 5 ? param : 0];
    return QLatin1String(column) + (order == 1 ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
}

// The item sums of the HTML sales by item, grouped by code and name. An item whose signed quantity
// sums to 0 (sold and refunded) shows 0 in its amounts; its price is 0 then too.
QString MenuItemsSql(const ReportRunContext& c) {
    // The item sums query, with every "%s" replaced by the location terms; its rows are summed
    // again by code and name below.
    const QString items = SalesSql::ItemSumsSql().replace(QStringLiteral("%s"), psLocTerms(c));
    // The summed quantity is rounded to 4 places and tested before dividing, so an item sold twice
    // and refunded twice sums to 0 and gets price 0 instead of a division by zero. With 3 items
    // worth 12.00, ItemPrice is 4.00. After the chosen column, ties sort by code, then name.
    return QStringLiteral("SELECT x.code AS Code, x.name AS ItemName, round(sum(x.c), 4) AS ItemsCount, "
                          "iif(round(sum(x.c), 4) = 0, 0, sum(x.v) / round(sum(x.c), 4)) AS ItemPrice, "
                          "iif(round(sum(x.c), 4) = 0, 0, sum(x.v)) AS ItemsTotal, "
                          "iif(round(sum(x.c), 4) = 0, 0, sum(x.t)) AS Total, sum(x.n) AS Orders FROM (") +
           items + QStringLiteral(") x GROUP BY x.code, x.name ORDER BY ") +
           MenuItemsOrderBy(c.orderByParam, c.orderByOrder) + QStringLiteral(", 1, 2");
}

} // namespace PrintableSales

namespace {

using namespace PrintableSales;

// A report on the generic layout: the first column's field and heading.
void psGeneric(int id, std::function<QString(const ReportRunContext&)> sql, const QString& field,
               std::function<QString()> heading) {
    // Registers report id on GenericLayout. field names the data column for the first column, and
    // heading gives that column's caption.
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = [](const ReportRunContext&) { return GenericLayout(); };
    // field and heading are captured by value, so they outlive this call. heading runs each time
    // the captions are applied, not at registration.
    r.captions = [field, heading](ReportEngine::Layout& layout, const ReportRunContext&) {
        // For field "TableName", RepField becomes <frDBDataSet."TableName">.
        layout.SetVariable(QStringLiteral("RepField"),
                           QStringLiteral("<frDBDataSet.\"") + field + QStringLiteral("\">"));
        layout.SetText(QStringLiteral("mOrdersHeader"), Tr(122, QStringLiteral("Orders")));
        layout.SetText(QStringLiteral("m1Column"), heading());
    };
    RegisterPrintableReport(id, std::move(r));
}

void psColumns(int id, std::function<QString(const ReportRunContext&)> sql,
               std::function<ReportEngine::Layout(const ReportRunContext&)> layout,
               std::function<void(ReportEngine::Layout&, const ReportRunContext&)> captions = {}) {
    // Registers report id with its own layout; captions is empty unless passed.
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    r.captions = std::move(captions);
    RegisterPrintableReport(id, std::move(r));
}

QString psGrand() { return Tr(539, QStringLiteral("Grand Total")); }

ReportEngine::Layout psMenuItemsLayout(const ReportRunContext&) {
    // The chart plots Total by item name.
    const Printable::ChartSpec chart{QStringLiteral("[ItemName]"), QStringLiteral("[Total]")};
    // Code carries m1Column in its seventh field. Code and ItemPrice have no summary.
    return Printable::ColumnLayout(
        QStringLiteral("frxMenuItems"),
        {{QStringLiteral("Code"),
          Tr(131, QStringLiteral("Code")),
          28,
          QStringLiteral("[Code]"),
          {},
          ColumnFormat::Plain,
          QStringLiteral("m1Column")},
         {QStringLiteral("ItemName"), Tr(537, QStringLiteral("Item Name")), 48, QStringLiteral("[ItemName]")},
         {QStringLiteral("ItemsCount"), Tr(538, QStringLiteral("Items Count")), 26, QStringLiteral("[ItemsCount]"),
          QStringLiteral("[SUM(frDBDataSet.\"ItemsCount\")]"), ColumnFormat::Quantity},
         {QStringLiteral("ItemPrice"),
          Tr(923, QStringLiteral("Item Price")),
          26,
          QStringLiteral("[ItemPrice]"),
          {},
          ColumnFormat::Money},
         {QStringLiteral("Subtotal"), Tr(71, QStringLiteral("SubTotal")), 31, QStringLiteral("[ItemsTotal]"),
          QStringLiteral("[SUM(ItemsTotal)]"), ColumnFormat::Money},
         {QStringLiteral("Total"), Tr(72, QStringLiteral("Total")), 31, QStringLiteral("[Total]"),
          QStringLiteral("[SUM(Total)]"), ColumnFormat::Money}},
        psGrand(), &chart);
}

ReportEngine::Layout psPayMethodsLayout(const ReportRunContext&) {
    // The chart plots the net amount paid per method.
    const Printable::ChartSpec chart{QStringLiteral("[PayMethod]"), QStringLiteral("[TotalNet]")};
    // Orders sums the payment-row counts from psPayMethods, and its heading object is
    // mOrdersHeader.
    return Printable::ColumnLayout(
        QStringLiteral("frxPaymentMethods"),
        {{QStringLiteral("PayMethod"),
          Tr(120, QStringLiteral("Payment Method")),
          54,
          QStringLiteral("[PayMethod]"),
          {},
          ColumnFormat::Plain,
          QStringLiteral("m1Column")},
         {QStringLiteral("Orders"), Tr(122, QStringLiteral("Orders")), 24, QStringLiteral("[Orders]"),
          QStringLiteral("[SUM(Orders)]"), ColumnFormat::Count, QStringLiteral("mOrdersHeader")},
         {QStringLiteral("Paid"), Tr(543, QStringLiteral("Paid")), 37, QStringLiteral("[TotalPaid]"),
          QStringLiteral("[SUM(TotalPaid)]"), ColumnFormat::Money},
         {QStringLiteral("Change"), Tr(544, QStringLiteral("Change")), 37, QStringLiteral("[TotalChange]"),
          QStringLiteral("[SUM(TotalChange)]"), ColumnFormat::Money},
         {QStringLiteral("Net"), Tr(545, QStringLiteral("Net")), 38, QStringLiteral("[TotalNet]"),
          QStringLiteral("[SUM(TotalNet)]"), ColumnFormat::Money}},
        psGrand(), &chart);
}

ReportEngine::Layout psCategoriesLayout(const ReportRunContext&) {
    // The chart plots Total per category.
    const Printable::ChartSpec chart{QStringLiteral("[Name]"), QStringLiteral("[Total]")};
    return Printable::ColumnLayout(
        QStringLiteral("frxCategories"),
        {{QStringLiteral("Name"),
          Tr(183, QStringLiteral("Category")),
          54,
          QStringLiteral("[Name]"),
          {},
          ColumnFormat::Plain,
          QStringLiteral("m1Column")},
         // A line of an order divided into p parts counts 1/p.
         {QStringLiteral("Orders"), Tr(551, QStringLiteral("Orders Count")), 30, QStringLiteral("[Orders]"),
          QStringLiteral("[SUM(Orders)]"), ColumnFormat::Quantity},
         {QStringLiteral("ItemsCount"), Tr(538, QStringLiteral("Items Count")), 30, QStringLiteral("[ItemsCount]"),
          QStringLiteral("[SUM(frDBDataSet.\"ItemsCount\")]"), ColumnFormat::Quantity},
         {QStringLiteral("Subtotal"), Tr(71, QStringLiteral("SubTotal")), 38, QStringLiteral("[ItemsTotal]"),
          QStringLiteral("[SUM(ItemsTotal)]"), ColumnFormat::Money},
         {QStringLiteral("Total"), Tr(72, QStringLiteral("Total")), 38, QStringLiteral("[Total]"),
          QStringLiteral("[SUM(Total)]"), ColumnFormat::Money}},
        psGrand(), &chart);
}

ReportEngine::Layout psDiscountsLayout(const ReportRunContext&) {
    // The discount percent comes first, formatted as a percentage, followed by the discount name.
    return Printable::ColumnLayout(
        QStringLiteral("frxDiscounts"),
        {{QStringLiteral("DiscPerc"),
          Tr(217, QStringLiteral("Discount")),
          30,
          QStringLiteral("[disc_perc]"),
          {},
          ColumnFormat::Percent,
          QStringLiteral("m1Column")},
         {QStringLiteral("DiscName"), Tr(552, QStringLiteral("Discount name")), 56, QStringLiteral("[disc_name]")},
         {QStringLiteral("Orders"), Tr(551, QStringLiteral("Orders Count")), 30, QStringLiteral("[Orders]"),
          QStringLiteral("[SUM(Orders)]"), ColumnFormat::Count},
         {QStringLiteral("DiscTotal"), Tr(553, QStringLiteral("Discount Total")), 37, QStringLiteral("[disc_total]"),
          QStringLiteral("[SUM(disc_total)]"), ColumnFormat::Money},
         {QStringLiteral("Total"), Tr(554, QStringLiteral("Sales Total")), 37, QStringLiteral("[Total]"),
          QStringLiteral("[SUM(Total)]"), ColumnFormat::Money}},
        psGrand());
}

// Shared by reports 33 and 36, which differ only in layout name and heading.
ReportEngine::Layout psModifiersLayout(const QString& name, const QString& heading) {
    return Printable::ColumnLayout(name,
                                   {{QStringLiteral("Name"),
                                     heading,
                                     90,
                                     QStringLiteral("[Name]"),
                                     {},
                                     ColumnFormat::Plain,
                                     QStringLiteral("m1Column")},
                                    {QStringLiteral("Qty"), Tr(546, QStringLiteral("Qty")), 50, QStringLiteral("[Qty]"),
                                     QStringLiteral("[SUM(frDBDataSet.\"Qty\")]"), ColumnFormat::Quantity},
                                    {QStringLiteral("Total"), Tr(72, QStringLiteral("Total")), 50,
                                     QStringLiteral("[Total]"), QStringLiteral("[SUM(Total)]"), ColumnFormat::Money}},
                                   psGrand());
}

// The first heading follows the same datePeriodUnit index that PeriodAggregateSql groups by, so
// the heading and the grouping agree.
ReportEngine::Layout psAvgSalesOrderLayout(const ReportRunContext& c) {
    const Printable::ChartSpec chart{QStringLiteral("[Date]"), QStringLiteral("[total]")};
    // The grand line adds up the per-period averages.
    return Printable::ColumnLayout(QStringLiteral("frxAvgSalesOrder"),
                                   {{QStringLiteral("Date"),
                                     psUnitText(c.datePeriodUnit),
                                     90,
                                     QStringLiteral("[Date]"),
                                     {},
                                     ColumnFormat::Plain,
                                     QStringLiteral("m1Column")},
                                    {QStringLiteral("Total"), QStringLiteral("Average Total"), 100,
                                     QStringLiteral("[total]"), QStringLiteral("[SUM(total)]"), ColumnFormat::Money}},
                                   psGrand(), &chart);
}

// The number of different clients served in each period of the chosen unit.
ReportEngine::Layout psClientsCountLayout(const ReportRunContext& c) {
    const Printable::ChartSpec chart{QStringLiteral("[Date]"), QStringLiteral("[total]")};
    // The grand line adds the per-period counts, so a client served in two periods counts twice
    // there.
    return Printable::ColumnLayout(
        QStringLiteral("frxClientsCountByPeriod"),
        {{QStringLiteral("Date"),
          psUnitText(c.datePeriodUnit),
          90,
          QStringLiteral("[Date]"),
          {},
          ColumnFormat::Plain,
          QStringLiteral("m1Column")},
         {QStringLiteral("Total"), QStringLiteral("Clients Count"), 100, QStringLiteral("[total]"),
          QStringLiteral("[SUM(frDBDataSet.\"total\")]"), ColumnFormat::Count}},
        QStringLiteral("Grand Count"), &chart);
}

} // namespace

// Registers the one-query sales reports, then the reports of the other printable files.
void RegisterSalesReports() {
    // Each generic report names its grouping column; here it is TableName from psTables.
    psGeneric(7, psTables, QStringLiteral("TableName"), [] { return Tr(117, QStringLiteral("Table")); });
    psColumns(8, MenuItemsSql, psMenuItemsLayout);
    // Reports 9 and 15 differ only in the worker column and the heading.
    psGeneric(
        9, [](const ReportRunContext& c) { return psWorkers(c, "workerid"); }, QStringLiteral("Name"),
        [] { return Tr(119, QStringLiteral("Name")); });
    psColumns(10, psPayMethods, psPayMethodsLayout);
    psColumns(14, psCategories, psCategoriesLayout);
    psGeneric(
        15, [](const ReportRunContext& c) { return psWorkers(c, "waitressid"); }, QStringLiteral("Name"),
        [] { return Tr(337, QStringLiteral("Worker")); });
    psColumns(17, psDiscounts, psDiscountsLayout);
    psGeneric(
        18, [](const ReportRunContext& c) { return ClientSalesSql(c); }, QStringLiteral("Name"),
        [] { return Tr(369, QStringLiteral("Client")); });
    psColumns(
        33, [](const ReportRunContext& c) { return psModifiers(c, false); },
        [](const ReportRunContext&) {
            return psModifiersLayout(QStringLiteral("frxSalesByModifier"), Tr(576, QStringLiteral("Modifier")));
        });
    // Order types and order tags use LEFT JOIN, so orders without one form a row with a null name.
    // Client types (report 35) use INNER JOIN and leave such orders out.
    psGeneric(
        34,
        [](const ReportRunContext& c) {
            return psByName(c, QStringLiteral("OrderType.name"), QStringLiteral("Name"),
                            QStringLiteral(" LEFT JOIN OrderType ON SOrder.ordertypeid=OrderType.ordertypeid "));
        },
        QStringLiteral("Name"), [] { return Tr(762, QStringLiteral("Order Type")); });
    psGeneric(
        35,
        [](const ReportRunContext& c) {
            return psByName(c, QStringLiteral("ClientType.name"), QStringLiteral("Name"),
                            QStringLiteral(" INNER JOIN ClientType ON SOrder.clienttypeid=ClientType.clienttypeid "));
        },
        QStringLiteral("Name"), [] { return Tr(761, QStringLiteral("Client Type")); });
    psColumns(
        36, [](const ReportRunContext& c) { return psModifiers(c, true); },
        [](const ReportRunContext&) {
            return psModifiersLayout(QStringLiteral("frxSalesByModCat"), Tr(183, QStringLiteral("Category")));
        });
    // Report 41 averages order totals per period; report 63, below, counts distinct clients per
    // period.
    psColumns(
        41, [](const ReportRunContext& c) { return PeriodAggregateSql(c, QStringLiteral(" avg(total) as total ")); },
        psAvgSalesOrderLayout);
    psGeneric(
        64,
        [](const ReportRunContext& c) {
            return psByName(c, QStringLiteral("OrderTag.name"), QStringLiteral("Name"),
                            QStringLiteral(" LEFT JOIN OrderTag ON SOrder.ordertagid=OrderTag.ordertagid "));
        },
        QStringLiteral("Name"), [] { return Tr(935, QStringLiteral("Order Tag")); });
    // The Year-Month and Sales Location headings are fixed text, with no Tr lookup.
    psGeneric(67, psYearMonth, QStringLiteral("Date"), [] { return QStringLiteral("Year-Month"); });
    psGeneric(68, psSalesLocations, QStringLiteral("Name"), [] { return QStringLiteral("Sales Location"); });
    psColumns(
        63,
        [](const ReportRunContext& c) {
            return PeriodAggregateSql(c, QStringLiteral(" count(distinct SOrder.clientid) as total "));
        },
        psClientsCountLayout);
    // The remaining printable reports register through their own files.
    RegisterTaxReports();
    RegisterJournalReports();
    RegisterTipsReports();
    RegisterStaffReports();
    RegisterClientReports();
}

} // namespace Reports
