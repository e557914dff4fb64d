/*
 * Path, file and line helpers that accept both "\" and "/" as separators. Every call that reaches
 * the file system (FileOpenEx, DirectoryExists, ForceDirectories) first passes the path through
 * LocalPath, which turns every "\" into "/". Lines are read up to CR, LF or CR LF and are written
 * with CR LF. ExpandRelativePath leaves a path alone when it has a drive, is a network path or
 * starts with "/"; any other path is joined under the base using IncludeTrailingBackslash.
 */
#include "core/util/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace agFileUtils {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

bool hasDrive(const QString& path) {
    // The letter must be ASCII, so a non-ASCII letter followed by a colon does not count as a
    // drive.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() && path.at(0).unicode() < 0x80;
}

// The separator a path already uses: its last one, "/" when it has none.
QChar separatorOf(const QString& path) {
    // Scanning from the end means the last separator wins: "c:\a/b" gives "/" and "c:\prog" gives
    // "\".
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return path.at(i);
    return QLatin1Char('/');
}

} // namespace

QString LocalPath(const QString& path) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

std::unique_ptr<QFile> FileOpenEx(const QString& path, QIODevice::OpenMode mode) {
    auto file = std::make_unique<QFile>(LocalPath(path));
    if (!file->open(mode))
        return nullptr;
    return file;
}

void FileCloseHandle(std::unique_ptr<QFile>& file) {
    if (file)
        file->close();
    file.reset();
}

qint64 FilePos(const QIODevice& file) { return file.pos(); }

bool FileAtEnd(const QIODevice& file) { return file.atEnd(); }

bool FileReadLine(QIODevice& file, QByteArray& line) {
    line.clear();
    bool readSomething = false;
    char c = 0;
    // Bytes are taken one at a time, so nothing past the line end is consumed except the LF of a
    // CR LF pair.
    while (file.getChar(&c)) {
        readSomething = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            char next = 0;
            // Peeking instead of reading leaves a byte other than LF for the next call. For
            // "a\r\nb" the first call returns "a" and consumes both CR and LF.
            if (file.peek(&next, 1) == 1 && next == '\n')
                file.getChar(&next);
            break;
        }
        line.append(c);
    }
    // An empty line (a lone "\n") still returns true because its line end was read; false comes
    // only from an exhausted device.
    return readSomething;
}

bool FileWriteLine(QIODevice& file, const QByteArray& text) {
    const QByteArray data = text + "\r\n";
    // A short write counts as a failure.
    return file.write(data) == data.size();
}

bool DirectoryExists(const QString& path) { return !path.isEmpty() && QFileInfo(LocalPath(path)).isDir(); }

QString IncludeTrailingBackslash(const QString& path) {
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + separatorOf(path);
}

bool ForceDirectories(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDir().mkpath(LocalPath(path));
}

bool IsNetworkPath(const QString& path) {
    // "\\host\share": two backslashes, a host name, a separator and a share name.
    if (path.size() < 5 || path.at(0) != QLatin1Char('\\') || path.at(1) != QLatin1Char('\\'))
        return false;
    qsizetype i = 2;
    while (i < path.size() && !isSeparator(path.at(i))) {
        const QChar c = path.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_')))
            return false;
        ++i;
    }
    // i == 2 means the host name is empty ("\\\x"). i + 1 past the end means nothing follows the
    // separator. For "\\srv\s" the loop stops at the "\" at index 5, and index 6 holds "s", so the
    // result is true.
    if (i == 2 || i + 1 >= path.size())
        return false;
    return !isSeparator(path.at(i + 1));
}

QString ExpandRelativePath(const QString& path, const QString& base) {
    if (hasDrive(path))
        return path;
    if (IsNetworkPath(path))
        return path;
    // One "/" starts an absolute path here ("//host/share" too); a leading "\" is relative to the base.
    if (path.startsWith(QLatin1Char('/')))
        return path;
    qsizetype start = 0;
    // Every leading separator is dropped: "\\Themes" is not a network path (there is no share), so
    // it becomes "Themes". With base "c:\prog" the result is "c:\prog\Themes".
    while (start < path.size() && isSeparator(path.at(start)))
        ++start;
    QString relative = path.mid(start);
    const QString folder = IncludeTrailingBackslash(base);
    // Under a base written with "/", the whole result is a path this system can open.
    if (separatorOf(folder) == QLatin1Char('/'))
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + relative;
}

} // namespace agFileUtils
