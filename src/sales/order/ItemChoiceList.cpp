/*
 * Implements the item choice model and the control that shows it. SetEntries replaces the rows and
 * rebuilds the id-to-row map, and data() makes a row's picture or button face only when a view
 * asks for that row's decoration, keeping it in a row-keyed cache and counting each one made. The
 * control puts a QListView and a QTreeView on the one model in a stacked layout, and the tree uses
 * the list's selection model, so CurrentRow, CurrentId and SelectRow work on one selection
 * whichever view is showing. SetViewType picks the showing view and gives the delegate a fixed
 * cell size, so rows are not measured one by one.
 */
#include "sales/order/ItemChoiceList.h"

#include "widgets/listview/VelmorDBListView.h"
#include "widgets/util/VCLUtils.h"

#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QListView>
#include <QMimeData>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Button rows carry their caption inside the picture: without a text the style must not paint the
// empty text box below it (a stray focus speck). In the icon views every row takes one cell of the
// grid, so the list never asks a row for its picture just to measure it (pictures stay lazy).
class ItemChoiceIconDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by SetViewType for the list view's modes. While it is valid, every row reports this size
    // and the base sizeHint, which would ask the row for its decoration, is never reached.
    QSize cell; // invalid: measure the row

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // A row with no display text loses its focus state, so no focus rectangle is drawn around
        // the empty caption area.
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return cell.isValid() ? cell : QStyledItemDelegate::sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.isEmpty())
            option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};

} // namespace

TItemChoiceModel::TItemChoiceModel(int columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {
    // Each insert uses QCache's default cost of 1, so at most 3000 rows keep their pixmap. An
    // evicted row is made again the next time a view asks for it.
    decorations_.setMaxCost(3000);
}

void TItemChoiceModel::SetEntries(QList<TItemChoiceEntry> entries, Decoration decoration, QSize iconSize,
                                  const QFont& buttonFont) {
    beginResetModel();
    entries_ = std::move(entries);
    rowOfId_.clear();
    rowOfId_.reserve(entries_.size());
    // Filled from the last row back, so when ids repeat the first row wins. For example, id 7 at
    // rows 2 and 5 maps to 2.
    for (int r = static_cast<int>(entries_.size()) - 1; r >= 0; --r)
        rowOfId_.insert(entries_[r].id, r);
    decoration_ = decoration;
    iconSize_ = iconSize;
    buttonFont_ = buttonFont;
    // Faces and decorations belong to the previous fill's colours and rows. Both are dropped
    // inside the reset, and the counter starts again for this fill.
    faces_.clear();
    decorations_.clear();
    decorationsMade_ = 0;
    endResetModel();
}

// Keeps the icon size and button font for the next fill.
void TItemChoiceModel::Clear() { SetEntries({}, NoDecoration, iconSize_, buttonFont_); }

// Any row out of range, including the -1 from CurrentRow when nothing is selected, gives 0.
int TItemChoiceModel::IdAt(int row) const { return row >= 0 && row < entries_.size() ? entries_[row].id : 0; }

int TItemChoiceModel::RowOfId(int id) const { return rowOfId_.value(id, -1); }

int TItemChoiceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int TItemChoiceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TItemChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const TItemChoiceEntry& e = entries_[index.row()];
    switch (role) {
    // QStringList::value gives an empty string for a column past the entry's texts, so an entry
    // with fewer texts shows blank cells.
    case Qt::DisplayRole: return e.texts.value(index.column());
    case Qt::DecorationRole:
        // Only column 0 carries the decoration. A null pixmap (no picture, or one that could not
        // be read) gives no decoration at all.
        if (index.column() == 0 && decoration_ != NoDecoration) {
            const QPixmap pm = decorationOf(index.row());
            if (!pm.isNull())
                return pm;
        }
        return {};
    case Qt::ToolTipRole: return tipFor ? QVariant(tipFor(index.row())) : QVariant();
    case Qt::TextAlignmentRole:
        // The price column of the items' details.
        if (columns_ == 4 && index.column() == 2)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case IdRole: return e.id;
    default: return {};
    }
}

