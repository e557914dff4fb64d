#pragma once
// The escapes of form fields and cookies as browsers send them. Request texts hold the received bytes
// one character each (Latin-1), so decoding works on those bytes and reads the result as UTF-8.

#include <QString>
#include <optional>

namespace WebCoding {

// "+" becomes a blank, "%XX" the byte with that hex code and "%%" a "%"; the bytes are then read as
// UTF-8. No value when an escape is malformed ("%" not followed by "%" or two hex digits).
std::optional<QString> UrlDecode(const QString& text);

// Every byte of the UTF-8 text but letters, digits and "-", "_", ".", "~" as "%XX".
QString UrlEncode(const QString& text);

} // namespace WebCoding
