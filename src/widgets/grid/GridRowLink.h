#pragma once
// Keeps a grid's current line and its data set's current row together: arrow keys, clicks and touches
// move the data set's row, and a row moved by code (navigator, insert, reopen) selects its line. A row
// that cannot be left (its pending edit refused) stays the current one, with its message shown.

class TVelmorDBGrid;

namespace Db {
class DataSet;
}

namespace VelmorDBGrid {

// Links the grid with the data set it shows (SetDataSet first).
void LinkCurrentRow(TVelmorDBGrid* grid);

} // namespace VelmorDBGrid
