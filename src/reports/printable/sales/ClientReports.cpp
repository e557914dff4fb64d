/*
 * Builds the SQL and printable layouts for five client and payment reports and registers each one
 * under its report id. Each SQL builder except ClientTypesSql splices the run's where clause and
 * its sales-location join and condition into a fixed query, and the layout builders describe the
 * columns, summary expressions and captions. crRegister bundles a main query, a layout, an
 * optional detail query and a value-callback kind into a PrintableReport. It marks the report as
 * linked only when a detail query is given. Reports 32 and 54 are master-detail: the layout names
 * a master column (clientid or clienttypeid) as the key, and the detail query binds that key as a
 * parameter.
 */
#include "reports/printable/sales/ClientReports.h"

#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/printable/ColumnLayout.h"
#include "reports/printable/MasterDetailLayout.h"
#include "reports/printable/sales/SalesReports.h"

namespace Reports {

using namespace SqlFragments;
using Printable::Column;
using Printable::ColumnFormat;

namespace PrintableSales {

// Detail query of report 32, holding the rows for the one client bound to :clientid. It selects
// and groups both the day label and the day number, so each day forms a single group and the rows
// sort by number rather than by label text.
QString ClientItemsSql(const ReportRunContext& c) {
    // The day label is PeriodGroup over the run's date column, shifted by midnightMinutes. The
    // same expression is repeated in GROUP BY, so the selected label and the grouping key match.
    const QString day = PeriodGroup(puDay, c.dateColumn, c.midnightMinutes);
    // The appended " AND SOrder.clientid" term needs c.where to end in a condition that AND can
    // extend. Count(distinct orderid) counts an order once per day and item, so two lines of the
    // same item in one order give Orders 1. Qty multiplies each line's quantity by LineSign()
    // before summing.
    return QStringLiteral("SELECT ") + day + QStringLiteral(" as \"Date\", ") + c.dayNumber +
           QStringLiteral(" as Date1, Item.name as Name, Count(distinct SOrder.orderid) AS Orders, Sum(") +
           LineGross() + QStringLiteral(") AS Subtotal, Sum(") + LineSign() +
           QStringLiteral("*MenuItem.qty) AS Qty FROM SOrder INNER JOIN MenuItem ON SOrder.orderid = MenuItem.orderid "
                          "INNER JOIN Item ON Item.itemid = MenuItem.itemid ") +
           SalesLocJoin(c.salesLocId) + c.where + QStringLiteral(" AND SOrder.clientid=:clientid ") +
           SalesLocCond(c.salesLocId) + QStringLiteral(" GROUP BY ") + day + QStringLiteral(", ") + c.dayNumber +
           QStringLiteral(", Item.name ORDER BY ") + c.dayNumber + QStringLiteral(", Item.name");
}

// Report 50's rows: one per order line, with no grouping.
QString JournalClientTypesSql(const ReportRunContext& c) {
    // The RIGHT JOIN keeps orders that have no client type; their Name is null. Rows sort by date,
    // then order id, then line id, so each order's lines stay together in entry order.
    return QStringLiteral("SELECT SOrder.sdate AS \"Date\", ClientType.name as Name, Item.name AS ItemName, "
                          "MenuItem.qty as Qty, MenuItem.price + ") +
           LineModTotal() + QStringLiteral(" AS Subtotal, ") + LineGross() +
           QStringLiteral(" as Total, MenuItem.comrate as Commission FROM ClientType RIGHT JOIN SOrder ON "
                          "ClientType.clienttypeid = SOrder.clienttypeid INNER JOIN MenuItem ON SOrder.orderid = "
                          "MenuItem.orderid INNER JOIN Item ON Item.itemid = MenuItem.itemid ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" order by SOrder.sdate, SOrder.orderid, MenuItem.menuitemid");
}

// Master query of report 52. The Pmnt column its layout shows is not selected here.
QString ClientOrdersSql(const ReportRunContext& c) {
    // coalesce(fname || ' ', '') drops the first name and its space when fname is null. So "Ann"
    // and "Lee" give "Ann Lee", and a null fname gives "Lee". Ties on date fall back to the order
    // number, then the id.
    return QStringLiteral("select SOrder.orderid as OrderId, SOrder.orderno AS OrderNo, SOrder.sdate AS \"Date\", "
                          "SOrder.Total, coalesce(Client.fname || ' ','') || Client.lname AS Name from SOrder inner "
                          "join Client on SOrder.clientid=Client.clientid ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" order by SOrder.sdate, SOrder.orderno, SOrder.orderid");
}

// Master query of report 54. It ignores the context, so every client type is listed whatever the
// period or sales location, and each type's clienttypeid feeds the detail query's :clienttypeid.
QString ClientTypesSql(const ReportRunContext&) {
    return QStringLiteral("select Name, clienttypeid from clienttype order by name, clienttypeid");
}

// Gives one row per payment, so an order paid in two cash payments gives two rows.
QString CashPaymentsSql(const ReportRunContext& c) {
    // coalesce turns a missing change into 0, so the row shows and sums 0. The paidforid and
    // mediatype terms come after SalesLocCond and start with "and", so they extend the condition
    // built from the context.
    return QStringLiteral("SELECT SOrder.orderid AS Orders, SOrder.orderno AS OrderNo, OrderPmnt.paid AS TotalPaid, "
                          "coalesce(OrderPmnt.change, 0) AS TotalChange, OrderPmnt.net AS TotalNet FROM PayOption "
                          "INNER JOIN (SOrder INNER JOIN OrderPmnt ON SOrder.orderid = OrderPmnt.orderid) ON "
                          "PayOption.payoptionid = OrderPmnt.payoptionid ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" and (OrderPmnt.paidforid=0 or OrderPmnt.paidforid=1) and PayOption.mediatype=1 order by "
                          "SOrder.orderno, OrderPmnt.orderpmntid");
}

} // namespace PrintableSales

namespace {

using namespace PrintableSales;
using MD = Printable::MasterDetailColumn;
using ReportEngine::Layout;

// Captions shared by the layouts below; Tr looks them up each time a layout is built.
QString crGrand() { return Tr(539, QStringLiteral("Grand Total")); }
QString crTotal() { return Tr(72, QStringLiteral("Total")); }
// Builds a sum expression over the detail rows: crDetailSum("Qty") gives [SUM(Details."Qty")].
QString crDetailSum(const char* field) { return QStringLiteral("[SUM(Details.\"%1\")]").arg(QLatin1String(field)); }

// Shorthand for a Printable::Column. A null summary becomes an empty QString, and the seventh
// field is always left empty.
Column crCol(const char* name, const QString& heading, double width, const char* value, const char* summary = nullptr,
             ColumnFormat format = ColumnFormat::Plain) {
    return Column{QLatin1String(name),
                  heading,
                  width,
                  QLatin1String(value),
                  summary ? QLatin1String(summary) : QString(),
                  format,
                  QString()};
}

// Each client's name, the items by day, and a "Total" line with the client's sums.
Layout crItemsByClientLayout(const ReportRunContext&) {
    // Master rows come from ClientSalesSql and detail rows from ClientItemsSql; "clientid" names
    // the master column that ClientItemsSql binds as :clientid. Only Name has a master value, so
    // the client's name heads its group while Date, Qty and Subtotal come from the detail rows.
    // Qty and Subtotal pass the same Details sum for both summary slots.
    return Printable::MasterDetailLayout(QStringLiteral("frxItemsByClient"),
                                         {MD{QStringLiteral("Name"),
                                             Tr(118, QStringLiteral("Menu Item")),
                                             70,
                                             QStringLiteral("[Name]"),
                                             QStringLiteral("[Details.\"Name\"]"),
                                             {},
                                             {},
                                             ColumnFormat::Plain},
                                          MD{QStringLiteral("Date"),
                                             Tr(550, QStringLiteral("Date")),
                                             40,
                                             {},
                                             QStringLiteral("[Details.\"Date\"]"),
                                             {},
                                             {},
                                             ColumnFormat::Plain},
                                          MD{QStringLiteral("Qty"),
                                             Tr(546, QStringLiteral("Qty")),
                                             35,
                                             {},
                                             QStringLiteral("[DetailsQty]"),
                                             crDetailSum("Qty"),
                                             crDetailSum("Qty"),
                                             ColumnFormat::Quantity},
                                          MD{QStringLiteral("Subtotal"),
                                             Tr(71, QStringLiteral("SubTotal")),
                                             45,
                                             {},
                                             QStringLiteral("[Details.\"Subtotal\"]"),
                                             crDetailSum("Subtotal"),
                                             crDetailSum("Subtotal"),
                                             ColumnFormat::Money}},
                                         QStringLiteral("clientid"), crTotal(), crGrand());
}

// Each client type's name, its clients, a "Total" line per type and the "Grand Total".
Layout crClientsByTypeLayout(const ReportRunContext&) {
    // Master rows are ClientTypesSql's types, and detail rows are ClientSalesSql limited by
    // :clienttypeid. The "clienttypeid" key matches the master query's column, and a type with no
    // sales in the period still gets a master row.
    return Printable::MasterDetailLayout(QStringLiteral("frxSalesOfClientsByClientType"),
                                         {MD{QStringLiteral("Name"),
                                             Tr(369, QStringLiteral("Client")),
                                             85,
                                             QStringLiteral("[Name]"),
                                             QStringLiteral("[Details.\"Name\"]"),
                                             {},
                                             {},
                                             ColumnFormat::Plain},
                                          MD{QStringLiteral("Orders"),
                                             Tr(122, QStringLiteral("Orders")),
                                             25,
                                             {},
                                             QStringLiteral("[Details.\"Orders\"]"),
                                             crDetailSum("Orders"),
                                             crDetailSum("Orders"),
                                             ColumnFormat::Count},
                                          MD{QStringLiteral("Subtotal"),
                                             Tr(71, QStringLiteral("SubTotal")),
                                             40,
                                             {},
                                             QStringLiteral("[Details.\"Subtotal\"]"),
                                             crDetailSum("Subtotal"),
                                             crDetailSum("Subtotal"),
                                             ColumnFormat::Money},
                                          MD{QStringLiteral("Total"),
                                             crTotal(),
                                             40,
                                             {},
                                             QStringLiteral("[Details.\"Total\"]"),
                                             crDetailSum("Total"),
                                             crDetailSum("Total"),
                                             ColumnFormat::Money}},
                                         QStringLiteral("clienttypeid"), crTotal(), crGrand());
}

Layout crJournalLayout(const ReportRunContext&) {
    return Printable::ColumnLayout(
        QStringLiteral("frxJournalCTC"),
        {crCol("Date", Tr(550, QStringLiteral("Date")), 32, "[Date]"),
         crCol("ClientType", Tr(761, QStringLiteral("Client Type")), 30, "[Name]"),
         crCol("ItemName", Tr(537, QStringLiteral("Item Name")), 38, "[ItemName]"),
         crCol("Qty", Tr(546, QStringLiteral("Qty")), 18, "[Qty]", nullptr, ColumnFormat::Quantity),
         crCol("Price", QStringLiteral("Price"), 22, "[Subtotal]", nullptr, ColumnFormat::Money),
         crCol("Total", crTotal(), 26, "[Total]", "[SUM(frDBDataSet.\"Total\")]", ColumnFormat::Money),
         crCol("Commission", QStringLiteral("Commission"), 24, "[Commission]", nullptr, ColumnFormat::Percent)},
        crGrand());
}

// Report 52's columns. Pmnt is not a column of ClientOrdersSql; the report is registered with
// ValueCallbackKind::SalesByClientWithPayment.
Layout crClientPaymentsLayout(const ReportRunContext&) {
    return Printable::ColumnLayout(
        QStringLiteral("frxSalesByClientWithPayment"),
        {crCol("OrderNo", QStringLiteral("OrderN"), 22, "[OrderNo]", nullptr, ColumnFormat::Count),
         // The value callback shows the date without time.
         crCol("Date", Tr(550, QStringLiteral("Date")), 28, "[Date]"),
         crCol("Client", Tr(369, QStringLiteral("Client")), 55, "[Name]"),
         crCol("Total", crTotal(), 30, "[Total]", "[SUM(frDBDataSet.\"Total\")]", ColumnFormat::Money),
         crCol("Pmnt", Tr(120, QStringLiteral("Payment Method")), 55, "[Pmnt]")},
        crGrand());
}

// Cash report columns, with an empty grand caption. [COUNT()] counts rows, and CashPaymentsSql
// yields one row per payment, so an order paid in two cash payments adds 2 to the orders total.
Layout crCashLayout(const ReportRunContext&) {
    return Printable::ColumnLayout(
        QStringLiteral("frxCash"),
        {crCol("OrderNo", QStringLiteral("ORDER #"), 55, "[OrderNo]", "TOTALS ORDERS [COUNT()]"),
         crCol("Paid", QStringLiteral("TRANSACTION AMOUNT"), 50, "[TotalPaid]", "[SUM(frDBDataSet.\"TotalPaid\")]",
               ColumnFormat::Money),
         crCol("Change", QStringLiteral("CHANGE GIVEN"), 45, "[TotalChange]", "[SUM(frDBDataSet.\"TotalChange\")]",
               ColumnFormat::Money),
         crCol("Net", QStringLiteral("TOTAL"), 40, "[TotalNet]", "[SUM(frDBDataSet.\"TotalNet\")]",
               ColumnFormat::Money)},
        QString());
}

// Registers one report. sql is the main query, layout builds the page, detail is an optional
// second query, and values picks the value-callback kind.
void crRegister(int id, std::function<QString(const ReportRunContext&)> sql,
                std::function<Layout(const ReportRunContext&)> layout,
                std::function<QString(const ReportRunContext&)> detail = {},
                ValueCallbackKind values = ValueCallbackKind::Generic) {
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    r.detailSql = std::move(detail);
    // detailLinked is true exactly when a detail callback was given, which here means reports 32
    // and 54.
    r.detailLinked = bool(r.detailSql);
    r.values = values;
    // The report is moved into the registry; r is not used after this call.
    RegisterPrintableReport(id, std::move(r));
}

} // namespace

// Registers reports 32, 50, 52, 54 and 55; RegisterSalesReports calls this function.
void RegisterClientReports() {
    // A lambda wraps ClientSalesSql because its second parameter has a default. Default arguments
    // are not part of a function's type, so the bare function does not convert to a one-argument
    // std::function.
    crRegister(
        32, [](const ReportRunContext& c) { return ClientSalesSql(c); }, crItemsByClientLayout, ClientItemsSql);
    crRegister(50, JournalClientTypesSql, crJournalLayout);
    // Empty braces skip the detail query so that the value-callback kind can still be passed.
    crRegister(52, ClientOrdersSql, crClientPaymentsLayout, {}, ValueCallbackKind::SalesByClientWithPayment);
    crRegister(54, ClientTypesSql, crClientsByTypeLayout, [](const ReportRunContext& c) {
        // Limits the client sums to the current master row's type through :clienttypeid. The extra
        // term sits after c.where and before the sales-location condition.
        return ClientSalesSql(c, QStringLiteral(" AND Client.clienttypeid=:clienttypeid "));
    });
    crRegister(55, CashPaymentsSql, crCashLayout);
}

} // namespace Reports
