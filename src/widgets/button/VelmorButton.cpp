/*
 * Implements the owner-drawn push button. Setters store a value and request a repaint; colour
 * presets write several colours and the style at once. Mouse, keys, the caption accelerator and
 * the window's Enter/Esc filter all reach Click, which runs ownClick and then the linked action.
 * QPointer guards stop any member access once a handler has deleted the button. enterEvent,
 * leaveEvent and fadeStep share fadeLevel_ and the fade timer. paintEvent turns the key colour of
 * some styles into transparency and inverts a dotted focus outline.
 */
#include "widgets/button/VelmorButton.h"

#include "core/text/Tr.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using namespace VelmorButtons;

namespace {

// These styles paint their faces on magenta. paintEvent clears those pixels to transparent, and
// SetStyle turns the opaque-paint attribute off for them.
bool keyColoured(TVelmorButtonStyle style) {
    return style == bsModern || style == bsShape || style == bsQuicken || style == bsTool;
}

// Return on the main keyboard and Enter on the keypad both count.
bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Whether a focused control counts as a button for the dialog keys: the test the program's windows were
// built around, on the class name.
bool isButtonClass(const QWidget* w) {
    // Upper-cased so the test ignores case. TVelmorButton and QPushButton match, QRadioButton is
    // excluded, and QCheckBox has no BUTTON in its name, so Enter from a check box still reaches
    // the Default button.
    const QByteArray name = QByteArray(w->metaObject()->className()).toUpper();
    return name.contains("BUTTON") && !name.contains("RADIOBUTTON");
}

// The platform's focus rectangle: every other pixel of the outline inverted.
void drawFocusRect(QImage& img, int l, int t, int r, int b) {
    // Inverts the RGB bits of one pixel and forces it opaque. Points outside the image are
    // ignored, so an outline larger than the button is clipped.
    auto invert = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
            return;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        line[x] = (line[x] ^ 0x00FFFFFF) | 0xFF000000;
    };
    // An empty or inverted rectangle draws nothing.
    if (r <= l || b <= t)
        return;
    // n counts pixels along the whole outline, so the alternation continues round the corners
    // instead of restarting on each side. For l=4, r=96 the top edge inverts x = 4, 6, …, 94.
    int n = 0;
    for (int x = l; x < r; ++x, ++n)
        if (n % 2 == 0)
            invert(x, t);
    for (int y = t + 1; y < b; ++y, ++n)
        if (n % 2 == 0)
            invert(r - 1, y);
    // The bottom and left edges are skipped when the rectangle is one pixel high or wide, so that
    // line is not inverted a second time.
    for (int x = r - 2; x >= l; --x, ++n)
        if (n % 2 == 0 && b - 1 > t)
            invert(x, b - 1);
    for (int y = b - 2; y > t; --y, ++n)
        if (n % 2 == 0 && r - 1 > l)
            invert(l, y);
}

// One standard kind's modal result, glyph resource name under :/widgets, and text id with its
// English caption.
struct KindInfo {
    int modalResult;
    const char* resource;
    int textId;
    const char* caption;
};

// bkCustom and any value outside the list give an empty record; SetKind returns before reading it
// for bkCustom.
KindInfo kindInfo(TVelmorButton::TVelmorButtonKind kind) {
    switch (kind) {
    case TVelmorButton::bkOK: return {1, "OK", 5220, "OK"};
    case TVelmorButton::bkCancel: return {2, "CANCEL", 5221, "Cancel"};
    case TVelmorButton::bkHelp: return {0, "HELP", 5222, "Help"};
    case TVelmorButton::bkYes: return {6, "YES", 5223, "Yes"};
    case TVelmorButton::bkNo: return {7, "NO", 5224, "No"};
    case TVelmorButton::bkClose: return {0, "CLOSE", 5225, "Close"};
    case TVelmorButton::bkAbort: return {3, "ABORT", 5226, "Abort"};
    case TVelmorButton::bkRetry: return {4, "RETRY", 5227, "Retry"};
    case TVelmorButton::bkIgnore: return {5, "IGNORE", 5228, "Ignore"};
    case TVelmorButton::bkAll: return {8, "ALL", 5229, "All"};
    case TVelmorButton::bkCustom: break;
    }
    return {0, nullptr, 0, nullptr};
}

} // namespace

