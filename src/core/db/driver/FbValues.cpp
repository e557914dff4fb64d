/*
 * Converts between decimal text, doubles, plain integers and 64-bit integers scaled by a power of
 * ten, and back to text and double. ParseScaled and DoubleToScaled both end in one template parser
 * that trims blanks, takes a sign, integer digits and fraction digits, pads or rounds half to even
 * at the scale, and checks the 64-bit range as it goes. DoubleToScaled first tries an exact long
 * double product and otherwise writes the double in fixed notation for that parser. FormatScaled
 * builds the text digit by digit, and ScaledToDouble either divides or parses FormatScaled's text.
 * Scales run from 0 to 18.
 */
#include "core/db/driver/FbValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Db::FbValues {

namespace {

// Indexed by the scale; 10^18 is the largest power of ten that fits a qint64, which is why
// kMaxDecimals stops at 18.
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};
constexpr int kMaxDecimals = 18;

template <typename Char> bool isDigit(Char c) { return c >= Char('0') && c <= Char('9'); }

// Only these four count as blanks; any other white space left after trimming makes the parse fail.
template <typename Char> bool isBlank(Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
}

// The shared parser behind ParseScaled and DoubleToScaled.
template <typename Char> bool parseScaled(const Char* p, const Char* end, int decimals, qint64* out) {
    // Callers rely on this check before they index kPow10 with the same scale.
    if (decimals < 0 || decimals > kMaxDecimals)
        return false;
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    bool negative = false;
    // One sign at most: in "--1" the second '-' is not a digit, so p never reaches end and the
    // parse fails.
    if (p < end && (*p == Char('-') || *p == Char('+'))) {
        negative = *p == Char('-');
        ++p;
    }
    // Magnitude limit: 2^63 for a negative value, 2^63 - 1 otherwise.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 mantissa = 0;
    bool anyDigit = false;
    auto push = [&](int digit) {
        // Equivalent to mantissa * 10 + digit <= limit without overflowing: with limit
        // 9223372036854775807 and mantissa 922337203685477580, digit 7 passes ((limit - 7) / 10
        // equals the mantissa) and digit 8 fails.
        if (mantissa > (limit - static_cast<quint64>(digit)) / 10)
            return false;
        mantissa = mantissa * 10 + static_cast<quint64>(digit);
        return true;
    };
    while (p < end && isDigit(*p)) {
        if (!push(static_cast<int>(*p - Char('0'))))
            return false;
        anyDigit = true;
        ++p;
    }
    int taken = 0;
    int firstDropped = -1; // the first digit beyond the scale, for rounding
    bool nonZeroAfter = false;
    if (p < end && *p == Char('.')) {
        ++p;
        while (p < end && isDigit(*p)) {
            const int digit = static_cast<int>(*p - Char('0'));
            anyDigit = true;
            // Digits up to the scale enter the mantissa; the first later digit decides the
            // rounding, and any later nonzero digit only breaks an exact tie.
            if (taken < decimals) {
                if (!push(digit))
                    return false;
                ++taken;
            } else if (firstDropped < 0) {
                firstDropped = digit;
            } else if (digit != 0) {
                nonZeroAfter = true;
            }
            ++p;
        }
    }
    // Rejects trailing text such as an exponent or a comma, and input with no digit ("", "-",
    // "."); "5." and ".5" pass.
    if (p != end || !anyDigit)
        return false;
    // "1.5" at scale 3 becomes 1500; padding can still overflow for a large integer part.
    for (; taken < decimals; ++taken)
        if (!push(0))
            return false;
    // Half to even: at scale 2, "2.675" leaves 267 with dropped 5 and nothing after, 267 is odd,
    // so 268; "2.665" stays 266; "2.6651" becomes 267 through nonZeroAfter.
    if (firstDropped > 5 || (firstDropped == 5 && (nonZeroAfter || (mantissa & 1) != 0))) {
        // Incrementing at the limit would exceed it.
        if (mantissa >= limit)
            return false;
        ++mantissa;
    }
    *out = negative ? static_cast<qint64>(0 - mantissa) : static_cast<qint64>(mantissa);
    return true;
}

} // namespace

bool ParseScaled(QStringView text, int decimals, qint64* out) {
    // Works on the UTF-16 code units directly, so only ASCII digits, sign, point and blanks are
    // accepted.
    return parseScaled(text.utf16(), text.utf16() + text.size(), decimals, out);
}

bool DoubleToScaled(double value, int decimals, qint64* out) {
    if (!std::isfinite(value) || decimals < 0 || decimals > kMaxDecimals)
        return false;
    // A fast path: 0.5 at scale 2 gives 50, whole, and is taken; when the product is not whole the
    // value goes through the text path instead.
    if (decimals <= 4) {
        // Exact in long double for up to four places: when the product is whole, the double's shortest
        // decimal form has no more digits than the scale and the product is that form.
        const long double scaled = static_cast<long double>(value) * static_cast<long double>(kPow10[decimals]);
        // The bound keeps the cast within the qint64 range.
        if (std::fabs(scaled) < 9.0e18L && scaled == std::nearbyint(scaled)) {
            *out = static_cast<qint64>(scaled);
            return true;
        }
    }
    char buffer[400];
    // Fixed format without a precision writes the shortest digits that read back as the same
    // double; 400 bytes holds the longest such form of any finite double.
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    return parseScaled(buffer, r.ptr, decimals, out);
}

// The builtin stores the product and reports overflow: 922337203685477581 at scale 1 fails.
bool IntegerToScaled(qint64 value, int decimals, qint64* out) {
    if (decimals < 0 || decimals > kMaxDecimals)
        return false;
    return !__builtin_mul_overflow(value, kPow10[decimals], out);
}

// Digits are gathered lowest first and padded to decimals + 1 so at least one digit stands before
// the point: (-1, 4) gives "10000" reversed with the point after the first, "-0.0001".
QString FormatScaled(qint64 value, int decimals) {
    const bool negative = value < 0;
    quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n <= decimals)
        digits[n++] = '0';
    char text[48];
    int t = 0;
    if (negative)
        text[t++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        text[t++] = digits[i];
        if (i == decimals && decimals > 0)
            text[t++] = '.';
    }
    return QString::fromLatin1(text, t);
}

double ScaledToDouble(qint64 value, int decimals) {
    if (decimals <= 0)
        return static_cast<double>(value);
    // Below 2^53 the integer converts exactly and every power up to 10^18 is exact in a double, so
    // the division rounds once; larger values go through the text, which from_chars rounds once.
    constexpr qint64 exact = qint64(1) << 53;
    if (decimals <= kMaxDecimals && value > -exact && value < exact)
        return static_cast<double>(value) / static_cast<double>(kPow10[decimals]); // both exact: one rounding
    const QByteArray text = FormatScaled(value, decimals).toLatin1();
    double d = 0;
    // On a parse failure d stays 0.
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

} // namespace Db::FbValues
