#pragma once
// The data backup as the main window (its Backup command and the order renumbering) and the end of day
// call it: the reports library installs the real one at start-up; until then (and in tests) a null
// backup stands in that writes nothing and answers false, so that nothing goes on without a backup.

namespace Services {

class IBackup {
public:
    virtual ~IBackup() = default;
    // Zips the configuration file, the bill template and the database into the backup folder; with
    // openFolder the folder is opened afterwards. True only when the whole archive was written.
    virtual bool BackupData(bool openFolder) = 0;
};

class NullBackup : public IBackup {
public:
    bool BackupData(bool) override { return false; }
};

IBackup& Backup();
// Installs the backup (not owned); nullptr restores the null one. Returns the previous one.
IBackup* SetBackup(IBackup* backup);

} // namespace Services
