/*
 * Loads the vendor's encoder library and wraps it in the Library interface. LoadLibrary loads the
 * file, then LoadedLibrary::Resolve looks up each export by name. A result carries a library only
 * when every export resolved, so any wrapper call reaches a real function. Each wrapper passes its
 * arguments straight through and returns the library's own code.
 */
#include "platform/keycard/KeyCardLibrary.h"

#include <QLibrary>

#include <type_traits>

namespace KeyCard {

namespace {

// The library's calls with plain C linkage, as the platform's libraries export them.
extern "C" {
using InitializeUsbFn = int (*)(std::uint8_t);
using ReadCardFn = int (*)(std::uint8_t, char*);
using GuestCardFn = int (*)(std::uint8_t, int, int, int, int, std::uint8_t, char*, char*, char*, char*);
using CardEraseFn = int (*)(std::uint8_t, int, char*);
using CardTypeFn = int (*)(char*, char*);
using GuestExpiryFn = int (*)(int, char*, char*);
using AnyFn = void (*)();
}

class LoadedLibrary : public Library {
public:
    explicit LoadedLibrary(std::unique_ptr<QLibrary> lib) : m_lib(std::move(lib)) {}
    // The QLibrary is unloaded when the wrapper goes, so function pointers taken from it must not
    // outlive this object.
    ~LoadedLibrary() override { m_lib->unload(); }

    // Resolves every export; a text naming the first that is missing, else empty.
    QString Resolve() {
        QString missing;
        // Each export is cast to the exact pointer type of its field. Resolving goes on after a
        // miss, but only the first missing name is kept, so the report follows the order of the
        // calls below.
        auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_lib->resolve(name));
            if (!fn && missing.isEmpty())
                missing = QStringLiteral("%1 has no export \"%2\"").arg(m_lib->fileName(), QLatin1String(name));
        };
        take(m_initialize, "initializeUSB");
        take(m_readCard, "ReadCard");
        take(m_guestCard, "GuestCard");
        take(m_cardErase, "CardErase");
        take(m_cardType, "GetCardTypeByCardDataStr");
        take(m_guestExpiry, "GetGuestETimeByCardDataStr");
        take(m_version, "GetDLLVersion");
        take(m_guestLockNo, "GetGuestLockNoByCardDataStr");
        return missing;
    }

    int InitializeEncoder(std::uint8_t encoderType) override { return m_initialize(encoderType); }
    int ReadCard(std::uint8_t encoderType, CardDataBuffer& cardData) override {
        return m_readCard(encoderType, cardData.data());
    }
    int GuestCard(std::uint8_t encoderType, int hotelId, int cardNo, const QByteArray& beginTime,
                  const QByteArray& endTime, const QByteArray& lockNo, CardDataBuffer& cardData) override {
        // The library takes writable texts; it gets copies that end in a zero.
        QByteArray begin = beginTime, end = endTime, lock = lockNo;
        return m_guestCard(encoderType, hotelId, cardNo, 0, 0, 1, begin.data(), end.data(), lock.data(),
                           cardData.data());
    }
    int CardErase(std::uint8_t encoderType, int hotelId, const CardDataBuffer& cardData) override {
        // The library takes a writable pointer, so it gets a copy, and the caller's const buffer
        // is left as it was whatever the library writes.
        CardDataBuffer copy = cardData;
        return m_cardErase(encoderType, hotelId, copy.data());
    }
    int CardType(const CardDataBuffer& cardData, char& cardType) override {
        CardDataBuffer copy = cardData;
        return m_cardType(copy.data(), &cardType);
    }
    int GuestExpiry(int hotelId, const CardDataBuffer& cardData, ExpiryBuffer& expiry) override {
        CardDataBuffer copy = cardData;
        return m_guestExpiry(hotelId, copy.data(), expiry.data());
    }

private:
    std::unique_ptr<QLibrary> m_lib;
    InitializeUsbFn m_initialize = nullptr;
    ReadCardFn m_readCard = nullptr;
    GuestCardFn m_guestCard = nullptr;
    CardEraseFn m_cardErase = nullptr;
    CardTypeFn m_cardType = nullptr;
    GuestExpiryFn m_guestExpiry = nullptr;
    // These two are only resolved, never called, so the plain pointer type is enough.
    AnyFn m_version = nullptr;
    AnyFn m_guestLockNo = nullptr;
};

} // namespace

QString LibraryFileName() { return QStringLiteral("libproRFL.so"); }

LoadResult LoadLibrary(const QString& path) {
    LoadResult result;
    auto lib = std::make_unique<QLibrary>(path);
    // If loading fails, the resolve step never runs and the result has no library, only the
    // loader's error text.
    if (!lib->load()) {
        result.error = lib->errorString();
        return result;
    }
    auto loaded = std::make_unique<LoadedLibrary>(std::move(lib));
    const QString missing = loaded->Resolve();
    if (!missing.isEmpty()) {
        result.error = missing;
        return result; // unloaded as loaded goes
    }
    result.library = std::move(loaded);
    return result;
}

} // namespace KeyCard
