/*
 * A per-font cache of glyph indexes and advances for characters 0 to 255, used to measure and draw
 * cell text as raw glyph runs instead of through text layout. Use loads a font; Width measures and
 * returns −1 whenever the cache cannot handle the text; Draw paints at once. Queue collects text
 * into four runs, split by colour 0 or any other and by clipped or not. Flush paints each run as
 * one glyph run and empties it.
 */
#include "widgets/grid/GridText.h"

#include <QGlyphRun>
#include <QPainter>

#include <limits>

namespace {

// Longer texts are rare in a cell and clipped anyway; the layout handles them.
constexpr qsizetype kMaxGlyphText = 256;

} // namespace

bool TGridGlyphs::Use(const QFont& font) {
    // With the same font nothing is reloaded, and a font that failed before keeps failing.
    if (loaded_ && font == font_)
        return raw_.isValid();
    font_ = font;
    loaded_ = true;
    // Cleared before loading, so a failed font keeps none of the previous font's glyphs.
    glyphs_.fill(0);
    raw_ = QRawFont::fromFont(font);
    if (!raw_.isValid())
        return false;
    QChar chars[256];
    for (int c = 0; c < 256; ++c)
        chars[c] = QChar(static_cast<char16_t>(c));
    quint32 glyphs[256] = {};
    int count = 256;
    QPointF advances[256];
    if (!raw_.glyphIndexesForChars(chars, 256, glyphs, &count) || count != 256 ||
        !raw_.advancesForGlyphIndexes(glyphs, advances, 256)) {
        // Partial results are dropped by making raw_ invalid, so Width returns −1 for this font.
        raw_ = QRawFont();
        return false;
    }
    for (int c = 0; c < 256; ++c) {
        // Controls and the soft hyphen are laid out specially.
        const bool plain = c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0xad;
        // Glyph 0 marks a character the cache will not draw; Width then returns −1 for any text
        // holding it.
        glyphs_[c] = plain ? glyphs[c] : 0;
        advances_[c] = advances[c].x();
    }
    return true;
}

qreal TGridGlyphs::Width(const QString& text) const {
    // −1 tells the caller to use normal layout instead, for example for a text of 300 characters.
    if (!raw_.isValid() || text.size() > kMaxGlyphText)
        return -1;
    qreal width = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 256 || glyphs_[c] == 0)
            return -1;
        // For example, "ab" measures advances['a'] + advances['b'].
        width += advances_[c];
    }
    return width;
}

void TGridGlyphs::Append(const QString& text, QPointF baseline, qreal right, Run& run) const {
    qreal x = baseline.x();
    for (const QChar ch : text) {
        // A glyph is kept if it starts before right, even when it runs past it; the clip cuts off
        // the rest.
        if (x >= right)
            break;
        const char16_t c = ch.unicode();
        run.indexes.append(glyphs_[c]);
        run.positions.append(QPointF(x, baseline.y()));
        x += advances_[c];
    }
}

void TGridGlyphs::DrawRun(QPainter* painter, const Run& run) const {
    if (run.indexes.isEmpty())
        return;
    QGlyphRun glyphs;
    glyphs.setRawFont(raw_);
    glyphs.setGlyphIndexes(run.indexes);
    glyphs.setPositions(run.positions);
    // The positions are absolute, so the run is drawn at the origin (0, 0).
    painter->drawGlyphRun(QPointF(0, 0), glyphs);
}

void TGridGlyphs::Draw(QPainter* painter, const QString& text, QPointF baseline) const {
    Run run;
    Append(text, baseline, std::numeric_limits<qreal>::max(), run);
    DrawRun(painter, run);
}

void TGridGlyphs::Queue(const QString& text, QPointF baseline, int colour) {
    // Any nonzero colour goes to run 1, the second colour.
    Append(text, baseline, std::numeric_limits<qreal>::max(), queued_[colour == 0 ? 0 : 1]);
}

void TGridGlyphs::Queue(const QString& text, QPointF baseline, int colour, const QRect& clip) {
    Run& run = queued_[colour == 0 ? 2 : 3];
    // QRect::right() is the last pixel column, so +1 is its outer edge. A clip at x 10 with width
    // 50 gives 60.
    Append(text, baseline, clip.right() + 1, run);
    // Each cell's rectangle joins the run's region, so one clip covers all the queued cells.
    run.clip += clip;
}

void TGridGlyphs::Flush(QPainter* painter, const QColor& colour0, const QColor& colour1) {
    const QPen pen = painter->pen();
    for (int i = 0; i < 4; ++i) {
        Run& run = queued_[i];
        if (run.indexes.isEmpty())
            continue;
        // Even runs (0 and 2) hold colour-0 text, and odd runs hold the rest.
        painter->setPen(i % 2 == 0 ? colour0 : colour1);
        if (i >= 2) {
            painter->save();
            // Intersects with the painter's existing clip; save and restore undo it before the
            // next run.
            painter->setClipRegion(run.clip, Qt::IntersectClip);
            DrawRun(painter, run);
            painter->restore();
        } else {
            DrawRun(painter, run);
        }
        run.indexes.clear();
        run.positions.clear();
        run.clip = QRegion();
    }
    // The caller's pen is put back.
    painter->setPen(pen);
}
