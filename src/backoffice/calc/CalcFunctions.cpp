// The calculator's built-in functions. Each takes and returns texts; numbers pass through
// TCalcul::ToNumber, ToInt and FormatNumber.
#include "backoffice/calc/CalcDates.h"
#include "backoffice/calc/CalcEvaluator.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace calcfunctions_detail {

struct FunctionInfo {
    const char* name;
    int code;
};

// The names are lower case and end with "(", as CodeOf expects. "h(" shares code 28 with
// "heaviside(". Codes 60 to 74 take several arguments and go through CallFunctionWithParams; every
// other code, including 75, takes one argument.
constexpr FunctionInfo kFunctions[] = {
    {"cos(", 11},
    {"sin(", 12},
    {"tg(", 13},
    {"ctg(", 14},
    {"abs(", 15},
    {"sign(", 16},
    {"sqrt(", 17},
    {"ln(", 18},
    {"exp(", 19},
    {"arcsin(", 20},
    {"arccos(", 21},
    {"arctg(", 22},
    {"arcctg(", 23},
    {"sh(", 24},
    {"ch(", 25},
    {"th(", 26},
    {"cth(", 27},
    {"heaviside(", 28},
    {"h(", 28},
    {"existvar(", 29},
    {"freevar(", 30},
    {"lastday(", 32},
    {"frac(", 33},
    {"trunc(", 34},
    {"length(", 35},
    {"trimleft(", 38},
    {"trimright(", 39},
    {"trim(", 41},
    {"eval(", 42},
    {"char(", 43},
    {"ascii(", 44},
    {"upper(", 45},
    {"lower(", 46},
    {"not(", 47},
    {"weekday(", 48},
    {"month(", 49},
    {"year(", 50},
    {"day(", 51},
    {"hour(", 52},
    {"minute(", 53},
    {"sec(", 54},
    {"strtostamp(", 55},
    {"stamptodatestr(", 56},
    {"stamptotimestr(", 57},
    {"stamptostr(", 58},
    {"copy(", 60},
    {"copyto(", 61},
    {"pos(", 62},
    {"delete(", 63},
    {"replace(", 64},
    {"maxval(", 65},
    {"minval(", 66},
    {"sumval(", 67},
    {"avgval(", 68},
    {"iff(", 69},
    {"insert(", 70},
    {"numbase(", 71},
    {"basenum(", 72},
    {"wraptext(", 73},
    {"format(", 74},
    {"round(", 75},
    {"string(", 196},
    {"numeric(", 197},
    {"logic(", 198},
};

// The texts that the logical functions return for true and false.
const QString kZero = QStringLiteral("0");
const QString kOne = QStringLiteral("1");

QString Flag(bool value) { return value ? kOne : kZero; }

QString Num(double value) { return TCalcul::FormatNumber(value); }

// Folds only the ASCII letters a to z, so mask matching ignores case for those letters alone.
char16_t UpperAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }

// One compiled pattern item. AnyRun is never tested here; MatchesMask handles it by backtracking.
struct MaskElement {
    enum Type { Literal, AnyOne, AnyRun, Group } type = Literal;
    char16_t ch = 0;
    std::vector<std::pair<char16_t, char16_t>> ranges;
    bool negate = false;

    bool Matches(char16_t c) const {
        const char16_t u = UpperAscii(c);
        switch (type) {
        case Literal: return UpperAscii(ch) == u;
        case AnyOne: return true;
        // Both ends of a range and the character are upper-cased, so "[a-c]" matches "B". The "!"
        // flag inverts the result.
        case Group: {
            bool inside = false;
            for (const auto& [from, to] : ranges)
                if (u >= UpperAscii(from) && u <= UpperAscii(to))
                    inside = true;
            return inside != negate;
        }
        default: return false;
        }
    }
};

