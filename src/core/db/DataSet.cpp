/*
 * Runs a select with named parameters on the database, reads its rows into memory in batches as
 * navigation needs them, and keeps a current row with begin and end flags. Editing goes through
 * Edit and Insert states: values are converted to the field types and checked by the attached
 * hooks, and each row is posted as one INSERT or UPDATE with RETURNING inside a transaction, or
 * removed by a DELETE on the key field. Field definitions come from the result record, the
 * engine's catalogue and the program's declarations, followed by calculated and lookup fields that
 * computeRow fills. Display texts come from per-data-set rules, a registry keyed by table and
 * column, or a default formatter. A MasterDetail link copies the master's current values into the
 * detail's parameters and reopens the detail whenever the master moves.
 */
#include "core/db/DataSet.h"

#include "core/db/driver/FbResult.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/text/Tr.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Db {

namespace {

// Firebird SQL types as the driver reports them in QSqlField::typeID() (the low bit is "nullable").
constexpr int kDsSqlText = 452; // CHAR
// BLOB in the same numbering; buildFields marks such fields so that writeRow leaves them out of
// the RETURNING list.
constexpr int kDsSqlBlob = 520;

// RDB$FIELDS.RDB$FIELD_TYPE of a blob.
constexpr int kDsRdbBlob = 261;

// Every lookup by name (fields, parameters, tables, display rules) goes through this key, so "
// Name " and "NAME" meet.
QString dsKey(const QString& name) { return name.trimmed().toUpper(); }

// Only plain unquoted identifiers pass: CUSTOMERS_2 or A$B do, while "2ND", a name with a blank,
// or one with a quote does not.
bool dsIsIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

// Identifiers in generated statements: declared names and the engine's own column names, quoted as stored.
QString dsQuoted(const QString& identifier) { return QLatin1Char('"') + dsKey(identifier) + QLatin1Char('"'); }

// The engine's own message is preferred; the driver's combined text is used only when the engine
// gave none.
QString dsErrorText(const QSqlError& e) { return e.databaseText().isEmpty() ? e.text() : e.databaseText(); }

// An invalid variant and a typed null both count as null, so QVariant() and
// QVariant(QMetaType::fromType<int>()) are treated alike.
bool dsIsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Two nulls are equal and a null differs from any value; only two non-null values reach QVariant's
// own comparison.
bool dsDiffer(const QVariant& a, const QVariant& b) {
    const bool an = dsIsNull(a), bn = dsIsNull(b);
    if (an || bn)
        return an != bn;
    return a != b;
}

bool dsIsNumber(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// A text that compares equal for equal values whatever their types (5, 5.0 and "5" alike).
QString dsValueKey(const QVariant& v, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    // All nulls share one key, so nulls find each other in the indexes.
    if (dsIsNull(v))
        return QStringLiteral("\x01");
    const int t = v.typeId();
    if (dsIsNumber(t)) {
        const double d = v.toDouble();
        // Whole numbers print without a fraction, so 5, 5.0 and the text "5" all give "5"; 2.5
        // gives "2.5" through the 17-digit form.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    // Dates and times in ISO form with milliseconds, so equal moments give equal keys whatever the
    // display locale.
    if (t == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    if (t == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // Binary values become hex, so equal bytes give equal keys.
    if (t == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    const QString s = v.toString();
    // Case folding is applied only for case-insensitive searches, so "ABC" and "abc" then share a
    // key.
    return cs == Qt::CaseInsensitive ? s.toCaseFolded() : s;
}

// ":name" placeholders outside quoted texts, quoted names and comments. The statement goes to the
// server with "?" in their place and the values are bound by position, so a ":" in a comment or a
// text never counts as a parameter.
struct DsParsedSql {
    // The statement with every placeholder replaced by "?" and all other text copied unchanged.
    QString positional;
    QStringList names; // each name once, as first written
    QStringList order; // the name of every placeholder in turn
};

// For example "select * from t where a = :id and b = :ID or c = ':x'" gives "... a = ? and b = ?
// or c = ':x'", names ["id"] and order ["id", "ID"].
DsParsedSql dsParseSql(const QString& sql) {
    DsParsedSql out;
    // Keys of the names already in out.names, so a name written twice in different case counts
    // once.
    QStringList seen;
    const int n = static_cast<int>(sql.size());
    // Index of the first character not yet copied into positional.
    int copied = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            // The loop leaves i on the closing quote; a doubled quote stays inside the text, and
            // an unterminated quote runs to the end.
            for (++i; i < n; ++i) {
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q)
                        ++i; // doubled quote inside
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is skipped up to its newline, which the outer loop then steps over.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')))
                ++i;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!seen.contains(dsKey(name))) {
                seen << dsKey(name);
                out.names << name;
            }
            out.order << name;
            // Copies the text since the last placeholder plus "?", then moves copied past the
            // name; i is set to j - 1 because the loop's ++i brings it to j.
            out.positional += sql.mid(copied, i - copied) + QLatin1Char('?');
            copied = j;
            i = j - 1;
        }
    }
    // The tail after the last placeholder; with no placeholders, positional equals the whole text.
    out.positional += sql.mid(copied);
    return out;
}

// Column facts of one table from the database's own catalogue, read once per table and connection.
struct DsColumnMeta {
    // RDB$FIELD_TYPE of the column's domain; buildFields compares it with kDsRdbBlob.
    int type = 0;
    // Blob sub type; together with the blob type, 1 marks a text blob, which buildFields reads as
    // a memo.
    int subType = 0;
    // Declared length in characters, 0 where the catalogue gives none.
    int charLength = 0;
    // True when the domain has computed BLR, so the column is never writable.
    bool computed = false;
};
using DsTableMeta = QHash<QString, DsColumnMeta>;

// The cache key holds the connection name and serial, so a renewed connection reads the catalogue
// again; the table name is matched as given, and buildFields passes it through dsKey.
DsTableMeta dsTableColumns(Database& db, const QString& table) {
    static QMutex mutex;
    static QHash<QString, DsTableMeta> cache;
    const QString cacheKey = QStringLiteral("%1|%2|%3").arg(db.connectionName()).arg(db.connectionSerial()).arg(table);
    {
        // The mutex is held only around the cache lookup and insert, not around the query; two
        // threads may both read the same table, and the second insert stores the same facts.
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(cacheKey);
        if (it != cache.constEnd())
            return *it;
    }
    DsTableMeta meta;
    // Catalogue names are CHAR and padded with blanks, hence trim() before dsKey.
    QSqlQuery q = Sql::select(
        db,
        QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
                       "coalesce(f.rdb$character_length, 0), "
                       "case when f.rdb$computed_blr is null then 0 else 1 end "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = ?"),
        {table});
    while (q.next()) {
        DsColumnMeta c;
        c.type = q.value(1).toInt();
        c.subType = q.value(2).toInt();
        c.charLength = q.value(3).toInt();
        c.computed = q.value(4).toInt() != 0;
        meta.insert(dsKey(q.value(0).toString()), c);
    }
    QMutexLocker lock(&mutex);
    cache.insert(cacheKey, meta);
    return meta;
}

// Flag is stored as text; Auto keeps the type the driver reported, passed in as fallback.
QMetaType dsMetaTypeOf(FieldType t, QMetaType fallback) {
    switch (t) {
    case FieldType::Integer: return QMetaType::fromType<int>();
    case FieldType::SmallInt: return QMetaType::fromType<int>();
    case FieldType::Double: return QMetaType::fromType<double>();
    case FieldType::Flag:
    case FieldType::Text:
    case FieldType::Memo: return QMetaType::fromType<QString>();
    case FieldType::Blob: return QMetaType::fromType<QByteArray>();
    case FieldType::DateTime: return QMetaType::fromType<QDateTime>();
    case FieldType::Date: return QMetaType::fromType<QDate>();
    case FieldType::Auto: break;
    }
    return fallback;
}

// ---- Display rules and formats

QHash<QString, DisplayRule>& dsDisplayRegistry() {
    // Keyed "TABLE.COLUMN", both parts through dsKey, as DeclareDisplay and FindDisplay build it.
    static QHash<QString, DisplayRule> rules;
    return rules;
}

// Counts the registry's changes (from 1): a data set's looked-up rules are good while it stays put.
quint64 g_dsDisplayGeneration = 1;

// For example, "#,##0.0#" has one required and one optional decimal and asks for grouping, so
// 1234.5 becomes "1,234.50" and then "1,234.5" in an English locale; a format without "." gives no
// decimals.
QString dsPlainNumber(double d, const QString& format) {
    // "0.00" keeps two decimals, "0.##" up to two, "," asks for digit grouping.
    const int dot = static_cast<int>(format.indexOf(QLatin1Char('.')));
    int required = 0, optional = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('0'))
                ++required;
            else if (format[i] == QLatin1Char('#'))
                ++optional;
            else
                break;
        }
    }
    QLocale locale;
    // Grouping separators appear only when the format contains ",".
    locale.setNumberOptions(format.contains(QLatin1Char(',')) ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString s = locale.toString(d, 'f', required + optional);
    if (optional > 0) {
        // The locale's own decimal point, since toString uses it and trimming must find it.
        const QChar point = locale.decimalPoint().at(0);
        const int p = static_cast<int>(s.indexOf(point));
        if (p >= 0) {
            int end = static_cast<int>(s.size());
            // Trailing zeros are cut back only as far as the required decimals.
            while (end > p + 1 + required && s[end - 1] == QLatin1Char('0'))
                --end;
            // When every decimal went, the point goes too: "0.##" turns 3.0 into "3.00", then
            // "3.", then "3".
            if (end == p + 1)
                --end;
            s.truncate(end);
        }
    }
    return s;
}

DisplayFormatter& dsFormatterSlot() {
    // Empty until SetDisplayFormatter installs one, so FormatForDisplay falls back to
    // dsDefaultFormat.
    static DisplayFormatter formatter;
    return formatter;
}

// Numbers use the "0.00" style of dsPlainNumber; dates and times take Qt date and time patterns
// such as "dd.MM.yyyy"; other types ignore the format.
QString dsDefaultFormat(const QVariant& v, const QString& format) {
    if (dsIsNull(v))
        return {};
    const int t = v.typeId();
    if (dsIsNumber(t))
        return dsPlainNumber(v.toDouble(), format);
    if (t == QMetaType::QDateTime)
        return v.toDateTime().toString(format);
    if (t == QMetaType::QDate)
        return v.toDate().toString(format);
    if (t == QMetaType::QTime)
        return v.toTime().toString(format);
    return v.toString();
}

// The locale cells are shown in: the user's, QLocale(). The system locale asks the platform for every
// separator, pattern and name it uses, which cost more than the rest of a cell; the data of the locale
// of the same name gives the same texts without asking, and stands in for it when it formats a few
// probes exactly alike (separate time or number settings in the environment would not).
const QLocale& dsDisplayLocale() {
    // Kept per thread, so the cache needs no lock; each thread checks its own copy against the
    // current default.
    thread_local QLocale user;
    thread_local QLocale display;
    thread_local bool made = false;
    const QLocale current;
    // The cached choice holds while the default locale stays the same.
    if (made && current == user)
        return display;
    user = current;
    display = current;
    made = true;
    // Only the system locale is replaced; any other locale already carries its own data.
    if (current == QLocale::system()) {
        QLocale data(current.name());
        // The number options are carried over so grouping and similar settings match the system
        // locale's.
        data.setNumberOptions(current.numberOptions());
        const QDateTime moment(QDate(2023, 12, 31), QTime(23, 59, 58));
        const bool alike =
            data.toString(-1234567.891, 'g', 15) == current.toString(-1234567.891, 'g', 15) &&
            data.toString(0.5, 'g', 15) == current.toString(0.5, 'g', 15) &&
            data.toString(moment, QLocale::ShortFormat) == current.toString(moment, QLocale::ShortFormat) &&
            data.toString(QDate(2024, 1, 5), QLocale::ShortFormat) ==
                current.toString(QDate(2024, 1, 5), QLocale::ShortFormat);
        // Any probe that formats differently keeps the system locale itself.
        if (alike)
            display = data;
    }
    return display;
}

// Doubles use 15 significant digits, so 0.1 + 0.2 shows as 0.3; integers and text come through
// toString without grouping.
QString dsPlainText(const QVariant& v) {
    if (dsIsNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return dsDisplayLocale().toString(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return dsDisplayLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate: return dsDisplayLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QByteArray: return {}; // pictures and other binary data have no text
    default: return v.toString();
    }
}

} // namespace

void DeclareDisplay(const QString& table, const QString& column, const DisplayRule& rule) {
    const QString k = dsKey(table) + QLatin1Char('.') + dsKey(column);
    // A rule with no text function, no parse function and no format removes the entry instead of
    // storing an empty rule.
    if (!rule.text && !rule.parse && rule.format.isEmpty())
        dsDisplayRegistry().remove(k);
    else
        dsDisplayRegistry().insert(k, rule);
    // Every call bumps the generation, even a removal of an absent key; data sets then drop their
    // cached pointers into the registry, which an insert or remove may move.
    ++g_dsDisplayGeneration;
}

const DisplayRule* FindDisplay(const QString& table, const QString& column) {
    const auto& reg = dsDisplayRegistry();
    const auto it = reg.constFind(dsKey(table) + QLatin1Char('.') + dsKey(column));
    // The pointer points into the registry and stays usable only until the next DeclareDisplay.
    return it == reg.constEnd() ? nullptr : &*it;
}

DisplayFormatter SetDisplayFormatter(DisplayFormatter formatter) {
    // The previous formatter is returned, so a caller can put it back after a temporary change.
    DisplayFormatter previous = std::move(dsFormatterSlot());
    dsFormatterSlot() = std::move(formatter);
    return previous;
}

QString FormatForDisplay(const QVariant& value, const QString& format) {
    const DisplayFormatter& f = dsFormatterSlot();
    // An installed formatter handles every value and format; the default is used only while none
    // is set.
    return f ? f(value, format) : dsDefaultFormat(value, format);
}

// ---- RowRef

QVariant RowRef::value(const QString& field) const {
    const int i = m_ds->fieldIndex(field);
    // The row is checked against the rows fetched so far; an unknown field or a row outside them
    // gives an invalid variant.
    if (i < 0 || m_row < 0 || m_row >= m_ds->fetchedCount())
        return {};
    return m_ds->m_rows[m_row][i];
}

bool RowRef::isNull(const QString& field) const { return dsIsNull(value(field)); }

// No signal and no hook runs here, since calcFields hooks call it from inside computeRow, whose
// callers emit rowChanged.
void RowRef::setValue(const QString& field, const QVariant& value) const {
    const int i = m_ds->fieldIndex(field);
    if (i < 0 || m_row < 0 || m_row >= m_ds->fetchedCount())
        return;
    // Rows are read as the database gave them: only calculated and lookup fields are set here.
    if (m_ds->m_fields[i].kind == FieldKind::Data) {
        qWarning("DataSet %s: %s is not a calculated field", qPrintable(m_ds->objectName()), qPrintable(field));
        return;
    }
    m_ds->m_rows[m_row][i] = value;
}

// ---- DataSet

DataSet::DataSet(Database& db, const QString& name, QObject* parent) : QObject(parent), m_db(db) {
    // The object name appears in warnings and in the "no SQL text" error.
    setObjectName(name);
}

DataSet::~DataSet() {
    // The master link goes first, then the cursor, then the kept prepared select, in this order
    // whatever the members' declaration order.
    m_masterLink.reset();
    m_cursor.reset();
    m_spareSelect.reset();
}

// runRefusals clears m_hookShown before the hooks run; whatever a hook set there carries into
// m_errorShown.
void DataSet::refuse(const QString& message) {
    setError(message);
    m_errorShown = m_hookShown;
    m_hookShown = false;
}

void DataSet::setError(const QString& message) {
    // A new message always starts as not yet shown.
    m_lastError = message;
    m_errorShown = false;
}

// ---- Hooks

HookLink::HookLink(DataSet& dataSet, int id) : m_ds(&dataSet), m_id(id) {}

// The moved-from link is emptied, so only one link ever detaches the hooks.
HookLink::HookLink(HookLink&& other) noexcept : m_ds(other.m_ds), m_id(other.m_id) {
    other.m_ds = nullptr;
    other.m_id = 0;
}

HookLink& HookLink::operator=(HookLink&& other) noexcept {
    if (this != &other) {
        // The hooks this link held are detached before it takes over the other's.
        reset();
        m_ds = other.m_ds;
        m_id = other.m_id;
        other.m_ds = nullptr;
        other.m_id = 0;
    }
    return *this;
}

void HookLink::reset() {
    // A link with no data set or id 0 is empty, and resetting it does nothing.
    if (m_ds && m_id != 0)
        m_ds->detachHooks(m_id);
    m_ds = nullptr;
    m_id = 0;
}

HookLink DataSet::attachHooks(DataSetHooks added, HookLayer layer) {
    // For example, with [R1, W1] attached, a new Rule R2 goes before W1, giving [R1, R2, W1], and
    // a new Window goes at the end.
    const int id = m_nextHookId++;
    // Rules before windows; within a layer in the order attached.
    auto at = m_attached.end();
    if (layer == HookLayer::Rule)
        at = std::find_if(m_attached.begin(), m_attached.end(),
                          [](const AttachedHooks& a) { return a.layer == HookLayer::Window; });
    m_attached.insert(at, AttachedHooks{id, layer, std::move(added)});
    // The returned link detaches these hooks when reset.
    return HookLink(*this, id);
}

void DataSet::detachHooks(int id) {
    // An id not in the list removes nothing.
    m_attached.removeIf([id](const AttachedHooks& a) { return a.id == id; });
}

// A hook may attach or detach others while it runs: the run goes over the list as it was (a shared
// copy, nothing is duplicated unless the list changes meanwhile).
template <typename F> void DataSet::forEachHooks(F&& f) {
    if (!m_attached.isEmpty()) {
        // Implicitly shared, so the copy costs nothing unless a hook changes m_attached during the
        // run.
        const QList<AttachedHooks> chain = m_attached;
        for (const AttachedHooks& a : chain)
            f(a.hooks);
    }
    // The data set's own hooks member runs last, after every attached layer.
    f(hooks);
}

// The first non-empty message wins; later hooks are still visited, but one is not called for them.
QString DataSet::runRefusals(const std::function<QString(const DataSetHooks&)>& one) {
    m_hookShown = false;
    QString message;
    forEachHooks([&](const DataSetHooks& h) {
        if (message.isEmpty())
            message = one(h);
    });
    return message;
}

void DataSet::setSql(const QString& sql) {
    // A new text first closes the set, which cancels any pending edit and releases the cursor.
    close();
    m_sql = sql;
    const DsParsedSql parsed = dsParseSql(sql);
    m_paramNames = parsed.names;
    m_paramOrder = parsed.order;
    m_positionalSql = parsed.positional;
    // A kept prepared select survives only when the new text parses to the same positional
    // statement.
    if (m_spareSql != m_positionalSql)
        m_spareSelect.reset();
}

// Values are stored under dsKey, so setParam("id") and a placeholder :ID share a value.
void DataSet::setParam(const QString& name, const QVariant& value) { m_params.insert(dsKey(name), value); }

// The index counts distinct names in their first-written order; an index out of range is ignored.
void DataSet::setParam(int index, const QVariant& value) {
    if (index >= 0 && index < m_paramNames.size())
        setParam(m_paramNames[index], value);
}

// An unset parameter gives an invalid variant, which runSelect binds as null.
QVariant DataSet::param(const QString& name) const { return m_params.value(dsKey(name)); }

void DataSet::setTable(const QString& table, const QString& keyField, const QString& generator) {
    // Names from the program's own declarations only; anything else would end up in SQL text.
    if (!dsIsIdentifier(table) || !dsIsIdentifier(keyField) || (!generator.isEmpty() && !dsIsIdentifier(generator))) {
        qWarning("DataSet %s: refused table declaration %s/%s/%s", qPrintable(objectName()), qPrintable(table),
                 qPrintable(keyField), qPrintable(generator));
        // A refused declaration clears all three names, so editable() later fails because no key
        // field is found.
        m_table.clear();
        m_keyField.clear();
        m_generator.clear();
    } else {
        m_table = dsKey(table);
        m_keyField = dsKey(keyField);
        m_generator = dsKey(generator);
    }
    // Clearing m_fieldsSql forces buildFields on the next select, since writable depends on the
    // table.
    m_fieldsSql.clear();
}

void DataSet::declareField(const QString& name, FieldType type) {
    // Clearing m_fieldsSql makes the next select rebuild the fields with this type.
    m_declared.insert(dsKey(name), type);
    m_fieldsSql.clear();
}

FieldType DataSet::declaredType(const QString& name) const { return m_declared.value(dsKey(name), FieldType::Auto); }

// Calculated fields are appended after the data columns at the next buildFields, and calcFields
// hooks fill their values.
void DataSet::addCalculatedField(const QString& name, QMetaType type, int size) {
    FieldDef f;
    f.name = name;
    f.kind = FieldKind::Calculated;
    f.type = type;
    f.size = size;
    m_extraFields << f;
    m_fieldsSql.clear();
}

// computeRow fills a lookup field by looking up the value of keyField in lookupKeyField of the
// other data set and taking its resultField.
void DataSet::addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                             const QString& lookupKeyField, const QString& resultField) {
    FieldDef f;
    f.name = name;
    f.kind = FieldKind::Lookup;
    f.keyField = keyField;
    f.lookupDataSet = lookup;
    f.lookupKeyField = lookupKeyField;
    f.resultField = resultField;
    m_extraFields << f;
    m_fieldsSql.clear();
}

