/*
 * Maps each character to one byte, code points above 0xFF to "?", encodes it at level Low with one
 * pixel per module, and converts a non-null result to RGB32.
 */
#include "devices/printer/QrSymbol.h"

#include "core/util/QrModules.h"

namespace QrSymbol {

QImage Encode(const QString& text) {
    QByteArray data;
    data.reserve(text.size());
    for (QChar c : text)
        data += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    const QImage symbol = QrModules::Encode(data, QrModules::Level::Low, 1);
    return symbol.isNull() ? symbol : symbol.convertToFormat(QImage::Format_RGB32);
}

} // namespace QrSymbol
