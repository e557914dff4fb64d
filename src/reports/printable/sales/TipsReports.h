#pragma once
// The printable tips reports: collected tips of the period (12) and tips by server (19) or by waitress
// (39). RegisterTipsReports() puts them in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterTipsReports();

namespace PrintableSales {

// TaxTips: the period's tips, zero when there are none.
QString CollectedTipsSql(const ReportRunContext& c);
// Per worker of the column ("workerid" or "waitressid") of orders with a tips rate: workerid, tipsrate,
// tipstotal, login, Name, by name.
QString TipsByWorkerSql(const ReportRunContext& c, const QString& workerColumn);

} // namespace PrintableSales

} // namespace Reports
