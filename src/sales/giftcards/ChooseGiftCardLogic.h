#pragma once
// The gift-card chooser without its widgets: find a usable card by its exact code, then take the
// amount paid from it (at most the amount due and the card's balance) in one guarded update.

#include "core/db/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace GiftCards {

class TChooseGiftCardLogic {
public:
    enum class PayResult { Nothing, OverDue, OverBalance, Paid };

    TChooseGiftCardLogic(Db::Database& db, double amountToPay, std::function<QDateTime()> now = {});

    // Trimmed; an empty text does nothing. A found card replaces the shown one; otherwise it stays.
    bool Find(const QString& text);

    // The amount typed into "Amount Paid": nothing for 0 or less, 524 above the amount due, 916 above the
    // balance (or without a card, or when another till took the balance meanwhile), else taken.
    PayResult Pay(const QString& amountText);
    // The message of a refused payment (empty for Nothing and Paid).
    static QString MessageOf(PayResult result);

    double AmountToPay = 0;
    double CardAmount = 0;
    double CardBalance = 0;
    double AmountPaid = 0;
    int GiftCardId = 0;
    QString CardCode;
    QDateTime SalesDate;

private:
    Db::Database& m_db;
    std::function<QDateTime()> m_now;
};

// "Amount Paid" takes digits, backspace and one decimal separator: whether text may become newText.
bool AmountPaidAccepts(const QString& newText, QChar decimalSeparator);

} // namespace GiftCards
