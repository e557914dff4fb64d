/*
 * Builds the order screen's widgets in groups: the head line, the header inputs, the lines list
 * with its total block, the Details sheet, the item choice lists and the command panels. The
 * helpers in the unnamed namespace give each widget its object name and, where a text id is
 * passed, the translator tag, and they make the borderless rows and list headers the groups share.
 * ShowTotals refills the lines list and total texts from a totals result. LayoutTotalBlock places
 * the block by hand at the bottom of pnlLines and then calls FitLineColumns. Each Build must run
 * before the methods that use its widgets, and the actions must be set before AddLineButtons.
 */
#include "sales/order/OrderScreenPanels.h"

#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "sales/order/ItemChoiceList.h"
#include "sales/totals/OrderTotalsCalc.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Converts the C string literals used here (object names, roles, English fallbacks) as Latin-1.
QString ospText(const char* t) { return QString::fromLatin1(t); }

// Returns the same widget, typed as W, so a call can name it and assign it in one expression; a
// tag of 0 leaves the translator property unset, and the tags passed here equal the text ids given
// to Tr.
template <typename W> W* ospNamed(W* w, const char* name, int tag = 0) {
    w->setObjectName(QString::fromLatin1(name));
    if (tag)
        w->setProperty(agTranslator::kTagProperty, tag);
    return w;
}

// The lines list's state images (new, sent, cooked, closed), drawn once: a coloured dot per state.
QIcon ospItemStatusIcon(int index) {
    // Built by the lambda on the first call only, as a function-local static, and shared by every
    // later call.
    static const QList<QIcon> icons = [] {
        QList<QIcon> list;
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        // Entry 0 is a transparent pixmap: the fallback for any index with no state image.
        list << QIcon(blank);
        // Four colours, one per state in the order new, sent, cooked, closed, stored at entries 1
        // to 4.
        for (const QColor c :
             {QColor(0x2e, 0x9d, 0x3a), QColor(0xe0, 0x8a, 0x10), QColor(0x25, 0x6f, 0xd1), QColor(0x80, 0x80, 0x80)}) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(c.darker(140));
            p.setBrush(c);
            p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            p.end();
            list << QIcon(pm);
        }
        return list;
    }();
    // Shifts the index past the blank: state 0 gives icons[1] and state 3 gives icons[4]; -1, 4 or
    // any other value gives the blank icons[0].
    return index >= 0 && index + 1 < icons.size() ? icons[index + 1] : icons[0];
}

// The total block's fixed-pitch face at a pixel size.
QFont ospTotalFont(int pixels, bool bold) {
    // The face is set by name and Monospace is added as the style hint, so a fixed-pitch face is
    // still chosen if that one is missing; the pixel size set last replaces whatever size the
    // TextFont gave.
    TextFont tf;
    tf.face = QStringLiteral("Courier New");
    tf.pitch = 2;
    tf.bold = bold;
    QFont f = tf.toQFont();
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);
    return f;
}

// A named panel with no outer bevel, used as a plain container for a labelled row.
TVelmorPanel* ospBareRow(QWidget* parent, const char* name) {
    auto* panel = ospNamed(new TVelmorPanel(parent), name);
    panel->SetBevelOuter(TVelmorPanel::bvNone);
    return panel;
}

