#pragma once
// The faces of the program's own buttons, drawn by plain routines that take every input as an argument
// and paint into any QPainter: whole button faces (PaintButtonFace), the rounded gradient face of the
// tool style (DrawButtonFace, also used alone by icon views and the order screen's category buttons) and
// the 32-band gradient fills (also used by the gradient panels).
//
// Coordinates follow the platform these faces were designed on: a rectangle (left, top, right, bottom)
// covers left..right-1 and top..bottom-1, and a line drawn to a point stops one pixel short of it.
// Integer arithmetic divides truncating toward zero. Nothing here uses widgets.

#include "core/util/ColorRef.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>

class QFontMetrics;
class QPainter;

namespace VelmorButtons {
Q_NAMESPACE

// Stored as their ordinals (theme files, window layouts): keep the order.
enum TVelmorButtonStyle { bsNormal, bsEncarta, bsModern, bsOld, bsShape, bsQuicken, bsTool };
Q_ENUM_NS(TVelmorButtonStyle)
enum TVelmorButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TVelmorButtonLayout)
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Everything a face is drawn from.
struct FaceParams {
    int width = 100;
    int height = 23;
    int fadeLevel = 0; // 0..8: 8 shows the hot-track colour, 0 the plain colour
    int glyphCount = 0; // images in the glyph strip
    QImage glyph; // strip of glyphCount equal images: normal, disabled, pressed, hot
    bool pressed = false;
    bool hot = false; // pointer inside, or focused
    bool enabled = true;
    bool flat = false;
    bool wordWrap = false;
    bool hasPopupMenu = false;
    TVelmorButtonStyle style = bsNormal;
    ColorRef color = Colors::clBtnFace;
    ColorRef colorWhenDown = Colors::clNone;
    ColorRef hotTrackColor = Colors::clNone;
    ColorRef lightColor = Colors::clWhite;
    ColorRef shadowColor = Colors::clGray;
    QFont font;
    ColorRef fontColor = Colors::clWindowText;
    TVelmorButtonLayout layout = blGlyphLeft;
    QString caption; // "&" marks the accelerator, drawn underlined as Qt draws mnemonics
    TAlignment alignment = taCenter;
    int cornerRadius = 7;
    int altitude = 10;
};

// Draws the whole face into (0, 0, width, height).
void PaintButtonFace(QPainter& painter, const FaceParams& face);

// The face colour while the hot-track colour fades: per channel Trunc(c * (1 - f) + h * f), f = level / 8.
ColorRef FadeBlend(ColorRef color, ColorRef hotTrackColor, int fadeLevel);

// The caption as drawn ("&" accelerators removed), its width in fm.
int CaptionWidth(const QFontMetrics& fm, const QString& caption);
// The longest prefix of caption, shortened by whole characters (a character with its combining marks, a
// surrogate pair), whose drawn width is at most width; empty when not even one character fits.
QString FitCaption(const QFontMetrics& fm, const QString& caption, int width);

// Image index (1-based) of the strip a face shows: 2 disabled; 3 pressed (3+ images); 4 hot (4+ images);
// else 1.
int GlyphImage(int glyphCount, bool pressed, bool hot, bool enabled);
// The image cut out of the strip (image 1 when the index lies beyond it), its bottom-left pixel's colour
// made transparent.
QImage CutGlyph(const QImage& strip, int glyphCount, int image);

// The 5 x 3 drop-down arrow drawn on buttons with a popup menu.
const QImage& PopupArrow();

} // namespace VelmorButtons

namespace VelmorButtonUtils {

// 32 bands from startColor to endColor, top to bottom (vertical) or left to right (horizontal), over
// (left, top, right, bottom). Band i starts at i * range div 31 and is range div 31 + 1 long (clipped to the
// rectangle), so later bands overpaint earlier ones where they overlap.
void FillGradientVertical(QPainter& painter, ColorRef startColor, ColorRef endColor, int left, int top, int right,
                          int bottom);
void FillGradientHorizontal(QPainter& painter, ColorRef startColor, ColorRef endColor, int left, int top, int right,
                            int bottom);

// The rounded gradient face: bevel bands of width altitude, corner blends of radius cornerRadius, a flat
// centre in faceColor. A radius or altitude below 2 leaves no room for a blend: the corners are then
// filled with faceColor.
void DrawButtonFace(QPainter& painter, int width, int height, int cornerRadius, int altitude, ColorRef lightColor,
                    ColorRef faceColor, ColorRef shadowColor, bool pressed);

} // namespace VelmorButtonUtils
