/*
 * Shows the rows of a data set as items in one of four styles. A QListView serves the icon,
 * small-icon and list styles and a QTreeView the report style; they are stacked so only one shows,
 * and both use the same item model and share one selection model, so the selection survives a
 * style change. LoadFromDataSet reads every row into that model, keeping each row's value and
 * caption in item roles and, in icon style, drawing a button-face picture with the caption inside.
 * Report columns come from AddColumn and are filled from ReportColumnFields; the report columns
 * and the style are stored in the configuration.
 */
#include "widgets/listview/VelmorDBListView.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "core/util/ColorUtils.h"
#include "widgets/paint/ButtonFace.h"
#include "widgets/util/VCLUtils.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <cmath>

namespace VelmorDBListView {

// The image is at least 1 by 1 pixel. The face is drawn from the face colour and from shades of it
// adjusted by +25 and -25.
QImage IconFace(int width, int height, ColorRef face) {
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    VelmorButtonUtils::DrawButtonFace(p, width, height, 10, 10, VCLUtils::AdjustColorBrightness(face, 25), face,
                                      VCLUtils::AdjustColorBrightness(face, -25), false);
    return img;
}

void DrawIconCaption(QImage& picture, const QString& caption, const QFont& font) {
    const int width = picture.width(), height = picture.height();
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Colors::clWindowText.toQColor());
    const QString text = caption.trimmed();
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Measured inside the whole inner rectangle, then drawn from the top that centres the block; the
    // half pixel rounds to even.
    const QRect inner(1, 1, width - 2, height - 2);
    // Measured with the picture as device, so the metrics match those the painter uses on it.
    const int h = QFontMetrics(font, &picture).boundingRect(inner, flags, text).height();
    // With a picture 64 pixels high and a text block of 31, (64 - 31) / 2 = 16.5 rounds to 16. The
    // text is then drawn from y 16 in a rectangle 64 - 1 - 16 = 47 high.
    const int top = static_cast<int>(std::nearbyint((height - h) / 2.0));
    p.drawText(QRect(1, top, width - 2, height - 1 - top), flags, text);
}

QImage IconPicture(int width, int height, ColorRef face, const QString& caption, const QFont& font) {
    QImage img = IconFace(width, height, face);
    // Captions in pictures are always bold, whatever the control's font.
    QFont bold = font;
    bold.setBold(true);
    DrawIconCaption(img, caption, bold);
    return img;
}

} // namespace VelmorDBListView

namespace {

// The icons carry their caption inside the picture; an item without text must not get the empty text
// box below its icon, which the style would paint (selected or focused) as a stray speck. The current
// item still shows by the selection tint of its picture.
class ListViewIconOnlyDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The focus frame is dropped only for items without text; items with a caption keep it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }

protected:
    // Without HasDisplay, the style lays out and paints no text area for the item.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.isEmpty())
            option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};

} // namespace

TVelmorDBListView::TVelmorDBListView(QWidget* parent)
    : QWidget(parent), iconView_(new QListView(this)), reportView_(new QTreeView(this)),
      stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(iconView_);
    stack_->addWidget(reportView_);

    // Both views show the same model; items_ is a member, so no view owns it.
    iconView_->setModel(&items_);
    iconView_->setItemDelegate(new ListViewIconOnlyDelegate(iconView_));
    reportView_->setModel(&items_);
    // The report view shares the icon view's selection model, which every selection method reads,
    // so both views show the same current item.
    reportView_->setSelectionModel(iconView_->selectionModel());
    reportView_->setRootIsDecorated(false);
    reportView_->setItemsExpandable(false);
    reportView_->setUniformRowHeights(true);
    reportView_->header()->setStretchLastSection(false);
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Forwarded without arguments from whichever view is shown; receivers ask SelectedIndex or
        // SelectedValue for the item.
        connect(v, &QAbstractItemView::clicked, this, [this] { emit clicked(); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClicked(); });
        connect(v, &QAbstractItemView::activated, this, [this] { emit activated(); });
    }
    iconView_->setMovement(QListView::Static);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setWrapping(true);
    iconView_->setUniformItemSizes(true);
    // Connected to the shared selection model, so it fires for selections made in either view.
    connect(iconView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(); });

    // The report view's header keeps the column widths under this control's name.
    connect(this, &QObject::objectNameChanged, reportView_,
            [this](const QString& name) { reportView_->setObjectName(name); });
    setFocusPolicy(Qt::StrongFocus);
    SetViewStyle(vsIcon);
    ApplyIconSize();
}

TVelmorDBListView::~TVelmorDBListView() = default;

