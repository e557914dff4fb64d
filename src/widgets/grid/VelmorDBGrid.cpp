#include "widgets/grid/VelmorDBGrid.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/services/Prompt.h"
#include "widgets/grid/GridText.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEngine>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QStyledItemDelegate>

#include <cstring>

namespace VelmorDBGrid {

QString SortOrderToText(TSortFieldOrder order) {
    return order == sfoDesc ? QStringLiteral("desc") : QStringLiteral("asc");
}

} // namespace VelmorDBGrid

namespace {

// Columns named in a configuration file beyond this are not columns of any grid.
constexpr int kMaxColumns = 512;

// What may stand after ORDER BY: one unquoted identifier.
bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter =
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool other =
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$');
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

// The column index of "<prefix><digits>", -1 for any other key.
int IndexedKey(const QString& key, const QString& prefix) {
    if (!key.startsWith(prefix, Qt::CaseInsensitive) || key.size() == prefix.size())
        return -1;
    int index = 0;
    for (qsizetype i = prefix.size(); i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        index = index * 10 + (c.unicode() - '0');
        if (index >= kMaxColumns)
            return -1;
    }
    return index;
}

// Adds the key; false when it was there already.
bool Insert(QSet<qint64>& set, qint64 key) {
    const qsizetype before = set.size();
    set.insert(key);
    return set.size() != before;
}

// Text keeps this distance from the sides of its cell.
constexpr int kGridCellMargin = 3;

// The baseline of one line of text centred in the rectangle.
int GridBaseline(const QRect& rect, const QFontMetrics& metrics) {
    return rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
}

// Cells of a data set are one line of plain text: drawn straight, laid out once at most. The standard
// painting lays each text out two or three times and asks the model for a dozen roles the data sets
// never give, which made a list window's first screen several times slower than reading its rows.
// Models of other kinds (a shared model with icons, check boxes, colours) keep the standard painting.
class TGridCellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!qobject_cast<const Db::DataSetModel*>(index.model())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QStyle::State state = option.state;
        const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
        const bool selected = state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        else if (option.features & QStyleOptionViewItem::Alternate)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::AlternateBase));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect textRect = option.rect.adjusted(kGridCellMargin, 0, -kGridCellMargin, 0);
        painter->save();
        // Clipped, not elided, and drawn at a point.
        painter->setClipRect(textRect, Qt::IntersectClip);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QFont font(option.font, painter->device());
        const QPointF baseline(textRect.left(), GridBaseline(textRect, option.fontMetrics));
        if (glyphs_.Use(font) && glyphs_.Width(text) >= 0) {
            glyphs_.Draw(painter, text, baseline);
        } else {
            painter->setFont(option.font);
            painter->drawText(baseline, text);
        }
        painter->restore();
        if (state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }

private:
    mutable TGridGlyphs glyphs_;
};

} // namespace

