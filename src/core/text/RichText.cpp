/*
 * Reads stored document text that may be RTF, HTML or plain, giving plain text or filling a
 * QTextDocument, and stores documents back as HTML. RTF is not rendered: RtfReader walks it once,
 * keeping a stack of group states that each "{" copies and each "}" pops, and writes only visible
 * text, line and tab breaks and a few typographic characters. Bytes given as \'hh collect until
 * any other token, then are decoded together in the document's code page.
 */
#include "core/text/RichText.h"

#include "core/text/Codec8.h"

#include <QSet>
#include <QTextDocument>
#include <QVector>

namespace RichText {

namespace {

// Groups whose text is never shown: tables, document information, pictures, page furniture.
const QSet<QString>& hiddenGroups() {
    // Looked up only for a control word that directly follows "{". The hidden flag then covers
    // that group and every group nested in it, because each nested group copies its parent's
    // state.
    static const QSet<QString> names = {QStringLiteral("fonttbl"),    QStringLiteral("colortbl"),
                                        QStringLiteral("stylesheet"), QStringLiteral("info"),
                                        QStringLiteral("pict"),       QStringLiteral("header"),
                                        QStringLiteral("headerl"),    QStringLiteral("headerr"),
                                        QStringLiteral("headerf"),    QStringLiteral("footer"),
                                        QStringLiteral("footerl"),    QStringLiteral("footerr"),
                                        QStringLiteral("footerf"),    QStringLiteral("footnote"),
                                        QStringLiteral("object"),     QStringLiteral("fldinst"),
                                        QStringLiteral("listtable"),  QStringLiteral("listoverridetable"),
                                        QStringLiteral("rsidtbl"),    QStringLiteral("generator"),
                                        QStringLiteral("themedata"),  QStringLiteral("datastore"),
                                        QStringLiteral("pntext"),     QStringLiteral("latentstyles"),
                                        QStringLiteral("xmlnstbl"),   QStringLiteral("filetbl"),
                                        QStringLiteral("revtbl"),     QStringLiteral("colorschememapping")};
    return names;
}

struct GroupState {
    bool hidden = false;
    // Inherited by nested groups and restored when they close.
    int unicodeSkip = 1; // characters standing in for each "\u" character (\ucN)
};

class RtfReader {
public:
    explicit RtfReader(const QString& rtf) : m_in(rtf) {}

    QString read() {
        // The bottom state is never popped, so state() stays valid even after a stray "}".
        m_stack.append(GroupState());
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos);
            if (c == u'{') {
                ++m_pos;
                flushBytes();
                m_stack.append(m_stack.last());
                m_groupStart = true;
                continue;
            }
            if (c == u'}') {
                ++m_pos;
                flushBytes();
                if (m_stack.size() > 1)
                    m_stack.removeLast();
                m_groupStart = false;
                continue;
            }
            if (c == u'\\') {
                controlSymbol();
                continue;
            }
            ++m_pos;
            m_groupStart = false;
            // Raw line breaks in RTF source are not text; only control words such as \par produce
            // "\n".
            if (c == u'\r' || c == u'\n')
                continue;
            if (skipFallback())
                continue;
            // Pending bytes are flushed first, so that decoded bytes and literal characters keep
            // their order.
            flushBytes();
            put(QString(c));
        }
        flushBytes();
        // Trailing line breaks, as from a closing \par, are removed.
        while (m_out.endsWith(u'\n'))
            m_out.chop(1);
        return m_out;
    }

private:
    GroupState& state() { return m_stack.last(); }

    void put(const QString& text) {
        if (!state().hidden)
            m_out += text;
    }

    // A "\u" character is followed by stand-ins for readers without Unicode: they are dropped.
    bool skipFallback() {
        if (m_fallback <= 0)
            return false;
        --m_fallback;
        return true;
    }

    void flushBytes() {
        if (m_bytes.isEmpty())
            return;
        put(Codec8::Decode(m_bytes, m_codePage));
        m_bytes.clear();
    }

    void controlSymbol() {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in.at(m_pos);
        // Only the first token after "{" sees the group start; it is cleared here for everything
        // that follows.
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (c.isLetter() && c.unicode() < 128) {
            controlWord(groupStart);
            return;
        }
        ++m_pos;
        // The two characters after \' are consumed even when they are not hex, and nothing is
        // added then; "\'e9" appends the byte 0xE9.
        if (c == u'\'') {
            bool ok = false;
            const QString hex = m_in.mid(m_pos, 2);
            const int byte = hex.size() == 2 ? hex.toInt(&ok, 16) : 0;
            m_pos += hex.size();
            if (!ok || skipFallback())
                return;
            m_bytes.append(static_cast<char>(byte));
            return;
        }
        if (skipFallback())
            return;
        flushBytes();
        if (c == u'*')
            state().hidden = true; // an ignorable destination this reader does not know
        else if (c == u'\\' || c == u'{' || c == u'}')
            put(QString(c));
        else if (c == u'~')
            put(QStringLiteral(" "));
        else if (c == u'_')
            put(QStringLiteral("-"));
        else if (c == u'\r' || c == u'\n')
            put(QStringLiteral("\n"));
        // "\-" (optional hyphen) and anything else: nothing shown
    }

