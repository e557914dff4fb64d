#include "reports/html/TemplateEngine.h"

#include <QStringView>
#include <QVarLengthArray>

#include <cstring>

namespace {

inline char16_t tplFoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

} // namespace

TTemplateEngine::TTemplateEngine(const QString& templateText) { SetTemplate(templateText); }

void TTemplateEngine::SetTemplate(const QString& templateText) {
    m_template = templateText;
    Reset();
}

void TTemplateEngine::Clear() { SetTemplate(QString()); }

void TTemplateEngine::Reset() { m_text = m_template; }

void TTemplateEngine::SetVar(const QString& name, const QString& value) {
    if (value.constData() == m_text.constData() && !value.isEmpty()) {
        // The value is the working text itself: fill from a copy, the text changes under it.
        SetVar(name, QString(value.constData(), value.size()));
        return;
    }
    const qsizetype nameLen = name.size();
    const qsizetype searchLen = nameLen + 3; // "{$" name "}"
    const qsizetype textLen = m_text.size();
    if (textLen < searchLen)
        return;

    QVarLengthArray<char16_t, 64> folded(nameLen);
    const char16_t* nm = reinterpret_cast<const char16_t*>(name.utf16());
    for (qsizetype i = 0; i < nameLen; ++i)
        folded[i] = tplFoldAscii(nm[i]);

    // Find every placeholder first: most calls on a row engine or a page find one or none, and a
    // text without any is left untouched (no copy of a shared buffer).
    const QStringView view(m_text);
    const char16_t* t = view.utf16();
    QVarLengthArray<qsizetype, 32> hits;
    const qsizetype lastStart = textLen - searchLen;
    qsizetype from = 0;
    while (from <= lastStart) {
        const qsizetype pos = view.indexOf(u'{', from);
        if (pos < 0 || pos > lastStart)
            break;
        bool match = t[pos + 1] == u'$' && t[pos + 2 + nameLen] == u'}';
        for (qsizetype i = 0; match && i < nameLen; ++i)
            match = tplFoldAscii(t[pos + 2 + i]) == folded[i];
        if (match) {
            hits.append(pos);
            from = pos + searchLen; // the replaced text is not searched again
        } else {
            from = pos + 1;
        }
    }
    if (hits.isEmpty())
        return;

    const qsizetype valueLen = value.size();
    const qsizetype newLen = textLen + hits.size() * (valueLen - searchLen);
    const char16_t* v = reinterpret_cast<const char16_t*>(value.utf16());

    if (!m_text.isDetached()) {
        // The text still shares the template's buffer (first SetVar after Reset): build a new one,
        // with room for the values of the calls that follow to grow into without a new allocation.
        QString out;
        out.reserve(newLen + newLen / 8 + 16);
        out.resize(newLen);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        qsizetype src = 0;
        for (const qsizetype pos : hits) {
            const qsizetype chunk = pos - src;
            std::memcpy(o, t + src, size_t(chunk) * sizeof(char16_t));
            o += chunk;
            std::memcpy(o, v, size_t(valueLen) * sizeof(char16_t));
            o += valueLen;
            src = pos + searchLen;
        }
        std::memcpy(o, t + src, size_t(textLen - src) * sizeof(char16_t));
        m_text = std::move(out);
        return;
    }

    // The text is ours alone: replace inside its own buffer.
    if (valueLen <= searchLen) {
        char16_t* d = reinterpret_cast<char16_t*>(m_text.data());
        qsizetype w = hits[0];
        for (qsizetype k = 0; k < hits.size(); ++k) {
            std::memmove(d + w, v, size_t(valueLen) * sizeof(char16_t));
            w += valueLen;
            const qsizetype src = hits[k] + searchLen;
            const qsizetype end = k + 1 < hits.size() ? hits[k + 1] : textLen;
            std::memmove(d + w, d + src, size_t(end - src) * sizeof(char16_t));
            w += end - src;
        }
        m_text.truncate(newLen);
        return;
    }
    // Growing: make room at the end, then move the pieces back to front.
    m_text.resize(newLen);
    char16_t* d = reinterpret_cast<char16_t*>(m_text.data());
    const qsizetype delta = valueLen - searchLen;
    for (qsizetype k = hits.size() - 1; k >= 0; --k) {
        const qsizetype src = hits[k] + searchLen;
        const qsizetype end = k + 1 < hits.size() ? hits[k + 1] : textLen;
        std::memmove(d + src + (k + 1) * delta, d + src, size_t(end - src) * sizeof(char16_t));
        std::memcpy(d + hits[k] + k * delta, v, size_t(valueLen) * sizeof(char16_t));
    }
}
