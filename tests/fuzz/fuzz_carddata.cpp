// A card record stored for later processing: Base64 of the enciphered record, read back into the card
// data. Whatever is read must be written back to a record that reads the same.
#include "FuzzSupport.h"

#include "core/state/SalesState.h"
#include "sales/cards/ProcessCard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QString text = Fuzz::Text(data, size);
    POSUtils::TCardTransData plain;
    if (ProcessCard::ReadCardRecord(text, plain)) {
        POSUtils::TCardTransData again;
        Fuzz::Check(ProcessCard::ReadCardRecord(ProcessCard::CardRecord(plain), again));
    }
    if (!ProcessCard::DecodeCardData(text))
        return 0;
    const POSUtils::TCardTransData read = POSUtils::CardTransData();
    Fuzz::Check(ProcessCard::DecodeCardData(ProcessCard::EncodeCardData()));
    Fuzz::Check(POSUtils::CardTransData().Track1 == read.Track1);
    Fuzz::Check(POSUtils::CardTransData().AccountNumber == read.AccountNumber);
    Fuzz::Check(POSUtils::CardTransData().ExpDate == read.ExpDate);
    ProcessCard::ClearCardData();
    return 0;
}