    void controlWord(bool groupStart) {
        const int start = m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter() && m_in.at(m_pos).unicode() < 128)
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        const int numStart = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == u'-')
            ++m_pos;
        // The sign and digits together take at most ten characters. A lone "-" is not a parameter
        // and is left in the text; a number too big for int is consumed but leaves hasParam false.
        while (m_pos < m_in.size() && m_in.at(m_pos).isDigit() && m_pos - numStart < 10)
            ++m_pos;
        if (m_pos > numStart && !(m_pos == numStart + 1 && m_in.at(numStart) == u'-')) {
            param = m_in.mid(numStart, m_pos - numStart).toInt(&hasParam);
        } else {
            m_pos = numStart;
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == u' ')
            ++m_pos; // the delimiter belongs to the word

        if (word == QLatin1String("u") && hasParam) {
            if (skipFallback())
                return;
            flushBytes();
            const int code = param < 0 ? param + 65536 : param;
            if (code > 0 && code < 65536)
                put(QString(QChar(static_cast<char16_t>(code))));
            m_fallback = state().unicodeSkip;
            return;
        }
        if (skipFallback())
            return;
        flushBytes();
        if (word == QLatin1String("uc")) {
            // A missing or out-of-range count (outside 0 to 15) resets it to 1.
            state().unicodeSkip = hasParam && param >= 0 && param < 16 ? param : 1;
        } else if (word == QLatin1String("ansicpg") && hasParam) {
            // \ansicpg1250 gives "CP1250", which is kept only if Codec8 knows it; otherwise the
            // current code page (CP1252 at start) stays.
            const QString cp = QStringLiteral("CP%1").arg(param);
            if (Codec8::IsKnownCodePage(cp))
                m_codePage = cp;
        } else if (word == QLatin1String("par") || word == QLatin1String("line") || word == QLatin1String("sect") ||
                   word == QLatin1String("page") || word == QLatin1String("row")) {
            put(QStringLiteral("\n"));
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
            put(QStringLiteral("\t"));
        } else if (word == QLatin1String("emdash")) {
            put(QString(QChar(0x2014)));
        } else if (word == QLatin1String("endash")) {
            put(QString(QChar(0x2013)));
        } else if (word == QLatin1String("bullet")) {
            put(QString(QChar(0x2022)));
        } else if (word == QLatin1String("lquote")) {
            put(QString(QChar(0x2018)));
        } else if (word == QLatin1String("rquote")) {
            put(QString(QChar(0x2019)));
        } else if (word == QLatin1String("ldblquote")) {
            put(QString(QChar(0x201C)));
        } else if (word == QLatin1String("rdblquote")) {
            put(QString(QChar(0x201D)));
        } else if (groupStart && hiddenGroups().contains(word)) {
            state().hidden = true;
        }
    }

    const QString& m_in;
    int m_pos = 0;
    QVector<GroupState> m_stack;
    QString m_out;
    QByteArray m_bytes;
    QString m_codePage = QStringLiteral("CP1252");
    int m_fallback = 0;
    bool m_groupStart = false;
};

} // namespace

// The prefix must come first, with no leading blanks.
bool IsRtf(const QString& stored) { return stored.startsWith(QLatin1String("{\\rtf")); }

bool IsHtml(const QString& stored) {
    if (IsRtf(stored))
        return false;
    // RTF is excluded first. Otherwise a text starting with "<" after trimming, or one that
    // Qt::mightBeRichText accepts, counts as HTML.
    return stored.trimmed().startsWith(u'<') || Qt::mightBeRichText(stored);
}

QString RtfToText(const QString& rtf) { return RtfReader(rtf).read(); }

QString PlainText(const QString& stored) {
    if (stored.isEmpty())
        return {};
    if (IsRtf(stored))
        return RtfToText(stored);
    if (IsHtml(stored)) {
        QTextDocument doc;
        doc.setHtml(stored);
        return doc.toPlainText();
    }
    return stored;
}

void LoadDocument(QTextDocument& document, const QString& stored) {
    // RTF is loaded as plain text, so its formatting is not kept.
    if (IsRtf(stored))
        document.setPlainText(RtfToText(stored));
    else if (IsHtml(stored))
        document.setHtml(stored);
    else
        document.setPlainText(stored);
}

QString StoredForm(const QTextDocument& document) {
    // An empty document is stored as an empty string; anything else is stored as HTML, so a
    // document loaded from RTF or plain text is stored as HTML from then on.
    if (document.isEmpty())
        return {};
    return document.toHtml();
}

} // namespace RichText
