#pragma once
// The main window's order commands as the order screen switches them: the screen's verdict is kept
// per command and combined with the worker's rights, so a command the rights refuse stays refused
// (its shortcut too) whatever the screen decides.

#include "core/services/MainOrderActions.h"

#include <QHash>
#include <functional>

class TfrmMain;

class MainOrderActionsHost : public Services::IMainOrderActions {
public:
    // The main window is looked up at each call (none yet, or gone: nothing happens).
    explicit MainOrderActionsHost(std::function<TfrmMain*()> mainWindow) : m_mainWindow(std::move(mainWindow)) {}

    void SetOrderActionEnabled(const QString& name, bool enabled) override;
    bool OrderActionEnabled(const QString& name) const override;
    bool RunOrderCommand(const QString& name) override;

private:
    std::function<TfrmMain*()> m_mainWindow;
};
