#include "sales/order/OrderScreen.h"

#include "core/data/DataModule.h"
#include "core/devices/HandlerStack.h"
#include "core/state/LogOnState.h"
#include "core/barcode/BarcodeLookup.h"
#include "core/orders/AddItem.h"
#include "core/orders/OrderLines.h"
#include "core/services/MainOrderActions.h"
#include "core/services/OrderPrompts.h"
#include "core/services/Prompt.h"
#include "core/services/ItemChooser.h"
#include "core/services/StockEngine.h"
#include "core/config/ConfigFile.h"
#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "sales/order/ItemChoiceList.h"
#include "widgets/button/TextButton.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/util/VCLUtils.h"
#include <QActionGroup>
#include <QDragMoveEvent>
#include <QMenu>
#include <QListView>
#include <QSplitter>
#include <QTreeView>

#include "sales/order/CloseOrder.h"
#include "sales/order/OrderDialogs.h"
#include "sales/order/ItemCode.h"
#include <QKeyEvent>
#include <QTimer>
#include "core/db/Sql.h"
#include <QSqlQuery>
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QPainter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmOrder* frmOrder = nullptr;

namespace {

QString osw(const char* t) { return QString::fromLatin1(t); }

template <typename W>
W* oswNamed(W* w, const char* name, int tag = 0) {
    w->setObjectName(QString::fromLatin1(name));
    if (tag)
        w->setProperty(agTranslator::kTagProperty, tag);
    return w;
}

bool oswRestaurant() {
    const int f = POSUtils::ProductFlavour();
    return f == 0 || f == 2;
}

// The lines list's state images (new, sent, cooked, closed), drawn once: a coloured dot per state.
QIcon oswItemStatusIcon(int index) {
    static const QList<QIcon> icons = [] {
        QList<QIcon> list;
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        list << QIcon(blank);
        for (const QColor c : {QColor(0x2e, 0x9d, 0x3a), QColor(0xe0, 0x8a, 0x10), QColor(0x25, 0x6f, 0xd1),
                               QColor(0x80, 0x80, 0x80)}) {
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
    return index >= 0 && index + 1 < icons.size() ? icons[index + 1] : icons[0];
}

// The total block's fixed-pitch face at a pixel size.
QFont oswTotalFont(int pixels, bool bold) {
    TextFont tf;
    tf.face = QStringLiteral("Courier New");
    tf.pitch = 2;
    tf.bold = bold;
    QFont f = tf.toQFont();
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TOrderCaptions OrderCaptions(int orderKind) {
    if (orderKind == 0)
        return {Tr(2032, osw("New Quote")), Tr(886, osw("Print Quote")), Tr(887, osw("Add to Quote")),
                Tr(888, osw("Quote:")),     Tr(889, osw("Quote")),       Tr(892, osw("Delete Quote"))};
    return {Tr(5, osw("New Order")), Tr(820, osw("Print Invoice")), Tr(78, osw("Add to Order")),
            Tr(69, osw("Order:")),   Tr(64, osw("Order")),          Tr(197, osw("Delete Order"))};
}

TfrmOrder::TfrmOrder(Db::Database& db, Services::IPOSScanner* scanner, QWidget* parent)
    : QWidget(parent), m_logic(db), m_scanner(scanner) {
    setObjectName(osw("frmOrder"));
    setWindowTitle(osw("Order"));
    setProperty(agTranslator::kTagProperty, 64);
    buildLayout();
    // FormCreate
    m_logic.OrderKind = 1;
    m_logic.onUpdateButtons = [this] { UpdateButtons(); };
    m_logic.onCalcTotal = [this] { showTotals(); };
    m_logic.personsEnabled = [this] { return edtPersons->isEnabled(); };
    m_logic.onFocusTables = [this] {
        if (isVisible() && pgcOrder->currentWidget() == shtOrder && edtPersons->isEnabled())
            cbxTables->setFocus();
    };
    SkipNextShow = true;
    frmOrder = this;
    Services::SetOrderScreen(this);
}

TfrmOrder::~TfrmOrder() {
    saveLayout();
    m_scan.reset();
    if (&Services::OrderScreen() == this)
        Services::SetOrderScreen(nullptr);
    if (frmOrder == this)
        frmOrder = nullptr;
}

void TfrmOrder::buildLayout() {
    const auto prefs = Preferences::Prefs();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The flagged-orders strip (its text comes with the commands of the screen).
    pnlFlagged = oswNamed(new TVelmorPanel(this), "pnlFlagged");
    pnlFlagged->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont flaggedFont = pnlFlagged->font();
    flaggedFont.setPointSize(flaggedFont.pointSize() + 6);
    flaggedFont.setBold(true);
    pnlFlagged->setFont(flaggedFont);
    pnlFlagged->setMinimumHeight(36);
    pnlFlagged->setVisible(false);
    root->addWidget(pnlFlagged);

    splOrderList = oswNamed(new QSplitter(Qt::Horizontal, this), "splOrderList");
    splOrderList->setChildrenCollapsible(false);
    root->addWidget(splOrderList, 1);

    // ---- The order panel: the sheets and, beside them, the column of line commands.
    pnlOrderList = oswNamed(new TVelmorPanel(splOrderList), "pnlOrderList");
    pnlOrderList->SetBevelOuter(TVelmorPanel::bvNone);
    auto* orderRow = new QHBoxLayout(pnlOrderList);
    orderRow->setContentsMargins(2, 4, 0, 4);
    orderRow->setSpacing(2);
    pgcOrder = oswNamed(new QTabWidget(pnlOrderList), "ctlOrder");
    pnlItemTools = oswNamed(new TVelmorPanel(pnlOrderList), "pnlItemTools");
    pnlItemTools->SetRole(osw("vertbuttons"));
    pnlItemTools->SetBevelOuter(TVelmorPanel::bvNone);
    pnlItemTools->ControlsSizing()->SetLayout(TControlsSizing::cslTopToBottom);
    pnlItemTools->setFixedWidth(86);
    if (prefs->ShowItemBtnsLeft) {
        orderRow->addWidget(pnlItemTools);
        orderRow->addWidget(pgcOrder, 1);
    } else {
        orderRow->addWidget(pgcOrder, 1);
        orderRow->addWidget(pnlItemTools);
    }

    shtOrder = oswNamed(new QWidget, "shtOrder", 64);
    auto* sheet = new QVBoxLayout(shtOrder);
    sheet->setContentsMargins(2, 2, 2, 0);
    sheet->setSpacing(3);
    pnlOrderHead = oswNamed(new TVelmorPanel(shtOrder), "pnlOrderHead");
    pnlOrderHead->SetBevelOuter(TVelmorPanel::bvNone);
    auto* head = new QHBoxLayout(pnlOrderHead);
    head->setContentsMargins(2, 2, 2, 2);
    lblOrder = oswNamed(new QLabel(Tr(69, osw("Order:")), pnlOrderHead), "lblOrder", 69);
    lblOrderNo = oswNamed(new QLabel(pnlOrderHead), "lblOrderNo");
    QFont big = lblOrderNo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblOrderNo->setFont(big);
    lblShortNo = oswNamed(new QLabel(pnlOrderHead), "lblShortNo");
    head->addWidget(lblOrder);
    head->addWidget(lblOrderNo);
    head->addWidget(lblShortNo);
    head->addStretch(1);
    lblStartTime = oswNamed(new QLabel(pnlOrderHead), "lblStartTime");
    lblServTime = oswNamed(new QLabel(pnlOrderHead), "lblServTime");
    lblWaitress = oswNamed(new QLabel(osw("---"), pnlOrderHead), "lblWaitress");
    head->addWidget(lblStartTime);
    head->addWidget(lblServTime);
    head->addWidget(lblWaitress);
    sheet->addWidget(pnlOrderHead);

    // The header inputs in three rows (the order panel is narrow): table and persons; item code and
    // chit; due date and price level. A row whose inputs are all hidden takes no room.
    auto* fields = new QHBoxLayout;
    pnlTables = oswNamed(new TVelmorPanel(shtOrder), "pnlTables");
    pnlTables->SetBevelOuter(TVelmorPanel::bvNone);
    auto* tables = new QHBoxLayout(pnlTables);
    tables->setContentsMargins(0, 0, 0, 0);
    lblTable = oswNamed(new QLabel(Tr(6103, osw("Table:")), pnlTables), "lblTable", 6103);
    cbxTables = oswNamed(new QComboBox(pnlTables), "cbxTables");
    cbxTables->setEditable(true);
    cbxTables->setMinimumWidth(70);
    cbxTables->setInsertPolicy(QComboBox::NoInsert);
    btnChooseTable = oswNamed(new TVelmorButton(pnlTables), "btnChooseTable", 6104);
    btnChooseTable->SetCaption(Tr(6104, osw("Tables...")));
    btnChooseTable->setMinimumSize(80, 36);
    tables->addWidget(lblTable);
    tables->addWidget(cbxTables);
    tables->addWidget(btnChooseTable);
    fields->addWidget(pnlTables);
    lblPersons = oswNamed(new QLabel(Tr(6105, osw("Persons:")), shtOrder), "lblPersons", 6105);
    edtPersons = oswNamed(new QLineEdit(shtOrder), "edtPersons");
    edtPersons->setMaximumWidth(50);
    edtPersons->installEventFilter(this);
    fields->addWidget(lblPersons);
    fields->addWidget(edtPersons);
    edtItemCode = oswNamed(new QLineEdit(shtOrder), "edtItemCode");
    edtItemCode->setToolTip(Tr(6351, osw("Enter item code or count*item code")));
    edtItemCode->setMinimumWidth(110);
    edtItemCode->installEventFilter(this);
    connect(edtItemCode, &QLineEdit::textChanged, this, [this] { edtItemCodeChange(); });
    fields->addStretch(1);
    sheet->addLayout(fields);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edtItemCode, 1);
    m_scanMissTimer = new QTimer(this);
    m_scanMissTimer->setSingleShot(true);
    m_scanMissTimer->setInterval(2000);
    connect(m_scanMissTimer, &QTimer::timeout, this, [this] {
        edtItemCode->setStyleSheet(QString());
    });
    auto* fields2 = new QHBoxLayout;
    pnlChit = oswNamed(new TVelmorPanel(shtOrder), "pnlChit");
    pnlChit->SetBevelOuter(TVelmorPanel::bvNone);
    auto* chit = new QHBoxLayout(pnlChit);
    chit->setContentsMargins(0, 0, 0, 0);
    chit->addWidget(oswNamed(new QLabel(Tr(6106, osw("Chit:")), pnlChit), "lblChit", 6106));
    edtChit = oswNamed(new QLineEdit(pnlChit), "edtChit");
    edtChit->setMaxLength(20);
    chit->addWidget(edtChit);
    codeRow->addWidget(pnlChit);
    sheet->addLayout(codeRow);
    pnlDueDate = oswNamed(new TVelmorPanel(shtOrder), "pnlDueDate");
    pnlDueDate->SetBevelOuter(TVelmorPanel::bvNone);
    auto* due = new QHBoxLayout(pnlDueDate);
    due->setContentsMargins(0, 0, 0, 0);
    due->addWidget(oswNamed(new QLabel(Tr(6107, osw("Due date:")), pnlDueDate), "lblDueDate", 6107));
    dtpDueDate = oswNamed(new QDateEdit(pnlDueDate), "dtpDueDate");
    dtpDueDate->setCalendarPopup(true);
    due->addWidget(dtpDueDate);
    fields2->addWidget(pnlDueDate);
    pnlPriceLevel = oswNamed(new TVelmorPanel(shtOrder), "pnlPriceLevel");
    pnlPriceLevel->SetBevelOuter(TVelmorPanel::bvNone);
    auto* level = new QHBoxLayout(pnlPriceLevel);
    level->setContentsMargins(0, 0, 0, 0);
    level->addWidget(oswNamed(new QLabel(Tr(6108, osw("Price level:")), pnlPriceLevel), "lblPriceLevel", 6108));
    cbxPriceLevel = oswNamed(new QComboBox(pnlPriceLevel), "cbxPriceLevel");
    level->addWidget(cbxPriceLevel);
    fields2->addWidget(pnlPriceLevel);
    fields2->addStretch(1);
    sheet->addLayout(fields2);

    // The lines list and the total block below it are placed by layoutTotalBlock, not by a layout.
    pnlLines = oswNamed(new QWidget(shtOrder), "pnlLines");
    sheet->addWidget(pnlLines, 1);
    grdOrder = oswNamed(new QTreeWidget(pnlLines), "grdOrder");
    grdOrder->setRootIsDecorated(false);
    grdOrder->setUniformRowHeights(true);
    grdOrder->setAllColumnsShowFocus(true);
    grdOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrder->setIconSize(QSize(16, 16));
    grdOrder->setColumnCount(4);
    grdOrder->setHeaderLabels({Tr(119, osw("Name")), Tr(391, osw("Price")), Tr(6404, osw("Qty")), Tr(6300, osw("Total"))});
    for (int c = 1; c < 4; ++c)
        grdOrder->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grdOrder->setColumnWidth(0, 226);
    grdOrder->setColumnWidth(1, 97);
    grdOrder->setColumnWidth(2, 48);
    grdOrder->header()->setStretchLastSection(false);   // the amount column takes the rest (layoutTotalBlock)
    bvlTotalInfo = oswNamed(new QFrame(pnlLines), "bvlTotalInfo");
    bvlTotalInfo->setFrameShape(QFrame::Box);
    bvlTotalInfo->setFrameShadow(QFrame::Sunken);
    lblTotalInfo = oswNamed(new QLabel(pnlLines), "lblTotalInfo");
    lblTotalInfo->setTextFormat(Qt::PlainText);
    lblTotalInfo->setFont(oswTotalFont(15, false));
    lblTotalName = oswNamed(new QLabel(Tr(6300, osw("Total")), pnlLines), "lblTotalName", 6300);
    lblTotalName->setFont(oswTotalFont(18, true));
    lblTotal = oswNamed(new QLabel(pnlLines), "lblTotal");
    lblTotal->setTextFormat(Qt::PlainText);
    lblTotal->setFont(oswTotalFont(18, true));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlLines->installEventFilter(this);
    grdOrder->installEventFilter(this);
    shtDetails = oswNamed(new QWidget, "shtDetails", 6109);
    auto* details = new QVBoxLayout(shtDetails);
    details->addWidget(oswNamed(new QLabel(Tr(6110, osw("Address:")), shtDetails), "lblAddress", 6110));
    mmoAddress = oswNamed(new QPlainTextEdit(shtDetails), "mmoAddress");
    details->addWidget(mmoAddress);
    details->addWidget(oswNamed(new QLabel(Tr(6111, osw("Tag:")), shtDetails), "lblOrderTag", 6111));
    cbxOrderTag = oswNamed(new QComboBox(shtDetails), "cbxOrderTag");
    details->addWidget(cbxOrderTag);
    pgcOrder->addTab(shtOrder, Tr(64, osw("Order")));
    pgcOrder->addTab(shtDetails, Tr(6109, osw("Details")));

    // ---- The bottom bar of order commands (the commands themselves: buildCommands).
    pnlItemButtons = oswNamed(new TVelmorPanel(this), "pnlItemButtons");
    pnlItemButtons->SetRole(osw("bottombuttons"));
    pnlItemButtons->ControlsSizing()->SetLayout(TControlsSizing::cslLeftToRight);
    pnlItemButtons->setFixedHeight(58);
    root->addWidget(pnlItemButtons);
    btnNewOrder = oswNamed(new TVelmorButton(pnlItemButtons), "btnNewOrder", 5);
    btnNewOrder->SetCaption(Tr(5, osw("New Order")));
    btnNewOrder->resize(120, 48);

    buildItemsChoice();
    // The flagged strip, the line commands beside the sheets and the order commands below.
    buildCommands();
    wireItemEntryCommands();

    tmrServTime = new QTimer(this);
    tmrServTime->setObjectName(osw("tmrServTime"));
    tmrServTime->setInterval(1000);

    connect(tmrServTime, &QTimer::timeout, this, [this] { tmrServTimeTimer(); });
    connect(btnNewOrder, &TVelmorButton::clicked, this, [this] { btnNewOrderClick(); });
    connect(btnChooseTable, &TVelmorButton::clicked, this, [this] { btnChooseTableClick(); });
    // A table typed (Enter) or picked from the list.
    connect(cbxTables, &QComboBox::activated, this, [this] { cbxTablesChange(); });
    connect(pgcOrder, &QTabWidget::currentChanged, this, [this](int) {
        // Leaving the Details sheet writes address and tag.
        if (pgcOrder->currentWidget() != shtDetails && m_logic.qryCurrOrders.isOpen() &&
            !m_logic.qryCurrOrders.isEmpty())
            m_logic.qryCurrOrders.postIfEditing();
    });
    connect(mmoAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || !m_logic.qryCurrOrders.isOpen() || m_logic.qryCurrOrders.isEmpty())
            return;
        if (!m_logic.qryCurrOrders.isEditing())
            m_logic.qryCurrOrders.edit();
        m_logic.qryCurrOrders.setValue(osw("address"), mmoAddress->toPlainText());
    });
    connect(cbxOrderTag, &QComboBox::activated, this, [this](int index) {
        if (!m_logic.qryCurrOrders.isOpen() || m_logic.qryCurrOrders.isEmpty())
            return;
        if (!m_logic.qryCurrOrders.isEditing())
            m_logic.qryCurrOrders.edit();
        const QVariant id = cbxOrderTag->itemData(index);
        m_logic.qryCurrOrders.setValue(osw("ordertagid"), id.toInt() == 0 ? QVariant() : id);
    });
}

bool TfrmOrder::eventFilter(QObject* watched, QEvent* e) {
    if (watched == pnlLines && e->type() == QEvent::Resize)
        layoutTotalBlock();
    if ((watched == grdItems || watched == grdItemCats) && e->type() == QEvent::Resize)
        FormResize();
    if (watched == splOrderList && e->type() == QEvent::Resize && !m_orderListPlaced && splOrderList->width() > 0) {
        m_orderListPlaced = true;
        const int rest = std::max(0, splOrderList->width() - 509 - splOrderList->handleWidth());
        splOrderList->setSizes(splOrderList->indexOf(pnlOrderList) == 0 ? QList<int>{509, rest} : QList<int>{rest, 509});
    }
    // Items dragged from the item list onto the lines while the order is open.
    if (grdOrder && watched == grdOrder->viewport()) {
        if (e->type() == QEvent::Resize)
            fitLineColumns();
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (grdOrderDragOver(drag->source()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            if (grdOrderDragOver(drop->source())) {
                drop->acceptProposedAction();
                grdOrderDragDrop();
            } else {
                drop->ignore();
            }
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && grdItems && watched != grdItems && grdItems->IsPartOf(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString t = key->text();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            grdItemsKeyDown(key);
            return true;
        }
        if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9')) {
            grdItemsKeyPress(key);
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && grdItemCats && watched != grdItemCats && grdItemCats->IsPartOf(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            grdItemCatsClick();
            return true;
        }
    }
    if (watched == grdOrder && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString t = key->text();
        if (key->key() == Qt::Key_Delete || (t.size() == 1 && (t == QLatin1String("+") || t == QLatin1String("-") ||
                                                              (t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9'))))) {
            grdOrderKeyPress(key);
            return true;
        }
    }
    if (watched == edtItemCode && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtItemCodeKeyDown(key);
            return true;
        }
    }
    if (watched == edtPersons && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Only digits reach the persons field; navigation keys (no text) pass.
        if (!text.isEmpty() && !(text.size() == 1 && Order::PersonsCharAccepted(text[0])))
            return true;
        if (key->key() == Qt::Key_Backspace)
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmOrder::SetOrderKind(int kind) {
    m_logic.OrderKind = kind;
    const TOrderCaptions c = OrderCaptions(kind);
    btnNewOrder->SetCaption(c.newOrder);
    btnNewOrder->setProperty(agTranslator::kTagProperty, kind == 0 ? 2032 : 5);
    lblOrder->setText(c.orderLabel);
    lblOrder->setProperty(agTranslator::kTagProperty, kind == 0 ? 888 : 69);
    pgcOrder->setTabText(pgcOrder->indexOf(shtOrder), c.sheet);
    applyCommandCaptions();
}

bool TfrmOrder::CanChangeItems() const { return m_logic.CanChangeItems(); }

bool TfrmOrder::OrderIsClosed() const {
    const bool closed = m_logic.OrderIsClosed();
    const_cast<TfrmOrder*>(this)->showFields();
    return closed;
}

void TfrmOrder::MakeNewOrder(int clientId) {
    collectFields();
    m_logic.MakeNewOrder(clientId);
    syncLines();
    showFields();
}

void TfrmOrder::GetOrder() {
    m_logic.GetOrder();
    syncLines();
    showFields();
}

void TfrmOrder::ClearOrderScreen() {
    m_logic.ClearOrderScreen();
    showFields();
}

bool TfrmOrder::UpdateAll() {
    collectFields();
    return m_logic.UpdateAll();
}

void TfrmOrder::CalcTotal() { m_logic.CalcTotal(); }

void TfrmOrder::FocusTablesBox() { cbxTables->setFocus(); }

bool TfrmOrder::TablesBoxHasFocus() const { return cbxTables->hasFocus(); }

void TfrmOrder::cbxTablesChange() {
    collectFields();
    m_logic.TableText = cbxTables->currentText();
    m_logic.TablesChanged();
    QPalette pal = lblTable->palette();
    pal.setColor(QPalette::WindowText, m_logic.aTableId != 0 ? Qt::black : Qt::red);
    lblTable->setPalette(pal);
    syncLines();
    showFields();
    ShowFlaggedOrders();
}

void TfrmOrder::btnChooseTableClick() {
    // The tables plan comes later: its page is a placeholder that changes nothing here.
    PageRegistry::OpenPage(osw("TablesPlan"), Tr(6112, osw("Tables")), 6112);
}

void TfrmOrder::OnTableChosen(const QString& code) {
    SkipNextShow = false;
    POSUtils::ShowPage(this);
    if (!Preferences::Prefs()->AutoSelectTable)
        m_logic.OrderId = POSUtils::LogOn().LastOrderId;
    cbxTables->setCurrentText(code);
    cbxTablesChange();
}

void TfrmOrder::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TfrmOrder::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        FormHide();
}

void TfrmOrder::FormShow() {
    if (!SkipNextShow) {
        SkipNextShow = true;
        return;
    }
    const auto prefs = Preferences::Prefs();
    const int flavour = POSUtils::ProductFlavour();
    pgcOrder->setCurrentWidget(shtOrder);
    // The table codes, each with its id.
    if (HasDataModule()) {
        auto& tablesQuery = frmDM().qryTables;
        if (tablesQuery.database().isOpen()) {
            const QString text = cbxTables->currentText();
            POSUtils::FillComboFromQuery(3, cbxTables, tablesQuery);
            cbxTables->setCurrentText(text);
        }
    }
    pnlItemsChoice->setVisible(itemChoiceShown());
    if (itemChoiceShown()) {
        SetItemCatsViewsType(POSUtils::Settings().OrderItemCatsViewsType);
        SetItemsViewsType(POSUtils::Settings().OrderItemsViewsType);
        LoadCategories(0);
    }
    QPalette pal = lblTable->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    lblTable->setPalette(pal);
    AddByDigits = true;
    m_logic.qryOrderTag.close();
    m_logic.qryOrderTag.open();
    cbxOrderTag->clear();
    cbxOrderTag->addItem(QString(), 0);
    for (int r = 0; r < m_logic.qryOrderTag.recordCount(); ++r) {
        m_logic.qryOrderTag.moveTo(r);
        cbxOrderTag->addItem(m_logic.qryOrderTag.value(osw("name")).toString(),
                             m_logic.qryOrderTag.value(osw("ordertagid")));
    }
    pnlTables->setVisible(oswRestaurant() && prefs->UseTables);
    lblPersons->setVisible(flavour == 0);
    edtPersons->setVisible(flavour == 0);
    pnlChit->setVisible(prefs->ShowChitNumber);
    pnlDueDate->setVisible(prefs->UseDueDates);
    pnlPriceLevel->setVisible(prefs->UsePriceLevels);
    if (prefs->UsePriceLevels)
        POSUtils::FillPriceLevelCombo(cbxPriceLevel, m_logic.database());
    lblWaitress->setVisible((flavour == 0 || flavour == 1) && prefs->ShowChooseWaitress);
    if (prefs->AutoSelectTable && cbxTables->currentText().isEmpty() && cbxTables->count() > 0)
        cbxTables->setCurrentIndex(0);
    if (m_logic.aTableId == 0 && !cbxTables->currentText().isEmpty())
        m_logic.aTableId = m_logic.TableIdByCode(cbxTables->currentText().trimmed());
    SetOrderKind(m_logic.OrderKind);
    GetOrder();
    // The preference fonts of the lines list and the total block, where set. A font text that cannot
    // be read gives the element its design font (kept on the widget the first time), is logged once,
    // and never stops the rest of this set-up.
    const auto applyFont = [](const QString& text, std::initializer_list<QWidget*> widgets) {
        static const char* const kDesignFont = "velmorDesignFont";
        for (QWidget* w : widgets)
            if (!w->property(kDesignFont).isValid())
                w->setProperty(kDesignFont, QVariant::fromValue(w->font()));
        std::optional<QFont> font;
        if (!text.isEmpty()) {
            try {
                font = ExSysUtils::StrToFont(text).toQFont();
            } catch (const std::exception& e) {
                static QSet<QString> logged;
                if (!logged.contains(text)) {
                    logged.insert(text);
                    qWarning().noquote() << "The font setting" << text << "cannot be read; the default font is used:"
                                         << e.what();
                }
            }
        }
        for (QWidget* w : widgets)
            w->setFont(font ? *font : w->property(kDesignFont).value<QFont>());
    };
    applyFont(prefs->OrderOrderedItemsFont, {grdOrder});
    applyFont(prefs->OrderTotalSummaryFont, {lblTotalInfo});
    applyFont(prefs->OrderGrandTotalFont, {lblTotalName, lblTotal});
    layoutTotalBlock();
    if (prefs->UseBarcodeReader && m_scanner)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(*m_scanner, [this](const QString& code) { OnScannerData(code); });
    showCommandPanels();
}

void TfrmOrder::FormHide() {
    m_scan.reset();
    if (m_logic.OrderId != 0 && !m_logic.OrderIsClosed())
        UpdateAll();
    Services::MainOrderActions().SetOrderActionEnabled(osw("actPrintBill"), true);
    m_logic.OrderId = 0;
    tmrServTime->stop();
}

void TfrmOrder::SaveBeforeLeaving() {
    // The hide that follows (or the next show) finds no document left to save.
    if (isVisible() && m_logic.database().isOpen())
        FormHide();
}

void TfrmOrder::showFields() {
    m_showing = true;
    const auto prefs = Preferences::Prefs();
    edtPersons->setText(m_logic.PersonsText);
    edtPersons->setEnabled(m_logic.blOrderOpened);
    edtChit->setText(m_logic.ChitText);
    if (cbxTables->currentText() != m_logic.TableText) {
        const int i = cbxTables->findText(m_logic.TableText);
        if (i >= 0)
            cbxTables->setCurrentIndex(i);
        else
            cbxTables->setCurrentText(m_logic.TableText);
    }
    if (prefs->UseDueDates)
        dtpDueDate->setDate(m_logic.DueDate.isValid() ? m_logic.DueDate : QDate::currentDate());
    if (prefs->UsePriceLevels) {
        const int i = cbxPriceLevel->findData(m_logic.PriceLevelId);
        if (i >= 0)
            cbxPriceLevel->setCurrentIndex(i);
    }
    lblOrderNo->setText(m_logic.OrderLabel);
    lblShortNo->setText(m_logic.ShortNoLabel);
    lblShortNo->setVisible(m_logic.ShortNoVisible);
    lblStartTime->setText(m_logic.StartTime.toString(osw("hh:mm")));
    lblStartTime->setToolTip(QLocale().toString(m_logic.StartTime.date(), osw("dddd, MMMM d, yyyy")));
    auto& waitress = m_logic.qryWaitress;
    lblWaitress->setText(m_logic.WaitressId != 0 && waitress.isOpen() && !waitress.isEmpty()
                             ? waitress.value(osw("fullname")).toString()
                             : osw("---"));
    auto& curr = m_logic.qryCurrOrders;
    const bool row = curr.isOpen() && m_logic.OrderId != 0 && curr.value(osw("orderid")).toInt() == m_logic.OrderId;
    mmoAddress->setPlainText(row ? curr.value(osw("address")).toString() : QString());
    mmoAddress->setEnabled(row && m_logic.blOrderOpened);
    cbxOrderTag->setEnabled(row);
    const int tagIndex = row ? cbxOrderTag->findData(curr.value(osw("ordertagid")).toInt()) : 0;
    cbxOrderTag->setCurrentIndex(tagIndex < 0 ? 0 : tagIndex);
    if (m_logic.ServiceTimerRunning) {
        tmrServTimeTimer();
        tmrServTime->start();
    } else {
        tmrServTime->stop();
        tmrServTimeTimer();   // a closed document shows its service time once
    }
    m_showing = false;
}

void TfrmOrder::collectFields() {
    m_logic.PersonsText = edtPersons->text();
    m_logic.ChitText = edtChit->text();
    if (Preferences::Prefs()->UseDueDates)
        m_logic.DueDate = dtpDueDate->date();
    if (Preferences::Prefs()->UsePriceLevels && cbxPriceLevel->currentIndex() >= 0)
        m_logic.PriceLevelId = cbxPriceLevel->currentData().toInt();
}

void TfrmOrder::syncLines() {
    if (!HasDataModule())
        return;
    auto& lines = frmDM().qryOrder;
    if (&lines.database() != &m_logic.database() || !lines.database().isOpen())
        return;
    lines.close();
    lines.setParam(osw("orderid"), m_logic.OrderId);
    lines.open();
}

void TfrmOrder::showTotals() {
    const Totals::TotalsResult& r = m_logic.LastTotals;
    // The selected row stays selected when it is still there (lines and modifiers have separate ids).
    QVariant keepId, keepMod;
    if (const QTreeWidgetItem* cur = grdOrder->currentItem()) {
        keepId = cur->data(0, Qt::UserRole);
        keepMod = cur->data(0, Qt::UserRole + 1);
    }
    grdOrder->setUpdatesEnabled(false);
    grdOrder->clear();
    QTreeWidgetItem* current = nullptr;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(r.rows.size()));
    for (const Totals::ListRow& row : r.rows) {
        auto* item = new QTreeWidgetItem({row.caption, row.price, row.qty, row.amount});
        item->setData(0, Qt::UserRole, row.rowId);
        item->setData(0, Qt::UserRole + 1, row.isModifier);
        item->setData(0, Qt::UserRole + 2, row.imageIndex);
        // Rows without a state image get a blank one, so the modifiers' blanks indent past the lines' text.
        item->setIcon(0, oswItemStatusIcon(row.imageIndex));
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (!current && keepId.isValid() && keepId.toInt() == row.rowId && keepMod.toBool() == row.isModifier)
            current = item;
        items << item;
    }
    grdOrder->addTopLevelItems(items);
    if (current)
        grdOrder->setCurrentItem(current);
    grdOrder->setUpdatesEnabled(true);

    lblTotalInfo->setText(r.totalInfoCaption);
    lblTotal->setText(r.totalCaption);
    // The unit fills the model only with ticket numbering on; otherwise it stays empty.
    m_orderModel = r.model;
    layoutTotalBlock();
}

void TfrmOrder::layoutTotalBlock() {
    const int margin = 4;
    const int w = pnlLines->width(), h = pnlLines->height();
    lblTotalInfo->adjustSize();
    lblTotalName->adjustSize();
    lblTotal->adjustSize();
    // The frame's bottom edge sits on the sheet's margin; the rest follows the block's fixed offsets.
    lblTotalName->move(margin + 8, h - margin - 9 - lblTotalName->height());
    lblTotalInfo->move(margin + 8, lblTotalName->y() - lblTotalInfo->height() - 3);
    const int bvlTop = lblTotalInfo->y() - 8;
    bvlTotalInfo->setGeometry(margin, bvlTop, w - 2 * margin,
                              lblTotalName->y() + lblTotalName->height() - bvlTop + 9);
    grdOrder->setGeometry(margin, margin, w - 2 * margin, qMax(0, bvlTotalInfo->y() - margin - 8));
    fitLineColumns();
}

// The line amounts stay in sight on a narrow panel: the name column gives way (down to 100 px)
// and takes its own width back when there is room; its own width is the one kept.
void TfrmOrder::fitLineColumns() {
    const int view = grdOrder->viewport()->width();
    const int others = grdOrder->columnWidth(1) + grdOrder->columnWidth(2) + 70;
    if (view > 0) {
        m_fittingNameColumn = true;
        grdOrder->setColumnWidth(0, qMax(qMin(m_nameColumnWidth, 100), qMin(m_nameColumnWidth, view - others)));
        m_fittingNameColumn = false;
        const int used = grdOrder->columnWidth(0) + grdOrder->columnWidth(1) + grdOrder->columnWidth(2);
        grdOrder->setColumnWidth(3, qMax(64, view - used));
    }
    lblTotal->move(lblTotalInfo->x() + lblTotalInfo->width() - lblTotal->width(), lblTotalName->y());
}

void TfrmOrder::tmrServTimeTimer() {
    const qint64 secs = qMax<qint64>(0, m_logic.StartTime.secsTo(QDateTime::currentDateTime()));
    lblServTime->setText(QTime(0, 0).addSecs(static_cast<int>(secs % 86400)).toString(osw("hh:mm:ss")));
}

namespace OrderScreen {

void RegisterOrderPage(std::function<Db::Database&()> db, std::function<Services::IPOSScanner*()> scanner,
                       std::function<const Services::IPOSPrinter*()> printer) {
    POSUtils::SetOrderPageFactory([db, scanner, printer]() -> QWidget* {
        auto* page = new TfrmOrder(db(), scanner(), nullptr);
        if (printer)
            page->Logic().Printer = printer();
        return page;
    });
}

} // namespace OrderScreen

void TfrmOrder::edtItemCodeKeyDown(QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace) {
        edtItemCode->clear();
        return;
    }
    if (edtItemCode->text().trimmed().isEmpty())
        return;
    Db::Database& db = m_logic.database();
    Order::ItemEntryCalls calls;
    // Asked only when the preference shows the quantity box; otherwise one.
    calls.askQty = [] { return POSUtils::AskItemQty(); };
    // Several hits: the item picker (it answers "cancelled" until the picker window is installed).
    calls.chooseItem = [](const QString& search, int& item) {
        const std::optional<int> chosen = Services::ItemChooser().SelectItem(search, 0);
        if (chosen)
            item = *chosen;
        return chosen.has_value();
    };
    calls.add = [&db](int item, double qty) { DBLogic::AddItemToOrder(db, item, qty, 0); };
    calls.remove = [&db](int line, double qty) { POSUtils::RemoveItemFromCurrentOrder(db, line, qty); };
    const Order::ItemEntryResult r =
        Order::EnterItemCode(db, edtItemCode->text(), m_logic.OrderId, Preferences::Prefs()->SearchItemName,
                             POSUtils::SalesLocationItemFilter(), calls);
    if (!r.error.isEmpty()) {
        Services::Prompt().error(windowTitle(), r.error);
        return;
    }
    // The add and remove operations refresh the screen themselves (lines, totals, last line shown).
    if (r.clearField)
        edtItemCode->clear();
}

void TfrmOrder::OnScannerData(const QString& code) {
    Db::Database& db = m_logic.database();
    int item = 0;
    double qty = 0, price = 0;
    if (DBLogic::FindItemByBarcode(db, code, item, qty, price)) {
        if (qty < 0) {
            price = 0;
            qty = POSUtils::AskItemQty();
        }
        DBLogic::AddItemToOrder(db, item, qty, price);
        LastScanFound = true;
        return;
    }
    // Red and bold for two seconds without a nested event loop; a new miss restarts the time.
    edtItemCode->setStyleSheet(QStringLiteral("QLineEdit { color: #ff0000; font-weight: bold; }"));
    m_scanMissTimer->start();
    LastScanFound = false;
}

namespace {
bool OrderScreenAllDigits(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !t.isEmpty();
}
} // namespace

// Keyboard-wedge readers type into the field: a full-length code is taken as a scan without Enter.
void TfrmOrder::edtItemCodeChange() {
    const QString t = edtItemCode->text().trimmed();
    const auto prefs = Preferences::Prefs();
    if (!OrderScreenAllDigits(t))
        return;
    if (t.size() == prefs->PriceBarcodeLength()) {
        OnScannerData(t);
        if (LastScanFound || !prefs->KeepNonFoundBarcode)
            edtItemCode->clear();
    } else if (t.size() > 5 && prefs->ProcVarLenBarcodes) {
        if (AddByExactBarcode(t))
            edtItemCode->clear();
    }
}

bool TfrmOrder::AddByExactBarcode(const QString& code) {
    int item = 0;
    double price = 0;
    if (!m_logic.SaleItemByBarcode(code, item, price))
        return false;
    DBLogic::AddItemToOrder(m_logic.database(), item, 1, price);
    return true;
}

// Line rows carry the line id, modifier rows (captions beginning with blanks) the modifier id.
bool TfrmOrder::SelectedLineId(int& id) const {
    const QTreeWidgetItem* row = grdOrder->currentItem();
    if (!row || !Order::IsLineCaption(row->text(0)))
        return false;
    id = row->data(0, Qt::UserRole).toInt();
    return true;
}

bool TfrmOrder::SelectedModifierId(int& id) const {
    const QTreeWidgetItem* row = grdOrder->currentItem();
    if (!row || Order::IsLineCaption(row->text(0)))
        return false;
    id = row->data(0, Qt::UserRole).toInt();
    return true;
}

void TfrmOrder::actRemoveItemExecute() {
    int line = 0;
    if (!SelectedLineId(line))
        return;
    Db::Database& db = m_logic.database();
    double qty = 1;
    if (Preferences::Prefs()->RemoveAllItemsOnePress)
        qty = m_logic.LineQty(line);
    if (qty > 0)
        POSUtils::RemoveItemFromCurrentOrder(db, line, qty);
}

void TfrmOrder::grdOrderKeyPress(QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete) {
        actRemoveItem->trigger();   // the action: refused while the command is not offered
        return;
    }
    const QString t = key->text();
    if (t == QLatin1String("+")) {
        AddByDigits = true;
        return;
    }
    if (t == QLatin1String("-")) {
        AddByDigits = false;
        return;
    }
    int line = 0;
    if (!SelectedLineId(line))
        return;
    const int digit = t.toInt();
    Db::Database& db = m_logic.database();
    if (AddByDigits) {
        if (const int item = m_logic.LineItemId(line); item != 0)
            DBLogic::AddItemToOrder(db, item, digit, 0);
    } else {
        POSUtils::RemoveItemFromCurrentOrder(db, line, digit);
    }
    AddByDigits = true;
}

// ---- The item-choice panel: layout, the category and item lists, their views and tips.

namespace {

constexpr const char* kOrderSection = "Order";

TVelmorButton* oswHeaderButton(QWidget* parent, const char* name, int textId, const char* english) {
    TVelmorButton* b = MakeTextButton(parent, osw(name), textId, osw(english));
    b->resize(std::max(80, b->fontMetrics().horizontalAdvance(b->Caption()) + 24), 26);
    return b;
}

QSize oswIconSize() {
    const auto& s = POSUtils::Settings();
    return QSize(s.ItemIconWidth, s.ItemIconHeight);
}

} // namespace

void TfrmOrder::buildItemsChoice() {
    const auto prefs = Preferences::Prefs();
    pnlItemsChoice = oswNamed(new QWidget(splOrderList), "pnlItemsChoice");
    auto* choice = new QVBoxLayout(pnlItemsChoice);
    choice->setContentsMargins(0, 4, 4, 4);
    splItemCats = oswNamed(new QSplitter(Qt::Vertical, pnlItemsChoice), "splItemCats");
    splItemCats->setChildrenCollapsible(false);
    choice->addWidget(splItemCats);

    const auto header = [](QWidget* parent, const char* name, int textId, const char* english) {
        auto* h = oswNamed(new TVelmorPanel(parent), name, textId);
        h->SetRole(osw("smallheader"));
        h->SetCaption(Tr(textId, osw(english)));
        h->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
        h->ControlsSizing()->SetHorizontalSpacing(3);
        h->ControlsSizing()->SetVeriticalSpacing(2);
        h->setFixedHeight(30);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        return h;
    };

    pnlItemCats = oswNamed(new QWidget(splItemCats), "pnlItemCats");
    auto* cats = new QVBoxLayout(pnlItemCats);
    cats->setContentsMargins(0, 0, 0, 0);
    cats->setSpacing(0);
    pnlItemCatsHeader = header(pnlItemCats, "pnlItemCatsHeader", 6400, "Categories");
    btnItemCatsViews = oswHeaderButton(pnlItemCatsHeader, "btnItemCatsViews", 6407, "Views");
    btnGoToTopCats = oswHeaderButton(pnlItemCatsHeader, "btnGoToTopCats", 6402, "Back to Top");
    btnGoToTopCats->setVisible(false);
    grdItemCats = new TItemChoiceList(1, pnlItemCats);
    grdItemCats->SetName(osw("grdItemCats"));
    grdItemCats->Model()->SetHeaders({Tr(119, osw("Name"))});
    grdItemCats->Model()->tipFor = [this](int row) { return grdItemCatsInfoTip(row); };
    grdItemCats->Model()->makeFace = [this](ColorRef c) { return MakeButtonBitmap(c); };
    grdItemCats->Model()->drawCaption = [this](QImage& img, const QString& t) { DrawButtonCaption(img, t, true); };
    cats->addWidget(pnlItemCatsHeader);
    cats->addWidget(grdItemCats, 1);

    pnlItemList = oswNamed(new QWidget(splItemCats), "pnlItemList");
    pnlItemList->setMinimumHeight(100);
    auto* items = new QVBoxLayout(pnlItemList);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    pnlItemsHeader = header(pnlItemList, "pnlItemsHeader", 6401, "Items");
    btnItemsViews = oswHeaderButton(pnlItemsHeader, "btnItemsViews", 6407, "Views");
    grdItems = new TItemChoiceList(4, pnlItemList);
    grdItems->SetName(osw("grdItems"));
    grdItems->Model()->SetHeaders({Tr(131, osw("Code")), Tr(6405, osw("Item")), Tr(391, osw("Price")),
                                   Tr(6406, osw("Note"))});
    grdItems->Model()->tipFor = [this](int row) { return grdItemsInfoTip(row); };
    grdItems->Model()->makeFace = [this](ColorRef c) { return MakeButtonBitmap(c); };
    grdItems->Model()->drawCaption = [this](QImage& img, const QString& t) { DrawButtonCaption(img, t); };
    grdItems->Model()->pictureLoader = [this](int id) { return Order::LoadItemPicture(m_logic.database(), id); };
    items->addWidget(pnlItemsHeader);
    items->addWidget(grdItems, 1);
    splItemCats->setStretchFactor(0, 0);
    splItemCats->setStretchFactor(1, 1);

    QTreeView* catsTree = grdItemCats->DetailsView();
    catsTree->setColumnWidth(0, 200);
    QTreeView* itemsTree = grdItems->DetailsView();
    for (const auto& [column, width] : {std::pair{0, 64}, {1, 162}, {2, 54}, {3, 108}})
        itemsTree->setColumnWidth(column, width);

    // The view menus: one radio item per view type.
    const auto viewsMenu = [this](const char* name, const char* prefix, std::function<void(int)> chosen) {
        auto* menu = new QMenu(this);
        menu->setObjectName(osw(name));
        auto* group = new QActionGroup(menu);
        const std::pair<int, const char*> views[] = {{324, "Icons"}, {325, "List"}, {326, "Details"}, {327, "Buttons"}};
        for (int v = 0; v < 4; ++v) {
            QAction* a = menu->addAction(Tr(views[v].first, osw(views[v].second)));
            a->setObjectName(osw(prefix) + osw(views[v].second));
            a->setProperty(agTranslator::kTagProperty, views[v].first);
            a->setCheckable(true);
            a->setData(v);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [chosen, v] { chosen(v); });
        }
        return menu;
    };
    popItemsViews = viewsMenu("popItemsViews", "mniItemsViews", [this](int v) { mniItemsViewsClick(v); });
    popItemCats = viewsMenu("popItemCats", "mniItemCatsViews", [this](int v) { mniItemCatsViewsClick(v); });

    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(grdItems->ListView()),
                                 static_cast<QAbstractItemView*>(grdItems->DetailsView())}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(grdItemCats->ListView()),
                                 static_cast<QAbstractItemView*>(grdItemCats->DetailsView())})
        v->installEventFilter(this);
    grdItems->installEventFilter(this);
    grdItemCats->installEventFilter(this);
    // Items dragged from the item list drop onto the lines list.
    grdOrder->setAcceptDrops(true);
    grdOrder->viewport()->setAcceptDrops(true);
    grdOrder->viewport()->installEventFilter(this);

    connect(grdItems, &TItemChoiceList::clicked, this, [this] { grdItemsClick(); });
    connect(grdItems, &TItemChoiceList::doubleClicked, this, [this] { grdItemsDblClick(); });
    connect(grdItemCats, &TItemChoiceList::clicked, this, [this] { grdItemCatsClick(); });
    connect(btnItemsViews, &TVelmorButton::clicked, this, [this] { btnItemsViewsClick(); });
    connect(btnItemCatsViews, &TVelmorButton::clicked, this, [this] { btnItemCatsViewsClick(); });
    connect(btnGoToTopCats, &TVelmorButton::clicked, this, [this] { btnGoToTopCatsClick(); });

    // Where the panels stand, and the sizes the cashier left at the last run.
    splOrderList->addWidget(pnlOrderList);
    splOrderList->addWidget(pnlItemsChoice);
    if (prefs->ShowItemsCatsLeft)
        splOrderList->insertWidget(0, pnlItemsChoice);
    splOrderList->setStretchFactor(splOrderList->indexOf(pnlOrderList), 0);
    splOrderList->setStretchFactor(splOrderList->indexOf(pnlItemsChoice), 1);
    // The order panel's design width is set once the splitter has its own width (setSizes before
    // that would be scaled); afterwards a wider window widens the item-choice panel only.
    splOrderList->installEventFilter(this);
    pnlItemsChoice->setVisible(itemChoiceShown());
    int catsHeight = 156;
    if (const TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        const QString section = osw(kOrderSection);
        VCLUtils::LoadListViewColumns(grdOrder, ini, section);
        grdItemCats->LoadColumns(ini, section);
        grdItems->LoadColumns(ini, section);
        catsHeight = ini->ReadInteger(section, osw("ItemCats_Height"), catsHeight);
    }
    m_nameColumnWidth = grdOrder->columnWidth(0);
    connect(grdOrder->header(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (section == 0 && !m_fittingNameColumn)
            m_nameColumnWidth = width;
    });
    catsHeight = std::max(catsHeight, 100);
    pnlItemCats->resize(pnlItemCats->width(), catsHeight);
    splItemCats->setSizes({catsHeight, 400});
    // The configuration file is written at shut-down, before the pages go: what the cashier changes
    // goes into the configuration as it changes.
    for (QHeaderView* h : {grdOrder->header(), grdItemCats->DetailsView()->header(), grdItems->DetailsView()->header()})
        connect(h, &QHeaderView::sectionResized, this, [this] { saveLayout(); });
    connect(splItemCats, &QSplitter::splitterMoved, this, [this] { saveLayout(); });
}

