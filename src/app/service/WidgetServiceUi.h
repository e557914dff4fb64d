#pragma once
// The service commands' questions, input box and messages as standard message boxes over the main
// window, and their progress in its status bar.

#include "app/service/ServiceCommands.h"

class QWidget;

namespace ServiceCmds {

class WidgetServiceUi : public IServiceUi {
public:
    explicit WidgetServiceUi(QWidget* parent) : m_parent(parent) {}
    bool Ask(const QString& question) override;
    bool InputText(const QString& title, const QString& prompt, QString* text) override;
    void Information(const QString& text) override;
    void Error(const QString& text) override;
    void SetStatus(const QString& text) override;
    void ProcessEvents() override;

private:
    QWidget* m_parent;
};

} // namespace ServiceCmds
