#pragma once
// The data-set layer every window uses: a parameterised select on one connection whose rows are fetched
// as they are needed, a current row, and the editing of rows through statements generated on the data
// set's own table and key. Generated statements bind every value; their identifiers come from the
// declaration (table, key, generator) and from the database's own column list, never from user text.
//
// Failures: opening, refreshing and moving run the select and throw Db::SqlError when the database
// fails. Editing (edit, insert, append, setValue, post, remove) returns false and leaves the reason in
// lastError(): a refused check, a refused value or the database's message; nothing is written then.

#include "core/db/Database.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace Db {

class DataSet;
class MasterDetail;

enum class FieldKind { Data, Calculated, Lookup };

// Column types as the program declares them; Auto takes what the database reports.
enum class FieldType { Auto, Integer, SmallInt, Double, Flag, Text, Memo, Blob, DateTime, Date };

// Shown and typed-in texts of one column, declared once per table and used by every data set that
// reads the column (grids, combo boxes and data-aware controls show displayText()).
struct DisplayRule {
    std::function<QString(const QVariant& value)> text; // value -> shown text
    std::function<std::optional<QVariant>(const QString& text)> parse; // typed text -> value; nullopt leaves the field
    QString format; // number ("0.00", "#,##0.00") or date pattern
};

// Declares the rule of table.column (names compare without regard to case); an empty rule removes it.
void DeclareDisplay(const QString& table, const QString& column, const DisplayRule& rule);
const DisplayRule* FindDisplay(const QString& table, const QString& column);

// Formats a value with a declared format; the default handles "0.00"-style number patterns and Qt date
// patterns. The program may install the house number formatter; returns the previous one.
using DisplayFormatter = std::function<QString(const QVariant& value, const QString& format)>;
DisplayFormatter SetDisplayFormatter(DisplayFormatter formatter);
QString FormatForDisplay(const QVariant& value, const QString& format);

struct FieldDef {
    QString name; // as the result names it (the engine reports unquoted names in upper case)
    FieldKind kind = FieldKind::Data;
    QMetaType type; // type of the values held
    FieldType declared = FieldType::Auto;
    int size = 0; // characters of a text column, 0 when unknown
    QString table; // table the column comes from; empty for expressions
    bool writable = false; // a column of the data set's own table: posting writes it
    bool readOnly = false; // refused by setValue (declared, or set by a field rule)
    bool isChar = false; // fixed-length CHAR: the engine's blank padding is cut when read
    bool isBlob = false;
    QString displayLabel;
    DisplayRule display; // the data set's own rule; falls back to the table's declared rule
    // Lookup fields: resultField of the lookup data set's first row whose lookupKeyField equals keyField.
    QString keyField, lookupKeyField, resultField;
    DataSet* lookupDataSet = nullptr;
};

// One row's values by field name (without regard to case): a fetched row, or the row being edited.
// Calculated-field hooks receive one; they set calculated and lookup fields through it.
class RowRef {
public:
    RowRef(DataSet& dataSet, int row) : m_ds(&dataSet), m_row(row) {}
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    void setValue(const QString& field, const QVariant& value) const;
    int row() const { return m_row; }
    DataSet& dataSet() const { return *m_ds; }

private:
    DataSet* m_ds;
    int m_row;
};

// Rules of a data set, empty by default. Messages returned by hooks are shown to the user as they are
// (translate them with Tr); an empty message accepts.
struct DataSetHooks {
    std::function<void(DataSet&)> newRecord; // defaults of an inserted or appended row
    std::function<QString(DataSet&)> beforePost; // may change values; a message refuses the post
    std::function<QString(DataSet&, const QString& field, const QVariant& value)> validate; // refuses a value
    std::function<void(DataSet&, const QString& field)> fieldChanged; // after a value changed
    std::function<void(RowRef)> calcFields; // calculated fields of one row
    std::function<QString(DataSet&)> beforeDelete; // a message refuses deleting the current row
};

// Who attached a set of hooks. A data set runs the field rules of its table first, then the hooks of
// the windows that use it, then its own `hooks` member; the first refusal (validate, beforePost,
// beforeDelete) ends the run. So a window that opens never drops a field rule, and the other way round.
enum class HookLayer { Rule, Window };

// Keeps one attached set of hooks on its data set; they are taken off when the link goes (or the data
// set goes first). Move-only.
class HookLink {
public:
    HookLink() = default;
    HookLink(DataSet& dataSet, int id);
    HookLink(HookLink&& other) noexcept;
    HookLink& operator=(HookLink&& other) noexcept;
    HookLink(const HookLink&) = delete;
    HookLink& operator=(const HookLink&) = delete;
    ~HookLink() { reset(); }
    void reset();
    bool isAttached() const { return m_ds && m_id != 0; }

private:
    QPointer<DataSet> m_ds;
    int m_id = 0;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit DataSet(Database& db, const QString& name = {}, QObject* parent = nullptr);
    ~DataSet() override;

    Database& database() const { return m_db; }

