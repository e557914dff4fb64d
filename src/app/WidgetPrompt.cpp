/*
 * Implements the prompt service with Qt message boxes parented to the active window, plus a
 * nesting counter so that overlapping busy periods share one wait cursor.
 */
#include "app/WidgetPrompt.h"

#include <QApplication>
#include <QMessageBox>

bool WidgetPrompt::askOkCancel(const QString& title, const QString& text) {
    return QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void WidgetPrompt::information(const QString& title, const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), title, text);
}

void WidgetPrompt::error(const QString& title, const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

void WidgetPrompt::warning(const QString& title, const QString& text) {
    QMessageBox::warning(QApplication::activeWindow(), title, text);
}

void WidgetPrompt::setBusy(bool busy) {
    if (busy) {
        // Only the first of nested busy calls sets the cursor: true, true, false leaves the depth
        // at 1 and the wait cursor up.
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        // A false at depth 0 is ignored, so the override cursor stack is never popped too often.
        QApplication::restoreOverrideCursor();
    }
}

void WidgetPrompt::processEvents() { QApplication::processEvents(); }
