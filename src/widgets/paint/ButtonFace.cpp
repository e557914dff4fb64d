/*
 * Paints the program's own button faces with pixel-exact fills in integer coordinates.
 * PaintButtonFace first settles the face colour and press offset. It then paints the background
 * and border for the chosen style and cuts a glyph image out of the strip. Last, it places the
 * caption and glyph and adds the popup arrow. The tool style's face comes from DrawButtonFace:
 * bevel bands from fillGradient, plus corner blends whose pixels quarterRing computes once and
 * drawCorner mirrors and colours for each corner. Every routine takes its inputs as arguments;
 * only PopupArrow keeps state, an image loaded on first use.
 */
#include "widgets/paint/ButtonFace.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Filled behind a shape-style face as its background key; that face's caption and glyph are drawn
// without partial alpha so none of their pixels mix with it.
constexpr quint32 kTransparentKey = 0xFF00FF;
// Caption colour of a disabled button in every style except the shape style, which keeps
// fontColor.
constexpr quint32 kDisabledText = 0x808080;

// A none colour paints as white (255, 255, 255) wherever this conversion is used.
QColor qcolor(ColorRef c) { return c.isNone() ? QColor(255, 255, 255) : c.toQColor(); }

// Lines as the faces were designed: a line to a point stops one pixel short of it. Borders are
// horizontal and vertical only, drawn as one-pixel fills so that every pixel is where the face says.
class Pen {
public:
    explicit Pen(QPainter& p) : p_(p) {}
    void color(ColorRef c) { color_ = qcolor(c); }
    void moveTo(int x, int y) {
        x_ = x;
        y_ = y;
    }
    // Horizontal and vertical moves fill from the current point up to, but not including, the
    // target: from (0, 5), lineTo(4, 5) fills x 0..3, and from (4, 5), lineTo(0, 5) fills x 1..4.
    // A zero-length move draws nothing; any other slope falls back to a stroked line. The current
    // point always moves to the target.
    void lineTo(int x, int y) {
        if (y == y_ && x != x_) {
            const int a = x > x_ ? x_ : x + 1;
            const int b = x > x_ ? x - 1 : x_;
            p_.fillRect(QRect(a, y, b - a + 1, 1), color_);
        } else if (x == x_ && y != y_) {
            const int a = y > y_ ? y_ : y + 1;
            const int b = y > y_ ? y - 1 : y_;
            p_.fillRect(QRect(x, a, 1, b - a + 1), color_);
        } else if (x != x_ || y != y_) {
            p_.setPen(QPen(color_, 1));
            p_.drawLine(x_, y_, x, y);
        }
        x_ = x;
        y_ = y;
    }

private:
    QPainter& p_;
    QColor color_;
    int x_ = 0;
    int y_ = 0;
};

// Outline of (l, t, r, b): columns l and r - 1, rows t and b - 1.
void frameRect(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    // An empty or inverted rectangle draws nothing; otherwise the four edges are one-pixel fills
    // and the corners are painted twice.
    if (r <= l || b <= t)
        return;
    p.fillRect(QRect(l, t, r - l, 1), c);
    p.fillRect(QRect(l, b - 1, r - l, 1), c);
    p.fillRect(QRect(l, t, 1, b - t), c);
    p.fillRect(QRect(r - 1, t, 1, b - t), c);
}

// Rounded rectangle (l, t, r, b) with a corner ellipse ew x eh; pen and brush as set on the painter.
void roundRect(QPainter& p, int l, int t, int r, int b, int ew, int eh) {
    if (r - l < 1 || b - t < 1)
        return;
    // In Qt a non-antialiased one-pixel outline of QRect(x, y, w, h) covers w + 1 by h + 1 pixels,
    // so with a pen the rectangle is shrunk by one to stay inside l..r-1, t..b-1; a pen-less fill
    // uses the exact size.
    if (p.pen().style() == Qt::NoPen)
        p.drawRoundedRect(QRectF(l, t, r - l, b - t), ew / 2.0, eh / 2.0);
    else
        p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), ew / 2.0, eh / 2.0);
}

