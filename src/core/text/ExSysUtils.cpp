/*
 * Small text helpers for the rest of the program: tokens cut off the front or back of a string,
 * 1-based searches, a string form of TextFont, word capitalisation, date and time patterns, and
 * numbers written with a dot whatever the locale. The Fetch functions change the string they are
 * given, so a caller loops until it is empty, as ListContains and StrToFont do. A conversion that
 * cannot read its text throws ConvertError with a translated message that quotes the text as
 * given.
 */
#include "core/text/ExSysUtils.h"

#include "core/text/NumberFormat.h"
#include "core/text/Tr.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace ExSysUtils {

namespace {

int toInt(const QString& text) {
    bool ok = false;
    // Surrounding blanks are allowed, but an empty or blank text throws, so a missing numeric
    // field in StrToFont throws too.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConvertError(Tr(5120, QStringLiteral("'%1' is not a valid integer value")).arg(text));
    return value;
}

[[noreturn]] void notAFloat(const QString& text) {
    throw ConvertError(Tr(5121, QStringLiteral("'%1' is not a valid floating point value")).arg(text));
}

// [+-] digits [. digits] | [+-] . digits, then an optional exponent: what files write, nothing else
// (no group separators, no "inf" or "nan").
bool isPlainNumber(QByteArrayView s) {
    // Accepts for example 1., .5 and -3e7; rejects ., e5 and 1e.
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

// Zero-fills to at least width digits and never cuts: padded(7, 2) gives 07 and padded(123, 2)
// gives 123.
QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

ConvertError::ConvertError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// Returns the text up to the first separator and removes both from text: a;b;c gives a and leaves
// b;c. Without a separator, or with an empty one, the whole text is the token and text becomes
// empty.
QString FetchToken(QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    QString token;
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.left(at);
        text.remove(0, at + separator.size());
    }
    return token;
}

// The mirror of FetchToken from the end: a;b;c gives c and leaves a;b.
QString FetchLastToken(QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
    QString token;
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.mid(at + separator.size());
        text.truncate(at);
    }
    return token;
}

// Uses the closing-quote rule of DelimitedText::SplitFields but leaves the field untrimmed, and
// removes the separator from line along with the field.
QString FetchQuotedToken(QString& line, QChar separator) {
    const QChar quote = QLatin1Char('"');
    if (line.isEmpty())
        return {};
    QString field;
    if (line.at(0) != quote) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0) {
            field = line;
            line.clear();
        } else {
            field = line.left(at);
            line.remove(0, at + 1);
        }
    } else {
        // The closing quote is followed by the separator and ends an odd run of quotes (an even run
        // is doubled quotes inside the field).
        qsizetype close = -1;
        qsizetype run = 0;
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (line.at(i) != quote) {
                run = 0;
                continue;
            }
            ++run;
            if (run % 2 == 1 && i + 1 < line.size() && line.at(i + 1) == separator) {
                close = i;
                break;
            }
        }
        if (close >= 0) {
            field = line.mid(1, close - 1);
            line.remove(0, close + 2);
        } else {
            // Last field of the line: drop its closing quote, but never a character of the field
            // when the line ends without one.
            field = line.mid(1);
            if (field.endsWith(quote))
                field.chop(1);
            line.clear();
        }
    }
    field.replace(QLatin1String("\"\""), QLatin1String("\""));
    return field;
}

// Returns the 1-based position of the last match, so a search that finds nothing and an empty
// search both give 0.
qsizetype LastPos(const QString& search, const QString& text) {
    if (search.isEmpty())
        return 0;
    return text.lastIndexOf(search) + 1;
}

// Only a match lying wholly inside the first length characters counts; a length past the end
// searches the whole text.
qsizetype LastPosInPrefix(const QString& search, const QString& text, qsizetype length) {
    if (search.isEmpty() || length <= 0)
        return 0;
    return QStringView(text).left(length).lastIndexOf(search) + 1;
}

// Tokens are compared exactly and case-sensitively. The loop stops once rest is empty, so a
// trailing separator adds no empty token: "a;" does not contain the empty item, while "a;;b" does.
bool ListContains(const QString& list, const QString& item, const QString& separator) {
    QString rest = list;
    while (!rest.isEmpty()) {
        if (FetchToken(rest, separator) == item)
            return true;
    }
    return false;
}

qsizetype CountChar(QChar c, const QString& text) { return text.count(c); }

void DeleteChar(QString& text, QChar c) { text.remove(c); }

QString TruncateStr(const QString& text, qsizetype n) { return n <= 0 ? QString() : text.left(n); }

QString BoolToText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Only false, in any case and with blanks around it, reads as false; an empty text is true.
bool TextToBool(const QString& text) { return text.trimmed().toLower() != QLatin1String("false"); }

// Writes charset;color;face;pitch;size;styles, for example 1;0;Arial;0;10;bi for a bold italic
// font.
QString FontToStr(const TextFont& font) {
    QString styles;
    if (font.bold)
        styles += QLatin1Char('b');
    if (font.italic)
        styles += QLatin1Char('i');
    if (font.underline)
        styles += QLatin1Char('u');
    if (font.strikeOut)
        styles += QLatin1Char('s');
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(QString::number(font.charset), QString::number(font.color), font.face, QString::number(font.pitch),
             QString::number(font.size), styles);
}

