/*
 * Turns a theme file's bytes into text, names and role records. ThemeTextOf decodes the bytes to
 * CR LF text and deciphers it with ThemeKey when it holds no "[roles]". ThemeNameOfText reads the
 * display name from that text through an in-memory ini, and ListThemeFiles runs both on each file.
 * ParseThemeText cuts the same text at each "class=": parseBlock turns a block into an ordered key
 * list, and buttonOf, panelOf or labelOf convert its values. Number and colour failures are thrown
 * as BadValue and caught once per parse.
 */
#include "widgets/theme/ThemeFile.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/crypto/Cipher.h"
#include "core/money/ConvertError.h"
#include "core/util/ColorUtils.h"
#include "core/util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <limits>
#include <utility>

namespace Themes {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kClass = QStringLiteral("class=");

// The buffer is sized first, so appending never reallocates: {"a", "bc"} gives "a\r\nbc\r\n", 7
// characters. An empty list gives an empty text.
QString joinLines(const QStringList& lines) {
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += kLineBreak;
    }
    return text;
}

// The platform's trim: every character up to the blank goes at both ends.
QStringView trimControls(QStringView s) {
    // Both indices close in from the ends; a view holding only blanks and control characters
    // leaves from equal to to, which gives an empty slice.
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= ' ')
        ++from;
    while (to > from && s[to - 1].unicode() <= ' ')
        --to;
    return s.sliced(from, to - from);
}

// The block's keys in order, the last value of a key kept, an empty value dropping the key.
using NameValues = std::vector<std::pair<QString, QString>>;

// The linear search keeps keys in first-seen order. An empty value for a key not yet present adds
// nothing, and a key dropped and given again goes to the end.
void setValue(NameValues& list, const QString& key, const QString& value) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == key) {
            if (value.isEmpty())
                list.erase(it);
            else
                it->second = value;
            return;
        }
    }
    if (!value.isEmpty())
        list.emplace_back(key, value);
}

// The key runs to the next "=" wherever it is and the value to the next CR LF.
// "role=ok\r\nx\r\ncolor=red" gives role=ok and the key "x\r\ncolor" with value red, which no
// field reads. Keys are not trimmed, so "color = red" gives the key "color " and is ignored. A
// last piece without "=" is a key with an empty value and adds nothing.
NameValues parseBlock(QStringView block) {
    NameValues values;
    QStringView rest = trimControls(block);
    while (!rest.isEmpty()) {
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? rest : rest.left(eq)).toString().toLower();
        rest = eq < 0 ? QStringView() : rest.sliced(eq + 1);
        const qsizetype eol = rest.indexOf(kLineBreak);
        const QString value = (eol < 0 ? rest : rest.left(eol)).toString().toLower();
        rest = eol < 0 ? QStringView() : rest.sliced(eol + kLineBreak.size());
        setValue(values, key, value);
    }
    return values;
}

struct BadValue {
    QString key;
    QString value;
};

// Any value ThemeInteger rejects, such as "12px" or "1 2", ends the parse.
int integerOf(const QString& key, const QString& value) {
    const std::optional<int> n = ThemeInteger(value);
    if (!n)
        throw BadValue{key, value};
    return *n;
}

// Only ColorFromName's conversion error becomes BadValue; any other exception passes on to
// ParseThemeText's caller.
ColorRef colourOf(const QString& key, const QString& value) {
    try {
        return ColorFromName(value);
    } catch (const POSUtils::EConvertError&) {
        throw BadValue{key, value};
    }
}

// Values arrive lower-cased, so "FALSE" is false too; every other value, "0" and "no" included, is
// true.
bool booleanOf(const QString& value) { return value != QLatin1String("false"); }

VelmorButtons::TAlignment alignmentOf(const QString& value) {
    if (value == QLatin1String("right"))
        return VelmorButtons::taRightJustify;
    if (value == QLatin1String("center"))
        return VelmorButtons::taCenter;
    return VelmorButtons::taLeftJustify;
}

