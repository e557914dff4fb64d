/*
 * Encodes bytes as a QR symbol with libqrencode and draws it as a one-bit image. Version 0 lets
 * the library pick the smallest symbol that holds the data. Each dark module is painted as a scale
 * × scale block, offset by the four-module quiet zone. The library's code is freed before the
 * image is returned.
 */
#include "core/util/QrModules.h"

#include <qrencode.h>

namespace QrModules {

QImage Encode(const QByteArray& data, Level level, int scale) {
    if (data.isEmpty() || scale < 1)
        return {};
    QRcode* code =
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
                          level == Level::High ? QR_ECLEVEL_H : QR_ECLEVEL_L);
    if (!code)
        return {};
    constexpr int kQuiet = 4;
    const int modules = code->width;
    // With 21 modules and scale 3, the side is (21 + 8) × 3 = 87 pixels.
    const int side = (modules + 2 * kQuiet) * scale;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Colour 0 is white, so the whole image, quiet zone included, starts white.
    image.fill(0);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x) {
            // The low bit of each module byte marks a dark module.
            if (!(code->data[y * modules + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.setPixel((x + kQuiet) * scale + dx, (y + kQuiet) * scale + dy, 1);
        }
    QRcode_free(code);
    return image;
}

} // namespace QrModules
