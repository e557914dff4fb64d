#pragma once
// Copying and backing up files, writing a text file, special folders and file-name pieces.
// Failures come back as false with a translated message in *error (when given).

#include <QString>
#include <QStringList>

namespace VelmorFileUtils {

// Shell folder numbers the program asks for.
enum ShellFolder : int {
    Desktop = 0,
    Documents = 5,
    Music = 13,
    Videos = 14,
    DesktopDirectory = 16,
    AppData = 26,
    LocalAppData = 28,
    Pictures = 39,
};

// Copies source to target (overwriting it) through a temporary file, so target is either the old
// file or the whole copy; missing folders of target are created. A target that is a folder
// receives the file under its own name.
bool ShellCopyFile(const QString& source, const QString& target, QString* error = nullptr);
// Copies path to path + ".bak" (a.fdb gives a.fdb.bak).
bool BackupFile(const QString& path, QString* error = nullptr);
// The first of path + ".bak", ".bak.2", ".bak.3" ... that does not exist: a backup that must not
// replace an earlier one goes there.
QString FreeBackupPath(const QString& path);

enum class TextEncoding { Utf8, CodePage };
// Writes text as lines each ended by CR LF (a final line end adds no empty line), atomically,
// creating every missing folder. CodePage writes the program's 8-bit code page.
bool SaveTextToFile(const QString& path, const QString& text, TextEncoding encoding = TextEncoding::Utf8,
                    QString* error = nullptr);

// The folder's path without a trailing separator; empty for a number this system has no folder for.
QString GetSpecialFolder(int folder);
QString GetAppDataFolder();
QString GetDocumentsFolder();
// The temporary folder with a trailing "/".
QString GetTempFolder();

// The file name without folder and extension ("c:\x\a.b.mdb" gives "a.b").
QString FileNameNoExt(const QString& path);
// The path with the file name's extension replaced by newExt (which brings its "."), or newExt
// appended when the name has none; dots in folder names are left alone. oldExt is not used.
QString ReplaceFileExt(const QString& path, const QString& oldExt, const QString& newExt);

// The lines of a text split at CR LF, LF or CR; no empty last line for a final line end.
QStringList SplitLines(const QString& text);

} // namespace VelmorFileUtils
