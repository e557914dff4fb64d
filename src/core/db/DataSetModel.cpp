/*
 * Adapts a DataSet to Qt item views and to single data-aware controls. DataSetModel turns the data
 * set's reset, insert, remove and change signals into Qt model notifications. When the columns can
 * stay, a reset is shown as a row removal followed by an insertion; otherwise the whole model is
 * reset and the columns are rebuilt. While rows are being replaced, m_replacing blocks the data
 * set's own row signals and lazy fetching. FieldLink tracks whether its control changed the shown
 * row. RowEditor routes refusals and SqlError messages to the prompt.
 */
#include "core/db/DataSetModel.h"

#include "core/services/Prompt.h"

namespace Db {

// ---- DataSetModel

DataSetModel::DataSetModel(DataSet& dataSet, QObject* parent) : QAbstractTableModel(parent), m_ds(dataSet) {
    // When there are columns and the fields stay, only a removal of the current rows is announced.
    // m_shownRows freezes the count rowCount reports until resetDone; otherwise a full model reset
    // follows.
    connect(&m_ds, &DataSet::aboutToReset, this, [this] {
        if (!m_columns.isEmpty() && m_ds.keepsFields()) {
            m_replacing = true;
            m_shownRows = m_ds.fetchedCount();
            // With no rows there is nothing to remove, and beginRemoveRows(0, -1) would be an
            // invalid range.
            if (m_shownRows > 0)
                beginRemoveRows({}, 0, m_shownRows - 1);
            return;
        }
        m_resetting = true;
        beginResetModel();
    });
    connect(&m_ds, &DataSet::resetDone, this, [this] {
        if (m_replacing) {
            if (m_shownRows > 0) {
                // The count drops to 0 before endRemoveRows, so the view sees a count that matches
                // the removal it was told of.
                m_shownRows = 0;
                endRemoveRows();
            }
            // Still replacing while the new rows are announced: a listener asking for more rows then
            // would insert rows inside this insertion.
            const int rows = m_ds.fetchedCount();
            if (rows > 0) {
                beginInsertRows({}, 0, rows - 1);
                // The count is set between begin and end, so a view reading rowCount after the
                // insertion sees exactly the rows announced, e.g. 50 rows 0..49.
                m_shownRows = rows;
                endInsertRows();
            }
            m_replacing = false;
            return;
        }
        // Columns are rebuilt before endResetModel, so the view reads the new fields as the reset
        // ends.
        rebuildColumns();
        endResetModel();
        m_resetting = false;
    });
    // While replacing, row signals are not forwarded; the removal and insertion in resetDone cover
    // them, and nesting begin calls would break Qt's model bookkeeping.
    connect(&m_ds, &DataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
        if (!m_replacing)
            beginInsertRows({}, first, last);
    });
    connect(&m_ds, &DataSet::rowsInserted, this, [this](int, int) {
        if (!m_replacing)
            endInsertRows();
    });
    connect(&m_ds, &DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
        if (!m_replacing)
            beginRemoveRows({}, first, last);
    });
    connect(&m_ds, &DataSet::rowsRemoved, this, [this](int, int) {
        if (!m_replacing)
            endRemoveRows();
    });
    connect(&m_ds, &DataSet::rowChanged, this, [this](int row) {
        // dataChanged spans every shown column of the row; with no columns index(row, -1) would be
        // invalid, so nothing is emitted.
        if (row >= 0 && !m_replacing && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    });
    // Opens of this data set read at least the first screen of 50 rows; a larger open fetch
    // already set is kept.
    m_ds.setOpenFetch(std::max(m_ds.openFetch(), kFirstPageSize));
    rebuildColumns();
}

void DataSetModel::setColumns(const QStringList& fields) {
    // A full reset, because both the number and the meaning of the columns change.
    beginResetModel();
    m_wanted = fields;
    rebuildColumns();
    endResetModel();
}

// m_columns maps each model column to a field index: every field in order when m_wanted is empty,
// otherwise the named fields in the given order, with unknown names dropped.
void DataSetModel::rebuildColumns() {
    m_columns.clear();
    if (m_wanted.isEmpty()) {
        for (int i = 0; i < m_ds.fieldCount(); ++i)
            m_columns << i;
    } else {
        for (const QString& name : m_wanted) {
            const int i = m_ds.fieldIndex(name);
            if (i >= 0)
                m_columns << i;
        }
    }
    // Built alongside m_columns, so both lists always have the same length; flags indexes it by
    // column.
    m_editFields.clear();
    for (const int i : std::as_const(m_columns))
        m_editFields << m_ds.fieldIndex(m_ds.fieldDef(i).name);
}

QString DataSetModel::columnField(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_ds.fieldDef(m_columns[column]).name;
}

