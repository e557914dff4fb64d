/*
 * Puts a page's button commands on its list grid and stores the grid's row on Enter or on leaving
 * it. AddGridCommands gives each button a pop-up menu item and an optional grid-only shortcut,
 * both clicking it through one shared check. PostOnEnter and PostOnLeave install event filters,
 * parented to the grid so they go with it, that call the page's store callback.
 */
#include "backoffice/common/GridCommandsForm.h"

#include "widgets/button/VelmorButton.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTableView>

namespace BackOffice {

namespace {

// Visibility is judged against the button's own window, so a page not shown yet still counts; a
// button already destroyed arrives as null and fails.
bool gridCommandUsable(const TVelmorButton* b) { return b && b->isVisibleTo(b->window()) && b->isEnabled(); }

// Handles Return and Enter only when the grid itself holds the focus, and swallows them so the
// grid's own key handling never sees that press.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> post) : QObject(parent), m_post(std::move(post)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Enter in a cell's editor reaches the grid too, before the editor's value is taken: that one
        // is left to the editor's closing.
        if (event->type() == QEvent::KeyPress && QApplication::focusWidget() == watched) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_post();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_post;
};

// Runs the store when the grid loses the focus, unless a pop-up or another window took it or it
// moved to a widget inside the grid.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget* grid, std::function<void()> post) : QObject(grid), m_grid(grid), m_post(std::move(post)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_grid && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* now = QApplication::focusWidget();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                !(now && m_grid->isAncestorOf(now)))
                m_post();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_grid;
    std::function<void()> m_post;
};

} // namespace

QMenu* AddGridCommands(QTableView* grid, const QList<GridCommand>& commands) {
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("mnuGrid"));
    for (const GridCommand& c : commands) {
        if (!c.button)
            continue;
        QPointer<TVelmorButton> button = c.button;
        QAction* action = menu->addAction(button->Caption());
        // Drops the button name's first three characters, so btnDelete gives the item mniDelete.
        action->setObjectName(QStringLiteral("mni") + button->objectName().mid(3));
        action->setShortcut(c.key);
        QObject::connect(action, &QAction::triggered, button, [button] {
            if (gridCommandUsable(button))
                button->click();
        });
        // Caption, visibility and enabled state are read each time the menu opens, so changes made
        // after building show up.
        QObject::connect(menu, &QMenu::aboutToShow, action, [action, button] {
            action->setText(button ? button->Caption() : QString());
            action->setVisible(button && button->isVisibleTo(button->window()));
            action->setEnabled(gridCommandUsable(button));
        });
        if (!c.key.isEmpty()) {
            // WidgetShortcut fires only while the grid itself has the focus, so the same key typed
            // in a detail field never reaches the button.
            auto* shortcut = new QShortcut(c.key, grid);
            shortcut->setContext(Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, button, [button] {
                if (gridCommandUsable(button))
                    button->click();
            });
        }
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, hence the mapping from the
    // viewport.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

void PostOnEnter(QTableView* grid, std::function<void()> post) {
    grid->installEventFilter(new EnterFilter(grid, post));
    // Enter in a cell's editor closes it with "submit" after the value went in; the row is stored once
    // the grid has finished with the editor.
    if (QAbstractItemDelegate* delegate = grid->itemDelegate())
        QObject::connect(
            delegate, &QAbstractItemDelegate::closeEditor, grid,
            [post](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Only the submit hint that Enter gives stores; Escape closes with the revert hint
                // and Tab with the next or previous item hints.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    post();
            },
            Qt::QueuedConnection);
}

void PostOnLeave(QTableView* grid, std::function<void()> post) {
    grid->installEventFilter(new LeaveFilter(grid, post));
}

} // namespace BackOffice
