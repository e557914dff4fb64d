/*
 * Keeps an ini document as a list of sections. Each section is a list of lines that store their
 * whole "key=value" text with the position of the first "=", so the key and the value are both
 * views into one string. Every lookup is a linear, case-insensitive scan. The typed readers and
 * writers all go through ReadString and WriteString plus the text conversions. SetStrings builds
 * the lists from file lines, and GetStrings turns them back into lines.
 */
#include "core/config/VelmorMemIniFile.h"

#include <charconv>
#include <cmath>

namespace {
namespace inifile_detail {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal number with "." as the only separator: [sign] digits [. digits] [e [sign] digits], at least
// one digit before the exponent. Anything else (a comma, a thousands separator, "inf") is refused.
bool IsDecimalNumber(QStringView s) {
    // Examples: "-1.5E3", ".5" and "5." pass; "1,5" fails, "1.5e" fails for lack of exponent
    // digits, and "e3" fails for lack of a digit before it.
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && IsDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace inifile_detail
} // namespace

TVelmorMemIniFile::TVelmorMemIniFile(QString fileName) : fileName_(std::move(fileName)) {}

// Section names are unique without regard to case, because sections are only appended after this
// search fails, so the first match is the only one.
TVelmorMemIniFile::Section* TVelmorMemIniFile::findSection(const QString& name) {
    for (Section& s : sections_) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const TVelmorMemIniFile::Section* TVelmorMemIniFile::findSection(const QString& name) const {
    return const_cast<TVelmorMemIniFile*>(this)->findSection(name);
}

// Only lines with an "=" can match, so lines kept without one are never found. Key lines may
// repeat, since SetStrings does not merge them, and the first one wins.
qsizetype TVelmorMemIniFile::findKey(const Section& s, const QString& key) {
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        const Line& l = s.lines[i];
        if (l.eq >= 0 && l.name().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TVelmorMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = findSection(section)) {
        const qsizetype i = findKey(*s, key);
        if (i >= 0)
            return s->lines[i].text.mid(s->lines[i].eq + 1);
    }
    return def;
}

void TVelmorMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    // The line takes the caller's spelling of the key.
    Line line{key + u'=' + value, key.size()};
    // An existing line keeps its place in the section; a new key goes last.
    const qsizetype i = findKey(*s, key);
    if (i >= 0)
        s->lines[i] = std::move(line);
    else
        s->lines.append(std::move(line));
}

std::optional<int> TVelmorMemIniFile::TextToInteger(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // A digit must follow the prefix: "0x" alone falls to the decimal path, where the "x" is
    // refused.
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        // Hexadecimal covers the full 32 bits: 0xFFFFFFFF is -1, as stored colours expect.
        const QStringView digits = QStringView(t).mid(2);
        for (QChar c : digits) {
            if (!inifile_detail::IsDigit(c) && !((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        const qulonglong v = digits.toULongLong(&ok, 16);
        // Values past 32 bits, such as 0x1FFFFFFFF, are refused, not cut.
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        return int(quint32(v));
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A sign is allowed only as the first character, and inner blanks as in "1 2" are refused.
        // Empty text, a lone sign and values outside int such as "2147483648" pass this loop and
        // then fail in toInt.
        if (!inifile_detail::IsDigit(t[i]) && !(i == 0 && (t[i] == u'+' || t[i] == u'-')))
            return std::nullopt;
    }
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

int TVelmorMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    return TextToInteger(ReadString(section, key, QString())).value_or(def);
}

void TVelmorMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TVelmorMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any integer other than 0 is true, so "2" and "-1" read true; unreadable text like "true"
    // gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TVelmorMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TVelmorMemIniFile::FloatToText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // Round to 15 significant digits first, then choose the fixed or the scientific form from the
    // rounded exponent: fixed while there are at most 15 digits before the point and the value is at
    // least 0.00001.
    char buf[64];
    // Precision 14 in scientific form gives 15 significant digits, rounded once here; trailing
    // zeros are dropped below.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view sci(buf, size_t(r.ptr - buf)); // d.dddddddddddddde±xx
    const size_t ePos = sci.find('e');
    std::string digits;
    digits += sci[0];
    digits += sci.substr(2, ePos - 2);
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // Traced: 6.5 gives digits "65" and exponent 0, so "6.5"; 1000 gives "1" and 3, padded to
    // "1000"; 0.125 gives "125" and -1, so "0.125"; 0.000001 gives "1E-6". Rounding can move the
    // exponent: 999999999999999.9 rounds to "1" with exponent 15 and is written "1E15".
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent >= 0) {
        const size_t intDigits = size_t(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits);
            out += '.';
            out += digits.substr(intDigits);
        }
    } else {
        out += "0.";
        out.append(size_t(-exponent - 1), '0');
        out += digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

std::optional<double> TVelmorMemIniFile::TextToFloat(const QString& text) {
    const QString t = text.trimmed();
    if (!inifile_detail::IsDecimalNumber(t))
        return std::nullopt;
    bool ok = false;
    const double v = t.toLatin1().toDouble(&ok); // C locale, whatever the user's settings
    // An overflow such as "1e400" is refused here and reads as the default.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double TVelmorMemIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    return TextToFloat(ReadString(section, key, QString())).value_or(def);
}

void TVelmorMemIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToText(value));
}

QStringList TVelmorMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section)) {
        for (const Line& l : s->lines) {
            // eq > 0 leaves out lines with no "=" and lines whose key is empty, such as "=x".
            if (l.eq > 0)
                keys.append(l.name().toString());
        }
    }
    return keys;
}

