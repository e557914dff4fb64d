// The order screen's header commands: order type, client type, tax free, waitress, client, discount
// and price level. The choosers answer here; what they change is TOrderHeader's.

#include "sales/order/OrderScreen.h"

#include "core/orders/AddItem.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientChooser.h"
#include "core/services/ClientTypeChooser.h"
#include "core/services/OrderPrompts.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "sales/order/OrderDialogs.h"
#include "sales/order/OrderHeader.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/panel/VelmorPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Turns a Latin-1 literal into a QString, for column names.
QString oshText(const char* t) { return QString::fromLatin1(t); }
} // namespace

// onShowDiscount lets the logic refresh the discount field when GetOrder loads a row's discount,
// without the logic knowing the widget.
void TfrmOrder::wireHeaderCommands() {
    m_logic.onShowDiscount = [this] { ShowDiscount(); };
    connect(m_fields.btnChooseDiscount, &TVelmorButton::clicked, this, [this] { btnChooseDiscountClick(); });
    connect(m_head.btnChooseWaitress, &TVelmorButton::clicked, this, [this] { btnChooseWaitressClick(); });
    connect(m_details.btnChooseClient, &TVelmorButton::clicked, this, [this] { btnChooseClientClick(); });
    // Only the cashier's choice: filling the list or showing the order's level changes nothing.
    connect(m_fields.cbxPriceLevel, &QComboBox::activated, this, [this] { cbxPriceLevelChange(); });
}

// The client chooser is always shown. The waitress chooser shows only for flavours 0 and 1 with
// ShowChooseWaitress on. The discount panel needs both ShowDiscountField and entry 19 of the
// worker's rights.
void TfrmOrder::showHeaderPanels() {
    const auto prefs = Preferences::Prefs();
    const int flavour = POSUtils::ProductFlavour();
    // A right hides the discount and refuses it: its handler asks the panel.
    m_fields.pnlDiscount->setVisible(prefs->ShowDiscountField && POSUtils::LogOn().WorkerRights[19]);
    m_head.btnChooseWaitress->setVisible((flavour == 0 || flavour == 1) && prefs->ShowChooseWaitress);
    m_details.btnChooseClient->setVisible(true);
}

// The client labels are cleared when there is no document or the client set has no row, so one
// order's client never stays on the next. Stored values are trimmed.
void TfrmOrder::showHeaderFields() {
    m_fields.edtDiscount->setText(m_logic.DiscountText);
    auto& client = m_logic.qryClient;
    const bool row = m_logic.OrderId != 0 && client.isOpen() && !client.isEmpty();
    const auto show = [&](QLabel* label, const char* column) {
        label->setText(row ? client.value(oshText(column)).toString().trimmed() : QString());
    };
    show(m_details.dbtFName, "fname");
    show(m_details.dbtLName, "lname");
    show(m_details.dbtPhone, "phone");
    show(m_details.dbtMobile, "mobile");
    show(m_details.dbtStreet1, "street1");
    show(m_details.dbtStreet2, "street2");
}

// The header changes only on an open document whose header the commands allow (UpdateButtons), so a
// key or a caller reaching a disabled command changes nothing either.
bool TfrmOrder::headerCommandAllowed(const OrderCommands::Command* command) const {
    // A null command checks only the opened flag and the header verdict. m_commands is only as
    // fresh as the last UpdateButtons.
    return m_logic.blOrderOpened && m_commands.headerEnabled && (!command || command->enabled);
}

// collectFields puts the typed values into the logic before TOrderHeader changes it, and
// showFields puts the result back on screen; each header handler below keeps this order.
void TfrmOrder::SetOrderType(int orderTypeId) {
    collectFields();
    TOrderHeader(m_logic).SetOrderType(orderTypeId);
    showFields();
}

void TfrmOrder::btnOrderTypeClick() {
    if (!headerCommandAllowed(&m_commands.orderType))
        return;
    // The chooser starts at the current type; only a confirmed choice is applied.
    int chosen = m_logic.OrderTypeId;
    if (OrderScreenDialogs::Dialogs().AskOrderType(OrderHeader::kTypeChooserFace, chosen))
        SetOrderType(chosen);
}

