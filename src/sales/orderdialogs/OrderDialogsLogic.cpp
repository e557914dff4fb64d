/*
 * Holds the widget-free rules behind the order dialogs: parsing and applying a discount entry,
 * loading, parsing and writing a line's commission, building the worker chooser's SQL and search
 * text, and finding and deleting the orders of a period. The functions that touch the database run
 * their own queries on the Db::Database given, and nothing here keeps state between calls.
 */
#include "sales/orderdialogs/OrderDialogsLogic.h"

#include "core/db/LikePattern.h"
#include "core/db/Sql.h"
#include "core/money/ConvertError.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace OrderDialogsLogic {

namespace {
QString odlText(const char* text) { return QString::fromLatin1(text); }

// Rates are rounded to the nearest whole percent, with halves going away from zero: 12.5 becomes
// 13.
int odlRoundRate(double rate) { return static_cast<int>(std::lround(rate)); }

// The dot is replaced by the locale's decimal separator when that is one character, so 12.5 shows
// as "12,5" under a comma locale.
QString odlLocalePlain(double value) {
    QString text = ExSysUtils::FloatToStrDot(value);
    const QString sep = QLocale().decimalPoint();
    if (sep.size() == 1)
        text.replace(QLatin1Char('.'), sep);
    return text;
}
} // namespace

// ---- Discount entry

QString DiscountBoxText(const Totals::DiscountState& discount) {
    // Type 1 shows the amount as is; any other type shows the stored fraction as a percent, so a
    // rate of 0.15 shows as "15".
    return odlLocalePlain(discount.type == 1 ? discount.amount : discount.rate * 100.0);
}

QString ApplyDiscountText(int type, const QString& text, Totals::DiscountState& discount) {
    // An empty box counts as 0, which clears the discount.
    const QString box = text.trimmed().isEmpty() ? odlText("0") : text.trimmed();
    double value = 0;
    try {
        // Type 1 parses as a money amount and any other type as a plain number. Either parse may
        // throw EConvertError, which becomes the message quoting the raw text.
        value = type == 1 ? POSUtils::ParseAmount(box) : POSUtils::TextToFloat(box);
    } catch (const POSUtils::EConvertError&) {
        return Tr(9200, odlText("\"%1\" is not a valid discount. Nothing was changed.")).arg(text);
    }
    // NaN, infinity and negatives are rejected, and percentages above 100 are too, though amounts
    // have no upper bound. discount is untouched on every error path, and an empty return means
    // success: type 0 with "15" sets rate to 0.15.
    if (!std::isfinite(value) || value < 0)
        return Tr(9200, odlText("\"%1\" is not a valid discount. Nothing was changed.")).arg(text);
    if (type != 1 && value > 100)
        return Tr(9201, odlText("A discount cannot be more than 100 %. Nothing was changed."));
    discount.type = type;
    if (type == 1)
        discount.amount = value;
    else
        discount.rate = value / 100.0;
    return {};
}

// ---- Commission

QString CommissionWorkerName(const QString& firstName, const QString& lastName, const QString& company) {
    // Parts are joined with single spaces only where both are present, and the company is added in
    // brackets. "Ann", "Lee", "Firm" gives "Ann Lee (Firm)", and only "Firm" gives "Firm".
    QString name = firstName.trimmed();
    const QString last = lastName.trimmed();
    if (!last.isEmpty())
        name += (name.isEmpty() ? QString() : odlText(" ")) + last;
    const QString firm = company.trimmed();
    if (!firm.isEmpty())
        name = name.isEmpty() ? firm : name + odlText(" (") + firm + odlText(")");
    return name;
}

// A rate of 10 on a price of 25.00 gives 2.50, after RoundMoney.
double CommissionAmount(int rate, double itemPrice) { return POSUtils::RoundMoney(rate * itemPrice / 100.0); }

int LastCommissionRate(Db::Database& db, int itemId, int workerId) {
    // Takes the newest line, the highest menuitemid, for the same item and hostess that has a
    // rate; gives 0 when there is none.
    QSqlQuery q = Db::Sql::select(db,
                                  odlText("select first 1 comrate from menuitem where itemid=:itemid and "
                                          "hostessid=:workerid and not comrate is null order by menuitemid desc"),
                                  {{odlText("itemid"), itemId}, {odlText("workerid"), workerId}});
    return q.next() ? odlRoundRate(q.value(0).toDouble()) : 0;
}

std::optional<CommissionLine> LoadCommissionLine(Db::Database& db, int lineId) {
    QSqlQuery q =
        Db::Sql::select(db,
                        odlText("select item.name, item.itemid, item.price, menuitem.hostessid, menuitem.comrate "
                                "from item inner join menuitem  on item.itemid=menuitem.itemid where "
                                "menuitem.menuitemid=:menuitemid"),
                        {{odlText("menuitemid"), lineId}});
    if (!q.next())
        return std::nullopt;
    CommissionLine line;
    line.itemName = q.value(0).toString();
    line.itemId = q.value(1).toInt();
    line.itemPrice = q.value(2).toDouble();
    // A null hostess or rate becomes 0.
    line.workerId = q.value(3).isNull() ? 0 : q.value(3).toInt();
    line.rate = q.value(4).isNull() ? 0 : odlRoundRate(q.value(4).toDouble());
    if (line.workerId != 0) {
        QSqlQuery w =
            Db::Sql::select(db,
                            odlText("select worker.fname, worker.lname, worker.company from worker inner join "
                                    "menuitem on worker.workerid=menuitem.hostessid where "
                                    "menuitem.menuitemid=:menuitemid"),
                            {{odlText("menuitemid"), lineId}});
        if (w.next())
            line.workerName = CommissionWorkerName(w.value(0).toString(), w.value(1).toString(), w.value(2).toString());
        // A line with a worker but no rate takes that worker's last rate for the item as a
        // suggestion.
        if (line.rate == 0)
            line.rate = LastCommissionRate(db, line.itemId, line.workerId);
    }
    return line;
}

