/*
 * Keeps the process-wide shell service in one slot and forwards ShellOpen and
 * VelmorShellUtils::RunAndWait to whatever the slot holds.
 */
#include "platform/shell/Shell.h"

#include "platform/shell/DesktopShell.h"

namespace {
std::shared_ptr<ShellService>& slot() {
    static std::shared_ptr<ShellService> service;
    return service;
}
} // namespace

std::shared_ptr<ShellService> SetShellService(std::shared_ptr<ShellService> service) {
    std::shared_ptr<ShellService> previous = std::move(slot());
    slot() = std::move(service);
    return previous;
}

ShellService& CurrentShellService() {
    std::shared_ptr<ShellService>& current = slot();
    // An empty slot gets a new DesktopShell on first use, so installing nullptr yields a fresh
    // desktop service, never a null one.
    if (!current)
        current = std::make_shared<DesktopShell>();
    return *current;
}

bool ShellOpen(const QString& target) { return CurrentShellService().Open(target); }

namespace VelmorShellUtils {
RunResult RunAndWait(const QString& commandLine, const QString& workingFolder) {
    return CurrentShellService().RunAndWait(commandLine, workingFolder);
}
} // namespace VelmorShellUtils
