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
#include "sales/order/ItemCode.h"
#include <QKeyEvent>
#include <QTimer>
#include "core/db/Sql.h"
#include <QSqlQuery>
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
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
    m_scan.reset();
    if (&Services::OrderScreen() == this)
        Services::SetOrderScreen(nullptr);
    if (frmOrder == this)
        frmOrder = nullptr;
}

void TfrmOrder::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    pnlOrderHead = oswNamed(new TVelmorPanel(this), "pnlOrderHead");
    auto* head = new QHBoxLayout(pnlOrderHead);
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
    root->addWidget(pnlOrderHead);

    auto* fields = new QHBoxLayout;
    pnlTables = oswNamed(new TVelmorPanel(this), "pnlTables");
    auto* tables = new QHBoxLayout(pnlTables);
    lblTable = oswNamed(new QLabel(Tr(6103, osw("Table:")), pnlTables), "lblTable", 6103);
    cbxTables = oswNamed(new QComboBox(pnlTables), "cbxTables");
    cbxTables->setEditable(true);
    cbxTables->setMinimumWidth(90);
    cbxTables->setInsertPolicy(QComboBox::NoInsert);
    btnChooseTable = oswNamed(new TVelmorButton(pnlTables), "btnChooseTable", 6104);
    btnChooseTable->SetCaption(Tr(6104, osw("Tables...")));
    btnChooseTable->setMinimumSize(90, 36);
    tables->addWidget(lblTable);
    tables->addWidget(cbxTables);
    tables->addWidget(btnChooseTable);
    fields->addWidget(pnlTables);
    lblPersons = oswNamed(new QLabel(Tr(6105, osw("Persons:")), this), "lblPersons", 6105);
    edtPersons = oswNamed(new QLineEdit(this), "edtPersons");
    edtPersons->setMaximumWidth(60);
    edtPersons->installEventFilter(this);
    fields->addWidget(lblPersons);
    fields->addWidget(edtPersons);
    pnlChit = oswNamed(new TVelmorPanel(this), "pnlChit");
    auto* chit = new QHBoxLayout(pnlChit);
    chit->addWidget(oswNamed(new QLabel(Tr(6106, osw("Chit:")), pnlChit), "lblChit", 6106));
    edtChit = oswNamed(new QLineEdit(pnlChit), "edtChit");
    edtChit->setMaxLength(20);
    chit->addWidget(edtChit);
    fields->addWidget(pnlChit);
    pnlDueDate = oswNamed(new TVelmorPanel(this), "pnlDueDate");
    auto* due = new QHBoxLayout(pnlDueDate);
    due->addWidget(oswNamed(new QLabel(Tr(6107, osw("Due date:")), pnlDueDate), "lblDueDate", 6107));
    dtpDueDate = oswNamed(new QDateEdit(pnlDueDate), "dtpDueDate");
    dtpDueDate->setCalendarPopup(true);
    due->addWidget(dtpDueDate);
    fields->addWidget(pnlDueDate);
    pnlPriceLevel = oswNamed(new TVelmorPanel(this), "pnlPriceLevel");
    auto* level = new QHBoxLayout(pnlPriceLevel);
    level->addWidget(oswNamed(new QLabel(Tr(6108, osw("Price level:")), pnlPriceLevel), "lblPriceLevel", 6108));
    cbxPriceLevel = oswNamed(new QComboBox(pnlPriceLevel), "cbxPriceLevel");
    level->addWidget(cbxPriceLevel);
    fields->addWidget(pnlPriceLevel);
    edtItemCode = oswNamed(new QLineEdit(this), "edtItemCode");
    edtItemCode->setToolTip(Tr(6351, osw("Enter item code or count*item code")));
    edtItemCode->installEventFilter(this);
    connect(edtItemCode, &QLineEdit::textChanged, this, [this] { edtItemCodeChange(); });
    fields->addWidget(edtItemCode);
    m_scanMissTimer = new QTimer(this);
    m_scanMissTimer->setSingleShot(true);
    m_scanMissTimer->setInterval(2000);
    connect(m_scanMissTimer, &QTimer::timeout, this, [this] {
        edtItemCode->setStyleSheet(QString());
    });
    fields->addStretch(1);
    root->addLayout(fields);

    pgcOrder = oswNamed(new QTabWidget(this), "pgcOrder");
    shtOrder = oswNamed(new QWidget, "shtOrder", 64);
    // The lines list and the total block below it are placed by layoutTotalBlock, not by a layout.
    grdOrder = oswNamed(new QTreeWidget(shtOrder), "grdOrder");
    grdOrder->setRootIsDecorated(false);
    grdOrder->setUniformRowHeights(true);
    grdOrder->setAllColumnsShowFocus(true);
    grdOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrder->setIconSize(QSize(16, 16));
    grdOrder->setColumnCount(4);
    grdOrder->setHeaderLabels({Tr(226, osw("Name")), Tr(97, osw("Price")), Tr(48, osw("Qty")), Tr(6300, osw("Total"))});
    for (int c = 1; c < 4; ++c)
        grdOrder->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grdOrder->setColumnWidth(0, 226);
    grdOrder->setColumnWidth(1, 97);
    grdOrder->setColumnWidth(2, 48);
    grdOrder->header()->setStretchLastSection(true);
    bvlTotalInfo = oswNamed(new QFrame(shtOrder), "bvlTotalInfo");
    bvlTotalInfo->setFrameShape(QFrame::Box);
    bvlTotalInfo->setFrameShadow(QFrame::Sunken);
    lblTotalInfo = oswNamed(new QLabel(shtOrder), "lblTotalInfo");
    lblTotalInfo->setTextFormat(Qt::PlainText);
    lblTotalInfo->setFont(oswTotalFont(15, false));
    lblTotalName = oswNamed(new QLabel(Tr(6300, osw("Total")), shtOrder), "lblTotalName", 6300);
    lblTotalName->setFont(oswTotalFont(18, true));
    lblTotal = oswNamed(new QLabel(shtOrder), "lblTotal");
    lblTotal->setTextFormat(Qt::PlainText);
    lblTotal->setFont(oswTotalFont(18, true));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shtOrder->installEventFilter(this);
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
    root->addWidget(pgcOrder, 1);

    // The flagged strip, the line commands beside the sheets and the order commands below.
    buildCommands();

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
    if (watched == shtOrder && e->type() == QEvent::Resize)
        layoutTotalBlock();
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
    const int margin = 8;
    const int w = shtOrder->width(), h = shtOrder->height();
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