// The commands of item entry on the screen's actions (made with the other commands): Add to Order
// and Remove Item, also in the lists' pop-up menus; the line-command column is narrow.
void TfrmOrder::wireItemEntryCommands() {
    connect(actAddToOrder, &QAction::triggered, this, [this] { actAddToOrderExecute(); });
    popOrder = new QMenu(this);
    popOrder->setObjectName(osw("popOrder"));
    popOrder->addAction(actRemoveItem);
    popItems = new QMenu(this);
    popItems->setObjectName(osw("popItems"));
    QAction* mniAddtoOrder = popItems->addAction(Tr(78, osw("&Add to Order")) + osw("   Enter"));
    mniAddtoOrder->setObjectName(osw("mniAddtoOrder"));
    connect(mniAddtoOrder, &QAction::triggered, actAddToOrder, &QAction::trigger);
    grdOrder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdOrder, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popOrder->popup(grdOrder->viewport()->mapToGlobal(p)); });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(grdItems->ListView()),
                                 static_cast<QAbstractItemView*>(grdItems->DetailsView())}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { popItems->popup(v->viewport()->mapToGlobal(p)); });
    }
    for (TVelmorButton* b : pnlItemTools->findChildren<TVelmorButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        b->setMinimumSize(80, 48);
        b->resize(80, 52);
    }
}

