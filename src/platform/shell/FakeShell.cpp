#include "platform/shell/FakeShell.h"

bool FakeShell::Open(const QString& target) {
    calls.append({Call::Open, target});
    return openResult;
}

RunResult FakeShell::RunAndWait(const QString& commandLine) {
    calls.append({Call::Run, commandLine});
    return runResult;
}
