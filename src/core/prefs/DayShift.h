#pragma once
// The business-day shift: sales made after midnight but before the end of the business day (the
// "MidnightMinutes" preference) count for the previous day. Reports and the order list's daily totals
// both use it.

#include <QDateTime>
#include <QString>

namespace Reports {

// The column shifted back by MidnightMinutes (read from the preferences on each call):
// "dateadd(-N MINUTE to <column>)"; the column unchanged when N is 0. A negative N shifts forward.
QString DayShiftSql(const QString& column);
// The same with a given number of minutes (callers that hold the preference already).
QString DayShiftSql(const QString& column, int midnightMinutes);
// The moment minus MidnightMinutes minutes; unchanged when it is 0.
QDateTime DayShiftDate(const QDateTime& moment);

} // namespace Reports
