#pragma once
// Short questions and messages shown to the user, reached without linking any widget library.
// The application installs the real dialogs; until then (and in tests) the null prompt answers no.

#include <QString>

namespace Services {

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // An information box with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    // A warning box with OK; shown as an information box where no warning box is installed.
    virtual void warning(const QString& title, const QString& text) { information(title, text); }
    // Busy cursor while long work runs on the user-interface thread.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run so that the screen repaints during long work.
    virtual void processEvents() = 0;
};

class NullPrompt : public IPrompt {
public:
    bool askOkCancel(const QString&, const QString&) override { return false; }
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void setBusy(bool) override {}
    void processEvents() override {}
};

IPrompt& Prompt();
// Installs a prompt (not owned); nullptr restores the null prompt. Returns the previous one.
IPrompt* SetPrompt(IPrompt* prompt);

} // namespace Services