void DataSet::setDisplay(const QString& field, const DisplayRule& rule) {
    // Stored by name for later rebuilds and applied at once when the field already exists.
    m_displayRules.insert(dsKey(field), rule);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[i].display = rule;
}

void DataSet::setDisplayFormat(const QString& field, const QString& format) {
    // Only the format changes; a text or parse function already set for the field is kept.
    DisplayRule rule = m_displayRules.value(dsKey(field));
    rule.format = format;
    setDisplay(field, rule);
}

QString DataSet::displayFormat(const QString& field) const { return m_displayRules.value(dsKey(field)).format; }

void DataSet::setDisplayLabel(const QString& field, const QString& label) {
    // Remembered for rebuilds; buildFields uses the field's own name when no label is set.
    m_labels.insert(dsKey(field), label);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[i].displayLabel = label;
}

void DataSet::setMaster(DataSet* master) {
    // The old link goes first; a null master or the set itself leaves no link.
    m_masterLink.reset();
    if (master && master != this)
        m_masterLink = std::make_unique<MasterDetail>(*master, *this);
}

// A set without a link reports no master.
DataSet* DataSet::master() const { return m_masterLink ? &m_masterLink->master() : nullptr; }

// ---- Fields

int DataSet::fieldIndex(const QString& name) const { return m_fieldIndex.value(dsKey(name), -1); }

