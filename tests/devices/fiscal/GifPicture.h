/*
 * Encodes a QImage as GIF89a bytes. The picture is converted to RGB32 and each pixel becomes index
 * 1 when its grey level is below 128, otherwise 0. The writer first emits the header, the logical
 * screen, the colour table and the image descriptor. It then LZW-compresses the index stream with
 * a minimum code size of 2, packs the codes least-significant bit first, and splits them into
 * sub-blocks of at most 255 bytes before the terminator and trailer.
 */
#pragma once
// A two-colour GIF picture for the signing service's stand-in answers (Qt reads GIF but does not write
// it): the picture's dark pixels black, the rest white, LZW-compressed as the format wants.

#include <QByteArray>
#include <QHash>
#include <QImage>

namespace FiscalTest {

inline QByteArray GifOf(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray out("GIF89a");
    // Writes a 16-bit value little-endian, as GIF stores sizes; a width of 300 appends 0x2c then
    // 0x01.
    auto u16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(img.width());
    u16(img.height());
    out.append(char(0x81)); // global colour table of 4 entries
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray("\xff\xff\xff\x00\x00\x00\xff\xff\xff\xff\xff\xff", 12));
    // Image descriptor: separator, origin 0,0, the full picture size, then a zero packed byte (no
    // local colour table, not interlaced).
    out.append(char(0x2c));
    u16(0);
    u16(0);
    u16(img.width());
    u16(img.height());
    out.append(char(0));
    // With a minimum code size of 2, the clear code is 4, the end code is 5, new entries start at
    // 6, and codes start 3 bits wide.
    const int minSize = 2;
    out.append(char(minSize));

    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Appends a code of the given width above the pending bits and moves out every whole byte, so
    // fewer than 8 bits stay pending between calls.
    auto put = [&](int code, int size) {
        bits |= quint32(code) << bitCount;
        bitCount += size;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const int clear = 1 << minSize;
    int codeSize = minSize + 1;
    int maxCode = clear + 1;
    QHash<quint32, int> table; // (prefix << 8 | pixel) -> code
    put(clear, codeSize);
    // -1 means no prefix yet; the first pixel becomes the prefix without emitting anything.
    int current = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int pixel = qGray(img.pixel(x, y)) < 128 ? 1 : 0;
            if (current < 0) {
                current = pixel;
                continue;
            }
            const quint32 key = (quint32(current) << 8) | quint32(pixel);
            const auto it = table.constFind(key);
            if (it != table.constEnd()) {
                current = *it;
                continue;
            }
            // Prefix plus pixel is a new string: emit the prefix and add the string. The width
            // grows once the newest code reaches the current limit, e.g. entry 8 at width 3
            // switches to width 4.
            put(current, codeSize);
            table.insert(key, ++maxCode);
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            // GIF codes stop at 12 bits, so a full table is announced with a clear code and
            // rebuilt from the starting width.
            if (maxCode == 4095) {
                put(clear, codeSize);
                table.clear();
                codeSize = minSize + 1;
                maxCode = clear + 1;
            }
            current = pixel;
        }
    }
    // Flushes the last prefix, then writes a clear code and the end code, which uses the reset
    // width of 3 bits.
    put(current, codeSize);
    put(clear, codeSize);
    put(clear + 1, minSize + 1);
    // The last partial byte is written with its unused high bits zero.
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    // Each sub-block is preceded by its length byte, at most 255.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3b));
    return out;
}

} // namespace FiscalTest