// Enter and Esc of a window: one filter per window, installed by the first button that is Default or
// Cancel. Keys reach the window when the focused control leaves them (a line edit, a check box); a focused
// button handles its own.
class VelmorDialogKeys : public QObject {
public:
    // A dynamic property that marks a window as filtered, so the window gets a single filter
    // however many Default or Cancel buttons it holds.
    static constexpr char kProperty[] = "_velmorDialogKeys";
    using QObject::QObject;

    // The filter is parented to the window and is deleted with it.
    static void install(QWidget* window) {
        if (!window || window->property(kProperty).toBool())
            return;
        window->setProperty(kProperty, true);
        window->installEventFilter(new VelmorDialogKeys(window));
    }

protected:
    // Only key presses delivered to the window itself are seen, that is keys no focused child
    // accepted. Buttons are searched among all descendants, but only those whose own window() is
    // this one count, so buttons of a child dialog are left to that dialog's filter.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        auto* ke = static_cast<QKeyEvent*>(e);
        TVelmorButton* target = nullptr;
        const QList<TVelmorButton*> buttons = window->findChildren<TVelmorButton*>();
        if (isEnterKey(ke->key())) {
            // The Default button takes Enter whatever its state; only a visible, enabled one fires.
            for (TVelmorButton* b : buttons)
                if (b->default_ && b->window() == window) {
                    target = b;
                    break;
                }
        } else if (ke->key() == Qt::Key_Escape &&
                   !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            for (TVelmorButton* b : buttons)
                if (b->cancel_ && b->window() == window && b->ownVisible() && b->isEnabled()) {
                    target = b;
                    break;
                }
        }
        if (!target)
            return false;
        // When the focused control is a button, the key is not taken here even though a target
        // exists.
        const QWidget* focused = window->focusWidget();
        if (focused && isButtonClass(focused))
            return false;
        // Click sets pressed_ so ownClick's checks apply. Returning true keeps the window, QDialog
        // included, from handling the same key as well.
        target->Click();
        return true;
    }
};

// The size matches sizeHint, and the opaque-paint attribute matches the default bsNormal style.
// The hot-track font starts as the parent window's font, or the application's without a parent.
// The fade timer is created stopped.
TVelmorButton::TVelmorButton(QWidget* parent) : QAbstractButton(parent) {
    resize(100, 23);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hotTrackFont_ = parent ? parent->window()->font() : QApplication::font();
    fade_ = new QTimer(this);
    fade_->setInterval(kFadeIntervalMs);
    connect(fade_, &QTimer::timeout, this, &TVelmorButton::fadeStep);
}

// Only stops the fade timer; the timer is a child and goes with the button.
TVelmorButton::~TVelmorButton() { fade_->stop(); }

// --- properties ---------------------------------------------------------------------------------------

void TVelmorButton::SetAltitude(int value) {
    altitude_ = value;
    update();
}

void TVelmorButton::SetCornerRadious(int value) {
    cornerRadious_ = value;
    update();
}

void TVelmorButton::SetAlignment(TAlignment value) {
    alignment_ = value;
    update();
}

void TVelmorButton::SetCancel(bool value) {
    // Marking a Cancel button installs its window's key filter at once. event() installs it again
    // on show and reparenting, since window() changes when the button is placed elsewhere.
    cancel_ = value;
    if (value)
        watchDialogKeys();
}

void TVelmorButton::SetCaption(const QString& caption) {
    setText(caption); // also registers the "&" accelerator
    update();
}

void TVelmorButton::SetColor(ColorRef value) {
    color_ = value;
    update();
}

