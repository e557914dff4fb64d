#pragma once

#include "platform/shell/Shell.h"

#include <QUrl>

// QDesktopServices for opening, QProcess for running.
class DesktopShell final : public ShellService {
public:
    bool Open(const QString& target) override;
    RunResult RunAndWait(const QString& commandLine) override;

    // What Open hands to the desktop: an address with a scheme ("https:", "mailto:") as it is, any
    // other text as a local file (stored "\" read as "/", relative to the current folder).
    static QUrl UrlFor(const QString& target);
};
