#pragma once

#include "platform/shell/Shell.h"

// Records every call and answers what it is told; starts nothing.
class FakeShell final : public ShellService {
public:
    struct Call {
        enum Kind { Open, Run };
        Call(Kind k, QString a, QString folder = QString())
            : kind(k), argument(std::move(a)), workingFolder(std::move(folder)) {}
        Kind kind;
        QString argument;
        QString workingFolder; // of a run; empty when none was given
        bool operator==(const Call&) const = default;
    };

    bool Open(const QString& target) override;
    using ShellService::RunAndWait;
    RunResult RunAndWait(const QString& commandLine, const QString& workingFolder) override;

    QList<Call> calls;
    bool openResult = true;
    RunResult runResult{true, 0, {}, {}};
};
