#pragma once
// Gift cards in the database, without windows. A card is usable for payment while it is sold (sales
// date set) and not used up (no end date). Balances change only by guarded relative updates, so two
// tills redeeming one card can never take more than it holds.

#include "core/db/Database.h"
#include "core/orders/GiftCardSale.h" // SellGiftCard

#include <QDateTime>
#include <QString>
#include <optional>

namespace GiftCards {

struct UsableCard {
    int id = 0;
    QString code;
    QDateTime salesDate;
    double amount = 0;
    double balance = 0;
};

// The sold, not used-up card whose code is exactly code; nullopt when there is none.
std::optional<UsableCard> FindUsableCard(Db::Database& db, const QString& code);

// Takes paid (rounded to the money precision, above 0) from a usable card holding at least that much,
// in one statement; the card gets its end date (now) when its balance reaches 0 at the money precision.
// False, with nothing changed, when the card is unknown, unsold, used up or holds too little.
// Joins an open Transaction scope (the payment row is written in the same one).
bool RedeemGiftCard(Db::Database& db, int giftCardId, double paid, const QDateTime& now);

// Gives amount (rounded to the money precision, above 0) back to the sold card with that code whose
// balance stays within its initial amount (the oldest such card), and makes it usable again (no end
// date), in one statement. False, with nothing changed, when there is no such card. Joins an open
// Transaction scope (the payment row is deleted in the same one).
bool ReturnToGiftCard(Db::Database& db, const QString& code, double amount);

} // namespace GiftCards
