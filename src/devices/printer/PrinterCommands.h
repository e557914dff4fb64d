#pragma once
// Raw printer commands inside a receipt text, for the serial and external-command printers:
// "{$command}" and "{$/command}" stand for "<command>" and "</command>"; between them a list of
// decimal byte values, separated by "," when the list holds a comma, else by ";", becomes those
// bytes ("<command>27,112,0</command>" gives 27 112 0). Text outside the elements is written in the
// program's 8-bit code page.
//
// An element without "</command>" is written as it stands, with the rest of the text. A value that is
// not a whole number from 0 to 255 is left out and kept in badValues, so that the caller can show one
// message for the text; empty values (a trailing separator) are left out silently.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PrinterCommands {

QByteArray Expand(const QString& text, QStringList* badValues = nullptr);

// The text's lines: CR LF, CR or LF end a line; a final line end adds no empty line.
QStringList SplitLines(const QString& text);

} // namespace PrinterCommands
