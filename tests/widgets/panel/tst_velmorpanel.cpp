/*
 * Checks TVelmorPanel's painting and its arrangement of child widgets. Painting tests render the
 * panel into an image and compare single pixels, using black, white and black as start colour,
 * Color and end colour so that each gradient band's grey level can be read directly. Arrangement
 * tests show the panel, let the event loop run, and then compare child positions. Arrangement is
 * applied on a later turn of the loop, so each check comes after processEvents or after an
 * immediate geometry change that the panel follows.
 */
#include "widgets/panel/VelmorPanel.h"

#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

// QColor built from a QRgb ignores the alpha channel, so a pixel left transparent and one painted
// black give the same value. Converting through ColorRef puts the pixel in the same value form as
// grey() and the Colors constants.
quint32 at(const QImage& img, int x, int y) { return ColorRef::fromQColor(QColor(img.pixel(x, y))).value(); }

quint32 grey(int v) { return ColorRef::Rgb(v, v, v).value(); }

// The image has the panel's own size, so pixel coordinates match widget coordinates one to one.
QImage paint(TVelmorPanel& panel) {
    QImage img(panel.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Only DrawWindowBackground is passed, without DrawChildren, so child widgets never cover the
    // panel's own pixels.
    panel.render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return img;
}

// A shown panel with children of the given widths (height 20 each).
struct Row {
    // Children are parented to the panel, so they are deleted together with it when the unique_ptr
    // releases the panel.
    std::unique_ptr<TVelmorPanel> panel = std::make_unique<TVelmorPanel>();
    QList<QWidget*> children;
    Row(int width, const QList<int>& widths) {
        panel->resize(width, 60);
        for (int w : widths) {
            auto* c = new QWidget(panel.get());
            c->resize(w, 20);
            children << c;
        }
        // The panel must be shown and exposed before it arranges anything, and the extra
        // processEvents runs the deferred arrangement before positions are read. A panel that is
        // not exposed only logs a warning, and later comparisons then fail.
        panel->show();
        if (!QTest::qWaitForWindowExposed(panel.get()))
            qWarning("panel not exposed");
        QCoreApplication::processEvents();
    }
    QList<QPoint> positions() const {
        QList<QPoint> p;
        for (QWidget* c : children)
            p << c->pos();
        return p;
    }
};

} // namespace

// Each private slot is one Qt Test case, and the slots ending in _data supply rows to the slot of
// the same name.
class TestVelmorPanel : public QObject {
    Q_OBJECT

private slots:
    void initialValues();
    void slopeRows_data();
    void slopeRows();
    void fullSlopeIgnoresEndColor();
    void leftRightSlope();
    void slopeSettersIgnoreOutOfRange();
    void plainBevels_data();
    void plainBevels();
    void captionAlignment();
    void arrangement_data();
    void arrangement();
    void arrangementFollowsChanges();
    void controlsSizingAssign();
};

// These defaults are the baseline the other tests change. In particular, SlopePosition 100 is what
// lets fullSlopeIgnoresEndColor work without setting a position.
void TestVelmorPanel::initialValues() {
    TVelmorPanel p;
    QCOMPARE(p.GradientStyle(), TVelmorPanel::gsNone);
    QCOMPARE(p.StartColor(), Colors::clBtnHighlight);
    QCOMPARE(p.EndColor(), Colors::clBtnHighlight);
    QCOMPARE(p.Color(), Colors::clBtnFace);
    QCOMPARE(p.SlopePosition(), 100);
    QCOMPARE(p.SlopeSize(), 0);
    QCOMPARE(p.ControlsSizing()->Layout(), TControlsSizing::cslNone);
    QCOMPARE(p.ControlsSizing()->HorizontalSpacing(), 5);
    QCOMPARE(p.ControlsSizing()->VeriticalSpacing(), 5);
    QCOMPARE(p.BevelOuter(), TVelmorPanel::bvRaised);
    QVERIFY(p.Role().isEmpty());
}

