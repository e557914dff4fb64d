/*
 * Converts costs between text, QVariant, double and an integer count of ten-thousandths.
 * ParseCostText is the one exact parser: CostUnitsOf passes it database text and RoundCost passes
 * it the shortest decimal text of a double, so both take their rounding and range checks from it.
 * RoundCostQuotient divides in long double and clamps to the same limits, and CostText writes
 * units back as fixed four-place text.
 */
#include "backoffice/inventory/CostMath.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Inventory {

namespace {

// decimal(18,4) holds at most 18 digits.
constexpr CostUnits kMaxUnits = 999999999999999999LL;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// The text is split into a digit string and a power of ten, and then shifted four places. Example:
// "1.23456" gives digits 123456 and exponent -5, so the shift is -1; 12345 is kept, 6 is dropped
// and rounds up, giving 12346.
bool ParseCostText(std::string_view text, CostUnits* units) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // The sign is consumed here so that from_chars further on only sees the exponent.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    int exponent = 0;
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i, any = true)
        digits.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, any = true) {
            digits.push_back(text[i]);
            --exponent;
        }
    }
    // This requires at least one digit before or after the point, so "." and "-" alone are
    // rejected.
    if (!any)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        int e = 0;
        // A '+' after the e is skipped by hand because from_chars does not take it, while a '-' is
        // read by from_chars itself. std::to_chars writes forms such as "1e+20", which RoundCost
        // depends on parsing; "1e" alone fails.
        const auto r = std::from_chars(text.data() + i + (i < text.size() && text[i] == '+' ? 1 : 0),
                                       text.data() + text.size(), e);
        if (r.ec != std::errc())
            return false;
        i = static_cast<size_t>(r.ptr - text.data());
        exponent += e;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size())
        return false;

    // value = digits x 10^exponent; wanted: value x 10^4 rounded half to even.
    const size_t first = digits.find_first_not_of('0');
    // All zeros, in any form such as "-0.000", read as 0, with no negative zero.
    if (first == std::string::npos) {
        *units = 0;
        return true;
    }
    digits.erase(0, first);
    const long long shift = static_cast<long long>(exponent) + 4;
    std::string kept;
    std::string dropped;
    if (shift >= 0) {
        // Example: "1e20" gives 1 followed by 24 zeros, which is more than 18 digits, so it is
        // rejected.
        if (static_cast<long long>(digits.size()) + shift > 18)
            return false;
        kept = digits + std::string(static_cast<size_t>(shift), '0');
    } else {
        const long long keep = static_cast<long long>(digits.size()) + shift;
        if (keep > 0) {
            kept = digits.substr(0, static_cast<size_t>(keep));
            dropped = digits.substr(static_cast<size_t>(keep));
        } else {
            // Everything lies below the last place: only a value of at least half a unit matters.
            dropped = std::string(static_cast<size_t>(-keep), '0') + digits;
        }
        if (kept.size() > 18)
            return false;
    }
    CostUnits v = 0;
    for (char c : kept)
        v = v * 10 + (c - '0');
    if (!dropped.empty()) {
        const char lead = dropped[0];
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        // Half to even: "0.00015" keeps 1 and drops "5", and because 1 is odd it rounds up to 2;
        // "0.00025" stays at 2.
        const bool up = lead > '5' || (lead == '5' && (restNonZero || (v % 2) == 1));
        if (up)
            ++v;
    }
    // Rounding can carry past 18 nines, so the range is checked after the increment.
    if (v > kMaxUnits)
        return false;
    *units = negative ? -v : v;
    return true;
}

// Text that does not parse reads as 0, just like null.
CostUnits CostUnitsOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QByteArray text = value.toString().toLatin1();
        CostUnits units = 0;
        if (ParseCostText(std::string_view(text.constData(), static_cast<size_t>(text.size())), &units))
            return units;
        return 0;
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong() * kCostScale;
    return RoundCost(value.toDouble());
}

// A text the parser rejects can here only mean a value beyond 18 digits, so it is clamped by its
// sign; NaN and infinities return 0 before that.
CostUnits RoundCost(double value) {
    if (!std::isfinite(value))
        return 0;
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    CostUnits units = 0;
    if (r.ec != std::errc() || !ParseCostText(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)), &units))
        return value < 0 ? -kMaxUnits : kMaxUnits;
    return units;
}

// 1e14 times the scale of 10^4 would need 19 digits, so the bound is exclusive.
bool CostInRange(double value) { return std::isfinite(value) && std::fabs(value) < 1e14; }

// A zero divisor gives an infinite or NaN quotient, which returns 0. Example: 25/10 rounds to 2
// and 35/10 rounds to 4.
CostUnits RoundCostQuotient(long double numerator, long double divisor) {
    // The default rounding mode (to nearest, ties to even) is never changed by the program.
    const long double q = std::nearbyint(numerator / divisor);
    if (!std::isfinite(q))
        return 0;
    if (q > static_cast<long double>(kMaxUnits))
        return kMaxUnits;
    if (q < -static_cast<long double>(kMaxUnits))
        return -kMaxUnits;
    return static_cast<CostUnits>(q);
}

// The magnitude is taken in unsigned arithmetic so that the most negative value does not overflow.
// Example: -1 gives "0.0001" and then "-0.0001"; 30000 gives "3.0000".
QString CostText(CostUnits units) {
    const bool negative = units < 0;
    const unsigned long long a =
        negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    QString s = QStringLiteral("%1.%2").arg(a / kCostScale).arg(a % kCostScale, 4, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

double CostDouble(CostUnits units) { return static_cast<double>(units) / static_cast<double>(kCostScale); }

} // namespace Inventory