    // ---- Declaration
    // The select, kept verbatim. ":name" placeholders outside quotes and comments are its parameters.
    // Changing the text closes the data set; parameter values of the same names are kept.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    const QStringList& paramNames() const { return m_paramNames; }
    // Parameters by name (without regard to case) or by position; they apply at the next open or refresh.
    void setParam(const QString& name, const QVariant& value);
    void setParam(int index, const QVariant& value);
    QVariant param(const QString& name) const;

    // The table rows are written to, its key column, and the generator that gives new keys ("GEN_ITEMID");
    // without a generator an inserted row takes its key from the table's trigger, read back by RETURNING.
    // Without a table the data set is read-only.
    void setTable(const QString& table, const QString& keyField, const QString& generator = {});
    const QString& table() const { return m_table; }
    const QString& keyField() const { return m_keyField; }
    const QString& generator() const { return m_generator; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly || m_table.isEmpty(); }

    // Declared columns: the type the program expects of a column of the result. The size of a text
    // column always comes from the database (the table's column, or what the select reports), so a
    // wider column is never cut to an older declaration. A declared column the select does not give is
    // not a field, and opening does not fail for it.
    void declareField(const QString& name, FieldType type);
    FieldType declaredType(const QString& name) const;
    void addCalculatedField(const QString& name, QMetaType type, int size = 0);
    void addLookupField(const QString& name, const QString& keyField, DataSet* lookup, const QString& lookupKeyField,
                        const QString& resultField);
    // Display text and format of one field for this data set only (the table's declared rule otherwise).
    void setDisplay(const QString& field, const DisplayRule& rule);
    // Sets only the display format of one field, keeping the rest of its rule for this data set.
    void setDisplayFormat(const QString& field, const QString& format);
    QString displayFormat(const QString& field) const;
    void setDisplayLabel(const QString& field, const QString& label);

    // The master whose current row gives this data set's parameters (columns of the same name); the data
    // set re-opens whenever the master's row changes. nullptr removes the link.
    void setMaster(DataSet* master);
    DataSet* master() const;

    // The owner's own hooks: they run after every attached set.
    DataSetHooks hooks;
    // Attaches a set of hooks in its layer, after the sets attached before in the same layer.
    [[nodiscard]] HookLink attachHooks(DataSetHooks hooks, HookLayer layer = HookLayer::Window);
    void detachHooks(int id);

    // ---- Opening
    void open();
    void close();
    // Runs the select again and goes back to the row of the same key (or the same position). A row being
    // edited is posted first; false (nothing refreshed) when that post is refused.
    bool refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // ---- Rows and navigation (rows are counted from 0; -1 is "no row")
    bool isEmpty();
    int recordCount(); // fetches every row
    int fetchedCount() const { return static_cast<int>(m_rows.size()); }
    bool allFetched() const { return !m_cursor; }
    int fetchMore(int count = 256); // returns the number of rows fetched
    // Rows an open or refresh reads before anyone asks (at least 1). A data set shown in a list reads
    // its first screenful this way, inside the reset, so the list shows it in one layout and one paint.
    void setOpenFetch(int rows) { m_openFetch = std::max(1, rows); }
    // True when the next open, refresh or close keeps the fields as they are: the same select, no
    // field declared since.
    bool keepsFields() const { return !m_fields.isEmpty() && m_fieldsSql == m_sql; }
    int openFetch() const { return m_openFetch; }
    void fetchAll();
    int currentRow() const { return m_current; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Moving posts a modified row first (and cancels an unmodified one); false when that post fails.
    bool first();
    bool next();
    bool prior();
    bool last();
    bool moveTo(int row);
    // Moves to the first row whose field equals value; false (and no move) when there is none.
    bool locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    bool locateKey(const QVariant& key) { return locate(m_keyField, key); }
    // The value of resultField in the first row whose keyField equals key (fetches every row; indexed).
    QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField);

    // ---- Fields (names without regard to case)
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields[index]; }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;
    // Current row (the edited values while editing); invalid QVariant when there is no row.
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    QString text(const QString& field) const; // display text of the current row's value
    QVariant valueAt(int row, int column) const;
    QString displayText(int row, int column) const;
    RowRef currentRef() { return RowRef(*this, m_current); }
    QVariant keyValue() const { return m_keyField.isEmpty() ? QVariant() : value(m_keyField); }

    // Sets a field of the row being edited (calculated and lookup fields of any row). Runs the
    // validation hook, then the field-change hook; false with lastError() when refused.
    bool setValue(const QString& field, const QVariant& value);
    // Sets a field from typed text through its display rule; false when the text is not accepted.
    bool setText(const QString& field, const QString& text);
    void setFieldReadOnly(const QString& field, bool readOnly);
    bool isFieldReadOnly(const QString& field) const;
    bool canModify(const QString& field) const;
    // The same for the field at index (the first field of that name, as canModify(name) finds it).
    bool canModifyField(int index) const;

    // ---- Editing
    bool edit();
    bool insert(); // a new row before the current one
    bool append(); // a new row after the last one
    bool post();
    void cancel();
    bool remove(); // deletes the current row (cancels a row being inserted)
    bool postIfEditing(); // posts when editing; true when nothing needed posting
    bool isModified() const { return m_modified; }
    const QString& lastError() const { return m_lastError; }
    // A refusing hook that has shown its own message calls refusalShown() before it refuses; callers
    // that show refusals then show nothing more (errorToShow() is empty).
    void refusalShown() { m_hookShown = true; }
    bool lastErrorShown() const { return m_errorShown; }
    QString errorToShow() const { return m_errorShown ? QString() : m_lastError; }

    // Recomputes calculated and lookup fields of every fetched row (after a lookup source changed).
    void recalculate();