// Red is read from the low byte, green and blue from the next two. Each channel steps by a 31st of
// its difference per band and is truncated: from 0 to 255, band 1 is 8 and band 2 is 16.
void fillGradient(QPainter& p, ColorRef startColor, ColorRef endColor, int left, int top, int right, int bottom,
                  bool vertical) {
    const quint32 s = startColor.resolved();
    const quint32 e = endColor.resolved();
    double r = s & 0xFF, g = s >> 8 & 0xFF, b = s >> 16 & 0xFF;
    const double dr = (double(e & 0xFF) - r) / 31;
    const double dg = (double(e >> 8 & 0xFF) - g) / 31;
    const double db = (double(e >> 16 & 0xFF) - b) / 31;
    const int from = vertical ? top : left;
    const int to = vertical ? bottom : right;
    const int range = to - from;
    // For a range of 100 each band is 4 pixels long and starts at 0, 3, 6, 9, 12, 16 and so on, so
    // neighbouring bands overlap by a pixel or none.
    const int band = range / 31 + 1;
    for (int i = 0; i < 32; ++i) {
        const QColor c(int(std::trunc(r)), int(std::trunc(g)), int(std::trunc(b)));
        const int a = from + i * range / 31;
        const int z = std::min(a + band, to);
        // A band that ends at or before its start, or a rectangle with no width or height across
        // the bands, is skipped, so an empty or inverted rectangle paints nothing.
        if (z > a) {
            if (vertical && right > left)
                p.fillRect(QRect(left, a, right - left, z - a), c);
            else if (!vertical && bottom > top)
                p.fillRect(QRect(a, top, z - a, bottom - top), c);
        }
        r += dr;
        g += dg;
        b += db;
    }
}

// One corner box of the rounded face: A rings of quarter circles, each R short arcs 2 pixels wide, fading
// from the outer ring's colours (c1 at the quarter's first point, c2 at its last) into the face inward.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// The pixels of a quarter ring of radius R and width 2 (centres within R - 1 and R + 1 of the circle's
// centre), for the top-right quarter: offsets (i, k) from the centre pixel, right i and up k + 1, and the
// arc segment each belongs to. Segment j runs between the points at angles j * pi / (2R) and
// (j + 1) * pi / (2R), their offsets truncated. The other quarters mirror it. Drawn pixel by pixel: a
// stroked arc costs a hundred times more, and a face has up to 4 * A * R of them.
struct RingPixel {
    int i, k, segment;
};

// Each pixel of the quadrant square 0..R is tested by its centre (i + 0.5, k + 0.5) against the
// ring. Its angle from the vertical is then compared with the segment bounds, which are built from
// truncated offsets. With R = 2 the bounds are 0, π/4 and π/2. Pixel (1, 0) lies 1.58 from the
// centre at 1.25 rad, so it is in segment 1; pixel (0, 1) at 0.32 rad is in segment 0. In this
// file it is called only with R of at least 2, and it divides by 2R.
std::vector<RingPixel> quarterRing(int R) {
    const double pi = std::numbers::pi;
    std::vector<double> bounds(size_t(R) + 1);
    for (int j = 0; j <= R; ++j) {
        const double theta = j * pi / (2 * R);
        bounds[size_t(j)] = std::atan2(std::trunc(R * std::sin(theta)), std::trunc(R * std::cos(theta)));
    }
    std::vector<RingPixel> pixels;
    for (int k = 0; k <= R; ++k)
        for (int i = 0; i <= R; ++i) {
            const double dx = i + 0.5, dy = k + 0.5;
            const double d = std::hypot(dx, dy);
            if (d < R - 1 || d >= R + 1)
                continue;
            const double angle = std::atan2(dx, dy); // from the top point toward the right
            // Pixels at or beyond the last bound stay in the last segment.
            int segment = R - 1;
            for (int j = 0; j < R; ++j)
                if (angle < bounds[size_t(j) + 1]) {
                    segment = j;
                    break;
                }
            pixels.push_back({i, k, segment});
        }
    return pixels;
}

