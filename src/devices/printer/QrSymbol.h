#pragma once
// QR symbols for the bottom of a bill: byte mode, the text in ISO-8859-1 (other characters become
// "?"), error correction level L, a quiet zone of 4 modules; one pixel per module, black on white.

#include <QImage>
#include <QString>

namespace QrSymbol {

// A null image when the text is empty or too long for a symbol.
QImage Encode(const QString& text);

} // namespace QrSymbol