bool TfrmOrder::itemChoiceShown() const {
    const int flavour = POSUtils::ProductFlavour();
    return Preferences::Prefs()->ShowItemsCats && (flavour <= 2 || flavour == 5);
}

void TfrmOrder::saveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (!ini || !grdItems)
        return;
    const QString section = osw(kOrderSection);
    VCLUtils::SaveListViewColumns(grdOrder, ini, section);
    ini->WriteInteger(section, grdOrder->objectName() + osw(".ColumnWidth.0"), m_nameColumnWidth);
    grdItemCats->SaveColumns(ini, section);
    grdItems->SaveColumns(ini, section);
    // A hidden category panel (no categories) keeps the height it had.
    if (!pnlItemCats->isHidden())
        ini->WriteInteger(section, osw("ItemCats_Height"), pnlItemCats->height());
}

int TfrmOrder::CurrentCategoryId() const {
    return m_catIndex >= 0 && m_catIndex < m_cats.size() ? m_cats[m_catIndex].id : 0;
}

void TfrmOrder::SetItemsViewsType(int viewType) {
    ItemsViewsType = viewType >= 0 && viewType <= 3 ? viewType : 0;
    grdItems->SetViewType(ItemsViewsType, oswIconSize());
}

void TfrmOrder::SetItemCatsViewsType(int viewType) {
    ItemCatsViewsType = viewType >= 0 && viewType <= 3 ? viewType : 0;
    grdItemCats->SetViewType(ItemCatsViewsType, oswIconSize());
}

