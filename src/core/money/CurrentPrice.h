#pragma once
// The price of an item or modifier under its price schedules.

#include <QDateTime>

namespace Db {
class Database;
}

namespace POSUtils {

// The price of the first schedule (lowest key) in force at now: its weekday flag is "1", today lies in
// its date range (both ends included) when it has one, and the time of day in its time range when it
// has one. A schedule with only one end of a range set never applies. No schedule: the given price.
// Schedule times are stored as times of day on 1899-12-30.
double CurrentPrice(Db::Database& db, int id, bool isModifier, double price, const QDateTime& now);
double CurrentPrice(Db::Database& db, int id, bool isModifier, double price);

} // namespace POSUtils