std::optional<int> ParseCommissionRate(const QString& text, QString& error) {
    error.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only one to three ASCII digits pass. "42" and "100" give their values; "101", "1000", "5.5"
    // and "-1" set the error. Empty text gives nullopt with the error cleared, which callers treat
    // as nothing entered.
    bool digits = t.size() <= 3;
    for (QChar c : t)
        digits = digits && c.isDigit() && c.unicode() < 128;
    const int rate = digits ? t.toInt() : 0;
    if (!digits || rate > 100) {
        error = Tr(9202, odlText("The commission rate must be a whole number from 0 to 100."));
        return std::nullopt;
    }
    return rate;
}

void WriteCommission(Db::Database& db, int lineId, int workerId, int rate, double itemPrice) {
    // Hostess, rate and amount are written in one update, with the amount taken from the price
    // given.
    Db::Sql::exec(db,
                  odlText("update menuitem set hostessid=:workerid, comrate=:comrate, comamount=:comamount where "
                          "menuitemid=:menuitemid"),
                  {{odlText("workerid"), workerId},
                   {odlText("comrate"), rate},
                   {odlText("comamount"), CommissionAmount(rate, itemPrice)},
                   {odlText("menuitemid"), lineId}});
}

// ---- Worker chooser

QString WorkerCaption(int mode) {
    switch (mode) {
    case 1: return Tr(415, odlText("Choose waitress"));
    case 2: return Tr(433, odlText("Choose hostess"));
    // Any mode other than 1 or 2 means all workers, and this caption is not translated.
    default: return odlText("Choose worker");
    }
}

QString WorkerListSql(int mode) {
    switch (mode) {
    case 1: return odlText("select * from worker where iswaitress='1' order by lname");
    case 2: return odlText("select * from worker where ishostess='1' order by lname");
    default: return odlText("select * from worker order by lname");
    }
}

QString WorkerSearchSql(int mode) {
    // Names match case-insensitively anywhere within them through the pattern. The bar code must
    // equal the search text after lowering. Each name has its own parameter, both set to the same
    // pattern.
    const QString match =
        odlText("(lower(fname) like :fpattern escape '\\' or lower(lname) like :lpattern escape '\\' or "
                "lower(barcode) = :text)");
    QString where;
    if (mode == 1)
        where = odlText("iswaitress='1' and ");
    else if (mode == 2)
        where = odlText("ishostess='1' and ");
    return odlText("select * from worker where ") + where + match + odlText(" order by lname");
}

QString WorkerSearchText(const QString& text) {
    QString t = text.trimmed();
    // Only ASCII A-Z are lowered: "ANN" becomes "ann", and other characters stay as they are.
    for (QChar& c : t)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return t;
}

QString WorkerSearchPattern(const QString& searchText) {
    // The escaped text is wrapped in % so it matches anywhere in the name.
    return odlText("%") + Db::EscapeLike(searchText) + odlText("%");
}

QString ChosenWorkerName(const QString& firstName, const QString& lastName) {
    // Trimming removes the joining space when a part is empty: "" and "Lee" give "Lee".
    return (firstName + odlText(" ") + lastName).trimmed();
}

// ---- Deleting the orders of a period

QList<int> OrdersOfPeriod(Db::Database& db, const QDate& from, const QDate& to) {
    // Covers whole days, both ends included: from midnight on from to the last millisecond of to.
    QSqlQuery q = Db::Sql::select(
        db, odlText("select orderid from SOrder where edate Between :sdate and :edate order by orderid"),
        {{odlText("sdate"), QDateTime(from, QTime(0, 0))}, {odlText("edate"), QDateTime(to, QTime(23, 59, 59, 999))}});
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

QString PeriodError(const QDate& from, const QDate& to) {
    // Equal dates are valid and mean a single day.
    return to < from ? Tr(294, odlText("Specified period in Between condition is invalid")) : QString();
}

PeriodDeletion DeleteOrders(Db::Database& db, const QList<int>& orderIds, const std::function<void(int)>& progress,
                            const std::function<void()>& closeList, const std::function<void()>& reopenList) {
    PeriodDeletion result;
    // The list is closed before the loop and reopened both on normal exit and on an exception,
    // which is then rethrown.
    if (closeList)
        closeList();
    try {
        for (int orderId : orderIds) {
            // Stops at the first order DeleteOrder reports as failed, without undoing earlier
            // ones. result.deleted counts them, and progress receives that count after each
            // deletion.
            if (!DBLogic::DeleteOrder(db, orderId)) {
                result.failed = true;
                break;
            }
            ++result.deleted;
            if (progress)
                progress(result.deleted);
        }
    } catch (...) {
        if (reopenList)
            reopenList();
        throw;
    }
    if (reopenList)
        reopenList();
    return result;
}

QString DeletionStoppedText(int deleted) {
    return Tr(9203,
              odlText("Deleting stopped at an order that could not be deleted. %1 orders were deleted before it."))
        .arg(deleted);
}

} // namespace OrderDialogsLogic
