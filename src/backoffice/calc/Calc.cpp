/*
 * A formula calculator whose values are all text. Calculate wraps the arguments of multi-argument
 * calls in parentheses, then tokenizes and parses the formula by recursive descent into TCalcNode
 * trees; m_items owns the nodes and leaves slot 0 empty. TCalcEvaluator walks the tree and turns
 * numbers back into text after each arithmetic step. Variables is a list of "name=value" lines,
 * and an assignment is recorded as a marked pending entry that a nested calculator works out when
 * the name is first read. Thread-local counters limit nested runs, evaluation depth and total
 * work; the first failure sets Failed and ErrorText, and any thrown ECalcError is caught in
 * Calculate.
 */
#include "backoffice/calc/Calc.h"

#include "backoffice/calc/CalcDates.h"
#include "backoffice/calc/CalcEvaluator.h"

#include <QCollator>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace {
namespace calc_detail {

using namespace calc_limits;

// Calculators running on this thread (a nested one runs inside "eval(" and assignments) and what the
// outermost run may still spend; shared so that formulas calling themselves stop.
thread_local int g_runs = 0;
// Counts nested Evaluate calls across every calculator on the thread, so a nested run continues
// the depth of its caller.
thread_local int g_evalDepth = 0;
// Set to kRunBudget by the outermost run; each run subtracts its formula length, and each
// evaluated node costs one unit.
thread_local qint64 g_budget = 0;

// ASCII only: other Unicode digits and letters start no number or name.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Prefix for pending assignments, both as the name in Variables and as the token the parser keeps.
const QString kMarker = QStringLiteral("@@");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Strips one quote from each end of the trimmed text only when IsQuoted holds; any other text
// comes back untrimmed.
QString Unquoted(const QString& text) {
    if (TCalcul::IsQuoted(text)) {
        const QString t = text.trimmed();
        return t.mid(1, t.size() - 2);
    }
    return text;
}

// A decimal real: optional sign, digits with an optional "." (digits may be missing on one side), an
// optional exponent; nothing else. Parsed without regard to the locale.
bool ParseDecimal(const QString& text, double& value) {
    const QString t = text.trimmed();
    QByteArray b;
    b.reserve(t.size());
    for (const QChar ch : t) {
        if (ch.unicode() > 127)
            return false;
        // A comma counts as the decimal point, so "1,5" parses as 1.5; any non-ASCII character
        // rejects the whole text.
        b.append(ch == QLatin1Char(',') ? '.' : char(ch.unicode()));
    }
    qsizetype i = 0;
    const qsizetype n = b.size();
    if (i < n && (b[i] == '+' || b[i] == '-'))
        ++i;
    const qsizetype mantissa = i;
    int digits = 0;
    while (i < n && b[i] >= '0' && b[i] <= '9')
        ++i, ++digits;
    if (i < n && b[i] == '.') {
        ++i;
        while (i < n && b[i] >= '0' && b[i] <= '9')
            ++i, ++digits;
    }
    // A sign or "." with no digits at all, such as "-" or ".", is no number.
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (i < n && (b[i] == 'e' || b[i] == 'E')) {
        ++i;
        if (i < n && (b[i] == '+' || b[i] == '-'))
            negativeExponent = b[i++] == '-';
        int expDigits = 0;
        while (i < n && b[i] >= '0' && b[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    // Trailing characters, as in "1x" or "1e5q", reject the whole text.
    if (i != n)
        return false;
    const bool negative = n > 0 && b[0] == '-';
    // The sign is stripped before from_chars and applied afterwards; a bare fraction is given a
    // leading digit, so ".5" becomes "0.5".
    QByteArray unsignedText = b.mid(mantissa);
    if (unsignedText.startsWith('.'))
        unsignedText.prepend('0');
    double v = 0;
    const auto [ptr, ec] = std::from_chars(unsignedText.constData(), unsignedText.constData() + unsignedText.size(), v);
    // An exponent too large fails, so "1e400" is no number, while an exponent too small, as in
    // "1e-400", reads as zero.
    if (ec == std::errc::result_out_of_range) {
        if (!negativeExponent)
            return false;
        v = 0; // too small to hold: zero
    } else if (ec != std::errc() || ptr != unsignedText.constData() + unsignedText.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// Square-and-multiply: for exponent 5 (binary 101), result collects base and base^4 and gives
// base^5; a negative exponent is worked out on its magnitude and then inverted.
double IntPower(double base, qint64 exponent) {
    const bool negative = exponent < 0;
    // Negating exponent+1 and then adding 1 keeps the lowest qint64 value from overflowing; for -3
    // this gives -(-2)+1 = 3.
    quint64 e = negative ? quint64(-(exponent + 1)) + 1 : quint64(exponent);
    double result = 1;
    double square = base;
    while (e) {
        if (e & 1)
            result *= square;
        e >>= 1;
        // The last squaring is skipped because no bit remains to use it.
        if (e)
            square *= square;
    }
    if (negative) {
        // A zero positive power, as in 0^-2 or an underflowed base, has no reciprocal and fails
        // the run.
        if (result == 0)
            throw ECalcError();
        result = 1 / result;
    }
    return result;
}

// Any exponent of 0 gives 1, even with base 0. Integral exponents within the qint32 range go
// through IntPower, so negative bases work: (-2)^3 = -8. Other exponents use exp(e*ln b), for
// example 4^0.5 = 2, and they need a positive base.
double Power(double base, double exponent) {
    if (exponent == 0)
        return 1;
    if (base == 0 && exponent > 0)
        return 0;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= double(std::numeric_limits<qint32>::max()))
        return IntPower(base, qint64(exponent));
    if (base <= 0)
        throw ECalcError(); // the logarithm of the base does not exist
    return std::exp(exponent * std::log(base));
}

// Only the outermost run resets the budget; nested runs draw from what it has left.
struct RunGuard {
    RunGuard() {
        if (g_runs++ == 0)
            g_budget = kRunBudget;
    }
    ~RunGuard() { --g_runs; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

struct DepthGuard {
    DepthGuard() { ++g_evalDepth; }
    ~DepthGuard() { --g_evalDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    // Each check costs one unit of budget; when the depth limit is already passed, the budget is
    // not charged because the test stops early.
    bool Exceeded() const { return g_evalDepth > kMaxEvalDepth || --g_budget < 0; }
};

} // namespace calc_detail
} // namespace

using namespace calc_detail;

// Slot 0 stays empty so that node indexes start at 1.
TCalcul::TCalcul(NowFunction now) : m_now(std::move(now)) { m_items.resize(1); }

TCalcul::~TCalcul() = default;

// The nodes are owned by m_items, so clearing it invalidates every TCalcNode pointer; m_root is
// cleared with them.
void TCalcul::FreeTree() {
    m_root = nullptr;
    m_items.clear();
    m_items.resize(1);
    m_itemCount = 0;
}

// Storage grows 50 slots at a time: the first node gets index 1, which equals the initial size of
// 1, so the vector grows to 51. The returned pointer stays valid until FreeTree.
TCalcNode* TCalcul::NewNode(int code, const QString& text) {
    const int index = m_itemCount + 1;
    if (index >= int(m_items.size()))
        m_items.resize(m_items.size() + 50);
    m_itemCount = index;
    auto node = std::make_unique<TCalcNode>();
    node->Index = index;
    node->Code = code;
    node->Text = text;
    m_items[size_t(index)] = std::move(node);
    return m_items[size_t(index)].get();
}

// Surrounding blanks are ignored, and a lone quote counts as quoted because it both starts and
// ends the text.
bool TCalcul::IsQuoted(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'));
}

// Only the first error is kept; later calls change nothing until Prepare clears Failed.
void TCalcul::SetError(const QString& message) {
    if (Failed)
        return;
    ErrorText = message.isEmpty() ? QStringLiteral("invalid formule") : message;
    Failed = true;
}

// Replaces the whole list; a final newline adds no empty entry, and CR-LF line ends lose their CR.
void TCalcul::SetVariables(const QString& text) {
    Variables.clear();
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        Variables << line;
    }
}

// Replaces the first entry whose name before "=" matches regardless of case, or else appends one;
// the value is quoted so that it reads back as text.
void TCalcul::SetBuiltInVariable(const QString& name, const QString& value) {
    const QString line = name + QLatin1Char('=') + Quoted(value);
    for (QString& entry : Variables) {
        if (entry.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            entry = line;
            return;
        }
    }
    Variables << line;
}

// On failure returns 0 so that evaluation can continue; callers check Failed before they trust the
// result.
double TCalcul::ToNumber(const QString& text) {
    double value = 0;
    if (ParseDecimal(text, value))
        return value;
    SetError(QStringLiteral("Error, convert to numeric value:") + text);
    return 0;
}

// The value is pushed 1e-7 away from zero before truncation, so "2.99999995" becomes 3 rather than
// 2; a NaN or a magnitude of at least 9.2e18 fails the run.
int TCalcul::ToInt(const QString& text) {
    if (Failed)
        return 0;
    double v = ToNumber(text);
    if (v > 0)
        v += 1e-7;
    if (v < 0)
        v -= 1e-7;
    v = std::trunc(v);
    if (!(std::fabs(v) < 9.2e18))
        throw ECalcError();
    return qint32(quint32(quint64(qint64(v)))); // the low 32 bits, as the integer conversion keeps them
}

// Twelve fixed decimals, then trailing zeros and a bare point are dropped: 2.5 gives
// "2.500000000000" and then "2.5", and 3 gives "3". A tiny negative such as -1e-13 rounds to "-0"
// and becomes "0"; infinities and NaN fail the run.
QString TCalcul::FormatNumber(double value) {
    if (!std::isfinite(value))
        throw ECalcError();
    QString text = QString::number(value, 'f', 12);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Encloses every argument of a call with several arguments in its own parentheses, so that the
// parser sees each as one factor: copy(s, 1+1, 2) becomes copy((s),( 1+1),( 2)).
QString TCalcul::WrapArguments(const QString& formula) {
    // Text inside quotes and inside [..] sets is passed over, so their commas are left alone.
    if (!formula.contains(QLatin1Char(',')))
        return formula;
    QString s = formula;
    bool inString = false;
    bool inSet = false;
    std::vector<int> counters; // one per wrapped argument we are inside
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch == QLatin1Char('"')) {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        if (ch == QLatin1Char('[')) {
            inSet = true;
            continue;
        }
        if (ch == QLatin1Char(']')) {
            inSet = false;
            continue;
        }
        if (inSet)
            continue;
        if (ch == QLatin1Char(',')) {
            if (!counters.empty() && counters.back() == 0) {
                s.insert(i, QLatin1Char(')'));
                ++i;
                counters.pop_back();
            } else {
                // The first comma of a list: the first argument is enclosed too, from just after the
                // call's own parenthesis.
                s.insert(i, QLatin1Char(')'));
                int count = 0;
                qsizetype j = i - 1;
                // Walks back, counting ")" as -1 and "(" as +1, until it reaches the unmatched "("
                // of the call. A comma outside any call finds none and gets no opening
                // parenthesis, which leaves the text unbalanced.
                for (; j >= 0; --j) {
                    if (s.at(j) == QLatin1Char(')')) {
                        --count;
                    } else if (s.at(j) == QLatin1Char('(')) {
                        if (++count > 0)
                            break;
                    }
                }
                if (j >= 0) {
                    s.insert(j, QLatin1Char('('));
                    ++i;
                }
                ++i;
            }
            // Opens the next argument just after the comma, and a new counter follows its
            // parenthesis depth.
            s.insert(i + 1, QLatin1Char('('));
            ++i;
            counters.push_back(0);
        } else if (ch == QLatin1Char('(')) {
            // Parentheses inside an argument are counted so that only the call's own ")" ends the
            // argument.
            if (!counters.empty())
                ++counters.back();
        } else if (ch == QLatin1Char(')')) {
            if (counters.empty())
                continue;
            --counters.back();
            while (!counters.empty() && counters.back() < 0) {
                // The call's closing parenthesis ends its last argument as well.
                s.insert(i, QLatin1Char(')'));
                ++i;
                counters.pop_back();
                if (!counters.empty())
                    --counters.back();
            }
        }
    }
    return s;
}

// A "." must be followed by a digit, and an "e" by digits, optionally signed. Otherwise an error
// is recorded but the position still advances, so "1." fails the formula. A number ends at any
// other character: in "12abc", "abc" is the next token.
void TCalcul::ReadNumber() {
    const qsizetype start = m_position;
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    while (p < n && IsDigit(m_text.at(p)))
        ++p;
    if (p < n && m_text.at(p) == QLatin1Char('.')) {
        if (p + 1 < n && IsDigit(m_text.at(p + 1))) {
            p += 2;
            while (p < n && IsDigit(m_text.at(p)))
                ++p;
        } else {
            SetError(QStringLiteral("Wrong number in ") + m_text);
            ++p;
        }
    }
    if (p < n && (m_text.at(p) == QLatin1Char('e') || m_text.at(p) == QLatin1Char('E'))) {
        qsizetype q = p + 1;
        if (q < n && (m_text.at(q) == QLatin1Char('+') || m_text.at(q) == QLatin1Char('-')))
            ++q;
        if (q < n && IsDigit(m_text.at(q))) {
            p = q;
            while (p < n && IsDigit(m_text.at(p)))
                ++p;
        } else {
            SetError(QStringLiteral("Wrong number in ") + m_text);
            p = q;
        }
    }
    m_tokenText = m_text.mid(start, p - start);
}

void TCalcul::SkipBlanks() {
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    while (p < n) {
        const char16_t u = m_text.at(p).unicode();
        // Character codes up to 13 (tabs and line ends among them), blanks and braces are all
        // skipped, so "{a}" reads as "a".
        if (u <= 13 || u == ' ' || u == '{' || u == '}')
            ++p;
        else
            break;
    }
}

// A quoted string; a doubled quote stands for one quote.
void TCalcul::ReadString() {
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    ++p;
    bool closed = false;
    while (p < n) {
        if (m_text.at(p) == QLatin1Char('"')) {
            if (p + 1 < n && m_text.at(p + 1) == QLatin1Char('"')) {
                m_tokenText += QLatin1Char('"');
                p += 2;
                continue;
            }
            ++p;
            closed = true;
            break;
        }
        m_tokenText += m_text.at(p++);
    }
    if (!closed)
        SetError(QStringLiteral("String value end error"));
}

// An operator or punctuation mark starting at the current position; ctEnd when the character starts none.
int TCalcul::ReadOperator() {
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    const char16_t u = m_text.at(p).unicode();
    switch (u) {
    case '-':
        // A minus right after the start or "(" belongs to the number behind it.
        if (p + 1 < n && IsDigit(m_text.at(p + 1)) && (m_lastToken == ctEnd || m_lastToken == ctOpen)) {
            ++p;
            ReadNumber();
            m_tokenText.prepend(QLatin1Char('-'));
            return ctNumber;
        }
        ++p;
        return ctMinus;
    case '+': ++p; return ctPlus;
    case '*': ++p; return ctTimes;
    case '/': ++p; return ctDivide;
    case '^': ++p; return ctPower;
    case '(': ++p; return ctOpen;
    case ')': ++p; return ctClose;
    case ',': ++p; return ctComma;
    case ';': ++p; return ctSemicolon;
    case '=': ++p; return ctEqual;
    case '<':
        ++p;
        if (p < n && m_text.at(p) == QLatin1Char('=')) {
            ++p;
            return ctLessEqual;
        }
        if (p < n && m_text.at(p) == QLatin1Char('>')) {
            ++p;
            return ctNotEqual;
        }
        return ctLess;
    case '>':
        ++p;
        if (p < n && m_text.at(p) == QLatin1Char('=')) {
            ++p;
            return ctGreaterEqual;
        }
        return ctGreater;
    case '|':
        // A single "|" and a double "||" both mean concatenation.
        ++p;
        if (p < n && m_text.at(p) == QLatin1Char('|'))
            ++p;
        return ctConcat;
    default: return ctEnd;
    }
}

// A set ends at a "]" followed by a blank, else at "];", else at a "]" ending the formula.
int TCalcul::ReadSet() {
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    qsizetype end = m_text.indexOf(QLatin1String("] "), p);
    if (end < 0)
        end = m_text.indexOf(QLatin1String("];"), p);
    if (end < 0 && m_text.endsWith(QLatin1Char(']')))
        end = n - 1;
    if (end < 0) {
        SetError(QStringLiteral("Invalid set parameter [..]"));
        p = n;
        return ctEnd;
    }
    m_tokenText = m_text.mid(p, end - p + 1);
    p = end + 1;
    return ctName;
}

// A name, a function call "name(" or an assignment "name:=expression".
int TCalcul::ReadName() {
    const qsizetype n = m_text.size();
    qsizetype& p = m_position;
    const qsizetype start = p;
    if (m_text.at(p) == QLatin1Char('\'')) {
        // A name in single quotes holds any characters up to the closing quote.
        const qsizetype close = m_text.indexOf(QLatin1Char('\''), p + 1);
        if (close < 0) {
            SetError(QStringLiteral("Invalid varaible name ") + m_text.mid(start));
            p = n;
            return ctEnd;
        }
        p = close + 1;
    } else {
        ++p;
        while (p < n && (IsLetter(m_text.at(p)) || IsDigit(m_text.at(p)) || m_text.at(p) == QLatin1Char('_') ||
                         m_text.at(p) == QLatin1Char('.')))
            ++p;
    }
    const QString name = m_text.mid(start, p - start);
    if (p < n && m_text.at(p) == QLatin1Char('(')) {
        m_tokenText = name + QLatin1Char('(');
    } else if (p + 1 < n && m_text.at(p) == QLatin1Char(':') && m_text.at(p + 1) == QLatin1Char('=')) {
        // An assignment: its expression runs to the first ";" outside quotes; it is worked
        // out when the evaluation reaches the name.
        const qsizetype from = p + 2;
        qsizetype to = from;
        bool quoted = false;
        for (; to < n; ++to) {
            if (m_text.at(to) == QLatin1Char('"'))
                quoted = !quoted;
            else if (m_text.at(to) == QLatin1Char(';') && !quoted)
                break;
        }
        // For example, "x:=2+3; x*2" adds "@@x=[2+3]" and leaves the token "@@x". The position
        // then skips the expression, so the parser sees the name as an operand, followed by the
        // ";".
        Variables << kMarker + name + QLatin1String("=[") + m_text.mid(from, to - from) + QLatin1Char(']');
        m_tokenText = kMarker + name;
        p = to;
    } else {
        m_tokenText = name;
    }
    return ctName;
}

// A name read as a function ("name(") or a word operator turns into its own token code.
int TCalcul::ClassifyName() {
    // One-character names are never functions or keywords.
    if (m_tokenText.size() <= 1)
        return ctName;
    const QString lower = m_tokenText.toLower();
    if (lower.endsWith(QLatin1Char('('))) {
        // The lower-case name, including its "(", selects the function; keywords match in any
        // case, so "AND" also works.
        const int function = CalcFunctions::CodeOf(lower);
        if (!function)
            SetError(QStringLiteral("Invalid function ") + m_tokenText + QStringLiteral("...)"));
        return function ? function : ctName;
    }
    static const QHash<QString, int> keywords = {
        {QStringLiteral("and"), ctAnd},          {QStringLiteral("div"), ctDiv}, {QStringLiteral("in"), ctIn},
        {QStringLiteral("like"), ctLike},        {QStringLiteral("mod"), ctMod}, {QStringLiteral("or"), ctOr},
        {QStringLiteral("wildcard"), ctWildcard}};
    return keywords.value(lower, ctName);
}

void TCalcul::ReadToken() {
    SkipBlanks();
    m_tokenText.clear();
    int code = ctEnd;
    if (m_position < m_text.size()) {
        const QChar ch = m_text.at(m_position);
        if (ch == QLatin1Char('"')) {
            ReadString();
            code = ctString;
        } else if (IsDigit(ch)) {
            ReadNumber();
            code = ctNumber;
        } else if (ch == QLatin1Char('[')) {
            code = ReadSet();
        } else if (IsLetter(ch) || ch == QLatin1Char('_') || ch == QLatin1Char('\'')) {
            code = ReadName();
        } else {
            // Any other character that is no operator starts no token: the formula ends there.
            code = ReadOperator();
        }
    }
    if (code == ctName)
        code = ClassifyName();
    // The previous token is kept so that ParseTerm can tell a unary sign from a binary one.
    m_prevToken = m_lastToken;
    m_lastToken = code;
}

// expression := term { ("+" | "-") term }; it ends at the end of the formula or at ")".
TCalcNode* TCalcul::ParseExpression() {
    TCalcNode* left = ParseTerm();
    while (!Failed) {
        const int code = m_lastToken;
        if (code == ctEnd)
            break;
        // The ")" is left for ParseFactor to consume; only the depth is paired here. In "1+2)"
        // depth becomes -1, and in "(1+2" it stays 1; either way Prepare drops the tree and
        // Calculate reports "Invalid formula (..)".
        if (code == ctClose) {
            --m_depth;
            break;
        }
        if (code != ctPlus && code != ctMinus) {
            // Two operands without an operator between them have no meaning.
            SetError(QStringLiteral("Invalid expression"));
            break;
        }
        ReadToken();
        TCalcNode* right = ParseTerm();
        TCalcNode* node = NewNode(code);
        node->Left = left;
        node->Right = right;
        left = node;
    }
    return left;
}

// term := [ "+" | "-" ] factor { operator factor }; every operator but "+", "-" and "^" is at this level.
TCalcNode* TCalcul::ParseTerm() {
    int sign = 0;
    // A sign is unary only after the start, "(" or another sign; in "2--3" the second minus is
    // unary, giving 2-(-3) = 5.
    if ((m_lastToken == ctPlus || m_lastToken == ctMinus) &&
        (m_prevToken == ctEnd || m_prevToken == ctOpen || m_prevToken == ctPlus || m_prevToken == ctMinus)) {
        sign = m_lastToken;
        ReadToken();
    }
    TCalcNode* left = ParseFactor();
    while (!Failed &&
           (m_lastToken == ctTimes || m_lastToken == ctDivide || (m_lastToken >= 200 && m_lastToken <= 255))) {
        const int code = m_lastToken;
        ReadToken();
        TCalcNode* right = ParseFactor();
        TCalcNode* node = NewNode(code);
        node->Left = left;
        node->Right = right;
        left = node;
    }
    // The negation applies to the whole term, so in "1+-a*b" it negates a*b.
    if (sign == ctMinus && !Failed) {
        TCalcNode* node = NewNode(ctNegate);
        node->Left = left;
        left = node;
    }
    return left;
}

// factor := "(" expression ")" | function "(" expression ")" | number | string | name, then { "^" exponent }.
TCalcNode* TCalcul::ParseFactor() {
    if (Failed)
        return nullptr;
    // ParseFactor, ParseExpression and ParseTerm recurse into each other, so this counter bounds
    // the nesting of parentheses and calls. After the error the count is not restored, but the
    // failed parse is dropped anyway.
    if (++m_nesting > calc_limits::kMaxParseNesting) {
        SetError(QString());
        return nullptr;
    }
    TCalcNode* node = nullptr;
    const int code = m_lastToken;
    if (code == ctOpen) {
        ++m_depth;
        ReadToken();
        node = ParseExpression();
        if (m_lastToken == ctClose)
            ReadToken();
    } else if (CalcFunctions::IsFunction(code)) {
        // The node keeps the token text, such as "copy(", and its argument expression becomes
        // Left.
        node = NewNode(code, m_tokenText);
        ReadToken();
        if (m_lastToken != ctOpen) {
            SetError(QString());
        } else {
            ++m_depth;
            ReadToken();
            node->Left = ParseExpression();
            if (m_lastToken == ctClose)
                ReadToken();
        }
    } else if (code == ctNumber || code == ctString || code == ctName) {
        node = NewNode(code, m_tokenText);
        ReadToken();
    } else if (code == ctPower) {
        SetError(QString());
    } else {
        SetError(QStringLiteral("? operand "));
    }
    // An exponent is one number, string or name, optionally in parentheses: "2^(1+1)" fails,
    // "2^3^2" is (2^3)^2 = 64, and "-2^2" is (-2)^2 = 4 because "-2" is read as a literal.
    while (!Failed && m_lastToken == ctPower) {
        ReadToken();
        const bool parenthesised = m_lastToken == ctOpen;
        if (parenthesised)
            ReadToken();
        if (m_lastToken != ctNumber && m_lastToken != ctString && m_lastToken != ctName) {
            SetError(QStringLiteral("Invalid values"));
            break;
        }
        TCalcNode* exponent = NewNode(m_lastToken, m_tokenText);
        ReadToken();
        if (parenthesised) {
            if (m_lastToken != ctClose) {
                SetError(QString());
                break;
            }
            ReadToken();
        }
        TCalcNode* power = NewNode(ctPower);
        power->Left = node;
        power->Right = exponent;
        node = power;
    }
    --m_nesting;
    return node;
}

void TCalcul::Prepare() {
    FreeTree();
    Failed = false;
    ErrorText.clear();
    // The test clock m_now, when set, replaces the current time; date, now and time are refreshed
    // on every run and overwrite any entries with the same names.
    const double now = uFunctions::DateTimeValue(m_now ? m_now() : QDateTime::currentDateTime());
    SetBuiltInVariable(QStringLiteral("date"), uFunctions::DateToText(now));
    SetBuiltInVariable(QStringLiteral("now"), uFunctions::DateTimeToText(now));
    SetBuiltInVariable(QStringLiteral("time"), uFunctions::TimeToText(now));
    m_prevToken = ctEnd;
    m_lastToken = ctEnd;
    m_position = 0;
    m_depth = 0;
    m_nesting = 0;
    ReadToken();
    m_root = ParseExpression();
    // The root starts with the kind Calculate guessed; evaluation may change it.
    if (m_root)
        m_root->Kind = ResultKind;
    if (m_depth != 0 || Failed)
        FreeTree();
}

bool TCalcul::Calculate(QString& result) {
    RunGuard run;
    // Any quote in the formula makes the result text until evaluation says otherwise.
    ResultKind = Formula.contains(QLatin1Char('"')) ? 2 : 1;
    // Trailing blanks and semicolons are cut from Formula itself, so "1+2; ;" is kept as "1+2".
    while (!Formula.isEmpty() && (Formula.endsWith(QLatin1Char(' ')) || Formula.endsWith(QLatin1Char(';'))))
        Formula.chop(1);
    try {
        g_budget -= Formula.size();
        m_text = WrapArguments(Formula);
        Prepare();
        // Exceeding the run count stops formulas whose assignments reach themselves again.
        if (g_runs > calc_limits::kMaxNestedRuns || g_budget < 0)
            SetError(QString());
        QString value;
        if (!Failed) {
            if (!m_root)
                SetError(QStringLiteral("Invalid formula (..)"));
            else
                value = TCalcEvaluator(*this).Evaluate(m_root);
        }
        if (!Failed) {
            // A root whose kind is still 0 gives a number. A text result is returned in quotes, so
            // abc comes back as "abc"; on failure result is left untouched.
            ResultKind = m_root->Kind ? m_root->Kind : 1;
            if (ResultKind == 2 && !IsQuoted(value))
                value = Quoted(value);
            result = value;
            return true;
        }
    } catch (...) { // a raised failure of any step fails the run; it never reaches the caller
        SetError(QString());
    }
    return false;
}

// ---- evaluation ----

QString TCalcEvaluator::Evaluate(TCalcNode* node) {
    if (c.Failed)
        return {};
    if (!node) {
        c.SetError(QStringLiteral("Invalid formula (..)"));
        return {};
    }
    DepthGuard depth;
    if (depth.Exceeded()) {
        c.SetError(QString());
        return {};
    }
    if (const quint8 kind = CalcFunctions::KindOf(node->Code))
        node->Kind = kind;
    QString value = EvaluateNode(node);
    if (value.size() > calc_limits::kMaxText)
        throw ECalcError();
    return value;
}

QString TCalcEvaluator::EvaluateNode(TCalcNode* node) {
    const int code = node->Code;
    switch (code) {
    case ctPlus:
    case ctMinus:
    case ctTimes: {
        const double a = c.ToNumber(Evaluate(node->Left));
        const double b = c.ToNumber(Evaluate(node->Right));
        if (c.Failed)
            return {};
        return TCalcul::FormatNumber(code == ctPlus ? a + b : code == ctMinus ? a - b : a * b);
    }
    case ctDivide: {
        // The divisor is evaluated first. Below 1e-8 in magnitude it gives "0" without evaluating
        // the left side, so "5/0" is "0" and an assignment on the left does not run.
        const double b = c.ToNumber(Evaluate(node->Right));
        if (std::fabs(b) < 1e-8)
            return QStringLiteral("0");
        const double a = c.ToNumber(Evaluate(node->Left));
        if (c.Failed)
            return {};
        return TCalcul::FormatNumber(a / b);
    }
    case ctNumber:
    case ctString: return node->Text;
    case ctName:
        if (node->Text.startsWith(QLatin1Char('[')))
            return node->Text.trimmed();
        return EvaluateName(node);
    case ctNegate: {
        const double a = c.ToNumber(Evaluate(node->Left));
        return c.Failed ? QString() : TCalcul::FormatNumber(-a);
    }
    case ctPower: {
        const double a = c.ToNumber(Evaluate(node->Left));
        const double b = c.ToNumber(Evaluate(node->Right));
        return c.Failed ? QString() : TCalcul::FormatNumber(Power(a, b));
    }
    case ctDiv: {
        // Integer division truncates toward zero: "7 div 2" is 3 and "-7 div 2" is -3; a zero
        // divisor gives "0" without evaluating the left side.
        const qint64 b = c.ToInt(Evaluate(node->Right));
        if (b == 0)
            return QStringLiteral("0");
        const qint64 a = c.ToInt(Evaluate(node->Left));
        return c.Failed ? QString() : TCalcul::FormatNumber(double(a / b));
    }
    case ctMod: {
        const qint64 a = c.ToInt(Evaluate(node->Left));
        const qint64 b = c.ToInt(Evaluate(node->Right));
        if (c.Failed)
            return {};
        // A zero divisor fails the run. Otherwise the remainder takes the sign of the dividend:
        // "-7 mod 2" is -1.
        if (b == 0)
            throw ECalcError();
        return TCalcul::FormatNumber(double(a % b));
    }
    case ctConcat: {
        // The right side is evaluated before the left, which matters when either side holds an
        // assignment.
        const QString right = Evaluate(node->Right);
        const QString left = Evaluate(node->Left);
        return left + right;
    }
    case ctIn: return EvaluateIn(node);
    // A value counts as true when it is at least 1, so 0.5 is false. The right side is evaluated
    // only when the left does not already decide the result.
    case ctAnd: {
        if (c.ToNumber(Evaluate(node->Left)) < 1)
            return QStringLiteral("0");
        return c.ToNumber(Evaluate(node->Right)) >= 1 ? QStringLiteral("1") : QStringLiteral("0");
    }
    case ctOr: {
        if (c.ToNumber(Evaluate(node->Left)) >= 1)
            return QStringLiteral("1");
        return c.ToNumber(Evaluate(node->Right)) >= 1 ? QStringLiteral("1") : QStringLiteral("0");
    }
    case ctEqual:
    case ctNotEqual: {
        const QString left = Evaluate(node->Left);
        const QString right = Evaluate(node->Right);
        // Equality compares the texts exactly, so 1 = 1.0 gives "0", while <= compares the two
        // numerically.
        return (left == right) == (code == ctEqual) ? QStringLiteral("1") : QStringLiteral("0");
    }
    case ctLess:
    case ctLessEqual:
    case ctGreater:
    case ctGreaterEqual: return EvaluateCompare(node);
    case ctLike:
    case ctWildcard: return EvaluatePattern(node);
    case ctComma:
        // Arguments are taken by the call they belong to; a list anywhere else has no meaning.
        c.SetError(QString());
        return {};
    // The left side is kept only for its effects, such as assignments; the result is the right
    // side.
    case ctSemicolon: Evaluate(node->Left); return Evaluate(node->Right);
    default:
        if (CalcFunctions::IsFunction(code))
            return EvaluateFunction(node);
        c.SetError(QStringLiteral("Internal error oper code ") + QString::number(code));
        return {};
    }
}

// Returns the first entry whose name before its first "=" matches regardless of case; an entry
// without "=" is matched as a whole.
int TCalcEvaluator::FindVariable(const QString& name) const {
    for (int i = 0; i < c.Variables.size(); ++i) {
        const QString& entry = c.Variables.at(i);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QStringView entryName = eq < 0 ? QStringView(entry) : QStringView(entry).left(eq);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The value is stored as given, quotes included, and replaces any entry with the same name.
void TCalcEvaluator::StoreVariable(const QString& name, const QString& value) {
    const QString line = name + QLatin1Char('=') + value;
    const int index = FindVariable(name);
    if (index >= 0)
        c.Variables[index] = line;
    else
        c.Variables << line;
}

// The nested calculator gets a copy of the variables; changes it makes to its own list are not
// copied back. Its Calculate counts toward the run limit and draws on the shared budget.
QString TCalcEvaluator::RunNested(const QString& formula, quint8& kind, bool& ok) {
    TCalcul nested(c.m_now);
    nested.Variables = c.Variables;
    nested.Formula = formula;
    QString result;
    ok = nested.Calculate(result);
    kind = nested.ResultKind;
    return ok ? result : QString();
}

QString TCalcEvaluator::EvaluateName(TCalcNode* node) {
    const QString& name = node->Text;
    const QChar first = name.isEmpty() ? QChar() : name.at(0);
    // A name must start with a single quote, a character between 'A' and 'z', or the
    // pending-assignment marker.
    if (!(first == QLatin1Char('\'') || (first >= QLatin1Char('A') && first <= QLatin1Char('z')) ||
          name.startsWith(kMarker))) {
        c.SetError(QStringLiteral("Unknown variable:") + name + QStringLiteral(", invalid character in name"));
        return {};
    }
    const int index = FindVariable(name);
    if (index < 0) {
        c.SetError(QStringLiteral("Unknown variable:") + name);
        return {};
    }
    const QString entry = c.Variables.at(index);
    QString value = entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
    // For "@@x=[2+3]", "2+3" runs nested and gives "5". The marked entry is replaced by "x=5", and
    // "5" is returned, so a later x reads 5. A failed nested run stores an empty value and marks
    // the node as text.
    if (name.startsWith(kMarker)) {
        // A pending assignment: worked out now, in a calculator of its own, and kept as a variable.
        if (value.startsWith(QLatin1Char('[')) && value.endsWith(QLatin1Char(']')) && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        quint8 kind = 2;
        bool ok = false;
        const QString result = RunNested(value.trimmed(), kind, ok);
        c.Variables.removeAt(index);
        StoreVariable(name.mid(kMarker.size()), result);
        node->Kind = ok ? kind : 2;
        // A text result arrives quoted from Calculate; it is stored quoted but returned bare.
        return ok && kind == 2 ? Unquoted(result) : result;
    }
    while (value.startsWith(QLatin1Char(' ')))
        value.remove(0, 1);
    // A value in quotes is text and loses them; an empty value is text too, and anything else is a
    // number.
    if (value.startsWith(QLatin1Char('"'))) {
        value.remove(0, 1);
        if (value.endsWith(QLatin1Char('"')))
            value.chop(1);
        node->Kind = 2;
    } else {
        node->Kind = value.isEmpty() ? 2 : 1;
    }
    return value;
}

QString TCalcEvaluator::EvaluateIn(TCalcNode* node) {
    QString left = Evaluate(node->Left);
    QString set = Evaluate(node->Right).trimmed();
    if (c.Failed)
        return {};
    if (!(set.startsWith(QLatin1Char('[')) && set.endsWith(QLatin1Char(']')) && set.size() >= 2)) {
        c.SetError(QStringLiteral("Invalid parameter for operation in [..]"));
        return {};
    }
    // Both texts are normalised before the search: the set is fenced with commas, and blanks,
    // quotes and ".0" or ".00" next to commas are removed. So 2.0 in [1, 2, 3] compares "2" with
    // ",1,2,3," and gives "1", and "b" in ["a","b"] also gives "1".
    set = QLatin1Char(',') + set.mid(1, set.size() - 2) + QLatin1Char(',');
    const qsizetype zero = left.indexOf(QLatin1String(".0"));
    if (zero >= 0 && (left.mid(zero) == QLatin1String(".0") || left.mid(zero) == QLatin1String(".00")))
        left.truncate(zero);
    set.replace(QLatin1String(" ,"), QLatin1String(","));
    set.replace(QLatin1String(", "), QLatin1String(","));
    set.replace(QLatin1String(",\""), QLatin1String(","));
    set.replace(QLatin1String("\","), QLatin1String(","));
    set.replace(QLatin1String(".0,"), QLatin1String(","));
    set.replace(QLatin1String(".00,"), QLatin1String(","));
    return set.contains(QLatin1Char(',') + left + QLatin1Char(',')) ? QStringLiteral("1") : QStringLiteral("0");
}

QString TCalcEvaluator::EvaluatePattern(TCalcNode* node) {
    const QString text = Evaluate(node->Left);
    QString pattern = Evaluate(node->Right);
    if (c.Failed)
        return {};
    if (node->Code == ctLike) {
        // like takes % and _, which become * and ?: "ab%" becomes "ab*". wildcard passes its
        // pattern through unchanged.
        pattern.replace(QLatin1Char('%'), QLatin1Char('*'));
        pattern.replace(QLatin1Char('_'), QLatin1Char('?'));
    }
    return CalcFunctions::MatchesMask(text, pattern) ? QStringLiteral("1") : QStringLiteral("0");
}

// Numbers compare as numbers; when either side is no number, the texts compare by the user's collation.
// (The sides are not evaluated a second time: an assignment among them must run once.)
QString TCalcEvaluator::EvaluateCompare(TCalcNode* node) {
    const QString left = Evaluate(node->Left);
    const QString right = Evaluate(node->Right);
    if (c.Failed)
        return {};
    double a = 0;
    double b = 0;
    int order = 0;
    // Both sides must parse as decimals, commas allowed, to compare numerically, so 10 < 9 gives
    // "0"; otherwise the comparison uses the collation of the default QLocale.
    if (ParseDecimal(left, a) && ParseDecimal(right, b)) {
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        const int cmp = QCollator(QLocale()).compare(left, right);
        order = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
    }
    bool answer = false;
    switch (node->Code) {
    case ctLess: answer = order < 0; break;
    case ctLessEqual: answer = order <= 0; break;
    case ctGreater: answer = order > 0; break;
    // The default branch serves ">=".
    default: answer = order >= 0; break;
    }
    return answer ? QStringLiteral("1") : QStringLiteral("0");
}
