#pragma once
// Program-wide state of the sale in progress that the payment window, the card gateways and the bill
// tags share. User-interface thread only; a test installs its own with ScopedSalesState.

#include "core/state/CardTransData.h"

namespace POSUtils {

struct SalesState {
    TCardTransData CardTransData;
    // The amount due for the order on screen, recomputed after every change.
    double OrderTotal = 0;
    // Payment figures written by the payment window, shown by the customer display.
    double PaidTotal = 0;
    double ChangeTotal = 0;
    double NetTotal = 0;
    double LastPaid = 0;
    double LastChange = 0;
    double LastNet = 0;
    double RemainingDue = 0;
};

SalesState& Sales();

inline TCardTransData& CardTransData() { return Sales().CardTransData; }

// A fresh state for a scope (tests), the previous one back at scope end.
class ScopedSalesState {
public:
    ScopedSalesState() : m_saved(Sales()) { Sales() = SalesState{}; }
    ~ScopedSalesState() { Sales() = m_saved; }
    ScopedSalesState(const ScopedSalesState&) = delete;
    ScopedSalesState& operator=(const ScopedSalesState&) = delete;
private:
    SalesState m_saved;
};

} // namespace POSUtils
