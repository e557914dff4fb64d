#pragma once
// Files, lines of text, folders and relative paths. Stored paths may use "\" or "/" (configuration
// files carry paths written on other systems); every helper here that touches the file system reads
// both.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace agFileUtils {

// The path with every "\" turned into "/", as the file system wants it.
QString LocalPath(const QString& path);

// Opens the file in mode; nullptr when it cannot be opened.
std::unique_ptr<QFile> FileOpenEx(const QString& path, QIODevice::OpenMode mode);
// Closes the file and resets the holder.
void FileCloseHandle(std::unique_ptr<QFile>& file);
qint64 FilePos(const QIODevice& file);
bool FileAtEnd(const QIODevice& file);
// Reads one line without its end; a line ends at CR LF, CR or LF. False when nothing was left to
// read (line is then empty).
bool FileReadLine(QIODevice& file, QByteArray& line);
// Writes text and CR LF; false when the write failed.
bool FileWriteLine(QIODevice& file, const QByteArray& text);

bool DirectoryExists(const QString& path);
// The path with a separator appended unless it is empty or already ends with one; the separator
// is the one the path already uses ("\" for "c:\prog"), "/" otherwise.
QString IncludeTrailingBackslash(const QString& path);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const QString& path);
// A true network path: "\\host\share..." (two backslashes, a host name, a separator, a share name).
bool IsNetworkPath(const QString& path);
// A path with a drive ("d:"), a network path (IsNetworkPath) or, on this system, a leading "/" stays
// as it is. Any other path loses its leading "\" and "/" and is put under base: "\Themes" and
// "\\Themes" alike are folders of base.
QString ExpandRelativePath(const QString& path, const QString& base);

} // namespace agFileUtils
