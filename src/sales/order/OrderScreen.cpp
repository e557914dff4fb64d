/*
 * Builds and runs the order screen: the sheets with the order lines and header fields, the
 * item-choice panel of categories and items, and the command bars. TfrmOrder holds the screen
 * logic that owns the current order. It copies the widgets into the logic before saving
 * (collectFields) and shows the logic's state after each load or change (showFields), while the
 * logic calls back for buttons, totals, reloads and focus. Items arrive by typed code, scanner,
 * keys, clicks and drag and drop, and each path ends in an add or a remove through DBLogic or
 * POSUtils. A show reloads the lookup lists and the current order; a hide saves an open order and
 * forgets it.
 */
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
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/touch/TouchPanel.h"
#include "widgets/util/VCLUtils.h"
#include <QActionGroup>
#include <QDragMoveEvent>
#include <QMenu>
#include <QListView>
#include <QSplitter>

#include "sales/order/CloseOrder.h"
#include "sales/order/OrderDialogs.h"
#include "sales/order/ItemCode.h"
#include "sales/tablesplan/TablesPlanForm.h"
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
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// The order screen that other code reaches globally. The constructor sets it, and the destructor
// clears it only while it still points at this window.
TfrmOrder* frmOrder = nullptr;

namespace {

// Builds a QString from a Latin-1 literal, for object names, parameters and captions.
QString osw(const char* t) { return QString::fromLatin1(t); }

// Sets the object name and, when the tag is non-zero, the translator's tag property. Returns the
// same widget so it can be named where it is created.
template <typename W> W* oswNamed(W* w, const char* name, int tag = 0) {
    w->setObjectName(QString::fromLatin1(name));
    if (tag)
        w->setProperty(agTranslator::kTagProperty, tag);
    return w;
}

// True for product flavours 0 and 2; FormShow shows the tables panel only for these.
bool oswRestaurant() {
    const int f = POSUtils::ProductFlavour();
    return f == 0 || f == 2;
}

} // namespace

TOrderCaptions OrderCaptions(int orderKind) {
    // Kind 0 gives the quote captions and every other kind the order ones; each text carries its
    // translation number.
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
    // The widgets are built before the logic's callbacks are set, so every widget a callback names
    // already exists.
    buildLayout();
    // FormCreate
    m_logic.OrderKind = 1;
    m_logic.onUpdateButtons = [this] { UpdateButtons(); };
    m_logic.onCalcTotal = [this] { showTotals(); };
    // After a reload, the lines query is reopened first and the fields are shown after it.
    m_logic.onReloaded = [this] {
        syncLines();
        showFields();
    };
    // The logic asks the widget, and showFields ties that widget's enabled state to blOrderOpened.
    m_logic.personsEnabled = [this] { return m_fields.edtPersons->isEnabled(); };
    // Focus moves to the tables box only while the Order sheet is showing and the order is open.
    m_logic.onFocusTables = [this] {
        if (isVisible() && pgcOrder->currentWidget() == shtOrder && m_fields.edtPersons->isEnabled())
            m_fields.cbxTables->setFocus();
    };
    // True so that the first show runs the full set-up; FormShow treats false as a single skip.
    SkipNextShow = true;
    frmOrder = this;
    Services::SetOrderScreen(this);
}

TfrmOrder::~TfrmOrder() {
    // Saved first, while the child widgets still exist; QObject deletes the children only after
    // this body.
    saveLayout();
    m_scan.reset();
    // The service is cleared only while it points here, so a newer screen's registration is kept.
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
    m_cmds.BuildFlaggedStrip(this, root);

    // The splitter holds the order panel and the item-choice panel; placePanels adds both and
    // fixes their order.
    splOrderList = oswNamed(new QSplitter(Qt::Horizontal, this), "splOrderList");
    // Neither panel can be dragged down to zero width.
    splOrderList->setChildrenCollapsible(false);
    root->addWidget(splOrderList, 1);

    // ---- The order panel: the sheets and, beside them, the column of line commands.
    pnlOrderList = oswNamed(new TVelmorPanel(splOrderList), "pnlOrderList");
    pnlOrderList->SetBevelOuter(TVelmorPanel::bvNone);
    auto* orderRow = new QHBoxLayout(pnlOrderList);
    orderRow->setContentsMargins(2, 4, 0, 4);
    orderRow->setSpacing(2);
    pgcOrder = oswNamed(new QTabWidget(pnlOrderList), "ctlOrder");
    m_cmds.BuildLineColumn(pnlOrderList);
    // ShowItemBtnsLeft puts the line-command column before the sheets. The sheets always take the
    // stretch.
    if (prefs->ShowItemBtnsLeft) {
        orderRow->addWidget(m_cmds.pnlItemTools);
        orderRow->addWidget(pgcOrder, 1);
    } else {
        orderRow->addWidget(pgcOrder, 1);
        orderRow->addWidget(m_cmds.pnlItemTools);
    }

    shtOrder = oswNamed(new QWidget, "shtOrder", 64);
    auto* sheet = new QVBoxLayout(shtOrder);
    sheet->setContentsMargins(2, 2, 2, 0);
    sheet->setSpacing(3);
    m_head.Build(shtOrder, sheet);
    m_fields.Build(shtOrder, sheet, this);
    // A single shot of two seconds that clears the red style OnScannerData puts on a miss; a new
    // miss restarts it.
    m_scanMissTimer = new QTimer(this);
    m_scanMissTimer->setSingleShot(true);
    m_scanMissTimer->setInterval(2000);
    m_lines.Build(shtOrder, sheet, this);
    m_details.Build();
    // The Order sheet is tab 0 and Details tab 1. The tab handler compares widgets, not indexes.
    pgcOrder->addTab(shtOrder, Tr(64, osw("Order")));
    pgcOrder->addTab(m_details.shtDetails, Tr(6109, osw("Details")));

    // ---- The bottom bar of order commands (the commands themselves: buildCommands).
    m_cmds.BuildBottomBar(this, root);

    // The item-choice panel is built before the commands, because their pop-up menus and the drop
    // handling use its lists.
    buildItemsChoice();
    // The flagged strip, the line commands beside the sheets and the order commands below.
    buildCommands();
    wireItemEntryCommands();

    // Ticks once a second; showFields starts or stops it to follow the logic's
    // ServiceTimerRunning.
    tmrServTime = new QTimer(this);
    tmrServTime->setObjectName(osw("tmrServTime"));
    tmrServTime->setInterval(1000);
    // The wiring comes last, so every widget it connects exists.
    wireOrderPanel();
    wireHeaderCommands();
}

