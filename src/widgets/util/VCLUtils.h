#pragma once
// Small helpers around controls: a control's place on the screen (for placing pop-ups) and the column
// widths of list views kept in the configuration.

#include <QPoint>
#include <QString>

class QAbstractItemView;
class QWidget;
class TVelmorMemIniFile;

namespace VCLUtils {

// The top-left corner of control on the screen.
QPoint GetControlScreenPos(const QWidget* control);

// Writes the width of every column of the view's header (a QTreeView's header, a QTableView's horizontal
// header) as the integer key "<view's objectName>.ColumnWidth.<i>" (i from 0) in section of config.
// Hidden columns are left out.
void SaveListViewColumns(const QAbstractItemView* view, TVelmorMemIniFile* config, const QString& section);

// Gives each column the width saved under the same key; a column without one keeps its width.
void LoadListViewColumns(QAbstractItemView* view, const TVelmorMemIniFile* config, const QString& section);

} // namespace VCLUtils
