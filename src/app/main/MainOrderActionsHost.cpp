#include "app/main/MainOrderActionsHost.h"

#include "app/main/MainWindow.h"

#include <QAction>

void MainOrderActionsHost::SetOrderActionEnabled(const QString& name, bool enabled) {
    TfrmMain* main = m_mainWindow ? m_mainWindow() : nullptr;
    QAction* action = main ? main->Action(name) : nullptr;
    if (!action)
        return;
    const MainFrame::FrameState rights = MainFrame::Compute(main->CurrentInputs());
    action->setEnabled(enabled && rights.enabled(name));
}

bool MainOrderActionsHost::OrderActionEnabled(const QString& name) const {
    TfrmMain* main = m_mainWindow ? m_mainWindow() : nullptr;
    QAction* action = main ? main->Action(name) : nullptr;
    return !action || action->isEnabled();
}
