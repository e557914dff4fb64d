/*
 * Keeps the installed payment window; the null window stands in until installation and after
 * SetPaymentWindow(nullptr), so payments report not paid.
 */
#include "core/services/PaymentWindow.h"

namespace Services {

namespace {
NullPaymentWindow g_nullPaymentWindow;
IPaymentWindow* g_paymentWindow = &g_nullPaymentWindow;
} // namespace

IPaymentWindow& PaymentWindow() { return *g_paymentWindow; }

IPaymentWindow* SetPaymentWindow(IPaymentWindow* service) {
    IPaymentWindow* previous = g_paymentWindow;
    g_paymentWindow = service ? service : &g_nullPaymentWindow;
    return previous;
}

} // namespace Services
