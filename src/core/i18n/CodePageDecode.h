#pragma once
// Decoding of 8-bit Windows code pages for language files that are not UTF-8. Qt's decoder is used
// when it knows the code page (Qt built with ICU); otherwise glibc iconv does the work.

#include <QByteArray>
#include <QString>

#include <optional>

namespace agTranslator {

// The bytes decoded in Windows code page codePage (1252, 1251, 932 ...); bytes the code page does not
// map become U+FFFD. Empty optional when neither Qt nor iconv knows the code page.
std::optional<QString> DecodeCodePage(const QByteArray& bytes, int codePage);

// The same through iconv only (the fallback; tested on its own).
std::optional<QString> DecodeCodePageWithIconv(const QByteArray& bytes, int codePage);

// True when bytes (after a UTF-8 byte-order mark, which is then dropped into *text) are valid UTF-8.
bool DecodeStrictUtf8(const QByteArray& bytes, QString* text);

} // namespace agTranslator