// Draws A rings, ring i shifted i pixels inward from the box's outer corner. Each ring is 2 pixels
// wide, so the next ring in overpaints half of it. The ring's segment colours are computed before
// its pixels are placed.
void drawCorner(QPainter& p, const std::vector<RingPixel>& ring, Corner corner, int left, int top, int right,
                int bottom, quint32 c1, quint32 c2, quint32 face, int R, int A) {
    auto channel = [](quint32 c, int bits) { return int(c >> bits & 0xFF); };
    // One colour per segment, rebuilt for every ring.
    std::vector<QColor> colours(static_cast<size_t>(R));
    for (int i = 0; i < A; ++i) {
        int x0 = 0, y0 = 0;
        switch (corner) {
        case Corner::TopLeft:
            x0 = left + 1 + i;
            y0 = top + 1 + i;
            break;
        case Corner::TopRight:
            x0 = right - 2 * R - 1 - i;
            y0 = top + 1 + i;
            break;
        case Corner::BottomRight:
            x0 = right - 2 * R - 1 - i;
            y0 = bottom - 2 * R - 1 - i;
            break;
        case Corner::BottomLeft:
            x0 = left + 1 + i;
            y0 = bottom - 2 * R - 1 - i;
            break;
        }
        // The circle's centre pixel is R pixels in from the ring's origin (x0, y0), so the ring
        // spans the 2R box starting there.
        const int cx = x0 + R, cy = y0 + R;
        for (int j = 0; j < R; ++j) {
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                // Channel c reads bits 8c..8c+7, the same byte order as fillGradient and
                // FadeBlend.
                const int a = channel(c1, 8 * c), z = channel(c2, 8 * c), f = channel(face, 8 * c);
                // Two truncated linear blends: first along the ring from c1 (segment 0) to c2
                // (segment R - 1), then toward the face by i / (A - 1). With c1 = 200, c2 = 100,
                // face = 100, R = 3 and A = 3, segment 1 of ring 1 is 200 + trunc(-50) = 150, then
                // 150 + trunc(-25) = 125. Ring A - 1 comes out as the face colour itself.
                int v = a + int(std::trunc(double(z - a) / (R - 1) * j));
                v = v + int(std::trunc(double(f - v) / (A - 1) * i));
                rgb[c] = std::clamp(v, 0, 255);
            }
            colours[size_t(j)] = QColor(rgb[0], rgb[1], rgb[2]);
        }
        // The left quarters mirror the top-right pixels with a one-pixel offset, since column cx
        // belongs to the right half. The bottom quarters swap i and k. So on the top quarters
        // segment 0 is at the top point, and on the bottom quarters it is at the side point,
        // running down to the bottom.
        for (const RingPixel& px : ring) {
            int x = 0, y = 0;
            switch (corner) {
            case Corner::TopRight:
                x = cx + px.i;
                y = cy - px.k - 1;
                break;
            case Corner::TopLeft:
                x = cx - px.i - 1;
                y = cy - px.k - 1;
                break;
            case Corner::BottomRight:
                x = cx + px.k;
                y = cy + px.i;
                break;
            case Corner::BottomLeft:
                x = cx - px.k - 1;
                y = cy + px.i;
                break;
            }
            p.fillRect(QRect(x, y, 1, 1), colours[size_t(px.segment)]);
        }
    }
}

// Centre is also the result for any value outside the listed enumerators.
int alignFlag(VelmorButtons::TAlignment a) {
    switch (a) {
    case VelmorButtons::taLeftJustify: return Qt::AlignLeft;
    case VelmorButtons::taRightJustify: return Qt::AlignRight;
    case VelmorButtons::taCenter: break;
    }
    return Qt::AlignHCenter;
}

} // namespace

