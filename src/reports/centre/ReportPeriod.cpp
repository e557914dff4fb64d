/*
 * Turns the period chosen in the report centre into what a run needs: the period line, a date
 * range for the report's date column, a WHERE clause built from that range, a start moment and
 * named query parameters. Range feeds both Where and the periodfrom and periodto parameters, so
 * the clause and its bound values describe the same rows. A set forDate flag replaces the radio
 * choice in Text and Range. This periods count from the business day given by now and
 * midnightMinutes, while For Last counts from the calendar date of now.
 */
#include "reports/centre/ReportPeriod.h"

#include "core/state/Clock.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"

#include <QLocale>

namespace Reports {

namespace {

QString rpDate(const QDate& d) { return DateText::ShortDate(d); }
// Uses the zone-free format, so the period line shows times the way the time editors do.
QString rpTime(const QTime& t) { return QLocale().toString(t, ReportPeriod::TimeFormat()); }

// Month 8 gives (8 - 1) / 3 = 2 and 3 * 2 + 1 = 7, so the quarter starts on 1 July; months 1 to 3
// give 1 January.
QDate rpFirstOfQuarter(const QDate& d) { return QDate(d.year(), 3 * ((d.month() - 1) / 3) + 1, 1); }

} // namespace

// now is fixed when the object is built, so every later call to Range, Start and Param counts from
// the same moment.
ReportPeriod::ReportPeriod() : now(Clock::Now()) {}

QString ReportPeriod::DateFormat() { return DateText::ShortDateFormat(); }

QString ReportPeriod::TimeFormat() {
    // The zone ("t" outside quoted text) says nothing about a period of this till's own clock.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // A quote character flips the quoted state and is still copied, so a t inside quotes survives
    // and only bare t letters are dropped. For example "h:mm:ss AP t" becomes "h:mm:ss AP ", which
    // trims to "h:mm:ss AP".
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        out += ch;
    }
    return out.trimmed();
}

QString ReportPeriod::UnitText(Unit unit, bool plural) {
    static const char* const singular[] = {"Day", "Week", "Month", "Quarter", "Year"};
    static const char* const many[] = {"Days", "Weeks", "Months", "Quarters", "Years"};
    // unit indexes the arrays directly, so both tables follow the Unit order from Day to Year.
    return QString::fromLatin1(plural ? many[unit] : singular[unit]);
}

QString ReportPeriod::Text() const {
    QString text = Tr(585, QStringLiteral("Period: All Dates"));
    if (choice == Between) {
        // A Between period on a single date is shown as that one date, without its times.
        if (fromDate == toDate)
            text = Tr(557, QStringLiteral("for date:")) + QLatin1Char(' ') + rpDate(fromDate);
        else
            text = Tr(558, QStringLiteral("Period: between")) + QLatin1Char(' ') + rpDate(fromDate) + QLatin1Char(' ') +
                   rpTime(fromTime) + QLatin1Char(' ') + QStringLiteral("and") + QLatin1Char(' ') + rpDate(toDate) +
                   QLatin1Char(' ') + rpTime(toTime);
    }
    if (choice == ForLast)
        text = Tr(559, QStringLiteral("Period: for last")) + QLatin1Char(' ') + QString::number(last) +
               QLatin1Char(' ') + UnitText(lastUnit, true);
    if (choice == This)
        text = Tr(560, QStringLiteral("Period: this")) + QLatin1Char(' ') + UnitText(thisUnit, false);
    // This test comes last, so For Date replaces whatever line the radio choice produced.
    if (forDate)
        text = Tr(557, QStringLiteral("for date:")) + QLatin1Char(' ') + rpDate(forDateValue);
    return text;
}

