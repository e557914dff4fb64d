#pragma once
// Program-wide state of the sale in progress that the payment window, the card gateways and the bill
// tags share: the current order's totals, the payment figures and the card transaction. User-interface
// thread only; a test installs its own with ScopedSalesState.

#include "core/state/CardTransData.h"
#include "core/state/OrderTotals.h"

#include <QDateTime>

namespace POSUtils {

struct SalesState {
    TCardTransData CardTransData;
    // Replaced as a whole by a complete totals calculation, never field by field.
    OrderTotals Totals;
    // The amount due for the order on screen (Totals.OrderTotal, copied there by every publish).
    double OrderTotal = 0;
    // Payment figures written by the payment window, shown by the customer display.
    double PaidTotal = 0;
    double ChangeTotal = 0;
    double NetTotal = 0;
    double LastPaid = 0;
    double LastChange = 0;
    double LastNet = 0;
    double RemainingDue = 0;
    // The end date an order had when it was reopened (null: none); with KeepOldOrderEDate its payments
    // and its second closing keep that date.
    QDateTime OldOrderEDate;
};

SalesState& Sales();

inline TCardTransData& CardTransData() { return Sales().CardTransData; }
inline const OrderTotals& CurrentOrderTotals() { return Sales().Totals; }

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
