/*
 * Implements the chooser's steps. Find loads a usable card into the public fields. Pay checks the
 * typed amount against the amount due and the loaded balance, then redeems it in the database.
 * AmountPaidAccepts vets Amount Paid keystrokes. Pay needs a successful Find first, because
 * GiftCardId 0 is refused.
 */
#include "sales/giftcards/ChooseGiftCardLogic.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "sales/giftcards/GiftCardStore.h"

namespace GiftCards {

TChooseGiftCardLogic::TChooseGiftCardLogic(Db::Database& db, double amountToPay, std::function<QDateTime()> now)
    : AmountToPay(amountToPay), m_db(db), m_now(std::move(now)) {}

bool TChooseGiftCardLogic::Find(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty())
        return false;
    const auto card = FindUsableCard(m_db, code);
    if (!card)
        return false;
    GiftCardId = card->id;
    CardCode = card->code;
    SalesDate = card->salesDate;
    CardAmount = card->amount;
    CardBalance = card->balance;
    return true;
}

TChooseGiftCardLogic::PayResult TChooseGiftCardLogic::Pay(const QString& amountText) {
    double paid = 0;
    try {
        // Each side of the comparisons below is rounded to the money precision, so paying exactly
        // the amount due is not refused over a float difference.
        paid = POSUtils::RoundMoney(POSUtils::ParseAmount(amountText));
    } catch (...) {
        paid = 0; // the field takes only digits and one separator: nothing else arrives here
    }
    // Cleared before any check, so a refused attempt never leaves the amount from an earlier try.
    AmountPaid = 0;
    // Written as !(paid > 0) so a NaN also counts as nothing.
    if (!(paid > 0))
        return PayResult::Nothing;
    if (paid > POSUtils::RoundMoney(AmountToPay))
        return PayResult::OverDue;
    if (GiftCardId == 0 || paid > POSUtils::RoundMoney(CardBalance))
        return PayResult::OverBalance;
    // The injected clock, when given, sets the end date stamped on a card that becomes used up.
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    if (!RedeemGiftCard(m_db, GiftCardId, paid, now)) {
        // Another till took from the card since it was found: show what is left now.
        if (!Find(CardCode))
            CardBalance = 0;
        return PayResult::OverBalance;
    }
    AmountPaid = paid;
    // The loaded balance is reduced locally rather than reloaded from the database.
    CardBalance = POSUtils::RoundMoney(CardBalance - paid);
    return PayResult::Paid;
}

QString TChooseGiftCardLogic::MessageOf(PayResult result) {
    switch (result) {
    case PayResult::OverDue:
        return Tr(524, QStringLiteral("Amount paid cannot be greater than amount due for this payment method."));
    case PayResult::OverBalance: return Tr(916, QStringLiteral("Amount paid exceeds current balance."));
    default: return {};
    }
}

// Empty text is accepted, so the field can be cleared. The check for values above 127 refuses
// non-ASCII digits that isDigit accepts.
bool AmountPaidAccepts(const QString& newText, QChar decimalSeparator) {
    int separators = 0;
    for (const QChar c : newText) {
        if (c == decimalSeparator) {
            if (++separators > 1)
                return false;
        } else if (!c.isDigit() || c.unicode() > 127) {
            return false;
        }
    }
    return true;
}

} // namespace GiftCards
