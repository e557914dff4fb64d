#pragma once
// Loads many rows of one table through a single prepared statement: rows are packed as fixed-width
// text into one bound parameter, and an INSERT ... SELECT over a recursive cursor cuts them apart
// inside the engine. Several hundred rows travel per call, which is about three times as fast as one
// call per row, and the statement text holds no variables of its own, only the one "?".

#include "core/db/Database.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace Db {
class Statement;
}

namespace Bench {

class BulkLoader {
public:
    enum class Kind {
        Int, // integer or smallint
        Money, // decimal(18,4), given in ten-thousandths
        Float, // float or double precision, written with four decimals
        Text, // ASCII text; empty is stored as NULL
        Time, // timestamp, given in seconds after kEpoch
        Flag, // char(1) '0' / '1'
    };
    struct Column {
        const char* name;
        Kind kind;
        int width; // characters of the packed field (Flag: 1)
        bool nullable = false; // a blank field is stored as NULL
    };

    // Seconds of Time fields count from this moment ("2010-01-01 00:00:00").
    static constexpr const char* kEpoch = "2010-01-01 00:00:00";

    BulkLoader(Db::Database& db, const QString& table, std::vector<Column> columns);
    ~BulkLoader();
    BulkLoader(const BulkLoader&) = delete;
    BulkLoader& operator=(const BulkLoader&) = delete;

    // The fields of one row, in column order; endRow() sends the batch when it is full.
    BulkLoader& add(qint64 value); // Int, Money, Time
    BulkLoader& addFloat(double value); // Float
    BulkLoader& addText(const QByteArray& t); // Text
    BulkLoader& addFlag(bool on); // Flag
    BulkLoader& addNull(); // any nullable column
    void endRow();
    // Sends the rows still waiting (before a commit).
    void flush();
    // Prepares the statement again in the transaction now open: the driver ties a prepared statement
    // to the transaction it first ran in.
    void renew();

    qint64 rowCount() const { return m_rows; }

private:
    void put(const char* text, int length);

    Db::Database& m_db;
    QString m_table;
    std::vector<Column> m_columns;
    QString m_sql;
    std::unique_ptr<Db::Statement> m_statement;
    int m_rowWidth = 0;
    int m_batchRows = 0;
    QByteArray m_buffer;
    int m_pendingRows = 0;
    size_t m_field = 0;
    qint64 m_rows = 0;
};

} // namespace Bench
