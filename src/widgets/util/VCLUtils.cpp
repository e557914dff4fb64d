/*
 * Gives a control's global top-left corner for placing pop-up windows, and saves and restores the
 * column widths of tree and table views in an in-memory ini file. Each width is stored under a key
 * built from the view's object name and the column index. The header of any other kind of view is
 * not found, and both column functions then do nothing.
 */
#include "widgets/util/VCLUtils.h"

#include "core/config/VelmorMemIniFile.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace VCLUtils {

namespace {

QHeaderView* columnsOf(const QAbstractItemView* view) {
    if (auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    if (auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    return nullptr;
}

// For a view named "lvSales", column 2 is stored under "lvSales.ColumnWidth.2". The key holds only
// the index, so columns must keep their order between saving and loading.
QString widthKey(const QAbstractItemView* view, int column) {
    return QStringLiteral("%1.ColumnWidth.%2").arg(view->objectName()).arg(column);
}

} // namespace

// A null control gives (0,0).
QPoint GetControlScreenPos(const QWidget* control) { return control ? control->mapToGlobal(QPoint(0, 0)) : QPoint(); }

void SaveListViewColumns(const QAbstractItemView* view, TVelmorMemIniFile* config, const QString& section) {
    QHeaderView* header = view && config ? columnsOf(view) : nullptr;
    if (!header)
        return;
    // Hidden columns are skipped, so their widths are neither written nor, when loading, changed.
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            config->WriteInteger(section, widthKey(view, i), header->sectionSize(i));
}

void LoadListViewColumns(QAbstractItemView* view, const TVelmorMemIniFile* config, const QString& section) {
    QHeaderView* header = view && config ? columnsOf(view) : nullptr;
    if (!header)
        return;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            header->resizeSection(i, config->ReadInteger(section, widthKey(view, i), header->sectionSize(i)));
}

} // namespace VCLUtils
