#pragma once
// Running SQL with bound parameters. Every call uses a fresh query, so a nested call never closes
// another's cursor. Failures throw Db::SqlError carrying the database's own message.

#include "core/db/Database.h"

#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace Db {

// Parameters bound in the order the placeholders appear ("?" or ":name"), or by name.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> positional) : m_positional(positional) {}
    Params(std::initializer_list<std::pair<QString, QVariant>> named);
    static Params fromList(const QVariantList& list);
    // Adds a named parameter (queries built from parts, each binding its own).
    Params& add(const QString& name, const QVariant& value) {
        m_named.append({name, value});
        return *this;
    }

    void bind(QSqlQuery& query) const;
    bool isEmpty() const { return m_positional.isEmpty() && m_named.isEmpty(); }

private:
    QVariantList m_positional;
    QList<std::pair<QString, QVariant>> m_named;
};

namespace Sql {

// Runs one statement; returns the number of rows it changed.
int exec(Database& db, const QString& sql, const Params& params = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant value(Database& db, const QString& sql, const Params& params = {});

// Runs a select and returns the executed, positioned-before-first query.
QSqlQuery select(Database& db, const QString& sql, const Params& params = {});

// "INSERT ... RETURNING <column>": runs it and returns the named column of the returned row.
QVariant insertReturning(Database& db, const QString& sql, const Params& params, const QString& column);

} // namespace Sql

// A statement prepared once and run many times (bulk work such as imports and generators).
class Statement {
public:
    Statement(Database& db, const QString& sql);
    // Runs the statement with these values; counting the changed rows is left to rowsAffected(),
    // which asks the server once more.
    void exec(const Params& params = {});
    int rowsAffected() { return m_query.numRowsAffected(); }
    QSqlQuery& query() { return m_query; }

private:
    Database& m_db;
    QSqlQuery m_query;
    QString m_sql;
};

// The translated text put before the database's message when a statement gave up waiting for a lock
// another connection held (the driver's lock timeout); nothing of the statement's transaction is kept.
QString LockTimeoutMessage();

// A column's value as stored; the driver already hands CHAR(n) values over without their padding.
QVariant FieldValue(const QSqlQuery& query, int column);
QVariant FieldValue(const QSqlQuery& query, const QString& name);

// Reads a decimal column exactly: the driver hands decimal(18,4) over as text in high precision.
double DecimalValue(const QVariant& v);

} // namespace Db
