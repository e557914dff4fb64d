#pragma once
// The HTML document viewer as the subsystems reach it without linking the reports: shows a page
// modally. The reports install the real viewer at start-up; until then (and in tests) the null viewer
// shows nothing and answers false.

#include <QString>

namespace Services {

class IHtmlViewer {
public:
    virtual ~IHtmlViewer() = default;
    virtual bool available() const { return true; }
    // True when the page was shown; with printAndClose it is printed once loaded.
    virtual bool ShowHtml(const QString& html, bool printAndClose = false) = 0;
};

class NullHtmlViewer : public IHtmlViewer {
public:
    bool available() const override { return false; }
    bool ShowHtml(const QString&, bool) override { return false; }
};

IHtmlViewer& HtmlViewer();
// Installs a viewer (not owned); nullptr restores the null one. Returns the previous one.
IHtmlViewer* SetHtmlViewer(IHtmlViewer* viewer);

} // namespace Services
