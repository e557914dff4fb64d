#include "sales/giftcards/GiftCardStore.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"

namespace GiftCards {

std::optional<UsableCard> FindUsableCard(Db::Database& db, const QString& code) {
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral("select giftcardid, code, sdate, amount, balance from giftcard "
                       "where code = :code and edate is null and not sdate is null order by giftcardid"),
        {{QStringLiteral("code"), code}});
    if (!q.next())
        return std::nullopt;
    UsableCard card;
    card.id = q.value(0).toInt();
    card.code = q.value(1).toString();
    card.salesDate = q.value(2).toDateTime();
    card.amount = Db::DecimalValue(Db::FieldValue(q, 3));
    card.balance = Db::DecimalValue(Db::FieldValue(q, 4));
    return card;
}

bool RedeemGiftCard(Db::Database& db, int giftCardId, double paid, const QDateTime& now) {
    paid = POSUtils::RoundMoney(paid);
    if (!(paid > 0) || giftCardId <= 0)
        return false;
    // Half a unit of the money precision: a balance at or below it rounds to 0 and the card is used up.
    const double half = 0.5 / POSUtils::MoneyPrecision();
    // The set clause reads the balance as it was before this update.
    const QString sql =
        QStringLiteral("update giftcard set balance = balance - cast(:paid as decimal(18,4)), "
                       "edate = case when abs(balance - cast(:paid2 as decimal(18,4))) <= :half then :now end "
                       "where giftcardid = :id and edate is null and not sdate is null "
                       "and balance >= cast(:paid3 as decimal(18,4))");
    try {
        return Db::Sql::exec(db, sql,
                             {{QStringLiteral("paid"), paid},
                              {QStringLiteral("paid2"), paid},
                              {QStringLiteral("half"), half},
                              {QStringLiteral("now"), now},
                              {QStringLiteral("id"), giftCardId},
                              {QStringLiteral("paid3"), paid}}) == 1;
    } catch (const Db::SqlError&) {
        // Another till's redemption of this card is still open or has just won: nothing taken here.
        return false;
    }
}

bool ReturnToGiftCard(Db::Database& db, const QString& code, double amount) {
    amount = POSUtils::RoundMoney(amount);
    if (!(amount > 0) || code.isEmpty())
        return false;
    // A card never holds more than it was sold for: a code shared by several cards credits the first
    // one that took at least this much.
    const QString sql = QStringLiteral(
        "update giftcard set balance = balance + cast(:amount as decimal(18,4)), edate = null "
        "where giftcardid = (select first 1 giftcardid from giftcard where code = :code and not sdate is null "
        "and balance + cast(:amount2 as decimal(18,4)) <= amount order by giftcardid)");
    return Db::Sql::exec(db, sql,
                         {{QStringLiteral("amount"), amount},
                          {QStringLiteral("code"), code},
                          {QStringLiteral("amount2"), amount}}) == 1;
}

} // namespace GiftCards
