/*
 * Pixel tests for the button face painter and its helpers. Each test fills a canvas with a
 * sentinel colour, paints a face or a single helper, and compares chosen pixels, ink bounding
 * boxes or colour counts with values worked out from the face's size, colours and layout. Pixels
 * are turned into ColorRef values, so every expectation is written in that form. As the
 * red-to-blue cases show, red sits in the low byte. Most tests start from a flat grey face with no
 * border and a fixed, non-antialiased font, which keeps the results the same on every run.
 */
#include "widgets/paint/ButtonFace.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

using namespace VelmorButtons;
using namespace VelmorButtonUtils;

namespace {

// Any pixel still holding this colour was not painted, which is how the tests check that a fill
// stays inside its bounds.
constexpr QRgb kSentinel = 0xFF123456; // what the canvas held before the face

QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(kSentinel);
    return img;
}

QImage render(const FaceParams& f) {
    QImage img = canvas(f.width, f.height);
    QPainter p(&img);
    PaintButtonFace(p, f);
    return img;
}

// Goes through QColor, which drops the alpha, so the result compares directly with ColorRef
// values.
quint32 at(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return ColorRef::fromQColor(QColor(c)).value();
}

// A fixed pixel size with no antialiasing means the text pixels are exactly the font colour, so
// colour counts and ink boxes do not shift with font smoothing.
QFont testFont(int pixels = 13) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A face on a plain background, no border: what most tests start from.
FaceParams plainFace(int w = 100, int h = 60) {
    FaceParams f;
    f.width = w;
    f.height = h;
    f.color = ColorRef(0xC0C0C0);
    f.lightColor = ColorRef(0xFFFFFF);
    f.shadowColor = ColorRef(0x404040);
    f.fontColor = ColorRef(0x000000);
    f.font = testFont();
    f.flat = true;
    return f;
}

// Bounding box of the pixels that differ from colour inside the image.
QRect inkBox(const QImage& img, quint32 background, QRect within = QRect()) {
    if (within.isNull())
        within = img.rect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (at(img, x, y) != background) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return l == INT_MAX ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

int countColour(const QImage& img, quint32 colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += at(img, x, y) == colour;
    return n;
}

// A strip of n 16 x 16 images in solid colours; each image's bottom-left pixel is the transparent key.
const quint32 kImageColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
QImage strip(int n) {
    QImage img(16 * n, 16, QImage::Format_ARGB32);
    for (int i = 0; i < n; ++i) {
        const ColorRef c(kImageColours[i]);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                img.setPixel(16 * i + x, y, c.toQColor().rgb());
        // Set after the solid fill, so the key pixel at (0, 15) of each image overrides its
        // colour.
        img.setPixel(16 * i, 15, qRgb(255, 0, 255));
    }
    return img;
}

} // namespace

class TestButtonFace : public QObject {
    Q_OBJECT

private slots:
    void gradientBandsOverpaint_data();
    void gradientBandsOverpaint();
    void gradientHorizontalAndBounds();
    void fadeBlend_data();
    void fadeBlend();
    void faceColourByState_data();
    void faceColourByState();
    void borderPerStyle_data();
    void borderPerStyle();
    void glyphImageChosen_data();
    void glyphImageChosen();
    void glyphTransparentAndOutOfStrip();
    void glyphAndCaptionPositions_data();
    void glyphAndCaptionPositions();
    void pressedMovesCaption_data();
    void pressedMovesCaption();
    void captionFitting_data();
    void captionFitting();
    void longCaptionIsCut();
    void captionColour_data();
    void captionColour();
    void popupArrow();
    void roundedFaceCorners();
    void roundedFaceSmallRadiusOrAltitude_data();
    void roundedFaceSmallRadiusOrAltitude();
};

void TestButtonFace::gradientBandsOverpaint_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("band");
    // 10 rows: bands 1 pixel high at i * 10 div 31, the last band on a row wins.
    QTest::newRow("10/0") << 10 << 0 << 3;
    QTest::newRow("10/1") << 10 << 1 << 6;
    QTest::newRow("10/2") << 10 << 2 << 9;
    QTest::newRow("10/5") << 10 << 5 << 18;
    QTest::newRow("10/9") << 10 << 9 << 30;
    // 100 rows: bands 4 high at i * 100 div 31 (band 31 starts at the bottom edge and draws nothing).
    QTest::newRow("100/0") << 100 << 0 << 0;
    QTest::newRow("100/2") << 100 << 2 << 0;
    QTest::newRow("100/3") << 100 << 3 << 1;
    QTest::newRow("100/50") << 100 << 50 << 15;
    QTest::newRow("100/99") << 100 << 99 << 30;
}

