#pragma once
// The totals of any order read from the database: the order row, its lines with their item flags, all
// its modifiers in one statement, the order type, client type, waitress and worker tips rates and the
// tips payments, then the plain calculation. Publishing puts a complete result into the program-wide
// current-order totals in one assignment, so a failed read leaves the previous totals as they were.
// Database failures throw Db::SqlError to the caller.

#include "sales/totals/OrderTotalsCalc.h"

namespace Db {
class Database;
}

namespace Totals {

// The inputs of one order: discount state from its row (type, disc_perc / 100, discount), open when
// its status is 0; an order id without a row (0: a new empty order) gives an open order without lines.
// The worker tips rate is the logged-on worker's.
TotalsInput LoadTotalsInput(Db::Database& db, int orderId, const TotalsSettings& settings);

// The close's read of an order inside its transaction: locks the order row until the transaction ends
// and reads the same inputs without the lines' and modifiers' texts (the figures come out the same),
// with the sum of the order payments (paid-for kind 0). found is false when there is no such order.
struct LockedFigures {
    bool found = false;
    TotalsInput input;
    double orderPayments = 0;
};
LockedFigures LockAndLoadTotalsFigures(Db::Database& db, int orderId, const TotalsSettings& settings);

// LoadTotalsInput then CalcTotals; publishes nothing.
TotalsResult CalcOrderTotals(Db::Database& db, int orderId, const TotalsSettings& settings);

// Replaces the program-wide current-order totals (discount state included) with a complete result.
void PublishTotals(const POSUtils::OrderTotals& totals);

} // namespace Totals
