/*
 * Shifts moments back by the MidnightMinutes preference, as an SQL dateadd expression or as a
 * QDateTime, so that sales after midnight count for the previous business day.
 */
#include "core/prefs/DayShift.h"

#include "core/prefs/Prefs.h"

namespace Reports {

namespace {
int dsMidnightMinutes() { return Preferences::Prefs()->MidnightMinutes; }
} // namespace

QString DayShiftSql(const QString& column) { return DayShiftSql(column, dsMidnightMinutes()); }

QString DayShiftSql(const QString& column, int n) {
    if (n == 0)
        return column;
    // For example, n = 120 and column "CLOSED" give "dateadd(-120 MINUTE to CLOSED)".
    return QStringLiteral("dateadd(") + QString::number(-n) + QStringLiteral(" MINUTE to ") + column +
           QStringLiteral(")");
}

QDateTime DayShiftDate(const QDateTime& moment) {
    const int n = dsMidnightMinutes();
    if (n == 0)
        return moment;
    return moment.addSecs(-qint64(n) * 60);
}

} // namespace Reports
