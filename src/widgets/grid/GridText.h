#pragma once
// Cell text of the data grids drawn from a table of glyphs rather than laid out. Most cells of a list
// (numbers, dates, codes, names) are a short Latin-1 text in the grid's font: their glyphs and
// advances are looked up once per font, and the texts of a whole screen go out in one glyph run per
// colour. Any other text (other scripts, controls, a character the font lacks) takes the full layout.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRegion>

#include <array>

class QColor;
class QPainter;

class TGridGlyphs {
public:
    // Takes the font, resolved for the paint device; false when it gives no glyph table.
    bool Use(const QFont& font);
    // The text's width in the font, or -1 when the text needs the full layout.
    qreal Width(const QString& text) const;
    // Draws a text Width accepted, its baseline starting at the point.
    void Draw(QPainter* painter, const QString& text, QPointF baseline) const;
    // Keeps a text Width accepted for Flush, in colour 0 or 1; with a clip, the text shows only there
    // (its glyphs past the clip's right edge are left out).
    void Queue(const QString& text, QPointF baseline, int colour);
    void Queue(const QString& text, QPointF baseline, int colour, const QRect& clip);
    // Draws what was queued and empties the queue.
    void Flush(QPainter* painter, const QColor& colour0, const QColor& colour1);

private:
    struct Run {
        QList<quint32> indexes;
        QList<QPointF> positions;
        QRegion clip; // clipped texts only
    };
    void Append(const QString& text, QPointF baseline, qreal right, Run& run) const;
    void DrawRun(QPainter* painter, const Run& run) const;

    QFont font_;
    bool loaded_ = false;
    QRawFont raw_;
    std::array<quint32, 256> glyphs_{}; // 0: the character takes the full layout
    std::array<qreal, 256> advances_{};
    std::array<Run, 4> queued_; // by colour, then unclipped / clipped
};