// The order panel's controls on the window's handlers and the logic's current row.
void TfrmOrder::wireOrderPanel() {
    connect(tmrServTime, &QTimer::timeout, this, [this] { tmrServTimeTimer(); });
    // These fields open the touch keyboard when they are touched.
    for (QWidget* f : std::initializer_list<QWidget*>{m_fields.edtItemCode, m_fields.cbxTables, m_fields.edtPersons,
                                                      m_fields.edtChit, m_details.mmoAddress})
        TouchPanel::OpenOnTouch(f);
    connect(m_fields.edtItemCode, &QLineEdit::textChanged, this, [this] { edtItemCodeChange(); });
    // Clearing the style sheet gives the code field back its normal look.
    connect(m_scanMissTimer, &QTimer::timeout, this, [this] { m_fields.edtItemCode->setStyleSheet(QString()); });
    connect(m_cmds.btnNewOrder, &TVelmorButton::clicked, this, [this] { btnNewOrderClick(); });
    connect(m_fields.btnChooseTable, &TVelmorButton::clicked, this, [this] { btnChooseTableClick(); });
    // A table typed (Enter) or picked from the list.
    connect(m_fields.cbxTables, &QComboBox::activated, this, [this] { cbxTablesChange(); });
    connect(pgcOrder, &QTabWidget::currentChanged, this, [this](int) {
        // Leaving the Details sheet writes address and tag.
        if (pgcOrder->currentWidget() != m_details.shtDetails && m_logic.qryCurrOrders.isOpen() &&
            !m_logic.qryCurrOrders.isEmpty())
            m_logic.PostDetails();
    });
    // m_showing keeps showFields' own setPlainText from putting the row in edit mode. With no row
    // there is nothing to edit.
    connect(m_details.mmoAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || !m_logic.qryCurrOrders.isOpen() || m_logic.qryCurrOrders.isEmpty())
            return;
        // The row enters edit mode once and collects changes until the next post.
        if (!m_logic.qryCurrOrders.isEditing())
            m_logic.qryCurrOrders.edit();
        m_logic.qryCurrOrders.setValue(osw("address"), m_details.mmoAddress->toPlainText());
    });
    connect(m_details.cbxOrderTag, &QComboBox::activated, this, [this](int index) {
        if (!m_logic.qryCurrOrders.isOpen() || m_logic.qryCurrOrders.isEmpty())
            return;
        if (!m_logic.qryCurrOrders.isEditing())
            m_logic.qryCurrOrders.edit();
        const QVariant id = m_details.cbxOrderTag->itemData(index);
        // The empty first entry carries 0, which writes NULL, so the order loses its tag.
        m_logic.qryCurrOrders.setValue(osw("ordertagid"), id.toInt() == 0 ? QVariant() : id);
    });
}

