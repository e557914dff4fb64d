#pragma once
// The one QR encoder (libqrencode, byte mode): black modules on white with a quiet zone of four
// modules, `scale` pixels per module. The bill picture and the receipt printer's symbol differ only in
// how they turn text into bytes, the error-correction level and the scale.
#include <QByteArray>
#include <QImage>

namespace QrModules {

enum class Level { Low, High };

// A one-bit image (colour 0 white, 1 black); null when the data is empty or too long for a symbol.
QImage Encode(const QByteArray& data, Level level, int scale);

} // namespace QrModules
