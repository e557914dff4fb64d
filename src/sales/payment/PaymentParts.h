#pragma once
// What the payment session asks of the rest of the program: the card reader and manual entry, the
// card gateway, the gift-card chooser, the yes/no question, the connection state, the cash drawer and
// the messages. TPaymentParts is the program's own; tests give the session fakes.

#include <QString>

namespace Db {
class Database;
}

struct PaymentMessage {
    enum Kind { Information, Error };
    Kind kind = Information;
    int id = 0; // text id (0 for a text made of several)
    QString text; // already translated
};

class IPaymentParts {
public:
    virtual ~IPaymentParts() = default;
    // Fills CardTransData from a swipe (or the manual entry it falls back to); false when cancelled.
    virtual bool ReadCardData() = 0;
    // Lets the card be typed in; false when cancelled.
    virtual bool AskCardData() = 0;
    // Charges CardTransData's amount; true when approved (AuthCode and TransId then set).
    virtual bool ProcessCardPayment() = 0;
    // The gift-card chooser for amount: on OK amount is what was taken from the card (already written
    // inside the Transaction scope the caller holds open) and giftCardId the card.
    virtual bool PayWithGiftCard(Db::Database& db, double& amount, int& giftCardId) = 0;
    virtual bool AskYesNo(const QString& title, const QString& question) = 0;
    virtual bool IsInternetConnected() = 0;
    virtual void OpenCashDrawer() = 0;
    virtual void ShowMessage(const PaymentMessage& message) = 0;
};

// The program's parts: the reading and entry windows, the configured gateway, the chooser, the
// installed yes/no question and prompt, the system's connection state and the bill printing's drawer.
class TPaymentParts : public IPaymentParts {
public:
    bool ReadCardData() override;
    bool AskCardData() override;
    bool ProcessCardPayment() override;
    bool PayWithGiftCard(Db::Database& db, double& amount, int& giftCardId) override;
    bool AskYesNo(const QString& title, const QString& question) override;
    bool IsInternetConnected() override;
    void OpenCashDrawer() override;
    void ShowMessage(const PaymentMessage& message) override;
};
