/*
 * Appends each call to calls in arrival order and returns the preset openResult or runResult.
 */
#include "platform/shell/FakeShell.h"

bool FakeShell::Open(const QString& target) {
    calls.append({Call::Open, target});
    return openResult;
}

RunResult FakeShell::RunAndWait(const QString& commandLine, const QString& workingFolder) {
    calls.append({Call::Run, commandLine, workingFolder});
    return runResult;
}