void TVelmorButton::SetColorStyle(TVelmorColorStyle style) {
    const ColorRef none = Colors::clNone;
    const ColorRef black = Colors::clBlack;
    switch (style) {
    // lcsCustom leaves every colour as it is.
    case lcsCustom: return;
    case lcsGold:
        applyPreset(ColorRef(0x00C0C0), ColorRef(0x00FFFF), ColorRef(0x008080), none, ColorRef(0x00DFDF), false,
                    bsModern, black);
        break;
    case lcsChrome:
        applyPreset(ColorRef(0xC0C0C0), ColorRef(0xFFFFFF), ColorRef(0x808080), none, none, false, bsModern, black);
        break;
    case lcsBlue:
        applyPreset(ColorRef(0xFF8000), ColorRef(0xFFFF00), ColorRef(0xFF0000), none, none, false, bsModern, black);
        break;
    case lcsRed:
        applyPreset(ColorRef(0x0000FF), ColorRef(0xC0C0FF), ColorRef(0x0000C0), none, none, false, bsModern, black);
        break;
    case lcsUltraFlat1:
        applyPreset(Colors::clBtnFace, ColorRef(0xB59284), ColorRef(0xB59284), ColorRef(0xB59284), ColorRef(0xDED3D6),
                    true, bsNormal, black);
        break;
    case lcsUltraFlat2:
        applyPreset(Colors::clBtnFace, ColorRef(0x000000), ColorRef(0x000000), ColorRef(0x24DABC), ColorRef(0x8CF6E4),
                    true, bsNormal, black);
        break;
    case lcsUltraFlatXP:
        applyPreset(ColorRef(0xD1D8DB), ColorRef(0xB59284), ColorRef(0xB59285), ColorRef(0xB59285), ColorRef(0xD2BDB6),
                    true, bsNormal, black);
        break;
    case lcsAqua:
        applyPreset(ColorRef(0xECCE94), ColorRef(0xFCE6D4), ColorRef(0x000000), none, none, false, bsModern, black);
        break;
    case lcsDefault:
        applyPreset(Colors::clBtnFace, ColorRef(0xFFFFFF), ColorRef(0x808080), none, none, false, bsNormal, black);
        break;
    case lcsQuicken:
        applyPreset(ColorRef(0x603000), ColorRef(0xC0C0C0), ColorRef(0xC0C0C0), ColorRef(0xAD6529), ColorRef(0xCEAE9C),
                    false, bsQuicken, ColorRef(0xFFFFFF));
        break;
    }
}

// SetStyle comes after the colours so it switches the opaque-paint attribute for the preset's
// style; Qt merges the repeated repaint requests.
void TVelmorButton::applyPreset(ColorRef color, ColorRef light, ColorRef shadow, ColorRef down, ColorRef hot, bool flat,
                                TVelmorButtonStyle style, ColorRef fontColor) {
    flat_ = flat;
    lightColor_ = light;
    shadowColor_ = shadow;
    colorWhenDown_ = down;
    hotTrackColor_ = hot;
    color_ = color;
    fontColor_ = fontColor;
    SetStyle(style);
    update();
}

void TVelmorButton::SetDefault(bool value) {
    default_ = value;
    if (value)
        watchDialogKeys();
}

void TVelmorButton::SetFlat(bool value) {
    flat_ = value;
    update();
}

void TVelmorButton::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    // The glyph strip is cut into square frames side by side, so a 64×16 image gives 4 and an
    // empty image gives 0. A glyph of the button's own makes the kind bkCustom.
    numGlyphs_ = glyph_.height() > 0 ? glyph_.width() / glyph_.height() : 0;
    kind_ = bkCustom;
    update();
}

void TVelmorButton::SetKind(TVelmorButtonKind kind) {
    kind_ = kind;
    if (kind == bkCustom)
        return;
    const KindInfo info = kindInfo(kind);
    // Standard kinds load two-frame glyph strips from the resources and overwrite any modal result
    // and caption set before.
    numGlyphs_ = 2;
    modalResult_ = info.modalResult;
    glyph_ = QImage(QStringLiteral(":/widgets/%1.png").arg(QLatin1String(info.resource)));
    setText(Tr(info.textId, QString::fromLatin1(info.caption)));
    update();
}

void TVelmorButton::SetLayout(TVelmorButtonLayout value) {
    layout_ = value;
    update();
}

