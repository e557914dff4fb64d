#pragma once
// Opening a document, folder or web address and running a program, behind an interface: the
// program uses the desktop's handlers (DesktopShell), tests install a FakeShell so that nothing is
// ever started.

#include <QList>
#include <QString>

#include <memory>

struct RunResult {
    bool started = false; // false: the program could not be started (error says why)
    int exitCode = -1;
    QString error;
    QString errorOutput; // the last lines the program wrote to its error output
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens target with its handler and returns at once; false when no handler took it.
    virtual bool Open(const QString& target) = 0;
    // Runs the command line (program and arguments, quoted as a shell would) in workingFolder (empty:
    // the program's own current folder) and waits for its end.
    virtual RunResult RunAndWait(const QString& commandLine, const QString& workingFolder) = 0;
    RunResult RunAndWait(const QString& commandLine) { return RunAndWait(commandLine, QString()); }
};

// Installs service (nullptr: the desktop's again) and returns the previous one.
std::shared_ptr<ShellService> SetShellService(std::shared_ptr<ShellService> service);
ShellService& CurrentShellService();

// A document, folder, program or web address, through the installed service.
bool ShellOpen(const QString& target);

namespace VelmorShellUtils {
// Through the installed service; the window stays responsive while it waits, without a time limit.
RunResult RunAndWait(const QString& commandLine, const QString& workingFolder = QString());
} // namespace VelmorShellUtils