QStringList TVelmorMemIniFile::ReadSections() const {
    QStringList names;
    names.reserve(sections_.size());
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList TVelmorMemIniFile::ReadSectionValues(const QString& section) const {
    QStringList lines;
    if (const Section* s = findSection(section)) {
        for (const Line& l : s->lines)
            lines.append(l.text);
    }
    return lines;
}

bool TVelmorMemIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }

bool TVelmorMemIniFile::ValueExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

void TVelmorMemIniFile::EraseSection(const QString& section) {
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (sections_[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            sections_.removeAt(i);
            return;
        }
    }
}

void TVelmorMemIniFile::DeleteKey(const QString& section, const QString& key) {
    if (Section* s = findSection(section)) {
        const qsizetype i = findKey(*s, key);
        // Only the first matching line is removed; a later repeat of the key, which SetStrings can
        // keep, then becomes the one read.
        if (i >= 0)
            s->lines.removeAt(i);
    }
}

void TVelmorMemIniFile::Clear() { sections_.clear(); }

QStringList TVelmorMemIniFile::GetStrings() const {
    QStringList out;
    for (const Section& s : sections_) {
        out.append(u'[' + s.name + u']');
        for (const Line& l : s.lines)
            out.append(l.text);
        out.append(QString());
    }
    return out;
}

void TVelmorMemIniFile::SetStrings(const QStringList& lines) {
    sections_.clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString s = raw.trimmed();
        if (s.isEmpty() || s.startsWith(u';'))
            continue;
        // A header needs both brackets, and the name inside is trimmed, so "[ Main ]" opens
        // section "Main". A name already seen continues that section under its first spelling.
        if (s.startsWith(u'[') && s.endsWith(u']') && s.size() >= 2) {
            const QString name = s.mid(1, s.size() - 2).trimmed();
            current = findSection(name);
            if (!current) {
                sections_.append(Section{name, {}});
                current = &sections_.last();
            }
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = s.indexOf(u'=');
        if (eq < 0) {
            // A line without "=" is kept as text with eq -1: GetStrings writes it back and
            // ReadSectionValues lists it, but it is never found as a key.
            current->lines.append(Line{s, -1});
        } else {
            const QString key = s.left(eq).trimmed();
            // Blanks around the key and the value are removed, so "Name = Shop" is stored as
            // "Name=Shop" with eq 4.
            current->lines.append(Line{key + u'=' + s.mid(eq + 1).trimmed(), key.size()});
        }
    }
}