bool TfrmOrder::eventFilter(QObject* watched, QEvent* e) {
    // Resizes only re-place the total block or refit columns; the event still goes on to the
    // widget.
    if (watched == m_lines.pnlLines && e->type() == QEvent::Resize)
        m_lines.LayoutTotalBlock();
    if ((watched == m_choice.grdItems || watched == m_choice.grdItemCats) && e->type() == QEvent::Resize)
        FormResize();
    // Runs once, at the first resize with a real width. The order panel gets 509 pixels and the
    // other panel the rest, on whichever side it stands: a width of 1280 with a 5-pixel handle
    // gives it 766.
    if (watched == splOrderList && e->type() == QEvent::Resize && !m_orderListPlaced && splOrderList->width() > 0) {
        m_orderListPlaced = true;
        const int rest = std::max(0, splOrderList->width() - 509 - splOrderList->handleWidth());
        splOrderList->setSizes(splOrderList->indexOf(pnlOrderList) == 0 ? QList<int>{509, rest}
                                                                        : QList<int>{rest, 509});
    }
    // Items dragged from the item list onto the lines while the order is open.
    if (m_lines.grdOrder && watched == m_lines.grdOrder->viewport()) {
        if (e->type() == QEvent::Resize)
            m_lines.FitLineColumns();
        // Accepted only from the item list while the order is open (grdOrderDragOver).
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
                // The drop runs Add to Order, which adds the item list's current item with an
                // asked quantity.
                grdOrderDragDrop();
            } else {
                drop->ignore();
            }
            return true;
        }
    }
    // Keys in a child view of the item list: Enter, and each digit 1 to 9, add the current item
    // and are consumed. Other keys go on to the view.
    if (e->type() == QEvent::KeyPress && m_choice.grdItems && watched != m_choice.grdItems &&
        m_choice.grdItems->IsPartOf(watched)) {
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
    // Enter in a category view opens the current category, as a click would.
    if (e->type() == QEvent::KeyPress && m_choice.grdItemCats && watched != m_choice.grdItemCats &&
        m_choice.grdItemCats->IsPartOf(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            grdItemCatsClick();
            return true;
        }
    }
    // On the lines list, Delete, '+', '-' and the digits 1 to 9 go to grdOrderKeyPress and are
    // consumed. The digit 0 and every other key reach the list.
    if (watched == m_lines.grdOrder && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString t = key->text();
        if (key->key() == Qt::Key_Delete ||
            (t.size() == 1 && (t == QLatin1String("+") || t == QLatin1String("-") ||
                               (t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9'))))) {
            grdOrderKeyPress(key);
            return true;
        }
    }
    // Backspace clears the whole field and Enter submits it; both are consumed, and other keys
    // type as usual.
    if (watched == m_fields.edtItemCode && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtItemCodeKeyDown(key);
            return true;
        }
    }
    if (watched == m_fields.edtPersons && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Only digits reach the persons field; navigation keys (no text) pass.
        if (!text.isEmpty() && !(text.size() == 1 && Order::PersonsCharAccepted(text[0])))
            return true;
        // Backspace is swallowed too, even when its text passes the check above.
        if (key->key() == Qt::Key_Backspace)
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmOrder::SetOrderKind(int kind) {
    m_logic.OrderKind = kind;
    const TOrderCaptions c = OrderCaptions(kind);
    m_cmds.btnNewOrder->SetCaption(c.newOrder);
    // The translator tags follow the captions, so a later retranslation picks the matching texts.
    m_cmds.btnNewOrder->setProperty(agTranslator::kTagProperty, kind == 0 ? 2032 : 5);
    m_head.lblOrder->setText(c.orderLabel);
    m_head.lblOrder->setProperty(agTranslator::kTagProperty, kind == 0 ? 888 : 69);
    pgcOrder->setTabText(pgcOrder->indexOf(shtOrder), c.sheet);
    applyCommandCaptions();
}

bool TfrmOrder::CanChangeItems() const { return m_logic.CanChangeItems(); }

bool TfrmOrder::OrderIsClosed() const {
    const bool closed = m_logic.OrderIsClosed();
    // The fields are shown again after the check, so the window follows the logic's state as the
    // check leaves it; const is cast away for that.
    const_cast<TfrmOrder*>(this)->showFields();
    return closed;
}

int TfrmOrder::AddLineLocked(const std::function<int()>& add) { return m_logic.AddLineLocked(add); }

void TfrmOrder::MakeNewOrder(int clientId) {
    // The typed fields go into the logic first. The lines and fields then follow the order the
    // logic made.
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
    // Values still in the widgets go into the logic before it saves.
    collectFields();
    return m_logic.UpdateAll();
}

void TfrmOrder::CalcTotal() { m_logic.CalcTotal(); }

void TfrmOrder::FocusTablesBox() { m_fields.cbxTables->setFocus(); }

bool TfrmOrder::TablesBoxHasFocus() const { return m_fields.cbxTables->hasFocus(); }

void TfrmOrder::cbxTablesChange() {
    // The typed persons, chit, due date and price level are in the logic before it handles the
    // table.
    collectFields();
    m_logic.TableText = m_fields.cbxTables->currentText();
    m_logic.TablesChanged();
    QPalette pal = m_fields.lblTable->palette();
    // The table label turns red when the logic found no table id for the text.
    pal.setColor(QPalette::WindowText, m_logic.aTableId != 0 ? Qt::black : Qt::red);
    m_fields.lblTable->setPalette(pal);
    syncLines();
    showFields();
    ShowFlaggedOrders();
}

void TfrmOrder::btnChooseTableClick() {
    QWidget* page = PageRegistry::CreatePage(osw("TablesPlan"), Tr(366, osw("Tables Plan")), 366);
    if (auto* plan = qobject_cast<TfrmTablesPlan*>(page)) {
        // The plan opens in mode 1 and calls OnTableChosen back with the code that was picked.
        plan->SetPlanMode(1);
        plan->TableChosenHandler = [this](const QString& code) { OnTableChosen(code); };
        plan->LoadTables();
    }
    POSUtils::ShowPage(page);
}

void TfrmOrder::OnTableChosen(const QString& code) {
    // False makes the coming show skip its set-up, so FormShow's reload does not replace the order
    // set here.
    SkipNextShow = false;
    POSUtils::ShowPage(this);
    // Without AutoSelectTable, the last order of the logon is made current before the table
    // change.
    if (!Preferences::Prefs()->AutoSelectTable)
        m_logic.OrderId = POSUtils::LogOn().LastOrderId;
    // setCurrentText does not fire activated, so the change is run here by hand.
    m_fields.cbxTables->setCurrentText(code);
    cbxTablesChange();
}

void TfrmOrder::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only shows from code run FormShow; spontaneous ones from the window system do not.
    if (!e->spontaneous())
        FormShow();
}

void TfrmOrder::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        FormHide();
}

void TfrmOrder::FormShow() {
    // A skipped show sets the flag again, so only that one show is skipped.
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
            // The Tables page closes the shared list when it is left: it is read again here.
            try {
                if (!tablesQuery.isOpen())
                    tablesQuery.open();
            } catch (const Db::SqlError& e) {
                Services::Prompt().error(QString(), e.message());
            }
            // The text typed before the refill is put back afterwards.
            const QString text = m_fields.cbxTables->currentText();
            POSUtils::FillComboFromQuery(3, m_fields.cbxTables, tablesQuery);
            m_fields.cbxTables->setCurrentText(text);
        }
    }
    m_choice.pnlItemsChoice->setVisible(itemChoiceShown());
    if (itemChoiceShown()) {
        SetItemCatsViewsType(POSUtils::Settings().OrderItemCatsViewsType);
        SetItemsViewsType(POSUtils::Settings().OrderItemsViewsType);
        LoadCategories(0);
    }
    QPalette pal = m_fields.lblTable->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_fields.lblTable->setPalette(pal);
    // Digits on the lines list add until '-' is pressed.
    AddByDigits = true;
    // The tag list is read again on every show. Its empty first entry (data 0) stands for no tag.
    m_logic.qryOrderTag.close();
    m_logic.qryOrderTag.open();
    m_details.cbxOrderTag->clear();
    m_details.cbxOrderTag->addItem(QString(), 0);
    for (int r = 0; r < m_logic.qryOrderTag.recordCount(); ++r) {
        m_logic.qryOrderTag.moveTo(r);
        m_details.cbxOrderTag->addItem(m_logic.qryOrderTag.value(osw("name")).toString(),
                                       m_logic.qryOrderTag.value(osw("ordertagid")));
    }
    m_fields.pnlTables->setVisible(oswRestaurant() && prefs->UseTables);
    m_fields.lblPersons->setVisible(flavour == 0);
    m_fields.edtPersons->setVisible(flavour == 0);
    m_fields.pnlChit->setVisible(prefs->ShowChitNumber);
    m_fields.pnlDueDate->setVisible(prefs->UseDueDates);
    m_fields.pnlPriceLevel->setVisible(prefs->UsePriceLevels);
    if (prefs->UsePriceLevels)
        POSUtils::FillPriceLevelCombo(m_fields.cbxPriceLevel, m_logic.database());
    m_head.lblWaitress->setVisible((flavour == 0 || flavour == 1) && prefs->ShowChooseWaitress);
    showHeaderPanels();
    // AutoSelectTable picks the first table only when the box is empty.
    if (prefs->AutoSelectTable && m_fields.cbxTables->currentText().isEmpty() && m_fields.cbxTables->count() > 0)
        m_fields.cbxTables->setCurrentIndex(0);
    // The logic gets the table id from the code when it has none, before GetOrder reads the order.
    if (m_logic.aTableId == 0 && !m_fields.cbxTables->currentText().isEmpty())
        m_logic.aTableId = m_logic.TableIdByCode(m_fields.cbxTables->currentText().trimmed());
    // The captions are applied before the order is read.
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
                // Shared by every call, so each unreadable font text is warned about once per run,
                // whichever element uses it.
                static QSet<QString> logged;
                if (!logged.contains(text)) {
                    logged.insert(text);
                    qWarning().noquote() << "The font setting" << text
                                         << "cannot be read; the default font is used:" << e.what();
                }
            }
        }
        for (QWidget* w : widgets)
            w->setFont(font ? *font : w->property(kDesignFont).value<QFont>());
    };
    applyFont(prefs->OrderOrderedItemsFont, {m_lines.grdOrder});
    applyFont(prefs->OrderTotalSummaryFont, {m_lines.lblTotalInfo});
    applyFont(prefs->OrderGrandTotalFont, {m_lines.lblTotalName, m_lines.lblTotal});
    m_lines.LayoutTotalBlock();
    // The scan handler lives only while the screen is shown; FormHide releases it.
    if (prefs->UseBarcodeReader && m_scanner)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(*m_scanner,
                                                              [this](const QString& code) { OnScannerData(code); });
    showCommandPanels();
}