// Consecutive "*" collapse into one AnyRun. A group runs from "[" to the first "]" after it. A "-"
// makes a range only when a character follows it before the "]", so "[a-]" matches "a" or "-".
// "[]" matches nothing and "[!]" matches any character.
std::vector<MaskElement> CompileMask(const QString& mask) {
    std::vector<MaskElement> out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char16_t c = mask.at(i).unicode();
        MaskElement e;
        if (c == '*') {
            if (!out.empty() && out.back().type == MaskElement::AnyRun)
                continue;
            e.type = MaskElement::AnyRun;
        } else if (c == '?') {
            e.type = MaskElement::AnyOne;
        } else if (c == '[') {
            const qsizetype close = mask.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                throw ECalcError(); // an unclosed group
            e.type = MaskElement::Group;
            qsizetype j = i + 1;
            if (j < close && mask.at(j) == QLatin1Char('!')) {
                e.negate = true;
                ++j;
            }
            while (j < close) {
                const char16_t from = mask.at(j).unicode();
                if (j + 2 < close && mask.at(j + 1) == QLatin1Char('-')) {
                    e.ranges.emplace_back(from, mask.at(j + 2).unicode());
                    j += 3;
                } else {
                    e.ranges.emplace_back(from, from);
                    ++j;
                }
            }
            i = close;
        } else {
            e.ch = c;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Integer arguments: the number as ToInt reads it, bounded so that position arithmetic cannot overflow.
qint64 Arg(TCalcul& c, const QString& text) { return c.ToInt(text); }

// Strips every character with a code of 32 or below (control characters and the blank), not
// Unicode white space in general.
QString TrimLow(const QString& text, bool left, bool right) {
    qsizetype from = 0;
    qsizetype to = text.size();
    if (left)
        while (from < to && text.at(from).unicode() <= 32)
            ++from;
    if (right)
        while (to > from && text.at(to - 1).unicode() <= 32)
            --to;
    return text.mid(from, to - from);
}

// The directive of a format text: %[index:][-][width][.precision]type for the one real value.
QString FormatOne(QChar type, int precision, double value) {
    QLocale locale;
    const QString point = locale.decimalPoint();
    switch (type.toLower().unicode()) {
    case 'f': {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'f', precision < 0 ? 2 : precision);
    }
    case 'n': return locale.toString(value, 'f', precision < 0 ? 2 : precision);
    case 'm': return locale.toCurrencyString(value, locale.currencySymbol(), precision < 0 ? 2 : precision);
    case 'e': {
        // Qt's precision counts the digits after the point, hence digits - 1. The exponent keeps
        // its sign and is padded to three digits: 1234.5 with precision 3 gives "1.23e+03", which
        // becomes "1.23E+003".
        const int digits = std::clamp(precision < 0 ? 15 : precision, 1, 18);
        QString text = QString::number(value, 'e', digits - 1); // d.ddde+xx
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        const QString mantissa = text.left(e);
        const QChar sign = text.at(e + 1);
        QString exponent = text.mid(e + 2);
        while (exponent.size() < 3)
            exponent.prepend(QLatin1Char('0'));
        return QString(mantissa).replace(QLatin1Char('.'), point) + QLatin1Char('E') + sign + exponent;
    }
    case 'g': {
        // The precision is a count of significant digits. The exponent loses its leading zeros and
        // any "+": 1e20 becomes "1E20".
        const int digits = std::clamp(precision < 0 ? 15 : precision, 1, 18);
        QString text = QString::number(value, 'g', digits);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        if (e < 0)
            return text.replace(QLatin1Char('.'), point);
        QString mantissa = text.left(e).replace(QLatin1Char('.'), point);
        const QChar sign = text.at(e + 1);
        QString exponent = text.mid(e + 2);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return mantissa + QLatin1Char('E') + (sign == QLatin1Char('-') ? QStringLiteral("-") : QString()) + exponent;
    }
    default: throw ECalcError(); // a directive for another kind of value
    }
}

// Returns -1 when no digit follows, so callers can tell an absent count from 0. Only ASCII digits
// are read, and any count above 1000 fails the run.
int ReadCount(const QString& format, qsizetype& i) {
    if (i < format.size() && format.at(i) == QLatin1Char('*'))
        throw ECalcError(); // a count taken from the values: there is only the one real
    int value = -1;
    while (i < format.size() && format.at(i).isDigit() && format.at(i).unicode() < 128) {
        value = (value < 0 ? 0 : value) * 10 + (format.at(i).unicode() - '0');
        if (value > 1000)
            throw ECalcError();
        ++i;
    }
    return value;
}

} // namespace calcfunctions_detail
} // namespace

using namespace calcfunctions_detail;

