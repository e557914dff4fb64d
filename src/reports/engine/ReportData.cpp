/*
 * Supplies SQL rows to the report. Placeholders lists the ":name" parameters of the statement
 * text. Open binds those names from the master row, executes the query, and records the field
 * names and which columns the driver types as double. Value then converts text arriving from those
 * columns into numbers.
 */
#include "reports/engine/ReportData.h"

#include "core/db/Sql.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace ReportEngine {

QStringList Placeholders(const QString& sql) {
    QStringList names;
    QChar quote;
    // Text inside '...' or "..." is skipped up to the same quote character, so ':x' in a literal
    // is not a parameter: "a = :id AND b = ':x'" gives only "id".
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // A colon that is the last character has no name after it and is ignored.
        if (c != QLatin1Char(':') || i + 1 >= sql.size())
            continue;
        int j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        if (j > i + 1 && !names.contains(sql.mid(i + 1, j - i - 1)))
            names.append(sql.mid(i + 1, j - i - 1));
        // Setting i to just before the end of the name makes the loop's ++i resume right after it.
        i = j - 1;
    }
    return names;
}

bool SqlRowSource::Open(const std::function<QVariant(const QString&)>& master) {
    m_error.clear();
    if (master) {
        // A parameter the master row has no field for keeps the value the caller bound (the period).
        for (const QString& field : Placeholders(m_query.lastQuery())) {
            const QVariant v = master(field);
            if (v.isValid())
                m_query.bindValue(QLatin1Char(':') + field, v);
        }
    }
    // Each Open executes the query again, so a detail source restarts from its first row for every
    // master row.
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        return false;
    }
    // Field names and decimal flags are rebuilt after every execution, so they always describe the
    // latest result set.
    m_fields.clear();
    m_decimal.clear();
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i) {
        m_fields.append(record.fieldName(i));
        m_decimal.append(record.field(i).metaType().id() == QMetaType::Double);
    }
    return true;
}

QVariant SqlRowSource::Value(int column) const {
    QVariant v = m_query.value(column);
    // Sums of decimal columns arrive as text: numbers, so the layout's number formats apply.
    if (column < m_decimal.size() && m_decimal[column] && v.typeId() == QMetaType::QString)
        return Db::DecimalValue(v);
    return v;
}

} // namespace ReportEngine