void TfrmOrder::FormHide() {
    m_scan.reset();
    // Only an open current order is saved; a closed one is left as it is.
    if (m_logic.OrderId != 0 && !m_logic.OrderIsClosed())
        UpdateAll();
    Services::MainOrderActions().SetOrderActionEnabled(osw("actPrintBill"), true);
    // With OrderId 0 there is no current order until the next show's GetOrder.
    m_logic.OrderId = 0;
    tmrServTime->stop();
}

void TfrmOrder::SaveBeforeLeaving() {
    // The hide that follows (or the next show) finds no document left to save.
    if (isVisible() && m_logic.database().isOpen())
        FormHide();
}

void TfrmOrder::showFields() {
    // The widget updates below are marked as coming from the logic, so the change handlers ignore
    // them.
    m_showing = true;
    const auto prefs = Preferences::Prefs();
    m_fields.edtPersons->setText(m_logic.PersonsText);
    m_fields.edtPersons->setEnabled(m_logic.blOrderOpened);
    m_fields.edtChit->setText(m_logic.ChitText);
    // The combo is touched only when its text differs, and a matching list entry is preferred over
    // free text.
    if (m_fields.cbxTables->currentText() != m_logic.TableText) {
        const int i = m_fields.cbxTables->findText(m_logic.TableText);
        if (i >= 0)
            m_fields.cbxTables->setCurrentIndex(i);
        else
            m_fields.cbxTables->setCurrentText(m_logic.TableText);
    }
    if (prefs->UseDueDates)
        m_fields.dtpDueDate->setDate(m_logic.DueDate.isValid() ? m_logic.DueDate : QDate::currentDate());
    if (prefs->UsePriceLevels) {
        // A price level that is not in the combo leaves the combo on its current entry.
        const int i = m_fields.cbxPriceLevel->findData(m_logic.PriceLevelId);
        if (i >= 0)
            m_fields.cbxPriceLevel->setCurrentIndex(i);
    }
    m_head.lblOrderNo->setText(m_logic.OrderLabel);
    m_head.lblShortNo->setText(m_logic.ShortNoLabel);
    m_head.lblShortNo->setVisible(m_logic.ShortNoVisible);
    m_head.lblStartTime->setText(m_logic.StartTime.toString(osw("hh:mm")));
    m_head.lblStartTime->setToolTip(QLocale().toString(m_logic.StartTime.date(), osw("dddd, MMMM d, yyyy")));
    auto& waitress = m_logic.qryWaitress;
    // The name needs a waitress id and an open, non-empty waitress query; otherwise '---' is
    // shown.
    m_head.lblWaitress->setText(m_logic.WaitressId != 0 && waitress.isOpen() && !waitress.isEmpty()
                                    ? waitress.value(osw("fullname")).toString()
                                    : osw("---"));
    auto& curr = m_logic.qryCurrOrders;
    // Address and tag come from the current-orders row only when that row is the current order.
    // Otherwise the address is emptied and the tag shows its empty entry.
    const bool row = curr.isOpen() && m_logic.OrderId != 0 && curr.value(osw("orderid")).toInt() == m_logic.OrderId;
    m_details.mmoAddress->setPlainText(row ? curr.value(osw("address")).toString() : QString());
    // The address can be typed only while the order is open, but the tag can be changed on any
    // matching row.
    m_details.mmoAddress->setEnabled(row && m_logic.blOrderOpened);
    m_details.cbxOrderTag->setEnabled(row);
    const int tagIndex = row ? m_details.cbxOrderTag->findData(curr.value(osw("ordertagid")).toInt()) : 0;
    m_details.cbxOrderTag->setCurrentIndex(tagIndex < 0 ? 0 : tagIndex);
    showHeaderFields();
    if (m_logic.ServiceTimerRunning) {
        tmrServTimeTimer();
        tmrServTime->start();
    } else {
        tmrServTime->stop();
        tmrServTimeTimer(); // a closed document shows its service time once
    }
    m_showing = false;
}

void TfrmOrder::collectFields() {
    // The reverse of showFields for the editable fields. The due date and price level are taken
    // only when their preferences show them. A price-level combo with no entry chosen (index -1)
    // leaves PriceLevelId as it was.
    m_logic.PersonsText = m_fields.edtPersons->text();
    m_logic.ChitText = m_fields.edtChit->text();
    if (Preferences::Prefs()->UseDueDates)
        m_logic.DueDate = m_fields.dtpDueDate->date();
    if (Preferences::Prefs()->UsePriceLevels && m_fields.cbxPriceLevel->currentIndex() >= 0)
        m_logic.PriceLevelId = m_fields.cbxPriceLevel->currentData().toInt();
}

void TfrmOrder::syncLines() {
    if (!HasDataModule())
        return;
    auto& lines = frmDM().qryOrder;
    // The shared lines query is reopened for the current order only when it runs on this screen's
    // open connection; otherwise it is left alone.
    if (&lines.database() != &m_logic.database() || !lines.database().isOpen())
        return;
    lines.close();
    lines.setParam(osw("orderid"), m_logic.OrderId);
    lines.open();
}

void TfrmOrder::showTotals() {
    m_lines.ShowTotals(m_logic.LastTotals);
    // The unit fills the model only with ticket numbering on; otherwise it stays empty.
    m_orderModel = m_logic.LastTotals.model;
    m_lines.LayoutTotalBlock();
}