void TVelmorButton::SetLightColor(ColorRef value) {
    lightColor_ = value;
    update();
}

void TVelmorButton::SetModalResult(int value) {
    modalResult_ = value;
    // A modal result of the button's own detaches it from its standard kind; the kind's glyph and
    // caption stay.
    kind_ = bkCustom;
}

void TVelmorButton::SetNumGlyphs(int value) {
    numGlyphs_ = value;
    update();
}

void TVelmorButton::SetShadowColor(ColorRef value) {
    shadowColor_ = value;
    update();
}

void TVelmorButton::SetSlowDecease(bool value) {
    // Turning the fade off ends any fade in progress at level 0, so the hot-track colour goes with
    // the next paint.
    slowDecease_ = value;
    if (!value) {
        fade_->stop();
        fadeLevel_ = 0;
    }
    update();
}

void TVelmorButton::SetStyle(TVelmorButtonStyle style) {
    style_ = style;
    // The parent shows around the transparent faces; the others cover every pixel and need no erase.
    setAttribute(Qt::WA_OpaquePaintEvent, !keyColoured(style));
    update();
}

void TVelmorButton::SetWordWrap(bool value) {
    wordWrap_ = value;
    update();
}

void TVelmorButton::SetFontColor(ColorRef value) {
    fontColor_ = value;
    update();
}

void TVelmorButton::SetPopupMenu(QMenu* menu) {
    popupMenu_ = menu;
    update();
}

void TVelmorButton::SetAction(QAction* action) {
    // Linking the same action again does nothing. Every connection from a previous action to this
    // button is dropped first.
    if (action_ == action)
        return;
    if (action_)
        disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    if (!action)
        return;
    connect(action, &QAction::changed, this, &TVelmorButton::syncFromAction);
    // Copies the action's state now and again on each changed().
    syncFromAction();
    // The action's picture becomes the glyph when the button has none of its own.
    if (glyph_.isNull() && !action->icon().isNull()) {
        // The icon is drawn at its first listed size, or 16×16 when it lists none, over a magenta
        // fill as a single glyph.
        const QList<QSize> sizes = action->icon().availableSizes();
        const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor(255, 0, 255));
        QPainter p(&img);
        p.drawPixmap(0, 0, action->icon().pixmap(size));
        p.end();
        glyph_ = img;
        numGlyphs_ = 1;
        update();
    }
}

void TVelmorButton::syncFromAction() {
    if (!action_)
        return;
    // Visibility follows the action too; a hidden button then fails ownVisible and its clicked()
    // does not fire.
    setText(action_->text());
    setToolTip(action_->toolTip());
    setEnabled(action_->isEnabled());
    setVisible(action_->isVisible());
}

bool TVelmorButton::IsFading() const { return fade_->isActive(); }

QSize TVelmorButton::sizeHint() const { return QSize(100, 23); }

// --- clicking -----------------------------------------------------------------------------------------

void TVelmorButton::Click() {
    // The guard detects a button deleted by a clicked() handler or by the dialog closing; after
    // that no member may be touched.
    pressed_ = true;
    QPointer<TVelmorButton> guard(this);
    ownClick();
    if (!guard)
        return;
    // A button that could not fire (hidden, disabled) does not stay pressed.
    pressed_ = false;
    // The action depends only on the enabled state, not on whether ownClick fired.
    if (action_ && isEnabled())
        action_->trigger();
}

void TVelmorButton::ownClick() {
    // Fires only from a pressed state, so a call without a fresh press does nothing. pressed_ is
    // cleared before clicked() is emitted.
    if (!ownVisible() || !isEnabled() || !pressed_)
        return;
    pressed_ = false;
    QPointer<TVelmorButton> guard(this);
    emit clicked(false);
    if (!guard)
        return;
    // A modal QDialog ends with the result (done() hides it and returns from exec()); a modeless
    // one only records it.
    if (modalResult_ != 0) {
        if (auto* dialog = qobject_cast<QDialog*>(window())) {
            if (dialog->isModal())
                dialog->done(modalResult_);
            else
                dialog->setResult(modalResult_);
        }
    }
    // done() may have led to the button's deletion, so the guard is checked again before the menu
    // opens at the button's bottom-left corner.
    if (guard && popupMenu_)
        popupMenu_->popup(mapToGlobal(QPoint(0, height())));
}