// Calculated and lookup fields are included, and repeated column names appear each time.
QStringList DataSet::fieldNames() const {
    QStringList names;
    for (const FieldDef& f : m_fields)
        names << f.name;
    return names;
}

void DataSet::buildFields(const QSqlQuery& query) {
    const QSqlRecord rec = query.record();
    QList<FieldDef> fields;
    // Catalogue facts per table for this build, so each table is asked for at most once here, on
    // top of dsTableColumns' own cache.
    QHash<QString, DsTableMeta> metas;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        FieldDef f;
        f.name = sf.name();
        f.table = dsKey(sf.tableName());
        // The low bit only says the column is nullable, so it is cleared before comparing types.
        const int sqlType = sf.typeID() & ~1;
        f.isChar = sqlType == kDsSqlText;
        f.isBlob = sqlType == kDsSqlBlob;
        f.type = sf.metaType();
        const DsColumnMeta* column = nullptr;
        // Expressions and other columns without a source table get no catalogue facts and are
        // never writable.
        if (!f.table.isEmpty()) {
            if (!metas.contains(f.table))
                metas.insert(f.table, dsTableColumns(m_db, f.table));
            const DsTableMeta& meta = metas[f.table];
            const auto it = meta.constFind(dsKey(f.name));
            if (it != meta.constEnd())
                column = &*it;
        }
        bool memo = false;
        if (column) {
            f.size = column->charLength;
            // A blob of sub type 1 is text and reads as a memo string.
            memo = column->type == kDsRdbBlob && column->subType == 1;
        } else if (f.type.id() == QMetaType::QString && sf.length() > 0) {
            // Without catalogue facts, a text column takes the driver's length.
            f.size = static_cast<int>(sf.length()); // the driver counts characters
        }
        const auto declared = m_declared.constFind(dsKey(f.name));
        if (declared != m_declared.constEnd()) {
            f.declared = *declared;
            memo = memo || *declared == FieldType::Memo;
            // Auto and Memo keep the driver's type here; a Memo becomes a string just below.
            if (*declared != FieldType::Auto && *declared != FieldType::Memo)
                f.type = dsMetaTypeOf(*declared, f.type);
        }
        if (memo)
            f.type = QMetaType::fromType<QString>();
        // For example, in a join on the declared table ORDERS, a column from CUSTOMERS is not
        // writable, nor is a computed column of ORDERS.
        f.writable = !m_table.isEmpty() && f.table == m_table && column && !column->computed;
        fields << f;
    }
    // Data columns come first and extras after; index m_dataFieldCount is the first extra.
    m_dataFieldCount = static_cast<int>(fields.size());
    for (const FieldDef& extra : m_extraFields)
        fields << extra;
    m_fieldIndex.clear();
    for (int i = 0; i < fields.size(); ++i) {
        FieldDef& f = fields[i];
        const QString k = dsKey(f.name);
        f.readOnly = m_readOnlyFields.value(k, false);
        f.display = m_displayRules.value(k);
        f.displayLabel = m_labels.value(k, f.name);
        if (!m_fieldIndex.contains(k)) // a repeated name reads the first column of that name
            m_fieldIndex.insert(k, i);
    }
    m_fields = fields;
    // Marks the fields as built for this text; runSelect rebuilds them only when the text changes
    // or none exist.
    m_fieldsSql = m_sql;
    // Zero never matches the generation, which starts at 1, so tableRule rebuilds its pointers for
    // the new fields.
    m_tableRulesGeneration = 0;
}

