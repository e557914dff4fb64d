/*
 * Turns theme-file colour words into ColorRef values and shifts colour brightness. ColorFromName
 * reads a "#" text through HexToInt, two digits per channel. Any other word is lowered and looked
 * up in a table built once on first use; a word not in the table gives 0, black.
 */
#include "core/util/ColorUtils.h"

#include "core/money/ConvertError.h"
#include "core/text/Tr.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QHash<QString, quint32>& namedColours() {
    // The lambda runs only on the first call; C++ initialises a function-local static
    // thread-safely.
    static const QHash<QString, quint32> names = [] {
        QHash<QString, quint32> h;
        const char* system[] = {
            "scrollbar",    "background",     "activecaption", "inactivecaption", "menu",
            "window",       "windowframe",    "menutext",      "windowtext",      "captiontext",
            "activeborder", "inactiveborder", "appworkspace",  "highlight",       "highlighttext",
            "btnface",      "btnshadow",      "graytext",      "btntext",         "inactivecaptiontext",
            "btnhighlight", "3ddkshadow",     "3dlight",       "infotext",        "infobk"};
        // Each name maps to kSystemFlag plus its position, so "btnface", the sixteenth, gives
        // 0xFF00000F, system colour 15.
        for (quint32 i = 0; i < std::size(system); ++i)
            h.insert(QLatin1String(system[i]), ColorRef::kSystemFlag + i);
        // Index 25 has no name.
        const char* later[] = {"hotlight", "gradientactivecaption", "gradientinactivecaption", "menuhighlight",
                               "menubar"};
        // This list starts at index 26, so "hotlight" gives system colour 26 and "menubar" gives
        // 30.
        for (quint32 i = 0; i < std::size(later); ++i)
            h.insert(QLatin1String(later[i]), ColorRef::kSystemFlag + 26 + i);
        // Values are 0x00BBGGRR, as ColorRef stores them: "red" is 0x0000FF, with red in the low
        // byte.
        const std::pair<const char*, quint32> plain[] = {
            {"black", 0x000000},  {"maroon", 0x000080},  {"green", 0x008000},      {"olive", 0x008080},
            {"navy", 0x800000},   {"purple", 0x800080},  {"teal", 0x808000},       {"gray", 0x808080},
            {"silver", 0xC0C0C0}, {"red", 0x0000FF},     {"lime", 0x00FF00},       {"yellow", 0x00FFFF},
            {"blue", 0xFF0000},   {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},       {"ltgray", 0xC0C0C0},
            {"dkgray", 0x808080}, {"white", 0xFFFFFF},   {"moneygreen", 0xC0DCC0}, {"skyblue", 0xF0CAA6},
            {"cream", 0xF0FBFF},  {"medgray", 0xA4A0A0}};
        for (const auto& [name, value] : plain)
            h.insert(QLatin1String(name), value);
        return h;
    }();
    return names;
}

} // namespace

int HexToInt(const QString& text) {
    const QString upper = text.toUpper();
    quint32 value = 0;
    for (const QChar c : upper) {
        int digit = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else
            throw POSUtils::EConvertError(Tr(5161, "'%1' is not a valid integer value").arg(text));
        // "1A" gives 1 * 16 + 10 = 26; an empty text skips the loop and gives 0.
        value = value * 16 + quint32(digit); // wraps like the platform's 32-bit integer
    }
    return int(value);
}

ColorRef ColorFromName(const QString& name) {
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1Char('#'))) {
        // mid gives a shorter or empty piece past the end of the text, so "#F" reads red as 15 and
        // green and blue as 0.
        const int red = HexToInt(lower.mid(1, 2));
        const int green = HexToInt(lower.mid(3, 2));
        const int blue = HexToInt(lower.mid(5, 2));
        // Red goes into the low byte: "#102030" gives 0x302010.
        return ColorRef(quint32(red + green * 256 + blue * 65536));
    }
    return ColorRef(namedColours().value(lower, 0));
}

namespace VCLUtils {

ColorRef AdjustColorBrightness(ColorRef color, int percent) {
    // Round half to even, as the platform rounds.
    const int d = int(std::nearbyint(percent * 256.0 / 100.0));
    auto shift = [d](int channel) { return std::clamp(channel + d, 0, 255); };
    // The channels come from the resolved colour, so a system colour gives a plain RGB result. The
    // clamp keeps 240 + 51 at 255.
    return ColorRef::Rgb(shift(color.red()), shift(color.green()), shift(color.blue()));
}

} // namespace VCLUtils