TVelmorDBGrid::TVelmorDBGrid(QWidget* parent) : QTableView(parent), titleMenu_(new QMenu(this)) {
    cellPainter_ = new TGridCellPainter(this);
    setItemDelegate(cellPainter_);
    // The grid lines are drawn by paintEvent as thin fills: the table's own lines are stroked a pixel
    // at a time, which cost a third of painting a screen.
    setShowGrid(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // List grids number no rows: the column of row numbers cost a styled section per visible row.
    verticalHeader()->hide();
    setSortingEnabled(false);
    // Cells hold one line, clipped, as list grids show them.
    setWordWrap(false);
    QHeaderView* titles = horizontalHeader();
    titles->setSortIndicatorShown(false);
    titles->setSectionsClickable(true);
    // A title click asks for a sort; it does not select the column.
    disconnect(titles, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(titles, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(titles, &QHeaderView::sectionClicked, this, &TVelmorDBGrid::TitleClick);
    connect(titles, &QHeaderView::sectionResized, this, &TVelmorDBGrid::SectionResized);
    connect(titles, &QHeaderView::sectionCountChanged, this, [this] { ApplyColumnLayout(); });
    titles->viewport()->installEventFilter(this);
    connect(titleMenu_, &QMenu::triggered, this, &TVelmorDBGrid::TitleMenuClicked);
}

TVelmorDBGrid::~TVelmorDBGrid() = default;

// ---- Data

void TVelmorDBGrid::SetDataSet(Db::DataSet* dataSet) {
    Db::DataSetModel* old = ownModel_;
    ownModel_ = dataSet ? new Db::DataSetModel(*dataSet, this) : nullptr;
    if (ownModel_ && !columnFields_.isEmpty())
        ownModel_->setColumns(columnFields_);
    setModel(ownModel_);
    delete old;
}

Db::DataSet* TVelmorDBGrid::DataSet() const { return model_ ? &model_->dataSet() : nullptr; }

void TVelmorDBGrid::setModel(QAbstractItemModel* model) {
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    QTableView::setModel(model);
    model_ = qobject_cast<Db::DataSetModel*>(model);
    if (model_) {
        // Applied after the header has rebuilt its sections for the new rows and columns.
        connect(model_, &QAbstractItemModel::modelReset, this, &TVelmorDBGrid::ApplyColumnLayout);
        connect(model_, &QAbstractItemModel::columnsInserted, this, &TVelmorDBGrid::ApplyColumnLayout);
        // Scrolling cannot throw into the view: a failed fetch is shown here, once (the cursor is gone).
        connect(model_, &Db::DataSetModel::fetchFailed, this,
                [](const QString& message) { Services::Prompt().error(QString(), message); });
    }
    ConnectDataSet();
    ApplyColumnLayout();
}

void TVelmorDBGrid::ConnectDataSet() {
    Db::DataSet* ds = DataSet();
    if (ds == watchedDataSet_)
        return;
    disconnect(resetConnection_);
    disconnect(destroyedConnection_);
    disconnect(aboutToResetConnection_);
    watchedDataSet_ = ds;
    if (ds) {
        resetConnection_ = connect(ds, &Db::DataSet::resetDone, this, &TVelmorDBGrid::DataSetReset);
        // A list opened again (a sort, a refresh) starts at its top, while the old rows are still
        // there: left at the end, the view would fetch a page the user never asked for.
        aboutToResetConnection_ = connect(ds, &Db::DataSet::aboutToReset, this, [this] { scrollToTop(); });
        // A window's data set may go before its grid: the model would then point at nothing.
        destroyedConnection_ = connect(ds, &QObject::destroyed, this, [this] {
            Db::DataSetModel* own = ownModel_;
            ownModel_ = nullptr;
            setModel(nullptr);
            delete own;
        });
    }
    DataSetReset();
}

// A sort field held back from the configuration is decided once the data set's fields are known.
void TVelmorDBGrid::DataSetReset() {
    if (heldSortField_.isEmpty() || !FieldsKnown())
        return;
    if (IsSortField(heldSortField_))
        sortFieldName_ = heldSortField_;
    heldSortField_.clear();
}

void TVelmorDBGrid::SetColumnFields(const QStringList& fields) {
    columnFields_ = fields;
    if (model_)
        model_->setColumns(fields);
}

int TVelmorDBGrid::ColumnCount() const {
    const int shown = model() ? model()->columnCount() : 0;
    return shown > 0 ? shown : static_cast<int>(columnFields_.size());
}

// ---- Column layout

TVelmorDBGrid::ColumnState& TVelmorDBGrid::State(int column) {
    while (columns_.size() <= column)
        columns_.append(ColumnState());
    return columns_[column];
}

int TVelmorDBGrid::ColumnWidth(int column) const {
    if (column >= 0 && column < columns_.size() && columns_.at(column).width >= 0)
        return columns_.at(column).width;
    const QHeaderView* titles = horizontalHeader();
    if (column >= 0 && column < titles->count() && !titles->isSectionHidden(column))
        return titles->sectionSize(column);
    return titles->defaultSectionSize();
}

void TVelmorDBGrid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= kMaxColumns || width < 0)
        return;
    State(column).width = width;
    ApplyColumnLayout();
}

bool TVelmorDBGrid::ColumnVisible(int column) const {
    return column < 0 || column >= columns_.size() || columns_.at(column).visible;
}

void TVelmorDBGrid::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= kMaxColumns)
        return;
    State(column).visible = visible;
    ApplyColumnLayout();
}

