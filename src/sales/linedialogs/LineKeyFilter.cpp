/*
 * Attaches the KeyPasses rule to a QLineEdit as an event filter; the filter is a child of the edit
 * and is deleted with it. Key presses that produce one character are checked and swallowed when
 * refused, and every other event goes on to the edit.
 */
#include "sales/linedialogs/LineKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

TLineKeyFilter::TLineKeyFilter(QLineEdit* edit, const LineDialogsLogic::KeyRule& rule)
    : QObject(edit), m_edit(edit), m_rule(rule) {
    edit->installEventFilter(this);
}

bool TLineKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys with no text, such as arrows, and key presses that produce several characters are
        // not checked.
        if (typed.size() == 1) {
            // A key replaces the selection: only the rest of the text counts as already there.
            QString kept = m_edit->text();
            if (m_edit->hasSelectedText())
                kept.remove(m_edit->selectionStart(), m_edit->selectedText().size());
            // Returning true consumes the key, so the edit never sees it.
            if (!LineDialogsLogic::KeyPasses(kept, typed[0], m_rule))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
