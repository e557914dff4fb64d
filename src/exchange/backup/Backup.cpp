#include "exchange/backup/Backup.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/db/LiveCopy.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "core/util/FileUtils.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>

namespace Backup {

namespace {

QString BackupFailText(const QString& reason) {
    return Tr(7103, QStringLiteral("The backup was not made:")) + QLatin1Char(' ') + reason;
}

// A server on this computer shares its files with us; any other host's paths mean nothing here.
bool BackupIsThisComputer(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Adds a file under its bare name; the file is read when the archive is closed.
bool BackupAddFile(zip_t* archive, const QString& path, const QString& name, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = Tr(7104, QStringLiteral("The file \"%1\" was not found.")).arg(QDir::toNativeSeparators(path));
        return false;
    }
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source) {
        *error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(zip_strerror(archive)));
        return false;
    }
    if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(archive)));
        zip_source_free(source);
        return false;
    }
    return true;
}

// A set-up file that was never written (a new workstation has no bill template until the bill is
// configured, and no configuration file before its first close) is left out; anything else in its
// place is an error.
bool BackupAddSetupFile(zip_t* archive, const QString& folder, const QString& name, BackupResult& result,
                        QString* error) {
    const QString path = folder + name;
    if (!QFileInfo::exists(path)) {
        result.leftOut << name;
        return true;
    }
    return BackupAddFile(archive, path, name, error);
}

} // namespace

QString BackupFolderOf(const QString& backupFolderSetting, const QString& dataFolder) {
    if (backupFolderSetting.isEmpty())
        return dataFolder + QStringLiteral("Backup");
    QString folder = agFileUtils::LocalPath(backupFolderSetting);
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString BackupFileNameOf(const QString& backupFileNameSetting, const QDateTime& at) {
    if (backupFileNameSetting.isEmpty())
        return QStringLiteral("backup") + at.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".zip");
    QString name = backupFileNameSetting;
    ExSysUtils::ExpandDateTags(name, at);
    return name;
}

QString NumberedBackupName(const QString& path, int n) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name or lies in a folder name is no extension.
    const qsizetype at = dot > slash + 1 ? dot : path.size();
    return path.left(at) + QLatin1Char('-') + QString::number(n) + path.mid(at);
}

bool DatabaseFileReadableHere(const Db::Location& location) {
    return (location.isLocal() || BackupIsThisComputer(location.host)) && QFileInfo(location.path).isFile() &&
           QFileInfo(location.path).isReadable();
}