QVariant DataSet::convertRead(const FieldDef& f, const QVariant& raw) const {
    if (dsIsNull(raw))
        return QVariant(f.type);
    if (f.isChar) {
        // The driver hands CHAR over padded to its byte length; blanks at the end are padding.
        QString s = raw.toString();
        int end = static_cast<int>(s.size());
        while (end > 0 && s[end - 1] == QLatin1Char(' '))
            --end;
        s.truncate(end);
        return s;
    }
    const int want = f.type.id();
    if (want == QMetaType::Double && raw.typeId() == QMetaType::QString)
        return DecimalValue(raw); // decimal columns come as exact text
    if (want == QMetaType::QString && raw.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(raw.toByteArray()); // text blobs
    // Conversion is attempted only for declared fields; when it fails, the raw value is kept.
    if (raw.metaType() != f.type && f.declared != FieldType::Auto) {
        QVariant v = raw;
        if (v.convert(f.type))
            return v;
    }
    return raw;
}

// Returns false only for text that is no number in a double field, or a value QVariant cannot
// convert; out is set on every true return.
bool DataSet::convertWrite(const FieldDef& f, const QVariant& in, QVariant* out) const {
    if (dsIsNull(in)) {
        *out = QVariant(f.type);
        return true;
    }
    // Values already of the field's type, or fields without a valid type, pass through unchanged.
    if (in.metaType() == f.type || !f.type.isValid()) {
        *out = in;
        return true;
    }
    const int want = f.type.id();
    if (in.typeId() == QMetaType::QString && want != QMetaType::QString) {
        const QString s = in.toString().trimmed();
        // Blank text in a non-text field means null, not zero.
        if (s.isEmpty()) {
            *out = QVariant(f.type);
            return true;
        }
        if (want == QMetaType::Double) {
            bool ok = false;
            // The C locale is tried first, so "2.5" is read the same everywhere; the user's locale
            // gets only what the C locale rejects.
            double d = QLocale::c().toDouble(s, &ok);
            if (!ok)
                d = QLocale().toDouble(s, &ok);
            if (!ok)
                return false;
            *out = d;
            return true;
        }
    }
    QVariant v = in;
    if (!v.convert(f.type))
        return false;
    *out = v;
    return true;
}

void DataSet::computeRow(int row) {
    // Does nothing when there are no extra fields, when the row is out of range, or while a
    // computation is already running, so a hook that reaches back into this set cannot recurse.
    if (row < 0 || row >= m_rows.size() || m_dataFieldCount == m_fields.size() || m_inCalc)
        return;
    m_inCalc = true;
    Row& r = m_rows[row];
    for (int i = m_dataFieldCount; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        if (f.kind != FieldKind::Lookup)
            continue;
        const int k = fieldIndex(f.keyField);
        QVariant v;
        // A null key, a missing key field, or a lookup set pointing at this set leaves the field
        // null.
        if (k >= 0 && f.lookupDataSet && f.lookupDataSet != this && !dsIsNull(r[k]))
            v = f.lookupDataSet->lookup(f.lookupKeyField, r[k], f.resultField);
        // The value is always written, so a stale result from an earlier key does not remain.
        r[i] = v;
    }
    try {
        forEachHooks([&](const DataSetHooks& h) {
            if (h.calcFields)
                h.calcFields(RowRef(*this, row));
        });
    } catch (...) {
        m_inCalc = false;
        throw;
    }
    m_inCalc = false;
}

void DataSet::recalculate() {
    for (int i = 0; i < m_rows.size(); ++i) {
        computeRow(i);
        // One rowChanged per fetched row, even for a row that has no extra fields.
        emit rowChanged(i);
    }
}

QVariant DataSet::value(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0) {
        // The warning appears only once fields exist, so asking a set that has never been opened
        // stays silent.
        if (!m_fields.isEmpty())
            qWarning("DataSet %s: no field %s", qPrintable(objectName()), qPrintable(field));
        return {};
    }
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows[m_current][i];
}

