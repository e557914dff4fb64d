#pragma once
// The data backup (database, bill template and configuration file zipped into the backup folder) as
// the main window's Backup command and the order renumbering call it. The reports library installs
// the real backup; until then (and in tests) a null backup stands in that answers "not available".

#include <QString>

namespace Services {

class IBackup {
public:
    virtual ~IBackup() = default;
    virtual bool available() const { return true; }
    // Makes the archive; with openFolder the backup folder is opened afterwards. True only when the
    // archive is complete; on false the backup has told the user why.
    virtual bool BackupData(bool openFolder) = 0;
};

class NullBackup : public IBackup {
public:
    bool available() const override { return false; }
    bool BackupData(bool) override { return false; }
};

IBackup& Backup();
// Installs a backup (not owned); nullptr restores the null one. Returns the previous one.
IBackup* SetBackup(IBackup* backup);

// The message for a backup that is not available on this build.
QString BackupNotAvailableText();

} // namespace Services
