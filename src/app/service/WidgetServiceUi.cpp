/*
 * Shows the service commands' questions, input box and messages in Qt's standard dialogs with an
 * empty title over m_parent, and sends their progress text to the program's status bar.
 */
#include "app/service/WidgetServiceUi.h"

#include "core/services/StatusBar.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>

namespace ServiceCmds {

bool WidgetServiceUi::Ask(const QString& question) {
    // No is the default button, so pressing Enter answers No.
    return QMessageBox::question(m_parent, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool WidgetServiceUi::InputText(const QString& title, const QString& prompt, QString* text) {
    bool ok = false;
    *text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, QString(), &ok);
    // ok is false when the box is cancelled, which the commands treat as no input.
    return ok;
}

void WidgetServiceUi::Information(const QString& text) { QMessageBox::information(m_parent, QString(), text); }

void WidgetServiceUi::Error(const QString& text) { QMessageBox::critical(m_parent, QString(), text); }

void WidgetServiceUi::SetStatus(const QString& text) { POSUtils::SetStatusText(text); }

// Repaints and timers run; clicks and keys wait, so no command starts inside the open transaction.
void WidgetServiceUi::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace ServiceCmds