void TVelmorDBListView::SetIconHeight(int height) {
    iconHeight_ = height;
    ApplyIconSize();
}

void TVelmorDBListView::SetIconWidth(int width) {
    iconWidth_ = width;
    ApplyIconSize();
}

// Icons sit the icon size plus 10 pixels apart, across and down.
void TVelmorDBListView::ApplyIconSize() {
    iconView_->setIconSize(QSize(iconWidth_, iconHeight_));
    // In icon style each grid cell is the icon size plus 10, so 64 by 48 icons get 74 by 58 cells;
    // the other styles use no grid.
    iconView_->setGridSize(viewStyle_ == vsIcon ? QSize(iconWidth_ + 10, iconHeight_ + 10) : QSize());
}

void TVelmorDBListView::SetViewStyle(TViewStyle style) {
    viewStyle_ = style;
    // vsReport leaves the list view's mode as it was, since that view is hidden in report style.
    switch (style) {
    case vsIcon:
        iconView_->setViewMode(QListView::IconMode);
        iconView_->setFlow(QListView::LeftToRight);
        break;
    case vsSmallIcon:
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setFlow(QListView::LeftToRight);
        break;
    case vsList:
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setFlow(QListView::TopToBottom);
        break;
    case vsReport: break;
    }
    // The view modes reset these.
    iconView_->setMovement(QListView::Static);
    iconView_->setWrapping(true);
    iconView_->setResizeMode(QListView::Adjust);
    ApplyIconSize();
    const bool hadFocus = ActiveView() && ActiveView()->hasFocus();
    stack_->setCurrentWidget(style == vsReport ? static_cast<QWidget*>(reportView_) : iconView_);
    // With the focus proxy set, focus given to this control goes to the view now shown.
    setFocusProxy(ActiveView());
    if (hadFocus)
        ActiveView()->setFocus();
}

QAbstractItemView* TVelmorDBListView::ActiveView() const {
    if (!stack_)
        return nullptr;
    return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_) : iconView_;
}

// ---- Columns

void TVelmorDBListView::AddColumn(const QString& caption, int width, Qt::Alignment alignment) {
    // columnCount_ counts the columns added. The model only grows to cover them, because loaded
    // report rows may already have given it more.
    const int column = columnCount_++;
    // Alignments are indexed by column. Column 0 holds the caption, and report field c goes to
    // column c + 1 with alignment columnAlignments_[c + 1].
    columnAlignments_.append(alignment);
    if (items_.columnCount() < columnCount_)
        items_.setColumnCount(columnCount_);
    items_.setHeaderData(column, Qt::Horizontal, caption);
    items_.setHeaderData(column, Qt::Horizontal, QVariant::fromValue(alignment | Qt::AlignVCenter),
                         Qt::TextAlignmentRole);
    // The width is set on the report header only; the list styles have no columns.
    reportView_->header()->resizeSection(column, width);
}

// ---- Items

TButtonIcon TVelmorDBListView::Item(int index) const {
    // A row without an item gives an empty TButtonIcon.
    const QStandardItem* item = items_.item(index, 0);
    if (!item)
        return {};
    return {item->data(ValueRole).toInt(), item->data(CaptionRole).toString()};
}

QImage TVelmorDBListView::ItemPicture(int index) const {
    const QStandardItem* item = items_.item(index, 0);
    // Gives a null image when the row is missing or has no picture, as for rows loaded outside
    // icon style.
    return item ? item->data(Qt::DecorationRole).value<QPixmap>().toImage() : QImage();
}