void TestButtonFace::gradientBandsOverpaint() {
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, band);
    // The canvas has a spare row above and below, so the fill from y 1 up to rows + 1 can be
    // checked not to spill.
    QImage img = canvas(4, rows + 2);
    QPainter p(&img);
    FillGradientVertical(p, ColorRef(0x000000), ColorRef(0xFFFFFF), 0, 1, 4, rows + 1);
    p.end();
    // The grey of a band is band × 255 / 31, truncated: band 3 gives 24.
    const int v = int(band * 255.0 / 31);
    QCOMPARE(at(img, 2, row + 1), ColorRef::Rgb(v, v, v).value());
    QCOMPARE(img.pixel(2, 0), kSentinel);
    // The row at rows + 1 stays untouched, so the lower bound given to the fill is exclusive.
    QCOMPARE(img.pixel(2, rows + 1), kSentinel);
}

void TestButtonFace::gradientHorizontalAndBounds() {
    QImage img = canvas(12, 5);
    QPainter p(&img);
    // Left to right, red to blue, over columns 1..10 and rows 1..3.
    FillGradientHorizontal(p, ColorRef(0x0000FF), ColorRef(0xFF0000), 1, 1, 11, 4);
    p.end();
    // Ten columns as in the ten-row case: column 0 shows band 3, column 9 band 30.
    auto band = [](int i) { return ColorRef::Rgb(int(255 - i * 255.0 / 31), 0, int(i * 255.0 / 31)).value(); };
    QCOMPARE(at(img, 1, 1), band(3));
    QCOMPARE(at(img, 10, 3), band(30));
    QCOMPARE(img.pixel(0, 2), kSentinel);
    QCOMPARE(img.pixel(11, 2), kSentinel);
    QCOMPARE(img.pixel(5, 0), kSentinel);
    QCOMPARE(img.pixel(5, 4), kSentinel);
    // Same colours down each column.
    for (int x = 1; x <= 10; ++x)
        QCOMPARE(at(img, x, 1), at(img, x, 3));
}

void TestButtonFace::fadeBlend_data() {
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("hot");
    QTest::addColumn<int>("level");
    QTest::addColumn<quint32>("expected");
    // The level counts eighths of the way towards the hot colour. Level 4 gives 255 × 4 / 8 =
    // 127.5, truncated to 0x7F, and level 8 gives the hot colour itself.
    QTest::newRow("half way") << 0x000000u << 0xFFFFFFu << 4 << 0x7F7F7Fu;
    QTest::newRow("just entered") << 0x000000u << 0xFFFFFFu << 8 << 0xFFFFFFu;
    QTest::newRow("faded out") << 0x102030u << 0xFFFFFFu << 0 << 0x102030u;
    // Red fading into blue, a quarter of the way: 255 * 0.75 = 191.25 and 255 * 0.25 = 63.75, truncated.
    QTest::newRow("quarter") << 0x0000FFu << 0xFF0000u << 2 << 0x3F00BFu;
}

void TestButtonFace::fadeBlend() {
    QFETCH(quint32, color);
    QFETCH(quint32, hot);
    QFETCH(int, level);
    QFETCH(quint32, expected);
    QCOMPARE(FadeBlend(ColorRef(color), ColorRef(hot), level).value(), expected);
}

void TestButtonFace::faceColourByState_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<quint32>("hotTrack");
    QTest::addColumn<quint32>("whenDown");
    QTest::addColumn<quint32>("expected");
    // kNone stands for a colour that was not set, so that state adds neither a fade nor a pressed
    // colour.
    const quint32 none = ColorRef::kNone;
    QTest::newRow("plain") << true << false << none << none << 0x000000u;
    QTest::newRow("fading") << true << false << 0xFFFFFFu << none << 0x7F7F7Fu;
    QTest::newRow("disabled: no hot-track") << false << false << 0xFFFFFFu << none << 0x000000u;
    QTest::newRow("pressed: colour when down") << true << true << 0xFFFFFFu << 0x0000FFu << 0x0000FFu;
    QTest::newRow("disabled never pressed") << false << true << none << 0x0000FFu << 0x000000u;
}