TextFont StrToFont(const QString& text) {
    const QString separator = QStringLiteral(";");
    QString rest = text;
    TextFont font;
    const QString charset = FetchToken(rest, separator);
    // An empty charset reads as 1; any other value is cut to its low byte, so 256 becomes 0.
    font.charset = charset.isEmpty() ? 1 : (toInt(charset) & 0xFF);
    font.color = toInt(FetchToken(rest, separator));
    font.face = FetchToken(rest, separator);
    const int pitch = toInt(FetchToken(rest, separator));
    // A pitch outside 0 to 2 is still read but leaves font.pitch as TextFont starts it.
    if (pitch >= 0 && pitch <= 2)
        font.pitch = pitch;
    font.size = toInt(FetchToken(rest, separator));
    const QString styles = FetchToken(rest, separator);
    font.bold = styles.contains(QLatin1Char('b'));
    font.italic = styles.contains(QLatin1Char('i'));
    font.underline = styles.contains(QLatin1Char('u'));
    font.strikeOut = styles.contains(QLatin1Char('s'));
    return font;
}

// Lowercases every character and uppercases the first one and each one after a code point below
// 65, that is after blanks, digits and ASCII signs up to @. For example, hello-world 2nd becomes
// Hello-World 2Nd.
QString CapitalizeWords(const QString& text) {
    QString result;
    result.reserve(text.size());
    char32_t previous = 0;
    bool first = true;
    for (const char32_t c : text.toUcs4()) {
        char32_t mapped = QChar::toLower(c);
        if (first || previous < 65)
            mapped = QChar::toUpper(mapped);
        result += QStringView(QChar::fromUcs4(mapped));
        previous = c;
        first = false;
    }
    return result;
}

// Letters are read without regard to case, and a run of one letter forms one field, so in hh:mm
// both runs have length 2. Any other character is copied as it stands.
QString FormatDateTag(const QString& pattern, const QDateTime& at) {
    const QDate date = at.date();
    const QTime time = at.time();
    const QLocale locale;
    QString out;
    QChar lastLetter;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const char letter = c.toLatin1() >= 'a' && c.toLatin1() <= 'z' ? char(c.toLatin1() - 32) : c.toLatin1();
        if (letter < 'A' || letter > 'Z') {
            out += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern.at(i + count).toUpper() == QLatin1Char(letter))
            ++count;
        char token = letter;
        // M means minutes when the last letter field was H, even with other characters between
        // them: hh:mm gives minutes, while mm/hh gives month, then hour.
        if (token == 'M' && lastLetter == QLatin1Char('H'))
            token = 'N';
        lastLetter = QLatin1Char(token);
        switch (token) {
        // One or two Y give the last two digits of the year; three or more give the full year.
        case 'Y': out += count <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4); break;
        case 'M':
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += padded(date.month(), 2);
            else
                out += locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'D':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += padded(date.day(), 2);
            else
                out += locale.dayName(date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'H': out += count == 1 ? QString::number(time.hour()) : padded(time.hour(), 2); break;
        case 'N': out += count == 1 ? QString::number(time.minute()) : padded(time.minute(), 2); break;
        case 'S': out += count == 1 ? QString::number(time.second()) : padded(time.second(), 2); break;
        case 'Z': out += count == 1 ? QString::number(time.msec()) : padded(time.msec(), 3); break;
        // Letters with no meaning here are copied in the case they were written.
        default: out += pattern.mid(i, count); break;
        }
        i += count;
    }
    return out;
}

void ExpandDateTags(QString& text) { ExpandDateTags(text, QDateTime::currentDateTime()); }

// Replaces each <pattern> with FormatDateTag's output and drops the brackets, copying the text
// between tags. A < without a closing > takes the rest of the text as its pattern, so <hh:nn gives
// the same as <hh:nn>, for example 09:05.
void ExpandDateTags(QString& text, const QDateTime& at) {
    const qsizetype first = text.indexOf(QLatin1Char('<'));
    if (first < 0)
        return;
    QString out = text.left(first);
    qsizetype i = first;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        out += FormatDateTag(text.mid(open + 1, end - open - 1), at);
        i = end + 1;
    }
    text = out;
}

// Reads the dot form that files write, whatever the locale; a non-Latin-1 character becomes ? and
// fails the check.
double StrToFloatDot(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    if (!isPlainNumber(bytes))
        notAFloat(text);
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // A value too large for a double, such as 1e999, fails here rather than becoming infinity.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        notAFloat(text);
    return value;
}

QString FloatToStrDot(double value) { return NumberFormat::FormatGeneral(value, QStringLiteral(".")); }

QString FormatFloatDot(const QString& pattern, double value) {
    return NumberFormat::FormatNumber(value, pattern, QStringLiteral("."), QStringLiteral(","));
}

} // namespace ExSysUtils
