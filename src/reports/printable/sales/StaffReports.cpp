/*
 * Builds the SQL and print layouts of the staff reports and registers each report id with a main
 * SQL builder, a layout and, for report 23, a detail builder. Each builder puts the sales-location
 * join before the run's period clause c.where and the location condition after it, then adds
 * grouping and ordering. The layouts bind their fields to the SQL aliases, such as [Name],
 * [Orders] or [avghours], so renaming an alias means changing its layout too. Reports 16 and 23
 * share HostessSql. Reports 37 and 38 share ServingTimeSql and one layout, and differ only in the
 * order column joined to Worker.
 */
#include "reports/printable/sales/StaffReports.h"

#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/printable/ColumnLayout.h"
#include "reports/printable/MasterDetailLayout.h"

namespace Reports {

using namespace SqlFragments;
using Printable::Column;
using Printable::ColumnFormat;

namespace PrintableSales {

namespace {

// The worker's display name. A missing first name drops its space too: null || ' ' is null, and
// coalesce turns it into '', so a worker with only a last name prints as that name alone. The same
// text is selected, grouped and ordered by, so it must stay one expression. Grouping also by
// workerid keeps two workers of the same name on separate rows.
const QString kName = QStringLiteral("coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'')");

// A line counts for the hostess of the line; Orders counts each order once however many of its lines
// she served.
QString srLineSums() {
    // Ends with a space and no comma, so a caller can add FROM or a further column after it.
    // LineGross() follows Sum directly, so it must carry its own parentheses. coalesce makes
    // Commission 0 rather than null when no line has a commission amount.
    return QStringLiteral("Count(distinct SOrder.orderid) AS Orders, Sum") + LineGross() +
           QStringLiteral(" AS Total, Sum(") + LineSign() +
           QStringLiteral("*MenuItem.qty) AS Qty, coalesce(Sum(MenuItem.comamount*MenuItem.qty), 0) AS Commission ");
}

} // namespace

// The inner join on MenuItem.hostessid leaves out lines with no hostess. Each master row carries a
// workerid column, the same name as the detail query's :workerid parameter.
QString HostessSql(const ReportRunContext& c) {
    return QStringLiteral("SELECT Worker.workerid, ") + kName + QStringLiteral(" AS Name, ") + srLineSums() +
           QStringLiteral("FROM SOrder INNER JOIN MenuItem ON SOrder.orderid = MenuItem.orderid INNER JOIN Worker ON "
                          "Worker.workerid = MenuItem.hostessid ") +
           SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" GROUP BY Worker.workerid, ") + kName + QStringLiteral(" ORDER BY ") + kName +
           QStringLiteral(", Worker.workerid");
}

// With the master's sales-location terms, so the items add up to the hostess's line.
QString HostessDetailsSql(const ReportRunContext& c) {
    // The hostess condition follows c.where, so it joins the period clause with AND. It comes
    // before SalesLocCond, so the location terms match the master's. Grouping by Item.name alone
    // merges two items that share a name into one row.
    return QStringLiteral("SELECT Item.name as Name, ") + srLineSums() +
           QStringLiteral(", Avg(MenuItem.comrate) AS CommissionRate FROM SOrder INNER JOIN MenuItem ON SOrder.orderid "
                          "= MenuItem.orderid INNER JOIN Item ON Item.itemid = MenuItem.itemid ") +
           SalesLocJoin(c.salesLocId) + c.where + QStringLiteral(" AND MenuItem.hostessid=:workerid ") +
           SalesLocCond(c.salesLocId) + QStringLiteral(" GROUP BY Item.name ORDER BY Item.name");
}

QString WorkerHoursSql(const ReportRunContext& c) {
    // Only the period clause is taken, with no sales-location terms, so shifts are not filtered by
    // location. Replacing SOrder.edate makes the period test the shift start: a clause on
    // sOrder.EDate becomes one on WShift.sdate.
    QString where = c.where;
    where.replace(QStringLiteral("SOrder.edate"), QStringLiteral("WShift.sdate"), Qt::CaseInsensitive);
    // Averaged as double precision: an average of whole minutes would drop the fraction.
    const QString minutes = QStringLiteral("cast(datediff(minute, WShift.sdate, WShift.edate) as double precision)");
    // The edate test follows the period clause, so shifts still open are left out of all three
    // figures. Hours are minutes over 60.0: shifts of 90 and 45 minutes give totalhours 2.25 and
    // avghours 1.125.
    return QStringLiteral("SELECT ") + kName +
           QStringLiteral(" AS Name, Worker.login, Count(WShift.Wshiftid) AS Shifts, Sum(") + minutes +
           QStringLiteral(")/60.0 AS totalhours, Avg(") + minutes +
           QStringLiteral(")/60.0 AS avghours FROM Worker INNER JOIN WShift ON Worker.workerid = WShift.workerid ") +
           where + QStringLiteral(" and Not (WShift.edate) Is Null GROUP BY Worker.workerid, ") + kName +
           QStringLiteral(", Worker.login ORDER BY ") + kName + QStringLiteral(", Worker.workerid");
}

QString ServingTimeSql(const ReportRunContext& c, const QString& workerColumn) {
    // workerColumn goes into the join as it stands, and the registrations pass only fixed column
    // names. Orders without an end date give a null difference, which Avg skips. ORDER BY 1 desc,
    // 2 sorts by servtime, longest first, then by name.
    return QStringLiteral("SELECT Avg(cast(datediff(MINUTE, SOrder.sdate, SOrder.edate) as double precision)) AS "
                          "servtime, ") +
           kName + QStringLiteral(" AS Name FROM SOrder INNER JOIN Worker ON SOrder.") + workerColumn +
           QStringLiteral(" = Worker.workerid ") + SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" GROUP BY Worker.workerid, ") + kName + QStringLiteral(" ORDER BY 1 desc, 2");
}

