// The order screen's commands: the line-command column, the bottom bar of order commands, which of
// them show after every change (UpdateButtons), their handlers, and the flagged-orders strip.

#include "sales/order/OrderScreen.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/orders/AddItem.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/BillPrinting.h"
#include "core/services/Devices.h"
#include "core/services/MainOrderActions.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "sales/order/OrderDialogs.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Wraps a Latin-1 literal in a QString; the object names, command names and query parameter names
// below all go through it.
QString oscText(const char* t) { return QString::fromLatin1(t); }

// Double-clicking the flagged strip reads it again.
class OscFlaggedClicks : public QObject {
public:
    // Parented to the strip it watches, so the filter is deleted together with the strip; the
    // callback is moved in and kept for the filter's lifetime.
    OscFlaggedClicks(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
    // Calls the callback on each double-click but still hands the event to QObject::eventFilter,
    // which returns false, so the strip itself also receives the double-click.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick)
            m_onDoubleClick();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onDoubleClick;
};

// A null widget is skipped. Visibility and enabled state are set separately, so a command can be
// shown yet greyed out.
void oscApply(QWidget* w, const OrderCommands::Command& c) {
    if (!w)
        return;
    w->setVisible(c.visible);
    w->setEnabled(c.enabled);
}

// There is no null check here: each action UpdateButtons passes is created by makeAction in
// buildCommands, which has to run first.
void oscApply(QAction* a, const OrderCommands::Command& c) {
    a->setVisible(c.visible);
    a->setEnabled(c.enabled);
}

// Runs a main-window order command only while it may run (its verdict and the worker's rights).
bool oscMainCommandAllowed(const char* name) {
    // The name must match the one UpdateButtons hands to SetOrderActionEnabled (for example
    // "actCloseOrder"). The answer comes from the main-window action service, not from m_commands.
    return Services::MainOrderActions().OrderActionEnabled(QString::fromLatin1(name));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Building

void TfrmOrder::buildCommands() {
    // The filter object is owned by the strip. A double-click ends in ShowFlaggedOrders, which
    // still does nothing unless the flavour is 0 and ShowFlaggedOrders is on.
    m_cmds.pnlFlagged->installEventFilter(new OscFlaggedClicks(m_cmds.pnlFlagged, [this] { pnlFlaggedDblClick(); }));

    // The screen's line actions: hidden also means refused, so no key reaches a command the worker
    // may not see.
    const auto makeAction = [this](QAction*& action, const char* name, int textId, const char* english,
                                   void (TfrmOrder::*handler)()) {
        // A positive textId translates the caption, with the English text as its fallback, and
        // tags the action so the translator can redo it. A textId of 0 keeps the English text and
        // leaves the action untagged.
        action = new QAction(textId > 0 ? Tr(textId, oscText(english)) : oscText(english), this);
        action->setObjectName(oscText(name));
        if (textId > 0)
            agTranslator::SetTextTag(action, textId);
        // The action is parented to the screen, which owns it, and is also added to the screen's
        // action list, so any key sequence it is given works while the screen's window is active.
        addAction(action);
        // Only a non-null handler is connected; a command that other code wires passes nullptr.
        if (handler)
            connect(action, &QAction::triggered, this, handler);
    };
    makeAction(m_cmds.actAddToOrder, "actAddToOrder", 78, "Add to Order", nullptr); // item entry connects it
    makeAction(m_cmds.actChangePrice, "actChangePrice", 332, "Change Price", &TfrmOrder::actChangePriceExecute);
    makeAction(m_cmds.actChangeQty, "actChangeQty", 6500, "Change Qty", &TfrmOrder::actChangeQtyExecute);
    makeAction(m_cmds.actRefundItem, "actRefundItem", 376, "Refund Item", &TfrmOrder::actRefundItemExecute);
    makeAction(m_cmds.actRemoveItem, "actRemoveItem", 6501, "Remove Item", &TfrmOrder::actRemoveItemExecute);
    makeAction(m_cmds.actRemoveModifier, "actRemoveModifier", 6502, "Remove Modifier",
               &TfrmOrder::actRemoveModifierExecute);
    makeAction(m_cmds.actNoteItem, "actNoteItem", 6503, "Note", &TfrmOrder::actNoteItemExecute);
    makeAction(m_cmds.actChooseCommission, "actChooseCommission", 6504, "Choose Commission",
               &TfrmOrder::actChooseCommissionExecute);
    // The connects below read the bar button pointers from m_cmds, so they come after these two
    // calls.
    m_cmds.AddLineButtons();
    m_cmds.AddBarButtons();

    // These three carry the main window's commands (Close Order with what follows it); without a main
    // window the screen runs its own part.
    connect(m_cmds.btnPrintNotifications, &TVelmorButton::clicked, this, [] {
        // There are three outcomes. The main window refuses and nothing happens; the main window
        // runs it and RunOrderCommand returns true; or no main window takes it (false) and the
        // screen prints the notifications through BillPrinting.
        if (oscMainCommandAllowed("actPrintNotifications") &&
            !Services::MainOrderActions().RunOrderCommand(oscText("actPrintNotifications")))
            Services::BillPrinting().PrintNotifications();
    });
    connect(m_cmds.btnPrintBill, &TVelmorButton::clicked, this, [] {
        if (oscMainCommandAllowed("actPrintBill") &&
            !Services::MainOrderActions().RunOrderCommand(oscText("actPrintBill")))
            Services::BillPrinting().PrintBillCommand();
    });
    // Same pattern as above; when no main window takes the command, the screen runs its own
    // CloseOrderFlow.
    connect(m_cmds.btnCloseOrder, &TVelmorButton::clicked, this, [this] {
        if (oscMainCommandAllowed("actCloseOrder") &&
            !Services::MainOrderActions().RunOrderCommand(oscText("actCloseOrder")))
            CloseOrderFlow();
    });
    connect(m_cmds.btnOpenOrder, &TVelmorButton::clicked, this, [this] { ReopenOrderFlow(); });
    // btnPrintCopyClick and btnDeleteOrderClick check their m_commands verdict again before
    // acting, so a click on a stale button does nothing.
    connect(m_cmds.btnPrintCopy, &TVelmorButton::clicked, this, [this] { btnPrintCopyClick(); });
    // These four go through the dialogs service, not through this screen's btnOrderTypeClick,
    // btnClientTypeClick or btnTaxFreeClick, so the headerCommandAllowed checks in those handlers
    // are not on this path.
    connect(m_cmds.btnOrderType, &TVelmorButton::clicked, this,
            [] { OrderScreenDialogs::Dialogs().ChooseOrderType(); });
    connect(m_cmds.btnClientType, &TVelmorButton::clicked, this,
            [] { OrderScreenDialogs::Dialogs().ChooseClientType(); });
    connect(m_cmds.btnPrintInvoice, &TVelmorButton::clicked, this,
            [] { OrderScreenDialogs::Dialogs().PrintInvoice(); });
    connect(m_cmds.btnCreateOrder, &TVelmorButton::clicked, this, [this] { btnCreateOrderClick(); });
    connect(m_cmds.btnTaxFree, &TVelmorButton::clicked, this, [] { OrderScreenDialogs::Dialogs().ToggleTaxFree(); });
    connect(m_cmds.btnDeleteOrder, &TVelmorButton::clicked, this, [this] { btnDeleteOrderClick(); });
    connect(m_cmds.btnMoreActions, &TVelmorButton::clicked, this, [this] { btnMoreActionsClick(); });
    connect(m_cmds.btnHelp, &TVelmorButton::clicked, this, [this] { btnHelpClick(); });
}

// Kind 0 takes the quote captions and text tags (886, 892, 887); any other kind takes the order
// ones (820, 197, 78). The tag must follow the caption, or a language switch would bring back the
// other kind's text.
void TfrmOrder::applyCommandCaptions() {
    const TOrderCaptions c = OrderCaptions(m_logic.OrderKind);
    const bool quote = m_logic.OrderKind == 0;
    const auto caption = [](TVelmorButton* b, const QString& text, int tag) {
        // A button that does not exist is skipped.
        if (!b)
            return;
        b->SetCaption(text);
        agTranslator::SetTextTag(b, tag);
    };
    caption(m_cmds.btnPrintInvoice, c.printInvoice, quote ? 886 : 820);
    caption(m_cmds.btnDeleteOrder, c.deleteOrder, quote ? 892 : 197);
    // Skipped while the action does not exist yet.
    if (m_cmds.actAddToOrder) {
        m_cmds.actAddToOrder->setText(c.addToOrder);
        agTranslator::SetTextTag(m_cmds.actAddToOrder, quote ? 887 : 78);
    }
}

// The strip shows for flavour 0 with ShowFlaggedOrders on, and in any flavour when the
// PoleOnFlagged setting is on. Font, colours and the first fill are applied only for flavour 0.
void TfrmOrder::showCommandPanels() {
    const auto prefs = Preferences::Prefs();
    const bool restaurant = POSUtils::ProductFlavour() == 0;
    m_cmds.pnlFlagged->setVisible((prefs->ShowFlaggedOrders && restaurant) || POSUtils::Settings().PoleOnFlagged);
    if (restaurant) {
        // An empty stored font leaves the strip's font unchanged. A non-empty one may make
        // StrToFont throw, which is caught below, so one bad preference does not stop the screen
        // from opening.
        if (!prefs->OrderFlaggedItemsFont.isEmpty()) {
            try {
                const TextFont font = ExSysUtils::StrToFont(prefs->OrderFlaggedItemsFont);
                m_cmds.pnlFlagged->setFont(font.toQFont());
                // The text colour comes from the stored font; the background comes from
                // OrderFlaggedItemsColor.
                m_cmds.pnlFlagged->SetFontColor(ColorRef(static_cast<quint32>(font.color)));
            } catch (...) {
                // An unreadable stored font keeps the strip's own.
            }
        }
        m_cmds.pnlFlagged->SetColor(ColorRef(static_cast<quint32>(prefs->OrderFlaggedItemsColor)));
        // Fills the strip now; it stays empty while ShowFlaggedOrders is off.
        RefreshFlaggedOrders();
    }
}

// ---------------------------------------------------------------------------------------------------
// What shows

bool TfrmOrder::HasLines() const {
    // Order id 0 has no lines. The data module's order-lines query answers only when it uses this
    // screen's database, is open and was opened for this same order id. Otherwise HasLinesStored
    // asks MenuItem directly, so a grid still showing another order does not decide.
    if (m_logic.OrderId == 0)
        return false;
    if (HasDataModule()) {
        auto& lines = frmDM().qryOrder;
        if (&lines.database() == &m_logic.database() && lines.isOpen() &&
            lines.param(oscText("orderid")).toInt() == m_logic.OrderId)
            return !lines.isEmpty();
    }
    return m_logic.HasLinesStored();
}

// A closed database answers false without running a query.
bool TfrmOrder::IsLastOrder() const {
    if (!m_logic.database().isOpen())
        return false;
    return OrderCommands::IsLastOrder(m_logic.database(), m_logic.OrderId);
}

// Starts from the program-wide inputs and overlays this screen's state. The last-order lookup
// costs a query, so it runs only when withLastOrder is set and PrintCopyNeedsLastOrder says the
// print-copy verdict depends on it; otherwise isLastOrder keeps the value from ProgramInputs.
OrderCommands::Inputs TfrmOrder::CommandInputs(bool withLastOrder) const {
    OrderCommands::Inputs in = OrderCommands::ProgramInputs();
    in.open = m_logic.blOrderOpened;
    in.hasLines = HasLines();
    in.kind = m_logic.OrderKind;
    // False when no printer is set.
    in.eInvoiceDriver = m_logic.Printer && m_logic.Printer->IsEInvoiceDriver();
    in.ticketStatus = m_logic.TicketStatus;
    // isHidden reads each widget's own hidden flag, so the answer does not depend on whether the
    // screen itself is on display yet.
    in.waitressVisible = !m_head.lblWaitress->isHidden();
    in.chitPanelVisible = !m_fields.pnlChit->isHidden();
    if (withLastOrder && OrderCommands::PrintCopyNeedsLastOrder(in))
        in.isLastOrder = IsLastOrder();
    return in;
}

// Follows the opened flag only, not m_commands.
bool TfrmOrder::AddToOrderEnabled() const { return m_logic.blOrderOpened; }

// Asked by the removal routines at the moment they run, so a stale verdict never lets one through.
bool TfrmOrder::RemoveItemVisible() const { return OrderCommands::Decide(CommandInputs(false)).removeItem.enabled; }

// Keeps the decision in m_commands, which the handlers and headerCommandAllowed read later instead
// of deciding again. It then pushes each verdict onto its widget or action.
void TfrmOrder::UpdateButtons() {
    m_commands = OrderCommands::Decide(CommandInputs(true));
    const OrderCommands::Decision& d = m_commands;

    // The header inputs follow the document's state.
    m_fields.edtPersons->setEnabled(d.headerEnabled);
    m_fields.edtItemCode->setEnabled(d.headerEnabled);
    m_fields.dtpDueDate->setEnabled(d.headerEnabled);
    m_fields.cbxPriceLevel->setEnabled(d.headerEnabled);
    m_fields.btnChooseDiscount->setEnabled(d.headerEnabled);
    m_details.btnChooseClient->setEnabled(d.headerEnabled);
    m_head.btnChooseWaitress->setEnabled(d.waitressEnabled);
    // The address needs the document's row as well.
    auto& curr = m_logic.qryCurrOrders;
    // Example: if the current-orders set is empty, or is positioned on another order id, the
    // address stays read-only even while headerEnabled is true.
    const bool row = curr.isOpen() && m_logic.OrderId != 0 && !curr.isEmpty() &&
                     curr.value(oscText("orderid")).toInt() == m_logic.OrderId;
    m_details.mmoAddress->setEnabled(d.headerEnabled && row);
    m_fields.edtChit->setEnabled(d.chitEnabled);
    oscApply(m_cmds.btnNewOrder, d.newOrder);
    oscApply(m_cmds.btnClientType, d.clientType);
    oscApply(m_cmds.btnOrderType, d.orderType);
    // Enabled inputs get the palette's Base colour and disabled ones the Button colour. Only
    // persons and item code are recoloured, each on a copy of its own palette, so its other roles
    // stay as they were.
    const QPalette app = QApplication::palette();
    const QColor face = d.headerEnabled ? app.color(QPalette::Base) : app.color(QPalette::Button);
    for (QLineEdit* edit : {m_fields.edtPersons, m_fields.edtItemCode}) {
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, face);
        edit->setPalette(pal);
    }
    oscApply(m_cmds.btnPrintCopy, d.printCopy);
    oscApply(m_cmds.btnPrintInvoice, d.printInvoice);
    oscApply(m_cmds.btnCreateOrder, d.createOrder);
    oscApply(m_cmds.btnOpenOrder, d.openOrder);

    // The main window's order commands, and the buttons that carry them.
    auto& main = Services::MainOrderActions();
    // The main window's actions are set first and then read back: each bar button is enabled only
    // when both this decision and the main window's own verdict allow it.
    main.SetOrderActionEnabled(oscText("actPrintBill"), d.actPrintBill);
    main.SetOrderActionEnabled(oscText("actCloseOrder"), d.actCloseOrder);
    main.SetOrderActionEnabled(oscText("actSplitOrder"), d.actSplitOrder);
    main.SetOrderActionEnabled(oscText("actDivideOrder"), d.actDivideOrder);
    main.SetOrderActionEnabled(oscText("actTransferOrder"), d.actTransferOrder);
    main.SetOrderActionEnabled(oscText("actPrintNotifications"), d.actPrintNotifications);
    oscApply(m_cmds.btnPrintBill,
             {d.printBill.visible, d.printBill.enabled && main.OrderActionEnabled(oscText("actPrintBill"))});
    oscApply(m_cmds.btnCloseOrder,
             {d.closeOrder.visible, d.closeOrder.enabled && main.OrderActionEnabled(oscText("actCloseOrder"))});
    oscApply(m_cmds.btnPrintNotifications,
             {d.printNotifications.visible,
              d.printNotifications.enabled && main.OrderActionEnabled(oscText("actPrintNotifications"))});

    // oscApply sets enabled together with visible, so a hidden line action is also disabled and
    // its key does nothing.
    oscApply(m_cmds.actChooseCommission, d.chooseCommission);
    oscApply(m_cmds.actNoteItem, d.noteItem);
    oscApply(m_cmds.actChangePrice, d.changePrice);
    oscApply(m_cmds.actChangeQty, d.changeQty);
    oscApply(m_cmds.actRefundItem, d.refundItem);
    oscApply(m_cmds.actRemoveItem, d.removeItem);
    oscApply(m_cmds.actRemoveModifier, d.removeModifier);
    oscApply(m_cmds.btnDeleteOrder, d.deleteOrder);
    oscApply(m_cmds.actAddToOrder, d.addToOrder);
    oscApply(m_cmds.btnTaxFree, d.taxFree);
    oscApply(m_cmds.btnMoreActions, d.moreActions);
    oscApply(m_cmds.btnHelp, d.help);
}

// ---------------------------------------------------------------------------------------------------
// Handlers

void TfrmOrder::btnNewOrderClick() {
    // The typed fields go into the logic first so that UpdateAll saves them. If an existing
    // document fails to save, for instance because another till changed it and it was reloaded,
    // the screen stays on it and no new order is made.
    collectFields();
    if (m_logic.OrderId != 0 && !m_logic.UpdateAll())
        return;
    // GetOrder then reads back whatever the new-order step left current.
    MakeNewOrder(0);
    GetOrder();
}

// Rechecks the stored verdict, so a key that reaches a hidden or disabled button does nothing.
void TfrmOrder::btnDeleteOrderClick() {
    if (!m_commands.deleteOrder.enabled || m_logic.OrderId == 0)
        return;
    // Kind 0 is asked about as a quote (text 945), other kinds as an order (79); the dialog title
    // is the kind's delete caption.
    const bool quote = m_logic.OrderKind == 0;
    const QString question = quote ? Tr(945, oscText("Are you sure you want to delete this quote?"))
                                   : Tr(79, oscText("Are you sure you want to delete this order?"));
    if (!Services::AskYesNo(OrderCaptions(m_logic.OrderKind).deleteOrder, question))
        return;
    if (!DBLogic::DeleteOrder(m_logic.database(), m_logic.OrderId))
        return; // the operation has said why; the document stays
    // A fresh document of the same kind on the same table.
    MakeNewOrder(0);
}

void TfrmOrder::btnPrintCopyClick() {
    // The id is kept before printing because the print command may change the current document.
    // The status goes to this id, and reaches the screen's state only while that order is still
    // current.
    const int orderId = m_logic.OrderId;
    if (orderId == 0 || !m_commands.printCopy.enabled)
        return;
    // Set to 2 before printing, so the screen's state already reads as a copy while the print
    // command runs.
    m_logic.TicketStatus = 2;
    const bool printed = Services::BillPrinting().PrintBillCommandPrinted();
    // A copy that did not print leaves the bill printed once, so the copy can still be asked for; the
    // header save inside the command may already have written 2.
    const int status = printed ? 2 : 1;
    if (m_logic.OrderId == orderId)
        m_logic.TicketStatus = status;
    // Written to the captured order whether or not it is still on screen; UpdateButtons then
    // decides again with the new status.
    m_logic.SaveTicketStatus(orderId, status);
    UpdateButtons();
}

// CopyOrder returns the new order's id, or 0 on failure. The table id is taken before hide(), and
// the copy opens through ShowOrder on the same table.
void TfrmOrder::btnCreateOrderClick() {
    if (m_logic.OrderId == 0)
        return;
    const int newId = DBLogic::CopyOrder(m_logic.database(), m_logic.OrderId);
    if (newId == 0)
        return; // the copy has said why
    const int tableId = m_logic.aTableId;
    hide();
    POSUtils::ShowOrder(newId, 1, tableId);
}

// Opens the help page under the key "order".
void TfrmOrder::btnHelpClick() { POSUtils::OpenHelpPage(oscText("order")); }

void TfrmOrder::btnMoreActionsClick() { OrderScreenDialogs::Dialogs().ShowMoreActions(); }

// SelectedLineId fills line and returns false when no line is selected, in which case nothing
// opens. Unlike the handlers below, no order refresh follows the commission dialog.
void TfrmOrder::actChooseCommissionExecute() {
    int line = 0;
    if (SelectedLineId(line))
        OrderScreenDialogs::Dialogs().ShowChooseCommission(m_logic.database(), line);
}

// Each line command below refreshes the whole order through POSUtils::RefreshOrder only when its
// dialog or operation reports success, so totals and grid follow the stored line.
void TfrmOrder::actRefundItemExecute() {
    int line = 0;
    if (SelectedLineId(line) && OrderScreenDialogs::Dialogs().RefundOrderLine(m_logic.database(), line))
        POSUtils::RefreshOrder();
}

void TfrmOrder::actNoteItemExecute() {
    int line = 0;
    if (SelectedLineId(line) && POSUtils::EditMenuItemNote(m_logic.database(), line))
        POSUtils::RefreshOrder();
}

void TfrmOrder::actChangePriceExecute() {
    int line = 0;
    if (SelectedLineId(line) && POSUtils::AskForPrice(m_logic.database(), line))
        POSUtils::RefreshOrder();
}

void TfrmOrder::actChangeQtyExecute() {
    int line = 0;
    if (SelectedLineId(line) && POSUtils::AskLineQty(m_logic.database(), line))
        POSUtils::RefreshOrder();
}

// Works on the selected modifier's id rather than on a line id.
void TfrmOrder::actRemoveModifierExecute() {
    int modifier = 0;
    if (SelectedModifierId(modifier) && DBLogic::DecMenuModQty(m_logic.database(), modifier))
        POSUtils::RefreshOrder();
}

// ---------------------------------------------------------------------------------------------------
// Flagged strip

void TfrmOrder::SetFlaggedPanelText(const QString& text) { m_cmds.pnlFlagged->SetCaption(text); }

QString TfrmOrder::FlaggedPanelText() const { return m_cmds.pnlFlagged->Caption(); }

// Does nothing outside flavour 0, with the preference off, or on a closed database. Otherwise it
// loads the flagged lines and formats them into the strip's caption in one step, replacing what
// the strip showed.
void TfrmOrder::ShowFlaggedOrders() {
    if (POSUtils::ProductFlavour() != 0 || !Preferences::Prefs()->ShowFlaggedOrders)
        return;
    if (!m_logic.database().isOpen())
        return;
    SetFlaggedPanelText(OrderCommands::FlaggedPanelText(OrderCommands::LoadFlaggedLines(m_logic.database())));
}

// The preference is checked here and again in ShowFlaggedOrders, which also checks the flavour and
// the database.
void TfrmOrder::RefreshFlaggedOrders() {
    if (Preferences::Prefs()->ShowFlaggedOrders)
        ShowFlaggedOrders();
}

void TfrmOrder::pnlFlaggedDblClick() { ShowFlaggedOrders(); }
