#include "core/text/Codec8.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace Codec8 {

namespace {

const QString kDefaultCodePage = QStringLiteral("CP1252");

// QString::toUcs4 and utf16() are in the machine's byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
const QString kUcs4 = QStringLiteral("UTF-32LE");
const QString kUtf16 = QStringLiteral("UTF-16LE");
#else
const QString kUcs4 = QStringLiteral("UTF-32BE");
const QString kUtf16 = QStringLiteral("UTF-16BE");
#endif

QMutex& codePageMutex() {
    static QMutex mutex;
    return mutex;
}

QString& codePageSlot() {
    static QString codePage = kDefaultCodePage;
    return codePage;
}

// One conversion descriptor for one call: iconv descriptors carry state and must not be shared
// between threads.
class Iconv {
public:
    Iconv(const QString& to, const QString& from)
        : cd_(iconv_open(to.toLatin1().constData(), from.toLatin1().constData())) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in, writing `replacement` for each unit of `unitSize` input bytes that the target
    // cannot hold or the source does not define (an incomplete sequence at the end included).
    QByteArray convert(const char* in, size_t inLeft, size_t unitSize, QByteArrayView replacement) {
        QByteArray out;
        out.resize(qsizetype(inLeft) + 16);
        size_t used = 0;
        char* inPtr = const_cast<char*>(in);
        for (;;) {
            if (size_t(out.size()) - used < size_t(replacement.size()) + 8)
                out.resize(out.size() * 2 + 16);
            char* outPtr = out.data() + used;
            size_t outLeft = size_t(out.size()) - used;
            // With the input used up, one more call writes what a stateful code page still owes.
            const bool flush = inLeft == 0;
            const size_t rc = flush ? iconv(cd_, nullptr, nullptr, &outPtr, &outLeft)
                                    : iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = size_t(outPtr - out.data());
            if (rc != size_t(-1)) {
                if (flush)
                    break;
                continue;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2 + 16);
            } else if ((errno == EILSEQ || errno == EINVAL) && !flush) {
                const size_t skip = std::min(unitSize, inLeft);
                inPtr += skip;
                inLeft -= skip;
                // iconv may have filled the buffer to its last byte before it met the bad unit.
                if (size_t(out.size()) - used < size_t(replacement.size()))
                    out.resize(out.size() * 2 + 16);
                std::memcpy(out.data() + used, replacement.data(), size_t(replacement.size()));
                used += size_t(replacement.size());
            } else {
                break;
            }
        }
        out.truncate(qsizetype(used));
        return out;
    }

private:
    iconv_t cd_;
};

QByteArray asciiOnly(const QString& text) {
    QByteArray out(text.size(), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80)
            out[i] = char(c);
    }
    return out;
}

QString asciiOnly(const QByteArray& bytes) {
    QString out(bytes.size(), QLatin1Char('?'));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80)
            out[i] = QLatin1Char(char(b));
    }
    return out;
}

} // namespace

bool IsKnownCodePage(const QString& name) { return !name.trimmed().isEmpty() && Iconv(kUcs4, name.trimmed()).ok(); }

bool SetCodePage(const QString& name) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !IsKnownCodePage(trimmed))
        return false;
    QMutexLocker lock(&codePageMutex());
    codePageSlot() = trimmed.isEmpty() ? kDefaultCodePage : trimmed;
    return true;
}

QString CodePage() {
    QMutexLocker lock(&codePageMutex());
    return codePageSlot();
}

QByteArray Encode(const QString& text) { return Encode(text, CodePage()); }

QString Decode(const QByteArray& bytes) { return Decode(bytes, CodePage()); }

QByteArray Encode(const QString& text, const QString& codePage) {
    if (text.isEmpty())
        return {};
    Iconv cd(codePage.trimmed(), kUcs4);
    if (!cd.ok())
        return asciiOnly(text);
    // UTF-32 input: one character is always four bytes, so an unmappable one is skipped whole
    // (lone surrogates arrive as U+FFFD and become "?" too).
    const QList<uint> ucs4 = text.toUcs4();
    return cd.convert(reinterpret_cast<const char*>(ucs4.constData()), size_t(ucs4.size()) * 4, 4, "?");
}

QString Decode(const QByteArray& bytes, const QString& codePage) {
    if (bytes.isEmpty())
        return {};
    Iconv cd(kUtf16, codePage.trimmed());
    if (!cd.ok())
        return asciiOnly(bytes);
    const QByteArrayView question(reinterpret_cast<const char*>(u"?"), 2);
    const QByteArray utf16 = cd.convert(bytes.constData(), size_t(bytes.size()), 1, question);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

} // namespace Codec8