// The layout is installed on the panel and has zero margins, so the row's controls sit flush with
// the panel's edges.
QHBoxLayout* ospTightRow(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The width is the caption's advance plus 24, but at least 80, and the height is 26: a 70 px
// caption gives 94 px and a 40 px caption gives 80.
TVelmorButton* ospHeaderButton(QWidget* parent, const char* name, int textId, const char* english) {
    TVelmorButton* b = MakeTextButton(parent, ospText(name), textId, ospText(english));
    b->resize(std::max(80, b->fontMetrics().horizontalAdvance(b->Caption()) + 24), 26);
    return b;
}

// The list header carries its text id as the tag and the caption from Tr. Buttons made on it are
// placed by its ControlsSizing, right to left, 3 px apart, inside a fixed 30 px bold strip.
TVelmorPanel* ospListHeader(QWidget* parent, const char* name, int textId, const char* english) {
    auto* h = ospNamed(new TVelmorPanel(parent), name, textId);
    h->SetRole(ospText("smallheader"));
    h->SetCaption(Tr(textId, ospText(english)));
    h->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    h->ControlsSizing()->SetHorizontalSpacing(3);
    h->ControlsSizing()->SetVeriticalSpacing(2);
    h->setFixedHeight(30);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    return h;
}

// Zero margins and zero spacing, so a list header and its list touch.
QVBoxLayout* ospListColumn(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// ---- Head line

void TOrderHeadPanel::Build(QWidget* sheet, QBoxLayout* into) {
    // Labels and the order number go on the left. The stretch at 353 pushes the times, the
    // waitress button and the waitress label to the right.
    pnlOrderHead = ospBareRow(sheet, "pnlOrderHead");
    auto* head = new QHBoxLayout(pnlOrderHead);
    head->setContentsMargins(2, 2, 2, 2);
    lblOrder = ospNamed(new QLabel(Tr(69, ospText("Order:")), pnlOrderHead), "lblOrder", 69);
    lblOrderNo = ospNamed(new QLabel(pnlOrderHead), "lblOrderNo");
    // The order number is shown 4 points larger than the label font, in bold.
    QFont big = lblOrderNo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblOrderNo->setFont(big);
    lblShortNo = ospNamed(new QLabel(pnlOrderHead), "lblShortNo");
    head->addWidget(lblOrder);
    head->addWidget(lblOrderNo);
    head->addWidget(lblShortNo);
    head->addStretch(1);
    lblStartTime = ospNamed(new QLabel(pnlOrderHead), "lblStartTime");
    lblServTime = ospNamed(new QLabel(pnlOrderHead), "lblServTime");
    // Shows "---" until a waitress name is set.
    lblWaitress = ospNamed(new QLabel(ospText("---"), pnlOrderHead), "lblWaitress");
    btnChooseWaitress = MakeTextButton(pnlOrderHead, ospText("btnChooseWaitress"), 8903, ospText("Waitress..."));
    btnChooseWaitress->setMinimumSize(80, 30);
    head->addWidget(lblStartTime);
    head->addWidget(lblServTime);
    head->addWidget(btnChooseWaitress);
    head->addWidget(lblWaitress);
    into->addWidget(pnlOrderHead);
}

// ---- Header inputs

void TOrderFieldsPanel::Build(QWidget* sheet, QBoxLayout* into, QObject* keys) {
    // Lays out three rows: table and persons; item code, discount and chit; due date and price
    // level.
    auto* fields = new QHBoxLayout;
    pnlTables = ospBareRow(sheet, "pnlTables");
    auto* tables = ospTightRow(pnlTables);
    lblTable = ospNamed(new QLabel(Tr(6103, ospText("Table:")), pnlTables), "lblTable", 6103);
    cbxTables = ospNamed(new QComboBox(pnlTables), "cbxTables");
    // The text can be typed, but NoInsert keeps a typed code out of the combo's list; it stays
    // only as the combo's text.
    cbxTables->setEditable(true);
    cbxTables->setMinimumWidth(70);
    cbxTables->setInsertPolicy(QComboBox::NoInsert);
    btnChooseTable = ospNamed(new TVelmorButton(pnlTables), "btnChooseTable", 6104);
    btnChooseTable->SetCaption(Tr(6104, ospText("Tables...")));
    btnChooseTable->setMinimumSize(80, 36);
    tables->addWidget(lblTable);
    tables->addWidget(cbxTables);
    tables->addWidget(btnChooseTable);
    fields->addWidget(pnlTables);
    lblPersons = ospNamed(new QLabel(Tr(6105, ospText("Persons:")), sheet), "lblPersons", 6105);
    edtPersons = ospNamed(new QLineEdit(sheet), "edtPersons");
    edtPersons->setMaximumWidth(50);
    // Keys typed in the persons field and the item code field go first to the given filter object.
    edtPersons->installEventFilter(keys);
    fields->addWidget(lblPersons);
    fields->addWidget(edtPersons);
    // Made here but placed in the next row (codeRow at 398), so this row ends in the stretch
    // alone.
    edtItemCode = ospNamed(new QLineEdit(sheet), "edtItemCode");
    edtItemCode->setToolTip(Tr(6351, ospText("Enter item code or count*item code")));
    edtItemCode->setMinimumWidth(110);
    edtItemCode->installEventFilter(keys);
    fields->addStretch(1);
    into->addLayout(fields);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edtItemCode, 1);
    pnlDiscount = ospBareRow(sheet, "pnlDiscount");
    auto* discount = ospTightRow(pnlDiscount);
    discount->addWidget(ospNamed(new QLabel(Tr(8902, ospText("Discount:")), pnlDiscount), "lblDiscount", 8902));
    // Read-only and never focused: the discount text changes only through code, after
    // btnChooseDiscount. It starts at "0", the same as the logic's DiscountText.
    edtDiscount = ospNamed(new QLineEdit(ospText("0"), pnlDiscount), "edtDiscount");
    edtDiscount->setReadOnly(true);
    edtDiscount->setFocusPolicy(Qt::NoFocus);
    edtDiscount->setAlignment(Qt::AlignRight);
    edtDiscount->setFixedWidth(76);
    discount->addWidget(edtDiscount);
    btnChooseDiscount = MakeTextButton(pnlDiscount, ospText("btnChooseDiscount"), 0, ospText("..."));
    btnChooseDiscount->setFixedSize(36, 30);
    discount->addWidget(btnChooseDiscount);
    codeRow->addWidget(pnlDiscount);
    // Made here but filled from 428, after the chit panel is added to codeRow.
    auto* fields2 = new QHBoxLayout;
    pnlChit = ospBareRow(sheet, "pnlChit");
    auto* chit = ospTightRow(pnlChit);
    chit->addWidget(ospNamed(new QLabel(Tr(6106, ospText("Chit:")), pnlChit), "lblChit", 6106));
    edtChit = ospNamed(new QLineEdit(pnlChit), "edtChit");
    // A chit is at most 20 characters.
    edtChit->setMaxLength(20);
    chit->addWidget(edtChit);
    codeRow->addWidget(pnlChit);
    into->addLayout(codeRow);

    pnlDueDate = ospBareRow(sheet, "pnlDueDate");
    auto* due = ospTightRow(pnlDueDate);
    due->addWidget(ospNamed(new QLabel(Tr(6107, ospText("Due date:")), pnlDueDate), "lblDueDate", 6107));
    dtpDueDate = ospNamed(new QDateEdit(pnlDueDate), "dtpDueDate");
    dtpDueDate->setCalendarPopup(true);
    due->addWidget(dtpDueDate);
    fields2->addWidget(pnlDueDate);
    pnlPriceLevel = ospBareRow(sheet, "pnlPriceLevel");
    auto* level = ospTightRow(pnlPriceLevel);
    level->addWidget(ospNamed(new QLabel(Tr(6108, ospText("Price level:")), pnlPriceLevel), "lblPriceLevel", 6108));
    cbxPriceLevel = ospNamed(new QComboBox(pnlPriceLevel), "cbxPriceLevel");
    level->addWidget(cbxPriceLevel);
    fields2->addWidget(pnlPriceLevel);
    fields2->addStretch(1);
    into->addLayout(fields2);
}

// ---- Lines and totals

void TOrderLinesPanel::Build(QWidget* sheet, QBoxLayout* into, QObject* events) {
    // pnlLines gets no layout: LayoutTotalBlock positions the grid and the total block inside it
    // by hand.
    pnlLines = ospNamed(new QWidget(sheet), "pnlLines");
    into->addWidget(pnlLines, 1);
    grdOrder = ospNamed(new QTreeWidget(pnlLines), "grdOrder");
    grdOrder->setRootIsDecorated(false);
    grdOrder->setUniformRowHeights(true);
    grdOrder->setAllColumnsShowFocus(true);
    grdOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrder->setIconSize(QSize(16, 16));
    // The four columns take a ListRow's caption, price, qty and amount, in that order.
    grdOrder->setColumnCount(4);
    grdOrder->setHeaderLabels(
        {Tr(119, ospText("Name")), Tr(391, ospText("Price")), Tr(6404, ospText("Qty")), Tr(6300, ospText("Total"))});
    for (int c = 1; c < 4; ++c)
        grdOrder->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Starting widths only: FitLineColumns later resets column 0 from nameColumnWidth and gives
    // column 3 what is left.
    grdOrder->setColumnWidth(0, 226);
    grdOrder->setColumnWidth(1, 97);
    grdOrder->setColumnWidth(2, 48);
    grdOrder->header()->setStretchLastSection(false); // the amount column takes the rest (LayoutTotalBlock)
    bvlTotalInfo = ospNamed(new QFrame(pnlLines), "bvlTotalInfo");
    bvlTotalInfo->setFrameShape(QFrame::Box);
    bvlTotalInfo->setFrameShadow(QFrame::Sunken);
    lblTotalInfo = ospNamed(new QLabel(pnlLines), "lblTotalInfo");
    // Plain text, so a caption is never read as rich text.
    lblTotalInfo->setTextFormat(Qt::PlainText);
    lblTotalInfo->setFont(ospTotalFont(15, false));
    lblTotalName = ospNamed(new QLabel(Tr(6300, ospText("Total")), pnlLines), "lblTotalName", 6300);
    lblTotalName->setFont(ospTotalFont(18, true));
    lblTotal = ospNamed(new QLabel(pnlLines), "lblTotal");
    lblTotal->setTextFormat(Qt::PlainText);
    lblTotal->setFont(ospTotalFont(18, true));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlLines->installEventFilter(events);
    grdOrder->installEventFilter(events);
}

// Rebuilds the whole list on every call, then sets both total labels.
void TOrderLinesPanel::ShowTotals(const Totals::TotalsResult& r) {
    // The selected row stays selected when it is still there (lines and modifiers have separate ids).
    QVariant keepId, keepMod;
    if (const QTreeWidgetItem* cur = grdOrder->currentItem()) {
        keepId = cur->data(0, Qt::UserRole);
        keepMod = cur->data(0, Qt::UserRole + 1);
    }
    // Painting stays off while the list is cleared and refilled, so no repaint happens per row; it
    // is turned back on at 503.
    grdOrder->setUpdatesEnabled(false);
    grdOrder->clear();
    QTreeWidgetItem* current = nullptr;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(r.rows.size()));
    for (const Totals::ListRow& row : r.rows) {
        auto* item = new QTreeWidgetItem({row.caption, row.price, row.qty, row.amount});
        item->setData(0, Qt::UserRole, row.rowId);
        item->setData(0, Qt::UserRole + 1, row.isModifier);
        // The state index is also kept on the item, under UserRole + 2.
        item->setData(0, Qt::UserRole + 2, row.imageIndex);
        // Rows without a state image get a blank one, so the modifiers' blanks indent past the lines' text.
        item->setIcon(0, ospItemStatusIcon(row.imageIndex));
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Only the first match becomes current. If the old row is gone, no item is made current.
        if (!current && keepId.isValid() && keepId.toInt() == row.rowId && keepMod.toBool() == row.isModifier)
            current = item;
        rows << item;
    }
    // All rows are added in one call.
    grdOrder->addTopLevelItems(rows);
    if (current)
        grdOrder->setCurrentItem(current);
    grdOrder->setUpdatesEnabled(true);

    // Both texts are taken from the result as they are.
    lblTotalInfo->setText(r.totalInfoCaption);
    lblTotal->setText(r.totalCaption);
}