// level is the expected grey (0 to 255) at the centre column of the given row. 246 equals int(30 *
// 255.0 / 31), as computed in fullSlopeIgnoresEndColor, and 8 equals int(255.0 / 31), one step
// above black.
void TestVelmorPanel::slopeRows_data() {
    QTest::addColumn<int>("slopeSize");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("level");
    // Start black, Color white, End black, 100 rows, slope at 50.
    // Size 0: upper gradient over rows 0..50 (51 rows), lower from row 51 (49 rows).
    QTest::newRow("0: first row") << 0 << 0 << 0;
    QTest::newRow("0: last upper row, band 30") << 0 << 50 << 246;
    QTest::newRow("0: first lower row is Color") << 0 << 51 << 255;
    QTest::newRow("0: last row, band 30 down") << 0 << 99 << 8;
    // Size 4: upper over rows 0..48, Color on 49..52, lower from 53.
    QTest::newRow("4: last upper row") << 4 << 48 << 246;
    QTest::newRow("4: band starts") << 4 << 49 << 255;
    QTest::newRow("4: band ends") << 4 << 52 << 255;
    QTest::newRow("4: lower band 0") << 4 << 53 << 255;
    QTest::newRow("4: lower band 1") << 4 << 54 << 246;
    // Size 1: no band (h = 0), as size 0.
    QTest::newRow("1: last upper row") << 1 << 50 << 246;
    QTest::newRow("1: lower") << 1 << 51 << 255;
}

void TestVelmorPanel::slopeRows() {
    QFETCH(int, slopeSize);
    QFETCH(int, row);
    QFETCH(int, level);
    TVelmorPanel p;
    p.resize(40, 100);
    p.SetGradientStyle(TVelmorPanel::gsTopBottom);
    p.SetStartColor(ColorRef(0x000000));
    p.SetColor(ColorRef(0xFFFFFF));
    p.SetEndColor(ColorRef(0x000000));
    p.SetSlopePosition(50);
    // slopeSize varies per row while the colours and the position 50 stay fixed, so each expected
    // level depends only on where the row falls relative to the band of Color.
    p.SetSlopeSize(slopeSize);
    const QImage img = paint(p);
    QCOMPARE(at(img, 20, row), grey(level));
    // The default outer bevel is bvRaised, yet the two edge columns must match on every row
    // checked.
    QCOMPARE(at(img, 0, row), at(img, 39, row)); // whole rows, no bevel
}

// SlopePosition keeps its default of 100, so the upper gradient from StartColor to Color fills the
// full height of 62 rows and the lower gradient toward EndColor never gets a row.
void TestVelmorPanel::fullSlopeIgnoresEndColor() {
    TVelmorPanel p;
    p.resize(40, 62);
    p.SetGradientStyle(TVelmorPanel::gsTopBottom);
    p.SetStartColor(ColorRef(0x000000));
    p.SetColor(ColorRef(0xFFFFFF));
    p.SetEndColor(ColorRef(0x0000FF));
    const QImage a = paint(p);
    QCOMPARE(at(a, 20, 0), grey(0));
    QCOMPARE(at(a, 20, 61), grey(int(30 * 255.0 / 31))); // band 30 covers the last rows
    p.SetEndColor(ColorRef(0x00FF00));
    // The second render must equal the first pixel for pixel after EndColor changes, which shows
    // that EndColor plays no part when the slope sits at 100.
    QCOMPARE(paint(p), a);
}

// This mirrors slopeRows, running across columns: a 100-pixel width gives slope position 30 at
// column 30, and slope size 2 gives a band of Color two columns wide.
void TestVelmorPanel::leftRightSlope() {
    TVelmorPanel p;
    p.resize(100, 10);
    p.SetGradientStyle(TVelmorPanel::gsLeftRight);
    p.SetStartColor(ColorRef(0x000000));
    p.SetColor(ColorRef(0xFFFFFF));
    p.SetEndColor(ColorRef(0x000000));
    p.SetSlopePosition(30);
    p.SetSlopeSize(2);
    const QImage img = paint(p);
    // s = 30, h = 1: gradient on columns 0..29 (bands 1 wide, band 1 over band 0 on column 0), Color on
    // 30..31, lower gradient from 32.
    QCOMPARE(at(img, 0, 5), grey(8));
    QCOMPARE(at(img, 29, 5), grey(246));
    QCOMPARE(at(img, 30, 5), grey(255));
    QCOMPARE(at(img, 31, 5), grey(255));
    QCOMPARE(at(img, 32, 5), grey(255));
    QCOMPARE(at(img, 99, 5), grey(8));
}

