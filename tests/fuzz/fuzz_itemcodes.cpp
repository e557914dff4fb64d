// Item codes: what is typed into the order screen's item-code field, and the value a scanned price or
// weight barcode carries under each barcode setting. The first byte picks the settings.
#include "FuzzSupport.h"

#include "core/barcode/BarcodeLookup.h"
#include "core/money/ConvertError.h"
#include "core/prefs/Prefs.h"
#include "sales/order/ItemCode.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    if (size == 0)
        return 0;
    const QString text = Fuzz::Text(data + 1, size - 1);
    const Order::ItemCodeEntry entry = Order::ParseItemCode(text);
    Fuzz::Check(entry.ok || !entry.error.isEmpty());
    Order::IsLineCaption(text);

    auto prefs = std::make_shared<TPrefs>();
    prefs->Is18DigitsBarcode = data[0] & 1;
    prefs->BarcodeHasCheckDigit = data[0] & 2;
    prefs->BarcodeDigitsAfterDecimal = int(data[0] >> 2) - 20; // out of range on purpose too
    const Preferences::ScopedPrefs scoped(prefs);
    try {
        const double value = DBLogic::PriceFromBarcode(text);
        Fuzz::Check(std::isfinite(value) && value >= 0);
    } catch (const POSUtils::EConvertError&) {
        // not a number: the caller shows the message
    }
    return 0;
}
