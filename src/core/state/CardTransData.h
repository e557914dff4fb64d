#pragma once
// The card transaction in progress: what the payment window charges, what the card reader or the
// manual entry supplies and what the gateway answers. One program-wide instance lives in SalesState.
// Track, account number and expiry are cleared as soon as the payment row is written or the tender
// dropped (ProcessCard::ClearCardNumbers); they are never logged.

#include <QString>

namespace POSUtils {

struct TCardTransData {
    double Amount = 0; // amount to charge
    int InvoiceNo = 0; // the order id
    QString Track1; // magnetic track 1 without its "%" and "?" sentinels
    QString AccountNumber; // read, typed, or returned by the terminal gateway
    QString ExpDate; // as read or typed (month "/" year)
    QString AuthCode; // authorisation code of an approved charge
    QString TransId; // transaction id or reference number of the gateway
};

} // namespace POSUtils