void TfrmOrder::tmrServTimeTimer() {
    // The time since StartTime, never negative, shown modulo one day: 90061 seconds (1 day, 1 h, 1
    // min, 1 s) shows 01:01:01.
    const qint64 secs = qMax<qint64>(0, m_logic.StartTime.secsTo(QDateTime::currentDateTime()));
    m_head.lblServTime->setText(QTime(0, 0).addSecs(static_cast<int>(secs % 86400)).toString(osw("hh:mm:ss")));
}

namespace OrderScreen {

void RegisterOrderPage(std::function<Db::Database&()> db, std::function<Services::IPOSScanner*()> scanner,
                       std::function<const Services::IPOSPrinter*()> printer) {
    // Each call makes a new screen, reading the database and scanner getters at that moment; an
    // empty printer getter leaves Printer unset.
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
        m_fields.edtItemCode->clear();
        return;
    }
    // Enter on a blank field does nothing.
    if (m_fields.edtItemCode->text().trimmed().isEmpty())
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
    // EnterItemCode chooses from the text whether to add, remove or search, and the calls above
    // carry out its choice.
    const Order::ItemEntryResult r =
        Order::EnterItemCode(db, m_fields.edtItemCode->text(), m_logic.OrderId, Preferences::Prefs()->SearchItemName,
                             POSUtils::SalesLocationItemFilter(), calls);
    // An error keeps the typed code in the field so it can be corrected.
    if (!r.error.isEmpty()) {
        Services::Prompt().error(windowTitle(), r.error);
        return;
    }
    // The add and remove operations refresh the screen themselves (lines, totals, last line shown).
    if (r.clearField)
        m_fields.edtItemCode->clear();
}

void TfrmOrder::OnScannerData(const QString& code) {
    Db::Database& db = m_logic.database();
    int item = 0;
    double qty = 0, price = 0;
    // A negative quantity from the barcode makes the cashier type the quantity, and the barcode's
    // price is replaced by 0.
    if (DBLogic::FindItemByBarcode(db, code, item, qty, price)) {
        if (qty < 0) {
            price = 0;
            qty = POSUtils::AskItemQty();
        }
        DBLogic::AddItemToOrder(db, item, qty, price);
        // edtItemCodeChange reads this flag to decide whether to clear the field.
        LastScanFound = true;
        return;
    }
    // Red and bold for two seconds without a nested event loop; a new miss restarts the time.
    m_fields.edtItemCode->setStyleSheet(QStringLiteral("QLineEdit { color: #ff0000; font-weight: bold; }"));
    m_scanMissTimer->start();
    // The scanner handler path does not touch the field's text, only its style.
    LastScanFound = false;
}

namespace {
// True only for a non-empty text of ASCII digits.
bool OrderScreenAllDigits(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !t.isEmpty();
}
} // namespace

// Keyboard-wedge readers type into the field: a full-length code is taken as a scan without Enter.
void TfrmOrder::edtItemCodeChange() {
    const QString t = m_fields.edtItemCode->text().trimmed();
    const auto prefs = Preferences::Prefs();
    // Only all-digit text is taken as a scan.
    if (!OrderScreenAllDigits(t))
        return;
    // A code of exactly the price-barcode length goes through the barcode lookup. On a miss the
    // text is kept only when KeepNonFoundBarcode is set.
    if (t.size() == prefs->PriceBarcodeLength()) {
        OnScannerData(t);
        if (LastScanFound || !prefs->KeepNonFoundBarcode)
            m_fields.edtItemCode->clear();
    } else if (t.size() > 5 && prefs->ProcVarLenBarcodes) {
        if (AddByExactBarcode(t))
            m_fields.edtItemCode->clear();
    }
}

// Adds one of the item at the price the logic found for the code. Returns false when no sale item
// has this exact barcode.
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
    const QTreeWidgetItem* row = m_lines.grdOrder->currentItem();
    // A row whose caption is not a line caption (a modifier) gives false.
    if (!row || !Order::IsLineCaption(row->text(0)))
        return false;
    id = row->data(0, Qt::UserRole).toInt();
    return true;
}

bool TfrmOrder::SelectedModifierId(int& id) const {
    const QTreeWidgetItem* row = m_lines.grdOrder->currentItem();
    // Only rows that are not line captions, the modifier rows, give an id.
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
    // RemoveAllItemsOnePress removes the line's whole quantity, otherwise one. A line whose
    // quantity reads 0 or less is left as it is.
    if (Preferences::Prefs()->RemoveAllItemsOnePress)
        qty = m_logic.LineQty(line);
    if (qty > 0)
        POSUtils::RemoveItemFromCurrentOrder(db, line, qty);
}

void TfrmOrder::grdOrderKeyPress(QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete) {
        m_cmds.actRemoveItem->trigger(); // the action: refused while the command is not offered
        return;
    }
    const QString t = key->text();
    // '+' and '-' only set the mode for the next digit.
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
    // The digit, 1 to 9, is the quantity added or removed.
    const int digit = t.toInt();
    Db::Database& db = m_logic.database();
    if (AddByDigits) {
        // In add mode, the line's item is added again with the digit as quantity; a line without
        // an item id is ignored.
        if (const int item = m_logic.LineItemId(line); item != 0)
            DBLogic::AddItemToOrder(db, item, digit, 0);
    } else {
        POSUtils::RemoveItemFromCurrentOrder(db, line, digit);
    }
    // After each digit the mode returns to adding, so '-' holds for one digit only.
    AddByDigits = true;
}

// ---- The item-choice panel: layout, the category and item lists, their views and tips.

namespace {

// The configuration section for this screen's column widths and category panel height.
constexpr const char* kOrderSection = "Order";

// Read from the settings on every call, so a changed icon size applies at the next load.
QSize oswIconSize() {
    const auto& s = POSUtils::Settings();
    return QSize(s.ItemIconWidth, s.ItemIconHeight);
}

} // namespace

