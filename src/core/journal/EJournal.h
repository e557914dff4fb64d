#pragma once
// The electronic journal: one plain-text file a day in the data folder holding every printed bill and
// X/Z report, only ever appended to. Named "ej" (+ "fc" for the second journal) + ddMMyyyy + ".txt",
// written in the system code page with CR LF line ends. A new file starts with a ten-line header
// centred in the bill's width and an empty line. Printer control blocks ("<command>" ... "</command>")
// never reach it. User-interface thread; the file is opened, appended and closed for each text.

#include <QDate>
#include <QString>

namespace POSUtils {

// "ej[fc]ddMMyyyy.txt"
QString EJournalFileName(const QDate& day, bool second);
// The header block: ten centred lines and an empty one, each ended by CR LF.
QString EJournalHeader(const QDate& day, int width);
// Every block from "<command>" to the next "</command>" removed; an unclosed one takes the rest.
QString StripCommandBlocks(const QString& text);

// Appends the text to the journal of day in folder (made when missing), with the header first when
// the file is new and again after the text with headerAfter (a Z report). False with error set when
// the folder or the file cannot be written; nothing of a failed append is left half-written as far
// as one write allows.
bool AppendEJournalTo(const QString& folder, const QDate& day, const QString& text, bool second, bool headerAfter,
                      QString* error = nullptr);

// Nothing unless the preference CreateEJournal is on; else today's journal in the data folder. A
// write error is shown to the user and answered false; the caller's sale goes on.
bool AppendEJournal(const QString& text, bool second, bool headerAfter);

} // namespace POSUtils
