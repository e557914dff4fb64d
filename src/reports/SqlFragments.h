#pragma once
// The shared SQL terms of the printable reports: the date column each report filters on, the day
// number used to sort and group days, the period grouping expressions and the sales- and
// stock-location terms. Ids and id lists are joined into SQL text only as parsed integers.

#include <QString>

namespace Reports::SqlFragments {

// The qualified date column the period filter of a report applies to.
QString DateColumn(int reportId);
// K: the day (business-day shifted) as a serial number, "(cast(<DS(c)> as date)-cast('30.12.1899' as date))".
QString DayNumber(const QString& column, int midnightMinutes);

// The period units of the "group by" choice: Day, Week, Month, Quarter, Year, Hour, Day of Week, Year-Month.
enum PeriodUnit { puDay, puWeek, puMonth, puQuarter, puYear, puHour, puDayOfWeek, puYearMonth };
// H(unit): the grouping expression of the unit on the shifted column.
QString PeriodGroup(PeriodUnit unit, const QString& column, int midnightMinutes);

// SL-join: the workstation and sales-location joins when a sales location (id > 0) is chosen.
QString SalesLocJoin(int salesLocId, const QString& table = QStringLiteral("SORDER"));
// SL-cond: " and WORKSTATION.SALESLOCID=<id> " when a sales location is chosen.
QString SalesLocCond(int salesLocId);
// ST-cond: " and InvChange.stocklocid=<id> " when a stock location is chosen.
QString StockLocCond(int stockLocId);

// The line terms of the sales reports, over one MenuItem row joined to its SOrder. The printed and the
// HTML reports of the same sales take them from here, so their figures cannot drift apart.
// s: the sign of the price (refund lines carry a negative price), 1, -1 or 0.
QString LineSign();
// m: the line's modifier total (sum of quantity x price of its modifiers, 0 without any), in double precision.
QString LineModTotal();
// p: the order's part count as a double; a stored count below 1 or none counts as 1, so nothing divides by zero.
QString LineParts();
// g: quantity x price + m.
QString LineGross();
// r: the order's Total / Subtotal, 1 for a zero or missing subtotal; spreads discount, surcharge, taxes and
// tips over the lines.
QString LineRatio();

// A comma-separated list of ids rebuilt from the integers found in text; anything that is not a whole
// number is dropped ("3, 7,x;1 or 1=1" gives "3,7"). Empty when none is left.
QString IntegerList(const QString& text);

} // namespace Reports::SqlFragments
