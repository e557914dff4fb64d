/*
 * Table-driven tests of OrderCommands::Decide, which maps one Inputs record (order state, user,
 * rights, settings) to a Decision. The Decision holds a visible/enabled Command for each button
 * and plain bool flags for actions and header inputs. Base builds one permissive Inputs, and each
 * Case's setup changes only what its row is about. The row then lists, as member pointers, the
 * Command and flag fields it expects. decision_data turns each Case into a data row by index and
 * decision applies it. Further functions check that guarded commands are refused when hidden, when
 * the last-order test matters, and the flagged-panel text.
 */
#include "sales/order/OrderCommands.h"

#include <QtTest>
#include <functional>
#include <vector>

using namespace OrderCommands;

namespace {

using CommandField = Command Decision::*;
using FlagField = bool Decision::*;

// An open order with lines, a cashier administrator with every right, every command's preference on
// and no admins-only setting: the start of every row, which then changes what it is about.
Inputs Base() {
    Inputs in;
    in.open = true;
    in.hasLines = true;
    // Kind 1 is an order (rows set kind 0 for a quote), and flavour 1 is the retail screen
    // (flavour 0 is the restaurant).
    in.kind = 1;
    in.flavour = 1;
    in.isAdmin = true;
    in.isCashier = true;
    // Every right is granted, so a row clears just the index it tests: 3, 4, 5, 6, 7, 16, 18 or
    // 39.
    in.rights.fill(true);
    in.showNewOrderButton = in.showClientTypeButton = in.showOrderTypeButton = true;
    in.showPrintBillButton = in.showPrintInvoiceButton = in.useTickets = true;
    in.showNoteItem = in.showChangePrice = in.showChangeQty = in.showRefundItem = true;
    in.showRemoveItem = in.showRemoveModifier = in.showTaxFreeButton = in.showHelpButtons = true;
    in.showDeleteOrder = true;
    in.waitressVisible = in.chitPanelVisible = true;
    return in;
}

// Command compares as {visible, enabled}.
const Command kHidden{false, false}; // hidden and refused
const Command kShown{true, true};
// Hidden while staying enabled: the row expects the command to be runnable even though no button
// shows.
const Command kHiddenRunnable{false, true}; // hidden by a setting or state only

// A row is a tag, a change to Base, and the expected values. Fields a row does not list are not
// checked by it.
struct Case {
    const char* name;
    std::function<void(Inputs&)> setup;
    std::vector<std::pair<CommandField, Command>> commands;
    std::vector<std::pair<FlagField, bool>> flags;
};

// Built once on the first call and returned by reference, so decision_data and decision index the
// same vector.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // ---- The edge cases
        {"empty new screen",
         [](Inputs& in) {
             in.hasLines = false;
             in.isAdmin = true;
         },
         {{&Decision::addToOrder, kShown},
          {&Decision::closeOrder, kHidden},
          {&Decision::printBill, kHidden},
          {&Decision::taxFree, kHiddenRunnable},
          {&Decision::deleteOrder, kHidden},
          {&Decision::changePrice, kHidden},
          {&Decision::changeQty, kHidden},
          {&Decision::refundItem, kHidden},
          {&Decision::removeItem, kHidden},
          {&Decision::removeModifier, kHidden},
          {&Decision::noteItem, kHidden},
          {&Decision::chooseCommission, kHidden},
          {&Decision::moreActions, kHiddenRunnable},
          {&Decision::orderType, kHiddenRunnable}},
         {{&Decision::headerEnabled, true}, {&Decision::actCloseOrder, false}, {&Decision::actPrintBill, false}}},
        {"closed order, right 18, cashier with right 16",
         [](Inputs& in) { in.open = false; },
         {{&Decision::printBill, kShown},
          {&Decision::closeOrder, kHidden},
          {&Decision::openOrder, kShown},
          {&Decision::addToOrder, kHidden},
          {&Decision::removeItem, kHidden}},
         {{&Decision::actPrintBill, true}, {&Decision::actCloseOrder, false}, {&Decision::headerEnabled, false}}},
        {"quote with lines",
         [](Inputs& in) { in.kind = 0; },
         {{&Decision::createOrder, kShown},
          {&Decision::closeOrder, kHidden},
          {&Decision::refundItem, kHidden},
          {&Decision::orderType, kHiddenRunnable},
          {&Decision::moreActions, kHiddenRunnable},
          {&Decision::printBill, kHidden},
          {&Decision::chooseCommission, kHidden},
          {&Decision::removeItem, kShown}},
         {{&Decision::actSplitOrder, false}, {&Decision::actPrintNotifications, false}}},
        {"admins-only delete: an administrator without right 3 sees it",
         [](Inputs& in) {
             // With admins-only delete on, being an administrator decides the matter; the missing
             // right 3 does not hide it.
             in.onlyAdminsCanDeleteOrder = true;
             in.rights[3] = false;
         },
         {{&Decision::deleteOrder, kShown}},
         {}},
        {"admins-only delete: a worker with right 3 does not",
         [](Inputs& in) {
             // Under admins-only delete, a non-administrator is refused even though Base gave
             // right 3.
             in.onlyAdminsCanDeleteOrder = true;
             in.isAdmin = false;
         },
         {{&Decision::deleteOrder, kHidden}},
         {}},
        {"delete by right: an administrator without right 3 does not see it",
         [](Inputs& in) { in.rights[3] = false; },
         {{&Decision::deleteOrder, kHidden}},
         {}},
        {"delete by right: a worker with right 3 sees it",
         [](Inputs& in) { in.isAdmin = false; },
         {{&Decision::deleteOrder, kShown}},
         {}},
        {"print copy after the first bill of the newest order",
         [](Inputs& in) {
             // A copy is offered only for the newest order whose ticket status is 1.
             in.ticketStatus = 1;
             in.isLastOrder = true;
         },
         {{&Decision::printCopy, kShown}},
         {}},
        {"no print copy after the copy",
         [](Inputs& in) {
             // Status 2 means the copy has been printed, so no further copy is offered.
             in.ticketStatus = 2;
             in.isLastOrder = true;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"no print copy for an older order",
         [](Inputs& in) {
             // The same status on an older order hides the copy.
             in.ticketStatus = 1;
             in.isLastOrder = false;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"e-invoice printer: no invoice while open",
         [](Inputs& in) {
             // With an e-invoice driver on a fiscal printer, an open order keeps the invoice
             // command but hides its button.
             in.isFiscalPrinter = true;
             in.eInvoiceDriver = true;
         },
         {{&Decision::printInvoice, kHiddenRunnable}},
         {}},
        {"e-invoice printer: invoice once closed",
         [](Inputs& in) {
             // Closed, the invoice button shows even without lines, unlike the plain "print
             // invoice needs lines" row.
             in.isFiscalPrinter = true;
             in.eInvoiceDriver = true;
             in.open = false;
             in.hasLines = false;
         },
         {{&Decision::printInvoice, kShown}},
         {}},

        // ---- One row per condition of the table
        {"header inputs need an open document",
         [](Inputs& in) { in.open = false; },
         {},
         {{&Decision::headerEnabled, false}, {&Decision::waitressEnabled, false}, {&Decision::chitEnabled, false}}},
        {"waitress button only when shown",
         [](Inputs& in) { in.waitressVisible = false; },
         {},
         {{&Decision::waitressEnabled, false}, {&Decision::chitEnabled, true}}},
        {"chit field only when its panel is shown",
         [](Inputs& in) { in.chitPanelVisible = false; },
         {},
         {{&Decision::chitEnabled, false}, {&Decision::waitressEnabled, true}}},
        {"new order by its preference",
         [](Inputs& in) { in.showNewOrderButton = false; },
         {{&Decision::newOrder, kHiddenRunnable}},
         {}},
        {"client type on an open order",
         [](Inputs& in) { in.hasLines = false; },
         {{&Decision::clientType, kShown}},
         {}},
        {"client type: a quote hides it, still enabled",
         [](Inputs& in) { in.kind = 0; },
         {{&Decision::clientType, kHiddenRunnable}},
         {}},
        {"client type: off by preference",
         [](Inputs& in) { in.showClientTypeButton = false; },
         {{&Decision::clientType, kHidden}},
         {}},
        {"order type by its preference",
         [](Inputs& in) { in.showOrderTypeButton = false; },
         {{&Decision::orderType, kHiddenRunnable}},
         {}},
        {"order type on an order with lines", [](Inputs&) {}, {{&Decision::orderType, kShown}}, {}},
        {"print bill by its preference",
         [](Inputs& in) { in.showPrintBillButton = false; },
         {{&Decision::printBill, kHidden}},
         {{&Decision::actPrintBill, false}}},
        {"print bill not with a fiscal printer",
         [](Inputs& in) { in.isFiscalPrinter = true; },
         {{&Decision::printBill, kHidden}},
         {{&Decision::actPrintBill, false}}},
        {"print bill of a closed order needs right 18",
         [](Inputs& in) {
             // Printing a closed order's bill needs right 18; without it, both the button and
             // actPrintBill go.
             in.open = false;
             in.rights[18] = false;
         },
         {{&Decision::printBill, kHidden}},
         {{&Decision::actPrintBill, false}}},
        {"print copy needs tickets",
         [](Inputs& in) {
             // Even a newest order at status 1 gets no copy when tickets are off.
             in.ticketStatus = 1;
             in.isLastOrder = true;
             in.useTickets = false;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"print copy needs an administrator",
         [](Inputs& in) {
             // Only an administrator may print the copy.
             in.ticketStatus = 1;
             in.isLastOrder = true;
             in.isAdmin = false;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"print copy not with a fiscal printer",
         [](Inputs& in) {
             // A fiscal printer hides the copy, as it does the bill.
             in.ticketStatus = 1;
             in.isLastOrder = true;
             in.isFiscalPrinter = true;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"print copy needs lines",
         [](Inputs& in) {
             // An order without lines has no copy to print.
             in.ticketStatus = 1;
             in.isLastOrder = true;
             in.hasLines = false;
         },
         {{&Decision::printCopy, kHidden}},
         {}},
        {"print invoice needs lines",
         [](Inputs& in) { in.hasLines = false; },
         {{&Decision::printInvoice, kHiddenRunnable}},
         {}},
        {"print invoice with another fiscal printer",
         [](Inputs& in) { in.isFiscalPrinter = true; },
         {{&Decision::printInvoice, kShown}},
         {}},
        {"print invoice by its preference",
         [](Inputs& in) { in.showPrintInvoiceButton = false; },
         {{&Decision::printInvoice, kHiddenRunnable}},
         {}},
        {"create order not in flavour 2",
         [](Inputs& in) {
             // A quote in flavour 2 keeps the create command but hides its button.
             in.kind = 0;
             in.flavour = 2;
         },
         {{&Decision::createOrder, kHiddenRunnable}},
         {}},
        {"create order in flavour 3",
         [](Inputs& in) {
             // Flavour 3 shows the button, as flavour 1 does.
             in.kind = 0;
             in.flavour = 3;
         },
         {{&Decision::createOrder, kShown}},
         {}},
        {"create order needs lines",
         [](Inputs& in) {
             // A quote with no lines has nothing to turn into an order.
             in.kind = 0;
             in.hasLines = false;
         },
         {{&Decision::createOrder, kHiddenRunnable}},
         {}},
        {"open order needs right 16",
         [](Inputs& in) {
             // Reopening a closed order needs right 16 as well as being a cashier.
             in.open = false;
             in.rights[16] = false;
         },
         {{&Decision::openOrder, kHidden}},
         {}},
        {"open order needs a cashier",
         [](Inputs& in) {
             // An administrator with every right but who is not a cashier still cannot reopen.
             in.open = false;
             in.isCashier = false;
         },
         {{&Decision::openOrder, kHidden}},
         {}},
        {"open order not for an open order", [](Inputs&) {}, {{&Decision::openOrder, kHidden}}, {}},
        {"close order needs a cashier",
         [](Inputs& in) { in.isCashier = false; },
         {{&Decision::closeOrder, kHidden}},
         {{&Decision::actCloseOrder, false}}},
        {"close order for administrators only",
         [](Inputs& in) {
             // Admins-only close refuses a non-administrator even though they are a cashier.
             in.onlyAdminsCanCloseOrder = true;
             in.isAdmin = false;
         },
         {{&Decision::closeOrder, kHidden}},
         {{&Decision::actCloseOrder, false}}},
        {"close order: administrator with admins-only",
         [](Inputs& in) { in.onlyAdminsCanCloseOrder = true; },
         {{&Decision::closeOrder, kShown}},
         {{&Decision::actCloseOrder, true}}},
        {"split, divide, transfer by rights 4, 5, 6",
         [](Inputs& in) {
             // Rights 4 and 6 are cleared and 5 is kept, so split and transfer go while divide
             // stays: right 4 is split, 5 divide, 6 transfer.
             in.rights[4] = false;
             in.rights[6] = false;
         },
         {},
         {{&Decision::actSplitOrder, false}, {&Decision::actDivideOrder, true}, {&Decision::actTransferOrder, false}}},
        {"split, divide, transfer need lines",
         [](Inputs& in) { in.hasLines = false; },
         {},
         {{&Decision::actSplitOrder, false},
          {&Decision::actDivideOrder, false},
          {&Decision::actTransferOrder, false},
          {&Decision::actPrintNotifications, false}}},
        {"print notifications shown in the restaurant",
         [](Inputs& in) { in.flavour = 0; },
         {{&Decision::printNotifications, kShown}},
         {{&Decision::actPrintNotifications, true}}},
        {"print notifications hidden in retail, the command kept",
         [](Inputs&) {},
         {{&Decision::printNotifications, kHiddenRunnable}},
         {{&Decision::actPrintNotifications, true}}},
        {"choose commission needs right 7",
         [](Inputs& in) { in.rights[7] = false; },
         {{&Decision::chooseCommission, kHidden}},
         {}},
        {"note for administrators only",
         [](Inputs& in) {
             // The note setting hides only the note; change price, with the same user, stays
             // shown.
             in.onlyAdminsCanNoteItem = true;
             in.isAdmin = false;
         },
         {{&Decision::noteItem, kHidden}, {&Decision::changePrice, kShown}},
         {}},
        {"note by its preference", [](Inputs& in) { in.showNoteItem = false; }, {{&Decision::noteItem, kHidden}}, {}},
        {"change price for administrators only",
         [](Inputs& in) {
             // Admins-only price change hides only that command; the note is untouched.
             in.onlyAdminsCanChangePrice = true;
             in.isAdmin = false;
         },
         {{&Decision::changePrice, kHidden}, {&Decision::noteItem, kShown}},
         {}},
        {"change price by its preference",
         [](Inputs& in) { in.showChangePrice = false; },
         {{&Decision::changePrice, kHidden}},
         {}},
        {"change qty needs right 39", [](Inputs& in) { in.rights[39] = false; }, {{&Decision::changeQty, kHidden}}, {}},
        {"change qty by its preference",
         [](Inputs& in) { in.showChangeQty = false; },
         {{&Decision::changeQty, kHidden}},
         {}},
        {"refund item for administrators only",
         [](Inputs& in) {
             // Admins-only refund hides refund for a non-administrator.
             in.onlyAdminsCanRefundItem = true;
             in.isAdmin = false;
         },
         {{&Decision::refundItem, kHidden}},
         {}},
        {"refund item by its preference",
         [](Inputs& in) { in.showRefundItem = false; },
         {{&Decision::refundItem, kHidden}},
         {}},
        {"remove item for administrators only",
         [](Inputs& in) {
             // Hides remove item but not remove modifier: each admins-only setting guards just its
             // own command.
             in.onlyAdminsCanRemoveItem = true;
             in.isAdmin = false;
         },
         {{&Decision::removeItem, kHidden}, {&Decision::removeModifier, kShown}},
         {}},
        {"remove item by its preference",
         [](Inputs& in) { in.showRemoveItem = false; },
         {{&Decision::removeItem, kHidden}},
         {}},
        {"remove modifier for administrators only",
         [](Inputs& in) {
             // The reverse of the row above: the modifier setting leaves remove item shown.
             in.onlyAdminsCanRemoveModifier = true;
             in.isAdmin = false;
         },
         {{&Decision::removeModifier, kHidden}, {&Decision::removeItem, kShown}},
         {}},
        {"remove modifier by its preference",
         [](Inputs& in) { in.showRemoveModifier = false; },
         {{&Decision::removeModifier, kHidden}},
         {}},
        {"delete order by its setting",
         [](Inputs& in) { in.showDeleteOrder = false; },
         {{&Decision::deleteOrder, kHidden}},
         {}},
        {"delete order needs lines", [](Inputs& in) { in.hasLines = false; }, {{&Decision::deleteOrder, kHidden}}, {}},
        {"tax free by its preference",
         [](Inputs& in) { in.showTaxFreeButton = false; },
         {{&Decision::taxFree, kHiddenRunnable}},
         {}},
        {"tax free on an order with lines", [](Inputs&) {}, {{&Decision::taxFree, kShown}}, {}},
        {"more actions on a closed order",
         [](Inputs& in) { in.open = false; },
         {{&Decision::moreActions, kHiddenRunnable}},
         {}},
        {"help by its preference",
         [](Inputs& in) { in.showHelpButtons = false; },
         {{&Decision::help, kHiddenRunnable}},
         {}},
    };
    return cases;
}

} // namespace

class TestOrderCommands : public QObject {
    Q_OBJECT

private slots:
    // The row tag is the case name, so a failure reports which case failed.
    void decision_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].name) << int(i);
    }
    void decision() {
        QFETCH(int, index);
        // The index is stored as an int column and cast back to index the vector.
        const Case& c = Cases()[static_cast<size_t>(index)];
        // Each row starts from a fresh Base, so no change carries over from an earlier row.
        Inputs in = Base();
        c.setup(in);
        const Decision d = Decide(in);
        for (const auto& [field, expected] : c.commands) {
            // Reads the Command through the member pointer.
            const Command got = d.*field;
            // Command is compared with ==, so the message spells out both fields of the actual and
            // the expected value.
            QVERIFY2(got == expected, qPrintable(QStringLiteral("visible %1 enabled %2, expected %3 %4")
                                                     .arg(got.visible)
                                                     .arg(got.enabled)
                                                     .arg(expected.visible)
                                                     .arg(expected.enabled)));
        }
        // The flags are plain bools, so QCOMPARE can show the values itself.
        for (const auto& [field, expected] : c.flags)
            QCOMPARE(d.*field, expected);
    }