// Puts the grid's widths and visibility on the header's sections; a new query, a reset or new
// columns give the header fresh sections.
void TVelmorDBGrid::ApplyColumnLayout() {
    QHeaderView* titles = horizontalHeader();
    applying_ = true;
    const int n = std::min(static_cast<int>(columns_.size()), titles->count());
    for (int i = 0; i < n; ++i) {
        const ColumnState& c = columns_.at(i);
        if (titles->isSectionHidden(i) == c.visible)
            titles->setSectionHidden(i, !c.visible);
        if (c.width >= 0 && c.visible && titles->sectionSize(i) != c.width)
            titles->resizeSection(i, c.width);
    }
    applying_ = false;
}

// What the user (or program code through the header) sets becomes the column's width.
void TVelmorDBGrid::SectionResized(int column, int, int newSize) {
    if (applying_ || newSize <= 0 || column >= kMaxColumns || horizontalHeader()->isSectionHidden(column))
        return;
    State(column).width = newSize;
}

// ---- Sorting

void TVelmorDBGrid::SetSortFieldName(const QString& name) {
    sortFieldName_ = name;
    heldSortField_.clear();
}

bool TVelmorDBGrid::FieldsKnown() const {
    const Db::DataSet* ds = DataSet();
    return ds && ds->fieldCount() > 0;
}

bool TVelmorDBGrid::IsSortField(const QString& name) const {
    if (!IsPlainIdentifier(name))
        return false;
    if (FieldsKnown()) {
        const Db::DataSet* ds = DataSet();
        // Only columns of the select can follow ORDER BY: a calculated or lookup field's own name cannot.
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const Db::FieldDef& f = ds->fieldDef(i);
            if (f.kind == Db::FieldKind::Data && f.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            if (f.kind == Db::FieldKind::Lookup && f.keyField.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    for (const QString& field : columnFields_)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TVelmorDBGrid::GetOrderByClause() const {
    if (sortFieldName_.isEmpty() || !IsSortField(sortFieldName_))
        return {};
    return QStringLiteral("ORDER BY ") + sortFieldName_ + QLatin1Char(' ') +
           VelmorDBGrid::SortOrderToText(sortFieldOrder_);
}

void TVelmorDBGrid::TitleClick(int column) {
    if (!model_)
        return;
    const QString field = model_->columnField(column);
    if (field.isEmpty())
        return;
    const Db::DataSet& ds = model_->dataSet();
    const int index = ds.fieldIndex(field);
    const bool lookup = index >= 0 && ds.fieldDef(index).kind == Db::FieldKind::Lookup;
    SetSortFieldName(lookup ? ds.fieldDef(index).keyField : field);
    sortFieldOrder_ = sortFieldOrder_ == VelmorDBGrid::sfoAsc ? VelmorDBGrid::sfoDesc : VelmorDBGrid::sfoAsc;
    emit OnSortByColumn();
}

// ---- Painting

// Cells of the grid's own data-set model are painted here in one pass: the background with the column
// lines, the cell backgrounds, the texts of the whole screen in a glyph run per colour, the focus frame
// and the row lines. Going cell by cell through the table's painting (a style option, a style call and
// a delegate each, and lines stroked a pixel at a time) cost more than reading the rows. Other models,
// or a column with a delegate of its own, take the table's painting. The viewport paints all of its
// pixels itself, so nothing is filled twice.
void TVelmorDBGrid::paintEvent(QPaintEvent* event) {
    const QRegion region = event->region();
    const QColor lines = GridLineColour();
    if (CanPaintDataCells()) {
        QPainter painter(viewport());
        PaintBackground(painter, region, lines);
        PaintDataCells(painter, region);
        PaintGridLines(painter, region, lines, false);
        return;
    }
    {
        QPainter painter(viewport());
        PaintBackground(painter, region, QColor());
    }
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    PaintGridLines(painter, region, lines, true);
}

QColor TVelmorDBGrid::GridLineColour() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

// The part of the viewport the cells cover.
QRect TVelmorDBGrid::CellsExtent() const {
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* titles = horizontalHeader();
    const int width = titles->length() - titles->offset();
    const int height = rows->length() - rows->offset();
    if (isRightToLeft())
        return QRect(viewport()->width() - width, 0, width, height);
    return QRect(0, 0, width, height);
}

// The base colour, with the column lines where cells are in the line colour when one is given.
void TVelmorDBGrid::PaintBackground(QPainter& painter, const QRegion& region, const QColor& colour) {
    const QColor base = viewport()->palette().color(viewport()->backgroundRole());
    const QAbstractItemModel* m = model();
    const QRect extent = CellsExtent();
    QList<int> lines;
    if (colour.isValid() && m && m->rowCount() > 0 && m->columnCount() > 0 && !extent.isEmpty()) {
        const QHeaderView* titles = horizontalHeader();
        for (int column = 0; column < titles->count(); ++column) {
            if (titles->isSectionHidden(column))
                continue;
            const int x = ColumnLineX(column);
            if (x >= extent.left() && x <= extent.right())
                lines.append(x);
        }
    }
    if (PutBackground(painter, region, base, extent, lines, colour))
        return;
    for (const QRect& rect : region)
        painter.fillRect(rect, base);
    for (const QRect& rect : region& extent)
        for (const int x : std::as_const(lines))
            if (x >= rect.left() && x <= rect.right())
                painter.fillRect(QRect(x, rect.top(), 1, rect.height()), colour);
}

// The background written straight into the image being painted, when that is a plain 32-bit image at
// one device pixel per pixel: each scan line is filled and its column-line pixels set while it is at
// hand. Through the painter a line one pixel wide goes through the fill machinery once per scan line,
// and the screen's pixels are visited twice.
bool TVelmorDBGrid::PutBackground(QPainter& painter, const QRegion& region, const QColor& base, const QRect& extent,
                                  const QList<int>& lines, const QColor& colour) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || base.alpha() != 255 ||
        (!lines.isEmpty() && colour.alpha() != 255))
        return false;
    auto* image = dynamic_cast<QImage*>(engine->paintDevice());
    const QTransform transform = painter.deviceTransform();
    // An image shared with another would be copied by writing to it, away from what is being painted.
    if (!image || !image->isDetached() || transform.type() > QTransform::TxTranslate || image->depth() != 32 ||
        !(image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
          image->format() == QImage::Format_ARGB32_Premultiplied))
        return false;
    const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
    QRegion target = region.translated(offset) & image->rect();
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty())
        target &= systemClip;
    // Opaque colours: the same pixel value in each of these formats.
    const QRgb fill = base.rgb();
    const QRgb line = colour.rgb();
    // White (the usual base) is one byte repeated: the C library's fill is the fastest there is.
    const bool uniform = fill == ((fill & 0xff) * 0x01010101u);
    const QRect cells = extent.translated(offset);
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& rect : target) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            QRgb* pixels = reinterpret_cast<QRgb*>(bits + y * stride);
            if (uniform)
                std::memset(pixels + rect.left(), static_cast<int>(fill & 0xff), sizeof(QRgb) * rect.width());
            else
                std::fill(pixels + rect.left(), pixels + rect.right() + 1, fill);
            if (y < cells.top() || y > cells.bottom())
                continue;
            for (const int x : lines) {
                const int at = x + offset.x();
                if (at >= rect.left() && at <= rect.right())
                    pixels[at] = line;
            }
        }
    }
    return true;
}

