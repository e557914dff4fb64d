/*
 * Sells a gift card with one conditional update that claims the card only while its sales date is
 * still empty. When two tills sell the same card at once, only one of them changes a row and gets
 * true.
 */
#include "core/orders/GiftCardSale.h"

#include "core/db/Sql.h"

namespace GiftCards {

bool SellGiftCard(Db::Database& db, int giftCardId, int lineId, const QDateTime& now) {
    const int changed = Db::Sql::exec(
        db,
        QStringLiteral("update giftcard set sdate = :now, soitemid = :line, balance = amount "
                       "where giftcardid = :id and sdate is null"),
        {{QStringLiteral("now"), now}, {QStringLiteral("line"), lineId}, {QStringLiteral("id"), giftCardId}});
    return changed == 1;
}

} // namespace GiftCards
