/*
 * Two passes: the first counts the five special characters, so a text without any comes back as a
 * plain copy; the second writes the references into a buffer reserved once.
 */
#include "core/text/HtmlEscape.h"

QString HtmlEscape(QStringView text) {
    qsizetype special = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        special += (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'');
    }
    if (special == 0)
        return text.toString();
    QString out;
    // Each reference takes at most six characters ("&quot;") for one, so five extra per special
    // character is enough to avoid any reallocation.
    out.reserve(text.size() + special * 5);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}