// SetSlopeSize keeps its previous value for 0 and for negatives, so the default 0 cannot be set
// back through it. SetSlopePosition accepts 0 through 100 inclusive and ignores 101 and -1.
void TestVelmorPanel::slopeSettersIgnoreOutOfRange() {
    TVelmorPanel p;
    p.SetSlopeSize(4);
    p.SetSlopeSize(0);
    QCOMPARE(p.SlopeSize(), 4);
    p.SetSlopeSize(-3);
    QCOMPARE(p.SlopeSize(), 4);
    p.SetSlopePosition(0);
    QCOMPARE(p.SlopePosition(), 0);
    p.SetSlopePosition(101);
    QCOMPARE(p.SlopePosition(), 0);
    p.SetSlopePosition(-1);
    QCOMPARE(p.SlopePosition(), 0);
    p.SetSlopePosition(100);
    QCOMPARE(p.SlopePosition(), 100);
}

// Each check is a triple of x, y and expected kind. A negative coordinate counts from the far edge
// (x = 50 + x, y = 30 + y), so -1 is the last column or row and -4 is column 46.
void TestVelmorPanel::plainBevels_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("bevelWidth");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<QList<int>>("checks"); // x, y, 'h'ighlight / 's'hadow / 'c'olour
    const int h = 'h', s = 's', c = 'c';
    // For a raised bevel, the left and top edges are highlight and the right and bottom edges are
    // shadow. The corners (0, -1) and (-1, 0) go to shadow, so shadow is drawn over the highlight
    // where the two meet.
    QTest::newRow("raised") << int(TVelmorPanel::bvRaised) << int(TVelmorPanel::bvNone) << 1 << 0
                            << QList<int>{0, 10, h, 10, 0, h, -1, 10, s, 10, -1, s, 1, 10, c, 0, -1, s, -1, 0, s};
    QTest::newRow("lowered") << int(TVelmorPanel::bvLowered) << int(TVelmorPanel::bvNone) << 1 << 0
                             << QList<int>{0, 10, s, 10, 0, s, -1, 10, h, 10, -1, h};
    QTest::newRow("none") << int(TVelmorPanel::bvNone) << int(TVelmorPanel::bvNone) << 1 << 0
                          << QList<int>{0, 10, c, -1, 10, c};
    QTest::newRow("two wide") << int(TVelmorPanel::bvRaised) << int(TVelmorPanel::bvNone) << 2 << 0
                              << QList<int>{1, 10, h, -2, 10, s, 2, 10, c};
    // Traced outward in: the raised outer bevel is at column 0, a border of Color two pixels wide
    // covers columns 1 and 2, and the inner lowered bevel starts at column 3 with shadow. Its
    // right edge, at column 46 (-4), is highlight, and column 4 is the inside fill.
    QTest::newRow("border then inner lowered")
        << int(TVelmorPanel::bvRaised) << int(TVelmorPanel::bvLowered) << 1 << 2
        << QList<int>{0, 10, h, 1, 10, c, 2, 10, c, 3, 10, s, -4, 10, h, 4, 10, c};
}

void TestVelmorPanel::plainBevels() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, bevelWidth);
    QFETCH(int, borderWidth);
    QFETCH(QList<int>, checks);
    TVelmorPanel p;
    p.resize(50, 30);
    p.SetColor(ColorRef(0x336699));
    p.SetBevelOuter(TVelmorPanel::TBevelCut(outer));
    p.SetBevelInner(TVelmorPanel::TBevelCut(inner));
    p.SetBevelWidth(bevelWidth);
    p.SetBorderWidth(borderWidth);
    const QImage img = paint(p);
    // The bound i + 2 < size reads only complete triples, so a trailing one or two numbers would
    // be ignored.
    for (qsizetype i = 0; i + 2 < checks.size(); i += 3) {
        const int x = checks[i] < 0 ? 50 + checks[i] : checks[i];
        const int y = checks[i + 1] < 0 ? 30 + checks[i + 1] : checks[i + 1];
        // System colours are compared as resolved values, because the pixel read back holds a
        // plain RGB value and not a system colour reference.
        const quint32 expected = checks[i + 2] == 'h'   ? Colors::clBtnHighlight.resolved()
                                 : checks[i + 2] == 's' ? Colors::clBtnShadow.resolved()
                                                        : 0x336699u;
        QVERIFY2(at(img, x, y) == expected, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    }
    // The centre pixel is checked in every row, so even the row with no bevels proves that the
    // fill uses Color.
    QCOMPARE(at(img, 25, 15), 0x336699u);
}

