#pragma once
// The page's commands on its list grid as well as on its buttons: each button's key works while the
// grid has the focus (so Delete in a text field of the detail area never deletes the row), and the
// grid's pop-up menu offers the same commands. A command runs only while its button is shown and
// enabled, exactly as a click on it would.

#include <QKeySequence>
#include <QList>

#include <functional>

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

// Enter in the grid stores the row: pressed on the grid itself, or in a cell's editor (once the grid has
// taken the typed value and closed the editor). The page's store command runs; Escape and Tab do not.
void PostOnEnter(QTableView* grid, std::function<void()> post);
// Leaving the grid for another control of the window stores the row too (a pop-up menu, a dialog or
// another window taking the focus does not, nor a cell's editor of the grid itself).
void PostOnLeave(QTableView* grid, std::function<void()> post);

} // namespace BackOffice
