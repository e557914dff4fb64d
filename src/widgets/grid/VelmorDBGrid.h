#pragma once
// The data grid of every list window: a table view over the data-set layer's model (rows are fetched
// as they are scrolled to, never all at once), a sort request by a click on a column title, a menu on
// the title row that shows and hides columns, and the grid's layout (sort, column widths, visibility)
// kept in the window's section of the configuration.
//
// Sorting is the window's job. A left click on a title sets SortFieldName to the column's field (the
// key field of a lookup column) and flips SortFieldOrder, on every click, also when another column is
// clicked; then OnSortByColumn fires and the window rebuilds its select with GetOrderByClause() and
// reopens it. Qt's own header sorting stays off.
//
// The configuration file is plain text anyone can edit, and its sort field ends up in SQL. A stored
// sort field is therefore taken only when it names a field of the grid's data set or the key field of
// one of its lookup fields (IsSortField), and GetOrderByClause() gives nothing else. Until the data set
// has been opened once its fields are not known: a stored name that is no designed column is then held
// back (SortFieldName stays empty) and taken when the data set's fields show it to be one of them.
//
// Column widths and visibility belong to the grid, not to the header's sections, so they survive every
// reopen of the query; SetColumnWidth and SetColumnVisible work before the data set is first opened.

#include "core/db/DataSet.h"
#include "widgets/grid/GridText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

class QMenu;
class QPainter;
class TVelmorMemIniFile;

namespace Db {
class DataSetModel;
}

namespace VelmorDBGrid {
Q_NAMESPACE

enum TSortFieldOrder { sfoAsc, sfoDesc };
Q_ENUM_NS(TSortFieldOrder)

// "desc" for sfoDesc, "asc" otherwise: for windows that build their own ORDER BY.
QString SortOrderToText(TSortFieldOrder order);

} // namespace VelmorDBGrid

class TVelmorDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString SortFieldName READ SortFieldName WRITE SetSortFieldName)
    Q_PROPERTY(VelmorDBGrid::TSortFieldOrder SortFieldOrder READ SortFieldOrder WRITE SetSortFieldOrder)
    Q_PROPERTY(bool ChangeColumnsVisibility READ ChangeColumnsVisibility WRITE SetChangeColumnsVisibility)

public:
    explicit TVelmorDBGrid(QWidget* parent = nullptr);
    ~TVelmorDBGrid() override;

    // ---- Data
    // Shows the data set through a Db::DataSetModel the grid owns; nullptr shows nothing.
    void SetDataSet(Db::DataSet* dataSet);
    Db::DataSet* DataSet() const;
    // The grid's model. setModel() also takes a model shared with other views; the grid's own features
    // (title sorting, lookup keys) need a Db::DataSetModel.
    Db::DataSetModel* DataModel() const { return model_; }
    void setModel(QAbstractItemModel* model) override;

    // The fields shown as columns, in this order (every field of the data set when empty).
    void SetColumnFields(const QStringList& fields);
    const QStringList& ColumnFields() const { return columnFields_; }
    // Columns of the model, or the designed fields while the data set has not been opened.
    int ColumnCount() const;

    // ---- Column layout, kept across reopens of the data set
    // The set width; a column without one shows the header's current (or default) width.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);

    // ---- Sorting
    QString SortFieldName() const { return sortFieldName_; }
    // Set by program code (any name; a window may map it to its own expression before use).
    void SetSortFieldName(const QString& name);
    VelmorDBGrid::TSortFieldOrder SortFieldOrder() const { return sortFieldOrder_; }
    void SetSortFieldOrder(VelmorDBGrid::TSortFieldOrder order) { sortFieldOrder_ = order; }
    bool ChangeColumnsVisibility() const { return changeColumnsVisibility_; }
    void SetChangeColumnsVisibility(bool on) { changeColumnsVisibility_ = on; }

    // "ORDER BY " + SortFieldName + " asc" or " desc"; empty when SortFieldName is empty or is not a
    // sort field of the grid (IsSortField).
    QString GetOrderByClause() const;
    // True when name (compared without case) is a plain identifier naming a field of the data set, the
    // key field of one of its lookup fields, or (before the data set's fields are known) a designed
    // column's field.
    bool IsSortField(const QString& name) const;

    // ---- Layout in the configuration (keys "<grid>.SortField", "<grid>.SortOrder",
    // "<grid>.ColumnWidth.<i>" and, with ChangeColumnsVisibility, "<grid>.ColumnVisible.<i>"; <grid> is
    // the objectName). Without sort keys the grid has no sort and ascending order; a column without
    // keys keeps its width and visibility.
    void LoadGridLayout(const TVelmorMemIniFile* config, const QString& section);
    void SaveGridLayout(TVelmorMemIniFile* config, const QString& section) const;
    // Stores the layout in the program's configuration, in section, whenever a column is resized or
    // shown or hidden from the title menu.
    void SaveLayoutOnChange(const QString& section);

    // The title-row menu: one checked item per column, refilled whenever it pops up.
    QMenu* TitleMenu() const { return titleMenu_; }

signals:
    // A title click has changed the sort: the window reopens its query with GetOrderByClause().
    void OnSortByColumn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool CanPaintDataCells() const;
    void PaintDataCells(QPainter& painter, const QRegion& region);
    void PaintBackground(QPainter& painter, const QRegion& region, const QColor& colour);
    void PaintGridLines(QPainter& painter, const QRegion& region, const QColor& color, bool columnLines);
    QColor GridLineColour() const;
    static bool PutBackground(QPainter& painter, const QRegion& region, const QColor& base, const QRect& extent,
                              const QList<int>& lines, const QColor& colour);
    QRect CellsExtent() const;
    struct TDirtyCells {
        QRect area; // the part of the dirty rectangle the cells cover
        QList<QPair<int, int>> rows; // shown rows there: visual index, row
        QList<int> columns; // shown columns there, left to right as seen
    };
    bool DirtyCells(const QRect& dirty, TDirtyCells* cells) const;
    int ColumnLineX(int column) const;

private:
    struct ColumnState {
        int width = -1; // -1: none set
        bool visible = true;
    };

    void TitleClick(int column);
    void PopupTitleMenu(const QPoint& globalPos);
    void TitleMenuClicked(QAction* item);
    void ApplyColumnLayout();
    void SectionResized(int column, int oldSize, int newSize);
    void DataSetReset();
    void ConnectDataSet();
    ColumnState& State(int column);
    bool FieldsKnown() const;
    QString KeyPrefix() const;

    Db::DataSetModel* model_ = nullptr;
    QAbstractItemDelegate* cellPainter_ = nullptr;
    TGridGlyphs glyphs_;
    Db::DataSetModel* ownModel_ = nullptr;
    QPointer<Db::DataSet> watchedDataSet_;
    QMetaObject::Connection resetConnection_, destroyedConnection_, aboutToResetConnection_;
    QStringList columnFields_;
    QList<ColumnState> columns_;
    bool applying_ = false;

    QString sortFieldName_;
    QString heldSortField_; // read from the configuration, not yet verifiable
    VelmorDBGrid::TSortFieldOrder sortFieldOrder_ = VelmorDBGrid::sfoAsc;
    bool changeColumnsVisibility_ = false;
    QMenu* titleMenu_ = nullptr;
};
