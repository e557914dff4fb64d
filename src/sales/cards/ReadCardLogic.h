#pragma once
// What the card-reading and manual-entry windows do with what they receive, without widgets: the
// keyboard-wedge rule, a swipe of the card reader, its error text and the typed expiry.

#include "core/services/Devices.h"
#include "core/state/CardTransData.h"

#include <QString>

namespace ReadCard {

// Track 1 of the text a keyboard-wedge reader typed: what follows the first "%" up to the next "?"
// (or to the end while no "?" has come yet); empty without a "%". Tracks 2 and 3 change nothing.
QString WedgeTrack1(const QString& typed);

// A swipe of the card reader into the card record.
void TakeSwipe(POSUtils::TCardTransData& card, const Services::TMSRData& swipe);

// "Error reading card. Error code: <rc>,<extended rc>"
QString ReaderErrorText(int resultCode, int extendedCode);

// The reader the reading window listens to (not owned; the main window's). nullptr: none (a stand-in
// that never delivers is used). Returns the previous one.
Services::IPOSMSR* SetCardReader(Services::IPOSMSR* reader);
Services::IPOSMSR& CardReader();

} // namespace ReadCard

namespace EnterCardData {

// The expiry as the gateway takes it: month "/" year, nothing checked.
inline QString ExpiryText(const QString& month, const QString& year) { return month + QLatin1Char('/') + year; }

} // namespace EnterCardData