void TfrmOrder::btnClientTypeClick() {
    if (!headerCommandAllowed(&m_commands.clientType))
        return;
    auto& chooser = Services::ClientTypeChooser();
    // Without a client type service, a not-available notice shows and nothing changes.
    if (!chooser.available()) {
        OrderScreenDialogs::ShowNotAvailableYet(6508, "Client Type");
        return;
    }
    int chosen = m_logic.ClientTypeId;
    if (!chooser.SelectClientType(OrderHeader::kTypeChooserFace, chosen))
        return;
    collectFields();
    Db::Database& db = m_logic.database();
    // The hostess choice is passed as a callback, so TOrderHeader decides whether it runs; the
    // callback captures the database by reference.
    TOrderHeader(m_logic).SetClientType(chosen, [&db] { return DBLogic::ChooseHostess(db, 0); });
    showFields();
}

void TfrmOrder::btnTaxFreeClick() {
    if (!headerCommandAllowed(&m_commands.taxFree))
        return;
    // The question's texts are not translated.
    const bool taxFree =
        Services::AskYesNo(oshText("Is it a tax free order?"), oshText("Do you want to make this order tax free?"));
    collectFields();
    TOrderHeader(m_logic).SetTaxFree(taxFree);
    showFields();
}

void TfrmOrder::btnChooseWaitressClick() {
    if (!headerCommandAllowed() || !m_commands.waitressEnabled)
        return;
    // The chooser starts at the current waitress; an empty optional means no worker was chosen,
    // and nothing changes.
    const std::optional<int> chosen = Services::OrderPrompts().ChooseWorker(1, m_logic.WaitressId);
    if (!chosen)
        return;
    collectFields();
    // The callback makes a new order, re-syncs the line grid and returns whether the order was
    // made; TOrderHeader decides whether to call it.
    TOrderHeader(m_logic).SetWaitress(*chosen, [this] {
        const bool made = m_logic.MakeNewOrder(0);
        syncLines();
        return made;
    });
    showFields();
}

void TfrmOrder::btnChooseClientClick() {
    if (!headerCommandAllowed())
        return;
    auto& chooser = Services::ClientChooser();
    if (!chooser.available()) {
        OrderScreenDialogs::ShowNotAvailableYet(8911, "Choose Client");
        return;
    }
    collectFields();
    auto& curr = m_logic.qryCurrOrders;
    // The current-orders row counts only when it belongs to this order; otherwise client id 0 goes
    // to the chooser.
    const bool row = m_logic.OrderId != 0 && curr.isOpen() && !curr.isEmpty() &&
                     curr.value(oshText("orderid")).toInt() == m_logic.OrderId;
    chooser.ShowClients(1, m_logic.OrderId, row ? curr.value(oshText("clientid")).toInt() : 0);
}

void TfrmOrder::btnChooseDiscountClick() {
    if (!headerCommandAllowed() || m_fields.pnlDiscount->isHidden())
        return;
    collectFields();
    // Two callbacks are passed: one asks for the discount itself, the other chooses a stored order
    // discount by id.
    TOrderHeader(m_logic).ChooseDiscountCommand(
        [](Totals::DiscountState& discount) { return OrderScreenDialogs::Dialogs().AskForDiscount(discount); },
        [](int orderDiscId) { return OrderScreenDialogs::Dialogs().ChooseOrderDisc(orderDiscId); });
    showFields();
}

// Unlike btnChooseDiscountClick, this neither collects nor shows the screen fields and checks no
// command verdict.
bool TfrmOrder::ChooseDiscount() {
    return TOrderHeader(m_logic).ChooseDiscount(
        [](int orderDiscId) { return OrderScreenDialogs::Dialogs().ChooseOrderDisc(orderDiscId); });
}

// Once TOrderHeader has recomputed DiscountText, the field shows it.
void TfrmOrder::ShowDiscount() {
    TOrderHeader(m_logic).ShowDiscount();
    m_fields.edtDiscount->setText(m_logic.DiscountText);
}

// Uses the same guard as the other header commands; the level change itself happens in
// TOrderHeader.
void TfrmOrder::cbxPriceLevelChange() {
    if (!headerCommandAllowed())
        return;
    collectFields();
    TOrderHeader(m_logic).PriceLevelChange();
    showFields();
}
