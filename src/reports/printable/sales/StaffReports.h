#pragma once
// The printable reports on the staff: sales by hostess (16) and its details per item (23), worker hours
// (20), average serving time by waitress (37) and by server (38), and the worker activity log (74).
// RegisterStaffReports() puts them in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterStaffReports();

namespace PrintableSales {

// Per hostess of the order lines: workerid, Name, Orders (distinct orders), Total (line gross), Qty
// (signed), Commission, by name.
QString HostessSql(const ReportRunContext& c);
// The items of the hostess :workerid in the period (and sales location): Name, Orders, Total, Qty,
// Commission, CommissionRate, by item name.
QString HostessDetailsSql(const ReportRunContext& c);
// Per worker of the closed shifts whose start lies in the period: Name, login, Shifts, totalhours,
// avghours. W's order date column is replaced by the shift start in any letter case.
QString WorkerHoursSql(const ReportRunContext& c);
// Per worker of the column ("waitressid" or "workerid"): servtime, the average minutes from opening to
// closing an order (with decimals), and Name, longest first.
QString ServingTimeSql(const ReportRunContext& c, const QString& workerColumn);
// The worker log of the period: sdate, msg, Name, oldest first; the chosen worker and events reach SQL
// only as integers.
QString WorkerActivitySql(const ReportRunContext& c);

} // namespace PrintableSales

} // namespace Reports
