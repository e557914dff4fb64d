#pragma once
// The main window's order commands (Print Bill, Close Order, Split, Divide, Transfer and Print
// Notifications) as the order screen switches them after every change of its document. The main
// window installs its own; a command its rights refuse stays refused whatever the screen says. Until
// then (and in tests) the null one keeps nothing and lets every command run.

#include <QString>

namespace Services {

class IMainOrderActions {
public:
    virtual ~IMainOrderActions() = default;
    // The order screen's verdict for one command, by the action's object name ("actPrintBill").
    virtual void SetOrderActionEnabled(const QString& name, bool enabled) = 0;
    // Whether the command may run now (the screen's verdict and the worker's rights).
    virtual bool OrderActionEnabled(const QString& name) const = 0;
    // Runs the main window's command itself (Close Order with what follows it, Print Bill, ...), as the
    // screen's buttons that carry these commands do. False when there is no main window to run it.
    virtual bool RunOrderCommand(const QString& name) {
        (void)name;
        return false;
    }
};

class NullMainOrderActions : public IMainOrderActions {
public:
    void SetOrderActionEnabled(const QString&, bool) override {}
    bool OrderActionEnabled(const QString&) const override { return true; }
};

IMainOrderActions& MainOrderActions();
// Installs the main window's commands (not owned); nullptr restores the null one. Returns the previous one.
IMainOrderActions* SetMainOrderActions(IMainOrderActions* actions);

} // namespace Services