namespace CalcFunctions {

int CodeOf(const QString& lowerName) {
    // The name table is built on the first call and reused afterwards.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const FunctionInfo& f : kFunctions)
            t.insert(QString::fromLatin1(f.name), f.code);
        return t;
    }();
    return table.value(lowerName, 0);
}

// Codes 11 to 75 without ctPower, and 196 to 198.
bool IsFunction(int code) { return (code >= 11 && code <= 75 && code != ctPower) || (code >= 196 && code <= 198); }

// The explicit lists are checked first, then ranges 11 to 35, 47 to 55 and the comparisons 220 to
// 225 count as numbers. Anything else, "eval(" (42) among them, gives 0.
quint8 KindOf(int code) {
    switch (code) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 44:
    case 62:
    case 65:
    case 66:
    case 67:
    case 68:
    case 72:
    case 75:
    case 197:
    case 198:
    case 200:
    case 201:
    case 203:
    case 210:
    case 211: return 1;
    case 38:
    case 39:
    case 41:
    case 43:
    case 45:
    case 46:
    case 56:
    case 57:
    case 58:
    case 60:
    case 61:
    case 63:
    case 64:
    case 69:
    case 70:
    case 71:
    case 73:
    case 74:
    case 196:
    case 202: return 2;
    default: break;
    }
    if ((code >= 11 && code <= 35) || (code >= 47 && code <= 55) || (code >= 220 && code <= 225))
        return 1;
    return 0;
}

// replace, iff and insert need 3 arguments, the aggregates 1, wraptext 4, and every other function
// of several arguments 2.
int MinimumArguments(int code) {
    switch (code) {
    case 64:
    case 69:
    case 70: return 3;
    case 65:
    case 66:
    case 67:
    case 68: return 1;
    case 73: return 4;
    default: return 2;
    }
}

