#pragma once
// The printable order journal (13): one row per grouped order line of the period's orders, with the
// order's payment names read once per order. RegisterJournalReports() puts it in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterJournalReports();

namespace PrintableSales {

// The journal's lines over the run's period clause W; every sale counts, so no sales-location terms.
QString JournalReportSql(const ReportRunContext& c);

} // namespace PrintableSales

} // namespace Reports