void TestButtonFace::faceColourByState() {
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(quint32, hotTrack);
    QFETCH(quint32, whenDown);
    QFETCH(quint32, expected);
    FaceParams f = plainFace();
    f.color = ColorRef(0x000000);
    f.enabled = enabled;
    f.pressed = pressed;
    f.hotTrackColor = ColorRef(hotTrack);
    f.colorWhenDown = ColorRef(whenDown);
    // Level 4 is half way, so black fading towards white is expected to give 0x7F7F7F, as in
    // fadeBlend.
    f.fadeLevel = 4;
    const QImage img = render(f);
    QCOMPARE(at(img, 50, 30), expected);
    if (!(pressed && enabled))
        QCOMPARE(at(img, 0, 0), expected); // no border: flat, not hot, not pressed
}

void TestButtonFace::borderPerStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hot");
    QTest::addColumn<bool>("pressed");
    // Pixels: (x, y, colour) triples; -1 for x/y counts from the right/bottom edge (W - 1, H - 1).
    QTest::addColumn<QList<int>>("checks");
    // The dark edge colour is resolved from the system colours at run time, not written as a
    // constant.
    const int face = 0xC0C0C0, light = 0xFFFFFF, shadow = 0x404040, dark = int(Colors::cl3DDkShadow.resolved());
    // The sentinel is converted the way at() converts pixels, so it can stand in the checks like
    // any other colour.
    const int sentinel = int(ColorRef::fromQColor(QColor(kSentinel)).value());
    const int magenta = 0xFF00FF;
    QTest::newRow("normal") << int(bsNormal) << false << true << false << false
                            << QList<int>{0, 5,  light,  2, 0,  light, -1, 5,  shadow,
                                          2, -1, shadow, 0, -1, light, 50, 30, face};
    QTest::newRow("normal pressed") << int(bsNormal) << false << true << false << true
                                    << QList<int>{0, 5, shadow, 2, 0, shadow, -1, 5, light, 2, -1, light};
    QTest::newRow("normal flat") << int(bsNormal) << true << true << false << false
                                 << QList<int>{0, 5, face, -1, 5, face};
    QTest::newRow("normal flat hot") << int(bsNormal) << true << true << true << false
                                     << QList<int>{0, 5, light, -1, 5, shadow};
    QTest::newRow("normal flat disabled")
        << int(bsNormal) << true << false << true << false << QList<int>{0, 5, face, -1, 5, face};
    QTest::newRow("normal disabled") << int(bsNormal) << false << false << false << false
                                     << QList<int>{0, 5, light, -1, 5, shadow};
    QTest::newRow("encarta") << int(bsEncarta) << false << true << false << false
                             << QList<int>{0, 5, light, -1, 5, shadow};
    // Old: shadow inside the dark right/bottom edge; pressed swaps to a shadow line inside the top-left.
    QTest::newRow("old") << int(bsOld) << false << true << false << false
                         << QList<int>{0, 5, light, -1, 5, dark, -2, 5, shadow, 5, -2, shadow, 5, -1, dark, 5, 1, face};
    QTest::newRow("old pressed") << int(bsOld) << false << true << false << true
                                 << QList<int>{0, 5, dark, 1, 5, shadow, 5, 1, shadow, -1, 5, light, 5, -1, light};
    // Modern: gradient from the light colour at the top to the face (row 2 shows band 2 of 13 rows:
    // 255 - 2 * 63 / 31), rounded shadow outline, inner frame in the face colour (shadow when pressed).
    QTest::newRow("modern") << int(bsModern) << false << true << false << false
                            << QList<int>{50, 2, 0xFAFAFA, 1, 30, face, 0, 30, shadow, 50, 0, shadow, 0, 0, sentinel};
    QTest::newRow("modern pressed") << int(bsModern) << false << true << false << true
                                    << QList<int>{1, 30, shadow, 0, 30, shadow};
    // Quicken: rounded face from row 1, shadow lines at the top and bottom between x 4 and W - 6.
    QTest::newRow("quicken") << int(bsQuicken) << false << true << false << false
                             << QList<int>{50,       0, shadow, 4,        0,  shadow, -6,     0,  shadow, -5,  0,
                                           sentinel, 3, 0,      sentinel, 50, -1,     shadow, 50, 30,     face};
    QTest::newRow("shape") << int(bsShape) << false << true << false << false
                           << QList<int>{0, 0, magenta, 50, 30, magenta, -1, -1, magenta};
    // Tool: face-coloured rounded outline, top band from the light colour (row 1 shows band 3 of its 8
    // rows), flat centre; pressed, the top band starts from the shadow colour.
    QTest::newRow("tool") << int(bsTool) << false << true << false << false
                          << QList<int>{50, 0, face, 50, 1, 0xF8F8F8, 50, 30, face, 0, 0, sentinel};
    QTest::newRow("tool pressed") << int(bsTool) << false << true << false << true
                                  << QList<int>{50, 1, 0x4C4C4C, 50, 30, face};
}

