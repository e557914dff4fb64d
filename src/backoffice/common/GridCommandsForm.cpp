#include "backoffice/common/GridCommandsForm.h"

#include "widgets/button/VelmorButton.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTableView>

namespace BackOffice {

namespace {

bool gridCommandUsable(const TVelmorButton* b) { return b && b->isVisibleTo(b->window()) && b->isEnabled(); }

} // namespace

QMenu* AddGridCommands(QTableView* grid, const QList<GridCommand>& commands) {
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("mnuGrid"));
    for (const GridCommand& c : commands) {
        if (!c.button)
            continue;
        QPointer<TVelmorButton> button = c.button;
        QAction* action = menu->addAction(button->Caption());
        action->setObjectName(QStringLiteral("mni") + button->objectName().mid(3));
        action->setShortcut(c.key);
        QObject::connect(action, &QAction::triggered, button, [button] {
            if (gridCommandUsable(button))
                button->click();
        });
        QObject::connect(menu, &QMenu::aboutToShow, action, [action, button] {
            action->setText(button ? button->Caption() : QString());
            action->setVisible(button && button->isVisibleTo(button->window()));
            action->setEnabled(gridCommandUsable(button));
        });
        if (!c.key.isEmpty()) {
            auto* shortcut = new QShortcut(c.key, grid);
            shortcut->setContext(Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, button, [button] {
                if (gridCommandUsable(button))
                    button->click();
            });
        }
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

} // namespace BackOffice
