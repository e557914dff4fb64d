/*
 * Converts between the escaped form of form fields and cookies and text: UrlDecode takes the
 * request's Latin-1 characters back to bytes, unescapes them and reads them as UTF-8; UrlEncode
 * escapes the UTF-8 bytes of a text.
 */
#include "exchange/http/UrlCoding.h"

#include <QByteArray>

namespace WebCoding {

namespace {
// Either case of hex digit; -1 marks any other character as not a digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<QString> UrlDecode(const QString& text) {
    // Each character is one received byte, so Latin-1 gives those bytes back unchanged.
    const QByteArray in = text.toLatin1();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '+') {
            out.append(' ');
        } else if (c != '%') {
            out.append(c);
        } else if (i + 1 < in.size() && in.at(i + 1) == '%') {
            out.append('%');
            ++i;
        } else {
            // Fewer than two bytes after the "%", as in a trailing "%4", is malformed.
            if (i + 2 >= in.size())
                return std::nullopt;
            const int high = hexValue(in.at(i + 1));
            const int low = hexValue(in.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%4A" gives 4*16+10 = 74, "J"; "%C3%A9" gives the two bytes that UTF-8 reads as "é".
            out.append(char(high * 16 + low));
            i += 2;
        }
    }
    return QString::fromUtf8(out);
}

QString UrlEncode(const QString& text) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '_' || b == '.' || b == '~';
        if (plain) {
            out.append(QLatin1Char(c));
        } else {
            out.append(QLatin1Char('%'));
            // High nibble, then low: "é" is bytes C3 A9, giving "%C3%A9"; a blank gives "%20",
            // never "+".
            out.append(QLatin1Char(digits[b >> 4]));
            out.append(QLatin1Char(digits[b & 15]));
        }
    }
    return out;
}

} // namespace WebCoding
