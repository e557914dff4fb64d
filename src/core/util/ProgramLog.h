#pragma once
// The program's log file in the data folder: warnings, errors and fatal messages of the whole program
// (qWarning, qCritical, qFatal from any thread), one line each with the local date and time. A till
// started from the desktop has no terminal, so this file is where those messages can be read later.
// The file is bounded: a line that would take it past the limit first moves it to one old copy
// ("velmor.log.1", replacing the previous old copy). Every message still goes to the handler that was
// installed before (standard error).

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace ProgramLog {

inline constexpr const char* kFileName = "velmor.log";
inline constexpr qint64 kDefaultMaxBytes = 1024 * 1024;

// The line written for a message: "2026-03-04 10:20:30 warning: text" (line breaks of the text become
// blanks, so one message is one line); debug and info messages give an empty line (not written).
QString LogLine(QtMsgType type, const QString& message, const QDateTime& when);

// Appends line to the file at path (and a line end), keeping the file within maxBytes as above; the
// folder is made when missing. False when the file cannot be written.
bool Append(const QString& path, const QString& line, qint64 maxBytes = kDefaultMaxBytes);

// Installs the message handler writing to path; a second call only changes the file. Uninstall puts
// the previous handler back.
void Install(const QString& path, qint64 maxBytes = kDefaultMaxBytes);
void Uninstall();
// The file written now; empty when none is installed.
QString CurrentFile();

} // namespace ProgramLog