// Places everything from the bottom up. For h = 400, a name label 24 high and an info label 60
// high: the name goes at y 363, the info at 300, and the frame at 292 with height 104, so it ends
// at 396, the margin line. The grid gets height 280 from y 4, leaving 8 px above the frame.
void TOrderLinesPanel::LayoutTotalBlock() {
    const int margin = 4;
    const int w = pnlLines->width(), h = pnlLines->height();
    // The labels are resized to their current texts first, because every offset below depends on
    // their heights.
    lblTotalInfo->adjustSize();
    lblTotalName->adjustSize();
    lblTotal->adjustSize();
    // The frame's bottom edge sits on the sheet's margin; the rest follows the block's fixed offsets.
    lblTotalName->move(margin + 8, h - margin - 9 - lblTotalName->height());
    lblTotalInfo->move(margin + 8, lblTotalName->y() - lblTotalInfo->height() - 3);
    const int bvlTop = lblTotalInfo->y() - 8;
    bvlTotalInfo->setGeometry(margin, bvlTop, w - 2 * margin, lblTotalName->y() + lblTotalName->height() - bvlTop + 9);
    // The qMax keeps the grid's height from going negative on a very short panel.
    grdOrder->setGeometry(margin, margin, w - 2 * margin, qMax(0, bvlTotalInfo->y() - margin - 8));
    // Runs after the grid is resized, so the columns are fitted to its new viewport.
    FitLineColumns();
}

