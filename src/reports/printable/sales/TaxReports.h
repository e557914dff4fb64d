#pragma once
// The printable tax reports: collected sales tax of the period (11) and taxes by day (53), each a main
// SQL builder over the run's period clause W and the sales-location terms, a layout of tax lines that
// prints only the enabled taxes, and its captions. RegisterTaxReports() puts them in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterTaxReports();

namespace PrintableSales {

// The six tax sums (TaxTips, Tax2..Tax6) and the six taxable sums (TaxableTotal..TaxableTotal6) of the
// period's orders, zero when there are none, and GrandTax, the sum of the six taxes.
QString CollectedTaxSql(const ReportRunContext& c);
// The same twelve sums per day ("Date", Date1 the day number), in day order.
QString TaxesByDaySql(const ReportRunContext& c);

} // namespace PrintableSales

} // namespace Reports
