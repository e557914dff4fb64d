/*
 * Opens the Gift Cards page for the added line; the order id is not used.
 */
#include "sales/giftcards/GiftCardPrompts.h"

#include "sales/giftcards/GiftCardsPage.h"

namespace GiftCards {

void GiftCardOrderPrompts::ChooseGiftCard(int, int lineId) { ShowGiftCards(1, lineId); }

} // namespace GiftCards
