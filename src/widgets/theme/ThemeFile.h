#pragma once
// Colour theme files ("<name>.thm" in the folder "Themes" beside the program): reading them, listing the
// themes of a folder, and cutting a theme's text into role records. Nothing here uses widgets; the theme
// manager (VelmorThemesMan.h) applies the records to the windows.
//
// A file is plain ini text when it contains "[roles]" (lower case, exactly); section "roles" names the
// theme (key ThemeName; a file without one is not listed). Any other file is taken as the enciphered form
// of the configuration file (Base64 cipher text, ";", Base64 MD5 digest of that text) under the themes'
// own key; a wrong digest or a text that is not that form reads as empty. Enciphered themes are only read.
//
// The body is a row of class blocks. Each starts with a line "class=button", "class=panel" or
// "class=label" (lower case, nothing after it) and runs to the next "class=". A block holds "key=value"
// lines; keys and values are lower-cased, a key given twice keeps its last value and an empty value drops
// the key. A blank line or a line without "=" inside a block glues itself to the next line's key, which
// then names nothing and is ignored (themes in use rely on this reading, so it stays). Blocks of another
// class word are dropped; a block without "role" applies to nothing.

#include "core/util/ColorRef.h"
#include "widgets/paint/ButtonFace.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace Themes {

// Every value keeps whether the file gave it: an empty optional is a value the theme leaves alone.
struct TCustomThemeClass {
    std::optional<QString> Role; // "*" for controls with an empty Role
};

struct TColoredThemeClass : TCustomThemeClass {
    std::optional<ColorRef> Color;
    std::optional<int> FontSize; // points
};

struct TButtonClass : TColoredThemeClass {
    std::optional<int> CornerRadious;
    std::optional<int> Altitude;
    std::optional<VelmorButtons::TAlignment> Alignment;
    std::optional<ColorRef> ShadowColor;
    std::optional<ColorRef> ColorWhenDown;
    std::optional<bool> Flat;
    std::optional<ColorRef> HotTrackColor;
    std::optional<ColorRef> LightColor;
    std::optional<bool> UseHotTrackFont;
    std::optional<VelmorButtons::TVelmorButtonStyle> Style;
};

struct TPanelClass : TColoredThemeClass {
    // The panel's gradient styles by their ordinals: 0 none, 1 top to bottom, 2 left to right.
    enum GradientStyleValue { gsNone, gsTopBottom, gsLeftRight };
    std::optional<ColorRef> StartColor;
    std::optional<ColorRef> EndColor;
    std::optional<GradientStyleValue> GradientStyle;
    std::optional<int> SlopePosition; // the panel keeps 0..100 only
    std::optional<int> SlopeSize; // the panel keeps values above 0 only
};

// Read, never applied: labels keep their layout's look.
struct TLabelClass : TColoredThemeClass {};

// The role records of one theme, each kind in file order.
struct ThemeRecords {
    std::vector<TButtonClass> buttons;
    std::vector<TPanelClass> panels;
    std::vector<TLabelClass> labels;
    bool empty() const { return buttons.empty() && panels.empty() && labels.empty(); }
};

// A value that is not a number (or a colour whose "#" digits are not hexadecimal).
struct ThemeValueError {
    QString key;
    QString value;
};

struct ThemeParse {
    // The blocks before a bad value; the block holding it and those after it are not read.
    ThemeRecords records;
    std::optional<ThemeValueError> error;
};

// The text of a theme file's bytes: its lines (UTF-8, or Windows-1252 when not valid UTF-8; CR LF, CR and
// LF all end a line) each followed by CR LF, deciphered first when the text holds no "[roles]". Empty for
// a text that fails the digest check.
QString ThemeTextOf(const QByteArray& bytes);
// ThemeTextOf the file at path; empty when it cannot be read.
QString ReadThemeText(const QString& path);

// The display name of a theme text: key ThemeName of section "roles", empty without one.
QString ThemeNameOfText(const QString& text);

// Cuts a theme text into role records (see the top of this file).
ThemeParse ParseThemeText(const QString& text);

// An integer as theme files write it: optional blanks, a sign, decimal digits or "$"/"0x" hexadecimal,
// within 32 bits; nothing else may follow. Empty when the text is not such a number.
std::optional<int> ThemeInteger(const QString& text);

struct ThemeFileEntry {
    QString name; // ThemeName of the file
    QString fileName; // without folder
};
// The theme files ("*.thm", any letter case) of folder in file-name order, each with its theme's name;
// files that name no theme (or cannot be read or deciphered) are left out. Two files may name one theme:
// both are listed, the first one is the theme's file.
std::vector<ThemeFileEntry> ListThemeFiles(const QString& folder);

// The key text of enciphered theme files (33 bytes), not the configuration file's. Tests make enciphered
// themes with it; the program itself never writes one.
const QByteArray& ThemeKey();

} // namespace Themes
