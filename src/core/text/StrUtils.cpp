/*
 * Implements the string helpers on QString. Replacement is handed to FastStrings1::ReplaceAll, and
 * the pair helpers split on the first '='. WordAt builds on WordStart, which returns a 1-based
 * position so that 0 can mean no such word.
 */
#include "core/text/StrUtils.h"

#include "core/text/FastStrings.h"

namespace agStrUtils {

QString ReplaceSubstr(const QString& text, const QString& search, const QString& replacement) {
    return FastStrings1::ReplaceAll(text, search, replacement, true);
}

QString StripChar(const QString& text, QChar c) {
    QString result = text;
    result.remove(c);
    return result;
}

QString TextBeforeChar(const QString& text, QChar c) {
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.left(at);
}

QString TextAfterChar(const QString& text, QChar c) {
    const qsizetype at = text.indexOf(c);
    return at < 0 ? QString() : text.mid(at + 1);
}

QString NameOfPair(const QString& pair) { return TextBeforeChar(pair, QLatin1Char('=')); }

QString ValueOfPair(const QString& pair) { return TextAfterChar(pair, QLatin1Char('=')); }

// Only the first line with a matching name is replaced, and later duplicates stay. The name is
// written as passed, so its case replaces the stored one.
void SetPairValue(QStringList& lines, const QString& name, const QString& value) {
    const QString line = name + QLatin1Char('=') + value;
    for (QString& existing : lines) {
        if (NameOfPair(existing).compare(name, Qt::CaseInsensitive) == 0) {
            existing = line;
            return;
        }
    }
    lines.append(line);
}

qsizetype WordStart(int n, const QString& text, const QString& delimiters) {
    if (n < 1)
        return 0;
    int word = 0;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && delimiters.contains(text.at(i)))
            ++i;
        if (i == size)
            break;
        // Returning i + 1 turns the 0-based index into the 1-based position. For " ab cd" with
        // delimiters " ", n = 2 gives 5.
        if (++word == n)
            return i + 1;
        while (i < size && !delimiters.contains(text.at(i)))
            ++i;
    }
    return 0;
}

QString WordAt(int n, const QString& text, const QString& delimiters) {
    const qsizetype start = WordStart(n, text, delimiters);
    if (start == 0)
        return {};
    // start - 1 is the 0-based index again; the scan stops at the next delimiter or at the end of
    // the text.
    qsizetype end = start - 1;
    while (end < text.size() && !delimiters.contains(text.at(end)))
        ++end;
    return text.mid(start - 1, end - (start - 1));
}

} // namespace agStrUtils