namespace VelmorButtonUtils {

void FillGradientVertical(QPainter& painter, ColorRef startColor, ColorRef endColor, int left, int top, int right,
                          int bottom) {
    fillGradient(painter, startColor, endColor, left, top, right, bottom, true);
}

void FillGradientHorizontal(QPainter& painter, ColorRef startColor, ColorRef endColor, int left, int top, int right,
                            int bottom) {
    fillGradient(painter, startColor, endColor, left, top, right, bottom, false);
}

// Painted in layers, later ones over earlier. First come four bevel gradients: left and top from
// tl to the face, bottom and right from the face to the shadow. Then the four blended corners, the
// flat centre as a face-coloured rounded rectangle inset by A, and a face-coloured rounded outline
// of the whole face. Antialiasing is off so every fill lands on whole pixels, and save and restore
// give the caller back its painter state.
void DrawButtonFace(QPainter& p, int W, int H, int R, int A, ColorRef lightColor, ColorRef faceColor,
                    ColorRef shadowColor, bool pressed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Pressed swaps the light colour for the shadow one on the top and left, so the face looks
    // sunk.
    const ColorRef tl = pressed ? shadowColor : lightColor;

    // With the defaults W = 100, H = 23, R = 7 and A = 10, the left band covers columns 1..9 and
    // rows 7..15, and the bottom band covers rows 12..21 across columns 7..92.
    FillGradientHorizontal(p, tl, faceColor, 1, R, A, H - R);
    FillGradientVertical(p, faceColor, shadowColor, R, H - A - 1, W - R, H - 1);
    FillGradientHorizontal(p, faceColor, shadowColor, W - A, R, W - 1, H - R);
    FillGradientVertical(p, tl, faceColor, R, 1, W - R, R + 2);

    // The blend divides by R - 1 and A - 1; below 2 there is no ring to blend, and the corner boxes
    // simply take the face colour.
    const quint32 face = faceColor.resolved();
    if (R < 2 || A < 2) {
        const QColor c = qcolor(faceColor);
        const int box = A + R;
        if (box > 0) {
            p.fillRect(QRect(0, H - box, box, box), c);
            p.fillRect(QRect(W - box, 0, box, box), c);
            p.fillRect(QRect(0, 0, box - 1, box - 1), c);
            p.fillRect(QRect(W - box, H - box, box, box), c);
        }
    } else {
        // Colours of the platform's system table are resolved first: read as plain numbers they would
        // give a near-black blend.
        const quint32 t = tl.resolved(), s = shadowColor.resolved();
        // The ring is computed once and reused, mirrored, for all four corners. Bottom-left and
        // top-right join a light and a shadow edge, so they blend from tl to the shadow along the
        // arc; top-left stays in tl and bottom-right in the shadow colour.
        const std::vector<RingPixel> ring = quarterRing(R);
        drawCorner(p, ring, Corner::BottomLeft, 0, H - A - R, A + R, H, t, s, face, R, A);
        drawCorner(p, ring, Corner::TopRight, W - A - R, 0, W, A + R, t, s, face, R, A);
        drawCorner(p, ring, Corner::TopLeft, 0, 0, A + R - 1, A + R - 1, t, t, face, R, A);
        drawCorner(p, ring, Corner::BottomRight, W - A - R, H - A - R, W, H, s, s, face, R, A);
    }

    const QColor fc = qcolor(faceColor);
    p.setPen(QPen(fc, 1));
    p.setBrush(fc);
    // The centre covers everything inset by A, where the blends already reach the face colour; the
    // brushless outline then paints the outer rounded edge in the face colour too.
    roundRect(p, A, A, W - A, H - A, 2 * R, 2 * R);
    p.setBrush(Qt::NoBrush);
    roundRect(p, 0, 0, W, H, 2 * R, 2 * R);
    p.restore();
}

} // namespace VelmorButtonUtils

namespace VelmorButtons {

// Resolved colours are blended, so system colours mix by their real values. Example: a channel of
// 200 toward 100 at level 2 gives f = 0.25 and 200 × 0.75 + 100 × 0.25 = 175.
ColorRef FadeBlend(ColorRef color, ColorRef hotTrackColor, int fadeLevel) {
    const double f = fadeLevel / 8.0;
    const quint32 c = color.resolved(), h = hotTrackColor.resolved();
    auto mix = [&](int bits) {
        return int(std::trunc(double(c >> bits & 0xFF) * (1 - f) + double(h >> bits & 0xFF) * f));
    };
    return ColorRef::Rgb(mix(0), mix(8), mix(16));
}

// Empty gives 0 without asking the metrics; with TextShowMnemonic Qt leaves a single "&" out of
// the measured text.
int CaptionWidth(const QFontMetrics& fm, const QString& caption) {
    if (caption.isEmpty())
        return 0;
    return fm.size(Qt::TextShowMnemonic, caption).width();
}

// Removes one grapheme from the end at a time and measures again until the text fits, so each pass
// costs a full measurement. A search with no previous boundary returns -1, which empties the text
// and ends the loop.
QString FitCaption(const QFontMetrics& fm, const QString& caption, int width) {
    QString text = caption;
    while (!text.isEmpty() && CaptionWidth(fm, text) > width) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        characters.toEnd();
        const qsizetype previous = characters.toPreviousBoundary();
        text.truncate(previous > 0 ? previous : 0);
    }
    return text;
}

