#pragma once
// The program's yes/no question window (title, question; true for Yes) as the core asks it. Until the
// window is installed (and in tests) the null question answers No.

#include <QString>

namespace DBLogic {

class IYesNoQuestion {
public:
    virtual ~IYesNoQuestion() = default;
    virtual bool AskYesNo(const QString& title, const QString& question) = 0;
};

class NullYesNoQuestion : public IYesNoQuestion {
public:
    bool AskYesNo(const QString&, const QString&) override { return false; }
};

IYesNoQuestion& YesNoQuestion();
// Installs a question window (not owned); nullptr restores the null one. Returns the previous one.
IYesNoQuestion* SetYesNoQuestion(IYesNoQuestion* question);

} // namespace DBLogic