// The shown rows and columns under the dirty rectangle, and the part of it the cells cover; false when
// no cell is there.
bool TVelmorDBGrid::DirtyCells(const QRect& dirty, TDirtyCells* cells) const {
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* titles = horizontalHeader();
    const bool rightToLeft = isRightToLeft();
    QRect& area = cells->area;
    area = dirty & CellsExtent();
    cells->rows.clear();
    cells->columns.clear();
    if (area.isEmpty())
        return false;
    const int firstRow = rows->visualIndexAt(area.top());
    int lastRow = rows->visualIndexAt(area.bottom());
    const int firstColumn = titles->visualIndexAt(rightToLeft ? area.right() : area.left());
    int lastColumn = titles->visualIndexAt(rightToLeft ? area.left() : area.right());
    if (firstRow < 0 || firstColumn < 0)
        return false;
    if (lastRow < 0)
        lastRow = rows->count() - 1;
    if (lastColumn < 0)
        lastColumn = titles->count() - 1;
    for (int v = firstRow; v <= lastRow; ++v)
        if (!rows->isSectionHidden(rows->logicalIndex(v)))
            cells->rows.append({v, rows->logicalIndex(v)});
    for (int h = firstColumn; h <= lastColumn; ++h)
        if (!titles->isSectionHidden(titles->logicalIndex(h)))
            cells->columns.append(titles->logicalIndex(h));
    return true;
}