void TestButtonFace::borderPerStyle() {
    QFETCH(int, style);
    QFETCH(bool, flat);
    QFETCH(bool, enabled);
    QFETCH(bool, hot);
    QFETCH(bool, pressed);
    QFETCH(QList<int>, checks);
    FaceParams f = plainFace();
    f.style = TVelmorButtonStyle(style);
    f.flat = flat;
    f.enabled = enabled;
    f.hot = hot;
    f.pressed = pressed;
    const QImage img = render(f);
    for (qsizetype i = 0; i + 2 < checks.size(); i += 3) {
        // Negative coordinates count from the far edge: −1 with W 100 gives 99, and −6 gives 94.
        const int x = checks[i] < 0 ? f.width + checks[i] : checks[i];
        const int y = checks[i + 1] < 0 ? f.height + checks[i + 1] : checks[i + 1];
        // Reports the first pixel that differs, with both colours in six-digit hex, and stops the
        // row there.
        if (at(img, x, y) != quint32(checks[i + 2]))
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(at(img, x, y), 6, 16, QLatin1Char('0'))
                                 .arg(checks[i + 2], 6, 16, QLatin1Char('0'))));
    }
}

void TestButtonFace::glyphImageChosen_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("hot");
    QTest::addColumn<int>("image");
    QTest::newRow("normal") << 4 << true << false << false << 1;
    QTest::newRow("disabled") << 4 << false << false << false << 2;
    QTest::newRow("disabled pressed hot") << 4 << false << true << true << 2;
    QTest::newRow("pressed") << 4 << true << true << false << 3;
    QTest::newRow("hot") << 4 << true << false << true << 4;
    QTest::newRow("pressed wins over hot") << 4 << true << true << true << 3;
    QTest::newRow("two images, pressed") << 2 << true << true << false << 1;
    QTest::newRow("two images, disabled") << 2 << false << false << false << 2;
    QTest::newRow("three images, hot") << 3 << true << false << true << 1;
    QTest::newRow("three images, pressed") << 3 << true << true << false << 3;
    QTest::newRow("one image, disabled") << 1 << false << false << false << 1;
}

void TestButtonFace::glyphImageChosen() {
    QFETCH(int, count);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(bool, hot);
    QFETCH(int, image);
    FaceParams f = plainFace();
    f.glyph = strip(count);
    f.glyphCount = count;
    f.enabled = enabled;
    f.pressed = pressed;
    f.hot = hot;
    const QImage img = render(f);
    // Only an enabled, pressed face moves the glyph, by one pixel right and down.
    const int shift = enabled && pressed ? 1 : 0;
    // No caption: the glyph sits centred, (100 - 16) div 2 and (60 - 16) div 2, moved when pressed.
    QCOMPARE(at(img, 42 + shift + 8, 22 + shift + 8), kImageColours[image - 1]);
}

void TestButtonFace::glyphTransparentAndOutOfStrip() {
    // The bottom-left pixel's colour is transparent wherever it appears in the image.
    QImage s = strip(1);
    // A second key-coloured pixel inside the image, to show that transparency goes by colour and
    // not only by position.
    s.setPixel(5, 5, qRgb(255, 0, 255));
    const QImage cut = CutGlyph(s, 1, 1);
    QCOMPARE(cut.size(), QSize(16, 16));
    QCOMPARE(qAlpha(cut.pixel(0, 15)), 0);
    QCOMPARE(qAlpha(cut.pixel(5, 5)), 0);
    QCOMPARE(qAlpha(cut.pixel(6, 6)), 255);
    // An image beyond the strip gives image 1.
    QCOMPARE(CutGlyph(strip(2), 2, 4).pixel(8, 8), CutGlyph(strip(2), 2, 1).pixel(8, 8));
    // A null strip gives a null glyph.
    QVERIFY(CutGlyph(QImage(), 0, 1).isNull());
    // Drawn on a face: the key pixel shows the face.
    FaceParams f = plainFace();
    f.glyph = s;
    f.glyphCount = 1;
    const QImage img = render(f);
    // The key pixel shows the face grey beneath it, and its neighbour keeps the image colour.
    QCOMPARE(at(img, 42 + 5, 22 + 5), 0xC0C0C0u);
    QCOMPARE(at(img, 42 + 6, 22 + 6), kImageColours[0]);
}

