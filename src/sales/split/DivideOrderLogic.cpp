/*
 * Reads the typed number of parts, divides the order in one transaction and turns the outcome into
 * the text to show. ParsePartsCount sorts the text into nothing, a count or too many. Divide first
 * reads the stored parts count so that a missing or already divided order is refused at once. It
 * then marks the order, saves its header totals and makes the copies, all in one transaction.
 * ResultMessage and TooManyPartsMessage give the texts the window shows.
 */
#include "sales/split/DivideOrderLogic.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/orders/OrderNumbers.h"
#include "core/text/Tr.h"
#include "sales/split/SplitOrderLogic.h"

namespace DivideOrder {

namespace {
QString dol(const char* text) { return QString::fromLatin1(text); }
} // namespace

PartsCount ParsePartsCount(const QString& text) {
    const QString t = text.trimmed();
    PartsCount r;
    if (t.isEmpty())
        return r;
    // Only ASCII digits pass, because QChar::isDigit also accepts digits of other scripts. After
    // trimming, " 4 " becomes "4", while "-4" or "4.5" stop here as Nothing.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return r; // letters, signs and fractions divide nothing
    bool ok = false;
    // A run of twenty nines cannot be converted, so ok is false and the kind becomes TooMany;
    // "300" converts but is above kMaxParts, so it is TooMany as well.
    const qlonglong n = t.toLongLong(&ok);
    // A run of digits too long for a number is too many parts as well.
    if (!ok || n > kMaxParts) {
        r.kind = PartsCount::TooMany;
        return r;
    }
    // "0" and "1" leave the kind at Nothing, while "3" gives Parts with 3.
    if (n >= 2) {
        r.kind = PartsCount::Parts;
        r.parts = static_cast<int>(n);
    }
    return r;
}

Result Divide(Db::Database& db, int orderId, int parts, const Totals::TotalsSettings& settings,
              const std::function<void(int copy)>& progress) {
    Result result;
    const QVariant stored =
        Db::Sql::value(db, dol("select partscount from SOrder where orderid=:orderid"), {{dol("orderid"), orderId}});
    if (!stored.isValid()) {
        result.outcome = Outcome::NoOrder;
        return result;
    }
    // This read only gives an early refusal. The conditional update inside the transaction still
    // guards against a division made in the meantime.
    if (stored.toInt() >= 2) {
        result.outcome = Outcome::AlreadyDivided;
        return result;
    }
    bool already = false;
    bool copyFailed = false;
    QString error;
    const bool divided = Db::TryInTransaction(
        db,
        [&] {
            // Marked only while still undivided: two tills dividing at once never both make copies.
            const int marked = Db::Sql::exec(db,
                                             dol("update SOrder set partscount=:partscount where orderid=:orderid and "
                                                 "(partscount is null or partscount < 2)"),
                                             {{dol("partscount"), parts}, {dol("orderid"), orderId}});
            // The mark reaches no row when another till has already marked the order or the row is
            // gone; both cases are reported as AlreadyDivided.
            if (marked != 1) {
                already = true;
                return false;
            }
            QString totalsError;
            // The totals are saved after the mark, so they are computed with the new parts count,
            // and the copies below carry these divided figures.
            if (!SplitOrder::SaveHeaderTotals(db, {orderId}, settings, &totalsError)) {
                error = totalsError;
                return false;
            }
            // The copies take the parts count and the divided totals with them.
            for (int copy = 1; copy < parts; ++copy) {
                if (progress)
                    progress(copy);
                // A zero id means the copy failed. Returning false rolls back the mark and every
                // copy made so far.
                if (DBLogic::CopyOrder(db, orderId) == 0) {
                    copyFailed = true;
                    return false;
                }
            }
            return true;
        },
        &error);
    if (divided) {
        result.outcome = Outcome::Divided;
        return result;
    }
    // already is set only by the mark check, so every other rollback, including a failed copy, is
    // reported as Failed.
    result.outcome = already ? Outcome::AlreadyDivided : Outcome::Failed;
    if (!copyFailed)
        result.error = error;
    return result;
}

QString TooManyPartsMessage() {
    return Tr(10005, dol("An order can be divided into %1 parts at most.")).arg(kMaxParts);
}

QString ResultMessage(const Result& result) {
    switch (result.outcome) {
    case Outcome::Divided: return QString();
    case Outcome::AlreadyDivided:
        return Tr(10000, dol("This order has already been divided. We cannot divide it second time."));
    case Outcome::NoOrder: return Tr(10003, dol("The order no longer exists; nothing was divided."));
    case Outcome::Failed: break;
    }
    QString text = Tr(10004, dol("The order could not be divided; nothing was changed."));
    if (!result.error.isEmpty())
        text += QLatin1Char('\n') + result.error;
    return text;
}

} // namespace DivideOrder
