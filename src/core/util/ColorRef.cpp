#include "core/util/ColorRef.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace {

struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QRgb fallback; // the usual desktop value, used while no GUI application (and so no palette) exists
};

// System colour index -> palette role. Index 25 has no colour of its own on the platform.
constexpr SystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button, 0xC8C8C8}, // 0 scroll bar
    {QPalette::Active, QPalette::Dark, 0x000000}, // 1 desktop background
    {QPalette::Active, QPalette::Highlight, 0x99B4D1}, // 2 active caption
    {QPalette::Inactive, QPalette::Mid, 0xBFCDDB}, // 3 inactive caption
    {QPalette::Active, QPalette::Window, 0xF0F0F0}, // 4 menu
    {QPalette::Active, QPalette::Base, 0xFFFFFF}, // 5 window
    {QPalette::Active, QPalette::Shadow, 0x646464}, // 6 window frame
    {QPalette::Active, QPalette::WindowText, 0x000000}, // 7 menu text
    {QPalette::Active, QPalette::Text, 0x000000}, // 8 window text
    {QPalette::Active, QPalette::HighlightedText, 0x000000}, // 9 caption text
    {QPalette::Active, QPalette::Window, 0xB4B4B4}, // 10 active border
    {QPalette::Inactive, QPalette::Window, 0xF4F7FC}, // 11 inactive border
    {QPalette::Active, QPalette::Dark, 0xABABAB}, // 12 application workspace
    {QPalette::Active, QPalette::Highlight, 0x3399FF}, // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF}, // 14 highlighted text
    {QPalette::Active, QPalette::Button, 0xF0F0F0}, // 15 button face
    {QPalette::Active, QPalette::Dark, 0xA0A0A0}, // 16 button shadow
    {QPalette::Disabled, QPalette::WindowText, 0x6D6D6D}, // 17 grey text
    {QPalette::Active, QPalette::ButtonText, 0x000000}, // 18 button text
    {QPalette::Inactive, QPalette::WindowText, 0x434E54}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light, 0xFFFFFF}, // 20 button highlight
    {QPalette::Active, QPalette::Shadow, 0x696969}, // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight, 0xE3E3E3}, // 22 3D light
    {QPalette::Active, QPalette::ToolTipText, 0x000000}, // 23 tool-tip text
    {QPalette::Active, QPalette::ToolTipBase, 0xFFFFE1}, // 24 tool-tip background
    {QPalette::Active, QPalette::Button, 0xF0F0F0}, // 25 (unused index)
    {QPalette::Active, QPalette::Link, 0x0066CC}, // 26 hot-light
    {QPalette::Active, QPalette::Highlight, 0xB9D1EA}, // 27 gradient active caption
    {QPalette::Inactive, QPalette::Midlight, 0xD7E4F2}, // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight, 0x3399FF}, // 29 menu highlight
    {QPalette::Active, QPalette::Window, 0xF0F0F0}, // 30 menu bar
};

constexpr quint32 fromRgb(QRgb rgb) {
    return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16;
}

} // namespace

quint32 ColorRef::resolved() const {
    if (!isSystem())
        return value_ & 0xFFFFFF;
    const int index = systemIndex();
    if (index >= int(std::size(kSystemColors)))
        return 0; // the platform answers black for an index it does not know
    const SystemColor& sc = kSystemColors[index];
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fromRgb(sc.fallback);
    return fromRgb(QGuiApplication::palette().color(sc.group, sc.role).rgb());
}

QColor ColorRef::toQColor() const {
    if (isNone())
        return QColor();
    const quint32 v = resolved();
    return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
}

ColorRef ColorRef::fromQColor(const QColor& color) {
    if (!color.isValid())
        return None();
    return Rgb(color.red(), color.green(), color.blue());
}
