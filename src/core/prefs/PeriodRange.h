#pragma once
// Every period the program offers as one half-open range of moments [from, to), bound as two
// parameters, so that an index on the date column reads only the rows of the period. A function of
// the column compared with today (a part of the date extracted, a count of days between) would make the
// engine read every row of the table instead.
//
// Moments are the till's local wall-clock times, as the date columns hold them. The business day
// (see DayShift) of a date D runs from D 00:00 plus MidnightMinutes to the next day at the same time,
// so "this day" just after midnight is still the day that began the evening before.

#include "core/db/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Periods {

enum class Unit { Day, Week, Month, Quarter, Year };

// [from, to); an invalid end leaves that side open (All Dates has neither).
struct DateRange {
    QDateTime from, to;
    bool hasFrom() const { return from.isValid(); }
    bool hasTo() const { return to.isValid(); }
    bool contains(const QDateTime& moment) const;
    bool operator==(const DateRange& o) const { return from == o.from && to == o.to; }
};

// The date whose business day holds the moment (the moment moved back by midnightMinutes).
QDate BusinessDay(const QDateTime& moment, int midnightMinutes);
// The moment a date's business day begins: the date at 00:00 plus midnightMinutes.
QDateTime BusinessDayStart(const QDate& day, int midnightMinutes);

DateRange All();
// One business day (a calendar day with midnightMinutes 0).
DateRange Day(const QDate& day, int midnightMinutes);
// The business days [first, last].
DateRange Days(const QDate& first, const QDate& last, int midnightMinutes);
// The day, week (Monday to Sunday, kept within the year of the day), month, quarter or year running at
// now on the business-day clock.
DateRange This(Unit unit, const QDateTime& now, int midnightMinutes);
// "For last count units" on the calendar: from the start of the day, week, month or year count-1 units
// before today's, with no end (later dates count too). Weeks are spans of 7 days back from today.
DateRange ForLast(int count, Unit unit, const QDate& today);
// From one moment up to and including another (the end given to the millisecond).
DateRange Between(const QDateTime& from, const QDateTime& lastIncluded);
// Everything before the moment.
DateRange Before(const QDateTime& to);

// "<column> >= :<prefix>from and <column> < :<prefix>to", each side only when the range has it; empty
// for All Dates. The column is chosen by code, never typed text.
QString Condition(const QString& column, const DateRange& range, const QString& prefix = QStringLiteral("period"));
// Adds the values of Condition's parameters.
void Bind(Db::Params& params, const DateRange& range, const QString& prefix = QStringLiteral("period"));

} // namespace Periods
