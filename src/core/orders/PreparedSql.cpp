#include "core/orders/PreparedSql.h"

#include <QHash>
#include <QMutex>
#include <QSqlRecord>
#include <memory>

namespace OrderSql {

namespace {

struct PsConnectionCache {
    quint64 serial = 0;
    QHash<QString, std::shared_ptr<Db::Statement>> statements;
};

// By connection name. Tills on other threads (tests) have connections of their own; the lock guards
// only the table, each statement is used on its connection's thread.
QMutex g_psMutex;
// Never freed: a statement of a connection that is gone is only ever dropped, and at exit the order of
// destruction against the connections is not ours to choose.
QHash<QString, PsConnectionCache>* g_psCache = new QHash<QString, PsConnectionCache>;

Db::Statement& psPrepared(Db::Database& db, const QString& sql) {
    std::shared_ptr<Db::Statement> statement;
    {
        QMutexLocker lock(&g_psMutex);
        PsConnectionCache& c = (*g_psCache)[db.connectionName()];
        if (c.serial != db.connectionSerial()) {
            c.statements.clear();
            c.serial = db.connectionSerial();
        }
        statement = c.statements.value(sql);
    }
    // A connection of the same name made anew (its driver is another one) prepares its own.
    if (statement && statement->query().driver() != db.handle().driver())
        statement.reset();
    if (!statement) {
        if (!db.isOpen())
            throw Db::SqlError(QStringLiteral("The database is not open."), sql);
        statement = std::make_shared<Db::Statement>(db, sql);
        QMutexLocker lock(&g_psMutex);
        (*g_psCache)[db.connectionName()].statements.insert(sql, statement);
    }
    return *statement; // the connection's own entry keeps it alive while it is used on this thread
}

// Runs the statement and hands its query to read, closing the cursor afterwards on every path.
template <typename Read> auto psRun(Db::Database& db, const QString& sql, const Db::Params& params, Read read) {
    Db::Statement& st = psPrepared(db, sql);
    struct Finish {
        QSqlQuery& q;
        ~Finish() { q.finish(); }
    } finish{st.query()};
    st.exec(params);
    return read(st.query());
}

} // namespace

int exec(Db::Database& db, const QString& sql, const Db::Params& params) {
    return psRun(db, sql, params, [](QSqlQuery& q) { return q.numRowsAffected(); });
}

QVariant value(Db::Database& db, const QString& sql, const Db::Params& params) {
    return psRun(db, sql, params, [](QSqlQuery& q) { return q.next() ? Db::FieldValue(q, 0) : QVariant(); });
}

QVariantList row(Db::Database& db, const QString& sql, const Db::Params& params) {
    return psRun(db, sql, params, [](QSqlQuery& q) {
        QVariantList values;
        if (q.next()) {
            const int n = q.record().count();
            for (int i = 0; i < n; ++i)
                values << Db::FieldValue(q, i);
        }
        return values;
    });
}

QVariantList column(Db::Database& db, const QString& sql, const Db::Params& params) {
    return psRun(db, sql, params, [](QSqlQuery& q) {
        QVariantList values;
        while (q.next())
            values << Db::FieldValue(q, 0);
        return values;
    });
}

QVariant insertReturning(Db::Database& db, const QString& sql, const Db::Params& params, const QString& keyColumn) {
    const QVariant key =
        psRun(db, sql, params, [&](QSqlQuery& q) { return q.next() ? q.value(keyColumn) : QVariant(); });
    if (!key.isValid())
        throw Db::SqlError(QStringLiteral("The insert returned no key."), sql);
    return key;
}

void forEachRow(Db::Database& db, const QString& sql, const Db::Params& params,
                const std::function<void(const QSqlQuery&)>& read) {
    psRun(db, sql, params, [&](QSqlQuery& q) {
        while (q.next())
            read(q);
        return 0;
    });
}

} // namespace OrderSql