// Relies on these six styles following bsEncarta in this order in the enumeration: "shape" is i =
// 3 and gives bsEncarta + 3. An unknown name gives bsNormal, not an error.
VelmorButtons::TVelmorButtonStyle styleOf(const QString& value) {
    static const char* const names[] = {"encarta", "modern", "old", "shape", "quicken", "tool"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (value == QLatin1String(names[i]))
            return VelmorButtons::TVelmorButtonStyle(VelmorButtons::bsEncarta + i);
    }
    return VelmorButtons::bsNormal;
}

TPanelClass::GradientStyleValue gradientOf(const QString& value) {
    if (value == QLatin1String("topbottom"))
        return TPanelClass::gsTopBottom;
    if (value == QLatin1String("leftright"))
        return TPanelClass::gsLeftRight;
    return TPanelClass::gsNone;
}

// The keys every class reads; true when key was one of them.
bool setCommon(TColoredThemeClass& r, const QString& key, const QString& value) {
    if (key == QLatin1String("role"))
        r.Role = value;
    else if (key == QLatin1String("color"))
        r.Color = colourOf(key, value);
    else if (key == QLatin1String("fontsize"))
        r.FontSize = integerOf(key, value);
    else
        return false;
    return true;
}

// A key that matches no field is skipped, glued keys included. The first value that fails
// conversion throws, and the whole record is lost.
TButtonClass buttonOf(const NameValues& values) {
    TButtonClass r;
    for (const auto& [key, value] : values) {
        if (setCommon(r, key, value))
            continue;
        if (key == QLatin1String("cornerradious"))
            r.CornerRadious = integerOf(key, value);
        else if (key == QLatin1String("altitude"))
            r.Altitude = integerOf(key, value);
        else if (key == QLatin1String("alignment"))
            r.Alignment = alignmentOf(value);
        else if (key == QLatin1String("shadowcolor"))
            r.ShadowColor = colourOf(key, value);
        else if (key == QLatin1String("colorwhendown"))
            r.ColorWhenDown = colourOf(key, value);
        else if (key == QLatin1String("flat"))
            r.Flat = booleanOf(value);
        else if (key == QLatin1String("hottrackcolor"))
            r.HotTrackColor = colourOf(key, value);
        else if (key == QLatin1String("lightcolor"))
            r.LightColor = colourOf(key, value);
        else if (key == QLatin1String("usehtfont"))
            r.UseHotTrackFont = booleanOf(value);
        else if (key == QLatin1String("style"))
            r.Style = styleOf(value);
    }
    return r;
}

TPanelClass panelOf(const NameValues& values) {
    TPanelClass r;
    for (const auto& [key, value] : values) {
        if (setCommon(r, key, value))
            continue;
        if (key == QLatin1String("startcolor"))
            r.StartColor = colourOf(key, value);
        else if (key == QLatin1String("endcolor"))
            r.EndColor = colourOf(key, value);
        else if (key == QLatin1String("gradientstyle"))
            r.GradientStyle = gradientOf(value);
        else if (key == QLatin1String("slopeposition"))
            r.SlopePosition = integerOf(key, value);
        else if (key == QLatin1String("slopesize"))
            r.SlopeSize = integerOf(key, value);
    }
    return r;
}

TLabelClass labelOf(const NameValues& values) {
    TLabelClass r;
    for (const auto& [key, value] : values)
        setCommon(r, key, value);
    return r;
}

} // namespace

