#pragma once
// Door key cards: the stay page's three card commands (issue a guest card, erase a card, show what a
// card holds) over the lock vendor's encoder library (platform/keycard). The library is loaded once per
// run and its encoder initialised once, even when that initialisation failed; every failure is one
// error box and ends the command. The card messages are the vendor's texts and are not translated.

#include "platform/keycard/KeyCardLibrary.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace prorfl {

// Loads the library from the program folder once per run; true when it is loaded (also after a failed
// encoder initialisation, which is reported and not tried again).
bool LoadKeyCardLibrary();
// Reads the card on the encoder into CardData, CardNo and HotelId; false (after its error box) when
// the read failed or the card is not a valid, written card.
bool ReadKeyCard();
// Reads the card and shows its number, hotel id, type and guest expiry.
void ShowKeyCardInfo();
// Reads the card, then writes a guest card for the lock, valid from now to endTime.
bool IssueGuestCard(const QString& lockNo, const QDateTime& endTime);
// Reads the card, then erases it.
bool EraseKeyCard();
// Card data as read from the encoder: a card of this lock system begins with "551501" and has
// hexadecimal hotel-id fields (characters 9 to 14); characters 25 to 32 "FFFFFFFF" mark a blank card.
enum class CardRead { Valid, NotValid, Blank };
// Decodes card data as ReadKeyCard does; cardNo and hotelId are set only for a valid card.
CardRead DecodeCardData(const QString& data, QString& cardNo, QString& hotelId);
// The name of a card type code ("6" "Guest Card"); empty for an unknown code.
QString CardTypeName(const QString& code);
// Where a guest card for a stay room ends: the room's last day at the check-out time.
QDateTime GuestCardEndTime(const QDateTime& roomTo, const QTime& checkOutTime);

// The unit's state for the run: the encoder connection (the hotel preference, taken at loading) and
// what the last successful read found.
std::uint8_t EncoderType();
const KeyCard::CardDataBuffer& CardData();
QString CardNo(); // characters 25 to 32 of the card data
QString HotelId(); // decimal, from characters 9 to 14

// The folder the library is looked for in; empty (the default) for the program folder.
void SetLibraryFolder(const QString& folder);
// Frees the library and forgets the unit's state, as at the end of the run (tests start afresh).
void UnloadKeyCardLibrary();

} // namespace prorfl
