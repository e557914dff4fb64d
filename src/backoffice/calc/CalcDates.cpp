/*
 * Converts between the calculator's date-time values (days counted from 1899-12-30, with the time
 * of day as the fraction) and its date, time and date-time texts. The readers cut a text into
 * fields with ReadInteger, through LeadingValue or WholeValue, and carry any field out of range
 * into the next larger unit. The writers go through DateOf and MillisecondOfDay. These throw
 * ECalcError for a value that is not finite or a day outside 0001-01-01 to 9999-12-31, so the run
 * fails instead of printing a wrong text. TextToDateTime chooses the date reader, the time reader
 * or both by whether the text holds "/" and ":".
 */
#include "backoffice/calc/CalcDates.h"

#include <cmath>
#include <limits>

namespace {
namespace calcdates_detail {

constexpr qint64 kMinDay = -693593; // 0001-01-01
constexpr qint64 kMaxDay = 2958465; // 9999-12-31
constexpr qint64 kMsPerDay = 86400000;

qint64 BaseJulianDay() {
    // The Julian day of value 0. It is computed once, and DateOf adds the whole days of a value to
    // it.
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return base;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int HexDigit(QChar c) {
    if (IsDigit(c))
        return c.unicode() - '0';
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads an integer as the platform's integer reading does: leading blanks, an optional sign, decimal
// digits or "$"/"0x" and hexadecimal digits. Returns the value of the digits read before the first
// character that does not fit; `whole` tells whether the text held nothing else (and fits 32 bits).
qint64 ReadInteger(const QString& text, bool* whole) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int radix = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        radix = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        radix = 16;
        i += 2;
    }
    // The value is capped at 2^31 while digits are read, so no number of digits can overflow
    // qint64. "-2147483648" still reads whole, because the cap equals the magnitude of qint32's
    // minimum.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 value = 0;
    bool overflow = false;
    int digits = 0;
    for (; i < n; ++i) {
        const int d = radix == 16 ? HexDigit(text.at(i)) : (IsDigit(text.at(i)) ? text.at(i).unicode() - '0' : -1);
        if (d < 0)
            break;
        ++digits;
        value = value * radix + d;
        // Once capped, the value stays at the cap and only the overflow mark records that digits
        // were lost.
        if (value > limit) {
            value = limit;
            overflow = true;
        }
    }
    if (negative)
        value = -value;
    const qint64 lo = std::numeric_limits<qint32>::min();
    const qint64 hi = std::numeric_limits<qint32>::max();
    // "2147483648" passes the cap test above but lands here: it is clamped to qint32's maximum and
    // is not whole.
    if (value > hi) {
        value = hi;
        overflow = true;
    }
    // Whole needs at least one digit, every character consumed and no overflow. "12 " is not whole
    // (the trailing blank stops the loop), and neither is "$" alone.
    if (whole)
        *whole = digits > 0 && i == n && !overflow;
    return qBound(lo, value, hi);
}

qint64 LeadingValue(const QString& text) { return ReadInteger(text, nullptr); }

bool WholeValue(const QString& text, qint64& value) {
    bool whole = false;
    const qint64 v = ReadInteger(text, &whole);
    if (whole)
        value = v;
    return whole;
}

// Rounds toward negative infinity, where C++ division truncates: FloorDiv(-1, 1000) is -1, not 0.
// A negative field therefore borrows from the next unit.
qint64 FloorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Removes at most one quote at each end, and each end is checked on its own.
QString Unquote(QString text) {
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

double TimeFraction(qint64 h, qint64 m, qint64 s, qint64 ms) {
    // 6, 0, 0, 0 gives 21600000 / 86400000 = 0.25.
    return double(((h * 60 + m) * 60 + s) * 1000 + ms) / double(kMsPerDay);
}

} // namespace calcdates_detail
} // namespace

namespace uFunctions {

using namespace calcdates_detail;

double DateTimeValue(const QDateTime& moment) {
    // The whole days between the two calendar dates, plus the part of the moment's day that has
    // passed.
    const qint64 day = QDate(1899, 12, 30).daysTo(moment.date());
    return double(day) + double(moment.time().msecsSinceStartOfDay()) / double(kMsPerDay);
}

QDate DateOf(double value) {
    if (!std::isfinite(value))
        throw ECalcError();
    // Truncation goes toward zero. MillisecondOfDay takes the size of the fraction, so -1.25 is
    // day -1 (1899-12-29) at 06:00.
    const double day = std::trunc(value);
    if (day < double(kMinDay) || day > double(kMaxDay))
        throw ECalcError();
    return QDate::fromJulianDay(BaseJulianDay() + qint64(day));
}

qint64 MillisecondOfDay(double value) {
    if (!std::isfinite(value))
        throw ECalcError();
    // The min keeps a fraction that rounds up to a full day (0.9999999999) at 23:59:59.999.
    // Without it the time would roll over while the date part did not.
    const qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * double(kMsPerDay));
    return qMin(ms, kMsPerDay - 1);
}

QString DateToText(double value) {
    const QDate d = DateOf(value);
    // Zero-padded and slash-separated, for example 2024/02/09.
    return QStringLiteral("%1/%2/%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString TimeToText(double value) {
    // 0.5 gives 43200000 ms, which is 12:00:00.000.
    qint64 ms = MillisecondOfDay(value);
    const qint64 h = ms / 3600000;
    ms %= 3600000;
    const qint64 m = ms / 60000;
    ms %= 60000;
    const qint64 s = ms / 1000;
    ms %= 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

QString DateTimeToText(double value) { return DateToText(value) + QLatin1Char(' ') + TimeToText(value); }

double TextToDate(const QString& text) {
    QString t = Unquote(text.trimmed());
    // Blanks around slashes are removed, so "2024 / 2 / 9" reads like "2024/2/9". A text that does
    // not start with a digit gives 0, which is 1899-12-30.
    t.replace(QLatin1String(" /"), QLatin1String("/"));
    t.replace(QLatin1String("/ "), QLatin1String("/"));
    t = t.trimmed();
    if (t.isEmpty() || !IsDigit(t.at(0)))
        return 0;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0)
        t.truncate(blank); // the date part of a date-and-time text
    qint64 year = 1, month = 1, day = 1;
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        // Year and day take their leading digits and ignore trailing characters. The month must be
        // a whole number, or it stays 1.
        year = LeadingValue(t.left(slash));
        t.remove(0, slash + 1);
        const qsizetype second = t.indexOf(QLatin1Char('/'));
        if (second > 0) {
            WholeValue(t.left(second).trimmed(), month);
            t.remove(0, second + 1);
        }
        day = LeadingValue(t.trimmed());
    } else {
        // A text without a slash is a year alone; if it is not a whole number, the year stays 1.
        WholeValue(t.trimmed(), year);
    }
    // Months outside 1 to 12 carry into the year. Month 0 is December of the year before, -11 is
    // January of the year before, and 13 is January of the next year.
    if (month <= 0) {
        const qint64 m = -month;
        year = year - 1 - m / 12;
        month = 12 - m % 12;
    } else {
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    // Any year below 1 falls back to 0001-01-01.
    if (year < 1)
        year = month = day = 1;
    if (year > 9999)
        throw ECalcError();
    // The day is added to the first of the month, so days outside the month carry over.
    // "2024/1/32" is 2024-02-01 and "2024/2/0" is 2024-01-31. The result never goes below kMinDay.
    const qint64 first = QDate(int(year), int(month), 1).toJulianDay() - BaseJulianDay();
    return double(qMax(first + day - 1, kMinDay));
}

double TextToTime(const QString& text) {
    QString t = Unquote(text.trimmed()).trimmed();
    // Blanks around the separators are removed first, so the only blank left is the one between
    // the date and the time.
    t.replace(QLatin1String("  "), QLatin1String(" "));
    t.replace(QLatin1String(" /"), QLatin1String("/"));
    t.replace(QLatin1String("/ "), QLatin1String("/"));
    t.replace(QLatin1String(" :"), QLatin1String(":"));
    t.replace(QLatin1String(": "), QLatin1String(":"));
    t.replace(QLatin1String(" ."), QLatin1String("."));
    t.replace(QLatin1String(". "), QLatin1String("."));
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0)
        t = t.mid(blank + 1).trimmed(); // the time part of a date-and-time text
    // A leading "-" is accepted, so a negative hour can reach the carrying below.
    if (t.isEmpty() || !(t.at(0) == QLatin1Char('-') || IsDigit(t.at(0))))
        return 0;
    qint64 h = 0, m = 0, s = 0, ms = 0;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // Fields run h:m:s.ms. A field followed by a separator takes its leading digits, and the last
    // field must be whole or it becomes 0: "13:05x" gives 13:00.
    if (colon > 0) {
        h = LeadingValue(t.left(colon).trimmed());
        t.remove(0, colon + 1);
        const qsizetype second = t.indexOf(QLatin1Char(':'));
        if (second > 0) {
            m = LeadingValue(t.left(second).trimmed());
            t.remove(0, second + 1);
            const qsizetype dot = t.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                s = LeadingValue(t.left(dot).trimmed());
                t.remove(0, dot + 1);
                ms = LeadingValue(t.trimmed());
            } else if (!WholeValue(t.trimmed(), s)) {
                s = 0;
            }
        } else if (!WholeValue(t.trimmed(), m)) {
            m = 0;
        }
    } else if (!WholeValue(t.trimmed(), h)) {
        h = 0;
    }
    // Floor-division carries fields upward. "25:70" becomes 1 day plus 02:10, which is 1.0902777….
    // "-1:00" becomes day -1 at 23:00, which is -0.0416….
    s += FloorDiv(ms, 1000);
    ms -= FloorDiv(ms, 1000) * 1000;
    m += FloorDiv(s, 60);
    s -= FloorDiv(s, 60) * 60;
    h += FloorDiv(m, 60);
    m -= FloorDiv(m, 60) * 60;
    const qint64 days = FloorDiv(h, 24);
    h -= days * 24;
    return double(days) + TimeFraction(h, m, s, ms);
}

