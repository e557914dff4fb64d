#pragma once
// The program's autostart entry, behind an interface: the desktop's XDG autostart folder
// (XdgAutostart), or a fake in tests. The entry is only read and changed where the folder for such
// entries exists; where it is missing the entry is left alone.

#include <QString>

#include <memory>

class AutostartService {
public:
    virtual ~AutostartService() = default;
    // False when there is no place for autostart entries (nothing is read or changed then).
    virtual bool Available() = 0;
    // The entry is there and starts a program.
    virtual bool Enabled() = 0;
    // Writes the entry starting programPath, or removes it; false with error when that failed.
    virtual bool SetEnabled(bool enabled, const QString& programPath, QString* error) = 0;
};

// Entries as files "<folder>/velmor-counterline.desktop"; the folder is $XDG_CONFIG_HOME/autostart
// (~/.config/autostart) unless one is given.
class XdgAutostart final : public AutostartService {
public:
    explicit XdgAutostart(QString folder = DefaultFolder());
    static QString DefaultFolder();
    QString EntryPath() const;

    bool Available() override;
    bool Enabled() override;
    bool SetEnabled(bool enabled, const QString& programPath, QString* error) override;

private:
    QString m_folder;
};

// Answers what it is told and records the last change.
class FakeAutostart final : public AutostartService {
public:
    bool available = true;
    bool enabled = false;
    bool failWrites = false;
    int changes = 0;
    QString programPath;

    bool Available() override { return available; }
    bool Enabled() override { return enabled; }
    bool SetEnabled(bool on, const QString& path, QString* error) override;
};

// Installs service (nullptr: the XDG folder again) and returns the previous one.
std::shared_ptr<AutostartService> SetAutostartService(std::shared_ptr<AutostartService> service);
AutostartService& CurrentAutostartService();
