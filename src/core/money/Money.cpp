/*
 * Turns typed text into numbers, rounds and formats money, and computes tax amounts, reading the
 * program-wide MoneySettings record on each call. Parsing first picks the typed text's decimal
 * separator, keeps only the characters a number needs with that separator rewritten as ".", and
 * checks the result against a strict pattern before converting it. Formatting goes through
 * FormatWithPattern with the locale's separators and the record's formats, and the sign helpers
 * place the currency sign around the result. Tax and price arithmetic runs in long double; most
 * tax results are rounded with RoundMoney.
 */
#include "core/money/Money.h"

#include "core/text/Tr.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace POSUtils {

namespace {

QChar moneyDecimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}

QString moneyGroupSeparator() { return QLocale().groupSeparator(); }

[[noreturn]] void raiseMoneyFloatError(const QString& text) {
    throw EConvertError(Tr(5160, "'%1' is not a valid floating point value").arg(text));
}

// Which character of a typed amount is its decimal separator: the system's, or the other of "." and
// "," when the text has no system separator, exactly one of those, and no more digits after it than
// the currency has decimals. A null QChar: the text has no usable separator.
QChar typedDecimalSeparator(const QString& text) {
    const QChar sys = moneyDecimalSeparator();
    if (text.contains(sys))
        return sys;
    int found = -1, count = 0;
    bool anyDigit = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            anyDigit = true;
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && c != sys) {
            ++count;
            found = i;
        }
    }
    // Two or more foreign separators, none at all, or no ASCII digit leave no separator to choose.
    if (count != 1 || !anyDigit)
        return QChar();
    int digitsAfter = 0;
    for (int i = found + 1; i < text.size(); ++i)
        if (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++digitsAfter;
    // Under a "," locale, "12.50" has one "." and two digits after it, which "0.00" allows, so "."
    // is returned. "1.234" has three, so null is returned, and the "." is then dropped as
    // grouping.
    if (digitsAfter > DecimalsInFormat(CurrentMoneySettings().currencyFormat))
        return QChar();
    return text[found];
}

// The characters of text a lenient parser keeps, with the decimal separator written as ".".
QString filterNumberText(const QString& text, bool keepPlus) {
    const QChar sep = typedDecimalSeparator(text);
    QString out;
    out.reserve(text.size());
    // Every other character is dropped, including letters, blanks, currency signs and the
    // separator not chosen: "$ 1,234.50" under a "." locale becomes "1234.50".
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
        else if (c == QLatin1Char('-') || (keepPlus && c == QLatin1Char('+')))
            out += c;
        else if (!sep.isNull() && c == sep)
            out += QLatin1Char('.');
    }
    return out;
}

double convertFiltered(const QString& filtered, const QString& typed) {
    // The pattern rejects what filtering cannot mend: a lone sign, a sign inside the number, two
    // signs or two points. The error quotes the text as typed.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(filtered).hasMatch())
        raiseMoneyFloatError(typed);
    bool ok = false;
    const double v = filtered.toDouble(&ok); // C locale: "." is the separator here
    if (!ok)
        raiseMoneyFloatError(typed);
    return v;
}

double parseLenient(const QString& text, bool keepPlus) {
    const QString filtered = filterNumberText(text, keepPlus);
    // Only "-" passes as a bare sign. A bare "+" reaches the pattern and raises, unless keepPlus
    // is false, in which case it is dropped and gives 0.
    if (filtered.isEmpty() || filtered == QLatin1String("-"))
        return 0.0;
    return convertFiltered(filtered, text);
}

QString moneyWithSign(double x, const QString& sign) {
    const MoneySettings& s = CurrentMoneySettings();
    // CurrencyMinusBefore matters only with the sign in front: the minus moves before the sign and
    // the amount is written positive. Otherwise FormatAmount writes its own minus after the sign.
    if (s.currencyAlign == 1) {
        if (s.currencyMinusBefore && x < 0)
            return QLatin1Char('-') + sign + FormatAmount(-x);
        return sign + FormatAmount(x);
    }
    return FormatAmount(x) + sign;
}

