/*
 * Holds the process-wide dialogs object returned by Dialogs(): a static TOrderDialogs by default,
 * which SetDialogs can swap for another. TOrderDialogs forwards each call either to a chooser or
 * dialog function or to the order screen form; the header commands do nothing when there is no
 * frmOrder. PrintInvoice asks the printer function set by SetInvoicePrinter for a printer at print
 * time.
 */
#include "sales/order/OrderDialogs.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/linedialogs/RefundItem.h"
#include "sales/billtags/InvoicePrinting.h"
#include "sales/order/OrderScreen.h"
#include "sales/orderdialogs/AskForDiscount.h"
#include "sales/orderdialogs/ChooseCommission.h"
#include "sales/orderdialogs/ChooseOrderType.h"
#include "sales/orderdialogs/OrderMoreActions.h"

namespace OrderScreenDialogs {

namespace {
// Lives for the whole program; g_orderDialogs never becomes null because SetDialogs maps nullptr
// back to this object.
TOrderDialogs g_programOrderDialogs;
IOrderDialogs* g_orderDialogs = &g_programOrderDialogs;
// Empty until SetInvoicePrinter is called; PrintInvoice then passes nullptr as the printer.
std::function<Services::IPOSPrinter*()> g_invoicePrinter;
} // namespace

void SetInvoicePrinter(std::function<Services::IPOSPrinter*()> printer) { g_invoicePrinter = std::move(printer); }

// Example: the command "Split" gives "\"Split\" is not available yet.", the text translated under
// id 6520.
QString NotAvailableYetText(const QString& command) {
    return Tr(6520, QStringLiteral("\"%1\" is not available yet.")).arg(command);
}

void ShowNotAvailableYet(int textId, const char* command) {
    // The caption is translated first (textId, with the Latin-1 name as default) and then placed
    // into the message.
    Services::Prompt().information(QString(), NotAvailableYetText(Tr(textId, QString::fromLatin1(command))));
}

// ---- Header commands

void TOrderDialogs::ChooseOrderType() {
    if (frmOrder)
        frmOrder->btnOrderTypeClick();
}

void TOrderDialogs::ChooseClientType() {
    if (frmOrder)
        frmOrder->btnClientTypeClick();
}

void TOrderDialogs::ToggleTaxFree() {
    if (frmOrder)
        frmOrder->btnTaxFreeClick();
}

// ---- The order dialogs (order type, discount entry and list, commission, more actions)

bool TOrderDialogs::AskOrderType(ColorRef faceColor, int& orderTypeId) {
    // A database comes from the screen when there is one, else from the data module; with neither
    // the call returns false like a cancel and leaves orderTypeId untouched.
    if (!frmOrder && !HasDataModule())
        return false;
    Db::Database& db = frmOrder ? frmOrder->Logic().database() : frmDM().co();
    return ChooseOrderType::ChooseOrderType(db, faceColor, orderTypeId);
}

int TOrderDialogs::AskForDiscount(Totals::DiscountState& discount) { return AskForDiscount::AskForDiscount(discount); }

std::optional<int> TOrderDialogs::ChooseOrderDisc(int orderDiscId) {
    return AskForDiscount::ChooseDiscount(orderDiscId);
}

void TOrderDialogs::ShowChooseCommission(Db::Database& db, int lineId) {
    ChooseCommission::ShowChooseCommission(db, lineId);
}

void TOrderDialogs::ShowMoreActions() { OrderMoreActions::ShowMoreActions(); }

// ---- The refund of one line (src/sales/linedialogs)

bool TOrderDialogs::RefundOrderLine(Db::Database& db, int lineId) { return ::RefundOrderLine(db, lineId); }

// ---- The invoice or quote printout

void TOrderDialogs::PrintInvoice() {
    // Nothing is printed without a data module or when the screen has no current order (id 0).
    if (!HasDataModule() || Services::OrderScreen().OrderId() == 0)
        return;
    try {
        // The printer function is called on every print, so a printer set after start-up is used;
        // only Db::SqlError is caught and shown with its message.
        Order::PrintInvoice(frmDM().co(), frmDM().DataFolder(), g_invoicePrinter ? g_invoicePrinter() : nullptr);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), Tr(10801, QStringLiteral("The invoice could not be printed.")) +
                                                QLatin1Char('\n') + e.message());
    }
}

// Always true, so the close flow prints the invoice after the close.
bool TOrderDialogs::InvoicePrintoutAvailable() const { return true; }

IOrderDialogs& Dialogs() { return *g_orderDialogs; }

// Returning the previous object lets a caller, such as a test, restore it afterwards; the object
// passed in is not owned.
IOrderDialogs* SetDialogs(IOrderDialogs* dialogs) {
    IOrderDialogs* previous = g_orderDialogs;
    g_orderDialogs = dialogs ? dialogs : &g_programOrderDialogs;
    return previous;
}

} // namespace OrderScreenDialogs