// The line amounts stay in sight on a narrow panel: the name column gives way (down to 100 px)
// and takes its own width back when there is room; its own width is the one kept.
void TOrderLinesPanel::FitLineColumns() {
    // others is the price and qty widths plus 70 px held for the amount. With 97 + 48 that makes
    // 215, so a 350 px view gives the name 135 px and a 250 px view gives it the 100 px floor.
    const int view = grdOrder->viewport()->width();
    const int others = grdOrder->columnWidth(1) + grdOrder->columnWidth(2) + 70;
    // A zero-width viewport, before the grid is shown, skips the column sizing; the total label is
    // still moved.
    if (view > 0) {
        // The flag is true only while this call resizes column 0, so this resize can be told apart
        // from any other.
        fittingNameColumn = true;
        // A nameColumnWidth of 100 or less is always used as it is. A larger one shrinks to view −
        // others, but never below 100.
        grdOrder->setColumnWidth(0, qMax(qMin(nameColumnWidth, 100), qMin(nameColumnWidth, view - others)));
        fittingNameColumn = false;
        const int used = grdOrder->columnWidth(0) + grdOrder->columnWidth(1) + grdOrder->columnWidth(2);
        // The amount column takes the rest of the view, but at least 64 px, so it can reach past
        // the view.
        grdOrder->setColumnWidth(3, qMax(64, view - used));
    }
    // The total's right edge lines up with the info label's right edge, on the name label's row.
    lblTotal->move(lblTotalInfo->x() + lblTotalInfo->width() - lblTotal->width(), lblTotalName->y());
}