void TfrmOrder::mniItemsViewsClick(int viewType) {
    SetItemsViewsType(viewType);
    POSUtils::EditSettings().OrderItemsViewsType = ItemsViewsType;
    LoadItems();
}

void TfrmOrder::mniItemCatsViewsClick(int viewType) {
    SetItemCatsViewsType(viewType);
    POSUtils::EditSettings().OrderItemCatsViewsType = ItemCatsViewsType;
    LoadCategories(0);
}

namespace {
void oswPopupBelow(QMenu* menu, TVelmorButton* button, int current) {
    for (QAction* a : menu->actions())
        a->setChecked(a->data().toInt() == current);
    menu->popup(VCLUtils::GetControlScreenPos(button) + QPoint(0, button->height() + 1));
}
} // namespace

void TfrmOrder::btnItemsViewsClick() { oswPopupBelow(popItemsViews, btnItemsViews, ItemsViewsType); }

void TfrmOrder::btnItemCatsViewsClick() { oswPopupBelow(popItemCats, btnItemCatsViews, ItemCatsViewsType); }

QImage TfrmOrder::MakeButtonBitmap(ColorRef color) const {
    const QSize size = oswIconSize();
    return VelmorDBListView::IconFace(size.width(), size.height(), color);
}

void TfrmOrder::DrawButtonCaption(QImage& bitmap, const QString& text, bool bold) const {
    QFont f = grdItems->font();
    f.setBold(bold);
    VelmorDBListView::DrawIconCaption(bitmap, text, f);
}