// Where a column's line is: its right edge, or its left one right to left.
int TVelmorDBGrid::ColumnLineX(int column) const {
    return columnViewportPosition(column) + (isRightToLeft() ? 0 : columnWidth(column) - 1);
}

bool TVelmorDBGrid::CanPaintDataCells() const {
    const Db::DataSetModel* m = model_;
    if (!m || model() != m || itemDelegate() != cellPainter_)
        return false;
    for (int column = 0; column < m->columnCount(); ++column)
        if (itemDelegateForColumn(column))
            return false;
    return true;
}

void TVelmorDBGrid::PaintDataCells(QPainter& painter, const QRegion& region) {
    const Db::DataSetModel* m = model_;
    if (m->rowCount() == 0 || m->columnCount() == 0)
        return;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (state & QStyle::State_Active) ? QPalette::Active
                                                                        : QPalette::Inactive;
    const QBrush highlight = option.palette.brush(group, QPalette::Highlight);
    const QBrush alternateBase = option.palette.brush(group, QPalette::AlternateBase);
    const QColor text = option.palette.color(group, QPalette::Text);
    const QColor highlightedText = option.palette.color(group, QPalette::HighlightedText);
    const QFont font(option.font, viewport());
    const bool glyphs = glyphs_.Use(font);
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    const bool focus = current.isValid() && (hasFocus() || viewport()->hasFocus());
    const bool alternate = alternatingRowColors();
    const bool rightToLeft = isRightToLeft();
    QRect focusCell;
    TDirtyCells cells;
    // A cell under two dirty rectangles is drawn once: its text drawn twice would come out bolder.
    QSet<qint64> drawn;
    const bool severalRects = region.rectCount() > 1;
    for (const QRect& dirty : region) {
        if (!DirtyCells(dirty, &cells))
            continue;
        for (const auto& [v, row] : std::as_const(cells.rows)) {
            const int y = rowViewportPosition(row);
            const int height = rowHeight(row);
            for (const int column : std::as_const(cells.columns)) {
                if (severalRects && !Insert(drawn, (static_cast<qint64>(row) << 32) | column))
                    continue;
                const QRect cell(columnViewportPosition(column), y, columnWidth(column), height);
                const QModelIndex index = m->index(row, column);
                const bool selected = selection && selection->isSelected(index);
                // The cell's own pixels: its column line is in the background already.
                const QRect inside = cell.adjusted(rightToLeft ? 1 : 0, 0, rightToLeft ? 0 : -1, -1);
                if (selected)
                    painter.fillRect(inside, highlight);
                else if (alternate && (v & 1))
                    painter.fillRect(inside, alternateBase);
                if (focus && index == current)
                    focusCell = cell;
                const QString value = m->data(index, Qt::DisplayRole).toString();
                if (value.isEmpty())
                    continue;
                const QRect textRect = cell.adjusted(kGridCellMargin, 0, -kGridCellMargin, 0);
                const QPointF baseline(textRect.left(), GridBaseline(textRect, option.fontMetrics));
                const qreal width = glyphs ? glyphs_.Width(value) : -1;
                // A text wider than its cell is clipped there, not elided.
                if (width >= 0 && width <= textRect.width()) {
                    glyphs_.Queue(value, baseline, selected ? 1 : 0);
                } else if (width >= 0) {
                    glyphs_.Queue(value, baseline, selected ? 1 : 0, textRect);
                } else {
                    painter.save();
                    painter.setClipRect(textRect);
                    painter.setPen(selected ? highlightedText : text);
                    painter.setFont(option.font);
                    painter.drawText(baseline, value);
                    painter.restore();
                }
            }
        }
    }
    glyphs_.Flush(&painter, text, highlightedText);
    if (focusCell.isValid()) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        frame.rect = focusCell;
        frame.state |= QStyle::State_HasFocus;
        const bool selected = selection && selection->isSelected(current);
        frame.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

// The lines the table would draw with its grid on: at the bottom edge of every row and, when asked
// for, at the right edge of every column.
void TVelmorDBGrid::PaintGridLines(QPainter& painter, const QRegion& region, const QColor& color, bool columnLines) {
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0 || m->columnCount() == 0)
        return;
    TDirtyCells cells;
    for (const QRect& dirty : region) {
        if (!DirtyCells(dirty, &cells))
            continue;
        const QRect& area = cells.area;
        for (const auto& [v, row] : std::as_const(cells.rows))
            painter.fillRect(QRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1), color);
        for (const int column : std::as_const(cells.columns))
            if (columnLines)
                painter.fillRect(QRect(ColumnLineX(column), area.top(), 1, area.height()), color);
    }
}

