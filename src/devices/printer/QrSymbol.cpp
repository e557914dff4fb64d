#include "devices/printer/QrSymbol.h"

#include <qrencode.h>

namespace QrSymbol {

QImage Encode(const QString& text) {
    if (text.isEmpty())
        return {};
    QByteArray data;
    data.reserve(text.size());
    for (QChar c : text)
        data += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    QRcode* code =
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_L);
    if (!code)
        return {};
    constexpr int quiet = 4;
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < code->width; ++row)
        for (int col = 0; col < code->width; ++col)
            if (code->data[row * code->width + col] & 1)
                image.setPixel(col + quiet, row + quiet, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}

} // namespace QrSymbol
