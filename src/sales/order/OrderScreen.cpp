#include "sales/order/OrderScreen.h"

#include "core/data/DataModule.h"
#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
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
    fields->addStretch(1);
    root->addLayout(fields);

    pgcOrder = oswNamed(new QTabWidget(this), "pgcOrder");
    shtOrder = oswNamed(new QWidget, "shtOrder", 64);
    auto* orderSheet = new QVBoxLayout(shtOrder);
    grdOrder = oswNamed(new TVelmorDBGrid(shtOrder), "grdOrder");
    if (HasDataModule())
        grdOrder->SetDataSet(&frmDM().qryOrder);
    orderSheet->addWidget(grdOrder);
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

    auto* commands = new QHBoxLayout;
    btnNewOrder = oswNamed(new TVelmorButton(this), "btnNewOrder", 5);
    btnNewOrder->SetCaption(Tr(5, osw("New Order")));
    btnNewOrder->setMinimumSize(140, 48);
    commands->addWidget(btnNewOrder);
    commands->addStretch(1);
    root->addLayout(commands);

    tmrServTime = new QTimer(this);
    tmrServTime->setObjectName(osw("tmrServTime"));
    tmrServTime->setInterval(1000);

    connect(tmrServTime, &QTimer::timeout, this, [this] { tmrServTimeTimer(); });
    connect(btnNewOrder, &TVelmorButton::clicked, this, [this] {
        collectFields();
        if (m_logic.OrderId != 0 && !m_logic.UpdateAll())
            return;
        MakeNewOrder(0);
        GetOrder();
    });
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

void TfrmOrder::UpdateButtons() {
    // Every command stays enabled until the command bar's rules are wired in.
}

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
        m_scan = std::make_unique<Devices::ScopedScanHandler>(*m_scanner, [this](const QString&) {
            // Item entry by scan arrives with the item-entry work.
        });
}

void TfrmOrder::FormHide() {
    m_scan.reset();
    if (m_logic.OrderId != 0 && !m_logic.OrderIsClosed())
        UpdateAll();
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
    mmoAddress->setEnabled(row);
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

void TfrmOrder::tmrServTimeTimer() {
    const qint64 secs = qMax<qint64>(0, m_logic.StartTime.secsTo(QDateTime::currentDateTime()));
    lblServTime->setText(QTime(0, 0).addSecs(static_cast<int>(secs % 86400)).toString(osw("hh:mm:ss")));
}

namespace OrderScreen {

void RegisterOrderPage(std::function<Db::Database&()> db, std::function<Services::IPOSScanner*()> scanner) {
    POSUtils::SetOrderPageFactory([db, scanner]() -> QWidget* { return new TfrmOrder(db(), scanner(), nullptr); });
}

} // namespace OrderScreen