// ---- Title-row menu

bool TVelmorDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton && horizontalHeader()->logicalIndexAt(e->position().toPoint()) >= 0) {
            PopupTitleMenu(e->globalPosition().toPoint());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TVelmorDBGrid::PopupTitleMenu(const QPoint& globalPos) {
    titleMenu_->clear();
    const QAbstractItemModel* m = model();
    const int n = m ? m->columnCount() : 0;
    for (int i = 0; i < n; ++i) {
        QAction* item = titleMenu_->addAction(m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        item->setCheckable(true);
        item->setChecked(ColumnVisible(i));
        item->setData(i);
    }
    if (n > 0)
        titleMenu_->popup(globalPos);
}

// Every column takes the check mark of its item. Unchecking the last shown column would leave a grid
// without a title to right-click, for good when visibility is saved: that click is undone.
void TVelmorDBGrid::TitleMenuClicked(QAction* clicked) {
    const QList<QAction*> items = titleMenu_->actions();
    bool any = false;
    for (const QAction* item : items)
        any = any || item->isChecked();
    if (!any && clicked)
        clicked->setChecked(true);
    for (const QAction* item : items)
        SetColumnVisible(item->data().toInt(), item->isChecked());
}

// ---- Layout in the configuration

QString TVelmorDBGrid::KeyPrefix() const { return objectName() + QLatin1Char('.'); }

void TVelmorDBGrid::LoadGridLayout(const TVelmorMemIniFile* config, const QString& section) {
    if (!config)
        return;
    const QString prefix = KeyPrefix();
    const QString stored = config->ReadString(section, prefix + QStringLiteral("SortField"), QString()).trimmed();
    SetSortFieldName(QString());
    if (IsSortField(stored))
        sortFieldName_ = stored;
    else if (!FieldsKnown() && IsPlainIdentifier(stored))
        heldSortField_ = stored;
    const QString order = config->ReadString(section, prefix + QStringLiteral("SortOrder"), QStringLiteral("asc"));
    sortFieldOrder_ = order.trimmed().toLower() == QLatin1String("desc") ? VelmorDBGrid::sfoDesc : VelmorDBGrid::sfoAsc;

    const QString widthPrefix = prefix + QStringLiteral("ColumnWidth.");
    const QString visiblePrefix = prefix + QStringLiteral("ColumnVisible.");
    for (const QString& key : config->ReadSection(section)) {
        int i = IndexedKey(key, widthPrefix);
        if (i >= 0) {
            const int width = config->ReadInteger(section, key, -1);
            if (width >= 0)
                State(i).width = width;
            continue;
        }
        i = IndexedKey(key, visiblePrefix);
        if (i >= 0 && changeColumnsVisibility_)
            State(i).visible = config->ReadBool(section, key, ColumnVisible(i));
    }
    ApplyColumnLayout();
}

void TVelmorDBGrid::SaveGridLayout(TVelmorMemIniFile* config, const QString& section) const {
    if (!config)
        return;
    const QString prefix = KeyPrefix();
    // A stored sort not yet verified is kept as it was.
    config->WriteString(section, prefix + QStringLiteral("SortField"),
                        sortFieldName_.isEmpty() ? heldSortField_ : sortFieldName_);
    config->WriteString(section, prefix + QStringLiteral("SortOrder"), VelmorDBGrid::SortOrderToText(sortFieldOrder_));
    const int n = ColumnCount();
    for (int i = 0; i < n; ++i) {
        config->WriteInteger(section, prefix + QStringLiteral("ColumnWidth.%1").arg(i), ColumnWidth(i));
        if (changeColumnsVisibility_)
            config->WriteBool(section, prefix + QStringLiteral("ColumnVisible.%1").arg(i), ColumnVisible(i));
    }
}

void TVelmorDBGrid::SaveLayoutOnChange(const QString& section) {
    const auto save = [this, section] {
        if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
            SaveGridLayout(ini, section);
    };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, save);
    connect(titleMenu_, &QMenu::triggered, this, save);
}
