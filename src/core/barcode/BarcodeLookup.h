#pragma once
// Scanned barcodes either name a sale item exactly or carry a value in their last N digits (N: 11 for
// the 18-digit form, else 6): a weight or quantity, a price, or in the 18-digit form a quantity and a
// total. The short form of a code is the code without those N characters.

#include <QString>

namespace Db {
class Database;
}

namespace DBLogic {

// The available sale item of a scanned code (in the workstation's sales location when sales locations
// are in use). qty is -1 when the code carries no quantity; price is the item's unless the code carries
// one. An item whose own barcode is the whole code wins over one whose barcode is the short form. A code
// whose value cannot give a price or quantity (an amount for an item priced 0, a quantity of 0) is not
// found. False when nothing was found. A value that is not a number raises POSUtils::EConvertError.
bool FindItemByBarcode(Db::Database& db, const QString& code, int& itemId, double& qty, double& price);

// The value in the code's last N digits (less the check digit when BarcodeHasCheckDigit is on; it is
// not verified) over 10 to the power BarcodeDigitsAfterDecimal. Raises POSUtils::EConvertError when
// they are not a number.
double PriceFromBarcode(const QString& code);

} // namespace DBLogic
