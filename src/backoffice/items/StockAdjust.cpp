/*
 * Carries out hand-made stock changes on the Items page: reading the on-hand figures, checking
 * typed quantity text, parsing the dialog's quantity and cost, and recording one movement through
 * the stock engine. In StockCommands, each command calls ask, which gets the texts from the
 * supplied asker and validates them, then record, which hands the movement to the engine. record
 * turns the engine's exceptions into prompt messages. AddStock uses change type 14, RemoveStock
 * uses 15 with a negated quantity, and UpdateStock picks between them by the sign of the
 * difference.
 */
#include "backoffice/items/StockAdjust.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/stock/StockBalance.h"
#include "core/text/Tr.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace StockAdjust {

OnHandFigures ReadOnHand(Db::Database& db, int itemId, int stockLocId) {
    // Whether the kept balance is read or the movements are summed depends on StockBalanceKept;
    // both give a quantity and a total value.
    const Stock::OnHand h = Stock::StockBalanceKept(db) ? Stock::ReadOnHand(db, itemId, stockLocId)
                                                        : Stock::SumOnHand(db, itemId, stockLocId);
    return {h.qty, h.value};
}

QList<std::pair<QString, double>> LocationQuantities(Db::Database& db, int itemId) {
    QList<std::pair<QString, double>> out;
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select l.name, b.onhqty from invbalance b join stockloc l on "
                                                 "l.stocklocid = b.stocklocid where b.itemid = ? order by l.name"),
                                  {itemId});
    while (q.next())
        out.append(std::make_pair(q.value(0).toString().trimmed(), Db::DecimalValue(Db::FieldValue(q, 1))));
    return out;
}

bool AcceptsQtyText(const QString& text) {
    // Only the first character of the locale's decimal point is used. With "." as the separator,
    // "12.5" is accepted, while "1.2.3" and "-3" are refused. Non-ASCII digits are rejected, and
    // an empty text passes.
    const QChar sep = QLocale().decimalPoint().at(0);
    int separators = 0;
    for (const QChar c : text) {
        if (c == sep)
            ++separators;
        else if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return separators <= 1;
}

QtyAndCost ReadQtyAndCost(const QString& qtyText, const QString& costText, double* qty, double* cost, QString* error) {
    double q = 0, c = 0;
    try {
        q = POSUtils::TextToFloat(qtyText.trimmed());
    } catch (const POSUtils::EConvertError&) {
        if (error)
            *error = Tr(8201, "The quantity '%1' is not a number.").arg(qtyText);
        return QtyAndCost::NotANumber;
    }
    // The amount parser drops what it cannot read ("two" would be 0): a cost must be written as a number.
    const QString costTrimmed = costText.trimmed();
    // The cost text must hold at least one digit and nothing but digits, ".", ",", "+", "-" and
    // blanks. "12,50" passes; "two" and "-" fail.
    const bool costIsNumber =
        std::any_of(costTrimmed.begin(), costTrimmed.end(), [](QChar ch) { return ch.isDigit(); }) &&
        std::all_of(costTrimmed.begin(), costTrimmed.end(), [](QChar ch) {
            return ch.isDigit() || ch == u'.' || ch == u',' || ch == u'+' || ch == u'-' || ch == u' ';
        });
    try {
        if (!costTrimmed.isEmpty() && !costIsNumber)
            throw POSUtils::EConvertError(costText);
        // A blank cost is 0 without calling the parser.
        c = costTrimmed.isEmpty() ? 0.0 : POSUtils::ParseAmount(costText);
    } catch (const POSUtils::EConvertError&) {
        if (error)
            *error = Tr(8202, "The cost '%1' is not a number.").arg(costText);
        return QtyAndCost::NotANumber;
    }
    // An infinite or NaN result is reported with the quantity message even when the cost caused
    // it.
    if (!std::isfinite(q) || !std::isfinite(c)) {
        if (error)
            *error = Tr(8201, "The quantity '%1' is not a number.").arg(qtyText);
        return QtyAndCost::NotANumber;
    }
    *qty = q;
    *cost = c;
    // The values are stored before the sign check, so a quantity of 0 or -2 still reaches *qty and
    // *cost with NotPositive.
    return q > 0 ? QtyAndCost::Ok : QtyAndCost::NotPositive;
}

bool StockCommands::ask(const Ask& askFor, const QString& caption, double* qty, double* cost) {
    QString qtyText, costText;
    // A missing asker counts as a cancel.
    if (!askFor || !askFor(caption, qtyText, costText))
        return false;
    QString error;
    switch (ReadQtyAndCost(qtyText, costText, qty, cost, &error)) {
    case QtyAndCost::Ok: return true;
    case QtyAndCost::NotPositive: return false; // a quantity of 0 records nothing, as Cancel
    case QtyAndCost::NotANumber: Services::Prompt().error(QString(), error); return false;
    }
    return false;
}

bool StockCommands::record(int itemId, int changeType, double qty, double cost) {
    try {
        m_engine.AddInvChange(itemId, changeType, qty, 0, cost, QString(), QDateTime());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    } catch (const std::exception& e) {
        Services::Prompt().error(QString(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool StockCommands::AddStock(int itemId, const Ask& askFor) {
    double qty = 0, cost = 0;
    if (!ask(askFor, QStringLiteral("Add to stock"), &qty, &cost))
        return false;
    return record(itemId, 14, qty, cost);
}

bool StockCommands::RemoveStock(int itemId, const Ask& askFor) {
    double qty = 0, cost = 0;
    if (!ask(askFor, QStringLiteral("Remove from stock"), &qty, &cost))
        return false;
    // The on-hand check comes before anything is recorded; a refusal is shown and nothing is
    // written.
    if (!m_engine.OnHandExceeds(itemId, qty)) {
        Services::Prompt().error(QString(), Tr(908, "Cannot remove from stock this quantity"));
        return false;
    }
    // A removal is recorded as a negative quantity.
    return record(itemId, 15, -qty, cost);
}

bool StockCommands::UpdateStock(int itemId, const Ask& askFor) {
    double newQty = 0, newValue = 0;
    if (!ask(askFor, QStringLiteral("Total On Hand Qty and New Cost"), &newQty, &newValue))
        return false;
    const OnHandFigures now = ReadOnHand(m_db, itemId, POSUtils::StockLocationId());
    // For example, with 10 on hand worth 50, typing 12 and 80 gives d = 2 and a unit cost of (80 -
    // 50) / 2 = 15, recorded as type 14. Typing 8 and 30 gives d = -2 and a unit cost of (30 - 50)
    // / -2 = 10, recorded as type 15.
    const double d = newQty - now.qty;
    // No change of quantity leaves nothing to spread the change of value over (the stored quantities are
    // single-precision, so "the same" allows for their rounding).
    if (std::fabs(d) < 1e-6 * std::max(1.0, std::fabs(newQty))) {
        Services::Prompt().error(
            QString(), Tr(8203, "The quantity on hand is %1 already: type another quantity to update the stock.")
                           .arg(POSUtils::FormatQty(now.qty)));
        return false;
    }
    // Past the check above, d is not near zero, and its sign carries straight into the recorded
    // quantity.
    const double unitCost = (newValue - now.cost) / d;
    return record(itemId, d > 0 ? 14 : 15, d, unitCost);
}

} // namespace StockAdjust