signals:
    void aboutToReset();
    void resetDone(); // opened, closed or refreshed: every row may differ
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row); // values of one row changed
    void currentRowChanged(int row);
    void stateChanged(Db::DataSet::State state);
    void fieldChanged(const QString& field); // a value of the row being edited changed

private:
    friend class RowRef;
    friend class MasterDetail;
    using Row = QList<QVariant>;

    void setError(const QString& message);
    void clearError() { setError(QString()); }
    void refuse(const QString& message); // a hook's refusal, shown already when the hook said so
    // The attached hooks in running order, the owner's own last.
    template <typename F> void forEachHooks(F&& f);
    QString runRefusals(const std::function<QString(const DataSetHooks&)>& one);
    bool checkBrowseMode();
    void runSelect();
    void selectFirstRows();
    void releaseCursor();
    const DisplayRule* tableRule(int column) const;
    void buildFields(const QSqlQuery& query);
    QVariant convertRead(const FieldDef& f, const QVariant& raw) const;
    bool convertWrite(const FieldDef& f, const QVariant& in, QVariant* out) const;
    void computeRow(int row);
    int fetchRows(int count);
    void setCurrent(int row, bool bof, bool eof, bool force = false);
    void setState(State state);
    bool editable();
    bool insertAt(int position);
    bool writeRow();
    void applyReturned(const QSqlQuery& query, Row& row);
    void invalidateIndexes() { m_indexes.clear(); }
    const QHash<QString, int>& firstRowIndex(int column); // value key -> first row holding it

    Database& m_db;
    QString m_sql;
    QStringList m_paramNames;
    QStringList m_paramOrder; // the parameter of each placeholder in turn
    QString m_positionalSql; // the select with "?" for its placeholders
    QHash<QString, QVariant> m_params; // upper-case name -> value
    QString m_table, m_keyField, m_generator;
    bool m_readOnly = false;

    QHash<QString, FieldType> m_declared; // upper-case name
    QList<FieldDef> m_extraFields; // calculated and lookup fields, as declared
    QHash<QString, DisplayRule> m_displayRules; // upper-case name
    QHash<QString, QString> m_labels;
    QHash<QString, bool> m_readOnlyFields;

    QList<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    int m_dataFieldCount = 0;
    QString m_fieldsSql; // the select the fields were built for

    std::unique_ptr<QSqlQuery> m_cursor; // open while rows remain to fetch
    quint64 m_cursorSerial = 0;

    QList<Row> m_rows;
    int m_current = -1;
    bool m_bof = true, m_eof = true;
    State m_state = State::Inactive;
    Row m_original; // the row before edit()
    int m_insertedFrom = -1; // current row before insert()
    bool m_modified = false;
    QString m_lastError;
    bool m_errorShown = false;
    bool m_hookShown = false;
    struct AttachedHooks {
        int id;
        HookLayer layer;
        DataSetHooks hooks;
    };
    QList<AttachedHooks> m_attached;
    int m_nextHookId = 1;
    bool m_inCalc = false;
    bool m_resetting = false; // row signals are held back while the rows are replaced
    int m_openFetch = 1;

    QHash<QString, QHash<QString, int>> m_indexes; // lookup indexes by field: value key -> first row
    std::unique_ptr<MasterDetail> m_masterLink;

    // The last select's statement, kept prepared once its rows are read: reopening and refreshing
    // the same text (a window's reopen, a detail following its master) binds and runs it again.
    std::unique_ptr<QSqlQuery> m_spareSelect;
    QString m_spareSql;
    quint64 m_spareSerial = 0;
    // The declared display rule of each field's table column, looked up once per field list and
    // registry change rather than for every cell shown.
    mutable QList<const DisplayRule*> m_tableRules;
    mutable quint64 m_tableRulesGeneration = 0;
};

// Keeps a detail data set on its master's current row: the detail's parameters take the master's
// values of the same names, and an open detail re-opens when the master's row changes.
class MasterDetail : public QObject {
    Q_OBJECT
public:
    MasterDetail(DataSet& master, DataSet& detail);
    DataSet& master() const { return m_master; }
    DataSet& detail() const { return m_detail; }
    // Copies the master's current values into the detail's parameters; true when one of them changed.
    bool applyParams();

private:
    void masterMoved();
    void masterRowChanged(int row);
    void reopen();
    DataSet& m_master;
    DataSet& m_detail;
};

} // namespace Db