// ---- Details sheet

void TOrderDetailsSheet::Build() {
    // Made without a parent: no widget owns the sheet until it is placed. 6109 is its translator
    // tag.
    shtDetails = ospNamed(new QWidget, "shtDetails", 6109);
    auto* details = new QVBoxLayout(shtDetails);
    grpClient = ospNamed(new QGroupBox(Tr(8904, ospText("Client")), shtDetails), "grpClient", 8904);
    auto* client = new QGridLayout(grpClient);
    // Puts the caption label in column 0 and a selectable plain-text value label in column 1 of
    // the row, and writes the value label back through the reference.
    const auto clientField = [this, client](QLabel*& value, const char* name, int row, int textId, const char* caption,
                                            const char* labelName) {
        client->addWidget(ospNamed(new QLabel(Tr(textId, ospText(caption)), grpClient), labelName, textId), row, 0);
        value = ospNamed(new QLabel(grpClient), name);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        client->addWidget(value, row, 1);
    };
    clientField(dbtFName, "dbtFName", 0, 8905, "Name:", "lblFName");
    clientField(dbtLName, "dbtLName", 1, 8906, "Surname:", "lblLName");
    clientField(dbtPhone, "dbtPhone", 2, 8907, "Phone:", "lblPhone");
    clientField(dbtMobile, "dbtMobile", 3, 8908, "Mobile:", "lblMobile");
    clientField(dbtStreet1, "dbtStreet1", 4, 8909, "Street 1:", "lblStreet1");
    clientField(dbtStreet2, "dbtStreet2", 5, 8910, "Street 2:", "lblStreet2");
    // The value column takes all extra width.
    client->setColumnStretch(1, 1);
    btnChooseClient = MakeTextButton(grpClient, ospText("btnChooseClient"), 8911, ospText("Choose Client"));
    btnChooseClient->setMinimumSize(120, 40);
    // The button spans both columns in row 6, aligned left.
    client->addWidget(btnChooseClient, 6, 0, 1, 2, Qt::AlignLeft);
    details->addWidget(grpClient);
    details->addWidget(ospNamed(new QLabel(Tr(6110, ospText("Address:")), shtDetails), "lblAddress", 6110));
    mmoAddress = ospNamed(new QPlainTextEdit(shtDetails), "mmoAddress");
    details->addWidget(mmoAddress);
    details->addWidget(ospNamed(new QLabel(Tr(6111, ospText("Tag:")), shtDetails), "lblOrderTag", 6111));
    cbxOrderTag = ospNamed(new QComboBox(shtDetails), "cbxOrderTag");
    details->addWidget(cbxOrderTag);
}

// ---- Item choice

