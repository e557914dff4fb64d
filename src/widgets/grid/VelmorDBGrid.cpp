#include "widgets/grid/VelmorDBGrid.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/services/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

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
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool other = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                           c == QLatin1Char('$');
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

// Cells of a data set are one line of plain text: drawn straight, laid out once. The standard painting
// lays each text out two or three times and asks the model for a dozen roles the data sets never
// give, which made a list window's first screen several times slower than reading its rows. Models
// of other kinds (a shared model with icons, check boxes, colours) keep the standard painting.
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
        const QRect textRect = option.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
        // Clipped, not elided, and drawn at a point: the text is shaped once.
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics& metrics = option.fontMetrics;
        const int baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->save();
        painter->setClipRect(textRect, Qt::IntersectClip);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QPoint(textRect.left(), baseline), text);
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
    static constexpr int kCellMargin = 3;
};

} // namespace

TVelmorDBGrid::TVelmorDBGrid(QWidget* parent) : QTableView(parent), titleMenu_(new QMenu(this)) {
    setItemDelegate(new TGridCellPainter(this));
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
    watchedDataSet_ = ds;
    if (ds) {
        resetConnection_ = connect(ds, &Db::DataSet::resetDone, this, &TVelmorDBGrid::DataSetReset);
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
