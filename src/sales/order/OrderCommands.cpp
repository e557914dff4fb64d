/*
 * Turns an Inputs record into a Decision saying which order-screen commands are visible and
 * enabled, with no widget or database access in Decide. ProgramInputs fills the program-wide part
 * of the record; the screen then sets the document's state (open, lines, kind, ticket status,
 * newest order, panels) before it calls Decide. PrintCopyNeedsLastOrder lets the screen run the
 * IsLastOrder query only when every other Print Copy condition holds. LoadFlaggedLines reads the
 * flagged lines sorted by table and order, and FlaggedPanelText folds that sorted list into the
 * strip's text.
 */
#include "sales/order/OrderCommands.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/BillValues.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"

namespace OrderCommands {

namespace {
// A command guarded by a right or an admins-only setting: whoever cannot see it cannot run it.
Command ocGuarded(bool visible) { return {visible, visible}; }
// A command that a setting or the document's state only shows or hides.
Command ocShown(bool visible) { return {visible, true}; }
} // namespace

bool PrintCopyNeedsLastOrder(const Inputs& in) {
    // Every Print Copy condition except the newest-order test; Decide ANDs in.isLastOrder on top
    // of this.
    return in.kind == 1 && in.hasLines && !in.isFiscalPrinter && in.useTickets && in.isAdmin && in.ticketStatus == 1;
}

Decision Decide(const Inputs& in) {
    Decision d;
    const bool open = in.open;
    // edit needs an open document with at least one line, so on an empty order most line commands
    // stay hidden.
    const bool edit = in.open && in.hasLines;
    const bool order = in.kind == 1;
    const bool quote = in.kind == 0;
    const bool admin = in.isAdmin;

    d.headerEnabled = open;
    d.waitressEnabled = in.waitressVisible && open;
    d.chitEnabled = in.chitPanelVisible && open;

    d.newOrder = ocShown(in.showNewOrderButton);
    // Aggregate order is {visible, enabled}: the button is visible only for an open order, while
    // enabled follows the preference and open alone, so a quote gets it hidden.
    d.clientType = {order && open && in.showClientTypeButton, in.showClientTypeButton && open};
    d.orderType = ocShown(order && edit && in.showOrderTypeButton);
    // Needs an order with lines and no fiscal printer; an open order always qualifies, and a
    // closed one only with right 18.
    d.printBill =
        ocGuarded(order && in.showPrintBillButton && in.hasLines && !in.isFiscalPrinter && (open || in.right(18)));
    d.printCopy = ocGuarded(PrintCopyNeedsLastOrder(in) && in.isLastOrder);
    // Two routes: the preference with lines, unless the fiscal driver is the e-invoice kind; or
    // that e-invoice fiscal driver on a closed document, whatever the preference. Example:
    // e-invoice fiscal printer, document open: hidden; closed: shown.
    d.printInvoice =
        ocShown((in.showPrintInvoiceButton && in.hasLines && (!in.isFiscalPrinter || !in.eInvoiceDriver)) ||
                (in.isFiscalPrinter && in.eInvoiceDriver && !open));
    // Only an editable quote in flavours 0, 1 or 3 can become an order.
    d.createOrder = ocShown(quote && edit && (in.flavour == 0 || in.flavour == 1 || in.flavour == 3));
    d.actPrintBill = d.printBill.visible;
    // Reopening applies only to a closed order, for a cashier holding right 16.
    d.openOrder = ocGuarded(in.right(16) && order && in.isCashier && !open);
    d.closeOrder = ocGuarded(order && in.isCashier && edit && (!in.onlyAdminsCanCloseOrder || admin));
    d.actCloseOrder = d.closeOrder.visible;
    d.actSplitOrder = in.right(4) && order && edit;
    d.actDivideOrder = in.right(5) && order && edit;
    d.actTransferOrder = in.right(6) && order && edit;
    d.actPrintNotifications = order && edit;
    // The button carries the main window's command: shown in the flavours that print to the kitchen.
    d.printNotifications = {in.flavour == 0 || in.flavour == 2 || in.flavour == 5, d.actPrintNotifications};

    d.chooseCommission = ocGuarded(order && edit && in.right(7));
    d.noteItem = ocGuarded(edit && in.showNoteItem && (!in.onlyAdminsCanNoteItem || admin));
    d.changePrice = ocGuarded(edit && in.showChangePrice && (!in.onlyAdminsCanChangePrice || admin));
    d.changeQty = ocGuarded(edit && in.showChangeQty && in.right(39));
    d.refundItem = ocGuarded(order && edit && in.showRefundItem && (!in.onlyAdminsCanRefundItem || admin));
    d.removeItem = ocGuarded(edit && in.showRemoveItem && (!in.onlyAdminsCanRemoveItem || admin));
    d.removeModifier = ocGuarded(edit && in.showRemoveModifier && (!in.onlyAdminsCanRemoveModifier || admin));
    // With the admins-only setting off, right 3 decides; with it on, only admins qualify and right
    // 3 is not looked at. Example: an admin without right 3 and the setting off gets it hidden.
    d.deleteOrder =
        ocGuarded(edit && in.showDeleteOrder &&
                  ((!in.onlyAdminsCanDeleteOrder && in.right(3)) || (in.onlyAdminsCanDeleteOrder && admin)));
    // Only open is required, not lines, so an empty order can get its first line.
    d.addToOrder = ocGuarded(open);
    d.taxFree = ocShown(edit && in.showTaxFreeButton);
    d.moreActions = ocShown(order && edit);
    d.help = ocShown(in.showHelpButtons);
    return d;
}

Inputs ProgramInputs() {
    Inputs in;
    const auto prefs = Preferences::Prefs();
    const auto& settings = POSUtils::Settings();
    const auto& logOn = POSUtils::LogOn();
    in.flavour = POSUtils::ProductFlavour();
    in.isAdmin = logOn.IsAdmin;
    in.isCashier = logOn.IsCashier;
    in.rights = logOn.WorkerRights;
    in.showNewOrderButton = prefs->ShowNewOrderButton;
    in.showClientTypeButton = prefs->ShowClientTypeButton;
    in.showOrderTypeButton = prefs->ShowOrderTypeButton;
    in.showPrintBillButton = prefs->ShowPrintBillButton;
    in.useTickets = prefs->UseTickets;
    in.showPrintInvoiceButton = prefs->ShowPrintInvoiceButton;
    in.showNoteItem = prefs->ShowNoteItem;
    in.onlyAdminsCanNoteItem = prefs->OnlyAdminsCanNoteItem;
    in.showChangePrice = prefs->ShowChangePrice;
    in.onlyAdminsCanChangePrice = prefs->OnlyAdminsCanChangePrice;
    in.showChangeQty = prefs->ShowChangeQty;
    in.showRefundItem = prefs->ShowRefundItem;
    in.onlyAdminsCanRefundItem = prefs->OnlyAdminsCanRefundItem;
    in.showRemoveItem = prefs->ShowRemoveItem;
    in.onlyAdminsCanRemoveItem = prefs->OnlyAdminsCanRemoveItem;
    in.showRemoveModifier = prefs->ShowRemoveModifier;
    in.onlyAdminsCanRemoveModifier = prefs->OnlyAdminsCanRemoveModifier;
    in.showTaxFreeButton = prefs->ShowTaxFreeButton;
    in.showHelpButtons = prefs->ShowHelpButtons;
    in.isFiscalPrinter = POSUtils::BillValues().IsFiscalPrinter;
    in.showDeleteOrder = settings.ShowDeleteOrder;
    in.onlyAdminsCanDeleteOrder = settings.OnlyAdminsCanDeleteOrder;
    in.onlyAdminsCanCloseOrder = settings.OnlyAdminsCanCloseOrder;
    // Fields not set here (open, hasLines, kind, eInvoiceDriver, ticketStatus, isLastOrder, panel
    // visibility) keep their defaults until the screen fills them.
    return in;
}

QString FlaggedPanelText(const QList<FlaggedLine>& lines) {
    QStringList tables;
    QStringList items;
    QString code;
    int current = 0;
    // Emits the pending order's group as "code (items)" and clears the items; current 0 means no
    // group is pending, so the first change of order adds nothing.
    const auto flush = [&] {
        if (current != 0)
            tables << code + QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        items.clear();
    };
    for (const FlaggedLine& l : lines) {
        // Grouping relies on one order's lines being adjacent, which LoadFlaggedLines' ordering
        // gives; an order whose lines were split apart in the list would appear twice.
        if (l.orderId != current) {
            flush();
            current = l.orderId;
            code = l.tableCode;
        }
        // Example: qty 2 of "Steak" gives "2 Steak", qty 1 gives just "Salad"; any quantity of 1
        // or less shows the name only.
        items << (l.qty > 1 ? POSUtils::FormatQty(l.qty) + QLatin1Char(' ') + l.itemName : l.itemName);
    }
    // The last group is flushed here; an empty list gives an empty string.
    flush();
    return tables.join(QStringLiteral(", "));
}

QList<FlaggedLine> LoadFlaggedLines(Db::Database& db) {
    // The inner join on RTable leaves out orders without a table; sorting by table code, then
    // order id, then line id keeps each order's lines together in line order.
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select SOrder.orderid, RTable.code, Item.name, MenuItem.qty\n"
                                                     "from SOrder\n"
                                                     "  inner join RTable on RTable.tableid = SOrder.tableid\n"
                                                     "  inner join MenuItem on MenuItem.orderid = SOrder.orderid\n"
                                                     "  inner join Item on Item.itemid = MenuItem.itemid\n"
                                                     "where SOrder.status = 0 and Item.flagged = '1'\n"
                                                     "order by RTable.code, SOrder.orderid, MenuItem.menuitemid"));
    QList<FlaggedLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), Db::FieldValue(q, 1).toString(), Db::FieldValue(q, 2).toString(),
                         Db::DecimalValue(q.value(3))});
    return lines;
}

bool IsLastOrder(Db::Database& db, int orderId) {
    const QVariant last = Db::Sql::value(db, QStringLiteral("select max(orderid) as lastorderid from sorder"));
    // max() over an empty table is NULL, so with no order at all the result is true.
    return !last.isValid() || last.isNull() || last.toInt() == orderId;
}

} // namespace OrderCommands
