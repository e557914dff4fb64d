#pragma once
// The touch-style yes/no question with a title of the caller's own (payment window, order screen,
// deposits, bill printing of closed orders, hotel desk), reached without linking any widget library.
// The caller translates title and question. The widget set's yes/no window serves it once the
// application installs it; until then (and in tests) the null question answers no.

#include <QString>

namespace Services {

class IYesNo {
public:
    virtual ~IYesNo() = default;
    virtual bool available() const { return true; }
    // True only when the user answered Yes.
    virtual bool AskYesNo(const QString& title, const QString& question) = 0;
};

class NullYesNo : public IYesNo {
public:
    bool available() const override { return false; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
};

IYesNo& YesNo();
// Installs a yes/no question (not owned); nullptr restores the null one. Returns the previous one.
IYesNo* SetYesNo(IYesNo* yesNo);

// The question through the installed service.
inline bool AskYesNo(const QString& title, const QString& question) { return YesNo().AskYesNo(title, question); }

} // namespace Services