void TfrmOrder::buildItemsChoice() {
    m_choice.Build(splOrderList);
    // The models call back into the window for tips, button faces, captions and pictures; category
    // captions are drawn bold.
    m_choice.grdItemCats->Model()->tipFor = [this](int row) { return grdItemCatsInfoTip(row); };
    m_choice.grdItemCats->Model()->makeFace = [this](ColorRef c) { return MakeButtonBitmap(c); };
    m_choice.grdItemCats->Model()->drawCaption = [this](QImage& img, const QString& t) {
        DrawButtonCaption(img, t, true);
    };
    m_choice.grdItems->Model()->tipFor = [this](int row) { return grdItemsInfoTip(row); };
    m_choice.grdItems->Model()->makeFace = [this](ColorRef c) { return MakeButtonBitmap(c); };
    m_choice.grdItems->Model()->drawCaption = [this](QImage& img, const QString& t) { DrawButtonCaption(img, t); };
    // Pictures are loaded on demand, by item id.
    m_choice.grdItems->Model()->pictureLoader = [this](int id) {
        return Order::LoadItemPicture(m_logic.database(), id);
    };

    // The view menus: one radio item per view type.
    const auto viewsMenu = [this](const char* name, const char* prefix, std::function<void(int)> chosen) {
        auto* menu = new QMenu(this);
        menu->setObjectName(osw(name));
        auto* group = new QActionGroup(menu);
        // View numbers: 0 Icons, 1 List, 2 Details, 3 Buttons. Each action carries its number as
        // data, which oswPopupBelow compares with the current type.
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
    m_choice.popItemsViews = viewsMenu("popItemsViews", "mniItemsViews", [this](int v) { mniItemsViewsClick(v); });
    m_choice.popItemCats = viewsMenu("popItemCats", "mniItemCatsViews", [this](int v) { mniItemCatsViewsClick(v); });

    // Filters on both item views and their viewports let eventFilter see keys from whichever part
    // has focus.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_choice.grdItems->ListView()),
                                 static_cast<QAbstractItemView*>(m_choice.grdItems->DetailsView())}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_choice.grdItemCats->ListView()),
                                 static_cast<QAbstractItemView*>(m_choice.grdItemCats->DetailsView())})
        v->installEventFilter(this);
    // Filtering the lists themselves passes their resizes to eventFilter, which refits the
    // columns.
    m_choice.grdItems->installEventFilter(this);
    m_choice.grdItemCats->installEventFilter(this);
    // Items dragged from the item list drop onto the lines list.
    m_lines.grdOrder->setAcceptDrops(true);
    m_lines.grdOrder->viewport()->setAcceptDrops(true);
    m_lines.grdOrder->viewport()->installEventFilter(this);

    connect(m_choice.grdItems, &TItemChoiceList::clicked, this, [this] { grdItemsClick(); });
    connect(m_choice.grdItems, &TItemChoiceList::doubleClicked, this, [this] { grdItemsDblClick(); });
    connect(m_choice.grdItemCats, &TItemChoiceList::clicked, this, [this] { grdItemCatsClick(); });
    connect(m_choice.btnItemsViews, &TVelmorButton::clicked, this, [this] { btnItemsViewsClick(); });
    connect(m_choice.btnItemCatsViews, &TVelmorButton::clicked, this, [this] { btnItemCatsViewsClick(); });
    connect(m_choice.btnGoToTopCats, &TVelmorButton::clicked, this, [this] { btnGoToTopCatsClick(); });
    placePanels();
}

// Where the order and item-choice panels stand, and the sizes the cashier left at the last run.
void TfrmOrder::placePanels() {
    const auto prefs = Preferences::Prefs();
    // Both panels are added in the default order, and the choice panel moves to the front under
    // ShowItemsCatsLeft.
    splOrderList->addWidget(pnlOrderList);
    splOrderList->addWidget(m_choice.pnlItemsChoice);
    if (prefs->ShowItemsCatsLeft)
        splOrderList->insertWidget(0, m_choice.pnlItemsChoice);
    // Stretch 0 keeps the order panel's width when the window is resized.
    splOrderList->setStretchFactor(splOrderList->indexOf(pnlOrderList), 0);
    splOrderList->setStretchFactor(splOrderList->indexOf(m_choice.pnlItemsChoice), 1);
    // The order panel's design width is set once the splitter has its own width (setSizes before
    // that would be scaled); afterwards a wider window widens the item-choice panel only.
    splOrderList->installEventFilter(this);
    m_choice.pnlItemsChoice->setVisible(itemChoiceShown());
    int catsHeight = 156;
    // Without a configuration file the defaults stand, with 156 pixels for the categories.
    if (const TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        const QString section = osw(kOrderSection);
        VCLUtils::LoadListViewColumns(m_lines.grdOrder, ini, section);
        m_choice.grdItemCats->LoadColumns(ini, section);
        m_choice.grdItems->LoadColumns(ini, section);
        catsHeight = ini->ReadInteger(section, osw("ItemCats_Height"), catsHeight);
    }
    // The name column's width is kept apart from its fitted width: only a resize not made by the
    // fitting updates it.
    m_lines.nameColumnWidth = m_lines.grdOrder->columnWidth(0);
    connect(m_lines.grdOrder->header(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (section == 0 && !m_lines.fittingNameColumn)
            m_lines.nameColumnWidth = width;
    });
    // Heights under 100 are raised to 100. The splitter scales the 400 for the items part to the
    // space that is left.
    catsHeight = std::max(catsHeight, 100);
    m_choice.pnlItemCats->resize(m_choice.pnlItemCats->width(), catsHeight);
    m_choice.splItemCats->setSizes({catsHeight, 400});
    // The configuration file is written at shut-down, before the pages go: what the cashier changes
    // goes into the configuration as it changes.
    for (QHeaderView* h : {m_lines.grdOrder->header(), m_choice.grdItemCats->DetailsView()->header(),
                           m_choice.grdItems->DetailsView()->header()})
        connect(h, &QHeaderView::sectionResized, this, [this] { saveLayout(); });
    connect(m_choice.splItemCats, &QSplitter::splitterMoved, this, [this] { saveLayout(); });
}

// The commands of item entry on the screen's actions (made with the other commands): Add to Order
// and Remove Item, also in the lists' pop-up menus; the line-command column is narrow.
void TfrmOrder::wireItemEntryCommands() {
    connect(m_cmds.actAddToOrder, &QAction::triggered, this, [this] { actAddToOrderExecute(); });
    m_lines.popOrder = new QMenu(this);
    m_lines.popOrder->setObjectName(osw("popOrder"));
    // The lines' menu shares the Remove Item action, so it is enabled and disabled along with the
    // command.
    m_lines.popOrder->addAction(m_cmds.actRemoveItem);
    m_choice.popItems = new QMenu(this);
    m_choice.popItems->setObjectName(osw("popItems"));
    QAction* mniAddtoOrder = m_choice.popItems->addAction(Tr(78, osw("&Add to Order")) + osw("   Enter"));
    mniAddtoOrder->setObjectName(osw("mniAddtoOrder"));
    // The entry triggers the action rather than the handler, so the action's enabled state
    // applies.
    connect(mniAddtoOrder, &QAction::triggered, m_cmds.actAddToOrder, &QAction::trigger);
    m_lines.grdOrder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lines.grdOrder, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_lines.popOrder->popup(m_lines.grdOrder->viewport()->mapToGlobal(p)); });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_choice.grdItems->ListView()),
                                 static_cast<QAbstractItemView*>(m_choice.grdItems->DetailsView())}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { m_choice.popItems->popup(v->viewport()->mapToGlobal(p)); });
    }
    // Each button directly in the line column gets at least 80 by 48 pixels.
    for (TVelmorButton* b : m_cmds.pnlItemTools->findChildren<TVelmorButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        b->setMinimumSize(80, 48);
        b->resize(80, 52);
    }
}