void TestButtonFace::glyphAndCaptionPositions_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("expect"); // glyph left/top as formulas of W, H, cw and th
    QTest::newRow("left/left") << int(bsNormal) << int(blGlyphLeft) << int(taLeftJustify) << false << "4";
    QTest::newRow("left/right") << int(bsNormal) << int(blGlyphLeft) << int(taRightJustify) << false << "W-4-gw-cw";
    QTest::newRow("left/centre") << int(bsNormal) << int(blGlyphLeft) << int(taCenter) << false << "(W-gw)/2-cw/2";
    QTest::newRow("left/centre wrapped") << int(bsNormal) << int(blGlyphLeft) << int(taCenter) << true << "4";
    QTest::newRow("right/left") << int(bsNormal) << int(blGlyphRight) << int(taLeftJustify) << false << "4+cw";
    QTest::newRow("right/right") << int(bsNormal) << int(blGlyphRight) << int(taRightJustify) << false << "W-4-gw";
    QTest::newRow("right/centre") << int(bsNormal) << int(blGlyphRight) << int(taCenter) << false << "(W-gw)/2+cw/2";
    QTest::newRow("top/left") << int(bsNormal) << int(blGlyphTop) << int(taLeftJustify) << false << "4";
    QTest::newRow("top/right") << int(bsNormal) << int(blGlyphTop) << int(taRightJustify) << false << "W-gw-4";
    QTest::newRow("bottom/centre") << int(bsNormal) << int(blGlyphBottom) << int(taCenter) << false << "(W-gw)/2";
    QTest::newRow("shape") << int(bsShape) << int(blGlyphLeft) << int(taLeftJustify) << false << "(W-gw)/2";
}

void TestButtonFace::glyphAndCaptionPositions() {
    QFETCH(int, style);
    QFETCH(int, layout);
    QFETCH(int, alignment);
    QFETCH(bool, wordWrap);
    QFETCH(QString, expect);
    FaceParams f = plainFace(120, 60);
    f.style = TVelmorButtonStyle(style);
    f.layout = TVelmorButtonLayout(layout);
    f.alignment = TAlignment(alignment);
    f.wordWrap = wordWrap;
    f.glyph = strip(1);
    f.glyphCount = 1;
    f.caption = QStringLiteral("Save");
    if (f.style == bsShape)
        f.color = ColorRef(0xFF00FF);
    const QImage img = render(f);

    // The metrics are tied to the image so that they measure as the painter does on it.
    const QFontMetrics fm(f.font, &img);
    const int W = 120, H = 60, gw = 16, gh = 16;
    // cw is the caption width plus 4. The tw lines below take 4 pixels off each side, and side
    // layouts also take the glyph and a 4-pixel gap. With W 120, that gives 92 for left or right
    // and 112 for top or bottom.
    const int cw = CaptionWidth(fm, f.caption) + 4;
    const int tw = (layout == blGlyphLeft || layout == blGlyphRight) ? W - 8 - gw - 4 : W - 8;
    // th is the caption's height when wrapped in tw, and it sets the vertical place of a glyph
    // above or below the caption.
    const int th = fm.boundingRect(QRect(0, 0, tw, 0), Qt::TextWordWrap | Qt::TextShowMnemonic, f.caption).height();
    int left = 0;
    if (expect == "4")
        left = 4;
    else if (expect == "W-4-gw-cw")
        left = W - 4 - gw - cw;
    else if (expect == "(W-gw)/2-cw/2")
        left = (W - gw) / 2 - cw / 2;
    else if (expect == "4+cw")
        left = 4 + cw;
    else if (expect == "W-4-gw")
        left = W - 4 - gw;
    else if (expect == "(W-gw)/2+cw/2")
        left = (W - gw) / 2 + cw / 2;
    else if (expect == "W-gw-4")
        left = W - gw - 4;
    else if (expect == "(W-gw)/2")
        left = (W - gw) / 2;
    int top = (H - gh) / 2;
    if (f.style != bsShape && layout == blGlyphTop)
        top = (H - th - gh - 4) / 2;
    else if (f.style != bsShape && layout == blGlyphBottom)
        top = (H - th - gh - 4) / 2 + th;

    // The glyph: a solid square whose top-left pixel is at (left, top).
    QCOMPARE(at(img, left, top), kImageColours[0]);
    QCOMPARE(at(img, left + gw - 1, top + gh - 1), kImageColours[0]);
    // The pixels to the left and above are not the glyph colour, so (left, top) is the real corner
    // of the glyph.
    QVERIFY(at(img, left - 1, top) != kImageColours[0]);
    QVERIFY(at(img, left, top - 1) != kImageColours[0]);

    // The caption's ink lies inside its text rectangle and clear of the glyph.
    const QRect glyphRect(left, top, gw, gh);
    const quint32 background = f.style == bsShape ? 0xFF00FFu : 0xC0C0C0u;
    QImage noGlyph = img;
    // Painting over the glyph leaves only caption pixels that differ from the background.
    QPainter(&noGlyph).fillRect(glyphRect, ColorRef(background).toQColor());
    const QRect ink = inkBox(noGlyph, background);
    QVERIFY(!ink.isNull());
    if (f.style != bsShape) // the shape face centres both, one over the other
        QVERIFY2(
            !ink.intersects(glyphRect),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    if (layout == blGlyphTop && f.style != bsShape)
        QVERIFY(ink.top() >= top + gh);
    if (layout == blGlyphBottom && f.style != bsShape)
        QVERIFY(ink.bottom() < top);
}

void TestButtonFace::pressedMovesCaption_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("captionShift");
    QTest::addColumn<int>("glyphShift");
    QTest::newRow("normal") << int(bsNormal) << 1 << 1;
    QTest::newRow("old") << int(bsOld) << 1 << 1;
    QTest::newRow("encarta: bold, not moved") << int(bsEncarta) << 0 << 0;
    QTest::newRow("shape: caption only") << int(bsShape) << 1 << 0;
}

