#pragma once
// The push button of every window. It paints its whole face itself (widgets/paint/ButtonFace.h) into an
// off-screen image and copies it in one piece, so the fading hot-track colour never flickers.
//
// Behaviour windows rely on:
// - A left press followed by a release anywhere clicks, also when the pointer has left the button
//   (touch screens release off the button).
// - Enter and Space press and release the focused button. In its window, Enter clicks the Default button
//   and Esc the Cancel button, unless the focused control is itself a button (its class name contains
//   "BUTTON" but not "RADIOBUTTON": on a check box or radio button Enter still clicks the Default one).
// - A click fires clicked() (the OnClick event), then closes a modal QDialog with a non-zero ModalResult,
//   pops up PopupMenu below the button, and triggers the linked action.
// - With SlowDecease the hot-track colour fades out in 8 steps of 30 ms after the pointer leaves; a timer
//   runs only while it fades.
// - ColorStyle applies a preset of colours and always reads lcsCustom.
// - Role names the theme role by which the colour theme restyles the button.
//
// QAbstractButton::animateClick() and clicks through a QAbstractButton pointer bypass the behaviour above;
// call Click() (or click() on a TVelmorButton).

#include "core/util/ColorRef.h"
#include "widgets/paint/ButtonFace.h"

#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>

class QTimer;

class TVelmorButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Role READ Role WRITE SetRole)
    Q_PROPERTY(int Altitude READ Altitude WRITE SetAltitude)
    Q_PROPERTY(int CornerRadious READ CornerRadious WRITE SetCornerRadious)
    Q_PROPERTY(VelmorButtons::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(ColorRef Color READ Color WRITE SetColor)
    Q_PROPERTY(TVelmorColorStyle ColorStyle READ ColorStyle WRITE SetColorStyle)
    Q_PROPERTY(ColorRef ColorWhenDown READ ColorWhenDown WRITE SetColorWhenDown)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(ColorRef HotTrackColor READ HotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(QFont HotTrackFont READ HotTrackFont WRITE SetHotTrackFont)
    Q_PROPERTY(TVelmorButtonKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(VelmorButtons::TVelmorButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(ColorRef LightColor READ LightColor WRITE SetLightColor)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(ColorRef ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(bool SlowDecease READ SlowDecease WRITE SetSlowDecease)
    Q_PROPERTY(VelmorButtons::TVelmorButtonStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool UseHotTrackFont READ UseHotTrackFont WRITE SetUseHotTrackFont)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(ColorRef FontColor READ FontColor WRITE SetFontColor)

public:
    // Stored as their ordinals: keep the order.
    enum TVelmorButtonKind {
        bkCustom,
        bkOK,
        bkCancel,
        bkHelp,
        bkYes,
        bkNo,
        bkClose,
        bkAbort,
        bkRetry,
        bkIgnore,
        bkAll
    };
    Q_ENUM(TVelmorButtonKind)
    enum TVelmorColorStyle {
        lcsCustom,
        lcsGold,
        lcsChrome,
        lcsBlue,
        lcsRed,
        lcsUltraFlat1,
        lcsUltraFlat2,
        lcsUltraFlatXP,
        lcsAqua,
        lcsDefault,
        lcsQuicken
    };
    Q_ENUM(TVelmorColorStyle)

    static constexpr int kFadeSteps = 8;
    static constexpr int kFadeIntervalMs = 30;

    explicit TVelmorButton(QWidget* parent = nullptr);
    ~TVelmorButton() override;

    QString Role() const { return role_; }
    void SetRole(const QString& role) { role_ = role; }
    int Altitude() const { return altitude_; }
    void SetAltitude(int value);
    int CornerRadious() const { return cornerRadious_; }
    void SetCornerRadious(int value);
    VelmorButtons::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(VelmorButtons::TAlignment value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    ColorRef Color() const { return color_; }
    void SetColor(ColorRef value);
    TVelmorColorStyle ColorStyle() const { return lcsCustom; }
    void SetColorStyle(TVelmorColorStyle style);
    ColorRef ColorWhenDown() const { return colorWhenDown_; }
    void SetColorWhenDown(ColorRef value) { colorWhenDown_ = value; }
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    QImage Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);
    ColorRef HotTrackColor() const { return hotTrackColor_; }
    void SetHotTrackColor(ColorRef value) { hotTrackColor_ = value; }
    QFont HotTrackFont() const { return hotTrackFont_; }
    void SetHotTrackFont(const QFont& font) { hotTrackFont_ = font; }
    TVelmorButtonKind Kind() const { return kind_; }
    void SetKind(TVelmorButtonKind kind);
    VelmorButtons::TVelmorButtonLayout Layout() const { return layout_; }
    void SetLayout(VelmorButtons::TVelmorButtonLayout value);
    ColorRef LightColor() const { return lightColor_; }
    void SetLightColor(ColorRef value);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    ColorRef ShadowColor() const { return shadowColor_; }
    void SetShadowColor(ColorRef value);
    bool SlowDecease() const { return slowDecease_; }
    void SetSlowDecease(bool value);
    VelmorButtons::TVelmorButtonStyle Style() const { return style_; }
    void SetStyle(VelmorButtons::TVelmorButtonStyle style);
    bool UseHotTrackFont() const { return useHotTrackFont_; }
    void SetUseHotTrackFont(bool value) { useHotTrackFont_ = value; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // The caption colour (a font colour of its own: QFont carries none).
    ColorRef FontColor() const { return fontColor_; }
    void SetFontColor(ColorRef value);

    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu);
    // The linked action: the button follows its text, tool tip, enabled and visible state, takes its
    // icon as glyph when it has none, and triggers it on every click.
    QAction* Action() const { return action_; }
    void SetAction(QAction* action);

    // Run-time state.
    bool IsPressed() const { return pressed_; }
    bool IsHot() const { return hot_; }
    int FadeLevel() const { return fadeLevel_; }
    bool IsFading() const;

    // Presses and clicks the button: clicked(), modal result, popup menu, then the linked action. Only a
    // visible, enabled button fires clicked().
    virtual void Click();

    // The face parameters of the current state (what paintEvent draws).
    VelmorButtons::FaceParams CurrentFace() const;

    QSize sizeHint() const override;

public slots:
    // Hides QAbstractButton::click so that programmatic clicks behave like the user's.
    void click() { Click(); }

signals:
    void OnMouseEnter();
    void OnMouseExit();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class VelmorDialogKeys;
    void fadeStep();
    void ownClick();
    bool ownVisible() const;
    bool parentShowing() const;
    void watchDialogKeys();
    void syncFromAction();
    void applyPreset(ColorRef color, ColorRef light, ColorRef shadow, ColorRef down, ColorRef hot, bool flat,
                     VelmorButtons::TVelmorButtonStyle style, ColorRef fontColor);

    QString role_;
    int altitude_ = 10;
    int cornerRadious_ = 7;
    VelmorButtons::TAlignment alignment_ = VelmorButtons::taCenter;
    bool cancel_ = false;
    ColorRef color_ = Colors::clBtnFace;
    ColorRef colorWhenDown_ = Colors::clNone;
    bool default_ = false;
    bool flat_ = false;
    QImage glyph_;
    ColorRef hotTrackColor_ = Colors::clNone;
    QFont hotTrackFont_;
    TVelmorButtonKind kind_ = bkCustom;
    VelmorButtons::TVelmorButtonLayout layout_ = VelmorButtons::blGlyphLeft;
    ColorRef lightColor_ = Colors::clWhite;
    int modalResult_ = 0;
    int numGlyphs_ = 0;
    ColorRef shadowColor_ = Colors::clGray;
    bool slowDecease_ = false;
    VelmorButtons::TVelmorButtonStyle style_ = VelmorButtons::bsNormal;
    bool useHotTrackFont_ = false;
    bool wordWrap_ = false;
    ColorRef fontColor_ = Colors::clWindowText;
    QPointer<QMenu> popupMenu_;
    QPointer<QAction> action_;

    bool pressed_ = false;
    bool hot_ = false;
    int fadeLevel_ = 0;
    QTimer* fade_ = nullptr;
};