QString TfrmOrder::ItemCaption(const Order::ItemRow& row) const {
    return Order::ItemCaption(row.name, row.altName, Preferences::Prefs()->ShowAltName);
}

void TfrmOrder::LoadCategories(int parentId) {
    btnGoToTopCats->setVisible(parentId != 0);
    grdItemCats->SetViewType(ItemCatsViewsType, oswIconSize());   // the icon size may have changed
    m_cats = Order::LoadCategoryRows(m_logic.database(), parentId);
    m_catIndex = m_cats.isEmpty() ? -1 : 0;
    QList<TItemChoiceEntry> entries;
    entries.reserve(m_cats.size());
    for (const Order::CategoryRow& c : std::as_const(m_cats)) {
        TItemChoiceEntry e;
        e.id = c.id;
        const QString name = c.name.trimmed();
        if (ItemCatsViewsType == 3) {
            e.texts = QStringList{QString()};
            e.buttonCaption = name;
            e.face = c.color;
        } else {
            e.texts = QStringList{name};
            if (ItemCatsViewsType == 0)
                e.picture = c.picture;
        }
        entries.append(e);
    }
    const auto decoration = ItemCatsViewsType == 0   ? TItemChoiceModel::PictureDecoration
                            : ItemCatsViewsType == 3 ? TItemChoiceModel::ButtonDecoration
                                                     : TItemChoiceModel::NoDecoration;
    QFont bold = grdItemCats->font();
    bold.setBold(true);
    grdItemCats->Model()->SetEntries(std::move(entries), decoration, oswIconSize(), bold);
    if (!m_cats.isEmpty()) {
        grdItemCats->SelectRow(0);
        LoadItems();
    } else if (parentId == 0) {
        // No categories at all: the whole catalogue of sale items.
        LoadItems();
    }
}

