/*
 * Builds the SQL text pieces that the report queries paste together. Each function returns a
 * string that callers concatenate into larger statements, so most of them start and end with a
 * blank. The location terms are empty when no location (id 0 or below) is chosen, so callers can
 * append them without a check. SalesLocCond and StockLocCond name WORKSTATION and InvChange, so
 * they only work in a query that has those tables; SalesLocJoin adds WORKSTATION for the sales
 * side.
 */
#include "reports/SqlFragments.h"

#include "core/prefs/DayShift.h"

#include <QSet>
#include <QStringList>

namespace Reports::SqlFragments {

// Any report not listed here filters on SOrder.edate. The result is qualified with its table, so
// the report's query has to contain that table.
QString DateColumn(int reportId) {
    switch (reportId) {
    case 25:
    case 26:
    case 27:
    case 42:
    case 57:
    case 61:
    case 71: return QStringLiteral("invchange.sdate");
    case 43:
    case 44:
    case 75: return QStringLiteral("roomcharge.sdate");
    case 58:
    case 59:
    case 60:
    case 72: return QStringLiteral("VOrder.sdate");
    case 74: return QStringLiteral("workerlog.sdate");
    default: return QStringLiteral("SOrder.edate");
    }
}

// Subtracting a fixed base date from the shifted date gives a whole number of days, so each
// business day maps to one integer that sorts and groups in date order.
QString DayNumber(const QString& column, int midnightMinutes) {
    return QStringLiteral("(cast(") + DayShiftSql(column, midnightMinutes) +
           QStringLiteral(" as date)-cast('30.12.1899' as date))");
}

QString PeriodGroup(PeriodUnit unit, const QString& column, int midnightMinutes) {
    const QString ds = DayShiftSql(column, midnightMinutes);
    auto part = [&](const char* p) {
        return QStringLiteral(" extract(") + QLatin1String(p) + QStringLiteral(" from ") + ds + QStringLiteral(") ");
    };
    switch (unit) {
    case puDay: return QStringLiteral(" cast(") + ds + QStringLiteral(" as date) ");
    case puWeek: return part("WEEK");
    case puMonth: return part("MONTH");
    // The quarter is worked out from the month: with integer division, month 5 gives (5-1)/3+1 =
    // 2, and months 1 to 3 give 1.
    case puQuarter: return QStringLiteral("((extract(month from ") + ds + QStringLiteral(")-1) / 3)+1");
    case puYear: return part("YEAR");
    case puHour: return part("HOUR");
    case puDayOfWeek: return part("WEEKDAY");
    case puYearMonth:
        return QStringLiteral(
            " extract(YEAR from SOrder.edate) || '-' || lpad(extract(MONTH from SOrder.edate),2,'0')");
    }
    // Reached only for a value outside the enum, and the caller then gets an empty expression.
    return {};
}

QString SalesLocJoin(int salesLocId, const QString& table) {
    // Uses the same id <= 0 rule as SalesLocCond, so the join and its condition are always added
    // or left out together.
    if (salesLocId <= 0)
        return {};
    return QStringLiteral(" INNER JOIN WORKSTATION on ") + table +
           QStringLiteral(".WORKSTATIONID=WORKSTATION.WORKSTATIONID LEFT JOIN SALESLOC ON WORKSTATION.SALESLOCID = "
                          "SALESLOC.SALESLOCID  ");
}

QString SalesLocCond(int salesLocId) {
    if (salesLocId <= 0)
        return {};
    return QStringLiteral(" and WORKSTATION.SALESLOCID=") + QString::number(salesLocId) + QLatin1Char(' ');
}

QString StockLocCond(int stockLocId) {
    if (stockLocId <= 0)
        return {};
    return QStringLiteral(" and InvChange.stocklocid=") + QString::number(stockLocId) + QLatin1Char(' ');
}

QString LineSign() { return QStringLiteral("sign(MenuItem.price)"); }

// Summed through the modifiers' order-line index rather than a grouped view of all modifiers.
QString LineModTotal() {
    return QStringLiteral("coalesce((select sum(MenuMod.qty*MenuMod.price) from MenuMod "
                          "where MenuMod.menuitemid=MenuItem.menuitemid), 0)");
}

QString LineParts() {
    return QStringLiteral(
        "cast(case when SOrder.partscount >= 1 then SOrder.partscount else 1 end as double precision)");
}

QString LineGross() { return QStringLiteral("(MenuItem.qty*MenuItem.price + ") + LineModTotal() + QLatin1Char(')'); }

QString LineRatio() {
    // The cast makes the division floating point.
    return QStringLiteral("(case when SOrder.subtotal = 0 or SOrder.subtotal is null then 1 "
                          "else cast(SOrder.total as double precision) / SOrder.subtotal end)");
}

// Each comma-separated part is trimmed and kept only if it reads wholly as an integer, then
// written back by QString::number, so " 007, ,-4" gives "7,-4".
QString IntegerList(const QString& text) {
    QStringList ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(QString::number(id));
    }
    return ids.join(QLatin1Char(','));
}

} // namespace Reports::SqlFragments
