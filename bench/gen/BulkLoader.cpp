/*
 * Loads rows into one table in batches, each sent as a single text parameter in which every row
 * has the same fixed width and every field has its column's fixed width. The constructor builds
 * one insert statement: a recursive query walks the row starts through that text, and each
 * column's expression cuts out its field and casts it. Callers add one value per column in
 * declared order, then call endRow. A batch goes out when it fills or when flush is called. renew
 * prepares the statement again and refuses while rows are still unsent, so flush must come before
 * it.
 */
#include "BulkLoader.h"

#include "core/db/Sql.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace Bench {

namespace {

// The packed text of one call stays below the engine's varchar limit; the recursive cursor that cuts
// it apart may go 1024 levels deep.
constexpr int kMaxBatchBytes = 32000;
// Kept below the 1024-level recursion depth. With a 50-byte row, 32000 / 50 gives 640 rows per
// batch; with a 20-byte row, 1600 is capped to 1000.
constexpr int kMaxBatchRows = 1000;

// position is the field's 0-based offset inside the row, and r.p is the 1-based row start. A Money
// field holds an integer in ten-thousandths (12345 becomes 1.2345), a Time field holds seconds
// after kEpoch, and blank Text always becomes NULL.
QString fieldExpression(const BulkLoader::Column& c, int position) {
    const QString raw = QStringLiteral("substring(d.s from r.p + %1 for %2)").arg(position).arg(c.width);
    const QString value = c.nullable ? QStringLiteral("nullif(trim(%1), '')").arg(raw) : raw;
    switch (c.kind) {
    case BulkLoader::Kind::Int: return QStringLiteral("cast(%1 as integer)").arg(value);
    case BulkLoader::Kind::Money: return QStringLiteral("cast(cast(%1 as bigint) as decimal(18,4)) / 10000").arg(value);
    case BulkLoader::Kind::Float: return QStringLiteral("cast(%1 as double precision)").arg(value);
    case BulkLoader::Kind::Text: return QStringLiteral("nullif(trim(%1), '')").arg(raw);
    case BulkLoader::Kind::Time:
        return QStringLiteral("dateadd(cast(%1 as integer) second to timestamp '%2')")
            .arg(value, QLatin1String(BulkLoader::kEpoch));
    case BulkLoader::Kind::Flag: return raw;
    }
    return raw;
}

} // namespace

BulkLoader::BulkLoader(Db::Database& db, const QString& table, std::vector<Column> columns)
    : m_db(db), m_table(table), m_columns(std::move(columns)) {
    QStringList names, expressions;
    for (const Column& c : m_columns) {
        names << QLatin1String(c.name);
        expressions << fieldExpression(c, m_rowWidth);
        m_rowWidth += c.width;
    }
    m_batchRows = std::min(kMaxBatchRows, kMaxBatchBytes / m_rowWidth);
    // Thrown when a single row is wider than 32000 bytes.
    if (m_batchRows < 1)
        throw std::logic_error("bulk row wider than one batch");
    const int bytes = m_batchRows * m_rowWidth;
    // r.p walks the row starts 1, 1 + w, 1 + 2w ... of the packed text d.s.
    const QString sql =
        QStringLiteral("insert into %1 (%2) "
                       "with recursive d (s) as (select cast(? as varchar(%3) character set none) from rdb$database), "
                       "r (p) as (select 1 from rdb$database union all "
                       "select r.p + %4 from r, d where r.p + %4 < char_length(d.s)) "
                       "select %5 from r cross join d")
            .arg(table, names.join(QLatin1Char(',')))
            .arg(bytes)
            .arg(m_rowWidth)
            .arg(expressions.join(QLatin1Char(',')));
    // Kept so renew can prepare the same statement again.
    m_sql = sql;
    renew();
    m_buffer.reserve(bytes);
}

// Rows still in the buffer would be lost with the old statement, hence the throw. The old
// statement is released before the new one is prepared.
void BulkLoader::renew() {
    if (m_pendingRows)
        throw std::logic_error("rows of " + m_table.toStdString() + " not sent before a new transaction");
    m_statement.reset();
    m_statement = std::make_unique<Db::Statement>(m_db, m_sql);
}

BulkLoader::~BulkLoader() = default;

void BulkLoader::put(const char* text, int length) {
    if (m_field >= m_columns.size())
        throw std::logic_error("too many fields for " + m_table.toStdString());
    // Fields are taken in column order; a width of 6 with "42" stores four spaces, then 42.
    const Column& c = m_columns[m_field++];
    if (length > c.width)
        throw std::logic_error("value too wide for " + m_table.toStdString() + "." + c.name);
    // Right-aligned: the engine trims numbers itself and text through trim().
    m_buffer.append(c.width - length, ' ');
    m_buffer.append(text, length);
}

BulkLoader& BulkLoader::add(qint64 value) {
    char text[24];
    // 24 bytes hold any 64-bit value with its sign.
    const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    put(text, n);
    return *this;
}

BulkLoader& BulkLoader::addFloat(double value) {
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.4f", value);
    put(text, n);
    return *this;
}

BulkLoader& BulkLoader::addText(const QByteArray& t) {
    // Bytes above 0x7F are refused. The buffer is sent as Latin-1 text, and every byte must stay
    // one character, or the fixed offsets would drift.
    for (char ch : t)
        if (static_cast<unsigned char>(ch) >= 0x80)
            throw std::logic_error("bulk text must be ASCII");
    put(t.constData(), static_cast<int>(t.size()));
    return *this;
}

BulkLoader& BulkLoader::addFlag(bool on) {
    put(on ? "1" : "0", 1);
    return *this;
}

BulkLoader& BulkLoader::addNull() {
    if (m_field < m_columns.size() && !m_columns[m_field].nullable)
        throw std::logic_error("NULL for a column not declared nullable: " + m_table.toStdString() + "." +
                               m_columns[m_field].name);
    // An all-space field, which nullif(trim()) turns into NULL.
    put("", 0);
    return *this;
}

void BulkLoader::endRow() {
    if (m_field != m_columns.size())
        throw std::logic_error("row of " + m_table.toStdString() + " not complete");
    m_field = 0;
    ++m_rows;
    // A full batch is sent at once, so the buffer never grows past the reserved size.
    if (++m_pendingRows == m_batchRows)
        flush();
}

void BulkLoader::flush() {
    if (m_pendingRows == 0)
        return;
    // The whole batch goes as the one parameter, and the recursive query splits it into rows.
    m_statement->exec({QString::fromLatin1(m_buffer)});
    m_buffer.clear();
    m_pendingRows = 0;
}

} // namespace Bench
