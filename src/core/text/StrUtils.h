#pragma once
// Small text helpers: replacing, characters, words and name=value pairs. Positions count from 1;
// 0 means "not found".

#include <QString>
#include <QStringList>

namespace agStrUtils {

// Every occurrence of search replaced, case-sensitive, left to right; an empty search changes nothing.
QString ReplaceSubstr(const QString& text, const QString& search, const QString& replacement);
QString StripChar(const QString& text, QChar c);
// The part before the first c; the whole text when c does not occur.
QString TextBeforeChar(const QString& text, QChar c);
// The part after the first c; empty when c does not occur.
QString TextAfterChar(const QString& text, QChar c);
QString NameOfPair(const QString& pair);
QString ValueOfPair(const QString& pair);
// Replaces the line of that name (names compared without regard to case) by name=value, or
// appends that line when there is none.
void SetPairValue(QStringList& lines, const QString& name, const QString& value);

// A word is a maximal run of characters not in delimiters. n counts from 1.
qsizetype WordStart(int n, const QString& text, const QString& delimiters);
QString WordAt(int n, const QString& text, const QString& delimiters);

} // namespace agStrUtils