void TfrmOrder::LoadItems() {
    grdItems->SetViewType(ItemsViewsType, oswIconSize());
    const bool hasCats = !m_cats.isEmpty();
    pnlItemCats->setVisible(hasCats);
    const std::optional<int> category = hasCats ? std::optional<int>(CurrentCategoryId()) : std::nullopt;
    m_items = Order::LoadItemRows(m_logic.database(), category, POSUtils::Settings().SortItemsByName,
                                  POSUtils::SalesLocationItemFilter());
    QList<TItemChoiceEntry> entries;
    entries.reserve(m_items.size());
    const ColorRef face = hasCats ? m_cats[m_catIndex].color : Colors::clBtnFace;
    for (const Order::ItemRow& r : std::as_const(m_items)) {
        TItemChoiceEntry e;
        e.id = r.id;
        const QString price = POSUtils::FormatAmount(r.nowPrice);
        switch (ItemsViewsType) {
        case 2:
            e.texts = QStringList{r.code, r.name, price, r.note};
            break;
        case 3:
            e.texts = QStringList{QString(), r.code, price, r.note};
            e.buttonCaption = ItemCaption(r).trimmed();
            e.face = face;
            break;
        default:
            e.texts = QStringList{ItemCaption(r), r.code, price, r.note};
            e.pictureToLoad = ItemsViewsType == 0 && r.hasPicture;
            break;
        }
        entries.append(std::move(e));
    }
    const auto decoration = ItemsViewsType == 0   ? TItemChoiceModel::PictureDecoration
                            : ItemsViewsType == 3 ? TItemChoiceModel::ButtonDecoration
                                                  : TItemChoiceModel::NoDecoration;
    grdItems->Model()->SetEntries(std::move(entries), decoration, oswIconSize(), grdItems->font());
}