BackupResult MakeBackup(const BackupInput& input) {
    BackupResult result;
    result.folder = BackupFolderOf(input.backupFolderSetting, input.dataFolder);
    const QString name = BackupFileNameOf(input.backupFileNameSetting, input.at);
    result.archivePath =
        result.folder.endsWith(QLatin1Char('/')) ? result.folder + name : result.folder + QLatin1Char('/') + name;
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        result.error = Tr(7105, QStringLiteral("\"%1\" is not a valid file name for the backup.")).arg(name);
        return result;
    }
    if (!agFileUtils::ForceDirectories(result.folder)) {
        result.error = Tr(5122, QStringLiteral("The folder \"%1\" cannot be created."))
                           .arg(QDir::toNativeSeparators(result.folder));
        return result;
    }

    // The database copy and the archive in progress live in the backup folder until the rename.
    QTemporaryDir work(result.folder + QStringLiteral("/.backup-XXXXXX"));
    if (!work.isValid()) {
        result.error = Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2"))
                           .arg(QDir::toNativeSeparators(result.folder), work.errorString());
        return result;
    }

    QString databaseFile; // what goes into the archive for the database
    QString databaseName;
    if (input.db && input.db->isOpen()) {
        const Db::Location& location = input.db->location();
        databaseName = QFileInfo(location.path).fileName();
        if (DatabaseFileReadableHere(location)) {
            databaseFile = work.filePath(databaseName);
            QString error;
            if (!Db::CopyLiveDatabase(*input.db, location.path, databaseFile, &error)) {
                result.error = error;
                return result;
            }
        } else {
            result.databaseLeftOut = true;
        }
    } else {
        result.error = Tr(7106, QStringLiteral("There is no open database to back up."));
        return result;
    }

    const QString partPath = work.filePath(QStringLiteral("archive.zip"));
    int zipError = 0;
    zip_t* archive = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, zipError);
        result.error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return result;
    }
    QString error;
    bool added = BackupAddSetupFile(archive, input.dataFolder, input.configFileName, result, &error) &&
                 BackupAddSetupFile(archive, input.dataFolder, QStringLiteral("billtemp.cfg"), result, &error);
    if (added && !databaseFile.isEmpty())
        added = BackupAddFile(archive, databaseFile, databaseName, &error);
    // An archive without members is no backup (and libzip would write no file for it).
    if (added && zip_get_num_entries(archive, 0) == 0) {
        added = false;
        error = Tr(7113, QStringLiteral("There is nothing to back up."));
    }
    if (!added) {
        zip_discard(archive);
        result.error = error;
        return result;
    }
    if (zip_close(archive) != 0) {
        result.error = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        return result;
    }
    // Never over another backup: a name taken already (a second backup in the same minute) gets "-2",
    // "-3", ... before its extension. The rename refuses an existing name in one step, so not even a
    // backup running at the same moment is replaced; a file system without that rename (some network
    // and removable drives) gets a look first.
    const QString base = result.archivePath;
    for (int n = 2;; ++n) {
        const QByteArray from = QFile::encodeName(partPath);
        const QByteArray to = QFile::encodeName(result.archivePath);
        int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (done != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            if (QFileInfo::exists(result.archivePath) || QFileInfo(result.archivePath).isSymLink())
                errno = EEXIST;
            else
                done = std::rename(from.constData(), to.constData());
        }
        if (done == 0)
            break;
        if (errno != EEXIST || n > 9999) {
            result.error = Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2"))
                               .arg(QDir::toNativeSeparators(result.archivePath), qt_error_string(errno));
            return result;
        }
        result.archivePath = NumberedBackupName(base, n);
    }
    result.ok = true;
    return result;
}

bool RunBackup(const BackupInput& input, bool openFolder) {
    Services::IPrompt& prompt = Services::Prompt();
    prompt.setBusy(true);
    const BackupResult result = MakeBackup(input);
    prompt.setBusy(false);
    if (!result.ok) {
        prompt.error(QString(), BackupFailText(result.error));
        return false;
    }
    QStringList notes;
    if (result.databaseLeftOut)
        notes << Tr(7107, QStringLiteral("The database is on the server %1; its file cannot be read on this "
                                         "computer, so the backup %2 holds only the configuration files."))
                     .arg(input.db->location().host, QDir::toNativeSeparators(result.archivePath));
    if (!result.leftOut.isEmpty())
        notes << Tr(7112, QStringLiteral("Not in the backup %1, since they do not exist yet: %2"))
                     .arg(QDir::toNativeSeparators(result.archivePath), result.leftOut.join(QStringLiteral(", ")));
    if (notes.isEmpty())
        notes << Tr(7301, QStringLiteral("The backup was written to %1."))
                     .arg(QDir::toNativeSeparators(result.archivePath));
    prompt.information(QString(), notes.join(QStringLiteral("\n")));
    if (openFolder)
        ShellOpen(result.folder);
    return true;
}

bool BackupData(bool openFolder) {
    const auto prefs = Preferences::Prefs();
    BackupInput input;
    input.backupFolderSetting = prefs->BackupFolder;
    input.backupFileNameSetting = prefs->BackupFileName;
    input.at = QDateTime::currentDateTime();
    if (HasDataModule()) {
        DataModule& dm = frmDM();
        input.dataFolder = dm.DataFolder();
        input.configFileName = dm.ConfigFileName();
        input.db = &dm.co();
    }
    return RunBackup(input, openFolder);
}

} // namespace Backup
