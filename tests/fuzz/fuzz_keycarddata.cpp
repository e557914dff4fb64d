// Card data a key-card encoder hands back: a valid card gives an eight-character card number and a
// hotel id in the range its two hexadecimal fields allow; nothing else is decoded.
#include "FuzzSupport.h"

#include "hotel/keycard/prorfl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QString text = Fuzz::Text(data, size);
    QString cardNo, hotelId;
    if (prorfl::DecodeCardData(text, cardNo, hotelId) != prorfl::CardRead::Valid) {
        Fuzz::Check(cardNo.isEmpty() && hotelId.isEmpty());
        return 0;
    }
    Fuzz::Check(cardNo.size() == 8 && cardNo == text.mid(24, 8));
    bool ok = false;
    const qint64 id = hotelId.toLongLong(&ok);
    Fuzz::Check(ok && id >= 0 && id <= 255 * 65536 + 16383);
    return 0;
}
