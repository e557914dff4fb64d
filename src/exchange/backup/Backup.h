#pragma once
// The data backup: the workstation's configuration file, the bill template "billtemp.cfg" and the
// database file zipped into one archive in the backup folder. The end of day, the main window's Backup
// command and the order renumbering run it (through Services::Backup()).
//
// The archive is written under a temporary name in the backup folder and given its final name only
// when it is complete, so a failed backup never leaves a partial zip under the final name. No backup
// replaces another: a name taken already gets "-2", "-3", ... before its extension. The database file is copied
// while the engine holds its main file still (Db::CopyLiveDatabase); a database on another computer,
// whose file cannot be read here, is left out and the message says so; so is a set-up file that was
// never written (a new workstation's bill template). Any other failure writes no archive.

#include "core/services/Backup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Db {
class Database;
struct Location;
} // namespace Db

namespace Backup {

// The setting without one trailing separator; empty: the data folder (with its separator) + "Backup".
QString BackupFolderOf(const QString& backupFolderSetting, const QString& dataFolder);
// The setting with its date tags expanded; empty: "backup" + yyyymmdd-hhnn + ".zip".
QString BackupFileNameOf(const QString& backupFileNameSetting, const QDateTime& at);
// path with "-n" before its extension (at the end when the name has none).
QString NumberedBackupName(const QString& path, int n);

struct BackupInput {
    QString backupFolderSetting;
    QString backupFileNameSetting;
    QString dataFolder; // with its trailing separator
    QString configFileName; // a file of the data folder
    Db::Database* db = nullptr; // the open database; its file is the third member of the archive
    QDateTime at; // the time the name is made for
};

struct BackupResult {
    bool ok = false; // the archive holds every file it should
    QString folder;
    QString archivePath;
    QString error; // when not ok: what went wrong, as the user reads it
    bool databaseLeftOut = false; // a server database whose file is not readable here
    QStringList leftOut; // set-up files that do not exist (never written yet)
};

// True when the database's file can be copied here: a local file, or a file of a server on this
// computer, that this program may read.
bool DatabaseFileReadableHere(const Db::Location& location);

// Makes the archive; shows nothing.
BackupResult MakeBackup(const BackupInput& input);

// MakeBackup with its messages (through the prompt: where the archive is, and what it left out) and, when asked and the archive was made, the
// folder opened through the shell. False (after the message) when no complete archive was written.
bool RunBackup(const BackupInput& input, bool openFolder);

// The program's backup: RunBackup with the preferences' settings, the data module's folder,
// configuration file and database, and the current time.
bool BackupData(bool openFolder);

// The installed service that runs BackupData.
class BackupService final : public Services::IBackup {
public:
    bool BackupData(bool openFolder) override { return Backup::BackupData(openFolder); }
};

} // namespace Backup
