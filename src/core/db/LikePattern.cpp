/*
 * Prefixes each backslash, percent sign and underscore with a backslash, so "5%_a" becomes
 * "5\%\_a".
 */
#include "core/db/LikePattern.h"

namespace Db {

QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace Db
