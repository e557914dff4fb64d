/*
 * Connects each IPaymentParts call to the program's own service: card reading, manual entry and
 * charging, the gift-card chooser, the yes/no question, the network check, the bill printer's cash
 * drawer and the prompt windows. Each method only forwards its arguments and returns the service's
 * result.
 */
#include "sales/payment/PaymentParts.h"

#include "core/services/BillPrinting.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "core/util/NetUtils.h"
#include "sales/cards/EnterCardData.h"
#include "sales/cards/ProcessCard.h"
#include "sales/cards/ReadCard.h"
#include "sales/giftcards/ChooseGiftCard.h"

bool TPaymentParts::ReadCardData() { return ReadCard::ReadCardData(); }

bool TPaymentParts::AskCardData() { return EnterCardData::AskCardData(); }

bool TPaymentParts::ProcessCardPayment() { return ProcessCard::ProcessCardPayment(); }

bool TPaymentParts::PayWithGiftCard(Db::Database& db, double& amount, int& giftCardId) {
    // The chooser takes the card id by pointer and writes the chosen card through it.
    return ChooseGiftCard::PayWithGiftCard(db, amount, &giftCardId);
}

bool TPaymentParts::AskYesNo(const QString& title, const QString& question) {
    return Services::AskYesNo(title, question);
}

bool TPaymentParts::IsInternetConnected() { return NetUtils::IsInternetConnected(); }

void TPaymentParts::OpenCashDrawer() { Services::BillPrinting().OpenCashDrawer(); }

void TPaymentParts::ShowMessage(const PaymentMessage& message) {
    // Errors appear in the error prompt under the Error title. Every other kind appears as
    // information under the Take Payment title.
    if (message.kind == PaymentMessage::Error)
        Services::Prompt().error(Tr(776, QStringLiteral("Error")), message.text);
    else
        Services::Prompt().information(Tr(132, QStringLiteral("Take Payment")), message.text);
}
