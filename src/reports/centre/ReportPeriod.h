#pragma once
// The period of a report-centre run, without widgets: the radio choice and its values in, the period
// text, the WHERE clause on the report's date column, the period start and the query parameters out.
//
// The clause is a range of the column bound as :periodfrom and :periodto (Periods::DateRange), so the
// column's index serves it. "This" periods are those running now on the business-day clock (shifted by
// MidnightMinutes: just after midnight "This Day" is still the day that began the evening before); For
// Last counts calendar days, weeks, months and years back from today. Every clause ends with
// " not (<column> is null) ", so rows without a date (open orders) never count.

#include "core/prefs/PeriodRange.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace Reports {

class ReportPeriod {
public:
    enum Choice { AllDates, Between, ForLast, This };
    enum Unit { Day, Week, Month, Quarter, Year };

    Choice choice = AllDates;
    QDate fromDate, toDate;
    QTime fromTime{0, 0}, toTime{23, 59, 59, 999};
    int last = 1; // For Last count, 1 to 30
    Unit lastUnit = Day;
    Unit thisUnit = Day;
    bool forDate = false; // "For Date" shown and chosen: rows before the end of that day
    QDate forDateValue;
    int midnightMinutes = 0;
    // The moment "This" and "For Last" count from (the program's clock when the run is asked for).
    QDateTime now;

    ReportPeriod();

    // The period line of the layouts.
    QString Text() const;
    // The rows the period takes, as a range of the date column.
    Periods::DateRange Range() const;
    // " WHERE <condition> and  not (<column> is null) ", the condition on :periodfrom and :periodto.
    QString Where(const QString& column) const;
    // The start of the period: fdate of report 73 and fmdate.
    QDateTime Start() const;
    // Between: the from moment (milliseconds 0) and the to moment (999 ms).
    QDateTime From() const;
    QDateTime To() const;
    // Between with the to moment before the from moment: the report must not run.
    bool Invalid() const;
    // The value of a period parameter ("periodfrom", "periodto", "sdate", "edate", "fdate", "fmdate");
    // invalid for others.
    QVariant Param(const QString& name, int reportId) const;

    static QString UnitText(Unit unit, bool plural);

    // How the period pickers and the period line show dates and times: the short date with a
    // four-digit year, and the locale's long time format without its time zone.
    static QString DateFormat();
    static QString TimeFormat();
};

} // namespace Reports