// Checks run in priority order: disabled beats pressed, and pressed beats hot. A strip of 3 images
// shows image 1 when hot, since hot needs a fourth image. A strip of 1 gives 2 when disabled,
// which CutGlyph maps back to image 1.
int GlyphImage(int glyphCount, bool pressed, bool hot, bool enabled) {
    if (!enabled)
        return 2;
    if (pressed && glyphCount > 2)
        return 3;
    if (hot && glyphCount > 3)
        return 4;
    return 1;
}

// Image width is the strip width divided by the count, truncated: a 70-pixel strip of 4 gives
// 17-pixel images and leaves 2 columns unused. An empty strip, or a count of 0 or less, returns a
// null image.
QImage CutGlyph(const QImage& strip, int glyphCount, int image) {
    const int gw = glyphCount > 0 ? strip.width() / glyphCount : 0;
    const int gh = strip.height();
    if (gw <= 0 || gh <= 0)
        return QImage();
    int x = (image - 1) * gw;
    if (x < 0 || x + gw > strip.width())
        x = 0; // nothing to cut there: the copy still shows image 1
    // Converted to ARGB32 so each scan line can be read and written as QRgb. Every pixel equal to
    // the key, alpha included, becomes 0, fully transparent; other pixels keep their own alpha.
    QImage cut = strip.copy(x, 0, gw, gh).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = cut.pixel(0, gh - 1);
    for (int y = 0; y < gh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(cut.scanLine(y));
        for (int i = 0; i < gw; ++i)
            if (line[i] == key)
                line[i] = 0;
    }
    return cut;
}

// A function-local static: loaded and keyed once, on the first call, then shared by every button.
// Its strip holds a single image.
const QImage& PopupArrow() {
    static const QImage arrow = CutGlyph(QImage(QStringLiteral(":/widgets/ARROW.png")), 1, 1);
    return arrow;
}

