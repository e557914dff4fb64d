/*
 * Formats doubles by pattern or in general notation, independently of the C locale and its decimal
 * point. A value first becomes a string of decimal digits through std::to_chars (decompose), is
 * then rounded on those digits (roundedDigits), and the pattern is split into ";" sections, one of
 * which is measured (analyse) and then walked again to place digits, separators and literal text
 * (render). Quoted text is skipped by the splitter and by both walks, so a quoted ";", "0" or "."
 * stays literal.
 */
#include "core/text/NumberFormat.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Significant digits (first one non-zero) and decimal exponent: value = d.ddd × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// |value| (finite, non-zero) correctly rounded to `significant` digits; to_chars ignores the C locale.
Decimal decompose(double value, int significant) {
    // Seventeen fraction digits plus the leading digit, point, "e", sign and a three-digit
    // exponent fit easily.
    char buffer[64];
    const auto res =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, res.ptr - buffer);
    // With 18 significant digits 1234.5 reads "1.23450000000000000e+03", which gives the digits
    // "123450000000000000" and exponent 3.
    const std::size_t e = text.find('e');
    Decimal d;
    d.digits += text[0];
    // With one significant digit there is no point ("5e+03", "e" at index 1), so only the leading
    // digit is taken.
    if (e > 2)
        d.digits.append(text.substr(2, e - 2));
    std::string_view exp = text.substr(e + 1);
    const bool negativeExponent = exp.front() == '-';
    // The sign is removed first because from_chars does not accept a leading "+", and is applied
    // again afterwards.
    if (exp.front() == '-' || exp.front() == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
    if (negativeExponent)
        d.exponent = -d.exponent;
    return d;
}

QString nonFinite(double value) {
    // Any NaN, whatever its sign bit, is written as "NAN".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// round(|value| × 10^decimals), half away from zero on 18 significant digits, split into the
// integer digits (no leading zeros, empty for zero) and exactly `decimals` fraction digits.
void roundedDigits(double value, int decimals, std::string& integerDigits, std::string& fractionDigits) {
    std::string n;
    if (value != 0) {
        Decimal d = decompose(value, 18);
        // keep is the number of significant digits that survive rounding to `decimals` places. For
        // 0.0456 and 2 decimals: digits "456…", exponent -2, keep 1; the dropped digit '5' rounds
        // up, so "4" becomes "5", and that gives the fraction "05", i.e. 0.05.
        const long long keep = static_cast<long long>(d.exponent) + 1 + decimals;
        // A negative keep means the value lies below half of the last kept place (0.0004 at 2
        // decimals), so n stays empty and the result is zero. A keep of 0 can still round up:
        // 0.006 gives "1", i.e. 0.01.
        if (keep >= 0) {
            std::string& digits = d.digits;
            if (keep < static_cast<long long>(digits.size())) {
                const bool up = digits[keep] >= '5';
                digits.resize(keep);
                if (up) {
                    long long i = keep - 1;
                    // The carry runs through the trailing nines. For 9.996 at 2 decimals "999"
                    // becomes "000", and a leading "1" then gives "1000", i.e. 10.00.
                    while (i >= 0 && digits[i] == '9')
                        digits[i--] = '0';
                    if (i < 0)
                        digits.insert(digits.begin(), '1');
                    else
                        ++digits[i];
                }
            } else {
                // There are fewer digits than places, as for 1e20 at 0 decimals (keep 21, 18
                // digits), so zeros fill the rest.
                digits.append(keep - digits.size(), '0');
            }
            n = digits;
        }
    }
    // When there are no more digits than decimals the integer part is empty and the fraction is
    // zero-padded on the left.
    if (static_cast<long long>(n.size()) > decimals) {
        integerDigits = n.substr(0, n.size() - decimals);
        fractionDigits = n.substr(n.size() - decimals);
    } else {
        integerDigits.clear();
        fractionDigits = std::string(decimals - n.size(), '0') + n;
    }
}

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Index of the closing quote of the quote at `open`, or the text's end.
qsizetype closingQuote(const QString& text, qsizetype open) {
    // An unclosed quote runs to the end of the text. Only the same quote character closes it, so a
    // "'" can stand inside double quotes.
    const qsizetype close = text.indexOf(text.at(open), open + 1);
    return close < 0 ? text.size() : close;
}

// A ";" inside quotes does not split. An empty pattern gives one empty section; "0;;" gives three,
// the last two of them empty.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isQuote(pattern.at(i))) {
            i = closingQuote(pattern, i);
        } else if (pattern.at(i) == QLatin1Char(';')) {
            sections.append(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(pattern.mid(start));
    return sections;
}

struct Layout {
    // Number of "0" and "#" placeholders before the first ".".
    int integerPlaces = 0;
    int firstZero = -1; // index among the integer placeholders of the first "0"
    int decimalPlaces = 0;
    int lastZero = 0; // decimal places up to and including the last "0"
    // Set by a "," anywhere in the section, even after the point.
    bool thousands = false;
    bool point = false;
};

Layout analyse(const QString& section) {
    Layout l;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            i = closingQuote(section, i);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!l.point) {
                if (c == QLatin1Char('0') && l.firstZero < 0)
                    l.firstZero = l.integerPlaces;
                ++l.integerPlaces;
            } else {
                ++l.decimalPlaces;
                if (c == QLatin1Char('0'))
                    l.lastZero = l.decimalPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            l.point = true;
        } else if (c == QLatin1Char(',')) {
            l.thousands = true;
        }
    }
    return l;
}