// Products and quotients of the tax amounts are taken in extended precision and stored as double.
double fromExtended(long double v) { return static_cast<double>(v); }

} // namespace

// --- Rounding ------------------------------------------------------------------------------------

int DecimalsInFormat(const QString& format) {
    const int dot = format.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

int PowerOfTen(int n) {
    int p = 1;
    for (int i = 0; i < n && i < 9; ++i) // 10^9 is the largest power a 32-bit precision holds
        p *= 10;
    return p;
}

void SetMoneyPrecision(const QString& format) {
    // Copies the whole record and changes only the precision, so currencyFormat itself is left as
    // it was; "0.000" gives 1000.
    MoneySettings s = CurrentMoneySettings();
    s.moneyPrecision = PowerOfTen(DecimalsInFormat(format));
    SetMoneySettings(std::move(s));
}

int MoneyPrecision() { return CurrentMoneySettings().moneyPrecision; }

double RoundMoney(double x) {
    // Scales to whole units of the last place, rounds there and scales back. At 100, 0.125 becomes
    // exactly 12.5, which ties to even as 12, giving 0.12.
    const double n = MoneyPrecision();
    const double t = n * x;
    // nearbyint follows the rounding mode; the program never leaves the default (to nearest, ties to even).
    const double r = std::nearbyint(t);
    return r / n;
}

double TruncMoney(double x) {
    const double n = MoneyPrecision();
    const double t = n * x;
    return std::trunc(t) / n;
}

// --- Parsing -------------------------------------------------------------------------------------

double ParseAmount(const QString& text) { return parseLenient(text, true); }

double ParseMoney(const QString& text) { return RoundMoney(ParseAmount(text)); }

double ParseNumber(const QString& text) { return parseLenient(text, false); }

int ParseInteger(const QString& text) {
    QString filtered;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            filtered += c;
    if (filtered.isEmpty() || filtered == QLatin1String("-"))
        return 0;
    static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
    bool ok = false;
    // toInt also fails when the digits exceed int's range. A failed pattern leaves ok false as
    // well, so both cases raise the same error.
    const int v = integer.match(filtered).hasMatch() ? filtered.toInt(&ok) : 0;
    if (!ok)
        throw EConvertError(Tr(5161, "'%1' is not a valid integer value").arg(text));
    return v;
}

double TextToFloat(const QString& text) {
    const QString t = text.trimmed();
    const QString sep = QRegularExpression::escape(QString(moneyDecimalSeparator()));
    const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(sep));
    if (!number.match(t).hasMatch())
        raiseMoneyFloatError(text);
    QString c = t;
    c.replace(moneyDecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok)
        raiseMoneyFloatError(text);
    return v;
}

// --- Formatting ----------------------------------------------------------------------------------

QString FormatAmount(double x) {
    return FormatWithPattern(x, CurrentMoneySettings().currencyFormat, QString(moneyDecimalSeparator()),
                             moneyGroupSeparator());
}

QString FormatTaxRate(double rate) {
    return FormatWithPattern(rate, CurrentMoneySettings().taxRateFormat, QString(moneyDecimalSeparator()),
                             moneyGroupSeparator());
}

QString FormatMoney(double x) { return moneyWithSign(x, CurrentMoneySettings().currencySign); }

QString FormatSecondMoney(double x) { return moneyWithSign(x, CurrentMoneySettings().secondCurrencySign); }

QString AddCurrencySign(const QString& amountText) {
    const MoneySettings& s = CurrentMoneySettings();
    return s.currencyAlign == 1 ? s.currencySign + amountText : amountText + s.currencySign;
}

QString FormatQty(double qty) {
    // A whole quantity gets the general format, so 3 is written "3"; 2.5 under "0.000" becomes
    // "2.500".
    const QString pattern = qty != std::trunc(qty) ? CurrentMoneySettings().invQtyFormat : QString();
    return FormatWithPattern(qty, pattern, QString(moneyDecimalSeparator()), moneyGroupSeparator());
}

