#pragma once
// The period of a report-centre run, without widgets: the radio choice and its values in, the period
// text, the WHERE clause on the report's date column, the period start and the query parameters out.
//
// "This" periods compare the business day (the column shifted back by MidnightMinutes) with today;
// For Last compares the unshifted column. Every clause ends with " not (<column> is null) ", so rows
// without a date (open orders) never count.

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
    QDate today = QDate::currentDate();
    // What the SQL compares with for "today" (tests name a fixed date).
    QString todaySql = QStringLiteral("current_date");

    // The period line of the layouts.
    QString Text() const;
    // " WHERE <condition> and  not (<column> is null) ".
    QString Where(const QString& column) const;
    // The start of the period: fdate of report 73 and fmdate.
    QDateTime Start() const;
    // Between: the from moment (milliseconds 0) and the to moment (999 ms).
    QDateTime From() const;
    QDateTime To() const;
    // Between with the to moment before the from moment: the report must not run.
    bool Invalid() const;
    // The value of a period parameter ("sdate", "edate", "fdate", "fmdate"); invalid for others.
    QVariant Param(const QString& name, int reportId) const;

    static QString UnitText(Unit unit, bool plural);

    // How the period pickers and the period line show dates and times: the short date with a
    // four-digit year, and the locale's long time format without its time zone.
    static QString DateFormat();
    static QString TimeFormat();
};

} // namespace Reports