void TItemsChoicePanel::Build(QWidget* parent) {
    // Categories sit above items in a vertical splitter. Neither pane can be collapsed, and the
    // items pane keeps at least 100 px.
    pnlItemsChoice = ospNamed(new QWidget(parent), "pnlItemsChoice");
    auto* choice = new QVBoxLayout(pnlItemsChoice);
    choice->setContentsMargins(0, 4, 4, 4);
    splItemCats = ospNamed(new QSplitter(Qt::Vertical, pnlItemsChoice), "splItemCats");
    splItemCats->setChildrenCollapsible(false);
    choice->addWidget(splItemCats);

    pnlItemCats = ospNamed(new QWidget(splItemCats), "pnlItemCats");
    auto* catsColumn = ospListColumn(pnlItemCats);
    pnlItemCatsHeader = ospListHeader(pnlItemCats, "pnlItemCatsHeader", 6400, "Categories");
    btnItemCatsViews = ospHeaderButton(pnlItemCatsHeader, "btnItemCatsViews", 6407, "Views");
    btnGoToTopCats = ospHeaderButton(pnlItemCatsHeader, "btnGoToTopCats", 6402, "Back to Top");
    // Hidden at first.
    btnGoToTopCats->setVisible(false);
    grdItemCats = new TItemChoiceList(1, pnlItemCats);
    grdItemCats->SetName(ospText("grdItemCats"));
    grdItemCats->Model()->SetHeaders({Tr(119, ospText("Name"))});
    catsColumn->addWidget(pnlItemCatsHeader);
    catsColumn->addWidget(grdItemCats, 1);

    pnlItemList = ospNamed(new QWidget(splItemCats), "pnlItemList");
    pnlItemList->setMinimumHeight(100);
    auto* itemsColumn = ospListColumn(pnlItemList);
    pnlItemsHeader = ospListHeader(pnlItemList, "pnlItemsHeader", 6401, "Items");
    btnItemsViews = ospHeaderButton(pnlItemsHeader, "btnItemsViews", 6407, "Views");
    grdItems = new TItemChoiceList(4, pnlItemList);
    grdItems->SetName(ospText("grdItems"));
    grdItems->Model()->SetHeaders(
        {Tr(131, ospText("Code")), Tr(6405, ospText("Item")), Tr(391, ospText("Price")), Tr(6406, ospText("Note"))});
    itemsColumn->addWidget(pnlItemsHeader);
    itemsColumn->addWidget(grdItems, 1);
    // Extra height from the splitter goes to the items pane; the categories pane keeps its size.
    splItemCats->setStretchFactor(0, 0);
    splItemCats->setStretchFactor(1, 1);

    QTreeView* catsTree = grdItemCats->DetailsView();
    catsTree->setColumnWidth(0, 200);
    QTreeView* itemsTree = grdItems->DetailsView();
    // Starting widths for the code, item, price and note columns.
    for (const auto& [column, width] : {std::pair{0, 64}, {1, 162}, {2, 54}, {3, 108}})
        itemsTree->setColumnWidth(column, width);
}

// The category column fills the list less 5 px. The note column takes the items list's width less
// the first three columns and 50 px: a 500 px list gives 500 − 280 − 50 = 170. Both are at least
// 20.
void TItemsChoicePanel::FitColumns() {
    QTreeView* catsTree = grdItemCats->DetailsView();
    catsTree->setColumnWidth(0, std::max(20, grdItemCats->width() - 5));
    QTreeView* itemsTree = grdItems->DetailsView();
    const int rest =
        grdItems->width() - (itemsTree->columnWidth(0) + itemsTree->columnWidth(1) + itemsTree->columnWidth(2)) - 50;
    itemsTree->setColumnWidth(3, std::max(20, rest));
}

// ---- Commands

void TOrderCommandPanels::BuildFlaggedStrip(QWidget* window, QBoxLayout* into) {
    // A hidden strip with a font 6 points larger and bold, at least 36 px high.
    pnlFlagged = ospNamed(new TVelmorPanel(window), "pnlFlagged");
    pnlFlagged->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont flaggedFont = pnlFlagged->font();
    flaggedFont.setPointSize(flaggedFont.pointSize() + 6);
    flaggedFont.setBold(true);
    pnlFlagged->setFont(flaggedFont);
    pnlFlagged->setMinimumHeight(36);
    pnlFlagged->setVisible(false);
    into->addWidget(pnlFlagged);
}

