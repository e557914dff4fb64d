#pragma once
// The system's short date with a four-digit year: the date texts of HTML documents (the date form
// and the "For" line) and the date a browser posts back from that form are written and read here,
// so the two always agree.

#include <QDate>
#include <QString>

namespace DateText {

// The default locale's short date format, its two-digit year widened to four digits ("M/d/yyyy"
// for US English, "dd.MM.yyyy" for German).
QString ShortDateFormat();

// The date in ShortDateFormat(); empty for an invalid date.
QString ShortDate(const QDate& date);

// Reads a date typed or posted in ShortDateFormat() (surrounding blanks ignored). A two-digit year
// is also taken, as 2000 to 2099. An invalid QDate when the text is no date in that format.
QDate ParseShortDate(const QString& text);

} // namespace DateText
