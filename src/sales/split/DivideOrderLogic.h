#pragma once
// Dividing an order into equal parts, one per guest: the order is marked with its parts count and
// copied so that there is one order per part; the totals divide every line of a divided order by
// its parts count, and its lines can no longer be changed. No widgets: the Divide Order window asks
// the number and shows the progress.
//
// The parts count and every copy are written in one transaction: a failure leaves the order as it
// was, never marked for five parts with two copies made.

#include "sales/totals/OrderTotalsCalc.h"

#include <QString>
#include <functional>

namespace Db {
class Database;
}

namespace DivideOrder {

inline constexpr int kMaxParts = 255; // the parts count is one byte

// The number typed into the parts field.
struct PartsCount {
    enum Kind { Nothing, Parts, TooMany } kind = Nothing; // Nothing: not a number, or below 2
    int parts = 0;
};
PartsCount ParsePartsCount(const QString& text);

enum class Outcome { Divided, AlreadyDivided, NoOrder, Failed };
struct Result {
    Outcome outcome = Outcome::Failed;
    QString error; // the database's message of a failure (empty when the copy has shown its own)
};

// Divides the order into parts (2 to kMaxParts): parts count, its header totals, parts - 1 copies.
// progress (may be empty) is told the number of the copy about to be made, 1 to parts - 1. Shows
// nothing itself except what the order copy shows of its own failure.
Result Divide(Db::Database& db, int orderId, int parts, const Totals::TotalsSettings& settings,
              const std::function<void(int copy)>& progress = {});

// The message for a number above kMaxParts.
QString TooManyPartsMessage();
// The message to show for a result, empty for a division that was done.
QString ResultMessage(const Result& result);

} // namespace DivideOrder
