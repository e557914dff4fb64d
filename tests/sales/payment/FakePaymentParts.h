#pragma once
// The payment session's parts as a test tells them to answer, with what they were asked recorded.

#include "core/db/Sql.h"
#include "core/state/SalesState.h"
#include "sales/giftcards/GiftCardStore.h"
#include "sales/payment/PaymentParts.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

class FakePaymentParts : public IPaymentParts {
public:
    // Card reading and entry.
    bool readOk = true;
    QString track1 = QStringLiteral("B4111111111111111^DOE/JOHN^2812101");
    QString accountNumber = QStringLiteral("4111111111111111");
    int reads = 0, entries = 0;
    // The gateway: answers in turn (the last one repeats); approved charges get these codes.
    QList<bool> approvals{true};
    QString authCode = QStringLiteral("A1B2C3");
    QString transId = QStringLiteral("60123456789");
    QList<double> charged;
    std::function<void()> onCharge; // runs while the gateway "charges" (another till's work meanwhile)
    QStringList chargedAccounts;
    // The gift-card chooser: the card it redeems (0 = Cancel) and how much of the asked amount it takes.
    int giftCardId = 0;
    double giftCardTakes = -1; // -1: the amount asked
    // Questions, connection, drawer, messages.
    bool yes = true;
    int questions = 0;
    bool online = true;
    int drawerOpened = 0;
    QList<PaymentMessage> messages;

    QList<int> messageIds() const {
        QList<int> ids;
        for (const PaymentMessage& m : messages)
            ids << m.id;
        return ids;
    }

    bool ReadCardData() override {
        ++reads;
        if (!readOk)
            return false;
        POSUtils::CardTransData().Track1 = track1;
        POSUtils::CardTransData().AccountNumber = accountNumber;
        return true;
    }
    bool AskCardData() override {
        ++entries;
        if (!readOk)
            return false;
        POSUtils::CardTransData().AccountNumber = accountNumber;
        POSUtils::CardTransData().ExpDate = QStringLiteral("12/28");
        return true;
    }
    bool ProcessCardPayment() override {
        POSUtils::TCardTransData& card = POSUtils::CardTransData();
        charged << card.Amount;
        if (onCharge)
            onCharge();
        chargedAccounts << (card.Track1.isEmpty() ? card.AccountNumber : card.Track1);
        const bool ok =
            approvals.isEmpty() ? false : (approvals.size() > 1 ? approvals.takeFirst() : approvals.first());
        if (ok) {
            card.AuthCode = authCode;
            card.TransId = transId;
        }
        return ok;
    }
    bool PayWithGiftCard(Db::Database& db, double& amount, int& cardId) override {
        if (giftCardId == 0)
            return false;
        const double take = giftCardTakes < 0 ? amount : giftCardTakes;
        if (!GiftCards::RedeemGiftCard(db, giftCardId, take, QDateTime(QDate(2026, 3, 1), QTime(12, 0))))
            return false;
        amount = take;
        cardId = giftCardId;
        return true;
    }
    bool AskYesNo(const QString&, const QString&) override {
        ++questions;
        return yes;
    }
    bool IsInternetConnected() override { return online; }
    void OpenCashDrawer() override { ++drawerOpened; }
    void ShowMessage(const PaymentMessage& message) override { messages << message; }
};
