#include "widgets/grid/GridRowLink.h"

#include "core/db/DataSet.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QItemSelectionModel>

namespace VelmorDBGrid {

void LinkCurrentRow(TVelmorDBGrid* grid) {
    Db::DataSet* ds = grid->DataSet();
    QItemSelectionModel* selection = grid->selectionModel();
    if (!ds || !selection)
        return;
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, grid, [grid](const QModelIndex& index) {
        Db::DataSet* data = grid->DataSet();
        if (data && index.isValid() && index.row() != data->currentRow())
            data->moveTo(index.row());
    });
    QObject::connect(ds, &Db::DataSet::currentRowChanged, grid, [grid](int row) {
        if (row >= 0 && grid->model() && row < grid->model()->rowCount() && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
}

} // namespace VelmorDBGrid