bool DataSet::isNull(const QString& field) const { return dsIsNull(value(field)); }

QVariant DataSet::valueAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row][column];
}

QString DataSet::text(const QString& field) const { return displayText(m_current, fieldIndex(field)); }

QString DataSet::displayText(int row, int column) const {
    // The data set's own rule (text or format) comes first, then the registry rule of the column's
    // table, then the plain text.
    if (column < 0 || column >= m_fields.size())
        return {};
    const FieldDef& f = m_fields[column];
    const QVariant v = valueAt(row, column);
    const DisplayRule* rule = nullptr;
    if (f.display.text || !f.display.format.isEmpty())
        rule = &f.display;
    else if (!f.table.isEmpty())
        rule = tableRule(column);
    // A text function also receives nulls; a format is applied only to non-null values.
    if (rule && rule->text)
        return rule->text(v);
    if (dsIsNull(v))
        return {};
    if (rule && !rule->format.isEmpty())
        return FormatForDisplay(v, rule->format);
    return dsPlainText(v);
}

const DisplayRule* DataSet::tableRule(int column) const {
    // Pointers are rebuilt when any DeclareDisplay has run or the field count changed, since they
    // point into the registry.
    if (m_tableRulesGeneration != g_dsDisplayGeneration || m_tableRules.size() != m_fields.size()) {
        m_tableRules.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i) {
            const FieldDef& f = m_fields[i];
            m_tableRules[i] = f.table.isEmpty() ? nullptr : FindDisplay(f.table, f.name);
        }
        m_tableRulesGeneration = g_dsDisplayGeneration;
    }
    return m_tableRules[column];
}

void DataSet::setFieldReadOnly(const QString& field, bool readOnly) {
    // Remembered by name so that every later buildFields applies it.
    m_readOnlyFields.insert(dsKey(field), readOnly);
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[i].readOnly = readOnly;
}

bool DataSet::isFieldReadOnly(const QString& field) const {
    const int i = fieldIndex(field);
    // Before the fields exist, the remembered setting answers.
    return i >= 0 ? m_fields[i].readOnly : m_readOnlyFields.value(dsKey(field), false);
}

bool DataSet::canModify(const QString& field) const { return canModifyField(fieldIndex(field)); }

// Only data columns of the declared table that are neither computed nor marked read-only qualify,
// and only while the set is open and not read-only.
bool DataSet::canModifyField(int i) const {
    return i >= 0 && i < m_fields.size() && isOpen() && !isReadOnly() && m_fields[i].kind == FieldKind::Data &&
           m_fields[i].writable && !m_fields[i].readOnly;
}

bool DataSet::setValue(const QString& field, const QVariant& value) {
    clearError();
    const int i = fieldIndex(field);
    if (i < 0) {
        setError(Tr(5148, QStringLiteral("There is no field \"%1\".")).arg(field));
        return false;
    }
    if (m_current < 0) {
        setError(Tr(5140, QStringLiteral("There is no row to edit.")));
        return false;
    }
    const FieldDef& f = m_fields[i];
    // Calculated and lookup fields are set directly, even outside editing, without conversion or
    // hooks.
    if (f.kind != FieldKind::Data) {
        m_rows[m_current][i] = value;
        emit rowChanged(m_current);
        return true;
    }
    if (!isEditing()) {
        setError(Tr(5146, QStringLiteral("The list is not being edited.")));
        return false;
    }
    if (f.readOnly) {
        setError(Tr(5142, QStringLiteral("The field \"%1\" cannot be changed.")).arg(f.displayLabel));
        return false;
    }
    QVariant v;
    if (!convertWrite(f, value, &v)) {
        setError(Tr(5143, QStringLiteral("\"%1\" is not a valid value for the field \"%2\"."))
                     .arg(value.toString(), f.displayLabel));
        return false;
    }
    const QString fieldName = f.name;
    const QString refusal =
        runRefusals([&](const DataSetHooks& h) { return h.validate ? h.validate(*this, fieldName, v) : QString(); });
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    Row& r = m_rows[m_current];
    // For example, setting an integer field that holds 5 to "5" marks the row modified but emits
    // nothing.
    const bool changed = dsDiffer(r[i], v);
    r[i] = v;
    m_modified = true;
    if (changed) {
        // Cached indexes are dropped because the row's values changed.
        invalidateIndexes();
        computeRow(m_current);
        emit rowChanged(m_current);
        emit fieldChanged(fieldName);
        forEachHooks([&](const DataSetHooks& h) {
            if (h.fieldChanged)
                h.fieldChanged(*this, fieldName);
        });
    }
    return true;
}

bool DataSet::setText(const QString& field, const QString& text) {
    clearError();
    const int i = fieldIndex(field);
    if (i < 0) {
        setError(Tr(5148, QStringLiteral("There is no field \"%1\".")).arg(field));
        return false;
    }
    const FieldDef& f = m_fields[i];
    const DisplayRule* rule = nullptr;
    // The set's own parse function comes first, then the registry rule of the column's table,
    // which is looked up each call and not cached.
    if (f.display.parse)
        rule = &f.display;
    else if (!f.table.isEmpty())
        rule = FindDisplay(f.table, f.name);
    if (rule && rule->parse) {
        const std::optional<QVariant> v = rule->parse(text);
        // No error is set in this case, so lastError still holds whatever clearError left.
        if (!v)
            return false; // a text the rule does not know leaves the field as it is
        return setValue(field, *v);
    }
    // Empty text in a non-text field means null.
    if (text.isEmpty() && f.type.id() != QMetaType::QString)
        return setValue(field, QVariant());
    return setValue(field, text);
}

// ---- Opening and fetching

void DataSet::releaseCursor() {
    if (!m_cursor)
        return;
    // A prepared select of the current text on the current connection is kept for the next run; its
    // result set and transaction end here as before.
    if (m_cursorSerial == m_db.connectionSerial() && m_db.isOpen()) {
        m_cursor->finish();
        m_spareSelect = std::move(m_cursor);
        m_spareSql = m_positionalSql;
        m_spareSerial = m_cursorSerial;
    }
    // The cursor is always empty after this call, whether or not it was kept.
    m_cursor.reset();
}