int DataSetModel::columnOf(const QString& field) const {
    const int i = m_ds.fieldIndex(field);
    // -1 both for a field the data set lacks and for one it has but this model does not show.
    return i < 0 ? -1 : static_cast<int>(m_columns.indexOf(i));
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // While replacing, fetchedCount already reflects the new rows, so the frozen count is reported
    // instead.
    return m_replacing ? m_shownRows : m_ds.fetchedCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const int field = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: return m_ds.displayText(index.row(), field);
    case Qt::EditRole:
    case ValueRole: return m_ds.valueAt(index.row(), field);
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_ds.fieldDef(m_columns[section]).displayLabel;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_ds.canModifyField(m_editFields[index.column()]))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() >= m_columns.size())
        return false;
    const QString field = m_ds.fieldDef(m_columns[index.column()]).name;
    try {
        // Moving posts the row being left and can throw SqlError; the view cannot take exceptions,
        // so it goes out through fetchFailed.
        if (index.row() != m_ds.currentRow() && !m_ds.moveTo(index.row()))
            return false;
    } catch (const SqlError& e) {
        emit fetchFailed(e.message());
        return false;
    }
    // setValue runs only when edit succeeded.
    return m_ds.edit() && m_ds.setValue(field, value);
}

// Rows are not added while a reset is being announced; a view asks again once it has settled.
bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_resetting && !m_replacing && m_ds.isOpen() && !m_ds.allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || m_resetting || m_replacing)
        return;
    try {
        // An open done before this model came read one row only: the first page tops that up.
        const int fetched = m_ds.fetchedCount();
        // For example, after an open that read 1 row, this fetches 49 to reach 50; from then on
        // each call asks for 256.
        m_ds.fetchMore(fetched < kFirstPageSize ? kFirstPageSize - fetched : kPageSize);
    } catch (const SqlError& e) {
        emit fetchFailed(e.message());
    }
}

// ---- FieldLink

FieldLink::FieldLink(DataSet& dataSet, const QString& field, QObject* parent)
    : QObject(parent), m_ds(dataSet), m_field(field) {
    auto rowLeft = [this] {
        // Another row, or a reset, means the control no longer shows the value it changed.
        m_modified = false;
        emit changed();
    };
    connect(&m_ds, &DataSet::currentRowChanged, this, rowLeft);
    connect(&m_ds, &DataSet::resetDone, this, rowLeft);
    connect(&m_ds, &DataSet::stateChanged, this, [this](DataSet::State state) {
        // Browse or Inactive means the edit ended by post, cancel or close. Every state change
        // still emits changed, so controls can refresh their editable state.
        if (state == DataSet::State::Browse || state == DataSet::State::Inactive)
            m_modified = false;
        emit changed();
    });
    connect(&m_ds, &DataSet::rowChanged, this, [this](int row) {
        // Only a change to the shown row reloads the control.
        if (row == m_ds.currentRow())
            emit changed();
    });
}

int FieldLink::maxLength() const {
    const int i = m_ds.fieldIndex(m_field);
    return i < 0 ? 0 : m_ds.fieldDef(i).size;
}

// An edit or insert already in progress is kept rather than restarted.
bool FieldLink::edit() { return m_ds.isEditing() || m_ds.edit(); }

bool FieldLink::setValue(const QVariant& value) {
    if (!edit() || !m_ds.setValue(m_field, value))
        return false;
    // Set only once the data set accepted the value.
    m_modified = true;
    return true;
}

bool FieldLink::setText(const QString& text) {
    if (!edit() || !m_ds.setText(m_field, text))
        return false;
    m_modified = true;
    return true;
}

bool FieldLink::post() { return m_ds.postIfEditing(); }

// ---- RowEditor

bool RowEditor::report(bool ok) const {
    // Shows the data set's message only on failure and only when there is one; ok is returned
    // unchanged so callers can test the result.
    if (!ok && !m_ds.errorToShow().isEmpty())
        Services::Prompt().error(QString(), m_ds.errorToShow());
    return ok;
}

// Moving to another row posts a modified one; a database failure there reaches the user too.
bool RowEditor::edit() { return report(m_ds.edit()); }

bool RowEditor::insert() {
    try {
        // A database failure arrives as SqlError rather than as false; its message is shown the
        // same way.
        return report(m_ds.insert());
    } catch (const SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool RowEditor::append() {
    try {
        return report(m_ds.append());
    } catch (const SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool RowEditor::setValue(const QString& field, const QVariant& value) {
    // Starts an edit only when none is in progress.
    return report((m_ds.isEditing() || m_ds.edit()) && m_ds.setValue(field, value));
}

bool RowEditor::post() { return report(m_ds.post()); }

bool RowEditor::remove() {
    try {
        return report(m_ds.remove());
    } catch (const SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool RowEditor::postIfEditing() { return report(m_ds.postIfEditing()); }

} // namespace Db
