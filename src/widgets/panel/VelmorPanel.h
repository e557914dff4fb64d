#pragma once
// The container panel of the windows (headers, tool bars, button rows and columns): a plain panel with
// bevels, or a two- or three-part gradient through Color; a Role by which the colour theme restyles it;
// and ControlsSizing, a simple arrangement of its visible children in a row or a column.
//
// The arrangement follows the children: it runs when the panel is resized or shown, when a child is
// added, removed, shown, hidden, resized or moved, when the settings change, and on a layout request.
// A panel that arranges its children takes no QLayout.

#include "core/util/ColorRef.h"

#include <QFrame>
#include <QObject>

class TVelmorPanel;

class TControlsSizing : public QObject {
    Q_OBJECT
    Q_PROPERTY(TControlsSizingLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int HorizontalSpacing READ HorizontalSpacing WRITE SetHorizontalSpacing)
    Q_PROPERTY(int VeriticalSpacing READ VeriticalSpacing WRITE SetVeriticalSpacing)

public:
    // Stored as their ordinals: keep the order.
    enum TControlsSizingLayout { cslNone, cslLeftToRight, cslRightToLeft, cslTopToBottom, cslBottomToTop };
    Q_ENUM(TControlsSizingLayout)

    explicit TControlsSizing(QObject* parent = nullptr) : QObject(parent) {}

    TControlsSizingLayout Layout() const { return layout_; }
    void SetLayout(TControlsSizingLayout layout);
    int HorizontalSpacing() const { return horizontalSpacing_; }
    void SetHorizontalSpacing(int spacing);
    int VeriticalSpacing() const { return veriticalSpacing_; }
    void SetVeriticalSpacing(int spacing);

    // Copies the layout and both spacings.
    void Assign(const TControlsSizing& source);

signals:
    // The owning panel arranges its children again on its next turn of the event loop.
    void Changed();

private:
    TControlsSizingLayout layout_ = cslNone;
    int horizontalSpacing_ = 5;
    int veriticalSpacing_ = 5;
};

class TVelmorPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Role READ Role WRITE SetRole)
    Q_PROPERTY(TGradientStyle GradientStyle READ GradientStyle WRITE SetGradientStyle)
    Q_PROPERTY(ColorRef StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(ColorRef EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int SlopePosition READ SlopePosition WRITE SetSlopePosition)
    Q_PROPERTY(int SlopeSize READ SlopeSize WRITE SetSlopeSize)
    Q_PROPERTY(ColorRef Color READ Color WRITE SetColor)
    Q_PROPERTY(ColorRef FontColor READ FontColor WRITE SetFontColor)
    // Lower case: the name the window translator sets captions by.
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
    // Stored as their ordinals: keep the order.
    enum TGradientStyle { gsNone, gsTopBottom, gsLeftRight };
    Q_ENUM(TGradientStyle)
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    explicit TVelmorPanel(QWidget* parent = nullptr);
    ~TVelmorPanel() override;

    QString Role() const { return role_; }
    void SetRole(const QString& role) { role_ = role; }
    TGradientStyle GradientStyle() const { return gradientStyle_; }
    void SetGradientStyle(TGradientStyle style);
    ColorRef StartColor() const { return startColor_; }
    void SetStartColor(ColorRef color);
    ColorRef EndColor() const { return endColor_; }
    void SetEndColor(ColorRef color);
    // 0..100; other values are ignored.
    int SlopePosition() const { return slopePosition_; }
    void SetSlopePosition(int position);
    // Above 0 only; 0 and below are ignored.
    int SlopeSize() const { return slopeSize_; }
    void SetSlopeSize(int size);
    TControlsSizing* ControlsSizing() const { return controlsSizing_; }
    void SetControlsSizing(const TControlsSizing* sizing);

    // The panel's colour: the plain background, and the middle colour of a gradient.
    ColorRef Color() const { return color_; }
    void SetColor(ColorRef color);
    ColorRef FontColor() const { return fontColor_; }
    void SetFontColor(ColorRef color);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Horizontal and vertical alignment of the caption (initially centred both ways).
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut cut);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

    // Places the visible children by ControlsSizing now.
    void ArrangeControls();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void requestArrangement();

    QString role_;
    TGradientStyle gradientStyle_ = gsNone;
    ColorRef startColor_ = Colors::clBtnHighlight;
    ColorRef endColor_ = Colors::clBtnHighlight;
    int slopePosition_ = 100;
    int slopeSize_ = 0;
    TControlsSizing* controlsSizing_ = nullptr;
    ColorRef color_ = Colors::clBtnFace;
    ColorRef fontColor_ = Colors::clWindowText;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool arranging_ = false;
    bool destroying_ = false;
};
