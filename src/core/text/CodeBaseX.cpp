/*
 * Turns bytes into text over a fixed-width alphabet and back by pushing bits through a small
 * accumulator, most significant first, and hands standard Base64 to Qt's QByteArray functions.
 * Base64Decode first cuts its input at the first foreign character, so it stops where Decode
 * would.
 */
#include "core/text/CodeBaseX.h"

#include <array>

namespace {
namespace codebasex_detail {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace codebasex_detail
} // namespace

namespace CodeBaseX {

QByteArray Encode(const QByteArray& bytes, const QByteArray& alphabet, int bitsPerChar, int padMultiple) {
    Q_ASSERT(bitsPerChar >= 1 && bitsPerChar <= 8 && alphabet.size() >= (1 << bitsPerChar));
    const quint32 mask = (1u << bitsPerChar) - 1;
    QByteArray out;
    out.reserve((bytes.size() * 8 + bitsPerChar - 1) / bitsPerChar + padMultiple);
    quint32 acc = 0; // never more than bitsPerChar + 7 pending bits
    int pending = 0;
    for (const char c : bytes) {
        acc = (acc << 8) | uchar(c);
        pending += 8;
        while (pending >= bitsPerChar) {
            pending -= bitsPerChar;
            out += alphabet[int((acc >> pending) & mask)];
        }
        // Only the bits not yet written are kept, so acc stays under bitsPerChar + 7 bits. With 5
        // bits per character, one byte 0xFF writes index 31 and keeps 3 bits, and its last
        // character is index 28.
        acc &= (1u << pending) - 1;
    }
    if (pending > 0)
        out += alphabet[int((acc << (bitsPerChar - pending)) & mask)];
    if (padMultiple > 0) {
        while (out.size() % padMultiple != 0)
            out += '=';
    }
    return out;
}

QByteArray Decode(const QByteArray& text, const QByteArray& alphabet, int bitsPerChar) {
    Q_ASSERT(bitsPerChar >= 1 && bitsPerChar <= 8);
    std::array<int, 256> index;
    index.fill(-1);
    // A later duplicate in the alphabet overwrites an earlier one's index, and characters past
    // 2^bitsPerChar get no index.
    for (int i = 0; i < (1 << bitsPerChar) && i < alphabet.size(); ++i)
        index[uchar(alphabet[i])] = i;
    QByteArray out;
    out.reserve(text.size() * bitsPerChar / 8);
    quint32 acc = 0;
    int pending = 0;
    for (const char c : text) {
        const int v = index[uchar(c)];
        if (v < 0) {
            if (c == '\r' || c == '\n')
                continue;
            break;
        }
        acc = (acc << bitsPerChar) | quint32(v);
        pending += bitsPerChar;
        // bitsPerChar is at most 8, so one character completes at most one byte.
        if (pending >= 8) {
            pending -= 8;
            out += char((acc >> pending) & 0xFF);
        }
        acc &= (1u << pending) - 1;
    }
    return out;
}

QByteArray Base64Encode(const QByteArray& bytes) { return bytes.toBase64(); }

QByteArray Base64Decode(const QByteArray& text) {
    // Qt skips a foreign character and reads on; these texts end at the first one instead.
    QByteArray group;
    group.reserve(text.size());
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        // "=" is not a Base64 character here, so the padding ends the group and Qt receives the
        // group without it.
        if (!codebasex_detail::IsBase64Char(c))
            break;
        group += c;
    }
    return QByteArray::fromBase64(group);
}

} // namespace CodeBaseX