// Built on the first call. The length is passed explicitly, so all 33 bytes go into the array.
const QByteArray& ThemeKey() {
    // Changing it makes every enciphered theme unreadable.
    static const unsigned char bytes[33] = {0x1E, 0x86, 0x23, 0xEA, 0xCB, 0x93, 0x58, 0x2F, 0xF9, 0xF3, 0xF5,
                                            0xCB, 0x1A, 0x00, 0x7E, 0x82, 0xBB, 0xA3, 0x5F, 0xB9, 0x49, 0x8C,
                                            0x30, 0x6F, 0x5B, 0x05, 0xC7, 0xD6, 0x08, 0xF9, 0xC5, 0x2D, 0x38};
    static const QByteArray key(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return key;
}

// The "[roles]" test is case-sensitive. Otherwise the whole joined text, CR LF endings included,
// is deciphered as UTF-8. A failed check gives an empty text, which yields no name and no records.
// The deciphered bytes are decoded and joined again, so both forms come out as CR LF lines.
QString ThemeTextOf(const QByteArray& bytes) {
    const QString text = joinLines(ConfigFile::DecodeLines(bytes));
    if (text.contains(QLatin1String("[roles]")))
        return text;
    const std::optional<QByteArray> plain = Cipher::DecipherWithDigest(ThemeKey(), text.toUtf8());
    if (!plain)
        return {};
    return joinLines(ConfigFile::DecodeLines(*plain));
}

QString ReadThemeText(const QString& path) {
    QFile f(agFileUtils::LocalPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ThemeTextOf(f.readAll());
}

// Splitting on CR LF leaves one empty last line from the final line break, which holds no key.
QString ThemeNameOfText(const QString& text) {
    if (text.isEmpty())
        return {};
    TVelmorMemIniFile ini;
    ini.SetStrings(text.split(kLineBreak));
    return ini.ReadString(QStringLiteral("roles"), QStringLiteral("ThemeName"), QString());
}

// A block starts at any "class=", also one inside a longer word or a value. The word is the rest
// of that line, compared exactly, so "class=Button" or "class=button " matches none of the three
// kinds and its block is skipped. pos always moves past the found "class=", so the loop ends.
ThemeParse ParseThemeText(const QString& text) {
    ThemeParse out;
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos < all.size()) {
        const qsizetype at = all.indexOf(kClass, pos);
        if (at < 0)
            break;
        const qsizetype wordStart = at + kClass.size();
        const qsizetype eol = all.indexOf(kLineBreak, wordStart);
        const QStringView word = eol < 0 ? all.sliced(wordStart) : all.sliced(wordStart, eol - wordStart);
        const qsizetype blockStart = eol < 0 ? all.size() : eol + kLineBreak.size();
        const qsizetype next = all.indexOf(kClass, blockStart);
        const qsizetype blockEnd = next < 0 ? all.size() : next;
        const QStringView block = all.sliced(blockStart, blockEnd - blockStart);
        pos = blockEnd;

        if (word != QLatin1String("button") && word != QLatin1String("panel") && word != QLatin1String("label"))
            continue;
        const NameValues values = parseBlock(block);
        try {
            if (word == QLatin1String("button"))
                out.records.buttons.push_back(buttonOf(values));
            else if (word == QLatin1String("panel"))
                out.records.panels.push_back(panelOf(values));
            else
                out.records.labels.push_back(labelOf(values));
        } catch (const BadValue& bad) {
            // The reading stops here; the blocks before stay.
            out.error = ThemeValueError{bad.key, bad.value};
            break;
        }
    }
    return out;
}

// Leading spaces and tabs pass, but trailing ones fail because every later character must be a
// digit. The sign comes before "$" or "0x": "-$10" reads, "$-10" does not. At least one digit must
// follow, so "0x" alone fails.
std::optional<int> ThemeInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    // The check after each digit keeps the sum at or below 0xFFFFFFFF, so the 64-bit value cannot
    // overflow; "4294967296" fails at its last digit.
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(std::numeric_limits<quint32>::max()))
            return std::nullopt;
    }
    if (base == 10) {
        const qint64 v = negative ? -value : value;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(v);
    }
    // Hexadecimal fills the 32 bits, as "$FFFFFFFF" is -1.
    const quint32 bits = quint32(value);
    // A minus negates the 32 bits: "-$1" gives 0xFFFFFFFF, that is -1, and "-$FFFFFFFF" gives 1.
    return int(negative ? 0u - bits : bits);
}

// Each file is read, and deciphered when enciphered, in full just to find its name.
std::vector<ThemeFileEntry> ListThemeFiles(const QString& folder) {
    std::vector<ThemeFileEntry> entries;
    const QDir dir(agFileUtils::LocalPath(folder));
    const QStringList files = dir.entryList({QStringLiteral("*.thm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString name = ThemeNameOfText(ReadThemeText(dir.filePath(file)));
        if (!name.isEmpty())
            entries.push_back({name, file});
    }
    return entries;
}

} // namespace Themes
