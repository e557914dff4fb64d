/*
 * Keeps a grid's selection and its data set's current row in step in both directions, through
 * connections that LinkCurrentRow makes once.
 */
#include "widgets/grid/GridRowLink.h"

#include "core/db/DataSet.h"
#include "core/services/Prompt.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QItemSelectionModel>

namespace VelmorDBGrid {

namespace {
void selectCurrent(TVelmorDBGrid* grid) {
    Db::DataSet* data = grid->DataSet();
    const int row = data ? data->currentRow() : -1;
    // Only a row in range is selected, and only when it is not already current, so the selection
    // signal does not fire again for the same row.
    if (row >= 0 && grid->model() && row < grid->model()->rowCount() && grid->currentIndex().row() != row)
        grid->selectRow(row);
}
} // namespace

void LinkCurrentRow(TVelmorDBGrid* grid) {
    Db::DataSet* ds = grid->DataSet();
    QItemSelectionModel* selection = grid->selectionModel();
    // Without a data set or a selection model, nothing is linked.
    if (!ds || !selection)
        return;
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, grid, [grid](const QModelIndex& index) {
        Db::DataSet* data = grid->DataSet();
        // The same row or a successful move ends here; reaching the next lines means the move was
        // refused.
        if (!data || !index.isValid() || index.row() == data->currentRow() || data->moveTo(index.row()))
            return;
        if (!data->errorToShow().isEmpty())
            Services::Prompt().error(QString(), data->errorToShow());
        // Puts the grid back on the row that stayed current.
        selectCurrent(grid);
    });
    // The grid is the context object, so these connections end when the grid is destroyed.
    QObject::connect(ds, &Db::DataSet::currentRowChanged, grid, [grid] { selectCurrent(grid); });
    QObject::connect(ds, &Db::DataSet::resetDone, grid, [grid] { selectCurrent(grid); });
    // Brings the grid to the data set's row at once.
    selectCurrent(grid);
}

} // namespace VelmorDBGrid
