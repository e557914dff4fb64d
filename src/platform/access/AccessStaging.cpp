/*
 * Copies an Access database into a throwaway SQLite file in a temporary folder, then runs Jet SQL
 * against that copy. Create must come first: it makes the folder and opens a connection under a
 * unique name. Load then copies every user table of an AccessSource in one transaction. ExecJet
 * and QueryJet pass statements through RewriteJet, which asks IsMoneyColumn about columns.
 * IsMoneyColumn caches each table's MONEY columns, and the cache is dropped through forgetSchema
 * after a rollback, a finished load or a statement that changes the schema. The destructor removes
 * the connection and then the folder.
 */
#include "platform/access/AccessStaging.h"

#include "core/text/Tr.h"
#include "platform/access/AccessSource.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace Access {
namespace {

QString Quoted(const QString& identifier) {
    // Embedded quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Guid, Numeric and unknown types fall through to TEXT.
QString TypeFor(const Column& c) {
    switch (c.type) {
    case ColumnType::Bool: return StagingType(QStringLiteral("bit"), 0, false);
    case ColumnType::Byte: return StagingType(QStringLiteral("byte"), 0, false);
    case ColumnType::Int:
    case ColumnType::Long:
        // An AutoNumber column, Int or Long, is the only kind that passes true to StagingType.
        return c.autoNumber ? StagingType(QStringLiteral("counter"), 0, true)
                            : StagingType(QStringLiteral("integer"), 0, false);
    case ColumnType::Money: return StagingType(QStringLiteral("money"), 0, false);
    case ColumnType::Single: return StagingType(QStringLiteral("real"), 0, false);
    case ColumnType::Double: return StagingType(QStringLiteral("double"), 0, false);
    case ColumnType::Date: return StagingType(QStringLiteral("datetime"), 0, false);
    case ColumnType::Text: return StagingType(QStringLiteral("varchar"), c.size, false);
    case ColumnType::Memo: return StagingType(QStringLiteral("memo"), 0, false);
    case ColumnType::Binary: return StagingType(QStringLiteral("image"), 0, false);
    case ColumnType::Guid:
    case ColumnType::Numeric:
    case ColumnType::Other: break;
    }
    return QStringLiteral("TEXT");
}

QString Failed(const QString& what, const QSqlError& e) {
    return Tr(13007, QStringLiteral("The copy of the Access database failed (%1): %2")).arg(what, e.text());
}

} // namespace

AccessStaging::AccessStaging() = default;

AccessStaging::~AccessStaging() {
    if (!m_connection.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_dir.reset(); // removes the folder with the database file
}

QString AccessStaging::FolderPath() const { return m_dir ? m_dir->path() : QString(); }

QSqlDatabase AccessStaging::Database() const { return QSqlDatabase::database(m_connection, false); }

bool AccessStaging::Create(QString* error) {
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *error = Tr(13007, QStringLiteral("The copy of the Access database failed (%1): %2"))
                     .arg(QStringLiteral("folder"), m_dir->errorString());
        return false;
    }
    // A unique name keeps several stagings from sharing one Qt connection.
    m_connection = QStringLiteral("access-staging-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // The file lives inside the temporary folder, so it is deleted along with the folder.
    db.setDatabaseName(m_dir->filePath(QStringLiteral("staging.sqlite")));
    if (!db.open()) {
        *error = Failed(QStringLiteral("open"), db.lastError());
        return false;
    }
    // A throw-away copy: no journal, no waiting for the disk.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return true;
}

// Converts values to what the copy stores. Null stays null and bool becomes 1 or 0. Date-times
// become text without a zone, such as "2001-02-03T04:05:06", and a date gets "T00:00:00" added.
// Any other value passes through unchanged.
QVariant AccessStaging::StagingValue(const QVariant& v) {
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    default: return v;
    }
}

bool AccessStaging::Load(const AccessSource& source, QString* error,
                         const std::function<void(const QString&, qint64)>& progress) {
    QSqlDatabase db = Database();
    if (!db.transaction()) {
        *error = Failed(QStringLiteral("begin"), db.lastError());
        return false;
    }
    // Any failure rolls back the whole copy and drops the cached column types, leaving no partly
    // loaded tables.
    auto rollback = [&] {
        db.rollback();
        forgetSchema();
        return false;
    };
    for (const QString& table : source.Tables()) {
        QList<Column> cols;
        if (!source.Columns(table, &cols, error))
            return rollback();
        QStringList defs, names, marks;
        for (const Column& c : cols) {
            defs << Quoted(c.name) + QLatin1Char(' ') + TypeFor(c);
            names << Quoted(c.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(table), defs.join(QStringLiteral(", "))))) {
            *error = Failed(table, q.lastError());
            return rollback();
        }
        // A table without columns is still created but gets no rows.
        if (cols.isEmpty())
            continue;
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
            *error = Failed(table, insert.lastError());
            return rollback();
        }
        qint64 rows = 0;
        bool ok = true;
        // Each row is inserted as it is read, so only one source row is in memory at a time.
        const bool read = source.ReadRows(
            table,
            [&](const Row& row) {
                for (int i = 0; i < row.values.size(); ++i)
                    insert.bindValue(i, StagingValue(row.values[i]));
                if (!insert.exec()) {
                    *error = Failed(table, insert.lastError());
                    // ReadRows returns true even when the callback stops it, so this flag is what
                    // reports the failed insert.
                    ok = false;
                    return false;
                }
                // Progress is reported every 1000 rows; the call after reading gives each table's
                // final count, 0 for an empty table.
                if (++rows % 1000 == 0 && progress)
                    progress(table, rows);
                return true;
            },
            error);
        if (!read || !ok)
            return rollback();
        if (progress)
            progress(table, rows);
    }
    if (!db.commit()) {
        *error = Failed(QStringLiteral("commit"), db.lastError());
        return rollback();
    }
    // Tables now exist, so any money lookups cached before the load are dropped.
    forgetSchema();
    return true;
}

