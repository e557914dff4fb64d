#pragma once
// The printable reports on clients and payments: sales of items by client (32), the journal with client
// types and commissions (50), sales by client with payment method (52), sales of clients by client type
// (54) and the cash report (55). RegisterClientReports() puts them in the report registry.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterClientReports();

namespace PrintableSales {

// The items the client :clientid bought, per day and item: "Date", Date1 (the day number), Name,
// Orders, Subtotal, Qty (signed), in day and name order.
QString ClientItemsSql(const ReportRunContext& c);
// One row per order line: "Date", Name (the order's client type, empty without one), ItemName, Qty,
// Subtotal (price with the line's modifiers), Total (the line gross), Commission (rate), in order.
QString JournalClientTypesSql(const ReportRunContext& c);
// One row per order of a client: OrderId, OrderNo, "Date", Total, Name, by date.
QString ClientOrdersSql(const ReportRunContext& c);
// Every client type: Name, clienttypeid, by name.
QString ClientTypesSql(const ReportRunContext& c);
// One row per cash payment (pay option media type 1) for an order or its tips: Orders (order id),
// OrderNo, TotalPaid, TotalChange, TotalNet, by order number.
QString CashPaymentsSql(const ReportRunContext& c);

} // namespace PrintableSales

} // namespace Reports
