#pragma once
// Rows a layout prints: forward-only sources bound to the layout's main and detail data set names.
// SqlRowSource reads a QSqlQuery the caller has prepared (its parameters bound); as the detail source it
// is executed again for every master row with each parameter ":name" set to the master field "name"
// (a parameter without such a field keeps its bound value).

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace ReportEngine {

class RowSource {
public:
    virtual ~RowSource() = default;
    // Starts from the first row again; for a detail source, master answers the master row's fields.
    // False when the rows cannot be read (error() tells why).
    virtual bool Open(const std::function<QVariant(const QString&)>& master = {}) = 0;
    virtual bool Next() = 0;
    // Field names, in column order, known after Open.
    virtual QStringList Fields() const = 0;
    virtual QVariant Value(int column) const = 0;
    virtual QString error() const { return {}; }
};

class SqlRowSource : public RowSource {
public:
    explicit SqlRowSource(QSqlQuery query) : m_query(std::move(query)) { m_query.setForwardOnly(true); }
    bool Open(const std::function<QVariant(const QString&)>& master = {}) override;
    bool Next() override { return m_query.next(); }
    QStringList Fields() const override { return m_fields; }
    QVariant Value(int column) const override;
    QString error() const override { return m_error; }

private:
    QSqlQuery m_query;
    QStringList m_fields;
    QVector<bool> m_decimal; // decimal columns the driver hands over as text
    QString m_error;
};

// Rows held in memory (fixed data, tests, the sample report).
class ListRowSource : public RowSource {
public:
    ListRowSource(QStringList fields, QVector<QVector<QVariant>> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    bool Open(const std::function<QVariant(const QString&)>& = {}) override {
        m_row = -1;
        return true;
    }
    bool Next() override { return ++m_row < m_rows.size(); }
    QStringList Fields() const override { return m_fields; }
    QVariant Value(int column) const override { return m_rows.value(m_row).value(column); }

private:
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_row = -1;
};

// Asked for every name before the field or variable of that name; nullopt lets the field answer.
// The ":name" parameters of a statement, outside quoted text, each once in order.
QStringList Placeholders(const QString& sql);

using ValueCallback = std::function<std::optional<QVariant>(const QString& name)>;

} // namespace ReportEngine
