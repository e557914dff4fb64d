#pragma once
// Where grids, data-aware controls and back-office pages meet the data sets, without any widget:
// DataSetModel for grids and lists, FieldLink for one control bound to one field, RowEditor for the
// edit / insert / post commands of a page.

#include "core/db/DataSet.h"

#include <QAbstractTableModel>

namespace Db {

// A table model over a data set: one column per field (or the chosen fields), rows fetched in pages of
// 256 as the view scrolls. The open itself reads the first screenful (50 rows): a list window shows its
// first screen at once, without waiting for rows nobody sees yet. A reopen or refresh that keeps the
// data set's fields replaces the rows and leaves the columns alone, so a sort or a refresh does not
// rebuild the grid's titles. The data grid takes this model, never one of its own.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 256;
    static constexpr int kFirstPageSize = 50;
    enum Roles { ValueRole = Qt::UserRole + 1 }; // the stored value (EditRole gives it too)

    explicit DataSetModel(DataSet& dataSet, QObject* parent = nullptr);
    DataSet& dataSet() const { return m_ds; }

    // Shows these fields in this order; all fields when the list is empty. Unknown names are skipped.
    void setColumns(const QStringList& fields);
    QString columnField(int column) const;
    int columnOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the data set to the row (posting the row left), puts it into edit and sets the field.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Fetching on scroll cannot throw into the view: a database failure is reported here.
    void fetchFailed(const QString& message);

private:
    void rebuildColumns();
    DataSet& m_ds;
    QStringList m_wanted;
    QList<int> m_columns; // field index in the data set per model column
    QList<int> m_editFields; // per model column: the field its name finds (editing goes by name)
    bool m_resetting = false;
    bool m_replacing = false; // the rows are being replaced; the columns stay
    int m_shownRows = 0; // the row count while replacing
};

// Binds one control to one field of a data set (edit / modified / post). The control shows value() or
// text() and reloads on changed(); what the user types goes through setValue() or setText().
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(DataSet& dataSet, const QString& field, QObject* parent = nullptr);
    DataSet& dataSet() const { return m_ds; }
    const QString& field() const { return m_field; }

    QVariant value() const { return m_ds.value(m_field); }
    QString text() const { return m_ds.text(m_field); }
    bool canModify() const { return m_ds.canModify(m_field); }
    int maxLength() const; // characters of a text field, 0 when unknown

    // Puts the data set into edit (a row being inserted stays so); false with dataSet().lastError().
    bool edit();
    bool setValue(const QVariant& value);
    bool setText(const QString& text);
    // True once this control changed the value of the row shown; cleared when the row is left,
    // posted or cancelled.
    bool isModified() const { return m_modified; }
    bool post();

signals:
    void changed(); // the row moved, the data set opened or closed, or the field's value changed

private:
    DataSet& m_ds;
    QString m_field;
    bool m_modified = false;
};

// The one edit / insert / post helper of back-office pages: the data set's commands, with every
// refusal (a check's message, a refused value, the database's message) shown once through the prompt.
// A refused post leaves the row in edit so the user can correct it.
class RowEditor {
public:
    explicit RowEditor(DataSet& dataSet) : m_ds(dataSet) {}
    DataSet& dataSet() const { return m_ds; }

    bool edit();
    bool insert();
    bool append();
    bool setValue(const QString& field, const QVariant& value);
    bool post();
    void cancel() { m_ds.cancel(); }
    bool remove();
    bool postIfEditing();
    bool isEditing() const { return m_ds.isEditing(); }

private:
    bool report(bool ok) const;
    DataSet& m_ds;
};

} // namespace Db