bool TfrmOrder::itemChoiceShown() const {
    const int flavour = POSUtils::ProductFlavour();
    // True with ShowItemsCats for flavours 0 to 2 and for flavour 5.
    return Preferences::Prefs()->ShowItemsCats && (flavour <= 2 || flavour == 5);
}

void TfrmOrder::saveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Nothing is saved without a configuration file, or when the item list was never built.
    if (!ini || !m_choice.grdItems)
        return;
    const QString section = osw(kOrderSection);
    VCLUtils::SaveListViewColumns(m_lines.grdOrder, ini, section);
    // The name column is stored with the width the cashier gave it, not its fitted width.
    ini->WriteInteger(section, m_lines.grdOrder->objectName() + osw(".ColumnWidth.0"), m_lines.nameColumnWidth);
    m_choice.grdItemCats->SaveColumns(ini, section);
    m_choice.grdItems->SaveColumns(ini, section);
    // A hidden category panel (no categories) keeps the height it had.
    if (!m_choice.pnlItemCats->isHidden())
        ini->WriteInteger(section, osw("ItemCats_Height"), m_choice.pnlItemCats->height());
}

int TfrmOrder::CurrentCategoryId() const {
    // The current category's id, or 0 when the index lies outside the list (for example -1).
    return m_choice.catIndex >= 0 && m_choice.catIndex < m_choice.cats.size() ? m_choice.cats[m_choice.catIndex].id : 0;
}

void TfrmOrder::SetItemsViewsType(int viewType) {
    // Types outside 0 to 3 fall back to 0.
    ItemsViewsType = viewType >= 0 && viewType <= 3 ? viewType : 0;
    m_choice.grdItems->SetViewType(ItemsViewsType, oswIconSize());
}

void TfrmOrder::SetItemCatsViewsType(int viewType) {
    ItemCatsViewsType = viewType >= 0 && viewType <= 3 ? viewType : 0;
    m_choice.grdItemCats->SetViewType(ItemCatsViewsType, oswIconSize());
}

void TfrmOrder::mniItemsViewsClick(int viewType) {
    SetItemsViewsType(viewType);
    // The choice is kept in the settings, and the items are loaded again in the new view.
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
    // Checks the entry of the current view, then opens the menu one pixel below the button.
    for (QAction* a : menu->actions())
        a->setChecked(a->data().toInt() == current);
    menu->popup(VCLUtils::GetControlScreenPos(button) + QPoint(0, button->height() + 1));
}
} // namespace

void TfrmOrder::btnItemsViewsClick() { oswPopupBelow(m_choice.popItemsViews, m_choice.btnItemsViews, ItemsViewsType); }

void TfrmOrder::btnItemCatsViewsClick() {
    oswPopupBelow(m_choice.popItemCats, m_choice.btnItemCatsViews, ItemCatsViewsType);
}

QImage TfrmOrder::MakeButtonBitmap(ColorRef color) const {
    const QSize size = oswIconSize();
    return VelmorDBListView::IconFace(size.width(), size.height(), color);
}

void TfrmOrder::DrawButtonCaption(QImage& bitmap, const QString& text, bool bold) const {
    QFont f = m_choice.grdItems->font();
    f.setBold(bold);
    VelmorDBListView::DrawIconCaption(bitmap, text, f);
}

QString TfrmOrder::ItemCaption(const Order::ItemRow& row) const {
    return Order::ItemCaption(row.name, row.altName, Preferences::Prefs()->ShowAltName);
}

