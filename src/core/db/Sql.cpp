#include "core/db/Sql.h"

#include <QRegularExpression>
#include <QSqlError>

#include <charconv>

namespace Db {

namespace {
QString errorText(const QSqlError& e) { return e.databaseText().isEmpty() ? e.text() : e.databaseText(); }

// The driver can count rows only for data statements; it complains about the rest.
bool changesRows(const QString& sql) {
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

// Hands the message of a failed statement to the connection (which may find the connection lost and
// reconnect) after the failed query is gone, then throws it.
[[noreturn]] void fail(Database& db, const QSqlError& error, const QString& sql) {
    const QString message = errorText(error);
    db.noteStatementError(message);
    throw SqlError(message, sql, error);
}

QSqlQuery prepared(Database& db, const QString& sql, const Params& params) {
    if (!db.isOpen())
        throw SqlError(QStringLiteral("The database is not open."), sql);
    QSqlError error;
    {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        // Without parameters the text goes to the server untouched: preparing would take the ":name"
        // variables of trigger and procedure bodies for placeholders.
        if (params.isEmpty()) {
            if (q.exec(sql))
                return q;
        } else if (q.prepare(sql)) {
            params.bind(q);
            if (q.exec())
                return q;
        }
        error = q.lastError();
    }
    fail(db, error, sql);
}
} // namespace

Params::Params(std::initializer_list<std::pair<QString, QVariant>> named) {
    for (const auto& p : named)
        m_named.append(p);
}

Params Params::fromList(const QVariantList& list) {
    Params p;
    p.m_positional = list;
    return p;
}

void Params::bind(QSqlQuery& query) const {
    for (int i = 0; i < m_positional.size(); ++i)
        query.bindValue(i, m_positional[i]);
    for (const auto& [name, v] : m_named)
        query.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, v);
}

namespace Sql {

int exec(Database& db, const QString& sql, const Params& params) {
    QSqlQuery q = prepared(db, sql, params);
    return changesRows(sql) ? q.numRowsAffected() : 0;
}

QVariant value(Database& db, const QString& sql, const Params& params) {
    QSqlQuery q = prepared(db, sql, params);
    if (!q.next()) {
        if (q.lastError().isValid())
            fail(db, q.lastError(), sql);
        return {};
    }
    return FieldValue(q, 0);
}

QSqlQuery select(Database& db, const QString& sql, const Params& params) { return prepared(db, sql, params); }

QVariant insertReturning(Database& db, const QString& sql, const Params& params, const QString& column) {
    QSqlQuery q = prepared(db, sql, params);
    // The driver delivers the RETURNING values as the statement's one row.
    if (q.next())
        return FieldValue(q, column);
    if (q.lastError().isValid())
        fail(db, q.lastError(), sql);
    throw SqlError(QStringLiteral("The insert returned no key."), sql);
}

} // namespace Sql

Statement::Statement(Database& db, const QString& sql) : m_db(db), m_query(db.handle()), m_sql(sql) {
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        fail(m_db, m_query.lastError(), sql);
}

void Statement::exec(const Params& params) {
    params.bind(m_query);
    if (!m_query.exec())
        fail(m_db, m_query.lastError(), m_sql);
}

QVariant FieldValue(const QSqlQuery& query, int column) { return query.value(column); }

QVariant FieldValue(const QSqlQuery& query, const QString& name) { return query.value(name); }

double DecimalValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        // The driver's decimal text ("-123.4500") parsed in place: every grid row reads several, and
        // from_chars rounds exactly as toDouble does. Anything else takes the general parser.
        char buffer[48];
        const qsizetype n = s.size();
        bool plain = n > 0 && n < qsizetype(sizeof buffer);
        for (qsizetype i = 0; plain && i < n; ++i) {
            const char16_t c = s.at(i).unicode();
            plain = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
            buffer[i] = static_cast<char>(c);
        }
        if (plain) {
            double d = 0;
            const auto [end, ec] = std::from_chars(buffer, buffer + n, d);
            if (ec == std::errc() && end == buffer + n)
                return d;
        }
        bool ok = false;
        const double d = s.toDouble(&ok); // the driver's text always uses "."
        return ok ? d : 0.0;
    }
    return v.toDouble();
}

} // namespace Db
