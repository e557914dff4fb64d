#pragma once
// Token cutting, delimited fields, counting and removing characters, booleans and fonts as text,
// date tags in file names and numbers with "." as decimal separator. Configuration, language files,
// imports and printer protocols are built on these, so their edge behaviour is part of those formats.

#include "core/text/TextFont.h"

#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace ExSysUtils {

// A text that should hold a number does not; message() is translated and names the text.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The part before the first separator; text keeps what follows it. Without a separator (or with an
// empty one) the whole text, and text becomes empty.
QString FetchToken(QString& text, const QString& separator);
// The part after the last separator; text keeps what precedes it. Without one, the whole text.
QString FetchLastToken(QString& text, const QString& separator);
// The next field of one delimited line: quoted fields may hold the separator and doubled quotes
// (one quote each); text loses the field and its separator.
QString FetchQuotedToken(QString& line, QChar separator);

// Position (from 1) of the last occurrence, 0 when none.
qsizetype LastPos(const QString& search, const QString& text);
// Position of the last occurrence lying wholly within the first length characters, 0 when none.
qsizetype LastPosInPrefix(const QString& search, const QString& text, qsizetype length);
// True when one of the list's tokens (as FetchToken cuts them) equals item exactly.
bool ListContains(const QString& list, const QString& item, const QString& separator);

qsizetype CountChar(QChar c, const QString& text);
void DeleteChar(QString& text, QChar c);
QString TruncateStr(const QString& text, qsizetype n);

QString BoolToText(bool value);
// False only for "false" after trimming blanks and lower-casing; any other text is true.
bool TextToBool(const QString& text);

// "charset;colour;face;pitch;size;styles", styles any of "b", "i", "u", "s" in that order.
QString FontToStr(const TextFont& font);
// Reads FontToStr's form: an empty character set means 1; colour, pitch and size must be integers
// (ConvertError otherwise); a pitch other than 0, 1, 2 keeps the default.
TextFont StrToFont(const QString& text);

// Lower-cases the text, then upper-cases the first character and every character whose
// predecessor has a code below 65 ("A").
QString CapitalizeWords(const QString& text);

// Replaces every "<pattern>" by the date and time written in that pattern (see FormatDateTag);
// a "<" without ">" takes the rest of the text as its pattern. Text outside tags is unchanged.
void ExpandDateTags(QString& text);
void ExpandDateTags(QString& text, const QDateTime& at);
// One tag's pattern, letters in any case: d dd ddd dddd (day, weekday names), m mm mmm mmmm
// (month, month names), yy yyyy, h hh (24-hour), n nn, s ss, z zzz; an m whose nearest letter
// before it is an hour letter means minutes. Names come from the default locale; other characters
// are copied.
QString FormatDateTag(const QString& pattern, const QDateTime& at);

// "." as decimal separator whatever the locale; ConvertError for anything but a number.
double StrToFloatDot(const QString& text);
// General format, 15 significant digits, "." as decimal separator.
QString FloatToStrDot(double value);
QString FormatFloatDot(const QString& pattern, double value);

} // namespace ExSysUtils
