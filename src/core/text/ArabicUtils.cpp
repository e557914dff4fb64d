#include "core/text/ArabicUtils.h"

#include <cmath>

namespace ArabicUtils {

namespace {

// The words as printed on existing bills, vowel marks included: keep them letter for letter, blanks
// too (the dinar word's trailing blank and the joiner's leading one stand side by side before fils).
const char* const kArUnits[] = {
    "" /* 0 */, "واحِد", "إثْنان", "ثَلاثة", "أربَعة", "خَمْسة", "سِتّة", "سَبعة", "ثَمانية", "تِسعة",
};
const char* const kArTeens[] = {
    "عَشْرة",     "أحَد عَشر", "اِثنا عشر", "ثَلاثة عشر",  "أربَعة عشر",
    "خَمْسة عشر", "سِتّة عشر", "سَبعة عشر", "ثَمانية عشر", "تِسعة عشر",
};
const char* const kArTens[] = {
    "", "" /* 0, 10 */, "عَشرون", "ثَلاثون", "أربَعون", "خَمسون", "سِتّون", "سَبعون", "ثَمانون", "تِسعون",
};
const char* const kArHundreds[] = {
    "" /* 0 */, "مِئة", "مئتان", "ثلاث مئة", "أربع مئة", "خمس مئة", "ستّ مئة", "سبع مئة", "ثمان مئة", "تسع مئة",
};
const char kArThousand[] = "ألف";
const char kArTwoThousand[] = "ألفان";
const char kArThousands[] = "أَلاف"; // after the unit word of 3 to 9
const char kArJoiner[] = " و ";
const char kArDinar[] = " دينار ";
const char kArFils[] = " فلس";
const char kArMinus[] = "سالب";

constexpr int kArWordsLimit = 9999;

QString arWord(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

QString UnitWordArabic(int n) {
    if (n < 1 || n > 9)
        return {};
    return arWord(kArUnits[n]);
}

QString NumberInWordsArabic(int n) {
    if (n < 0 || n > kArWordsLimit)
        return QString::number(n);
    const QString joiner = arWord(kArJoiner);
    QString result;
    const int r = n % 100;
    if (r >= 10 && r <= 19) {
        result = arWord(kArTeens[r - 10]);
    } else if (r >= 1 && r <= 9) {
        result = UnitWordArabic(r);
    } else {
        const int u = r % 10;
        const int t = r / 10;
        if (u != 0)
            result = UnitWordArabic(u) + joiner;
        if (t >= 2)
            result += arWord(kArTens[t]);
    }
    if (const int h = n / 100 % 10) {
        const QString rest = result;
        result = arWord(kArHundreds[h]);
        if (!rest.isEmpty())
            result += joiner + rest;
    }
    if (const int k = n / 1000) {
        const QString rest = result;
        if (k == 1)
            result = arWord(kArThousand);
        else if (k == 2)
            result = arWord(kArTwoThousand);
        else
            result = UnitWordArabic(k) + QLatin1Char(' ') + arWord(kArThousands);
        if (!rest.isEmpty())
            result += joiner + rest;
    }
    return result;
}

QString AmountInWordsArabic(double amount) {
    if (!std::isfinite(amount))
        return {};
    const double magnitude = std::fabs(amount);
    double dinars = std::trunc(magnitude);
    // The cut-off fraction is exact; the default rounding mode takes halves to even.
    double fils = std::nearbyint((magnitude - dinars) * 1000.0);
    if (fils >= 1000) {
        dinars += 1;
        fils = 0;
    }
    QString result;
    if (dinars != 0) {
        // Above the words' range the dinars are written in digits rather than shortened.
        result =
            dinars <= kArWordsLimit ? NumberInWordsArabic(static_cast<int>(dinars)) : QString::number(dinars, 'f', 0);
        result += arWord(kArDinar);
    }
    if (fils != 0) {
        if (dinars != 0)
            result += arWord(kArJoiner);
        result += NumberInWordsArabic(static_cast<int>(fils)) + arWord(kArFils);
    }
    if (amount < 0 && !result.isEmpty())
        result = arWord(kArMinus) + QLatin1Char(' ') + result;
    return result;
}

} // namespace ArabicUtils