QString WorkerActivitySql(const ReportRunContext& c) {
    // SalesLocJoin gets the workerlog table name because this query has no SOrder.
    QString sql = QStringLiteral("select workerlog.sdate, workerlog.msg, ") + kName +
                  QStringLiteral(" AS Name from workerlog inner join worker on worker.workerid=workerlog.workerid ") +
                  SalesLocJoin(c.salesLocId, QStringLiteral("workerlog")) + c.where + SalesLocCond(c.salesLocId);
    // A workerId of zero or below means all workers. A positive one is written as a number.
    if (c.workerId > 0)
        sql += QStringLiteral(" and worker.workerid=") + QString::number(c.workerId);
    // The events come from a setting a user types: only the whole numbers in it reach SQL.
    const QString events = IntegerList(c.events);
    // An empty list, from an empty setting or one with no whole numbers, adds no filter, so every
    // event type is shown.
    if (!events.isEmpty())
        sql += QStringLiteral(" and workerlog.eventtype in (") + events + QLatin1Char(')');
    // workerlogid breaks ties between events with the same sdate, so their order is the same on
    // each run.
    return sql + QStringLiteral(" order by workerlog.sdate, workerlog.workerlogid");
}

} // namespace PrintableSales

namespace {

using namespace PrintableSales;
using ReportEngine::Layout;

QString srGrand() { return Tr(539, QStringLiteral("Grand Total")); }

// Builds a printable column from C strings. A null summary becomes an empty string, as for the
// columns with nothing to total.
Column srCol(const char* name, const QString& heading, double width, const char* value, const char* summary = nullptr,
             ColumnFormat format = ColumnFormat::Plain) {
    return Column{QLatin1String(name),
                  heading,
                  width,
                  QLatin1String(value),
                  summary ? QLatin1String(summary) : QString(),
                  format,
                  QString()};
}

// The widths add up to 190. Orders counts distinct orders per hostess, so the grand total counts
// an order once for each hostess who served one of its lines: an order split between two hostesses
// adds 2.
Layout srHostessLayout(const ReportRunContext&) {
    return Printable::ColumnLayout(
        QStringLiteral("frxHostess"),
        {srCol("Name", Tr(337, QStringLiteral("Worker")), 70, "[Name]"),
         srCol("Orders", Tr(122, QStringLiteral("Orders")), 25, "[Orders]", "[SUM(frDBDataSet.\"Orders\")]",
               ColumnFormat::Count),
         // The value callback shows the quantity in the quantity format; the sum adds the stored ones.
         srCol("Qty", Tr(546, QStringLiteral("Qty")), 25, "[Qty]", "[SUM(frDBDataSet.\"Qty\")]",
               ColumnFormat::Quantity),
         srCol("Total", Tr(72, QStringLiteral("Total")), 35, "[Total]", "[SUM(frDBDataSet.\"Total\")]",
               ColumnFormat::Money),
         srCol("Commission", QStringLiteral("Commission"), 35, "[Commission]", "[SUM(frDBDataSet.\"Commission\")]",
               ColumnFormat::Money)},
        srGrand());
}

// Each hostess with her sums, then her items.
Layout srHostessDetailsLayout(const ReportRunContext&) {
    using MD = Printable::MasterDetailColumn;
    // Makes the summary of a master field: "Orders" gives [SUM(frDBDataSet."Orders")].
    const auto sums = [](const char* field) {
        return QStringLiteral("[SUM(frDBDataSet.\"%1\")]").arg(QLatin1String(field));
    };
    // Each column gives its master field and its detail field. CommissionRate has only a detail
    // field, so the hostess row leaves it blank. Only Orders, Qty, Total and Commission have a
    // grand total, and the widths add up to 190.
    return Printable::MasterDetailLayout(QStringLiteral("frxHostessDetails"),
                                         {MD{QStringLiteral("Name"),
                                             Tr(337, QStringLiteral("Worker")),
                                             60,
                                             QStringLiteral("[Name]"),
                                             QStringLiteral("[Details.\"Name\"]"),
                                             {},
                                             {},
                                             ColumnFormat::Plain},
                                          MD{QStringLiteral("Orders"),
                                             Tr(122, QStringLiteral("Orders")),
                                             20,
                                             QStringLiteral("[Orders]"),
                                             QStringLiteral("[Details.\"Orders\"]"),
                                             {},
                                             sums("Orders"),
                                             ColumnFormat::Count},
                                          MD{QStringLiteral("Qty"),
                                             Tr(546, QStringLiteral("Qty")),
                                             22,
                                             QStringLiteral("[Qty]"),
                                             QStringLiteral("[DetailsQty]"),
                                             {},
                                             sums("Qty"),
                                             ColumnFormat::Quantity},
                                          MD{QStringLiteral("Total"),
                                             Tr(72, QStringLiteral("Total")),
                                             30,
                                             QStringLiteral("[Total]"),
                                             QStringLiteral("[Details.\"Total\"]"),
                                             {},
                                             sums("Total"),
                                             ColumnFormat::Money},
                                          MD{QStringLiteral("Commission"),
                                             QStringLiteral("Commission"),
                                             30,
                                             QStringLiteral("[Commission]"),
                                             QStringLiteral("[Details.\"Commission\"]"),
                                             {},
                                             sums("Commission"),
                                             ColumnFormat::Money},
                                          MD{QStringLiteral("CommissionRate"),
                                             QStringLiteral("Commission %"),
                                             28,
                                             {},
                                             QStringLiteral("[Details.\"CommissionRate\"]"),
                                             {},
                                             {},
                                             ColumnFormat::Percent}},
                                         {}, {}, srGrand());
}

Layout srWorkerHoursLayout(const ReportRunContext&) {
    // The widths add up to 190. The average row weights each worker alike. One worker's ten 8-hour
    // shifts and another worker's single 2-hour shift give 5.00, while the average over all eleven
    // shifts would be 82 / 11, about 7.45.
    return Printable::ColumnLayout(QStringLiteral("frxWorkerHours"),
                                   {srCol("Name", Tr(504, QStringLiteral("Server name")), 50, "[Name]"),
                                    srCol("Login", Tr(540, QStringLiteral("Server login")), 30, "[login]"),
                                    srCol("Shifts", Tr(296, QStringLiteral("Shifts")), 20, "[Shifts]",
                                          "[SUM(frDBDataSet.\"Shifts\")]", ColumnFormat::Count),
                                    // The summary averages the workers' averages.
                                    srCol("AvgHours", Tr(541, QStringLiteral("Average hours per shift")), 55,
                                          "[avghours]", "[AVG(frDBDataSet.\"avghours\")]", ColumnFormat::TwoDecimals),
                                    srCol("TotalHours", Tr(542, QStringLiteral("Total hours")), 35, "[totalhours]",
                                          "[SUM(frDBDataSet.\"totalhours\")]", ColumnFormat::TwoDecimals)},
                                   srGrand());
}

Layout srServingTimeLayout(const ReportRunContext&) {
    // The summary averages the workers' averages, so a worker with few orders weighs as much as
    // one with many.
    return Printable::ColumnLayout(QStringLiteral("frxServTimeByWorker"),
                                   {srCol("Name", Tr(337, QStringLiteral("Worker")), 100, "[Name]"),
                                    srCol("ServTime", Tr(808, QStringLiteral("Serving time (minutes)")), 90,
                                          "[servtime]", "[AVG(frDBDataSet.\"servtime\")]", ColumnFormat::OneDecimal)},
                                   srGrand());
}

Layout srActivityLayout(const ReportRunContext&) {
    return Printable::ColumnLayout(QStringLiteral("frxWorkerActivityLog"),
                                   {srCol("Date", Tr(550, QStringLiteral("Date")), 40, "[sdate]"),
                                    srCol("Worker", Tr(337, QStringLiteral("Worker")), 50, "[Name]"),
                                    srCol("Event", QStringLiteral("Event"), 100, "[msg]")},
                                   QString());
}

void srRegister(int id, std::function<QString(const ReportRunContext&)> sql,
                std::function<Layout(const ReportRunContext&)> layout,
                std::function<QString(const ReportRunContext&)> detail = {}) {
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    r.detailSql = std::move(detail);
    // detailLinked is set exactly when a detail builder is given, which only report 23 does.
    r.detailLinked = bool(r.detailSql);
    RegisterPrintableReport(id, std::move(r));
}

} // namespace

void RegisterStaffReports() {
    srRegister(16, HostessSql, srHostessLayout);
    srRegister(23, HostessSql, srHostessDetailsLayout, HostessDetailsSql);
    srRegister(20, WorkerHoursSql, srWorkerHoursLayout);
    // Report 37 groups orders by their waitress and report 38 by the order's worker. Both use one
    // layout.
    srRegister(
        37, [](const ReportRunContext& c) { return ServingTimeSql(c, QStringLiteral("waitressid")); },
        srServingTimeLayout);
    srRegister(
        38, [](const ReportRunContext& c) { return ServingTimeSql(c, QStringLiteral("workerid")); },
        srServingTimeLayout);
    srRegister(74, WorkerActivitySql, srActivityLayout);
}

} // namespace Reports