void TfrmOrder::grdItemCatsClick() {
    const int row = grdItemCats->CurrentRow();
    if (row < 0 || row >= m_cats.size())
        return;
    m_catIndex = row;
    if (m_cats[row].hasChildren)
        LoadCategories(m_cats[row].id);   // one level down, with the first child's items
    else
        LoadItems();
}

void TfrmOrder::btnGoToTopCatsClick() { LoadCategories(0); }

QString TfrmOrder::grdItemCatsInfoTip(int row) const {
    if (ItemCatsViewsType == 2 || row < 0 || row >= m_cats.size())
        return {};
    return m_cats[row].name.trimmed();
}

QString TfrmOrder::grdItemsInfoTip(int row) const {
    if (ItemsViewsType == 2 || row < 0 || row >= m_items.size())
        return {};
    const Order::ItemRow& r = m_items[row];
    const int id = r.id;
    Db::Database& db = m_logic.database();
    return Order::ItemInfoTip(Preferences::Prefs()->ItemsInfoTemplate, ItemCaption(r), r.code,
                              POSUtils::FormatAmount(r.nowPrice), r.note, [id, &db] {
                                  const std::unique_ptr<Services::IStockEngine> engine = Services::StockEngineMaker()(db);
                                  return engine ? engine->OnHandQty(id) : 0.0;
                              });
}

