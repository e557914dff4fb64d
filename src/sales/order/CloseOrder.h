#pragma once
// Closing and reopening the order screen's current order, without widgets.
//
// The database half (CloseOrderRow) is one transaction: the order row, its lines, its order and tips
// payments, the client's loyalty points and turnover discount commit together or not at all. The
// flow (TCloseOrder::CloseOrderFlow) checks the order, takes the payment through the payment window
// service, prints the bill through the bill printing service, closes the order, posts its stock in a
// second transaction, starts the receipt mail and moves the screen on. The close commits a stock-due
// marker that the posting clears, so stock a dying till or a failed posting left unposted is posted
// again later (DBLogic::PostDueStock).

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Db {
class Database;
}
namespace Services {
class IPOSPrinter;
}
class TOrderScreenLogic;

namespace Order {

// The end date an order had when it was last reopened (invalid: none). A close keeps it with
// KeepOldOrderEDate and forgets it then.
QDateTime& OldOrderEDate();

struct CloseOrderInput {
    int orderId = 0;
    bool close = true; // false: reopen
    int ticketStatus = 0;
    int workstationId = 0;
    QDateTime now; // the end date of a close; invalid: the current time
    // The order's payments must cover its total; false on a till that takes no payments.
    bool paymentsRequired = true;
    // The receipt printer, asked whether its fiscal driver is the e-invoice kind (none: it is not).
    const Services::IPOSPrinter* printer = nullptr;
};

// Closes (status 1, end date, lines 8, order and tips payments 1, loyalty points, turnover discount,
// and with UseInventoryModule the order's stock-due marker at the till's stock location) or reopens
// (status 0, no end date, lines 2, payments 0, turnover discount) the order in one transaction, then
// logs the close (event 4). A close locks the order row, recomputes the totals from the lines as they
// stand and writes them with the close (the loyalty points too); whatever a screen showed, an order
// whose payments do not cover that total is refused. False, with nothing changed and
// the reason in error, when the close was refused or any statement failed.
bool CloseOrderRow(Db::Database& db, const CloseOrderInput& input, QString* error = nullptr);

} // namespace Order

class TCloseOrder {
public:
    // What the order screen does around the flow; unset hooks do the plain logic's part or nothing.
    struct Hooks {
        std::function<void()> chooseOrderType; // order-type chooser
        std::function<void()> chooseClientType; // client-type chooser
        std::function<void()> chooseClient; // client chooser
        std::function<void()> printInvoice; // the invoice after the close
        std::function<bool()> updateAll; // header save (the window collects its fields first)
        std::function<void()> tablesChange; // moves the screen on
        std::function<void()> refreshOrder; // after the payment window (default POSUtils::RefreshOrder)
        // Posts the closed order's stock when it is still due; false when it could not. Default
        // DBLogic::PostDueOrderInventory.
        std::function<bool(Db::Database&, int)> postInventory;
    };

    explicit TCloseOrder(TOrderScreenLogic& logic, Hooks hooks = {});

    // UseTickets is on and the order type's code is exactly "f" or "c".
    bool IsFCOrderType();
    // The database half for the current order, then the screen's open state. False (after the
    // database's message, screen state unchanged) when it failed.
    bool CloseOrder(bool close);
    // The Close Order command.
    void CloseOrderFlow();
    // The Open Order command: reopens a closed order of a cashier with right 16 and reloads it.
    void OpenOrder();

private:
    bool clientRequired(double total);
    std::optional<int> RequiredClient(double total);
    bool TakePayment(int clientId);
    bool PrintClosingBill(bool fiscal, bool& withoutBill);
    void PostClosedStock(int orderId);
    TOrderScreenLogic& m_logic;
    Hooks m_hooks;
};
