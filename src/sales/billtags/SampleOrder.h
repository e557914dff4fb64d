#pragma once
// The made-up order that the bill configuration's preview prints: two lines in two categories, each
// carrying every tax the shop has switched on, the totals worked out by the order totals, and one cash
// payment that leaves change. It exists only in memory; the shop's names (taxes, the cash pay option
// is not looked up) and settings come from the program-wide records, as for a real bill.

#include "core/services/OrderBillTags.h"
#include "sales/billtags/OrderSnapshot.h"

#include <QDateTime>

namespace Db {
class Database;
}

namespace BillTags {

// The sample as an order snapshot, with its totals, stamped at the moment given.
OrderSnapshot SampleOrderSnapshot(const QDateTime& now, int printMode);

// The sample as the bill renderer takes it: its lines, totals and tag passes over the snapshot. db answers
// the look-ups the order tags make (loyalty totals, client activity); the sample has no client, so they
// find nothing of it.
Services::SampleOrder MakeSampleOrder(const OrderSnapshot& sample, std::function<Db::Database&()> db);

} // namespace BillTags
