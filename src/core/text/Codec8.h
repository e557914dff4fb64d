#pragma once
// The one way text leaves or enters the program as 8-bit bytes (serial devices, raw print jobs,
// command files, the bill template file, pole texts, the electronic journal): a Windows code page
// through glibc iconv. Characters the code page cannot hold become "?", and so do bytes it does
// not define. Safe to call from any thread.

#include <QByteArray>
#include <QString>

namespace Codec8 {

// The program's code page, "CP1252" until set. A name iconv does not know is refused (false) and
// the code page stays; an empty name restores "CP1252".
bool SetCodePage(const QString& name);
QString CodePage();
bool IsKnownCodePage(const QString& name);

// In the program's code page.
QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);

// In a given code page ("CP1252", "CP1256", ...). An unknown name keeps ASCII and writes "?" for
// everything else.
QByteArray Encode(const QString& text, const QString& codePage);
QString Decode(const QByteArray& bytes, const QString& codePage);

} // namespace Codec8