void DataSet::runSelect() {
    if (m_sql.trimmed().isEmpty())
        throw SqlError(QStringLiteral("The data set \"%1\" has no SQL text.").arg(objectName()));
    if (!m_db.isOpen())
        throw SqlError(QStringLiteral("The database is not open."), m_sql);
    // Master values are copied into the parameters before binding, so the detail selects for the
    // master's current row.
    if (m_masterLink)
        m_masterLink->applyParams();
    // Releasing first may move the current cursor into the spare slot, which lets a reopen of the
    // same text reuse it just below.
    releaseCursor();
    QString message;
    {
        std::unique_ptr<QSqlQuery> q;
        // A spare is reused only for the same positional text on the same connection serial; any
        // other spare is dropped.
        if (m_spareSelect && m_spareSql == m_positionalSql && m_spareSerial == m_db.connectionSerial())
            q = std::move(m_spareSelect);
        m_spareSelect.reset();
        const bool prepared = q != nullptr;
        if (!q) {
            q = std::make_unique<QSqlQuery>(m_db.handle());
            q->setForwardOnly(true);
            // Rows are only read here (posting runs statements of its own): a read-only transaction
            // is cheaper, and a list left half scrolled all day holds back no garbage collection.
            SetReadOnlySelects(*q);
        }
        // Without placeholders the positional text is the select itself.
        bool ok = prepared || q->prepare(m_positionalSql);
        if (ok) {
            // Bound by position in placeholder order, so a name used twice is bound twice; an
            // unset name binds null.
            for (const QString& name : m_paramOrder)
                q->addBindValue(m_params.value(dsKey(name)));
            ok = q->exec();
        }
        if (ok) {
            if (m_fieldsSql != m_sql || m_fields.isEmpty())
                buildFields(*q);
            m_cursor = std::move(q);
            // fetchRows compares this serial with the connection's to notice a renewed connection.
            m_cursorSerial = m_db.connectionSerial();
            return;
        }
        // The query is still alive here for its error; it is destroyed at the end of the block,
        // before the error is noted and thrown.
        message = dsErrorText(q->lastError());
        if (message.isEmpty())
            message = QStringLiteral("The select of \"%1\" failed.").arg(objectName());
    }
    m_db.noteStatementError(message);
    throw SqlError(message, m_sql);
}

// Returns the number of rows added; 0 means the cursor was already gone, count was not positive,
// or the data ran out.
int DataSet::fetchRows(int count) {
    if (!m_cursor || count <= 0)
        return 0;
    if (m_cursorSerial != m_db.connectionSerial()) {
        releaseCursor();
        throw SqlError(Tr(5145, QStringLiteral("The connection to the database was renewed; open the list again.")),
                       m_sql);
    }
    QList<Row> batch;
    // The reservation is capped at 1024, so a large count does not preallocate memory it may not
    // use.
    batch.reserve(std::min(count, 1024));
    QString failure;
    const int fieldTotal = static_cast<int>(m_fields.size());
    while (batch.size() < count) {
        if (!m_cursor->next()) {
            const QSqlError e = m_cursor->lastError();
            // next() returning false at the end of the data is not a failure; only a real error
            // counts.
            if (e.isValid() && e.type() != QSqlError::NoError)
                failure = dsErrorText(e);
            // The last row is read: the cursor and its transaction end now.
            releaseCursor();
            break;
        }
        Row& r = batch.emplaceBack(fieldTotal);
        for (int i = 0; i < m_dataFieldCount; ++i)
            r[i] = convertRead(m_fields[i], m_cursor->value(i));
        // Extra fields start as typed nulls, and computeRow fills them once the batch is stored.
        for (int i = m_dataFieldCount; i < fieldTotal; ++i)
            r[i] = QVariant(m_fields[i].type);
    }
    const int fetched = static_cast<int>(batch.size());
    if (fetched > 0) {
        const int first = static_cast<int>(m_rows.size());
        const int last = first + fetched - 1;
        // During open and refresh the views get aboutToReset and resetDone instead of insert
        // signals.
        if (!m_resetting)
            emit rowsAboutToBeInserted(first, last);
        m_rows.append(std::move(batch));
        invalidateIndexes();
        for (int r = first; r <= last; ++r)
            computeRow(r);
        if (!m_resetting)
            emit rowsInserted(first, last);
    }
    // Rows read before the error stay in the set and are signalled before the exception.
    if (!failure.isEmpty()) {
        m_db.noteStatementError(failure);
        throw SqlError(failure, m_sql);
    }
    return fetched;
}

int DataSet::fetchMore(int count) { return fetchRows(count); }

void DataSet::fetchAll() {
    // releaseCursor runs when the last row is read, which ends this loop.
    while (m_cursor)
        fetchRows(1024);
}

// Runs the select and reads the rows an open reads first. The commit of a transaction scope closes its
// cursors: inside one, everything is read while it is open.
void DataSet::selectFirstRows() {
    runSelect();
    if (m_db.transactionDepth() > 0)
        fetchAll();
    else
        fetchRows(m_openFetch);
}

void DataSet::open() {
    if (isOpen())
        return;
    // aboutToReset and resetDone are always emitted in pairs, also when the select fails.
    emit aboutToReset();
    m_resetting = true;
    m_rows.clear();
    invalidateIndexes();
    try {
        selectFirstRows();
    } catch (...) {
        releaseCursor();
        m_rows.clear();
        m_resetting = false;
        // On failure the state is left as it was; only the rows and current row are cleared.
        m_current = -1;
        emit resetDone();
        throw;
    }
    m_resetting = false;
    m_state = State::Browse;
    m_modified = false;
    // The current row is the first, or -1 when the select returned nothing.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit resetDone();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::close() {
    if (!isOpen())
        return;
    // A pending edit is dropped, not posted.
    if (isEditing())
        cancel();
    emit aboutToReset();
    releaseCursor();
    m_rows.clear();
    invalidateIndexes();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit resetDone();
    emit stateChanged(m_state);
    emit currentRowChanged(-1);
}

bool DataSet::refresh() {
    // A closed set is just opened and keeps no position.
    if (!isOpen()) {
        open();
        return true;
    }
    // A modified edit is posted first; when that fails, nothing is refreshed.
    if (!checkBrowseMode())
        return false;
    const int keyIndex = fieldIndex(m_keyField);
    const QVariant oldKey = (keyIndex >= 0 && m_current >= 0) ? m_rows[m_current][keyIndex] : QVariant();
    const int oldRow = m_current;
    emit aboutToReset();
    m_resetting = true;
    m_rows.clear();
    invalidateIndexes();
    int target = -1;
    try {
        selectFirstRows();
        // For example, on row 7 with key 42: if key 42 is now on row 3, that row becomes current;
        // if it is gone and 5 rows remain, row 4 does.
        if (!dsIsNull(oldKey)) {
            // Looked up again, since the select may have rebuilt the fields.
            const int k = fieldIndex(m_keyField);
            const QString wanted = dsValueKey(oldKey);
            // Fetches 256 rows at a time until the key is found or the data ends.
            for (int r = 0; target < 0; ++r) {
                if (r >= m_rows.size() && fetchRows(256) == 0)
                    break;
                if (dsValueKey(m_rows[r][k]) == wanted)
                    target = r;
            }
        }
        if (target < 0 && oldRow >= 0) {
            // Fetches until the old row number exists or no rows are left.
            while (oldRow >= m_rows.size() && fetchRows(256) > 0) {}
            target = std::min(oldRow, static_cast<int>(m_rows.size()) - 1);
        }
    } catch (...) {
        releaseCursor();
        m_rows.clear();
        m_resetting = false;
        m_current = -1;
        // Unlike a failed open, a failed refresh leaves the set Inactive, and the signals say so.
        m_state = State::Inactive;
        emit resetDone();
        emit stateChanged(m_state);
        emit currentRowChanged(-1);
        throw;
    }
    m_resetting = false;
    if (target < 0 && !m_rows.isEmpty())
        target = 0;
    m_current = target;
    m_bof = target <= 0;
    m_eof = m_rows.isEmpty();
    emit resetDone();
    emit currentRowChanged(m_current);
    return true;
}

bool DataSet::isEmpty() {
    // Fetches at most one row to answer.
    if (m_rows.isEmpty() && m_cursor)
        fetchRows(1);
    return m_rows.isEmpty();
}

int DataSet::recordCount() {
    // Every row is fetched to count them.
    fetchAll();
    return static_cast<int>(m_rows.size());
}

// ---- Navigation

void DataSet::setCurrent(int row, bool bof, bool eof, bool force) {
    m_bof = bof;
    m_eof = eof;
    // bof and eof are always updated; the signal fires only on a real move or when forced.
    if (row != m_current || force) {
        m_current = row;
        emit currentRowChanged(row);
    }
}

