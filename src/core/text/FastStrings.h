#pragma once
// Search and replace-all for long templates (bills, HTML reports, mail bodies): every tag of a
// template is one ReplaceAll over the whole text, so these run in the hot path of printing.
//
// Positions count from 1; 0 means "not found". "No case" compares characters up to U+00FF with
// bit 0x20 cleared (ASCII and Latin-1 letters match either case, and so do a few non-letters such
// as "@" and "`"); characters above U+00FF compare exactly.

#include <QString>

namespace FastStrings1 {

// First occurrence of search[0, searchLen) in text[0, textLen) at or after start; 0 when none, when
// the search is empty or does not fit after start. Lengths are clamped to the strings' sizes.
qsizetype FindText(const QString& text, const QString& search, qsizetype textLen, qsizetype start, qsizetype searchLen);
qsizetype FindTextNoCase(const QString& text, const QString& search, qsizetype textLen, qsizetype start,
                         qsizetype searchLen);
qsizetype FindTextFrom(const QString& text, const QString& search, qsizetype start);

// Every occurrence replaced, left to right, never re-examining inserted text. An empty search
// returns the source unchanged. ReplaceAllInPlace rewrites a text it alone holds inside the text's
// own buffer: the way to fill a long template tag by tag.
QString ReplaceAll(const QString& source, const QString& search, const QString& replacement, bool caseSensitive);
void ReplaceAllInPlace(QString& text, const QString& search, const QString& replacement, bool caseSensitive);

} // namespace FastStrings1
