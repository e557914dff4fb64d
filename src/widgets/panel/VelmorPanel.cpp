/*
 * Paints a panel in one of two ways: a two-part gradient around a flat slope band, or a plain
 * bevelled frame. A single-line caption goes on top. The panel also places its visible child
 * widgets in a row or a column, as its TControlsSizing asks. Sizing changes arrive through Changed
 * and a posted LayoutRequest. The panel's own resize, show and child removal call ArrangeControls
 * directly, and so do each child's show, hide, resize and move, seen through an event filter
 * installed at ChildAdded. Only positions change, never sizes; arranging_ stops moves made during
 * an arrangement from starting another, and destroying_ stops arrangement once destruction begins.
 */
#include "widgets/panel/VelmorPanel.h"

#include "widgets/paint/ButtonFace.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>

#include <cmath>

using VelmorButtonUtils::FillGradientHorizontal;
using VelmorButtonUtils::FillGradientVertical;

namespace {

// Bevel lines of (l, t, r, b) (r and b exclusive), width times, each one pixel further in: the top and
// left edges in top, the right and bottom edges (with the corners they share) in bottom.
void frame3D(QPainter& p, int& l, int& t, int& r, int& b, const QColor& top, const QColor& bottom, int width) {
    // Each pass paints the left column and top row in top, the top row stopping short of the right
    // column. It paints the right column and bottom row in bottom, then steps the rectangle in by
    // one, so the caller's l, t, r and b end up inside the drawn rings. Width 2 on a 10 x 10 panel
    // draws rings over 0..9 and 1..8 and leaves (2, 2, 8, 8). The loop stops early once the
    // rectangle is empty.
    for (; width > 0; --width) {
        const int right = r - 1, low = b - 1;
        if (right < l || low < t)
            break;
        p.fillRect(QRect(l, t, 1, low - t + 1), top);
        p.fillRect(QRect(l, t, right - l, 1), top);
        p.fillRect(QRect(right, t, 1, low - t + 1), bottom);
        p.fillRect(QRect(l, low, right - l + 1, 1), bottom);
        ++l;
        ++t;
        --r;
        --b;
    }
}

} // namespace

// --- TControlsSizing ----------------------------------------------------------------------------------

void TControlsSizing::SetLayout(TControlsSizingLayout layout) {
    // The setters emit Changed only when the value differs, so repeated sets queue no arrangement;
    // Assign emits every time.
    if (layout_ == layout)
        return;
    layout_ = layout;
    emit Changed();
}

void TControlsSizing::SetHorizontalSpacing(int spacing) {
    if (horizontalSpacing_ == spacing)
        return;
    horizontalSpacing_ = spacing;
    emit Changed();
}

void TControlsSizing::SetVeriticalSpacing(int spacing) {
    if (veriticalSpacing_ == spacing)
        return;
    veriticalSpacing_ = spacing;
    emit Changed();
}

void TControlsSizing::Assign(const TControlsSizing& source) {
    layout_ = source.layout_;
    horizontalSpacing_ = source.horizontalSpacing_;
    veriticalSpacing_ = source.veriticalSpacing_;
    emit Changed();
}

// --- TVelmorPanel -------------------------------------------------------------------------------------

TVelmorPanel::TVelmorPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    // Owned by the panel. SetControlsSizing copies into it instead of replacing it, so this
    // connection stays in place.
    controlsSizing_ = new TControlsSizing(this);
    connect(controlsSizing_, &TControlsSizing::Changed, this, &TVelmorPanel::requestArrangement);
}

// Once set, ArrangeControls returns at once.
TVelmorPanel::~TVelmorPanel() { destroying_ = true; }

void TVelmorPanel::SetGradientStyle(TGradientStyle style) {
    if (gradientStyle_ == style)
        return;
    gradientStyle_ = style;
    update();
}

void TVelmorPanel::SetStartColor(ColorRef color) {
    if (startColor_ == color)
        return;
    startColor_ = color;
    update();
}

void TVelmorPanel::SetEndColor(ColorRef color) {
    if (endColor_ == color)
        return;
    endColor_ = color;
    update();
}

void TVelmorPanel::SetSlopePosition(int position) {
    // Values outside 0..100 are ignored and the old position stays.
    if (position == slopePosition_ || position < 0 || position > 100)
        return;
    slopePosition_ = position;
    update();
}

void TVelmorPanel::SetSlopeSize(int size) {
    // Sizes of 0 or less are ignored.
    if (size == slopeSize_ || size <= 0)
        return;
    slopeSize_ = size;
    update();
}

void TVelmorPanel::SetControlsSizing(const TControlsSizing* sizing) {
    // A null pointer or the panel's own object is ignored.
    if (sizing && sizing != controlsSizing_)
        controlsSizing_->Assign(*sizing);
}

// These setters repaint even when the value is unchanged.
void TVelmorPanel::SetColor(ColorRef color) {
    color_ = color;
    update();
}

void TVelmorPanel::SetFontColor(ColorRef color) {
    fontColor_ = color;
    update();
}

void TVelmorPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TVelmorPanel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TVelmorPanel::SetBevelOuter(TBevelCut cut) {
    bevelOuter_ = cut;
    update();
}

void TVelmorPanel::SetBevelInner(TBevelCut cut) {
    bevelInner_ = cut;
    update();
}

void TVelmorPanel::SetBevelWidth(int width) {
    bevelWidth_ = width;
    update();
}

void TVelmorPanel::SetBorderWidth(int width) {
    borderWidth_ = width;
    update();
}

void TVelmorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int L = 0, T = 0, R = width(), B = height();
    const QColor middle = color_.toQColor();
    // The whole rectangle is filled first, so every pixel is painted, as the opaque-paint
    // attribute set in the constructor requires.
    p.fillRect(rect(), middle);

    const int h = slopeSize_ / 2;
    switch (gradientStyle_) {
    case gsTopBottom:
        // At 100 a single gradient from the start colour to the panel colour covers the whole
        // panel, and endColor is not drawn.
        if (slopePosition_ == 100) {
            FillGradientVertical(p, startColor_, color_, L, T, R, B);
        } else {
            // Example: height 50, position 50, slope size 10 give s = 25 and h = 5. The first
            // gradient covers rows 0..20, the flat band rows 21..30 and the second gradient rows
            // 31..49. A slope size of 1 gives h = 0: no band, and the two gradients meet at s + 1.
            const int s = int(std::nearbyint((B - T) * slopePosition_ / 100.0)) + T; // half to even
            FillGradientVertical(p, startColor_, color_, L, T, R, s - h + 1);
            if (slopeSize_ > 1)
                p.fillRect(QRect(L, s - h + 1, R - L, 2 * h), middle);
            FillGradientVertical(p, color_, endColor_, L, s + h + 1, R, B);
        }
        break;
    case gsLeftRight:
        if (slopePosition_ == 100) {
            FillGradientHorizontal(p, startColor_, color_, L, T, R, B);
        } else {
            const int s = int(std::nearbyint((R - L) * slopePosition_ / 100.0)) + L;
            FillGradientHorizontal(p, startColor_, color_, L, T, s - h + 1, B);
            if (slopeSize_ > 1)
                p.fillRect(QRect(s - h + 1, T, 2 * h, B - T), middle);
            FillGradientHorizontal(p, color_, endColor_, s + h + 1, T, R, B);
        }
        break;
    case gsNone: {
        // The plain panel: outer bevel, a border in the panel's colour, inner bevel.
        const QColor light = Colors::clBtnHighlight.toQColor(), dark = Colors::clBtnShadow.toQColor();
        int l = L, t = T, r = R, b = B;
        // Raised bevels are light at the top and left and dark at the bottom and right; lowered
        // ones swap the two.
        if (bevelOuter_ != bvNone)
            frame3D(p, l, t, r, b, bevelOuter_ == bvLowered ? dark : light, bevelOuter_ == bvLowered ? light : dark,
                    bevelWidth_);
        // The border repaints in the fill colour, so its only effect is to move the inner bevel
        // inward by borderWidth.
        frame3D(p, l, t, r, b, middle, middle, borderWidth_);
        if (bevelInner_ != bvNone)
            frame3D(p, l, t, r, b, bevelInner_ == bvLowered ? dark : light, bevelInner_ == bvLowered ? light : dark,
                    bevelWidth_);
        break;
    }
    }

    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(fontColor_.toQColor());
        // The caption spans the whole panel and is placed by alignment_, on one line, with tabs
        // expanded and "&" as a mnemonic.
        p.drawText(rect(), int(alignment_) | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic, caption_);
    }
}

void TVelmorPanel::ArrangeControls() {
    if (arranging_ || destroying_)
        return;
    const TControlsSizing::TControlsSizingLayout layout = controlsSizing_->Layout();
    // cslBottomToTop arranges nothing, like cslNone: no window uses it.
    if (layout == TControlsSizing::cslNone || layout == TControlsSizing::cslBottomToTop)
        return;
    QList<QWidget*> controls;
    // Children are taken in children() order, skipping top-level windows and widgets hidden
    // relative to the panel.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisibleTo(this))
            controls << w;
    }
    const int hs = controlsSizing_->HorizontalSpacing(), vs = controlsSizing_->VeriticalSpacing();
    // Moving a child can send it a Move event, which the filter would turn into another
    // ArrangeControls; this flag makes that call return.
    arranging_ = true;
    switch (layout) {
    case TControlsSizing::cslLeftToRight: {
        int x = 0;
        for (QWidget* w : controls) {
            // Example: hs = 4 and widths 50 and 30 place the children at x 4 and 58, both at y =
            // vs.
            x += hs;
            w->move(x, vs);
            x += w->width();
        }
        break;
    }
    case TControlsSizing::cslRightToLeft: {
        // The last child ends two spacings from the right edge.
        int x = width() - hs;
        // Example: width 200, hs = 4 and a last child 30 wide give x = 196 - 34 = 162, so the
        // child ends at 192, two spacings from the edge.
        for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
            x = x - (*it)->width() - hs;
            (*it)->move(x, vs);
        }
        break;
    }
    case TControlsSizing::cslTopToBottom: {
        // The gap between children is the horizontal spacing.
        int y = vs;
        for (QWidget* w : controls) {
            w->move(hs, y);
            y += w->height() + hs;
        }
        break;
    }
    case TControlsSizing::cslNone:
    case TControlsSizing::cslBottomToTop: break;
    }
    arranging_ = false;
}

// Posted rather than called, so the arrangement runs from the event loop after the current change
// has finished.
void TVelmorPanel::requestArrangement() { QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest)); }

bool TVelmorPanel::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ChildAdded:
        // The filter sends each child's later show, hide, resize and move back to ArrangeControls.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
            w->installEventFilter(this);
            requestArrangement(); // once the new child is whole
        }
        break;
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
    case QEvent::Show: ArrangeControls(); break;
    default: break;
    }
    return QFrame::event(e);
}

bool TVelmorPanel::eventFilter(QObject* watched, QEvent* e) {
    // A child moved to another parent keeps the filter, so only current children trigger an
    // arrangement.
    if (watched->parent() == this) {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move: ArrangeControls(); break;
        default: break;
        }
    }
    return QFrame::eventFilter(watched, e);
}

void TVelmorPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // Right-to-left placement depends on the panel width, so every resize arranges the children
    // again.
    ArrangeControls();
}
