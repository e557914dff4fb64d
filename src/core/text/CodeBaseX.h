#pragma once
// Bytes to text and back. Base64 (the QR payload of receipts, data for the receipt printer and
// e-invoicing) has the standard alphabet and goes through Qt; the generic codec stays for alphabets of
// other widths, which Qt does not offer (no stored format uses one today).

#include <QByteArray>

namespace CodeBaseX {

// Generic encoder: bitsPerChar bits per character, most significant first; the last character is filled
// with zero bits; "=" is appended up to a multiple of padMultiple characters (0: no padding).
QByteArray Encode(const QByteArray& bytes, const QByteArray& alphabet, int bitsPerChar, int padMultiple);
// Generic decoder: CR and LF are skipped; the first other character outside the alphabet ("=" included)
// ends the decoding; leftover bits are dropped. Never fails.
QByteArray Decode(const QByteArray& text, const QByteArray& alphabet, int bitsPerChar);

// Base64 with the standard alphabet and "=" padding, one line. Decoding follows Decode's rule: CR and LF
// are skipped and the first other character outside the alphabet ends the text.
QByteArray Base64Encode(const QByteArray& bytes);
QByteArray Base64Decode(const QByteArray& text);

} // namespace CodeBaseX
