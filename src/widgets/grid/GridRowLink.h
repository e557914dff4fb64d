#pragma once
// Keeps a grid's current line and its data set's current row together: arrow keys and clicks move the
// data set's row, and a row moved by code selects its line. A grid that shows a data set's rows for
// picking one (a master list, a list with fields beside it) links them once after SetDataSet.

class TVelmorDBGrid;

namespace VelmorDBGrid {

void LinkCurrentRow(TVelmorDBGrid* grid);

} // namespace VelmorDBGrid