void TestButtonFace::pressedMovesCaption() {
    QFETCH(int, style);
    QFETCH(int, captionShift);
    QFETCH(int, glyphShift);
    FaceParams f = plainFace(120, 60);
    f.style = TVelmorButtonStyle(style);
    f.color = f.style == bsShape ? ColorRef(0xFF00FF) : ColorRef(0xC0C0C0);
    f.caption = QStringLiteral("Print");
    f.layout = blGlyphTop;
    f.glyph = strip(1);
    f.glyphCount = 1;
    const quint32 background = f.color.value();
    // The 3-pixel margin keeps border pixels out of the ink boxes.
    const QRect inner(3, 3, 114, 54);

    FaceParams captionOnly = f;
    captionOnly.glyphCount = 0;
    captionOnly.glyph = QImage();
    // Caption ink with and without the press (the glyph left out to measure the caption alone).
    const QImage up = render(captionOnly);
    captionOnly.pressed = true;
    const QImage down = render(captionOnly);
    const QRect inkUp = inkBox(up, background, inner), inkDown = inkBox(down, background, inner);
    if (f.style == bsEncarta) {
        QCOMPARE(inkDown.topLeft().y(), inkUp.topLeft().y());
        // The pressed Encarta caption is expected in bold at the same height, which shows as more
        // black pixels.
        QVERIFY(countColour(down, 0x000000) > countColour(up, 0x000000)); // bold
    } else if (f.style == bsShape) {
        // Centred in (shift, top + shift, W, H): down one row, right by half the shift, rounded either way.
        QCOMPARE(inkDown.top(), inkUp.top() + captionShift);
        QVERIFY(inkDown.left() - inkUp.left() >= 0 && inkDown.left() - inkUp.left() <= captionShift);
    } else {
        QCOMPARE(inkDown.topLeft(), inkUp.topLeft() + QPoint(captionShift, captionShift));
        QCOMPARE(inkDown.size(), inkUp.size());
    }

    // The glyph.
    const QImage glyphUp = render(f);
    f.pressed = true;
    const QImage glyphDown = render(f);
    // The first pixel of the glyph colour in raster order is the glyph's top-left corner, since
    // the caption is black.
    auto glyphAt = [](const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(img, x, y) == kImageColours[0])
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    QCOMPARE(glyphAt(glyphDown), glyphAt(glyphUp) + QPoint(glyphShift, glyphShift));
}

