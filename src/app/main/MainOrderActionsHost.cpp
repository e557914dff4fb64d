/*
 * Passes the order screen's per-command verdicts to the main window, looked up at each call. With
 * no window or no such action, setting and running do nothing and reading reports enabled.
 */
#include "app/main/MainOrderActionsHost.h"

#include "app/main/MainWindow.h"

#include <QAction>

void MainOrderActionsHost::SetOrderActionEnabled(const QString& name, bool enabled) {
    TfrmMain* main = m_mainWindow ? m_mainWindow() : nullptr;
    if (!main || !main->Action(name))
        return;
    main->SetOrderCommandVerdict(name, enabled);
}

bool MainOrderActionsHost::OrderActionEnabled(const QString& name) const {
    TfrmMain* main = m_mainWindow ? m_mainWindow() : nullptr;
    // Read from the verdict and the rights, not the action: a hidden action always reads disabled.
    return !main || !main->Action(name) || main->OrderCommandAllowed(name);
}

bool MainOrderActionsHost::RunOrderCommand(const QString& name) {
    TfrmMain* main = m_mainWindow ? m_mainWindow() : nullptr;
    if (!main || !main->Action(name))
        return false;
    if (main->OrderCommandAllowed(name))
        main->RunCommand(name);
    // True means the command exists, whether or not it ran.
    return true;
}