QVariant TItemChoiceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return headers_.value(section);
    if (role == Qt::TextAlignmentRole && columns_ == 4 && section == 2)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TItemChoiceModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected and dragged, but none is editable or accepts drops.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TItemChoiceModel::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* TItemChoiceModel::mimeData(const QModelIndexList& indexes) const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Only column-0 indexes are written. A whole-row drag in the details view hands over one index
    // per column, and this way each id goes out once.
    for (const QModelIndex& i : indexes)
        if (i.column() == 0)
            out << IdAt(i.row());
    // The returned mime data is handed to the caller, as QAbstractItemModel::mimeData expects.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), bytes);
    return mime;
}

QPixmap TItemChoiceModel::decorationOf(int row) const {
    if (const QPixmap* done = decorations_.object(row))
        return *done;
    const TItemChoiceEntry& e = entries_[row];
    QPixmap pm;
    if (decoration_ == PictureDecoration) {
        // Bytes already held in the entry are used first. The loader is asked only for a picture
        // flagged as not read yet, and its bytes are not stored back into the entry; only the
        // pixmap is cached.
        QByteArray bytes = e.picture;
        if (bytes.isEmpty() && e.pictureToLoad && pictureLoader)
            bytes = pictureLoader(e.id);
        // An unreadable picture gives no image; the other rows are not affected.
        QImage img;
        // Scaled only when the size differs, keeping the aspect ratio. For example, a 200x100
        // picture at a 65x65 icon size comes out 65 wide and half as high.
        if (!bytes.isEmpty() && img.loadFromData(bytes))
            pm = QPixmap::fromImage(
                img.size() == iconSize_ ? img : img.scaled(iconSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else if (decoration_ == ButtonDecoration) {
        // Faces are keyed by the colour's value, so all rows of one colour share one painted face.
        // operator[] adds a null image the first time, and the check below then fills it.
        QImage& face = faces_[e.face.value()];
        if (face.isNull())
            face =
                makeFace ? makeFace(e.face) : VelmorDBListView::IconFace(iconSize_.width(), iconSize_.height(), e.face);
        // The caption is drawn on a copy, so the shared face stays blank for the other rows of
        // that colour.
        QImage img = face.copy();
        if (drawCaption)
            drawCaption(img, e.buttonCaption);
        else
            VelmorDBListView::DrawIconCaption(img, e.buttonCaption, buttonFont_);
        pm = QPixmap::fromImage(img);
    }
    // Counted and cached even when pm is null, so a missing or unreadable picture is not tried
    // again while its row stays in the cache.
    ++decorationsMade_;
    decorations_.insert(row, new QPixmap(pm));
    return pm;
}

// ---- The list control

TItemChoiceList::TItemChoiceList(int columns, QWidget* parent)
    : QWidget(parent), model_(new TItemChoiceModel(columns, this)), list_(new QListView(this)),
      tree_(new QTreeView(this)), stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    list_->setModel(model_);
    // The delegate is parented to the list view. The tree keeps Qt's default delegate.
    delegate_ = new ItemChoiceIconDelegate(list_);
    list_->setItemDelegate(delegate_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setWordWrap(true);
    tree_->setModel(model_);
    // The tree takes the list's selection model, so both views share one selection. Its own model
    // is deleted here because setSelectionModel does not delete the one it replaces.
    QItemSelectionModel* own = tree_->selectionModel();
    tree_->setSelectionModel(list_->selectionModel());
    delete own;
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setItemsExpandable(false);
    tree_->header()->setStretchLastSection(false);
    // Both views are set up the same way: they copy drags out and never take drops. Their clicks
    // are forwarded as signals with no index, so listeners read CurrentRow or CurrentId.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(tree_)}) {
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        v->setDefaultDropAction(Qt::CopyAction);
        connect(v, &QAbstractItemView::clicked, this, [this] { emit clicked(); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClicked(); });
        stack_->addWidget(v);
    }
    // Starts in the icons view with 65x65 icons.
    SetViewType(0, QSize(65, 65));
}

void TItemChoiceList::SetName(const QString& name) {
    setObjectName(name);
    list_->setObjectName(name);
    tree_->setObjectName(name);
}

QAbstractItemView* TItemChoiceList::ActiveView() const {
    // Only view type 2 shows the tree; every other value shows the list.
    return viewType_ == 2 ? static_cast<QAbstractItemView*>(tree_) : static_cast<QAbstractItemView*>(list_);
}

void TItemChoiceList::SetViewType(int viewType, QSize iconSize) {
    viewType_ = viewType;
    // The details view needs no cell size. The list keeps the settings of its last mode for the
    // next switch back.
    if (viewType == 2) {
        stack_->setCurrentWidget(tree_);
        return;
    }
    auto* delegate = static_cast<ItemChoiceIconDelegate*>(delegate_);
    switch (viewType) {
    case 1: // list: text rows in columns
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(true);
        list_->setIconSize(QSize(16, 16));
        list_->setGridSize(QSize());
        list_->setSpacing(2);
        // One width for all rows (measuring 100,000 rows would cost more than the fill).
        delegate->cell = QSize(240, fontMetrics().height() + 4);
        break;
    case 3: // buttons: the face is the whole row, 10 pixels apart
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::LeftToRight);
        list_->setWrapping(true);
        list_->setIconSize(iconSize);
        // For example, 65x65 faces give a 75x75 grid and 69x69 cells.
        list_->setGridSize(iconSize + QSize(10, 10));
        list_->setSpacing(0);
        delegate->cell = iconSize + QSize(4, 4);
        break;
    default: // icons: picture above the caption (two lines)
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::LeftToRight);
        list_->setWrapping(true);
        list_->setIconSize(iconSize);
        // For example, 65x65 icons with a font 16 pixels high give a grid of max(89, 96) = 96 by
        // 65 + 32 + 12 = 109, and cells of 92x105.
        list_->setGridSize(
            QSize(std::max(iconSize.width() + 24, 96), iconSize.height() + 2 * fontMetrics().height() + 12));
        list_->setSpacing(0);
        delegate->cell = list_->gridSize() - QSize(4, 4);
        break;
    }
    // setViewMode changes the movement, so Static is set again after it in every list mode.
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    stack_->setCurrentWidget(list_);
}

