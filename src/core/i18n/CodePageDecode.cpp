/*
 * Turns the bytes of a language file into text. DecodeCodePage asks Qt's QStringDecoder for the
 * code page by name, and uses DecodeCodePageWithIconv when Qt does not know that name.
 * DecodeStrictUtf8 accepts only bytes that are valid UTF-8 as a whole.
 */
#include "core/i18n/CodePageDecode.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace agTranslator {

namespace {

// Qt knows the 125x pages as "windows-1251" and so on, and iconv knows them as "CP1251"; any other
// page, such as 932, is "CP932" for both.
QByteArray codePageName(int codePage, bool forIconv) {
    if (codePage >= 1250 && codePage <= 1258 && !forIconv)
        return "windows-" + QByteArray::number(codePage);
    return "CP" + QByteArray::number(codePage);
}

} // namespace

std::optional<QString> DecodeCodePageWithIconv(const QByteArray& bytes, int codePage) {
    if (codePage <= 0)
        return std::nullopt;
    iconv_t cd = iconv_open("UTF-8", codePageName(codePage, true).constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    static const char kReplacement[] = "\xEF\xBF\xBD";
    QByteArray out;
    out.reserve(bytes.size() * 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    // iconv stops either when the 4096-byte buffer is full (E2BIG: drained and called again) or at
    // a byte it cannot convert; in both cases what was converted so far is appended first.
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // An unmapped or cut-off byte: mark it and go on with the next one.
        out.append(kReplacement);
        ++in;
        --inLeft;
        // Resets the converter's state after the skipped byte, so the next call starts fresh.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // Flushes whatever output the converter still holds once the input is used up.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
    iconv_close(cd);
    return QString::fromUtf8(out);
}

std::optional<QString> DecodeCodePage(const QByteArray& bytes, int codePage) {
    if (codePage <= 0)
        return std::nullopt;
    QStringDecoder decoder(codePageName(codePage, false).constData(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid())
        return QString(decoder.decode(bytes));
    return DecodeCodePageWithIconv(bytes, codePage);
}

bool DecodeStrictUtf8(const QByteArray& bytes, QString* text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // drops a BOM
    QString decoded = decoder.decode(bytes);
    // Any invalid sequence sets the error flag, and *text is left untouched in that case.
    if (decoder.hasError())
        return false;
    if (text)
        *text = std::move(decoded);
    return true;
}

} // namespace agTranslator
