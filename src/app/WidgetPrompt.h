/*
 * Declares the message-box prompt; its only state is the busy depth, which counts setBusy(true)
 * calls not yet matched by setBusy(false).
 */
#pragma once
// The prompt service shown with message boxes.

#include "core/services/Prompt.h"

class WidgetPrompt : public Services::IPrompt {
public:
    bool askOkCancel(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void setBusy(bool busy) override;
    void processEvents() override;

private:
    int m_busyDepth = 0;
};
