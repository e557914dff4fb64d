#pragma once
// Which commands of the order screen a worker sees and may use, decided from the document's state, its
// kind, the worker's flags and rights, the preferences and settings and the fiscal printer, as one
// record the screen applies. No widgets and no database: the screen gathers the inputs.
//
// A line command guarded by a right or an admins-only setting is refused when it is hidden (its
// shortcut and the Delete key of the lines list do nothing then); the main window's order commands
// are only switched on and off here.
//
// Also here: the text of the flagged-orders strip, from the flagged lines of all open orders.

#include "core/state/LogOnState.h"

#include <QList>
#include <QString>
#include <array>

namespace Db {
class Database;
}

namespace OrderCommands {

struct Inputs {
    bool open = true; // the document is open for editing (or a new empty screen)
    bool hasLines = false; // the current document has at least one line
    int kind = 1; // 1 order, 0 quote
    int flavour = 1;
    bool isAdmin = false, isCashier = false;
    std::array<bool, POSUtils::kRightsCount> rights{};

    // Preferences
    bool showNewOrderButton = true, showClientTypeButton = false, showOrderTypeButton = false;
    bool showPrintBillButton = true, useTickets = false, showPrintInvoiceButton = false;
    bool showNoteItem = false, onlyAdminsCanNoteItem = false;
    bool showChangePrice = false, onlyAdminsCanChangePrice = false;
    bool showChangeQty = false;
    bool showRefundItem = false, onlyAdminsCanRefundItem = false;
    bool showRemoveItem = true, onlyAdminsCanRemoveItem = false;
    bool showRemoveModifier = false, onlyAdminsCanRemoveModifier = false;
    bool showTaxFreeButton = false, showHelpButtons = true;

    // Program-wide settings and the receipt printer
    bool isFiscalPrinter = false;
    bool eInvoiceDriver = false; // the fiscal driver is the e-invoice kind
    bool showDeleteOrder = false, onlyAdminsCanDeleteOrder = false, onlyAdminsCanCloseOrder = false;

    int ticketStatus = 0;
    bool isLastOrder = false; // the document is the newest order of the database

    // Panels of the screen that are shown
    bool waitressVisible = false, chitPanelVisible = false;

    bool right(int n) const { return n >= 0 && n < POSUtils::kRightsCount && rights[static_cast<size_t>(n)]; }
};

struct Command {
    bool visible = false;
    bool enabled = false;
    bool operator==(const Command&) const = default;
};

struct Decision {
    // Header inputs: persons, discount and client choosers, item code, address, due date, price level.
    bool headerEnabled = false;
    bool waitressEnabled = false;
    bool chitEnabled = false;

    // Bottom bar
    Command newOrder, printNotifications, printBill, printCopy, openOrder, closeOrder, orderType, clientType,
        printInvoice, createOrder, taxFree, deleteOrder, moreActions, help;
    // Line commands (the screen's actions and their buttons)
    Command addToOrder, changePrice, changeQty, refundItem, removeItem, removeModifier, noteItem, chooseCommission;

    // The main window's order commands: enabled or not (their visibility is the main window's).
    bool actPrintBill = false, actCloseOrder = false, actSplitOrder = false, actDivideOrder = false,
         actTransferOrder = false, actPrintNotifications = false;

    bool operator==(const Decision&) const = default;
};

Decision Decide(const Inputs& in);

// Whether Print Copy could be offered apart from the newest-order test, so that the screen asks the
// database only then.
bool PrintCopyNeedsLastOrder(const Inputs& in);

// The inputs held by the program-wide state (log-on, preferences, settings, bill printer values, the
// flavour); the screen adds its own state.
Inputs ProgramInputs();

// ---- Flagged-orders strip

struct FlaggedLine {
    int orderId = 0;
    QString tableCode;
    QString itemName;
    double qty = 0;
};

// "T1 (2 Steak, Salad), T4 (Soup)": the lines grouped by order in the given order, a quantity shown
// only when it exceeds 1.
QString FlaggedPanelText(const QList<FlaggedLine>& lines);

// The flagged lines of every open order at a table, by table code, in one statement.
QList<FlaggedLine> LoadFlaggedLines(Db::Database& db);

// The order with the highest id is orderId (true when there is no order at all).
bool IsLastOrder(Db::Database& db, int orderId);

} // namespace OrderCommands
