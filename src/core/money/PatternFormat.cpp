/*
 * Formats a number by a pattern. The section for the value's sign is chosen and parsed into a
 * literal prefix, a suffix and digit counts. The value's 15 significant digits, read from printf's
 * exponent form, are rounded at the section's maximum decimals. That digit string is split into
 * whole part and fraction, trimmed to the section's minimum counts, grouped and joined with the
 * caller's separators. An empty section switches to the general format, which is built from the
 * same digits.
 */
#include "core/money/PatternFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace POSUtils {

namespace {

// The 15 significant digits of a > 0 and the power of ten of the first one.
void patternSignificantDigits(double a, QByteArray& digits, int& exponent) {
    char buf[40];
    // "%.14e" writes one digit, a point, 14 digits and the exponent. For 1234.5 it writes
    // "1.23450000000000e+03", which gives digits "123450000000000" and exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", a);
    digits.clear();
    digits.append(buf[0]);
    const char* p = buf + 2;
    while (*p && *p != 'e')
        digits.append(*p++);
    exponent = std::atoi(p + 1);
}

QString patternGeneralFormat(double value, const QString& decimalSep) {
    if (value == 0.0)
        return QStringLiteral("0");
    QByteArray d;
    int e = 0;
    patternSignificantDigits(std::fabs(value), d, e);
    while (d.size() > 1 && d.endsWith('0'))
        d.chop(1);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (e >= 15 || e < -5) {
        out += QLatin1Char(d[0]);
        if (d.size() > 1)
            out += decimalSep + QString::fromLatin1(d.mid(1));
        out += QLatin1Char('E') + QString::number(e);
        return out;
    }
    if (e >= 0) {
        QByteArray whole = d.left(e + 1);
        while (whole.size() < e + 1)
            whole.append('0');
        out += QString::fromLatin1(whole);
        if (d.size() > e + 1)
            out += decimalSep + QString::fromLatin1(d.mid(e + 1));
        return out;
    }
    // A negative exponent e needs -e-1 zeros after the point: 0.00001234 has e = -5 and is written
    // "0.0000" followed by "1234".
    return out + QLatin1Char('0') + decimalSep + QString(-e - 1, QLatin1Char('0')) + QString::fromLatin1(d);
}

// |value| x 10^decimals rounded half away from zero on its 15 significant digits, as decimal digits.
QByteArray patternScaledDigits(double a, int decimals) {
    if (a == 0.0)
        return "0";
    QByteArray d;
    int e = 0;
    patternSignificantDigits(a, d, e);
    // 2.675 has the 15-digit form 267500000000000. At 2 decimals, shift is 2, "267" is kept, and
    // the next digit, 5, rounds it up to "268".
    const int shift = e + decimals; // power of ten of the first digit, in units of the last place
    if (shift < -1)
        return "0";
    // A value just under one last-place unit rounds on its first digit alone: 0.006 at 2 decimals
    // gives "1".
    if (shift == -1)
        return d[0] >= '5' ? "1" : "0";
    const int keep = shift + 1;
    if (keep >= d.size())
        return d + QByteArray(keep - d.size(), '0');
    QByteArray s = d.left(keep);
    if (d[keep] >= '5') {
        int i = s.size() - 1;
        // The carry runs through trailing nines: 9.995 at 2 decimals gives "999" followed by a 5,
        // which becomes "1000".
        while (i >= 0 && s[i] == '9')
            s[i--] = '0';
        if (i < 0)
            s.prepend('1');
        else
            ++s[i];
    }
    return s;
}

struct PatternSection {
    QString prefix, suffix;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool grouping = false;
};

PatternSection parsePatternSection(const QString& text) {
    PatternSection sec;
    bool seenPlaceholder = false, seenPoint = false;
    int firstZero = -1, intPlaces = 0, decPlaces = 0;
    QString pendingLiteral;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // section.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            const QString lit = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenPlaceholder ? pendingLiteral : sec.prefix) += lit;
            i = end < 0 ? text.size() : end;
            continue;
        }
        const bool placeholder =
            c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (!placeholder) {
            (seenPlaceholder ? pendingLiteral : sec.prefix) += c;
            continue;
        }
        seenPlaceholder = true;
        pendingLiteral.clear(); // literals between placeholders are not kept
        if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!seenPoint)
                sec.grouping = true;
        } else if (!seenPoint) {
            if (c == QLatin1Char('0') && firstZero < 0)
                firstZero = intPlaces;
            ++intPlaces;
        } else {
            ++decPlaces;
            if (c == QLatin1Char('0'))
                sec.minDec = decPlaces;
        }
    }
    sec.suffix = pendingLiteral;
    sec.maxDec = decPlaces;
    // Integer places from the first "0" onward are mandatory. "#,##0.00" has four integer places
    // with the "0" last, giving minInt 1, minDec 2, maxDec 2 and grouping.
    sec.minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
    return sec;
}

QStringList patternSections(const QString& pattern) {
    QStringList parts;
    QString cur;
    QChar quote;
    // Splits only on ";" outside quotes, and the quotes stay in the section text for
    // parsePatternSection.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur;
    return parts;
}

} // namespace

QString FormatWithPattern(double value, const QString& pattern, const QString& decimalSep, const QString& thousandSep) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const QStringList sections = patternSections(pattern);
    QString section = sections.value(0);
    bool writeMinus = value < 0;
    // -0.0 equals 0 and is not below 0, so it gets the zero section and never a minus.
    if (value == 0.0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    } else if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        writeMinus = false;
    }
    if (section.isEmpty())
        return patternGeneralFormat(writeMinus ? value : std::fabs(value), decimalSep);

    const PatternSection sec = parsePatternSection(section);
    QByteArray digits = patternScaledDigits(std::fabs(value), sec.maxDec);
    // Pads so that at least one whole digit exists: "1" for 0.01 at two decimals becomes "001",
    // with whole part "0" and fraction "01".
    if (digits.size() <= sec.maxDec)
        digits.prepend(QByteArray(sec.maxDec + 1 - digits.size(), '0'));
    QByteArray whole = digits.left(digits.size() - sec.maxDec);
    QByteArray frac = digits.right(sec.maxDec);
    // Taken before trimming, so a negative value that rounds to zero is written without a minus.
    const bool allZero = digits.count('0') == digits.size();

    while (frac.size() > sec.minDec && frac.endsWith('0'))
        frac.chop(1);
    while (!whole.isEmpty() && whole[0] == '0')
        whole.remove(0, 1);
    if (whole.size() < sec.minInt)
        whole.prepend(QByteArray(sec.minInt - whole.size(), '0'));

    QString wholeText = QString::fromLatin1(whole);
    if (sec.grouping)
        for (int i = wholeText.size() - 3; i > 0; i -= 3)
            wholeText.insert(i, thousandSep);

    QString out;
    if (writeMinus && !allZero)
        out += QLatin1Char('-');
    out += sec.prefix + wholeText;
    if (!frac.isEmpty())
        out += decimalSep + QString::fromLatin1(frac);
    return out + sec.suffix;
}

} // namespace POSUtils