Periods::DateRange ReportPeriod::Range() const {
    // For Date takes every row before the midnight that ends the chosen day. For Date 10 March
    // gives the rows before 11 March 00:00.
    if (forDate)
        return Periods::Before(QDateTime(forDateValue.addDays(1), QTime(0, 0)));
    switch (choice) {
    case AllDates: break;
    case Between: return Periods::Between(From(), To());
    case ForLast: return Periods::ForLast(last, Periods::Unit(lastUnit), now.date());
    case This: return Periods::This(Periods::Unit(thisUnit), now, midnightMinutes);
    }
    // AllDates leaves the switch and gets the unbounded range.
    return Periods::All();
}

QString ReportPeriod::Where(const QString& c) const {
    const QString cond = Periods::Condition(c, Range());
    QString where = QStringLiteral(" WHERE ");
    // An empty condition leaves only the null test, giving " WHERE  not (col is null) ".
    if (!cond.isEmpty())
        where += QStringLiteral("(") + cond + QStringLiteral(") and ");
    return where + QStringLiteral(" not (") + c + QStringLiteral(" is null) ");
}

QDateTime ReportPeriod::From() const {
    // From starts at millisecond 0 and To ends at millisecond 999, so a To time of 23:59:59 covers
    // all of its last second.
    return QDateTime(fromDate, QTime(fromTime.hour(), fromTime.minute(), fromTime.second(), 0));
}

QDateTime ReportPeriod::To() const {
    return QDateTime(toDate, QTime(toTime.hour(), toTime.minute(), toTime.second(), 999));
}

// Only Between can be invalid, because the other choices work out their own ends.
bool ReportPeriod::Invalid() const { return choice == Between && To() < From(); }

QDateTime ReportPeriod::Start() const {
    // For AllDates the start stays at 1 January 2000.
    QDate d(2000, 1, 1);
    // Only This uses the business day; For Last counts from the calendar date of now.
    const QDate today = choice == This ? Periods::BusinessDay(now, midnightMinutes) : now.date();
    switch (choice) {
    case AllDates: break;
    case Between: return From();
    case ForLast: {
        // Today minus the span (the fdate of report 73).
        const int n = last - 1;
        // The span includes the current unit. Last 3 Months on 15 May gives n = 2 and a start of 1
        // March, and Last 1 Day starts today.
        switch (lastUnit) {
        case Day: d = today.addDays(-n); break;
        case Week: d = today.addDays(-7 * n); break;
        case Month: d = QDate(today.year(), today.month(), 1).addMonths(-n); break;
        case Quarter: d = QDate(today.year(), today.month(), 1).addMonths(-3 * n); break;
        case Year: d = QDate(today.year() - n, 1, 1); break;
        }
        break;
    }
    case This:
        switch (thisUnit) {
        case Day: d = today; break;
        // dayOfWeek is 1 for Monday, so a Thursday (4) steps back 3 days to that Monday.
        case Week: d = today.addDays(1 - today.dayOfWeek()); break;
        case Month: d = QDate(today.year(), today.month(), 1); break;
        case Quarter: d = rpFirstOfQuarter(today); break;
        case Year: d = QDate(today.year(), 1, 1); break;
        }
        break;
    }
    return QDateTime(d, QTime(0, 0));
}

QVariant ReportPeriod::Param(const QString& name, int reportId) const {
    // Names match whatever their case. Any other name gives an invalid QVariant, and
    // rrPeriodParams skips invalid values.
    const QString n = name.toLower();
    if (n == QLatin1String("periodfrom"))
        return Range().from;
    if (n == QLatin1String("periodto"))
        return Range().to;
    if (n == QLatin1String("sdate"))
        return From();
    if (n == QLatin1String("edate"))
        return To();
    // Only report 73 gets the period start as fdate. Every other report gets the midnight after
    // the For Date value, the same bound that Range uses for For Date.
    if (n == QLatin1String("fdate"))
        return reportId == 73 ? Start() : QDateTime(forDateValue.addDays(1), QTime(0, 0));
    if (n == QLatin1String("fmdate"))
        return Start();
    return {};
}

} // namespace Reports