// A modified edit is posted, and the result of post decides; an unmodified edit is cancelled.
bool DataSet::checkBrowseMode() {
    if (!isEditing())
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

bool DataSet::first() {
    if (!isOpen() || !checkBrowseMode())
        return false;
    if (m_rows.isEmpty())
        fetchRows(1);
    setCurrent(m_rows.isEmpty() ? -1 : 0, true, m_rows.isEmpty());
    return !m_rows.isEmpty();
}

bool DataSet::next() {
    if (!isOpen() || !checkBrowseMode())
        return false;
    // One more row is fetched when the current row is the last one read so far.
    if (m_current + 1 >= m_rows.size())
        fetchRows(1);
    if (m_current + 1 >= m_rows.size()) {
        // At the end, the current row stays and only eof is set.
        m_eof = true;
        return false;
    }
    setCurrent(m_current + 1, false, false);
    return true;
}

bool DataSet::prior() {
    if (!isOpen() || !checkBrowseMode())
        return false;
    if (m_current <= 0) {
        m_bof = true;
        return false;
    }
    setCurrent(m_current - 1, false, false);
    return true;
}

bool DataSet::last() {
    if (!isOpen() || !checkBrowseMode())
        return false;
    // Every row is fetched so that the last row is the real last one.
    fetchAll();
    setCurrent(static_cast<int>(m_rows.size()) - 1, m_rows.isEmpty(), true);
    return !m_rows.isEmpty();
}

bool DataSet::moveTo(int row) {
    if (!isOpen() || row < 0 || !checkBrowseMode())
        return false;
    if (row >= m_rows.size())
        fetchRows(row + 1 - static_cast<int>(m_rows.size()));
    if (row >= m_rows.size())
        return false;
    setCurrent(row, false, false);
    return true;
}

bool DataSet::locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs) {
    if (!isOpen())
        return false;
    const int k = fieldIndex(field);
    if (k < 0 || !checkBrowseMode())
        return false;
    // For example, looking for 5 also matches a row holding 5.0 or "5", since both give the same
    // value key.
    const QString wanted = dsValueKey(value, cs);
    // The index keeps exact keys only, so a case-insensitive search always scans.
    if (allFetched() && cs == Qt::CaseSensitive) {
        // Every row is here: the index answers without a scan.
        const QHash<QString, int>& index = firstRowIndex(k);
        const auto it = index.constFind(wanted);
        if (it == index.constEnd())
            return false;
        setCurrent(*it, false, false);
        return true;
    }
    // Scans from the first row, fetching 256 rows at a time; returns false at the end of the data.
    for (int r = 0;; ++r) {
        if (r >= m_rows.size() && fetchRows(256) == 0)
            return false;
        if (dsValueKey(m_rows[r][k], cs) == wanted) {
            setCurrent(r, false, false);
            return true;
        }
    }
}

const QHash<QString, int>& DataSet::firstRowIndex(int column) {
    // Built lazily per field name and kept until indexes are invalidated; each value maps to its
    // first row.
    QHash<QString, int>& index = m_indexes[dsKey(m_fields[column].name)];
    if (index.isEmpty()) {
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString vk = dsValueKey(m_rows[i][column]);
            if (!index.contains(vk))
                index.insert(vk, i);
        }
    }
    return index;
}

QVariant DataSet::lookup(const QString& keyField, const QVariant& keyValue, const QString& resultField) {
    // A null key gives null without opening the set.
    if (dsIsNull(keyValue))
        return {};
    // The lookup set opens itself on first use and then fetches all its rows, so its index covers
    // everything.
    if (!isOpen())
        open();
    const int k = fieldIndex(keyField);
    const int r = fieldIndex(resultField);
    if (k < 0 || r < 0)
        return {};
    fetchAll();
    const QHash<QString, int>& index = firstRowIndex(k);
    const auto it = index.constFind(dsValueKey(keyValue));
    return it == index.constEnd() ? QVariant() : m_rows[*it][r];
}

// ---- Editing

void DataSet::setState(State state) {
    // Emits only on a real change of state.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool DataSet::editable() {
    if (!isOpen()) {
        setError(Tr(5147, QStringLiteral("The list is not open.")));
        return false;
    }
    // Also fails when no table was declared, since the empty key name finds no field, and when the
    // key column is not writable.
    if (isReadOnly() || fieldIndex(m_keyField) < 0 || !m_fields[fieldIndex(m_keyField)].writable) {
        setError(Tr(5141, QStringLiteral("This list cannot be changed.")));
        return false;
    }
    return true;
}

bool DataSet::edit() {
    clearError();
    if (isEditing())
        return true;
    if (!editable())
        return false;
    if (m_current < 0) {
        setError(Tr(5140, QStringLiteral("There is no row to edit.")));
        return false;
    }
    // The original row serves cancel and the UPDATE's comparison of changed fields.
    m_original = m_rows[m_current];
    m_modified = false;
    setState(State::Edit);
    return true;
}

