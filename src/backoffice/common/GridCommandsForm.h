#pragma once
// The page's commands on its list grid as well as on its buttons: each button's key works while the
// grid has the focus (so Delete in a text field of the detail area never deletes the row), and the
// grid's pop-up menu offers the same commands. A command runs only while its button is shown and
// enabled, exactly as a click on it would.

#include <QKeySequence>
#include <QList>

class QMenu;
class QTableView;
class TVelmorButton;

namespace BackOffice {

struct GridCommand {
    TVelmorButton* button = nullptr;
    QKeySequence key; // empty: menu only
};

// Returns the pop-up menu (its items follow the buttons' captions and states when it opens).
QMenu* AddGridCommands(QTableView* grid, const QList<GridCommand>& commands);

} // namespace BackOffice
