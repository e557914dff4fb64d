#pragma once

#include "platform/shell/Shell.h"

// Records every call and answers what it is told; starts nothing.
class FakeShell final : public ShellService {
public:
    struct Call {
        enum Kind { Open, Run } kind;
        QString argument;
        bool operator==(const Call&) const = default;
    };

    bool Open(const QString& target) override;
    RunResult RunAndWait(const QString& commandLine) override;

    QList<Call> calls;
    bool openResult = true;
    RunResult runResult{true, 0, {}, {}};
};
