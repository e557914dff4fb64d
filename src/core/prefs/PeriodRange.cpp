/*
 * Builds the half-open ranges declared in the header and turns them into SQL text plus bound
 * values. Every named period ends in Days, which maps a first and last business day to the start
 * of the first and the start of the day after the last, both through BusinessDayStart and
 * prShift's wall-clock shift. Condition and Bind must get the same range and prefix, so that each
 * placeholder in the text gets a value.
 */
#include "core/prefs/PeriodRange.h"

#include <algorithm>

namespace Periods {

namespace {

// Wall-clock arithmetic: the columns hold local times without a zone, so minutes are added to the
// written date and time, never through the zone's daylight-saving rules.
QDateTime prShiftMs(const QDateTime& moment, qint64 msecs) {
    // Adding in UTC makes the sum plain arithmetic on the written fields: 23:30 plus 60 minutes
    // gives 00:30 of the next date, with no zone rule applied.
    const QDateTime utc = QDateTime(moment.date(), moment.time(), Qt::UTC).addMSecs(msecs);
    return QDateTime(utc.date(), utc.time());
}

QDateTime prShift(const QDateTime& moment, qint64 minutes) { return prShiftMs(moment, minutes * 60 * 1000); }

// Month 5 gives 3 * (4 / 3) + 1 = 4, the first of April; month 12 gives 3 * 3 + 1 = 10.
QDate prFirstOfQuarter(const QDate& d) { return QDate(d.year(), 3 * ((d.month() - 1) / 3) + 1, 1); }

} // namespace

bool DateRange::contains(const QDateTime& moment) const {
    if (!moment.isValid())
        return false;
    return (!hasFrom() || moment >= from) && (!hasTo() || moment < to);
}

QDate BusinessDay(const QDateTime& moment, int midnightMinutes) {
    // With midnightMinutes 180, a moment at 02:00 moves back to 23:00 of the previous date, and
    // that date is the result.
    return prShift(moment, -qint64(midnightMinutes)).date();
}

QDateTime BusinessDayStart(const QDate& day, int midnightMinutes) {
    return prShift(QDateTime(day, QTime(0, 0)), midnightMinutes);
}

DateRange All() { return {}; }

DateRange Day(const QDate& day, int midnightMinutes) { return Days(day, day, midnightMinutes); }

DateRange Days(const QDate& first, const QDate& last, int midnightMinutes) {
    // Ending at the day after last makes the end exclusive; if first is after last, from lies
    // after to and contains never holds.
    return {BusinessDayStart(first, midnightMinutes), BusinessDayStart(last.addDays(1), midnightMinutes)};
}

DateRange This(Unit unit, const QDateTime& now, int midnightMinutes) {
    const QDate d = BusinessDay(now, midnightMinutes);
    switch (unit) {
    case Unit::Day: return Day(d, midnightMinutes);
    case Unit::Week: {
        // Monday to Sunday, but not past the year's ends: the week is the week number of this year.
        const QDate monday = d.addDays(1 - d.dayOfWeek());
        // If the year begins on a Wednesday, that week's Monday lies in the previous year, so the
        // range starts on the first of January instead.
        const QDate first = std::max(monday, QDate(d.year(), 1, 1));
        const QDate last = std::min(monday.addDays(6), QDate(d.year(), 12, 31));
        return Days(first, last, midnightMinutes);
    }
    case Unit::Month: {
        const QDate first(d.year(), d.month(), 1);
        return Days(first, first.addMonths(1).addDays(-1), midnightMinutes);
    }
    case Unit::Quarter: {
        const QDate first = prFirstOfQuarter(d);
        return Days(first, first.addMonths(3).addDays(-1), midnightMinutes);
    }
    case Unit::Year: return Days(QDate(d.year(), 1, 1), QDate(d.year(), 12, 31), midnightMinutes);
    }
    return {};
}

DateRange ForLast(int count, Unit unit, const QDate& today) {
    // A count of 1 or less gives n = 0, which is only the current unit.
    const int n = std::max(0, count - 1);
    QDate first;
    switch (unit) {
    case Unit::Day: first = today.addDays(-n); break;
    case Unit::Week: first = today.addDays(-7 * n - 6); break;
    case Unit::Month: first = QDate(today.year(), today.month(), 1).addMonths(-n); break;
    // Quarters step back three months per unit from the first of this month, not from the start of
    // the quarter.
    case Unit::Quarter: first = QDate(today.year(), today.month(), 1).addMonths(-3 * n); break;
    case Unit::Year: first = QDate(today.year() - n, 1, 1); break;
    }
    // Starts at calendar midnight with no business-day shift, and leaves to invalid so every later
    // moment counts.
    return {QDateTime(first, QTime(0, 0)), {}};
}

// Adding 1 ms puts the given end inside the half-open range.
DateRange Between(const QDateTime& from, const QDateTime& lastIncluded) { return {from, prShiftMs(lastIncluded, 1)}; }

DateRange Before(const QDateTime& to) { return {{}, to}; }

QString Condition(const QString& column, const DateRange& range, const QString& prefix) {
    QString c;
    if (range.hasFrom())
        c = QStringLiteral("%1 >= :%2from").arg(column, prefix);
    if (range.hasTo()) {
        if (!c.isEmpty())
            c += QStringLiteral(" and ");
        c += QStringLiteral("%1 < :%2to").arg(column, prefix);
    }
    return c;
}

void Bind(Db::Params& params, const DateRange& range, const QString& prefix) {
    if (range.hasFrom())
        params.add(prefix + QStringLiteral("from"), range.from);
    if (range.hasTo())
        params.add(prefix + QStringLiteral("to"), range.to);
}

} // namespace Periods