void TfrmOrder::FormResize() {
    QTreeView* cats = grdItemCats->DetailsView();
    cats->setColumnWidth(0, std::max(20, grdItemCats->width() - 5));
    QTreeView* items = grdItems->DetailsView();
    const int rest = grdItems->width() - (items->columnWidth(0) + items->columnWidth(1) + items->columnWidth(2)) - 50;
    items->setColumnWidth(3, std::max(20, rest));
}

// ---- Item entry from the item list

void TfrmOrder::grdItemsDblClick() {
    const int item = grdItems->CurrentId();
    if (item == 0)
        return;
    DBLogic::AddItemToOrder(m_logic.database(), item, POSUtils::AskItemQty(), 0);
}

void TfrmOrder::grdItemsClick() {
    if (POSUtils::Settings().UseTouchScreen)
        grdItemsDblClick();
}

void TfrmOrder::grdItemsKeyDown(QKeyEvent*) {
    const int item = grdItems->CurrentId();
    if (item != 0)
        DBLogic::AddItemToOrder(m_logic.database(), item, 1, 0);
}

void TfrmOrder::grdItemsKeyPress(QKeyEvent*) {
    // One of the item whatever the digit.
    const int item = grdItems->CurrentId();
    if (item != 0)
        DBLogic::AddItemToOrder(m_logic.database(), item, 1, 0);
}

bool TfrmOrder::grdOrderDragOver(const QObject* source) const {
    return m_logic.blOrderOpened && grdItems->IsPartOf(source);
}

void TfrmOrder::grdOrderDragDrop() { actAddToOrder->trigger(); }

void TfrmOrder::actAddToOrderExecute() {
    const int flavour = POSUtils::ProductFlavour();
    int item = 0;
    if (Preferences::Prefs()->ShowItemsCats && (flavour <= 2 || flavour == 5))
        item = grdItems->CurrentId();
    if (item == 0) {
        const std::optional<int> chosen = Services::ItemChooser().SelectItem(QString(), 0);
        if (!chosen)
            return;
        item = *chosen;
    }
    DBLogic::AddItemToOrder(m_logic.database(), item, POSUtils::AskItemQty(), 0);
}

void TfrmOrder::ScrollToLastLine() { Order::ScrollOrderListToEnd(grdOrder); }

namespace Order {
void ScrollOrderListToEnd(QAbstractItemView* lines) {
    if (lines)
        lines->scrollToBottom();
}
} // namespace Order

// ---- Closing and reopening

namespace {
TCloseOrder::Hooks oswCloseHooks(TfrmOrder* screen) {
    TCloseOrder::Hooks hooks;
    hooks.updateAll = [screen] { return screen->UpdateAll(); };
    hooks.tablesChange = [screen] { screen->cbxTablesChange(); };
    hooks.chooseOrderType = [] { OrderScreenDialogs::Dialogs().ChooseOrderType(); };
    hooks.chooseClientType = [] { OrderScreenDialogs::Dialogs().ChooseClientType(); };
    // Until the invoice printout lands, PrintInvoiceAfterCloseOrder does nothing (no placeholder message).
    hooks.printInvoice = [] {
        if (!dynamic_cast<OrderScreenDialogs::PlaceholderOrderDialogs*>(&OrderScreenDialogs::Dialogs()))
            OrderScreenDialogs::Dialogs().PrintInvoice();
    };
    return hooks;
}
} // namespace

void TfrmOrder::CloseOrderFlow() {
    TCloseOrder(m_logic, oswCloseHooks(this)).CloseOrderFlow();
    showFields();
    UpdateButtons();
}

bool TfrmOrder::CloseOrder(bool close) {
    const bool ok = TCloseOrder(m_logic, oswCloseHooks(this)).CloseOrder(close);
    showFields();
    UpdateButtons();
    return ok;
}

bool TfrmOrder::IsFCOrderType() const { return TCloseOrder(m_logic).IsFCOrderType(); }

void TfrmOrder::btnOpenOrderClick() {
    TCloseOrder(m_logic, oswCloseHooks(this)).OpenOrder();
    syncLines();
    showFields();
}
