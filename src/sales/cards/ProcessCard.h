#pragma once
// Card payments: the charge through the configured gateway, the enciphered record of a card kept for
// later processing, card-number masking and the gateways' amount texts. The transaction in progress
// is POSUtils::CardTransData() (core/state/SalesState.h).

#include "core/net/HttpPost.h"
#include "core/state/CardTransData.h"

#include <QString>

#include <memory>

class TNETePay;

namespace ProcessCard {

// Charges CardTransData().Amount through the gateway of the preference CCGateway: 1 the card-terminal
// control (NETePayClient, set up on first use), any other value the HTTPS gateway through the
// "Processing Card" window. True when approved; AuthCode and TransId then hold the gateway's answer.
// Blocks until the gateway answers.
bool ProcessCardPayment();

// Empties Track1, AccountNumber, ExpDate, AuthCode and TransId; Amount and InvoiceNo stay.
void ClearCardData();
// Empties Track1, AccountNumber and ExpDate only: called once the payment row is written or the tender
// dropped, so the card's data does not outlive its use. AuthCode and TransId stay for the row.
void ClearCardNumbers();

// Every character but the last four replaced by "*"; texts of four characters or fewer unchanged.
QString MaskCardNumber(const QString& number);

// The current card as the stored record ("CCT;" + track 1, else "CCA;" + account + ";" + expiry),
// enciphered under the card record's own key and written as Base64. No digest.
QString EncodeCardData();
// Clears the card data, then reads a stored record back into Track1 (kind CCT) or AccountNumber and
// ExpDate (kind CCA). False, with the card data left empty, for anything that does not decipher to a
// record of either kind (damaged text, another key, an empty text).
bool DecodeCardData(const QString& stored);

// The plain stored record of card, and its reading back: true only for a record of kind CCT (Track1)
// or CCA (AccountNumber up to the next ";", ExpDate the rest); card is changed only then.
QString CardRecord(const POSUtils::TCardTransData& card);
bool ReadCardRecord(const QString& record, POSUtils::TCardTransData& card);

// The amount as the HTTPS gateway takes it: rounded to the money precision, then the shortest text
// with "." whatever the locale ("10", "12.5").
QString ShortestAmountText(double amount);
// The amount as the terminal gateway takes it: "." and exactly the money precision's decimals
// ("12.50" at two places) whatever the locale.
QString FixedAmountText(double amount);

// The program-wide terminal-gateway client: null until the first successful set-up; freed by the main
// window when it closes (FreeNETePayClient).
std::unique_ptr<TNETePay>& NETePayClient();
void FreeNETePayClient();

// Options of the HTTPS gateway's post (time-outs, a CA file); the defaults verify against the system's
// store. Returns the previous options.
Net::HttpPostOptions SetCardPostOptions(Net::HttpPostOptions options);
const Net::HttpPostOptions& CardPostOptions();

} // namespace ProcessCard