bool TVelmorButton::ownVisible() const {
    // False only when the button was explicitly hidden, so a button in a window not shown yet
    // still counts, unlike QWidget::isVisible.
    return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

// A button without a parent counts as showing.
bool TVelmorButton::parentShowing() const { return !parentWidget() || parentWidget()->isVisible(); }

void TVelmorButton::watchDialogKeys() { VelmorDialogKeys::install(window()); }

// --- events -------------------------------------------------------------------------------------------

bool TVelmorButton::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Shortcut:
        // The "&" accelerator of the caption.
        if (ownVisible() && isEnabled() && parentShowing()) {
            Click();
            e->accept();
            return true;
        }
        // The accelerator of a hidden or disabled button, or of one under a hidden parent, goes to
        // QWidget::event, bypassing QAbstractButton's own shortcut click.
        return QWidget::event(e);
    case QEvent::ParentChange:
    // The filter is installed for the new window; install does nothing for a window that already
    // has one.
    case QEvent::Show:
        if (default_ || cancel_)
            watchDialogKeys();
        break;
    default: break;
    }
    return QAbstractButton::event(e);
}

VelmorButtons::FaceParams TVelmorButton::CurrentFace() const {
    FaceParams f;
    f.width = width();
    f.height = height();
    f.fadeLevel = fadeLevel_;
    f.glyphCount = numGlyphs_;
    f.glyph = glyph_;
    f.pressed = pressed_;
    // The face looks hot under the pointer and also while focused. The hot-track font is used only
    // then, and only with UseHotTrackFont.
    f.hot = hot_ || hasFocus();
    f.enabled = isEnabled();
    f.flat = flat_;
    f.wordWrap = wordWrap_;
    f.hasPopupMenu = !popupMenu_.isNull();
    f.style = style_;
    f.color = color_;
    f.colorWhenDown = colorWhenDown_;
    f.hotTrackColor = hotTrackColor_;
    f.lightColor = lightColor_;
    f.shadowColor = shadowColor_;
    f.font = (f.hot && useHotTrackFont_) ? hotTrackFont_ : font();
    f.fontColor = fontColor_;
    f.layout = layout_;
    f.caption = text();
    f.alignment = alignment_;
    f.cornerRadius = cornerRadious_;
    f.altitude = altitude_;
    return f;
}

void TVelmorButton::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    // A zero-size button paints nothing.
    if (W <= 0 || H <= 0)
        return;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    const bool keyed = keyColoured(style_);
    // The pixels the face leaves magenta are made transparent after painting.
    if (keyed)
        img.fill(QColor(255, 0, 255));
    FaceParams face = CurrentFace();
    {
        QPainter p(&img);
        if (style_ == bsOld && hasFocus()) {
            // The focused old-style face: 2 pixels smaller, moved in by one, in a black frame.
            face.width = W - 2;
            face.height = H - 2;
            if (face.pressed && isEnabled())
                face.lightColor = face.shadowColor;
            PaintButtonFace(p, face);
            p.end();
            // The face was painted at the top-left. A copy is drawn back one pixel in and framed
            // at full size, so a 100×23 button gets a 98×21 face at (1,1).
            const QImage copy = img.copy();
            QPainter q(&img);
            q.drawImage(1, 1, copy);
            q.setPen(QPen(Qt::black, 1));
            q.setBrush(Qt::NoBrush);
            q.drawRect(QRect(0, 0, W - 1, H - 1));
        } else {
            PaintButtonFace(p, face);
        }
    }
    if (keyed) {
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < W; ++x)
                if (line[x] == qRgb(255, 0, 255)) // the key colour of the transparent faces
                    line[x] = 0;
        }
    }
    // The dotted focus outline sits 4 pixels inside each edge; bsShape faces get none.
    if (hasFocus() && isEnabled() && style_ != bsShape)
        drawFocusRect(img, 4, 4, W - 4, H - 4);
    QPainter(this).drawImage(0, 0, img);
}

