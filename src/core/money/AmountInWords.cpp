/*
 * Spells money amounts in English and Spanish words. Each public function first converts the
 * absolute amount into whole units of 1/100, or of 1/1000 for country id 117, with amountUnits;
 * when that fails it falls back to a plain numeric format. It then splits the units into a whole
 * part and a fraction. English words come from groups of three digits, each with a scale word.
 * Spanish uses periods of six digits (long scale), each spelled as thousands plus hundreds. The
 * sign is never spelled.
 */
#include "core/money/Money.h"

#include <cmath>

// The word pieces end in one blank (tens pieces of English in a hyphen) and are joined as they are,
// so texts printed on existing cheque and invoice layouts keep their spacing.

namespace POSUtils {

namespace {

const char* const kEnglishDigits[] = {"",      "one ", "two ",   "three ", "four ",
                                      "five ", "six ", "seven ", "eight ", "nine "};
const char* const kEnglishTeens[] = {"ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                                     "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
const char* const kEnglishTens[] = {"",       "",       "twenty-",  "thirty-", "forty-",
                                    "fifty-", "sixty-", "seventy-", "eighty-", "ninety-"};
const char* const kEnglishScales[] = {"",           " thousand ",    " million ",    " billion ",
                                      " trillion ", " quadrillion ", " quintillion "};

const char* const kSpanishDigits[] = {"",       "un ",   "dos ",   "tres ", "cuatro ",
                                      "cinco ", "seis ", "siete ", "ocho ", "nueve "};
const char* const kSpanishTenToTwenty[] = {"diez ",      "once ",       "doce ",      "trece ",
                                           "catorce ",   "quince ",     "dieciseis ", "diecisiete ",
                                           "dieciocho ", "diecinueve ", "veinte "};
const char* const kSpanishTens[] = {"",           "",         "",         "treinta ", "cuarenta ",
                                    "cincuenta ", "sesenta ", "setenta ", "ochenta ", "noventa "};
const char* const kSpanishHundreds[] = {"",
                                        "ciento ",
                                        "doscientos ",
                                        "trescientos ",
                                        "cuatrocientos ",
                                        "quinientos ",
                                        "seiscientos ",
                                        "setecientos ",
                                        "ochocientos ",
                                        "novecientos "};
// Long scale: every step is a million times the one before.
const char* const kSpanishScalesOne[] = {"", "un millon ", "un billon ", "un trillon "};
const char* const kSpanishScalesMany[] = {"", "millones ", "billones ", "trillones "};

// 342 gives "three hundred forty-two "; 340 gives "three hundred forty ", the hyphen turned into a
// blank; 0 gives "".
QString englishBelowThousand(int n) {
    QString s;
    if (const int h = n / 100)
        s += QLatin1String(kEnglishDigits[h]) + QLatin1String(" hundred ");
    const int r = n % 100;
    if (r >= 1 && r <= 9) {
        s += QLatin1String(kEnglishDigits[r]);
    } else if (r >= 10 && r <= 19) {
        s += QLatin1String(kEnglishTeens[r - 10]);
    } else if (r >= 20) {
        QString tens = QLatin1String(kEnglishTens[r / 10]);
        if (r % 10 == 0)
            tens.back() = QLatin1Char(' ');
        else
            tens += QLatin1String(kEnglishDigits[r % 10]);
        s += tens;
    }
    return s;
}

QString englishWords(qint64 n) {
    // Seven groups of three digits cover every qint64, whose largest value has 19 digits.
    int groups[7] = {};
    int count = 0;
    // 1002003 yields groups {3, 2, 1}, lowest first.
    for (; n > 0; n /= 1000)
        groups[count++] = int(n % 1000);
    QString s;
    for (int i = count - 1; i >= 0; --i)
        if (groups[i] != 0)
            s += englishBelowThousand(groups[i]) + QLatin1String(kEnglishScales[i]);
    return s;
}

QString spanishBelowThousand(int n) {
    // Index 0 gives "", so an amount below 100 has no hundreds word.
    QString s = QLatin1String(kSpanishHundreds[n / 100]);
    const int r = n % 100;
    if (r >= 1 && r <= 9)
        s += QLatin1String(kSpanishDigits[r]);
    else if (r >= 10 && r <= 20)
        s += QLatin1String(kSpanishTenToTwenty[r - 10]);
    else if (r >= 21 && r <= 29)
        s += QLatin1String("veinti") + QLatin1String(kSpanishDigits[r % 10]);
    else if (r >= 30) {
        s += QLatin1String(kSpanishTens[r / 10]);
        if (r % 10 != 0)
            s += QLatin1String("y ") + QLatin1String(kSpanishDigits[r % 10]);
    }
    return s;
}

QString spanishBelowMillion(int n) {
    QString s;
    const int thousands = n / 1000;
    // 1000 gives "mil " alone and 2000 gives "dos mil ".
    if (thousands == 1)
        s += QLatin1String("mil ");
    else if (thousands > 1)
        s += spanishBelowThousand(thousands) + QLatin1String("mil ");
    return s + spanishBelowThousand(n % 1000);
}

QString spanishWords(qint64 n) {
    // Four periods of a million cover up to 10^24, well above the 9e18 limit of amountUnits.
    int periods[4] = {};
    int count = 0;
    for (; n > 0; n /= 1000000)
        periods[count++] = int(n % 1000000);
    QString s;
    for (int i = count - 1; i >= 1; --i) {
        // A period of exactly 1 is the singular scale with no number before it; 2000000 gives "dos
        // millones ".
        if (periods[i] == 1)
            s += QLatin1String(kSpanishScalesOne[i]);
        else if (periods[i] > 1)
            s += spanishBelowMillion(periods[i]) + QLatin1String(kSpanishScalesMany[i]);
    }
    // The lowest period is always appended; it gives "" for a whole part of zero.
    return s + spanishBelowMillion(periods[0]);
}

QString wordsCapitalized(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// The amount in units of 1/scale, rounded half to even like the money rounding; false when out of range.
bool amountUnits(double x, int scale, qint64& units) {
    // The sign is dropped here. nearbyint uses the default round-to-nearest-even, so 0.125 × 100 =
    // 12.5 becomes 12.
    const double t = std::fabs(x) * scale;
    const double r = std::nearbyint(t);
    // Written as a negation so that NaN and infinity, which compare false, are refused as well.
    if (!(r < 9.0e18))
        return false;
    units = static_cast<qint64>(r);
    return true;
}

} // namespace

QString AmountInWordsEnglish(double x) {
    // Only country id 117 gets three fraction digits and the word "dinars"; other countries get no
    // currency word.
    const bool dinars = CurrentMoneySettings().countryId == 117;
    const int scale = dinars ? 1000 : 100;
    qint64 units = 0;
    if (!amountUnits(x, scale, units))
        return FormatWithPattern(x, QString(), QStringLiteral("."), QString());
    const qint64 whole = units / scale;
    const qint64 fraction = units % scale;
    QString text;
    if (whole != 0)
        text = englishWords(whole) + QLatin1Char(' ') + (dinars ? QStringLiteral("dinars") : QString());
    if (fraction != 0) {
        if (whole != 0)
            text += QLatin1String(", ");
        // The fraction is plain digits without padding: 12.05 gives units 1205, whole 12, fraction
        // 5, and the text "Twelve  , 5".
        text += QString::number(fraction);
    }
    return wordsCapitalized(text);
}

QString AmountInWordsSpanish(bool centsInWords, double x) {
    qint64 units = 0;
    if (!amountUnits(x, 100, units))
        return FormatWithPattern(x, QString(), QStringLiteral("."), QString());
    const qint64 whole = units / 100;
    const int cents = int(units % 100);
    QString centsText;
    if (!centsInWords)
        centsText = QStringLiteral("%1/100").arg(cents, 2, 10, QLatin1Char('0'));
    else if (cents != 0)
        centsText =
            (whole != 0 ? QStringLiteral("con ") : QString()) + QString::number(cents) + QLatin1String(" centavos");
    // 1250.00 without cents in words gives "mil " + "doscientos cincuenta " + "00/100",
    // capitalized to "Mil doscientos cincuenta 00/100".
    return wordsCapitalized(spanishWords(whole) + centsText);
}

} // namespace POSUtils
