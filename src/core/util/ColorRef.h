#pragma once
// The one type for colour numbers as the program stores them (theme files, colour columns, colour
// preferences, control properties):
//   0x00BBGGRR   an RGB colour, red in the low byte
//   0x1FFFFFFF   "none" (no colour chosen; buttons fall back to their plain colour)
//   0xFF0000nn   system colour nn, resolved through a fixed table onto the application's QPalette
// A stored value is never handed to QColor(int) directly: that would swap red and blue.

#include <QColor>
#include <QMetaType>
#include <QtGlobal>

class ColorRef {
public:
    static constexpr quint32 kNone = 0x1FFFFFFF;
    static constexpr quint32 kSystemFlag = 0xFF000000;

    constexpr ColorRef() = default;
    constexpr explicit ColorRef(quint32 value) : value_(value) {}
    static constexpr ColorRef Rgb(int r, int g, int b) {
        return ColorRef(quint32(r & 0xFF) | quint32(g & 0xFF) << 8 | quint32(b & 0xFF) << 16);
    }
    static constexpr ColorRef System(int index) { return ColorRef(kSystemFlag | quint32(index & 0xFF)); }
    static constexpr ColorRef None() { return ColorRef(kNone); }

    // The stored number (as written to files and columns; signed as the database columns hold it).
    constexpr quint32 value() const { return value_; }
    constexpr qint32 toInt() const { return qint32(value_); }

    constexpr bool isNone() const { return value_ == kNone; }
    constexpr bool isSystem() const { return (value_ & 0xFF000000u) == kSystemFlag; }
    constexpr int systemIndex() const { return int(value_ & 0xFF); }

    // The colour as 0x00BBGGRR: system colours take the application's current palette (a fixed table of
    // the usual desktop colours while no GUI application exists); "none" and other values keep their low
    // 24 bits, as the platform reads them.
    quint32 resolved() const;
    int red() const { return int(resolved() & 0xFF); }
    int green() const { return int(resolved() >> 8 & 0xFF); }
    int blue() const { return int(resolved() >> 16 & 0xFF); }

    // Opaque QColor of the resolved value; an invalid QColor for "none".
    QColor toQColor() const;
    // The RGB of a QColor (alpha dropped); an invalid QColor gives "none".
    static ColorRef fromQColor(const QColor& color);

    friend constexpr bool operator==(ColorRef a, ColorRef b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(ColorRef a, ColorRef b) { return a.value_ != b.value_; }

private:
    quint32 value_ = 0;
};

Q_DECLARE_METATYPE(ColorRef)

// The named colours the program's layouts and presets use.
namespace Colors {
inline constexpr ColorRef clNone = ColorRef::None();
inline constexpr ColorRef clBlack = ColorRef(0x000000);
inline constexpr ColorRef clWhite = ColorRef(0xFFFFFF);
inline constexpr ColorRef clGray = ColorRef(0x808080);
inline constexpr ColorRef clFuchsia = ColorRef(0xFF00FF);
// System colours by their index.
inline constexpr ColorRef clScrollBar = ColorRef::System(0);
inline constexpr ColorRef clWindow = ColorRef::System(5);
inline constexpr ColorRef clWindowText = ColorRef::System(8);
inline constexpr ColorRef clHighlight = ColorRef::System(13);
inline constexpr ColorRef clBtnFace = ColorRef::System(15);
inline constexpr ColorRef clBtnShadow = ColorRef::System(16);
inline constexpr ColorRef clGrayText = ColorRef::System(17);
inline constexpr ColorRef clBtnText = ColorRef::System(18);
inline constexpr ColorRef clBtnHighlight = ColorRef::System(20);
inline constexpr ColorRef cl3DDkShadow = ColorRef::System(21);
inline constexpr ColorRef cl3DLight = ColorRef::System(22);
} // namespace Colors