int TVelmorDBListView::SelectedIndex() const {
    const QModelIndexList rows = iconView_->selectionModel()->selectedRows();
    // Single selection of whole rows, so there is at most one row here; -1 when nothing is
    // selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

int TVelmorDBListView::SelectedValue() const {
    const int i = SelectedIndex();
    // 0 stands for no selection, the same value that SetSelectedValue takes to clear it.
    return i < 0 ? 0 : Item(i).Value;
}

QString TVelmorDBListView::SelectedCaption() const {
    const int i = SelectedIndex();
    return i < 0 ? QString() : Item(i).Caption;
}

// Negative values are ignored and 0 clears the selection. Any other value selects the first row
// holding it and scrolls it into view in the shown view; a value that no row holds leaves the
// selection as it was.
void TVelmorDBListView::SetSelectedValue(int value) {
    if (value < 0)
        return;
    QItemSelectionModel* selection = iconView_->selectionModel();
    if (value == 0) {
        selection->clearSelection();
        return;
    }
    for (int i = 0; i < items_.rowCount(); ++i) {
        if (items_.item(i, 0)->data(ValueRole).toInt() == value) {
            const QModelIndex index = items_.index(i, 0);
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ActiveView()->scrollTo(index);
            return;
        }
    }
}

void TVelmorDBListView::LoadFromDataSet() {
    Db::DataSet* ds = dataSet_;
    const bool open = ds && ds->isOpen();
    if (open)
        ds->fetchAll(); // may throw: nothing has changed yet

    setUpdatesEnabled(false);
    // Rows are cleared even when the data set is missing or closed, which leaves the control
    // empty.
    items_.removeRows(0, items_.rowCount());
    if (open) {
        // Each index is checked below for < 0: such a field gives the row value 0, an empty
        // caption or an empty column text.
        const int valueColumn = ds->fieldIndex(valueField_);
        const int captionColumn = ds->fieldIndex(iconCaptionField_);
        const int colorColumn = FaceColorField.isEmpty() ? -1 : ds->fieldIndex(FaceColorField);
        QList<int> reportColumns;
        // ReportColumnFields is a comma list such as "Name, Price". Each name is trimmed, so "
        // Price" is looked up as "Price".
        if (viewStyle_ == vsReport && !ReportColumnFields.isEmpty())
            for (const QString& name : ReportColumnFields.split(QLatin1Char(',')))
                reportColumns << ds->fieldIndex(name.trimmed());
        const bool report = viewStyle_ == vsReport && !ReportColumnFields.isEmpty();
        // Pictures are built only in icon style. SetViewStyle does not rebuild items, so after a
        // switch to icon style pictures show only from the next load.
        const bool icons = viewStyle_ == vsIcon;
        const int rows = ds->fetchedCount();
        for (int r = 0; r < rows; ++r) {
            auto* item = new QStandardItem;
            const QString caption = captionColumn < 0 ? QString() : ds->valueAt(r, captionColumn).toString();
            item->setData(valueColumn < 0 ? 0 : ds->valueAt(r, valueColumn).toInt(), ValueRole);
            item->setData(caption, CaptionRole);
            QList<QStandardItem*> row{item};
            if (report) {
                // Only a report with fields gives column 0 a display text. Otherwise items carry
                // no text, and the icon delegate then paints no text box for them.
                item->setText(caption);
                for (int c = 0; c < reportColumns.size(); ++c) {
                    auto* sub =
                        new QStandardItem(reportColumns[c] < 0 ? QString() : ds->displayText(r, reportColumns[c]));
                    // Only columns added with AddColumn have an alignment; the others keep the
                    // default.
                    if (c + 1 < columnAlignments_.size())
                        sub->setTextAlignment(columnAlignments_[c + 1] | Qt::AlignVCenter);
                    row << sub;
                }
            }
            if (icons) {
                // A NULL colour reads as 0: a black face.
                const ColorRef face = colorColumn < 0
                                          ? iconFaceColor_
                                          : ColorRef(static_cast<quint32>(ds->valueAt(r, colorColumn).toInt()));
                item->setData(
                    QPixmap::fromImage(VelmorDBListView::IconPicture(iconWidth_, iconHeight_, face, caption, font())),
                    Qt::DecorationRole);
            }
            items_.appendRow(row);
        }
    }
    // Keeps every added column even when the data gave no rows or fewer columns.
    if (items_.columnCount() < columnCount_)
        items_.setColumnCount(columnCount_);
    // Each load selects the first row.
    if (items_.rowCount() > 0)
        iconView_->selectionModel()->setCurrentIndex(items_.index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setUpdatesEnabled(true);
}

// ---- Layout

void TVelmorDBListView::LoadLayout(const TVelmorMemIniFile* config, const QString& section) {
    if (!config)
        return;
    VCLUtils::LoadListViewColumns(reportView_, config, section);
    // The key is "<objectName>.ViewStyle"; a missing key gives icon style.
    const int style = config->ReadInteger(section, objectName() + QStringLiteral(".ViewStyle"), vsIcon);
    // A stored number outside vsIcon..vsReport falls back to icon style, so an edited file cannot
    // pick a style the switch lacks.
    SetViewStyle(style >= vsIcon && style <= vsReport ? static_cast<TViewStyle>(style) : vsIcon);
}

void TVelmorDBListView::SaveLayout(TVelmorMemIniFile* config, const QString& section) const {
    if (!config)
        return;
    VCLUtils::SaveListViewColumns(reportView_, config, section);
    // Stored as the enum's number, which LoadLayout checks against the range.
    config->WriteInteger(section, objectName() + QStringLiteral(".ViewStyle"), viewStyle_);
}