// Without "/" the text is a time if it has ":" and a date otherwise. With both, the two readers'
// values are combined.
double TextToDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (!t.contains(QLatin1Char('/')))
        return t.contains(QLatin1Char(':')) ? TextToTime(t) : TextToDate(t);
    const double d = TextToDate(t);
    if (!t.contains(QLatin1Char(':')))
        return d;
    const double time = TextToTime(t);
    if (d >= 0)
        return d + time;
    if (time >= 0)
        return d + std::trunc(time) - (time - std::trunc(time));
    // Both negative: the time of day is counted away from zero, as negative values hold it.
    qint64 ms = MillisecondOfDay(-time);
    const qint64 h = ms / 3600000;
    ms %= 3600000;
    const qint64 m = ms / 60000;
    ms %= 60000;
    const qint64 s = ms / 1000;
    // The mirrored fields (23 - h, 59 - m, 59 - s) convert the time's own negative encoding into
    // the convention of a negative date.
    return d + std::trunc(time) - 1 - TimeFraction(23 - h, 59 - m, 59 - s, 999);
}

} // namespace uFunctions

namespace uCalcul {

// Gives 0 for a value that is not finite, for 0001-01-01 and anything earlier, and for anything
// beyond the 32-bit range. Otherwise QDate looks up the day's month.
int DaysInMonth(double value) {
    if (!std::isfinite(value))
        return 0;
    const double day = std::trunc(value);
    if (day <= double(calcdates_detail::kMinDay) || day > double(std::numeric_limits<qint32>::max()))
        return 0;
    return QDate::fromJulianDay(calcdates_detail::BaseJulianDay() + qint64(day)).daysInMonth();
}

} // namespace uCalcul
