#pragma once
// The calculator's own date and time texts ("2024/02/09", "13:05:00.250", both joined by a blank) and
// their date-time values: a real number of days from 1899-12-30, the fraction being the time of day
// (also for a negative value, whose fraction counts forward from midnight: -1.25 is 1899-12-29 06:00).
// The reading side is tolerant: fields out of range carry into the next larger unit.

#include <QDateTime>
#include <QString>

#include <stdexcept>

// A failure inside a calculation (a date that cannot be encoded, a division by zero in "mod", a bad
// format or pattern). The calculator catches it and fails the run; it never reaches a caller.
class ECalcError : public std::runtime_error {
public:
    explicit ECalcError(const char* what = "invalid formule") : std::runtime_error(what) {}
};

namespace uFunctions {

QString DateToText(double value);
QString TimeToText(double value);
QString DateTimeToText(double value);

double TextToDate(const QString& text);
double TextToTime(const QString& text);
double TextToDateTime(const QString& text);

// The date-time value of a local date and time, and the calendar date of a value's day (raises for a
// day outside 0001-01-01 to 9999-12-31).
double DateTimeValue(const QDateTime& moment);
QDate DateOf(double value);
// The time of day of a value, to the nearest millisecond.
qint64 MillisecondOfDay(double value);

} // namespace uFunctions

namespace uCalcul {

// Days of the month of the value's day; 0 for 0001-01-01 and anything before it.
int DaysInMonth(double value);

} // namespace uCalcul
