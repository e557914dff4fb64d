#pragma once
// Selling a gift card on an order line, shared by the gift-card page and the plain order prompts.

#include <QDateTime>

namespace Db {
class Database;
}

namespace GiftCards {

// Sells an unsold card on an order line: sales date now, the line, balance = initial amount.
// False when the card is gone or was sold meanwhile (by this or another till).
bool SellGiftCard(Db::Database& db, int giftCardId, int lineId, const QDateTime& now);

} // namespace GiftCards
