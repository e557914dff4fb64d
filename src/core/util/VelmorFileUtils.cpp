/*
 * File copying, backups, text saving, special folders and file-name pieces, with failures reported
 * as translated messages through fail. ShellCopyFile opens the source and refuses to copy a file
 * onto itself. It then creates the target's folders and streams 1 MiB chunks into a QSaveFile,
 * committing the file and then copying the source's permissions. BackupFile is ShellCopyFile to
 * path + ".bak". SaveTextToFile rebuilds the text's line ends through SplitLines and writes it
 * through QSaveFile. FileNameNoExt and ReplaceFileExt find the name with nameStart and the
 * extension with extensionDot.
 */
#include "core/util/VelmorFileUtils.h"

#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "core/util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace VelmorFileUtils {

namespace {

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// Start of the file name within path: after the last "\", "/" or drive colon.
qsizetype nameStart(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return i + 1;
    }
    return 0;
}

// Index of the extension's "." in path, -1 when the file name has none.
qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the file name belongs to a folder. For "c:\x.y\a" the last dot is at index 4
    // and the name starts at 7, so the result is −1.
    return dot >= nameStart(path) ? dot : -1;
}

bool ensureParent(const QString& localPath, QString* error) {
    const QString folder = QFileInfo(localPath).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    return fail(error, Tr(5122, QStringLiteral("The folder \"%1\" cannot be created.")).arg(folder));
}

} // namespace

bool ShellCopyFile(const QString& source, const QString& target, QString* error) {
    const QString from = agFileUtils::LocalPath(source);
    QString to = agFileUtils::LocalPath(target);
    // A folder target receives the source's file name: copying "a.txt" to an existing folder "d"
    // writes "d/a.txt".
    if (QFileInfo(to).isDir())
        to = QDir(to).filePath(QFileInfo(from).fileName());
    auto copyFailed = [&](const QString& reason) {
        return fail(error,
                    Tr(5123, QStringLiteral("\"%1\" cannot be copied to \"%2\": %3")).arg(source, target, reason));
    };

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return copyFailed(in.errorString());
    // This runs after the source has opened, so a missing source reports its open error first. A
    // target that does not exist has an empty canonical path and never matches.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return copyFailed(Tr(5124, QStringLiteral("source and target are the same file")));
    if (!ensureParent(to, error))
        return false;

    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return copyFailed(out.errorString());
    QByteArray buffer;
    for (;;) {
        // An empty read means either the end or a read error; the error check after the loop tells
        // them apart.
        buffer = in.read(1 << 20);
        if (buffer.isEmpty())
            break;
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            return copyFailed(out.errorString());
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return copyFailed(in.errorString());
    }
    if (!out.commit())
        return copyFailed(out.errorString());
    // Permissions are copied only after commit, when the target file is final.
    QFile::setPermissions(to, in.permissions());
    return true;
}

bool BackupFile(const QString& path, QString* error) {
    return ShellCopyFile(path, path + QStringLiteral(".bak"), error);
}

QString FreeBackupPath(const QString& path) {
    QString backup = path + QStringLiteral(".bak");
    // The symlink test also skips a dangling link, which exists() reports as missing. If
    // "a.fdb.bak" and "a.fdb.bak.2" exist, the result is "a.fdb.bak.3".
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = path + QStringLiteral(".bak.") + QString::number(n);
    return backup;
}

bool SaveTextToFile(const QString& path, const QString& text, TextEncoding encoding, QString* error) {
    const QString local = agFileUtils::LocalPath(path);
    if (!ensureParent(local, error))
        return false;
    QString body;
    // About one extra character per 16 leaves room for the added CR of each line.
    body.reserve(text.size() + text.size() / 16);
    // Every line gets CR LF, including a last line that had no line end: "a\nb" is written as
    // "a\r\nb\r\n". Empty text gives an empty file.
    for (const QString& line : SplitLines(text))
        body += line + QStringLiteral("\r\n");
    const QByteArray bytes = encoding == TextEncoding::CodePage ? Codec8::Encode(body) : body.toUtf8();

    QSaveFile file(local);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // The reason is read before cancelWriting so that cancelling cannot replace it.
    const QString reason = file.errorString();
    file.cancelWriting();
    return fail(error, Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(path, reason));
}

QString GetSpecialFolder(int folder) {
    QStandardPaths::StandardLocation location;
    switch (folder) {
    case Desktop:
    case DesktopDirectory: location = QStandardPaths::DesktopLocation; break;
    case Documents: location = QStandardPaths::DocumentsLocation; break;
    case Music: location = QStandardPaths::MusicLocation; break;
    case Videos: location = QStandardPaths::MoviesLocation; break;
    case AppData:
    case LocalAppData: location = QStandardPaths::GenericDataLocation; break;
    case Pictures: location = QStandardPaths::PicturesLocation; break;
    default: return {};
    }
    QString path = QStandardPaths::writableLocation(location);
    // Trailing "/" characters are dropped, but a lone "/" root is kept.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString GetAppDataFolder() { return GetSpecialFolder(AppData); }

QString GetDocumentsFolder() { return GetSpecialFolder(Documents); }

// QDir::tempPath uses "/", so the separator appended is "/".
QString GetTempFolder() { return agFileUtils::IncludeTrailingBackslash(QDir::tempPath()); }

QString FileNameNoExt(const QString& path) {
    const qsizetype start = nameStart(path);
    const qsizetype dot = extensionDot(path);
    // For "c:\x\a.b.mdb" the name starts at 5 and the last dot is at 8, so the result is mid(5, 3)
    // = "a.b".
    return dot < 0 ? path.mid(start) : path.mid(start, dot - start);
}

QString ReplaceFileExt(const QString& path, const QString& oldExt, const QString& newExt) {
    Q_UNUSED(oldExt);
    const qsizetype dot = extensionDot(path);
    return (dot < 0 ? path : path.left(dot)) + newExt;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break, so "a\r\n\nb" gives "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes the final line; a trailing line end adds nothing.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace VelmorFileUtils