void TestVelmorPanel::captionAlignment() {
    TVelmorPanel p;
    p.resize(200, 30);
    p.SetBevelOuter(TVelmorPanel::bvNone);
    p.SetColor(ColorRef(0xFFFFFF));
    p.SetFontColor(ColorRef(0x000000));
    p.SetCaption(QStringLiteral("Table 12"));
    // For a given alignment, the lambda scans columns from left to right and returns the first and
    // last columns holding any non-white pixel. The inner break stops at the first ink found in a
    // column, because only the column matters.
    auto inkColumns = [&](Qt::Alignment a) {
        p.SetAlignment(a);
        const QImage img = paint(p);
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 30; ++y)
                if (at(img, x, y) != 0xFFFFFFu) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::pair{first, last};
    };
    const auto left = inkColumns(Qt::AlignLeft | Qt::AlignVCenter);
    const auto right = inkColumns(Qt::AlignRight | Qt::AlignVCenter);
    const auto centre = inkColumns(Qt::AlignCenter);
    // The tolerances allow for glyph side bearings: left ink starts within 4 pixels, right ink
    // ends past column 195, and the centred text's midpoint lies within 3 pixels of 100.
    QVERIFY(left.first >= 0 && left.first < 4);
    QVERIFY(right.second > 195);
    QVERIFY(std::abs((centre.first + centre.second) / 2 - 100) <= 3);
    QVERIFY(std::abs((right.second - right.first) - (left.second - left.first)) <= 1); // sub-pixel placement
}

void TestVelmorPanel::arrangement_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("hidden"); // index of a hidden child, -1 none
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("vs");
    QTest::addColumn<QList<QPoint>>("positions"); // of the visible children, in index order
    using L = QList<int>;
    using P = QList<QPoint>;
    // Traced: the first child sits at (5, 5), the second at 5 + 75 + 5 = 85, and the third at 85 +
    // 50 + 5 = 140. The horizontal spacing is both the margin and the gap, and the vertical
    // spacing is the top offset.
    QTest::newRow("left to right") << int(TControlsSizing::cslLeftToRight) << 300 << L{75, 50, 20} << -1 << 5 << 5
                                   << P{{5, 5}, {85, 5}, {140, 5}};
    QTest::newRow("left to right, hidden leaves no gap")
        << int(TControlsSizing::cslLeftToRight) << 300 << L{75, 50, 20} << 1 << 5 << 5 << P{{5, 5}, {85, 5}};
    // Traced: the last child ends at 300 - 5 - 5 = 290, so it starts at 215, and the first starts
    // at 215 - 5 - 75 = 135.
    QTest::newRow("right to left") << int(TControlsSizing::cslRightToLeft) << 300 << L{75, 75} << -1 << 5 << 5
                                   << P{{135, 5}, {215, 5}};
    // Traced with spacing 8: the last child ends at 200 - 16 = 184 and starts at 154, and the
    // first starts at 154 - 8 - 40 = 106. The top offset is the vertical spacing, 3.
    QTest::newRow("right to left, spacings 8/3")
        << int(TControlsSizing::cslRightToLeft) << 200 << L{40, 30} << -1 << 8 << 3 << P{{106, 3}, {154, 3}};
    // Traced: x is the horizontal spacing, 4, and y starts at the vertical spacing, 10. The second
    // child is at 10 + 20 + 4 = 34, so the gap between rows is the horizontal spacing, not the
    // vertical one.
    QTest::newRow("top to bottom: gap is the horizontal spacing")
        << int(TControlsSizing::cslTopToBottom) << 300 << L{75, 50} << -1 << 4 << 10 << P{{4, 10}, {4, 34}};
    QTest::newRow("top to bottom, hidden")
        << int(TControlsSizing::cslTopToBottom) << 300 << L{75, 50, 60} << 0 << 5 << 5 << P{{5, 5}, {5, 30}};
    // No arrangement: the children stay where they were put (here all at (1, 2)).
    QTest::newRow("none") << int(TControlsSizing::cslNone) << 300 << L{75, 50} << -1 << 5 << 5 << P{{1, 2}, {1, 2}};
    QTest::newRow("bottom to top arranges nothing")
        << int(TControlsSizing::cslBottomToTop) << 300 << L{75, 50} << -1 << 5 << 5 << P{{1, 2}, {1, 2}};
}

