#include "core/text/FastStrings.h"

#include <QStringView>
#include <QtMath>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

const char16_t* chars(const QString& s) { return reinterpret_cast<const char16_t*>(s.constData()); }

struct Exact {
    static char16_t fold(char16_t c) { return c; }
};

// Characters up to U+00FF compare with bit 0x20 cleared, the rest exactly.
struct NoCase {
    static char16_t fold(char16_t c) { return c <= 0xFF ? char16_t(c & ~0x20) : c; }
};

// Horspool search over UTF-16, built once per search text so that a replace-all pays for it once.
// The scan moves the window by the table entry of its last character, keyed by the raw low byte
// (conservative for characters above U+00FF); entry 0 marks the search's last character, where
// the rest is compared backwards and a mismatch moves on by that character's own shift.
template <class Fold> class Matcher {
public:
    Matcher(const char16_t* pattern, qsizetype length) : m_(length) {
        folded_.resize(length);
        for (qsizetype i = 0; i < length; ++i)
            folded_[i] = Fold::fold(pattern[i]);
        const auto maxSkip = std::uint8_t(std::min<qsizetype>(length, 255));
        std::memset(skip_, maxSkip, sizeof skip_);
        for (qsizetype i = 0; i + 1 < length; ++i)
            skip_[folded_[i] & 0xFF] = std::uint8_t(std::min<qsizetype>(length - 1 - i, 255));
        last_ = folded_[length - 1];
        const int lastByte = last_ & 0xFF;
        lastShift_ = skip_[lastByte];
        skip_[lastByte] = 0;
        if constexpr (std::is_same_v<Fold, NoCase>) {
            // Keyed by the raw low byte, so both cases of a character must read the smaller shift.
            lastShift_ = std::min(lastShift_, skip_[lastByte ^ 0x20]);
            for (int b = 0; b < 256; ++b)
                skip_[b] = std::min(skip_[b], skip_[b ^ 0x20]);
        }
    }

    // Index (from 0) of the first match at or after from in h[0, n), or -1.
    qsizetype find(const char16_t* h, qsizetype n, qsizetype from) const {
        if (m_ == 1)
            return findOne(h, n, from);
        const char16_t* p = folded_.constData();
        const qsizetype lastIndex = m_ - 1;
        qsizetype i = from + lastIndex;
        while (i < n) {
            std::uint8_t shift;
            while ((shift = skip_[h[i] & 0xFF]) != 0) {
                i += shift;
                if (i >= n)
                    return -1;
            }
            if (Fold::fold(h[i]) == last_) {
                const char16_t* window = h + (i - lastIndex);
                qsizetype k = lastIndex - 1;
                while (k >= 0 && Fold::fold(window[k]) == p[k])
                    --k;
                if (k < 0)
                    return i - lastIndex;
            }
            i += lastShift_;
        }
        return -1;
    }

private:
    qsizetype findOne(const char16_t* h, qsizetype n, qsizetype from) const {
        if constexpr (std::is_same_v<Fold, Exact>) {
            return QStringView(h, n).indexOf(QChar(last_), from);
        } else {
            for (qsizetype i = from; i < n; ++i)
                if (Fold::fold(h[i]) == last_)
                    return i;
            return -1;
        }
    }

    qsizetype m_;
    QVarLengthArray<char16_t, 64> folded_;
    char16_t last_ = 0;
    std::uint8_t lastShift_ = 1;
    std::uint8_t skip_[256];
};

template <class Fold>
qsizetype findText(const QString& text, const QString& search, qsizetype textLen, qsizetype start,
                   qsizetype searchLen) {
    const qsizetype n = std::clamp<qsizetype>(textLen, 0, text.size());
    const qsizetype m = std::clamp<qsizetype>(searchLen, 0, search.size());
    const qsizetype from = std::max<qsizetype>(start, 1) - 1;
    if (m == 0 || from + m > n)
        return 0;
    const Matcher<Fold> matcher(chars(search), m);
    return matcher.find(chars(text), n, from) + 1;
}

using Hits = QVarLengthArray<qsizetype, 512>;

// Match positions first, so the result's size is known before anything is written.
template <class Fold> void collect(const QString& source, const QString& search, Hits& hits) {
    const char16_t* src = chars(source);
    const qsizetype n = source.size();
    const qsizetype m = search.size();
    const Matcher<Fold> matcher(chars(search), m);
    for (qsizetype at = matcher.find(src, n, 0); at >= 0; at = matcher.find(src, n, at + m))
        hits.append(at);
}

// A growing text gets room to grow further: repeated tag replacement over a long template then
// stays in one buffer.
qsizetype capacityFor(qsizetype size, bool growing) {
    if (!growing || size < 4096)
        return size;
    return qsizetype(qNextPowerOfTwo(quint64(size)));
}