void TestButtonFace::captionFitting_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("widthOf"); // the limit: the width of this text, plus extra
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "Total"
                          << "Total" << 0 << "Total";
    QTest::newRow("cut to prefix") << "ABCDEFGHIJ"
                                   << "ABCD" << 0 << "ABCD";
    // The limit is one pixel less than the width of "ABCD", so only "ABC" is expected to fit.
    QTest::newRow("one pixel short") << "ABCDEFGHIJ"
                                     << "ABCD" << -1 << "ABC";
    QTest::newRow("nothing fits") << "Wide"
                                  << "" << 0 << "";
    // The emoji is a surrogate pair. One pixel past "AB" is too narrow for it, and half a pair
    // must never be kept.
    QTest::newRow("surrogate pair removed whole") << QStringLiteral("AB\U0001F600") << "AB" << 1 << "AB";
    // The e and its combining accent are cut together, so only "A" is left.
    QTest::newRow("combining mark with its letter") << QStringLiteral("Ae\u0301x") << "A" << 1 << "A";
    // The limit is the width of "Save", yet "&Save" is kept whole, so the ampersand must not be
    // measured.
    QTest::newRow("accelerator not measured") << "&Save"
                                              << "Save" << 0 << "&Save";
}

void TestButtonFace::captionFitting() {
    QFETCH(QString, caption);
    QFETCH(QString, widthOf);
    QFETCH(int, extra);
    QFETCH(QString, expected);
    const QFontMetrics fm(testFont());
    const int limit = CaptionWidth(fm, widthOf) + extra;
    QCOMPARE(FitCaption(fm, caption, limit), expected);
}

void TestButtonFace::longCaptionIsCut() {
    FaceParams f = plainFace(60, 23);
    f.caption = QStringLiteral("A caption far too long for this face");
    const QImage cut = render(f);
    QImage img = canvas(60, 23);
    QPainter p(&img);
    const QFontMetrics fm(f.font, &img);
    // The face width minus 4 pixels on each side: 60 − 8 = 52.
    const QString fitted = FitCaption(fm, f.caption, 60 - 8);
    QVERIFY(fitted.size() < f.caption.size() && !fitted.isEmpty());
    FaceParams g = f;
    g.caption = fitted;
    p.end();
    // The cut face must match, pixel for pixel, a face drawn with the prefix as its caption.
    QCOMPARE(cut, render(g));
    // With word wrap the caption is kept whole (and drawn on more lines).
    f.wordWrap = true;
    f.height = 60;
    g.height = 60;
    // With the taller face and word wrap, the whole caption is drawn, so the picture differs from
    // the prefix version.
    QVERIFY(render(f) != render(g));
    // A face too narrow for one character draws no text.
    FaceParams narrow = plainFace(10, 23);
    narrow.caption = QStringLiteral("W");
    // All 10 × 23 = 230 pixels are face grey: the flat face has no border and the caption draws
    // nothing.
    QCOMPARE(countColour(render(narrow), 0xC0C0C0), 10 * 23);
}

void TestButtonFace::captionColour_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("enabled") << int(bsNormal) << true << 0x000000u;
    QTest::newRow("disabled greys") << int(bsNormal) << false << 0x808080u;
    QTest::newRow("disabled shape keeps the font colour") << int(bsShape) << false << 0x000000u;
}

void TestButtonFace::captionColour() {
    QFETCH(int, style);
    QFETCH(bool, enabled);
    QFETCH(quint32, colour);
    FaceParams f = plainFace();
    f.style = TVelmorButtonStyle(style);
    f.enabled = enabled;
    f.font = testFont(20);
    f.caption = QStringLiteral("HIM");
    const QImage img = render(f);
    QVERIFY(countColour(img, colour) > 20);
    // The other colour must not appear at all: an enabled caption has no grey pixels, and a greyed
    // one has no black.
    QCOMPARE(countColour(img, colour == 0 ? 0x808080u : 0x000000u), 0);
}

void TestButtonFace::popupArrow() {
    FaceParams f = plainFace(100, 30);
    f.hasPopupMenu = true;
    const QImage img = render(f);
    // 5 x 3 arrow at (W - 11, H div 2 - 1): a row of 5, then 3, then 1.
    const int x = 89, y = 14;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(at(img, x + i, y), 0x000000u);
    QCOMPARE(at(img, x, y + 1), 0xC0C0C0u);
    QCOMPARE(at(img, x + 1, y + 1), 0x000000u);
    QCOMPARE(at(img, x + 2, y + 2), 0x000000u);
    QCOMPARE(at(img, x + 1, y + 2), 0xC0C0C0u);
    // Exactly 5 + 3 + 1 = 9 black pixels: the arrow is drawn with no caption and no border.
    QCOMPARE(countColour(img, 0x000000), 9);
}