// roundedDigits never leaves leading zeros in the integer digits, so an empty integer part and an
// all-zero fraction mean zero.
bool allZero(const std::string& integerDigits, const std::string& fractionDigits) {
    return integerDigits.empty() && fractionDigits.find_first_not_of('0') == std::string::npos;
}

QString render(const QString& section, const Layout& l, std::string integerDigits, const std::string& fractionDigits,
               bool minus, const QString& decimalSeparator, const QString& thousandSeparator) {
    // Every place from the first "0" onwards must be filled: "#,##0.00" needs one integer digit,
    // so 0.5 gives "0.50", and "000" gives 7 as "007".
    const int minimumInteger = l.firstZero >= 0 ? l.integerPlaces - l.firstZero : 0;
    if (static_cast<int>(integerDigits.size()) < minimumInteger)
        integerDigits.insert(0, minimumInteger - integerDigits.size(), '0');
    const int length = static_cast<int>(integerDigits.size());
    // Fraction digits beyond the last "0" are dropped while they are zero: with "0.0#" the value
    // 1.50 has fraction "50", shown falls to 1, and the text is "1.5".
    int shown = l.decimalPlaces;
    while (shown > l.lastZero && fractionDigits[shown - 1] == '0')
        --shown;

    QString out;
    if (minus)
        out += QLatin1Char('-');
    // positionFromRight 0 is the units digit.
    auto digit = [&](int positionFromRight) {
        out += QLatin1Char(integerDigits[length - 1 - positionFromRight]);
        // A separator follows the digits at positions 3, 6, … from the right: for 1234567 it
        // follows the "1" and the "4", giving "1,234,567".
        if (l.thousands && positionFromRight > 0 && positionFromRight % 3 == 0)
            out += thousandSeparator;
    };
    auto allIntegerDigits = [&] {
        for (int p = length - 1; p >= 0; --p)
            digit(p);
    };

    bool pointSeen = false;
    int integerIndex = 0;
    int decimalIndex = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            const qsizetype close = closingQuote(section, i);
            out += section.mid(i + 1, close - i - 1);
            i = close;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!pointSeen) {
                // Placeholders map to digit positions from the right. With "#,##0" and 1234567,
                // the first placeholder is position 3, so positions 6 to 4 are written before it.
                const int position = l.integerPlaces - 1 - integerIndex;
                if (integerIndex == 0) // digits beyond the placeholders go with the first one
                    for (int p = length - 1; p > position; --p)
                        digit(p);
                // A placeholder left of the value's digits writes nothing, because the "0" places
                // were already covered by the padding above.
                if (position < length)
                    digit(position);
                ++integerIndex;
            } else if (++decimalIndex <= shown) {
                out += QLatin1Char(fractionDigits[decimalIndex - 1]);
            }
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            // Without integer placeholders the whole integer part goes before the point: ".00"
            // gives 12.345 as "12.35" and 0.5 as ".50".
            if (l.integerPlaces == 0)
                allIntegerDigits();
            // The separator is left out when no fraction digit is shown: "0.##" gives 3 as "3".
            if (shown > 0)
                out += decimalSeparator;
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
    }
    // A pattern with neither placeholders nor point writes the integer digits after its literal
    // text: "x" gives 5 as "x5".
    if (l.integerPlaces == 0 && !l.point)
        allIntegerDigits();
    return out;
}

} // namespace

