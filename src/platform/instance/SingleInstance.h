#pragma once
// One running instance per executable. The first start takes a lock file (atomically; the lock dies
// with its process, so a crash never blocks the next start) and listens on a local socket named after
// the executable's absolute path without its separators. A later start finds the lock held, asks the
// running instance through the socket to bring its window to the front, and must then end without
// creating or saving anything.
//
// A file "minst.txt" in the program folder switches the guard off.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace CheckPrevious {

// The server name for an executable path: its separators (and a drive colon's backslashes) removed;
// a long path is shortened by a digest so that the socket path stays within the system's limit.
QString InstanceName(const QString& executablePath);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: InstanceName() of the executable; lockFolder: where the lock file lives (the system's
    // temporary folder when empty).
    explicit SingleInstance(const QString& name, const QString& lockFolder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one instance (it now holds the lock and listens). False when
    // another instance runs: it has been asked to restore its window (when it could be reached).
    bool TryBecomePrimary();
    bool IsPrimary() const { return m_primary; }

signals:
    // Another start asked this instance to show itself.
    void restoreRequested();

private:
    void onConnection();
    bool askRunningToRestore();

    QString m_name;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};

// The program entry's check: true when another instance runs at the limit of one and this start must
// end. appFolder is checked for "minst.txt" first (then false and no guard at all).
bool RestoreIfRunning(SingleInstance& guard, const QString& appFolder);

} // namespace CheckPrevious
