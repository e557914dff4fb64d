#pragma once

#include "platform/shell/Shell.h"

#include <QUrl>

// QDesktopServices for opening, QProcess for running.
class DesktopShell final : public ShellService {
public:
    bool Open(const QString& target) override;
    using ShellService::RunAndWait;
    RunResult RunAndWait(const QString& commandLine, const QString& workingFolder) override;

    // What Open hands to the desktop: an address with a scheme ("https:", "mailto:") as it is, any
    // other text as a local file (stored "\" read as "/", relative to the current folder).
    static QUrl UrlFor(const QString& target);
    // The last count lines of text that hold more than blanks, joined by line feeds.
    static QString LastLines(const QString& text, int count);
};