// Works in numbered steps on the caller's painter, saved on entry and restored on exit. Every
// coordinate is relative to (0, 0, W, H).
void PaintButtonFace(QPainter& p, const FaceParams& f) {
    const int W = f.width, H = f.height;
    const int R = f.cornerRadius, A = f.altitude;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);

    // 1. Face colour and the press offset. A disabled button never shows pressed.
    const bool pressed = f.pressed && f.enabled;
    // The press offset moves the modern gradient split, the caption and the glyph one pixel right
    // and down. The Encarta style takes no offset; it shows a press with a bold caption instead.
    const int shift = pressed && f.style != bsEncarta ? 1 : 0;
    // The plain colour is replaced by the fade blend while enabled with a hot-track colour, and
    // that in turn by colorWhenDown while pressed.
    ColorRef face(f.color.resolved());
    if (f.enabled && !f.hotTrackColor.isNone())
        face = FadeBlend(f.color, f.hotTrackColor, f.fadeLevel);
    if (pressed && !f.colorWhenDown.isNone())
        face = f.colorWhenDown;
    const QColor faceQ = qcolor(face);

    // 2. Background.
    switch (f.style) {
    // The background reaches one pixel beyond each edge.
    case bsShape: p.fillRect(QRect(-1, -1, W + 2, H + 2), qcolor(ColorRef(kTransparentKey))); break;
    case bsNormal:
    case bsEncarta:
    case bsOld: p.fillRect(QRect(-1, -1, W + 2, H + 2), faceQ); break;
    case bsModern:
        VelmorButtonUtils::FillGradientVertical(p, f.lightColor, face, 2, 2, W - 2, H / 4 + shift);
        VelmorButtonUtils::FillGradientVertical(p, face, f.lightColor, 2, H / 4 + shift, W - 2, H - 1);
        break;
    case bsTool: VelmorButtonUtils::DrawButtonFace(p, W, H, R, A, f.lightColor, face, f.shadowColor, pressed); break;
    // The Quicken face is filled in the border step instead.
    case bsQuicken: break;
    }

    // 3. Border.
    Pen pen(p);
    switch (f.style) {
    case bsNormal:
    case bsEncarta:
    case bsOld:
        // A flat button shows its border only while enabled and hot or pressed, so a disabled flat
        // button never shows one; a non-flat button always does.
        if ((f.enabled && (!f.flat || f.hot || pressed)) || (!f.enabled && !f.flat)) {
            // The old style draws two rings. The inner one is a shadow line, on the top and left
            // when pressed and on the right and bottom otherwise. The outer one is in the light
            // and 3D dark shadow colours, swapped when pressed.
            if (f.style == bsOld) {
                const ColorRef dark = Colors::cl3DDkShadow;
                pen.color(f.shadowColor);
                if (pressed) {
                    pen.moveTo(1, H - 3);
                    pen.lineTo(1, 1);
                    pen.lineTo(W - 2, 1);
                } else {
                    pen.moveTo(W - 2, 0);
                    pen.lineTo(W - 2, H - 2);
                    pen.lineTo(0, H - 2);
                }
                pen.color(pressed ? dark : f.lightColor);
                pen.moveTo(0, H - 1);
                pen.lineTo(0, 0);
                pen.lineTo(W - 1, 0);
                pen.color(pressed ? f.lightColor : dark);
                pen.lineTo(W - 1, H - 1);
                // Ending at -1 makes the bottom line reach column 0, because the pen stops one
                // short, so the dark colour takes the bottom-left pixel. The plain branch below
                // ends at 0 and leaves that pixel in the left edge's colour.
                pen.lineTo(-1, H - 1);
            } else {
                pen.color(pressed ? f.shadowColor : f.lightColor);
                pen.moveTo(0, H - 1);
                pen.lineTo(0, 0);
                pen.lineTo(W - 1, 0);
                pen.color(pressed ? f.lightColor : f.shadowColor);
                pen.lineTo(W - 1, H - 1);
                pen.lineTo(0, H - 1);
            }
        }
        break;
    case bsModern:
        // An inner frame one pixel in, in the shadow colour when pressed and the face colour
        // otherwise, under a 6 x 6 rounded outline in the shadow colour.
        frameRect(p, 1, 1, W - 1, H - 1, qcolor(pressed ? f.shadowColor : face));
        p.setPen(QPen(qcolor(f.shadowColor), 1));
        roundRect(p, 0, 0, W, H, 6, 6);
        break;
    case bsQuicken:
        // A pen-less rounded fill starting at row 1, then shadow lines on rows 0 and H - 1 from x
        // 4 to W - 6, since the pen stops short of W - 5.
        p.setPen(Qt::NoPen);
        p.setBrush(faceQ);
        roundRect(p, 0, 1, W, H, 4, 4);
        p.setBrush(Qt::NoBrush);
        pen.color(f.shadowColor);
        pen.moveTo(4, 0);
        pen.lineTo(W - 5, 0);
        pen.moveTo(4, H - 1);
        pen.lineTo(W - 5, H - 1);
        break;
    case bsShape:
    case bsTool: break;
    }

    // 4. Font.
    QFont font = f.font;
    if (f.style == bsEncarta && pressed)
        font.setBold(true);
    // The shape face draws its caption on the transparent key colour: smoothed edges would blend with the
    // key and show as a coloured fringe.
    if (f.style == bsShape)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();

    // 5. Glyph image.
    const int gw = f.glyphCount > 0 ? f.glyph.width() / f.glyphCount : 0;
    const int gh = f.glyph.height();
    const bool hasGlyph = gw > 0 && gh > 0;
    const QImage glyph =
        hasGlyph ? CutGlyph(f.glyph, f.glyphCount, GlyphImage(f.glyphCount, pressed, f.hot, f.enabled)) : QImage();

    // Used for the non-shape layouts; measure and the shape caption build their own flags.
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignTop | alignFlag(f.alignment);
    QString caption = f.caption;
    // Without word wrap the caption is first cut to the whole characters that fit tw; with it, Qt
    // wraps inside tw instead.
    auto fit = [&](int tw) {
        if (!f.wordWrap)
            caption = FitCaption(fm, caption, tw);
    };
    // A zero-height rectangle with word wrap makes boundingRect return the height of all the
    // wrapped lines at width tw.
    auto measure = [&](int tw, int alignment) {
        return fm.boundingRect(QRect(0, 0, tw, 0), Qt::TextWordWrap | Qt::TextShowMnemonic | alignment, caption)
            .height();
    };

    // The shape face centres the glyph and the caption on the face, each on its own, with a text
    // column W - 8 wide.
    if (f.style == bsShape) {
        const int tw = std::max(0, W - 8);
        fit(tw);
        const int th = measure(tw, Qt::AlignHCenter);
        if (hasGlyph) {
            // Half-transparent edges would blend with the key colour too: each pixel is drawn or not.
            QImage solid = glyph;
            for (int y = 0; y < solid.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(solid.scanLine(y));
                for (int x = 0; x < solid.width(); ++x)
                    line[x] = qAlpha(line[x]) < 128 ? 0 : (line[x] | 0xFF000000);
            }
            p.drawImage((W - gw) / 2, (H - gh) / 2, solid);
        }
        if (!caption.isEmpty()) {
            p.setPen(qcolor(f.fontColor));
            const int top = (H - th) / 2 + shift;
            // The rectangle runs from the press offset to the right and bottom edges; its top
            // already includes the offset.
            p.drawText(QRect(shift, top, W - shift, H - top),
                       Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignTop | Qt::AlignHCenter, caption);
        }
    } else {
        // The text starts 4 pixels in plus the press offset, and every position below adds shift
        // the same way.
        int tw = 0, th = 0, textLeft = shift + 4, textTop = 0, glyphLeft = 0, glyphTop = 0;
        if (f.layout == blGlyphLeft || f.layout == blGlyphRight) {
            // Beside a glyph the text column loses the glyph width and a 4-pixel gap.
            tw = std::max(0, W - 8 - (hasGlyph ? gw + 4 : 0));
            fit(tw);
            th = measure(tw, Qt::AlignHCenter);
            textTop = (H - th) / 2 + shift;
            glyphTop = (H - gh) / 2 + shift;
            // cw is the caption's drawn width plus a 4-pixel gap, or 0 for no caption; it sets the
            // glyph against an aligned caption.
            const int cw = caption.isEmpty() ? 0 : CaptionWidth(fm, caption) + 4;
            // With W = 100, no shift, gw = 16 and a 40-pixel caption (cw = 44), a centred left
            // glyph sits at 42 - 22 = 20 and a centred right glyph at 42 + 22 = 64.
            if (f.layout == blGlyphLeft) {
                if (hasGlyph)
                    textLeft += gw + 4;
                glyphLeft = shift + 4;
                // With word wrap the glyph keeps its default place whatever the alignment.
                if (!f.wordWrap) {
                    switch (f.alignment) {
                    case taLeftJustify: glyphLeft = shift + 4; break;
                    case taRightJustify: glyphLeft = W - 4 - gw - cw + shift; break;
                    case taCenter: glyphLeft = (W - gw) / 2 + shift - cw / 2; break;
                    }
                }
            } else {
                glyphLeft = textLeft + cw;
                if (!f.wordWrap) {
                    switch (f.alignment) {
                    case taLeftJustify: glyphLeft = textLeft + cw; break;
                    case taRightJustify: glyphLeft = W - 4 + shift - gw; break;
                    case taCenter: glyphLeft = (W - gw) / 2 + shift + cw / 2; break;
                    }
                }
            }
        } else {
            tw = std::max(0, W - 8);
            fit(tw);
            th = measure(tw, 0);
            // Glyph and caption are centred as one block whose height, total, counts a 4-pixel
            // gap. With H = 60, th = 15 and gh = 16, total is 35: a top glyph starts at row 12 and
            // the text at row 28.
            const int total = th + (hasGlyph ? gh + 4 : 0);
            if (f.layout == blGlyphTop) {
                textTop = (H - total) / 2 + gh + shift;
                glyphTop = (H - total) / 2 + shift;
            } else {
                textTop = (H - total) / 2 + shift;
                glyphTop = (H - total) / 2 + th + shift;
            }
            // Only the glyph follows the alignment here; the caption aligns itself inside its
            // rectangle through flags.
            switch (f.alignment) {
            case taLeftJustify: glyphLeft = shift + 4; break;
            case taRightJustify: glyphLeft = W - gw - 4 + shift; break;
            case taCenter: glyphLeft = (W - gw) / 2 + shift; break;
            }
        }
        if (!caption.isEmpty()) {
            // A disabled caption takes the fixed disabled colour instead of fontColor.
            p.setPen(qcolor(f.enabled ? f.fontColor : ColorRef(kDisabledText)));
            p.drawText(QRect(textLeft, textTop, tw, th), flags, caption);
        }
        // The glyph is drawn after the caption, over it where they overlap.
        if (hasGlyph)
            p.drawImage(glyphLeft, glyphTop, glyph);
    }

    // 6. Drop-down arrow of a popup menu.
    if (f.hasPopupMenu)
        p.drawImage(W - 11, H / 2 - 1, PopupArrow());
    p.restore();
}

} // namespace VelmorButtons