int TItemChoiceList::CurrentRow() const {
    const QModelIndex i = list_->selectionModel()->currentIndex();
    // Read from the shared selection model. A current index that is not selected counts as no row
    // and gives -1.
    return i.isValid() && list_->selectionModel()->isSelected(i) ? i.row() : -1;
}

int TItemChoiceList::CurrentId() const { return model_->IdAt(CurrentRow()); }

void TItemChoiceList::SelectRow(int row) {
    const QModelIndex i = model_->index(row, 0);
    // A row out of range does nothing.
    if (!i.isValid())
        return;
    // Selects the row in both views through the shared model. Only the showing view scrolls to it.
    list_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ActiveView()->scrollTo(i);
}

bool TItemChoiceList::IsPartOf(const QObject* object) const {
    // The viewports are included because a view's mouse input arrives at its viewport, so an event
    // filter sees those objects.
    return object && (object == this || object == list_ || object == tree_ || object == list_->viewport() ||
                      object == tree_->viewport());
}

void TItemChoiceList::LoadColumns(const TVelmorMemIniFile* config, const QString& section) {
    // Saved column widths apply only to the details tree, under the name that SetName gave it.
    VCLUtils::LoadListViewColumns(tree_, config, section);
}

void TItemChoiceList::SaveColumns(TVelmorMemIniFile* config, const QString& section) const {
    VCLUtils::SaveListViewColumns(tree_, config, section);
}