QStringList AccessStaging::TableNames() const {
    QStringList names;
    QSqlQuery q(Database());
    q.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool AccessStaging::IsMoneyColumn(const QString& table, const QString& column) const {
    // Table and column names are compared in lower case, in line with Jet names not being
    // case-sensitive.
    const QString key = table.toLower();
    auto it = m_money.find(key);
    if (it == m_money.end()) {
        QSet<QString> money;
        QSqlQuery q(Database());
        // The table name comes from a statement the rewriter parsed; bound, never pasted.
        q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
        q.addBindValue(table);
        // If the query fails, an empty set is cached, and the table has no money columns until the
        // cache is dropped.
        if (q.exec())
            while (q.next())
                if (q.value(1).toString().compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0)
                    money.insert(q.value(0).toString().toLower());
        it = m_money.insert(key, money);
    }
    return it->contains(column.toLower());
}

bool AccessStaging::run(const QString& jet, const QVariantMap& params,
                        const std::function<bool(const QSqlRecord&)>* onRow, QString* error) {
    JetSchema schema;
    schema.isMoney = [this](const QString& t, const QString& c) { return IsMoneyColumn(t, c); };
    RewrittenStatement st;
    if (!RewriteJet(jet, schema, &st, error))
        return false;
    // The rewriter can find that a statement needs nothing run; that counts as success.
    if (st.noOp)
        return true;
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    if (!q.prepare(st.sql)) {
        *error = Failed(jet.simplified(), q.lastError());
        return false;
    }
    for (auto it = params.begin(); it != params.end(); ++it) {
        // Keys may be given with or without the colon; "id" and ":id" both bind ":id".
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, StagingValue(it.value()));
    }
    const bool ok = q.exec();
    // Cached column types are dropped whether or not the statement succeeded.
    if (st.changesSchema)
        forgetSchema();
    if (!ok) {
        *error = Failed(jet.simplified(), q.lastError());
        return false;
    }
    if (onRow)
        while (q.next())
            if (!(*onRow)(q.record()))
                break;
    return true;
}

bool AccessStaging::ExecJet(const QString& jet, const QVariantMap& params, QString* error) {
    return run(jet, params, nullptr, error);
}

bool AccessStaging::QueryJet(const QString& jet, const QVariantMap& params,
                             const std::function<bool(const QSqlRecord&)>& onRow, QString* error) {
    return run(jet, params, &onRow, error);
}

} // namespace Access