void TestVelmorPanel::arrangement() {
    QFETCH(int, layout);
    QFETCH(int, panelWidth);
    QFETCH(QList<int>, widths);
    QFETCH(int, hidden);
    QFETCH(int, hs);
    QFETCH(int, vs);
    QFETCH(QList<QPoint>, positions);
    TVelmorPanel panel;
    panel.resize(panelWidth, 60);
    panel.ControlsSizing()->SetLayout(TControlsSizing::TControlsSizingLayout(layout));
    panel.ControlsSizing()->SetHorizontalSpacing(hs);
    panel.ControlsSizing()->SetVeriticalSpacing(vs);
    QList<QWidget*> visible;
    for (int i = 0; i < widths.size(); ++i) {
        auto* c = new QWidget(&panel);
        // Every child starts at (1, 2), so a layout that arranges nothing leaves that position
        // visible to the check.
        c->setGeometry(1, 2, widths[i], 20);
        if (i == hidden)
            c->hide();
        else
            visible << c;
    }
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    QList<QPoint> actual;
    for (QWidget* c : visible)
        actual << c->pos();
    QCOMPARE(actual, positions);
}

void TestVelmorPanel::arrangementFollowsChanges() {
    Row row(300, {75, 75, 40});
    TVelmorPanel& panel = *row.panel;
    panel.ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    // Row placed the children at the default position (0, 0), and setting the layout alone does
    // not move them until the event loop turns.
    QCOMPARE(row.children[2]->pos(), QPoint(0, 0)); // applied on the next turn, not at once
    QCoreApplication::processEvents();
    // 300 wide: the last child ends two spacings (290) from the right edge.
    QCOMPARE(row.positions(), (QList<QPoint>{{90, 5}, {170, 5}, {250, 5}}));
    // The panel grows: the row follows the right edge.
    panel.resize(400, 60);
    // After the resize, the right edge is at 400 - 10 = 390, giving 350, 350 - 5 - 75 = 270 and
    // 270 - 5 - 75 = 190. This is checked without processEvents, so a resize rearranges at once.
    QCOMPARE(row.positions(), (QList<QPoint>{{190, 5}, {270, 5}, {350, 5}}));
    // A child hides, another grows.
    row.children[1]->hide();
    // With the middle child hidden, the first child closes up to 350 - 5 - 75 = 270.
    QCOMPARE(row.children[0]->pos(), QPoint(270, 5));
    row.children[2]->resize(60, 20);
    // The last child is now 60 wide, so it starts at 390 - 60 = 330, and the first child moves to
    // 330 - 5 - 75 = 250.
    QCOMPARE(row.children[2]->pos(), QPoint(330, 5));
    QCOMPARE(row.children[0]->pos(), QPoint(250, 5));
    // Moved by hand: put back.
    row.children[0]->move(3, 3);
    // The manual move to (3, 3) is undone by the time move returns.
    QCOMPARE(row.children[0]->pos(), QPoint(250, 5));
    // A new child joins the row.
    auto* extra = new QWidget(&panel);
    extra->resize(10, 20);
    extra->show();
    QCoreApplication::processEvents();
    // The new child, 10 wide, takes the rightmost place at 390 - 10 = 380, pushing the last
    // original child to 380 - 5 - 60 = 315.
    QCOMPARE(extra->pos(), QPoint(380, 5));
    QCOMPARE(row.children[2]->pos(), QPoint(315, 5));
    // A child removed: the others close up.
    delete extra;
    // Deleting the extra child rearranges at once, and the former last child returns to 330.
    QCOMPARE(row.children[2]->pos(), QPoint(330, 5));
}

// SetControlsSizing copies the layout and both spacings into the panel's own object instead of
// keeping the pointer, as the later change to source shows.
void TestVelmorPanel::controlsSizingAssign() {
    TControlsSizing source;
    source.SetLayout(TControlsSizing::cslTopToBottom);
    source.SetHorizontalSpacing(2);
    source.SetVeriticalSpacing(9);
    TVelmorPanel panel;
    panel.SetControlsSizing(&source);
    QVERIFY(panel.ControlsSizing() != &source);
    QCOMPARE(panel.ControlsSizing()->Layout(), TControlsSizing::cslTopToBottom);
    QCOMPARE(panel.ControlsSizing()->HorizontalSpacing(), 2);
    QCOMPARE(panel.ControlsSizing()->VeriticalSpacing(), 9);
    source.SetHorizontalSpacing(7);
    QCOMPARE(panel.ControlsSizing()->HorizontalSpacing(), 2); // a copy, not shared
}

QTEST_MAIN(TestVelmorPanel)
#include "tst_velmorpanel.moc"
