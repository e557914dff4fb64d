#pragma once
// The door-lock vendor's key-card encoder library. It is loaded at run time with QLibrary from the
// program folder and reached by its export names; the program makes exactly the six calls below, and
// resolves two more exports only to check that the library is whole. A library missing any of the
// eight exports does not load, so no call can reach a missing function later.
//
// Results are the library's own: 0 for success, anything else is its error code. The buffers have the
// sizes the library writes into; their owner zero-fills them before each call.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace KeyCard {

// The library's file in the program folder.
QString LibraryFileName();

inline constexpr int kCardDataLength = 128; // hexadecimal characters
inline constexpr int kExpiryLength = 17;
using CardDataBuffer = std::array<char, kCardDataLength + 1>; // with its terminating zero
using ExpiryBuffer = std::array<char, kExpiryLength + 1>;

class Library {
public:
    virtual ~Library() = default;

    virtual int InitializeEncoder(std::uint8_t encoderType) = 0;
    virtual int ReadCard(std::uint8_t encoderType, CardDataBuffer& cardData) = 0;
    // Writes a guest card valid from beginTime to endTime ("YYMMDDHHMM") for the lock; the new card's
    // data come back in cardData.
    virtual int GuestCard(std::uint8_t encoderType, int hotelId, int cardNo, const QByteArray& beginTime,
                          const QByteArray& endTime, const QByteArray& lockNo, CardDataBuffer& cardData) = 0;
    virtual int CardErase(std::uint8_t encoderType, int hotelId, const CardDataBuffer& cardData) = 0;
    // One character, the card type's code.
    virtual int CardType(const CardDataBuffer& cardData, char& cardType) = 0;
    virtual int GuestExpiry(int hotelId, const CardDataBuffer& cardData, ExpiryBuffer& expiry) = 0;
};

struct LoadResult {
    std::unique_ptr<Library> library; // null when the load failed
    QString error; // the loader's own text: why the file did not load or which export is missing
};

// Loads the library file at path and resolves its eight exports; the library is unloaded again when
// the returned object goes.
LoadResult LoadLibrary(const QString& path);

} // namespace KeyCard
