#pragma once
// The payment window as the close-order flow and the deposits call it. The sales library installs the
// window at start-up; until then (and in tests) a null one answers "not paid".

namespace Services {

class IPaymentWindow {
public:
    virtual ~IPaymentWindow() = default;
    // Mode 0 order, 1 deposit. True when closed with OK and, for an order, nothing remains due.
    virtual bool Show_frmTakePayment(int orderId, int clientId, int mode) = 0;
};

class NullPaymentWindow : public IPaymentWindow {
public:
    bool Show_frmTakePayment(int, int, int) override { return false; }
};

IPaymentWindow& PaymentWindow();
IPaymentWindow* SetPaymentWindow(IPaymentWindow* window);

} // namespace Services