// Long results are written into the buffer of an earlier call's source once nobody else holds
// it: filling a long template tag by tag (text = ReplaceAll(text, ...)) then alternates between
// two buffers instead of taking a fresh one per tag, which the allocator hands out as untouched,
// page-faulting memory. A buffer is only ever reused while this slot is its sole owner.
constexpr qsizetype kLongText = 64 * 1024;
constexpr qsizetype kLongestKept = 16 * 1024 * 1024;
thread_local QString spareBuffer;

QString build(const QString& source, qsizetype m, const Hits& hits, const QString& replacement) {
    const qsizetype n = source.size();
    const qsizetype r = replacement.size();
    const qsizetype size = n + hits.size() * (r - m);
    const char16_t* src = chars(source);
    const char16_t* rep = chars(replacement);
    const bool longText = size >= kLongText;
    QString result;
    if (longText && spareBuffer.isDetached() && spareBuffer.capacity() >= size)
        result = std::move(spareBuffer);
    else
        result.reserve(capacityFor(size, r > m || longText));
    result.resize(size);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    qsizetype copied = 0;
    for (const qsizetype at : hits) {
        const qsizetype plain = at - copied;
        std::memcpy(out, src + copied, plain * sizeof(char16_t));
        out += plain;
        std::memcpy(out, rep, r * sizeof(char16_t));
        out += r;
        copied = at + m;
    }
    std::memcpy(out, src + copied, (n - copied) * sizeof(char16_t));
    if (longText)
        spareBuffer = n <= kLongestKept ? source : QString();
    return result;
}

// Rewrites a text this caller alone holds inside its own buffer: a shrinking replacement
// compacts forwards, a growing one moves the pieces backwards from the new end.
void rewrite(QString& text, qsizetype m, const Hits& hits, const QString& replacement) {
    const qsizetype n = text.size();
    const qsizetype r = replacement.size();
    const char16_t* rep = chars(replacement);
    constexpr auto unit = sizeof(char16_t);
    if (r <= m) {
        auto* d = reinterpret_cast<char16_t*>(text.data());
        qsizetype write = hits.front();
        qsizetype read = hits.front();
        for (const qsizetype at : hits) {
            std::memmove(d + write, d + read, (at - read) * unit);
            write += at - read;
            std::memcpy(d + write, rep, r * unit);
            write += r;
            read = at + m;
        }
        std::memmove(d + write, d + read, (n - read) * unit);
        text.resize(write + (n - read));
        return;
    }
    const qsizetype size = n + hits.size() * (r - m);
    if (size > text.capacity())
        text.reserve(capacityFor(size, true));
    text.resize(size);
    auto* d = reinterpret_cast<char16_t*>(text.data());
    qsizetype readEnd = n;
    qsizetype writeEnd = size;
    for (qsizetype k = hits.size() - 1; k >= 0; --k) {
        const qsizetype at = hits[k];
        const qsizetype tail = readEnd - (at + m);
        writeEnd -= tail;
        std::memmove(d + writeEnd, d + at + m, tail * unit);
        writeEnd -= r;
        std::memcpy(d + writeEnd, rep, r * unit);
        readEnd = at;
    }
}

} // namespace

namespace FastStrings1 {

qsizetype FindText(const QString& text, const QString& search, qsizetype textLen, qsizetype start,
                   qsizetype searchLen) {
    return findText<Exact>(text, search, textLen, start, searchLen);
}

qsizetype FindTextNoCase(const QString& text, const QString& search, qsizetype textLen, qsizetype start,
                         qsizetype searchLen) {
    return findText<NoCase>(text, search, textLen, start, searchLen);
}

qsizetype FindTextFrom(const QString& text, const QString& search, qsizetype start) {
    return FindText(text, search, text.size(), start, search.size());
}

// Exact case goes through QString::replace, as fast or faster; the no-case search stays our own, since
// its folding (bit 0x20 up to U+00FF) is not Qt's case folding and templates rely on it.
QString ReplaceAll(const QString& source, const QString& search, const QString& replacement, bool caseSensitive) {
    // An empty search would match everywhere; callers never mean that, so the text stays as it is.
    if (search.isEmpty() || source.size() < search.size())
        return source;
    if (caseSensitive)
        return QString(source).replace(search, replacement, Qt::CaseSensitive);
    Hits hits;
    collect<NoCase>(source, search, hits);
    return hits.isEmpty() ? source : build(source, search.size(), hits, replacement);
}

void ReplaceAllInPlace(QString& text, const QString& search, const QString& replacement, bool caseSensitive) {
    if (search.isEmpty() || text.size() < search.size())
        return;
    if (caseSensitive) {
        text.replace(search, replacement, Qt::CaseSensitive);
        return;
    }
    Hits hits;
    collect<NoCase>(text, search, hits);
    if (hits.isEmpty())
        return;
    // A replacement sharing the text's buffer makes the text shared, so it is never overwritten
    // while it is being copied.
    const QString rep = replacement;
    if (text.isDetached())
        rewrite(text, search.size(), hits, rep);
    else
        text = build(text, search.size(), hits, rep);
}

} // namespace FastStrings1