void TestButtonFace::roundedFaceCorners() {
    // Light white, face grey, shadow black: the outer ring runs light to shadow along the arc and the
    // rings fade into the face inward.
    const int W = 100, H = 60;
    QImage img = canvas(W, H);
    QPainter p(&img);
    DrawButtonFace(p, W, H, 7, 10, ColorRef(0xFFFFFF), ColorRef(0x808080), ColorRef(0x000000), false);
    p.end();
    // Every colour here is a grey, so the red channel alone gives the shade.
    auto grey = [&](int x, int y) { return qRed(img.pixel(x, y)); };
    QCOMPARE(img.pixel(0, 0), kSentinel); // outside the rounded outline
    QVERIFY(grey(3, 3) >= 0xE0); // top-left: light outside
    QVERIFY(grey(W - 4, H - 4) <= 0x20); // bottom-right: shadow outside
    QCOMPARE(grey(12, 12), 0x80); // inside the rings: the face
    // Along the top-left diagonal the rings run from light to the face.
    for (int i = 3; i < 12; ++i)
        QVERIFY2(grey(i, i) >= grey(i + 1, i + 1), qPrintable(QString::number(i)));
    // Along the bottom-right diagonal from shadow up to the face.
    for (int i = 3; i < 12; ++i)
        QVERIFY2(grey(W - 1 - i, H - 1 - i) <= grey(W - 2 - i, H - 2 - i), qPrintable(QString::number(i)));
    // Top-right and bottom-left blend the light and the shadow colours.
    QVERIFY(grey(W - 4, 3) > 0x10 && grey(W - 4, 3) < 0xF0);
    QVERIFY(grey(3, H - 4) > 0x10 && grey(3, H - 4) < 0xF0);
    // Pressed: the shadow takes the light's place.
    QImage down = canvas(W, H);
    QPainter q(&down);
    DrawButtonFace(q, W, H, 7, 10, ColorRef(0xFFFFFF), ColorRef(0x808080), ColorRef(0x000000), true);
    q.end();
    // Pressed, the top-left and the top edge take the shadow's dark colour.
    QVERIFY(qRed(down.pixel(3, 3)) <= 0x20);
    QVERIFY(qRed(down.pixel(50, 1)) <= 0x20);
}

void TestButtonFace::roundedFaceSmallRadiusOrAltitude_data() {
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("altitude");
    QTest::newRow("radius 1") << 1 << 10;
    QTest::newRow("altitude 1") << 7 << 1;
    QTest::newRow("both 1") << 1 << 1;
    QTest::newRow("radius 0") << 0 << 10;
    QTest::newRow("altitude 0") << 7 << 0;
    QTest::newRow("negative") << -3 << -2;
}

void TestButtonFace::roundedFaceSmallRadiusOrAltitude() {
    QFETCH(int, radius);
    QFETCH(int, altitude);
    const int W = 80, H = 40;
    QImage img = canvas(W, H);
    QPainter p(&img);
    DrawButtonFace(p, W, H, radius, altitude, ColorRef(0xFFFFFF), ColorRef(0x0000FF), ColorRef(0x000000), false);
    p.end();
    const quint32 face = 0x0000FF;
    QCOMPARE(at(img, W / 2, H / 2), face);
    // The corner boxes take the face colour.
    const int box = radius + altitude;
    if (box > 2) {
        QCOMPARE(at(img, 1, 1), face);
        QCOMPARE(at(img, W - 2, 1), face);
        QCOMPARE(at(img, 1, H - 2), face);
        QCOMPARE(at(img, W - 2, H - 2), face);
    }
    // And a whole button face of the tool style draws too.
    FaceParams f = plainFace(W, H);
    f.style = bsTool;
    f.cornerRadius = radius;
    f.altitude = altitude;
    f.caption = QStringLiteral("OK");
    // For these radii and altitudes, a whole tool-style face is only required to render a non-null
    // image.
    QVERIFY(!render(f).isNull());
}

// QTEST_MAIN supplies main, which runs every private slot, each _data slot feeding the rows of its
// test.
QTEST_MAIN(TestButtonFace)
#include "tst_buttonface.moc"