void TOrderCommandPanels::BuildLineColumn(QWidget* parent) {
    // A column of command buttons, fixed at 86 px wide, whose ControlsSizing stacks them top to
    // bottom.
    pnlItemTools = ospNamed(new TVelmorPanel(parent), "pnlItemTools");
    pnlItemTools->SetRole(ospText("vertbuttons"));
    pnlItemTools->SetBevelOuter(TVelmorPanel::bvNone);
    pnlItemTools->ControlsSizing()->SetLayout(TControlsSizing::cslTopToBottom);
    pnlItemTools->setFixedWidth(86);
}

// The bar is fixed at 58 px high and places its buttons left to right. btnNewOrder is made here
// first, so AddBarButtons moves this one onto the bar instead of making a second.
void TOrderCommandPanels::BuildBottomBar(QWidget* window, QBoxLayout* into) {
    pnlItemButtons = ospNamed(new TVelmorPanel(window), "pnlItemButtons");
    pnlItemButtons->SetRole(ospText("bottombuttons"));
    pnlItemButtons->ControlsSizing()->SetLayout(TControlsSizing::cslLeftToRight);
    pnlItemButtons->setFixedHeight(58);
    into->addWidget(pnlItemButtons);
    btnNewOrder = ospNamed(new TVelmorButton(pnlItemButtons), "btnNewOrder", 5);
    btnNewOrder->SetCaption(Tr(5, ospText("New Order")));
    btnNewOrder->resize(120, 48);
}

// The panels place their buttons themselves (ControlsSizing), in the order they are made.
void TOrderCommandPanels::AddLineButtons() {
    // Each button takes its text id from its action's tag property and its caption from the
    // action's text, so every action listed here must be set before this call.
    const std::pair<const char*, QAction*> lineButtons[] = {
        {"btnAddToOrder", actAddToOrder}, {"btnChangePrice", actChangePrice},
        {"btnChangeQty", actChangeQty},   {"btnRefundItem", actRefundItem},
        {"btnRemoveItem", actRemoveItem}, {"btnRemoveModifier", actRemoveModifier},
        {"btnNoteItem", actNoteItem},     {"btnChooseCommission", actChooseCommission}};
    for (const auto& [name, action] : lineButtons) {
        auto* b = MakeTextButton(pnlItemTools, ospText(name), action->property(agTranslator::kTagProperty).toInt(),
                                 action->text());
        b->SetRole(ospText("itemcmd"));
        b->SetWordWrap(true);
        b->setMinimumSize(112, 48);
        b->SetAction(action);
        // Only the add button is kept in a field. The others are reached through their actions.
        if (action == actAddToOrder)
            btnAddToOrder = b;
    }
}

void TOrderCommandPanels::AddBarButtons() {
    // Makes the button when its pointer is still null; otherwise moves the existing button onto
    // the bar. Either way it then gets word wrap and a 96×48 minimum.
    const auto barButton = [this](TVelmorButton*& button, const char* name, int textId, const char* english) {
        if (!button)
            button = MakeTextButton(pnlItemButtons, ospText(name), textId, ospText(english));
        else
            button->setParent(pnlItemButtons);
        button->SetWordWrap(true);
        button->setMinimumSize(96, 48);
    };
    barButton(btnNewOrder, "btnNewOrder", 5, "New Order");
    barButton(btnPrintNotifications, "btnPrintNotifications", 222, "Print Notifications");
    barButton(btnPrintBill, "btnPrintBill", 6, "Print Bill");
    barButton(btnPrintCopy, "btnPrintCopy", 6505, "Print Copy");
    barButton(btnOpenOrder, "btnOpenOrder", 6506, "Open Order");
    barButton(btnCloseOrder, "btnCloseOrder", 73, "Close Order");
    barButton(btnOrderType, "btnOrderType", 6507, "Order Type");
    barButton(btnClientType, "btnClientType", 6508, "Client Type");
    barButton(btnPrintInvoice, "btnPrintInvoice", 820, "Print Invoice");
    barButton(btnCreateOrder, "btnCreateOrder", 6509, "Create Order");
    barButton(btnTaxFree, "btnTaxFree", 6510, "Tax Free");
    barButton(btnDeleteOrder, "btnDeleteOrder", 197, "Delete Order");
    barButton(btnMoreActions, "btnMoreActions", 6511, "More Actions");
    barButton(btnHelp, "btnHelp", 4, "Help");
}

// Gives callers outside this file the same state icons the lines list uses.
QIcon OrderLineStatusIcon(int imageIndex) { return ospItemStatusIcon(imageIndex); }