void TVelmorButton::mousePressEvent(QMouseEvent* e) {
    // Other mouse buttons, and presses on a disabled button, go to QWidget, so QAbstractButton's
    // own press tracking never runs.
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(e);
        return;
    }
    pressed_ = true;
    // A button that takes no focus (the on-screen keyboard's keys) leaves it where it is.
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    update();
    e->accept();
}

void TVelmorButton::mouseReleaseEvent(QMouseEvent* e) {
    // Wherever the pointer is now: a touch released beside the button still clicks it.
    QPointer<TVelmorButton> guard(this);
    // Click runs only when the press began on this button.
    if (pressed_)
        Click();
    if (!guard)
        return;
    // pressed_ ends false on every path, including when Click did not run.
    pressed_ = false;
    update();
    e->accept();
}

// QWidget rather than QAbstractButton, whose move handling tracks whether the pointer is still
// over the button; the release-anywhere click does not use that.
void TVelmorButton::mouseMoveEvent(QMouseEvent* e) { QWidget::mouseMoveEvent(e); }

void TVelmorButton::keyPressEvent(QKeyEvent* e) {
    // Enter and Space only press; the click comes on release. Other keys go to QAbstractButton.
    if ((isEnterKey(e->key()) || e->key() == Qt::Key_Space) && isEnabled()) {
        pressed_ = true;
        update();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TVelmorButton::keyReleaseEvent(QKeyEvent* e) {
    if (isEnterKey(e->key()) || e->key() == Qt::Key_Space) {
        // Only a key pressed on this button clicks it: the release of an Enter that opened this window
        // (or moved the focus here) must not click it as well.
        if (!e->isAutoRepeat() && pressed_) {
            QPointer<TVelmorButton> guard(this);
            Click();
            if (guard)
                update();
        }
        // These releases are accepted even when they did not click.
        e->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void TVelmorButton::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    // A hidden or disabled button, or one under a hidden parent, neither lights up nor emits
    // OnMouseEnter.
    if (!isEnabled() || !ownVisible() || !parentShowing())
        return;
    hot_ = true;
    // The fade counts down from this full level to 0.
    fadeLevel_ = kFadeSteps;
    fade_->stop(); // back under the pointer: the hot-track colour stays until it leaves again
    update();
    emit OnMouseEnter();
}

void TVelmorButton::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    hot_ = false;
    // Each tick lowers the level by one, so a full fade takes 8 ticks of 30 ms, 240 ms. A fade
    // already running keeps its pace; without SlowDecease the colour goes at once.
    if (slowDecease_) {
        if (!fade_->isActive() && fadeLevel_ > 0)
            fade_->start();
    } else {
        fadeLevel_ = 0;
        update();
    }
    if (isEnabled() && ownVisible() && parentShowing())
        emit OnMouseExit();
}

void TVelmorButton::fadeStep() {
    // The clamp keeps the level from going below 0, and reaching 0 stops the timer.
    --fadeLevel_;
    if (fadeLevel_ <= 0) {
        fadeLevel_ = 0;
        fade_->stop();
    }
    update();
}

void TVelmorButton::focusInEvent(QFocusEvent* e) {
    // Focus changes the hot look and the focus outline, so the button repaints.
    QAbstractButton::focusInEvent(e);
    update();
}

void TVelmorButton::focusOutEvent(QFocusEvent* e) {
    QAbstractButton::focusOutEvent(e);
    update();
}

void TVelmorButton::changeEvent(QEvent* e) {
    // Enabling or disabling drops a press in progress, so a button disabled while held down does
    // not click on release.
    if (e->type() == QEvent::EnabledChange) {
        pressed_ = false;
        update();
    }
    QAbstractButton::changeEvent(e);
}

void TVelmorButton::contextMenuEvent(QContextMenuEvent* e) {
    // A popup menu replaces the usual context-menu handling and opens at the pointer.
    if (popupMenu_) {
        popupMenu_->popup(e->globalPos());
        e->accept();
        return;
    }
    QAbstractButton::contextMenuEvent(e);
}
