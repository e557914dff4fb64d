#pragma once
// The order screen as the core and the main window see it: the current order or quote and the few
// routines the order operations and the page model call on it. The sales library's order screen
// implements it; until it is installed (and in tests) a null screen with no order stands in.

#include <QString>

#include <functional>

namespace Services {

class IOrderScreen {
public:
    virtual ~IOrderScreen() = default;
    virtual bool available() const { return true; }

    // The current document: id 0 when none; kind 1 order, 0 quote.
    virtual int OrderId() const = 0;
    virtual void SetOrderId(int orderId) = 0;
    virtual int OrderKind() const = 0;
    virtual void SetOrderKind(int kind) = 0;
    virtual int OrderTypeId() const = 0;
    virtual void SetOrderType(int orderTypeId) = 0;
    virtual int TableId() const = 0;
    virtual void SetTableId(int tableId) = 0;

    // Command state read by the order operations.
    virtual bool AddToOrderEnabled() const = 0;
    virtual bool RemoveItemVisible() const = 0;
    virtual bool CanChangeItems() const = 0;
    virtual bool OrderIsClosed() const = 0;
    // Runs add (puts a line on the current order, returns its id or -1) with the order row locked, when
    // the order is still as the screen showed it; otherwise the screen says why and nothing is added.
    // The line id, -1 when none was added.
    virtual int AddLineLocked(const std::function<int()>& add) { return add(); }

    // Starts a new document (client 0 = none) and loads it.
    virtual void MakeNewOrder(int clientId) = 0;
    virtual void GetOrder() = 0;
    virtual void UpdateButtons() = 0;
    virtual void CalcTotal() = 0;
    virtual void ShowFlaggedOrders() = 0;
    virtual void FocusTablesBox() = 0;
    virtual void ScrollToLastLine() = 0;
    // The Close Order command: checks, payment, bill, closing; no result (the main window looks at
    // the screen afterwards).
    virtual void CloseOrderFlow() {}
    // The Open Order command: reopens the closed order on screen (the close-order side provides it).
    virtual void ReopenOrderFlow() {}
    // Bill state read and set by the bill renderer: TicketStatus 0 not printed, 1 printed, 2 copy;
    // PrintMode 0 ticket, 1 bill, 2 HTML document.
    virtual int TicketStatus() const { return 0; }
    virtual void SetTicketStatus(int status) { (void)status; }
    virtual int PrintMode() const { return 0; }
    virtual void SetPrintMode(int mode) { (void)mode; }
    // Writes the current order's header to SOrder.
    virtual void UpdateOrder() {}
    // Saves an open document's header as the screen holds it; false (after a message) when it failed.
    virtual bool UpdateAll() { return true; }
    virtual bool OrderOpened() const { return false; }
    // The second electronic journal applies to the current order.
    virtual bool IsFCOrderType() const { return false; }
    // The order model's net unit price of a line (ticket numbering on); 0 when it has none.
    virtual double NetPriceOf(int lineId) const {
        (void)lineId;
        return 0;
    }

    // Whether the screen is shown, and whether the tables box holds the focus (line removal by key
    // is refused then: the key belongs to the box).
    virtual bool IsShown() const { return false; }
    virtual bool TablesBoxHasFocus() const { return false; }

    // The flagged panel mirrors the customer display's text when PoleOnFlagged is on.
    virtual void SetFlaggedPanelText(const QString& text) { (void)text; }

    // Leaves the current document as hiding the screen does (its header saved), while the database is
    // still open: every way out of the program and the log-off run it before the connection may go.
    virtual void SaveBeforeLeaving() {}
};

class NullOrderScreen : public IOrderScreen {
public:
    bool available() const override { return false; }
    int OrderId() const override { return 0; }
    void SetOrderId(int) override {}
    int OrderKind() const override { return 1; }
    void SetOrderKind(int) override {}
    int OrderTypeId() const override { return 0; }
    void SetOrderType(int) override {}
    int TableId() const override { return 0; }
    void SetTableId(int) override {}
    bool AddToOrderEnabled() const override { return false; }
    bool RemoveItemVisible() const override { return false; }
    bool CanChangeItems() const override { return false; }
    bool OrderIsClosed() const override { return false; }
    void MakeNewOrder(int) override {}
    void GetOrder() override {}
    void UpdateButtons() override {}
    void CalcTotal() override {}
    void ShowFlaggedOrders() override {}
    void FocusTablesBox() override {}
    void ScrollToLastLine() override {}
};

IOrderScreen& OrderScreen();
// Installs an order screen (not owned); nullptr restores the null one. Returns the previous one.
IOrderScreen* SetOrderScreen(IOrderScreen* screen);

} // namespace Services
