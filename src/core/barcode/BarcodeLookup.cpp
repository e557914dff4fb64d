/*
 * Turns a scanned code into a sale item, quantity and price. FindItemByBarcode first looks for
 * items whose barcode is the whole code or the code less its last N value digits. On a short-form
 * match it decodes those digits according to the preferences: the 18-digit form gives a quantity
 * and a total, otherwise barcodeValue gives a quantity, a unit price or an amount. BarcodeValue
 * keeps the value as an integer with a decimal count, so barcodeRound3 rounds on exact digits.
 */
#include "core/barcode/BarcodeLookup.h"

#include "core/db/Sql.h"
#include "core/money/ConvertError.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"

#include <QSqlQuery>

namespace DBLogic {

namespace {

// Value digits as an exact integer over 10^decimals.
struct BarcodeValue {
    // Bounded by barcodeDigits to at most 18 decimal digits, which always fit a qint64.
    qint64 digits = 0;
    // 0 .. 18, clamped from the preference.
    int decimals = 0;
    double toDouble() const {
        double scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        return double(digits) / scale;
    }
};

qint64 barcodeDigits(const QString& text) {
    // Empty text and texts longer than 18 characters are rejected, so toLongLong cannot overflow;
    // a code shorter than expected can leave nothing after the check digit is chopped.
    bool ok = !text.isEmpty() && text.size() <= 18;
    for (QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok)
        throw POSUtils::EConvertError(Tr(5910, "'%1' is not a valid number in a barcode.").arg(text));
    return text.toLongLong();
}

BarcodeValue barcodeValue(const QString& code) {
    const TPrefs& prefs = *Preferences::Prefs();
    // A code shorter than N yields the whole code.
    QString digits = code.right(prefs.PriceBarcodeValueDigits());
    if (prefs.BarcodeHasCheckDigit)
        digits.chop(1);
    return {barcodeDigits(digits), qBound(0, prefs.BarcodeDigitsAfterDecimal, 18)};
}

// The value rounded to 3 decimals, halves to even, worked on the digits so that no binary fraction
// tips a half either way.
double barcodeRound3(const BarcodeValue& v) {
    if (v.decimals <= 3)
        return v.toDouble();
    qint64 scale = 1;
    for (int i = 3; i < v.decimals; ++i)
        scale *= 10;
    // Example: digits 12345 with 4 decimals gives scale 10, q 1234, r 5; an exact half with even q
    // stays, so 1.234. Digits 12355 gives q 1235 (odd), rounded to 1236, so 1.236.
    qint64 q = v.digits / scale;
    const qint64 r = v.digits % scale;
    if (r * 2 > scale || (r * 2 == scale && (q % 2) != 0))
        ++q;
    return double(q) / 1000.0;
}

} // namespace

double PriceFromBarcode(const QString& code) { return barcodeValue(code).toDouble(); }

bool FindItemByBarcode(Db::Database& db, const QString& code, int& itemId, double& qty, double& price) {
    const TPrefs& prefs = *Preferences::Prefs();
    const int valueDigits = prefs.PriceBarcodeValueDigits();
    itemId = 0;
    // Reset before any lookup, so a false return leaves itemId 0, qty -1 and price 0.
    qty = -1;
    price = 0;
    // A code not longer than N has no short form (it would match every item with an empty barcode).
    const QString shortCode = code.size() > valueDigits ? code.left(code.size() - valueDigits) : QString();

    QString sql = QStringLiteral("select itemid, barcode, barcodetype, price from item where ");
    QVariantList params;
    if (shortCode.isEmpty()) {
        sql += QStringLiteral("barcode=?");
        params << code;
    } else {
        sql += QStringLiteral("(barcode=? or barcode=?)");
        params << code << shortCode;
    }
    sql += QStringLiteral(" and status=0 and issaleitem='1'");
    if (prefs.UseSalesLocations) {
        sql += QStringLiteral(" and itemid in (select itemid from ITEMSALESLOC where saleslocid=?)");
        params << POSUtils::LogOn().SalesLocationId;
    }

    int foundId = 0;
    int barcodeType = 0;
    double itemPrice = 0;
    bool whole = false;
    {
        QSqlQuery q = Db::Sql::select(db, sql, Db::Params::fromList(params));
        while (q.next()) {
            const bool isWhole = q.value(1).toString() == code;
            // The first row is kept unless a later one matches the whole code; the loop stops once
            // a whole match is held.
            if (foundId == 0 || (isWhole && !whole)) {
                foundId = q.value(0).toInt();
                barcodeType = q.value(2).toInt();
                itemPrice = Db::DecimalValue(q.value(3));
                whole = isWhole;
            }
            if (whole)
                break;
        }
    }
    if (foundId == 0)
        return false;

    double outQty = -1;
    double outPrice = itemPrice;
    if (!whole) {
        if (prefs.Is18DigitsBarcode) {
            // Characters 7-12 hold the quantity in thousandths and 13-17 the total in thousandths.
            // For example, 001500 and 03000 give a quantity of 1.5 and a price of 3.0 / 1.5 = 2.0.
            const qint64 qtyDigits = barcodeDigits(code.mid(7, 6));
            const qint64 totalDigits = barcodeDigits(code.mid(13, 5));
            // A zero quantity would divide by zero below, so the code counts as not found.
            if (qtyDigits == 0)
                return false;
            outQty = double(qtyDigits) / 1000.0;
            outPrice = (double(totalDigits) / 1000.0) / outQty;
        } else {
            const BarcodeValue value = barcodeValue(code);
            outQty = value.toDouble();
            // The value is a money amount for barcode type 1, or for type 0 when PriceInBarcode is
            // on; otherwise it stays the quantity.
            if (barcodeType == 1 || (barcodeType == 0 && prefs.PriceInBarcode)) {
                if (prefs.BarcodeQtyOne) {
                    // With BarcodeQtyOne the value is the unit price of one unit.
                    outPrice = value.toDouble();
                    outQty = 1;
                } else {
                    if (itemPrice == 0)
                        return false;
                    // Otherwise the value is the amount paid: an amount of 5.00 for an item priced
                    // 2.50 gives a quantity of 2.
                    outQty = barcodeRound3(value) / itemPrice;
                }
            }
        }
    }
    // The outputs are written only when an item is returned.
    itemId = foundId;
    qty = outQty;
    price = outPrice;
    return true;
}

} // namespace DBLogic
