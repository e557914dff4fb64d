#include "hotel/charges/ProgressForm.h"

#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Prog {

namespace {
QPointer<QDialog> g_window;
QPointer<QLabel> g_label;
} // namespace

void ShowProgress(const QString& message) {
    if (!g_window) {
        auto* w = new QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        w->setObjectName(QStringLiteral("Progress"));
        agTranslator::SetFormClass(w, QStringLiteral("TfrmProgress"));
        // The program's name with its line, as the start-up gave it, so that the title names it once.
        w->setWindowTitle(QGuiApplication::applicationDisplayName());
        w->setModal(false);
        auto* label = new QLabel(w);
        label->setObjectName(QStringLiteral("lblMessage"));
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(label);
        g_window = w;
        g_label = label;
    }
    g_label->setText(message);
    g_window->show();
    g_window->raise();
    // Paints now: the work that follows holds the user-interface thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideProgress() {
    if (!g_window)
        return;
    g_window->close();
    delete g_window.data();
}

bool ProgressShown() { return g_window && g_window->isVisible(); }

QString ProgressText() { return g_label ? g_label->text() : QString(); }

} // namespace Prog