    // Every line command guarded by a right or an admins-only setting is refused exactly when hidden.
    void hiddenLineCommandsAreRefused() {
        // A non-administrator with no rights and every admins-only setting on. Each guarded
        // command must come out hidden and disabled, never hidden but runnable.
        Inputs in = Base();
        in.isAdmin = false;
        in.rights.fill(false);
        in.onlyAdminsCanNoteItem = in.onlyAdminsCanChangePrice = in.onlyAdminsCanRefundItem = true;
        in.onlyAdminsCanRemoveItem = in.onlyAdminsCanRemoveModifier = in.onlyAdminsCanDeleteOrder = true;
        const Decision d = Decide(in);
        for (const Command& c : {d.changePrice, d.changeQty, d.refundItem, d.removeItem, d.removeModifier, d.noteItem,
                                 d.chooseCommission, d.deleteOrder, d.openOrder})
            QVERIFY(c == kHidden);
        // The fully permitted administrator sees all of them. openOrder is left out because Base's
        // order is open.
        const Decision admin = Decide(Base());
        for (const Command& c : {admin.changePrice, admin.changeQty, admin.refundItem, admin.removeItem,
                                 admin.removeModifier, admin.noteItem, admin.chooseCommission, admin.deleteOrder})
            QVERIFY(c == kShown);
    }

