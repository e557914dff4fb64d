#pragma once
// The command server (port 8001): another program on the local network posts "pn," and an order id,
// and this workstation shows the order list, opens that order on the order page and prints its kitchen
// and bar notifications. Every request is answered "OK", whatever happened; other commands, a GET and
// an order id that is no number or names no order do nothing more.
//
// While the user is inside a modal dialog (the busy hook), the command waits and runs when the dialog
// has closed: opening another order under a payment or a message would change the order the dialog
// works on.

#include "exchange/http/WebServer.h"

#include <QTimer>
#include <deque>
#include <functional>

namespace Db {
class Database;
}

class TAPIServer : public TWebServer {
    Q_OBJECT
public:
    struct Hooks {
        // The program's connection; nullptr when there is none.
        std::function<Db::Database*()> database;
        // The main window's Orders command: the order list page.
        std::function<void()> showOrders;
        // Opens the order on the order page: order id, kind (1 order), table id.
        std::function<void(int orderId, int kind, int tableId)> showOrder;
        // The main window's Print Notifications command, on the order page's order.
        std::function<void()> printNotifications;
        // True while a command must wait (a modal dialog is open).
        std::function<bool()> busy;
    };

    // Port 8001.
    explicit TAPIServer(Hooks hooks, QObject* parent = nullptr);

    // Commands still waiting for the user to leave a dialog.
    int WaitingCommands() const { return int(m_waiting.size()); }

protected:
    void HandleRequest(const TWebRequest& request, TWebResponse& response) override;

private:
    void runWaiting();
    void printOrder(int orderId);

    Hooks m_hooks;
    std::deque<int> m_waiting;
    QTimer m_retry;
};