void TfrmOrder::LoadCategories(int parentId) {
    // The top-level button shows only below the top level.
    m_choice.btnGoToTopCats->setVisible(parentId != 0);
    m_choice.grdItemCats->SetViewType(ItemCatsViewsType, oswIconSize()); // the icon size may have changed
    m_choice.cats = Order::LoadCategoryRows(m_logic.database(), parentId);
    // The first category becomes current, or none (-1) when the level is empty.
    m_choice.catIndex = m_choice.cats.isEmpty() ? -1 : 0;
    QList<TItemChoiceEntry> entries;
    entries.reserve(m_choice.cats.size());
    for (const Order::CategoryRow& c : std::as_const(m_choice.cats)) {
        TItemChoiceEntry e;
        e.id = c.id;
        const QString name = c.name.trimmed();
        // The Buttons view draws the name on a coloured face and leaves the text column empty; the
        // Icons view also carries the picture.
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
    QFont bold = m_choice.grdItemCats->font();
    bold.setBold(true);
    m_choice.grdItemCats->Model()->SetEntries(std::move(entries), decoration, oswIconSize(), bold);
    // The first category is selected and its items loaded. An empty sub-level keeps the items as
    // they were, and an empty top level lists every item.
    if (!m_choice.cats.isEmpty()) {
        m_choice.grdItemCats->SelectRow(0);
        LoadItems();
    } else if (parentId == 0) {
        // No categories at all: the whole catalogue of sale items.
        LoadItems();
    }
}

void TfrmOrder::LoadItems() {
    m_choice.grdItems->SetViewType(ItemsViewsType, oswIconSize());
    const bool hasCats = !m_choice.cats.isEmpty();
    m_choice.pnlItemCats->setVisible(hasCats);
    // With categories, the current one filters the items; nullopt reads them without a category
    // filter.
    const std::optional<int> category = hasCats ? std::optional<int>(CurrentCategoryId()) : std::nullopt;
    m_choice.items = Order::LoadItemRows(m_logic.database(), category, POSUtils::Settings().SortItemsByName,
                                         POSUtils::SalesLocationItemFilter());
    QList<TItemChoiceEntry> entries;
    entries.reserve(m_choice.items.size());
    // Buttons take the current category's colour, or the button face when there are no categories.
    const ColorRef face = hasCats ? m_choice.cats[m_choice.catIndex].color : Colors::clBtnFace;
    for (const Order::ItemRow& r : std::as_const(m_choice.items)) {
        TItemChoiceEntry e;
        e.id = r.id;
        const QString price = POSUtils::FormatAmount(r.nowPrice);
        // Details shows code, name, price and note, and Buttons puts the caption on the face.
        // Icons and List show the caption, and pictures are loaded only in Icons, for items that
        // have one.
        switch (ItemsViewsType) {
        case 2: e.texts = QStringList{r.code, r.name, price, r.note}; break;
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
    m_choice.grdItems->Model()->SetEntries(std::move(entries), decoration, oswIconSize(), m_choice.grdItems->font());
}

void TfrmOrder::grdItemCatsClick() {
    const int row = m_choice.grdItemCats->CurrentRow();
    // Rows outside the list are ignored.
    if (row < 0 || row >= m_choice.cats.size())
        return;
    m_choice.catIndex = row;
    if (m_choice.cats[row].hasChildren)
        LoadCategories(m_choice.cats[row].id); // one level down, with the first child's items
    else
        LoadItems();
}

void TfrmOrder::btnGoToTopCatsClick() { LoadCategories(0); }

QString TfrmOrder::grdItemCatsInfoTip(int row) const {
    // No tip in the Details view, nor for a row outside the list.
    if (ItemCatsViewsType == 2 || row < 0 || row >= m_choice.cats.size())
        return {};
    return m_choice.cats[row].name.trimmed();
}

QString TfrmOrder::grdItemsInfoTip(int row) const {
    if (ItemsViewsType == 2 || row < 0 || row >= m_choice.items.size())
        return {};
    const Order::ItemRow& r = m_choice.items[row];
    const int id = r.id;
    Db::Database& db = m_logic.database();
    // The on-hand quantity goes in as a callback, so a stock engine is made only when ItemInfoTip
    // calls it; without an engine it is 0.
    return Order::ItemInfoTip(Preferences::Prefs()->ItemsInfoTemplate, ItemCaption(r), r.code,
                              POSUtils::FormatAmount(r.nowPrice), r.note, [id, &db] {
                                  const std::unique_ptr<Services::IStockEngine> engine =
                                      Services::StockEngineMaker()(db);
                                  return engine ? engine->OnHandQty(id) : 0.0;
                              });
}

void TfrmOrder::FormResize() { m_choice.FitColumns(); }

// ---- Item entry from the item list

void TfrmOrder::grdItemsDblClick() {
    // Adds the current item with an asked quantity; with no current item (id 0) nothing happens.
    const int item = m_choice.grdItems->CurrentId();
    if (item == 0)
        return;
    DBLogic::AddItemToOrder(m_logic.database(), item, POSUtils::AskItemQty(), 0);
}

void TfrmOrder::grdItemsClick() {
    // On a touch screen a single tap adds, as a double click does.
    if (POSUtils::Settings().UseTouchScreen)
        grdItemsDblClick();
}

void TfrmOrder::grdItemsKeyDown(QKeyEvent*) {
    // Enter adds one of the current item without asking for a quantity.
    const int item = m_choice.grdItems->CurrentId();
    if (item != 0)
        DBLogic::AddItemToOrder(m_logic.database(), item, 1, 0);
}

void TfrmOrder::grdItemsKeyPress(QKeyEvent*) {
    // One of the item whatever the digit.
    const int item = m_choice.grdItems->CurrentId();
    if (item != 0)
        DBLogic::AddItemToOrder(m_logic.database(), item, 1, 0);
}

bool TfrmOrder::grdOrderDragOver(const QObject* source) const {
    // The drop is allowed only while the order is open and from a source inside the item list.
    return m_logic.blOrderOpened && m_choice.grdItems->IsPartOf(source);
}

void TfrmOrder::grdOrderDragDrop() { m_cmds.actAddToOrder->trigger(); }

void TfrmOrder::actAddToOrderExecute() {
    const int flavour = POSUtils::ProductFlavour();
    int item = 0;
    // When the item list is shown, its current item is used. Otherwise, or when none is selected,
    // the item picker asks, and a cancel stops the command.
    if (Preferences::Prefs()->ShowItemsCats && (flavour <= 2 || flavour == 5))
        item = m_choice.grdItems->CurrentId();
    if (item == 0) {
        const std::optional<int> chosen = Services::ItemChooser().SelectItem(QString(), 0);
        if (!chosen)
            return;
        item = *chosen;
    }
    DBLogic::AddItemToOrder(m_logic.database(), item, POSUtils::AskItemQty(), 0);
}

void TfrmOrder::ScrollToLastLine() { Order::ScrollOrderListToEnd(m_lines.grdOrder); }

namespace Order {
void ScrollOrderListToEnd(QAbstractItemView* lines) {
    // A null view is ignored.
    if (lines)
        lines->scrollToBottom();
}
} // namespace Order

// ---- Closing and reopening

namespace {
TCloseOrder::Hooks oswCloseHooks(TfrmOrder* screen) {
    // The hooks let TCloseOrder save, change the table, run the type and client choosers and print
    // through this screen.
    TCloseOrder::Hooks hooks;
    hooks.updateAll = [screen] { return screen->UpdateAll(); };
    hooks.tablesChange = [screen] { screen->cbxTablesChange(); };
    hooks.chooseOrderType = [] { OrderScreenDialogs::Dialogs().ChooseOrderType(); };
    hooks.chooseClientType = [] { OrderScreenDialogs::Dialogs().ChooseClientType(); };
    hooks.chooseClient = [screen] { screen->btnChooseClientClick(); };
    // A fake without the printout: PrintInvoiceAfterCloseOrder does nothing (no placeholder message).
    hooks.printInvoice = [] {
        if (OrderScreenDialogs::Dialogs().InvoicePrintoutAvailable())
            OrderScreenDialogs::Dialogs().PrintInvoice();
    };
    return hooks;
}
} // namespace

void TfrmOrder::CloseOrderFlow() {
    // A TCloseOrder is made for each call around the logic; afterwards the fields and buttons
    // follow its new state.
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

// The check needs no hooks.
bool TfrmOrder::IsFCOrderType() const { return TCloseOrder(m_logic).IsFCOrderType(); }

void TfrmOrder::btnOpenOrderClick() {
    // Reopening changes the order, so the lines query and the fields are refreshed after it.
    TCloseOrder(m_logic, oswCloseHooks(this)).OpenOrder();
    syncLines();
    showFields();
}