    // isLastOrder is never set here: the result depends on ticketStatus and kind.
    void lastOrderAskedOnlyWhenItMatters() {
        Inputs in = Base();
        in.ticketStatus = 1;
        // Status 1 on an order: whether this is the newest order decides the copy.
        QVERIFY(PrintCopyNeedsLastOrder(in));
        in.ticketStatus = 0;
        // Status 0 offers no copy, so the question does not arise.
        QVERIFY(!PrintCopyNeedsLastOrder(in));
        in.ticketStatus = 1;
        in.kind = 0;
        // For a quote the answer is no, even at status 1.
        QVERIFY(!PrintCopyNeedsLastOrder(in));
    }

    void flaggedText() {
        // No lines give an empty text.
        QCOMPARE(FlaggedPanelText({}), QString());
        const QList<FlaggedLine> lines = {{7, QStringLiteral("T1"), QStringLiteral("Steak"), 2},
                                          {7, QStringLiteral("T1"), QStringLiteral("Salad"), 1},
                                          {9, QStringLiteral("T4"), QStringLiteral("Soup"), 1}};
        // Lines sharing their first value form one entry, "table (items)", and entries are joined
        // by ", ". A quantity of 2 shows as "2 Steak" while 1 shows no count.
        QCOMPARE(FlaggedPanelText(lines), QStringLiteral("T1 (2 Steak, Salad), T4 (Soup)"));
        // Two open orders on one table are two entries; a quantity below 1 shows no count.
        const QList<FlaggedLine> same = {{3, QStringLiteral("T2"), QStringLiteral("Fish"), 0.5},
                                         {5, QStringLiteral("T2"), QStringLiteral("Fish"), 3}};
        // Same table T2 but different first values gives two entries; 0.5 shows no count, while 3
        // does.
        QCOMPARE(FlaggedPanelText(same), QStringLiteral("T2 (Fish), T2 (3 Fish)"));
    }
};

// Runs without a GUI application; Decide and the text helpers work on plain values.
QTEST_GUILESS_MAIN(TestOrderCommands)
#include "tst_ordercommands.moc"