bool MatchesMask(const QString& text, const QString& mask) {
    const std::vector<MaskElement> m = CompileMask(mask);
    // Greedy match that falls back to the last "*": time grows with text times pattern, never more.
    size_t p = 0;
    qsizetype t = 0;
    qsizetype star = -1;
    qsizetype mark = 0;
    // After a mismatch the last "*" swallows one more character and matching restarts just after
    // it. "a*c" against "abc": "a" matches, "*" marks position 1, "b" fails against "c", so the
    // star takes "b" and "c" then matches.
    while (t < text.size()) {
        if (p < m.size() && m[p].type != MaskElement::AnyRun && m[p].Matches(text.at(t).unicode())) {
            ++p;
            ++t;
        } else if (p < m.size() && m[p].type == MaskElement::AnyRun) {
            star = qsizetype(p++);
            mark = t;
        } else if (star >= 0) {
            p = size_t(star) + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the text.
    while (p < m.size() && m[p].type == MaskElement::AnyRun)
        ++p;
    return p == m.size();
}

// Columns count from 1, and breakPos is the last break character outside quotes. Once the column
// passes maxCol, the line is cut after that character and breakText is inserted. WrapText("aa bb
// cc", "|", " ", 4) gives "aa |bb |cc". A quote character of the other kind inside quotes is taken
// literally.
QString WrapText(const QString& line, const QString& breakText, const QString& breakChars, int maxCol) {
    const qsizetype n = line.size();
    const qsizetype breakLen = breakText.size();
    QString result;
    qsizetype col = 1;
    qsizetype pos = 0;
    qsizetype linePos = 0;
    qsizetype breakPos = -1;
    QChar quote;
    bool existingBreak = false;
    auto isQuote = [](QChar ch) { return ch == QLatin1Char('\'') || ch == QLatin1Char('"'); };
    while (pos < n) {
        const QChar cur = line.at(pos);
        if (breakLen > 0 && cur == breakText.at(0)) {
            if (quote.isNull()) {
                // An occurrence of the break text already in the line (compared without regard to
                // case) forces a cut and suppresses the insert.
                existingBreak = QStringView(line).mid(pos, breakLen).compare(breakText, Qt::CaseInsensitive) == 0;
                if (existingBreak) {
                    pos += breakLen - 1;
                    breakPos = pos;
                }
            }
        } else if (breakChars.contains(cur)) {
            if (quote.isNull())
                breakPos = pos;
        } else if (isQuote(cur)) {
            if (cur == quote)
                quote = QChar();
            else if (quote.isNull())
                quote = cur;
        }
        ++pos;
        ++col;
        if (quote.isNull() && (existingBreak || (col > maxCol && breakPos > linePos))) {
            // Characters already read past the break character carry over into the new line's
            // column.
            col = pos - breakPos;
            result += QStringView(line).mid(linePos, breakPos - linePos + 1);
            // Further break characters are skipped so that a new line does not start with them. No
            // break text is added at the end of the text or before a CR LF.
            if (!isQuote(cur))
                while (pos < n && breakChars.contains(line.at(pos)))
                    ++pos;
            if (!existingBreak && pos < n && QStringView(line).mid(pos, 2) != QLatin1String("\r\n"))
                result += breakText;
            // The result is bounded by kMaxText, so a small width over a long text fails the run
            // instead of growing without limit.
            if (result.size() > calc_limits::kMaxText)
                throw ECalcError();
            // The next line starts just after the break character.
            ++breakPos;
            linePos = breakPos;
            existingBreak = false;
        }
    }
    result += QStringView(line).mid(linePos);
    return result;
}

// Each directive uses up the one value, so a second directive, or an index other than 0, fails.
// "%%" is a literal percent sign. With "." as the decimal point, FormatValue("%8.2f", 3.14159)
// gives "    3.14".
QString FormatValue(const QString& format, double value) {
    QString out;
    int nextIndex = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar ch = format.at(i++);
        if (ch != QLatin1Char('%')) {
            out += ch;
            continue;
        }
        if (i >= format.size())
            throw ECalcError();
        if (format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int first = ReadCount(format, i);
        if (i < format.size() && format.at(i) == QLatin1Char(':')) {
            // An index must be given in digits, as in "%0:f".
            if (first < 0)
                throw ECalcError();
            nextIndex = first;
            ++i;
            first = -1;
        }
        bool leftAlign = false;
        // "-" is accepted only when no count came first, so it must come before the width.
        if (first < 0 && i < format.size() && format.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        const int width = first >= 0 ? first : ReadCount(format, i);
        int precision = -1;
        if (i < format.size() && format.at(i) == QLatin1Char('.')) {
            ++i;
            precision = ReadCount(format, i);
            if (precision < 0)
                precision = 0;
        }
        if (i >= format.size())
            throw ECalcError();
        const QChar type = format.at(i++);
        if (nextIndex != 0)
            throw ECalcError(); // there is only one value
        ++nextIndex;
        QString text = FormatOne(type, precision, value);
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

} // namespace CalcFunctions

namespace uCalcul {

QString IntToBase(qint64 number, int base) {
    // The magnitude of a negative number is computed as -(number + 1) + 1, so the minimum of
    // qint64 does not overflow. IntToBase(-10, 2) gives "-1010" and IntToBase(255, 16) gives "FF".
    // Only the last 32 digits are kept.
    base = std::clamp(base, 2, 16);
    if (number == 0)
        return QStringLiteral("0");
    const bool negative = number < 0;
    quint64 n = negative ? quint64(-(number + 1)) + 1 : quint64(number);
    QString digits;
    while (n > 0 && digits.size() < 64) {
        digits.prepend(QLatin1Char("0123456789ABCDEF"[n % quint64(base)]));
        n /= quint64(base);
    }
    digits = digits.right(32);
    return negative ? QLatin1Char('-') + digits : digits;
}

double BaseToInt(const QString& digits, int base) {
    base = std::clamp(base, 2, 16);
    // Digits are upper-cased and leading zeros removed, so "00ff" in base 16 gives 255. An empty
    // text or all zeros gives 0.
    QString text = digits.toUpper();
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char('0'))
        ++lead;
    text.remove(0, lead);
    double value = 0;
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = text.at(n - 1 - k).unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        // Any character that is not 0-9 or A-F makes the whole result -1.
        if (d < 0)
            return -1;
        // Each weight base^k is rounded to a whole number; the + 0.1 guards against pow landing
        // just below it.
        value += d * std::trunc(std::pow(double(base), double(k)) + 0.1);
    }
    return value;
}

} // namespace uCalcul

// An ECalcError thrown by a function is not caught here; it passes up to the calculator.
QString TCalcEvaluator::EvaluateFunction(TCalcNode* node) {
    const int code = node->Code;
    if (code >= 60 && code <= 74)
        return EvaluateFunctionWithParams(node);
    if (node->Left && node->Left->Code == ctComma) {
        c.SetError(QString()); // a function of one argument called with several
        return {};
    }
    const QString arg = Evaluate(node->Left);
    if (c.Failed)
        return {};
    const auto& functions = UnaryFunctions();
    const auto found = functions.constFind(code);
    if (found == functions.cend()) {
        c.SetError(QStringLiteral("Internal error oper code ") + QString::number(code));
        return {};
    }
    return (*found)({*this, arg, code, node});
}

// The functions of one argument by their code (the names map to the codes in kFunctions). A number that
// fails to read leaves the calculator failed and the function's value empty.
const QHash<int, TCalcEvaluator::UnaryFunction>& TCalcEvaluator::UnaryFunctions() {
    using Call = const UnaryCall&;
    // These helpers share one rule: once ToNumber has failed, checked returns an empty text
    // instead of a number.
    const auto number = [](Call x) { return x.self.c.ToNumber(x.arg); };
    const auto checked = [](Call x, double v) { return x.self.c.Failed ? QString() : Num(v); };
    // All four are built from exp(v) and exp(-v). Code 27 fails at v = 0, where both are equal.
    const auto hyperbolic = [](Call x) -> QString {
        const double v = x.self.c.ToNumber(x.arg);
        if (x.self.c.Failed)
            return {};
        const double ep = std::exp(v);
        const double em = std::exp(-v);
        switch (x.code) {
        case 24: return Num((ep - em) / 2);
        case 25: return Num((ep + em) / 2);
        case 26: return Num((ep - em) / (em + ep));
        default:
            if (ep - em == 0)
                throw ECalcError();
            return Num((ep + em) / (ep - em));
        }
    };
    // The atan2 forms give arcsin for code 20 and arccos for 21. For v = 1, arcsin is atan2(1, 0)
    // = π/2 and arccos is atan2(0, 1) = 0. Any |v| above 1 fails the run.
    const auto arcus = [](Call x) -> QString {
        const double v = x.self.c.ToNumber(x.arg);
        if (std::fabs(v) > 1)
            throw ECalcError();
        const double root = std::sqrt(1 - v * v);
        return x.self.c.Failed ? QString() : Num(x.code == 20 ? std::atan2(v, root) : std::atan2(root, v));
    };
    // The argument is read as a date-time text, not as a number. "2024/02/09" gives year 2024, and
    // weekday 5, because QDate numbers the days from Monday as 1 to Sunday as 7.
    const auto datePart = [](Call x) {
        const QDate d = uFunctions::DateOf(uFunctions::TextToDateTime(x.arg));
        return QString::number(x.code == 48   ? d.dayOfWeek()
                               : x.code == 49 ? d.month()
                               : x.code == 50 ? d.year()
                                              : d.day());
    };
    // "13:05:30" is 47130000 ms, which gives hour 13, minute 785 % 60 = 5 and second 30.
    const auto timePart = [](Call x) {
        const double v = uFunctions::TextToDateTime(x.arg);
        uFunctions::DateOf(v); // a value beyond the calendar fails the run
        const qint64 ms = uFunctions::MillisecondOfDay(v);
        return QString::number(x.code == 52 ? ms / 3600000 : x.code == 53 ? ms / 60000 % 60 : ms / 1000 % 60);
    };
    // The argument is a date-time value, so stamptodatestr(0) gives "1899/12/30".
    const auto dateText = [](Call x) -> QString {
        const double v = x.self.c.ToNumber(x.arg);
        if (x.self.c.Failed)
            return {};
        return x.code == 56   ? uFunctions::DateToText(v)
               : x.code == 57 ? uFunctions::TimeToText(v)
                              : uFunctions::DateTimeToText(v);
    };
    // The table is built once and shared by every evaluator.
    static const QHash<int, UnaryFunction> functions = {
        {11, [=](Call x) { return checked(x, std::cos(number(x))); }},
        {12, [=](Call x) { return checked(x, std::sin(number(x))); }},
        {13, [=](Call x) { return checked(x, std::tan(number(x))); }},
        {14,
         [=](Call x) -> QString {
             const double t = std::tan(number(x));
             if (x.self.c.Failed)
                 return {};
             // Only a tangent of exactly 0 fails the run.
             if (t == 0)
                 throw ECalcError();
             return Num(1 / t);
         }},
        {15, [=](Call x) { return checked(x, std::fabs(number(x))); }},
        {16,
         [=](Call x) {
             const double v = number(x);
             // The thresholds are not symmetric: 5e-8 and -5e-8 both give 0, 2e-8 gives 1, and
             // -2e-7 gives -1.
             return x.self.c.Failed ? QString() : (v < -1e-7 ? QStringLiteral("-1") : v > 1e-8 ? kOne : kZero);
         }},
        {17,
         [=](Call x) {
             const double v = number(x);
             if (v < 0)
                 throw ECalcError();
             return checked(x, std::sqrt(v));
         }},
        {18,
         [=](Call x) {
             // The domain is checked only after the number was read, so a failed read keeps its
             // own message.
             const double v = number(x);
             if (!x.self.c.Failed && v <= 0)
                 throw ECalcError();
             return checked(x, std::log(v));
         }},
        {19, [=](Call x) { return checked(x, std::exp(number(x))); }},
        {20, arcus},
        {21, arcus},
        {22, [=](Call x) { return checked(x, std::atan(number(x))); }},
        {23, [=](Call x) { return checked(x, std::numbers::pi / 2 - std::atan(number(x))); }},
        {24, hyperbolic},
        {25, hyperbolic},
        {26, hyperbolic},
        {27, hyperbolic},
        {28,
         [=](Call x) {
             const double v = number(x);
             // Gives 1 for zero and above.
             return x.self.c.Failed ? QString() : Flag(v >= 0);
         }},
        {29, [](Call x) { return Flag(x.self.FindVariable(x.arg) >= 0); }},
        {30,
         [](Call x) {
             // Gives 1 when a variable line was found and removed, and 0 otherwise.
             const int index = x.self.FindVariable(x.arg);
             if (index < 0)
                 return kZero;
             x.self.c.Variables.removeAt(index);
             return kOne;
         }},
        {32,
         [](Call x) {
             // The day is read through ToInt, so any fraction is dropped. The value of 2024-02-09
             // gives 29.
             const int day = x.self.c.ToInt(x.arg);
             return x.self.c.Failed ? QString() : QString::number(uCalcul::DaysInMonth(day));
         }},
        {33,
         [=](Call x) {
             const double v = number(x);
             // The sign is kept: -2.75 gives -0.75.
             return checked(x, v - std::trunc(v));
         }},
        {34, [=](Call x) { return checked(x, std::trunc(number(x))); }},
        {35, [](Call x) { return QString::number(x.arg.size()); }},
        {38, [](Call x) { return TrimLow(x.arg, true, false); }},
        {39, [](Call x) { return TrimLow(x.arg, false, true); }},
        {41, [](Call x) { return TrimLow(x.arg, true, true); }},
        {42, [](Call x) { return x.self.EvaluateEval(x.arg, x.node); }},
        {43,
         [](Call x) {
             const int v = x.self.c.ToInt(x.arg);
             // Only the low 8 bits count: char(321) gives "A", since 321 & 0xFF is 65.
             return x.self.c.Failed ? QString() : QString(QChar(char16_t(v & 0xFF)));
         }},
        {44,
         [](Call x) -> QString {
             // An empty text has no first character, so the value is empty.
             if (x.arg.isEmpty())
                 return {};
             const char16_t u = x.arg.at(0).unicode();
             return QString::number(u <= 255 ? int(u) : int('?')); // a character beyond 8 bits has no code
         }},
        {45, [](Call x) { return QLocale().toUpper(x.arg); }},
        {46, [](Call x) { return QLocale().toLower(x.arg); }},
        {47,
         [=](Call x) {
             const double v = number(x);
             // Anything below 1 counts as false: not(0.5) gives 1.
             return x.self.c.Failed ? QString() : Flag(v < 1);
         }},
        {48, datePart},
        {49, datePart},
        {50, datePart},
        {51, datePart},
        {52, timePart},
        {53, timePart},
        {54, timePart},
        {55, [](Call x) { return Num(uFunctions::TextToDateTime(x.arg)); }},
        {56, dateText},
        {57, dateText},
        {58, dateText},
        {75, [=](Call x) { return checked(x, std::nearbyint(number(x))); }}, // halves to the even neighbour
        {196, [](Call x) { return x.arg; }},
        {197,
         [=](Call x) {
             // Blanks are removed and a comma becomes a point, so "1 234,5" is read as 1234.5.
             QString text = x.arg;
             text.remove(QLatin1Char(' '));
             text.replace(QLatin1Char(','), QLatin1Char('.'));
             return checked(x, x.self.c.ToNumber(text));
         }},
        {198,
         [](Call x) {
             // The argument is truncated by ToInt and then compared with 1, so logic(0.9) gives 0.
             const int v = x.self.c.ToInt(x.arg);
             return x.self.c.Failed ? QString() : Flag(v >= 1);
         }},
    };
    return functions;
}

// "eval(": runs its argument as a formula of its own; a set's brackets are taken off first.
QString TCalcEvaluator::EvaluateEval(const QString& arg, TCalcNode* node) {
    // A formula wrapped in "[...]" runs without its brackets: "[a+b]" becomes "a+b". The node
    // takes the kind that the nested run reports.
    QString formula = arg.trimmed();
    if (formula.size() >= 2 && formula.startsWith(QLatin1Char('[')) && formula.endsWith(QLatin1Char(']')))
        formula = formula.mid(1, formula.size() - 2).trimmed();
    quint8 kind = 1;
    bool ok = false;
    QString result = RunNested(formula, kind, ok);
    node->Kind = kind;
    // If the text that comes back still starts and ends with a quote, one more pair is removed.
    if (ok && kind == 2 && TCalcul::IsQuoted(result)) {
        result = result.trimmed();
        result = result.mid(1, result.size() - 2);
    }
    return result;
}

// A call with several arguments: after the rewriting its argument is a chain of "," nodes, one
// parenthesised argument on each right side. The arguments are evaluated from the last to the first.
QString TCalcEvaluator::EvaluateFunctionWithParams(TCalcNode* node) {
    // f(a, b, c) becomes the chain ((a , b) , c), so the walk collects c, b, then a. The collected
    // list is reversed into args[0..2] = a, b, c.
    std::vector<TCalcNode*> nodes;
    TCalcNode* n = node->Left;
    while (n && n->Code == ctComma) {
        nodes.push_back(n->Right);
        n = n->Left;
    }
    nodes.push_back(n);
    std::vector<QString> args(nodes.size()); // nodes run from the last argument to the first
    for (size_t i = 0; i < nodes.size(); ++i)
        args[nodes.size() - 1 - i] = Evaluate(nodes[i]);
    // Every argument is evaluated before this check, so the first error of the run keeps its
    // message.
    if (c.Failed)
        return {};
    const int code = node->Code;
    const bool aggregate = code >= 65 && code <= 68;
    // Only the aggregates (65 to 68) accept more than 5 arguments.
    if (!aggregate && args.size() > 5) {
        c.SetError(QString()); // more arguments than any function takes
        return {};
    }
    if (int(args.size()) < CalcFunctions::MinimumArguments(code)) {
        c.SetError(QStringLiteral("Not enough params"));
        return {};
    }
    return CallFunctionWithParams(code, args);
}

QString TCalcEvaluator::CallFunctionWithParams(int code, const std::vector<QString>& a) {
    const size_t count = a.size();
    switch (code) {
    case 60: // copy(text, start [, count])
    case 61: { // copyto(text, start [, end])
        const QString& text = a[0];
        // Positions are 1-based. copy("abcdef", 2, 3) and copyto("abcdef", 2, 4) both give "bcd".
        // A start below 1 counts as 1 without shortening the count, and a start past the end gives
        // an empty text.
        const qint64 start = Arg(c, a[1]);
        const qint64 third = count >= 3 ? Arg(c, a[2]) : text.size();
        if (c.Failed)
            return {};
        const qint64 length = code == 60 ? third : third - start + 1;
        if (text.size() < start || length < 1)
            return {};
        return text.mid(qsizetype(std::max<qint64>(start, 1) - 1), qsizetype(std::min<qint64>(length, text.size())));
    }
    case 62: { // pos(part, text)
        // The result is 1-based and the search is case-sensitive. A part that is not found gives 0
        // (-1 + 1), and so does an empty part.
        if (a[0].isEmpty())
            return kZero;
        return QString::number(a[1].indexOf(a[0]) + 1);
    }
    case 63: { // delete(text, start [, count])
        QString text = a[0];
        const qint64 start = Arg(c, a[1]);
        const qint64 length = count >= 3 ? Arg(c, a[2]) : text.size();
        if (c.Failed)
            return {};
        // Nothing is removed when the start is below 1 or past the end. delete("abcdef", 2, 2)
        // gives "adef".
        if (text.size() >= start && length > 0 && start >= 1)
            text.remove(qsizetype(start - 1), qsizetype(std::min<qint64>(length, text.size())));
        return text;
    }
    case 64: { // replace(text, old, new [, all [, ignore case]])
        QString text = a[0];
        const QString& before = a[1];
        const QString& after = a[2];
        // Both flags default to 1, so every occurrence is replaced without regard to case. A flag
        // counts only when it equals 1. An empty old text returns the text unchanged.
        const int all = count >= 4 ? c.ToInt(a[3]) : 1;
        const int ignoreCase = count >= 5 ? c.ToInt(a[4]) : 1;
        if (c.Failed || before.isEmpty())
            return c.Failed ? QString() : text;
        const Qt::CaseSensitivity cs = ignoreCase == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (all == 1) {
            // The size after replacement is worked out before replacing, so a replacement that
            // would pass kMaxText fails the run first.
            const qint64 hits = text.count(before, cs);
            if (text.size() + hits * (after.size() - before.size()) > calc_limits::kMaxText)
                throw ECalcError();
            return text.replace(before, after, cs);
        }
        const qsizetype at = text.indexOf(before, 0, cs);
        if (at >= 0)
            text.replace(at, before.size(), after);
        return text;
    }
    case 65:
    case 66:
    case 67:
    case 68: {
        // Every argument is trimmed and read as a number. maxval(3, 7, 5) gives 7, and avgval
        // divides the sum by the number of arguments.
        double value = c.ToNumber(a[0].trimmed());
        for (size_t i = 1; i < count; ++i) {
            const double v = c.ToNumber(a[i].trimmed());
            if (code == 65 && v > value)
                value = v;
            else if (code == 66 && v < value)
                value = v;
            else if (code == 67 || code == 68)
                value += v;
        }
        if (code == 68)
            value /= double(count);
        return c.Failed ? QString() : Num(value);
    }
    case 69: { // iff(condition, then, else)
        // Only a condition that reads as exactly 1 selects the second argument; iff(2, x, y) gives
        // y.
        const int condition = c.ToInt(a[0]);
        return c.Failed ? QString() : (condition == 1 ? a[1] : a[2]);
    }
    case 70: { // insert(text, part, position)
        QString text = a[0];
        if (text.isEmpty())
            return a[1];
        // The position is clamped into 1 to length + 1, so the part is never inserted outside the
        // text. An empty text gives just the part.
        const qint64 position = std::clamp<qint64>(Arg(c, a[2]), 1, text.size() + 1);
        if (c.Failed)
            return {};
        return text.insert(qsizetype(position - 1), a[1]);
    }
    case 71: { // numbase(number, base)
        // The number passes through ToInt, so it is truncated and bounded to int before
        // conversion.
        const int number = c.ToInt(a[0]);
        const int base = c.ToInt(a[1]);
        return c.Failed ? QString() : uCalcul::IntToBase(number, base);
    }
    case 72: { // basenum(digits, base)
        const int base = c.ToInt(a[1]);
        if (c.Failed)
            return {};
        const double value = uCalcul::BaseToInt(a[0], base);
        // Any value below 1 gives an empty text. This covers both "0" and a text holding a
        // character that is not a digit (-1).
        return value < 1 ? QString() : Num(value);
    }
    case 73: { // wraptext(text, width, break characters, break text)
        const int width = c.ToInt(a[1]);
        // The call order differs from WrapText's: argument 4 is the break text and argument 3 the
        // break characters.
        return c.Failed ? QString() : CalcFunctions::WrapText(a[0], a[3], a[2], width);
    }
    case 74: { // format(format, number)
        bool ok = false;
        // The number is read in the current locale's notation, not through ToNumber; a text that
        // does not read fails the run.
        const double value = QLocale().toDouble(a[1].trimmed(), &ok);
        if (!ok)
            throw ECalcError();
        return CalcFunctions::FormatValue(a[0], value);
    }
    default: c.SetError(QStringLiteral("Internal error, function with params")); return {};
    }
}
