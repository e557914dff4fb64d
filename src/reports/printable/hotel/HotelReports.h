#pragma once
// The hotel's printable reports over the room charges posted in the run's period (their posting time,
// roomcharge.sdate): sales by room (43, "frxSalesByRoom") and by room type (44, "frxSalesByRoomType"),
// the subtotal and total per room or type with their sums, and the hotel's collected taxes (75,
// "frxHotelTaxes"), one line per enabled tax closed up without gaps and the grand total of the six.
// RegisterHotelReports() puts them in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterHotelReports();

namespace PrintableHotel {

// code, subtotal, total per room, by code.
QString SalesByRoomSql(const ReportRunContext& c);
// name, subtotal, total per room type, by name.
QString SalesByRoomTypeSql(const ReportRunContext& c);
// Tax1..Tax6 summed (0 when there are none) and GrandTax, their sum.
QString HotelTaxesSql(const ReportRunContext& c);

} // namespace PrintableHotel

} // namespace Reports