namespace NumberFormat {

// Trailing zeros are cut from 15 rounded digits: 1234.5 gives "12345" with exponent 3, and so
// "1234.5".
QString FormatGeneral(double value, const QString& decimalSeparator) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    Decimal d = decompose(value, 15);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const int count = static_cast<int>(d.digits.size());
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    // With exponent -4, 0.00012 stays fixed ("0.00012"), while 0.00001 (exponent -5) becomes
    // "1E-5".
    if (d.exponent + 1 > 15 || d.exponent + 1 < -3) {
        out += QLatin1Char(d.digits[0]);
        if (count > 1)
            out += decimalSeparator + QLatin1String(d.digits.data() + 1, count - 1);
        out += QLatin1Char('E') + QString::number(d.exponent);
    } else if (d.exponent >= 0) {
        const int integerCount = d.exponent + 1;
        // When all digits are integer digits, zeros fill up to the exponent: 1.5e14 gives "15"
        // followed by 13 zeros.
        if (count <= integerCount) {
            out += QLatin1String(d.digits.data(), count) + QString(integerCount - count, QLatin1Char('0'));
        } else {
            out += QLatin1String(d.digits.data(), integerCount) + decimalSeparator +
                   QLatin1String(d.digits.data() + integerCount, count - integerCount);
        }
    } else {
        out += QLatin1Char('0') + decimalSeparator + QString(-d.exponent - 1, QLatin1Char('0')) +
               QLatin1String(d.digits.data(), count);
    }
    return out;
}

QString FormatNumber(double value, const QString& pattern, const QString& decimalSeparator,
                     const QString& thousandSeparator) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const QStringList sections = splitSections(pattern);
    const bool negative = value < 0;
    // The negative section is used only when it exists and is not empty; an empty chosen section
    // (an empty pattern or one starting with ";") falls back to FormatGeneral.
    int index = negative && sections.size() > 1 && !sections.at(1).isEmpty() ? 1 : 0;
    if (sections.at(index).isEmpty())
        return FormatGeneral(value, decimalSeparator);

    Layout layout = analyse(sections.at(index));
    std::string integerDigits, fractionDigits;
    roundedDigits(value, layout.decimalPlaces, integerDigits, fractionDigits);
    const bool zero = allZero(integerDigits, fractionDigits);
    // Zero is judged after rounding with the chosen section's decimals, so with "0.00;;'nil'" the
    // value 0.001 gives "nil".
    if (zero && sections.size() > 2 && !sections.at(2).isEmpty()) {
        index = 2;
        layout = analyse(sections.at(index));
        // The zero section is rounded again from 0, so its digit count follows its own decimal
        // places.
        roundedDigits(0, layout.decimalPlaces, integerDigits, fractionDigits);
    }
    // A minus sign is written only with the first section and only for a value that does not round
    // to zero; a negative section shows its own signs.
    return render(sections.at(index), layout, integerDigits, fractionDigits, negative && index == 0 && !zero,
                  decimalSeparator, thousandSeparator);
}

} // namespace NumberFormat
