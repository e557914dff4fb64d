#pragma once
// What the order dialogs decide, without windows: reading the discount box, the commission of a line,
// the worker chooser's lists and names, and deleting the closed orders of a period.

#include "sales/totals/OrderTotalsCalc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Db {
class Database;
}

namespace OrderDialogsLogic {

// ---- Discount entry
// The discount box's text for the state: the amount for an amount discount, the rate in percent for a
// percent discount, in the plain number format with the locale's decimal separator.
QString DiscountBoxText(const Totals::DiscountState& discount);
// Takes the box's text as a discount of the type (0 percent, 1 amount) into discount. An empty box is
// "0". A text that is no number, or a percentage outside 0..100, gives a translated message and leaves
// discount as it was: a discount the cashier believes given must never silently become none.
QString ApplyDiscountText(int type, const QString& text, Totals::DiscountState& discount);

// ---- Commission of an order line
struct CommissionLine {
    QString itemName;
    int itemId = 0;
    double itemPrice = 0; // the catalogue price, not the line's
    int workerId = 0; // 0 none
    QString workerName;
    int rate = 0; // whole percent, 0 none
};
// The line's item, worker and rate (the worker's last rate for the item when the line has none);
// nothing when there is no such line.
std::optional<CommissionLine> LoadCommissionLine(Db::Database& db, int lineId);
// The last rate the worker had for the item, rounded; 0 when none.
int LastCommissionRate(Db::Database& db, int itemId, int workerId);
// "First Last (Company)"; a missing part is left out with its separator, a company alone stands bare.
QString CommissionWorkerName(const QString& firstName, const QString& lastName, const QString& company);
// The commission of a rate on the item's catalogue price: RoundMoney(rate * price / 100).
double CommissionAmount(int rate, double itemPrice);
// The rate box's text as a rate: nothing for an empty box; a translated message in error for more than
// three digits or a rate above 100.
std::optional<int> ParseCommissionRate(const QString& text, QString& error);
// Writes worker, rate and amount into the line.
void WriteCommission(Db::Database& db, int lineId, int workerId, int rate, double itemPrice);

// ---- Worker chooser (mode 0 all workers, 1 waiters, 2 hostesses)
QString WorkerCaption(int mode);
QString WorkerListSql(int mode);
// The mode's workers whose first or last name contains :fpattern / :lpattern (LIKE, "\" escapes)
// or whose bar code equals :text, all in small letters.
QString WorkerSearchSql(int mode);
// The search text as matched: trimmed, ASCII capitals turned small.
QString WorkerSearchText(const QString& text);
// The LIKE pattern of a search text: the text itself matched anywhere.
QString WorkerSearchPattern(const QString& searchText);
// The chosen worker's name: first name, a blank and last name, trimmed.
QString ChosenWorkerName(const QString& firstName, const QString& lastName);

// ---- Deleting the closed orders of a period
// Orders and quotes closed between the first day's 00:00 and the second day's 23:59:59.999, by id.
QList<int> OrdersOfPeriod(Db::Database& db, const QDate& from, const QDate& to);
// The message when the period's second day is before its first; empty when the period is valid.
QString PeriodError(const QDate& from, const QDate& to);

struct PeriodDeletion {
    int deleted = 0;
    bool failed = false;
};
// Deletes the orders one by one, each in its own transaction (DBLogic::DeleteOrder), stopping at the
// first that fails; progress is told the count done after each. The order list is closed before and
// reopened after, on every path.
PeriodDeletion DeleteOrders(Db::Database& db, const QList<int>& orderIds, const std::function<void(int)>& progress,
                            const std::function<void()>& closeList, const std::function<void()>& reopenList);
// The message after a failure: how many orders were deleted before it.
QString DeletionStoppedText(int deleted);

} // namespace OrderDialogsLogic