namespace {
double OrderScreenAskedQty() {
    const std::optional<double> q = Services::OrderPrompts().AskItemQty();
    return q ? *q : 1.0;
}
} // namespace

void TfrmOrder::edtItemCodeKeyDown(QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace) {
        edtItemCode->clear();
        return;
    }
    if (edtItemCode->text().trimmed().isEmpty())
        return;
    Db::Database& db = m_logic.database();
    Order::ItemEntryCalls calls;
    calls.askQty = OrderScreenAskedQty;
    // The item chooser comes later; until then several hits count as cancelled.
    calls.chooseItem = [](const QString&, int&) { return false; };
    calls.add = [&db](int item, double qty) { DBLogic::AddItemToOrder(db, item, qty, 0); };
    calls.remove = [&db](int line, double qty) { POSUtils::RemoveItemFromCurrentOrder(db, line, qty); };
    const Order::ItemEntryResult r =
        Order::EnterItemCode(db, edtItemCode->text(), m_logic.OrderId, Preferences::Prefs()->SearchItemName,
                             POSUtils::SalesLocationItemFilter(), calls);
    if (!r.error.isEmpty()) {
        Services::Prompt().error(windowTitle(), r.error);
        return;
    }
    if (r.clearField) {
        edtItemCode->clear();
        CalcTotal();
    }
}

void TfrmOrder::OnScannerData(const QString& code) {
    Db::Database& db = m_logic.database();
    int item = 0;
    double qty = 0, price = 0;
    if (DBLogic::FindItemByBarcode(db, code, item, qty, price)) {
        if (qty < 0) {
            price = 0;
            qty = OrderScreenAskedQty();
        }
        DBLogic::AddItemToOrder(db, item, qty, price);
        LastScanFound = true;
        CalcTotal();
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
    Db::Database& db = m_logic.database();
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select itemid, price from item where barcode=? and status=0 and issaleitem='1'") +
                                      POSUtils::SalesLocationItemFilter(),
                                  {code});
    if (!q.next())
        return false;
    DBLogic::AddItemToOrder(db, q.value(0).toInt(), 1, Db::DecimalValue(q.value(1)));
    CalcTotal();
    return true;
}

// Line rows carry the line id; modifier rows carry the modifier id and the flag in UserRole+1.
bool TfrmOrder::SelectedLineId(int& id) const {
    const QTreeWidgetItem* row = grdOrder->currentItem();
    if (!row || row->data(0, Qt::UserRole + 1).toBool())
        return false;
    id = row->data(0, Qt::UserRole).toInt();
    return true;
}

bool TfrmOrder::SelectedModifierId(int& id) const {
    const QTreeWidgetItem* row = grdOrder->currentItem();
    if (!row || !row->data(0, Qt::UserRole + 1).toBool())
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
        qty = Db::DecimalValue(Db::Sql::value(db, QStringLiteral("select qty from menuitem where menuitemid=? and orderid=?"),
                                              {line, m_logic.OrderId}));
    if (qty > 0 && POSUtils::RemoveItemFromCurrentOrder(db, line, qty))
        CalcTotal();
}

void TfrmOrder::grdOrderKeyPress(QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete) {
        actRemoveItemExecute();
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
        const QVariant item = Db::Sql::value(db, QStringLiteral("select itemid from menuitem where menuitemid=? and orderid=?"),
                                             {line, m_logic.OrderId});
        if (!item.isNull())
            DBLogic::AddItemToOrder(db, item.toInt(), digit, 0);
    } else {
        POSUtils::RemoveItemFromCurrentOrder(db, line, digit);
    }
    AddByDigits = true;
    CalcTotal();
}