QString AmountTextOrZero(const QString& text) { return text.isEmpty() ? FormatAmount(0) : text; }

QString DefaultDenominations(int countryId) {
    // Only these ids have fixed lists, and two of them share one. Every other id falls back to a
    // choice by the currency sign.
    switch (countryId) {
    case 15: return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05");
    case 103: return QStringLiteral("100000;50000;20000;10000;5000;1000;500;200;100;50;25");
    case 117: return QStringLiteral("20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005");
    case 124:
    case 202: return QStringLiteral("1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01");
    case 129: return QStringLiteral("100;50;10;5;1;0.5;0.2;0.1;0.05");
    case 130: return QStringLiteral("500;100;50;20;10;5;2;1;0.50;0.25;0.1;0.05;0.02;0.01");
    case 169: return QStringLiteral("1000;500;200;100;50;20;10;5;1;0.25;0.1;0.05;0.01");
    case 221: return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01");
    default: break;
    }
    const QString sign = CurrentMoneySettings().currencySign;
    if (sign.contains(QChar(0x20AC)) || sign.toUpper().contains(QLatin1String("EUR")))
        return QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01");
    return QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01");
}

// --- Taxes and prices ----------------------------------------------------------------------------

double CalcTaxAmount(int taxNo, bool enabled, double& base, double exemLimit, double rate, double discountablePart,
                     bool addTips, const TaxOrderFigures& order) {
    // These early returns and the exemption below leave base as the caller passed it. Only a tax
    // that is actually computed writes base back.
    if (!enabled || taxNo <= 0)
        return 0.0;
    // Tax 1 is never exempted. For taxes 2..6, a limit of 0 turns exemption off.
    if (taxNo >= 2 && !(base > exemLimit || exemLimit == 0))
        return 0.0;
    const MoneySettings& s = CurrentMoneySettings();
    const long double r = rate;

    // Takes the discount's share of the discountable part off the base. A negative rate, which is
    // a surcharge, raises it. Base 100, rate 0.1 and part 50 give 95.
    base =
        fromExtended(static_cast<long double>(base) - static_cast<long double>(order.discountRate) * discountablePart);
    if (addTips && s.tipsAreTaxable)
        base = base + order.orderTips;

    // These cases see the already reduced base. Formula 1 compounds on base plus tax 1, and
    // formula 3 taxes tax 1 alone. Formulas 2 and 4 return the rate or the base unrounded. Any
    // other value falls through.
    if (taxNo == 2) {
        switch (s.taxFormula2) {
        case 1: return RoundMoney(fromExtended((static_cast<long double>(base) + order.orderTax1) * r / 100));
        case 2: return rate;
        case 3: return RoundMoney(fromExtended(static_cast<long double>(order.orderTax1) * r / 100));
        case 4: return base;
        default: break;
        }
    }
    if (s.taxesAreIncluded) {
        if (rate == 0)
            return 0.0;
        if (s.includedOnSubtotal)
            return RoundMoney(fromExtended(base * r / 100));
        // The tax is the rate's share of the gross: 95 at 8 % gives 95 x 8 / 108 = 7.037, rounded
        // to 7.04.
        return RoundMoney(fromExtended(base * r / (100 + r)));
    }
    return RoundMoney(fromExtended(base * r / 100));
}

double PriceWithoutTaxes(bool apply1, bool apply2, bool apply3, bool apply4, bool apply5, bool apply6, double price) {
    const auto& rates = CurrentMoneySettings().taxRate;
    const bool apply[6] = {apply1, apply2, apply3, apply4, apply5, apply6};
    // Taxes that are off have a rate of 0 in the record, so they add nothing. With rates 10 and 5
    // applied, 115 gives 115 / 1.15 = 100.
    long double sum = 0;
    for (int i = 0; i < 6; ++i)
        if (apply[i])
            sum += rates[i];
    return fromExtended(price / (sum / 100 + 1));
}

} // namespace POSUtils
