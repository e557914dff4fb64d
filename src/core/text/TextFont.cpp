#include "core/text/TextFont.h"

QFont TextFont::toQFont() const {
    QFont font;
    // "Courier New" columns of receipts and reports must stay aligned: where it is not installed,
    // Liberation Mono (same metrics) takes its place. The face stays first so it is stored back as is.
    if (face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        font.setFamilies({face, QStringLiteral("Liberation Mono")});
    else if (!face.isEmpty())
        font.setFamily(face);
    if (size > 0)
        font.setPointSize(size);
    if (pitch == 2) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    }
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

void TextFont::assignFrom(const QFont& font) {
    face = font.family();
    if (font.pointSize() > 0)
        size = font.pointSize();
    if (font.fixedPitch())
        pitch = 2;
    else if (pitch == 2)
        pitch = 0;
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeOut = font.strikeOut();
}