bool DataSet::insertAt(int position) {
    // A blank row of typed nulls is placed in the rows at once and becomes current.
    Row r(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        r[i] = QVariant(m_fields[i].type);
    emit rowsAboutToBeInserted(position, position);
    m_rows.insert(position, r);
    invalidateIndexes();
    emit rowsInserted(position, position);
    // For example, from current row 3, inserting at 3 records 4, where the old row now sits;
    // cancel goes back there.
    m_insertedFrom = m_current >= position ? m_current + 1 : m_current;
    m_modified = false;
    m_original.clear();
    m_state = State::Insert;
    setCurrent(position, false, false, true);
    emit stateChanged(m_state);
    // newRecord hooks run before computeRow, so calculated fields see the defaults they set.
    forEachHooks([&](const DataSetHooks& h) {
        if (h.newRecord)
            h.newRecord(*this);
    });
    computeRow(position);
    emit rowChanged(position);
    return true;
}

bool DataSet::insert() {
    clearError();
    if (!checkBrowseMode() || !editable())
        return false;
    // Inserts before the current row, or at 0 in an empty set.
    return insertAt(std::max(m_current, 0));
}

bool DataSet::append() {
    clearError();
    if (!checkBrowseMode() || !editable())
        return false;
    // Every row is fetched first, so the new row lands at the real end.
    fetchAll();
    return insertAt(static_cast<int>(m_rows.size()));
}

void DataSet::applyReturned(const QSqlQuery& query, Row& row) {
    const QSqlRecord rec = query.record();
    for (int c = 0; c < rec.count(); ++c) {
        // Returned columns are matched to data fields by name; extra fields are left alone.
        const int i = fieldIndex(rec.fieldName(c));
        if (i >= 0 && i < m_dataFieldCount)
            row[i] = convertRead(m_fields[i], query.value(c));
    }
}

bool DataSet::writeRow() {
    const bool inserting = m_state == State::Insert;
    const int keyIndex = fieldIndex(m_keyField);
    // A copy, so the row in the set changes only after the commit.
    Row row = m_rows[m_current];
    // Everything the database holds for the row after the statement, blobs apart, comes back with it.
    QStringList returning{dsQuoted(m_keyField)};
    for (int i = 0; i < m_dataFieldCount; ++i) {
        const FieldDef& f = m_fields[i];
        if (f.writable && !f.isBlob && dsKey(f.name) != m_keyField)
            returning << dsQuoted(f.name);
    }
    const QString returningClause = QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    try {
        Transaction tx(m_db);
        QString sql;
        QVariantList values;
        if (inserting) {
            // A new key from the generator is taken inside the INSERT itself (one statement, not two)
            // and comes back with the RETURNING values.
            const bool generated = dsIsNull(row[keyIndex]) && !m_generator.isEmpty();
            QStringList columns, marks;
            if (generated) {
                columns << dsQuoted(m_keyField);
                marks << QStringLiteral("gen_id(%1, 1)").arg(m_generator);
            }
            for (int i = 0; i < m_dataFieldCount; ++i) {
                // Null values are left out, so the database's defaults fill those columns.
                if (m_fields[i].writable && !dsIsNull(row[i]) && !(generated && i == keyIndex)) {
                    columns << dsQuoted(m_fields[i].name);
                    marks << QStringLiteral("?");
                    values << row[i];
                }
            }
            sql = QStringLiteral("INSERT INTO %1").arg(dsQuoted(m_table));
            sql += columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                     : QStringLiteral(" (%1) VALUES (%2)")
                                           .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else {
            QStringList sets;
            for (int i = 0; i < m_dataFieldCount; ++i) {
                // Only writable fields that differ from the original go into SET.
                if (m_fields[i].writable && dsDiffer(row[i], m_original[i])) {
                    sets << dsQuoted(m_fields[i].name) + QStringLiteral(" = ?");
                    values << row[i];
                }
            }
            if (sets.isEmpty()) {
                // Nothing changed: nothing to write, and an enclosing transaction must not be doomed.
                tx.commit();
                return true;
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(dsQuoted(m_table), sets.join(QStringLiteral(", ")), dsQuoted(m_keyField));
            // The WHERE clause uses the original key, so an edit that changes the key still finds
            // its row.
            values << m_original[keyIndex];
        }
        sql += returningClause;
        Row written = row;
        bool found = true;
        {
            // Run as a select because RETURNING yields a row.
            QSqlQuery q = Sql::select(m_db, sql, Params::fromList(values));
            if (!q.next()) {
                const QString message = dsErrorText(q.lastError());
                m_db.noteStatementError(message);
                throw SqlError(message.isEmpty() ? QStringLiteral("The statement returned no row.") : message, sql);
            }
            // An update that found no row returns one row of NULLs.
            found = !dsIsNull(q.value(0));
            if (found)
                applyReturned(q, written);
        }
        if (!found) {
            setError(
                Tr(5144, QStringLiteral("The row was deleted by another user meanwhile; the changes were not saved.")));
            return false;
        }
        QString error;
        if (!tx.commit(&error)) {
            setError(error);
            return false;
        }
        // Only after a successful commit does the row take the database's values; on failure the
        // edited values stay in the set.
        m_rows[m_current] = written;
        return true;
    } catch (const SqlError& e) {
        setError(e.message());
        return false;
    }
}

bool DataSet::post() {
    clearError();
    // Outside editing there is nothing to post, and the call succeeds.
    if (!isEditing())
        return true;
    const QString refusal =
        runRefusals([&](const DataSetHooks& h) { return h.beforePost ? h.beforePost(*this) : QString(); });
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    // On failure the set stays in Edit or Insert with the error set, so the user can correct and
    // post again.
    if (!writeRow())
        return false;
    m_modified = false;
    m_original.clear();
    m_insertedFrom = -1;
    invalidateIndexes();
    computeRow(m_current);
    setState(State::Browse);
    emit rowChanged(m_current);
    return true;
}

void DataSet::cancel() {
    if (m_state == State::Edit) {
        // Edit restores the saved row.
        m_rows[m_current] = m_original;
        m_original.clear();
        m_modified = false;
        invalidateIndexes();
        setState(State::Browse);
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = m_current;
        emit rowsAboutToBeRemoved(row, row);
        m_rows.removeAt(row);
        invalidateIndexes();
        emit rowsRemoved(row, row);
        // For example, after inserting at 3 from current row 3, m_insertedFrom is 4; removing row
        // 3 shifts it back to 3.
        int target = m_insertedFrom > row ? m_insertedFrom - 1 : m_insertedFrom;
        if (target >= m_rows.size())
            target = static_cast<int>(m_rows.size()) - 1;
        if (target < 0 && !m_rows.isEmpty())
            target = 0;
        m_modified = false;
        m_insertedFrom = -1;
        m_state = State::Browse;
        setCurrent(target, target <= 0, m_rows.isEmpty(), true);
        emit stateChanged(m_state);
    }
}

bool DataSet::remove() {
    clearError();
    if (m_state == State::Insert) {
        // A row being inserted is not in the database yet, so removing it only drops it.
        cancel();
        return true;
    }
    // Unposted changes are dropped before the delete.
    if (m_state == State::Edit)
        cancel();
    if (!editable())
        return false;
    if (m_current < 0) {
        setError(Tr(5140, QStringLiteral("There is no row to edit.")));
        return false;
    }
    const QString refusal =
        runRefusals([&](const DataSetHooks& h) { return h.beforeDelete ? h.beforeDelete(*this) : QString(); });
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    try {
        // Deletes by the key value of the current row.
        Sql::exec(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(dsQuoted(m_table), dsQuoted(m_keyField)),
                  {m_rows[m_current][fieldIndex(m_keyField)]});
    } catch (const SqlError& e) {
        setError(e.message());
        return false;
    }
    const int row = m_current;
    emit rowsAboutToBeRemoved(row, row);
    m_rows.removeAt(row);
    invalidateIndexes();
    emit rowsRemoved(row, row);
    // When the last fetched row was removed and the cursor has more, one row is fetched so the
    // same position stays filled.
    if (row >= m_rows.size() && m_cursor)
        fetchRows(1);
    // The row now at the same position becomes current, or the new last row.
    const int target = row < m_rows.size() ? row : static_cast<int>(m_rows.size()) - 1;
    setCurrent(target, m_rows.isEmpty(), m_rows.isEmpty(), true);
    return true;
}

bool DataSet::postIfEditing() { return isEditing() ? post() : true; }

// ---- MasterDetail

MasterDetail::MasterDetail(DataSet& master, DataSet& detail) : m_master(master), m_detail(detail) {
    // Any move of the master's current row reopens the detail.
    connect(&master, &DataSet::currentRowChanged, this, [this](int) { masterMoved(); });
    // Only changes to the master's current row are acted on; see masterRowChanged.
    connect(&master, &DataSet::rowChanged, this, [this](int row) { masterRowChanged(row); });
}

bool MasterDetail::applyParams() {
    bool changed = false;
    // Without a master row, linked parameters become null, so the detail selects nothing that
    // matches.
    const bool onRow = m_master.isOpen() && m_master.currentRow() >= 0;
    for (const QString& name : m_detail.paramNames()) {
        if (!m_master.hasField(name))
            continue; // set by the detail's own user
        const QVariant v = onRow ? m_master.value(name) : QVariant();
        if (dsDiffer(m_detail.param(name), v)) {
            m_detail.setParam(name, v);
            changed = true;
        }
    }
    // True when any linked parameter took a new value.
    return changed;
}

void MasterDetail::reopen() {
    // A closed detail stays closed.
    if (!m_detail.isOpen())
        return;
    // A detail row still being edited belongs to the master row that was left.
    if (!m_detail.postIfEditing())
        m_detail.cancel();
    m_detail.close();
    m_detail.open();
}

void MasterDetail::masterMoved() {
    // The detail reopens even when no parameter changed.
    applyParams();
    reopen();
}

void MasterDetail::masterRowChanged(int row) {
    // A posted master row may have changed its key (a new row gets it only now).
    if (row == m_master.currentRow() && !m_master.isEditing() && applyParams())
        reopen();
}

} // namespace Db
