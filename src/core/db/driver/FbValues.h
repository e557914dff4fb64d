#pragma once
// Conversions between Qt values and Firebird's wire formats that must be exact: scaled integers
// (NUMERIC/DECIMAL) and the engine's date and time counts.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <ibase.h>

namespace Db::FbValues {

// Parses plain decimal text ("-12.5", " 3 ", "+0.0001") into an integer scaled by 10^decimals,
// rounding half to even where the text has more digits; no exponents, no grouping, "." only.
// Returns false for anything else or when the result does not fit into 64 bits.
bool ParseScaled(QStringView text, int decimals, qint64* out);

// The double's shortest round-trip decimal form rounded half to even at the given number of decimals,
// so 2.675 stores as 2.675 (and 2.68 at two places), not as the binary neighbour's digits.
bool DoubleToScaled(double value, int decimals, qint64* out);

// An integer times 10^decimals, checked for overflow.
bool IntegerToScaled(qint64 value, int decimals, qint64* out);

// "-0.0001" for (-1, 4): the exact decimal text with "." and all the scale's digits.
QString FormatScaled(qint64 value, int decimals);

// The double nearest to the scaled value.
double ScaledToDouble(qint64 value, int decimals);

// Days since 17 November 1858 and ten-thousandths of a second since midnight.
inline QDate DateFromIsc(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + 2400001); }
inline ISC_DATE DateToIsc(QDate d) { return static_cast<ISC_DATE>(d.toJulianDay() - 2400001); }
inline QTime TimeFromIsc(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }
inline ISC_TIME TimeToIsc(QTime t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }

} // namespace Db::FbValues
