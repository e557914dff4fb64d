#pragma once
// An old shop's Access database for the conversion tests, written by the test Jet writer at every run:
// every table the conversion reads, with the columns it reads, two rows each unless a test says
// otherwise, and DbInfo at the version asked for.

#include "exchange/access/AccessConversion.h"
#include "support/mdbwriter/MdbWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <map>

namespace ConvFixture {

struct Table {
    QString name;
    QList<MdbWriter::Column> columns;
    QList<QVariantList> rows;

    int indexOf(const QString& column) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
                return i;
        qFatal("no column %s in %s", qPrintable(column), qPrintable(name));
        return -1;
    }
    // Sets one value of one row (row counted from 0).
    void set(int row, const QString& column, const QVariant& value) { rows[row][indexOf(column)] = value; }
    // A row like the first, with its key.
    QVariantList& addRow(qint64 key) {
        QVariantList row = rows.isEmpty() ? QVariantList(columns.size()) : rows.first();
        row[0] = key;
        rows << row;
        return rows.last();
    }
};

inline MdbWriter::Type accessType(DBConv::ColumnRule::Kind kind) {
    using K = DBConv::ColumnRule;
    switch (kind) {
    case K::Integer: return MdbWriter::Type::Long;
    case K::SmallInt: return MdbWriter::Type::Int;
    case K::Float: return MdbWriter::Type::Double;
    case K::Timestamp: return MdbWriter::Type::Date;
    case K::Text: return MdbWriter::Type::Text;
    case K::Memo: return MdbWriter::Type::Memo;
    case K::Binary: return MdbWriter::Type::Binary;
    case K::Money: return MdbWriter::Type::Money;
    case K::Flag: return MdbWriter::Type::Bool;
    }
    return MdbWriter::Type::Text;
}

inline QVariant sampleValue(const DBConv::ColumnRule& c, qint64 key) {
    using K = DBConv::ColumnRule;
    switch (c.kind) {
    case K::Integer: return 7;
    case K::SmallInt: return 3;
    case K::Float: return 1.5;
    case K::Timestamp: return QDateTime(QDate(2011, 3, 4), QTime(10, 20, 30), Qt::UTC);
    case K::Text: return QStringLiteral("t%1").arg(key).left(c.size);
    case K::Memo: return QStringLiteral("memo %1").arg(key);
    case K::Binary: return QByteArray("\x00\x01\xff", 3);
    case K::Money: return QStringLiteral("12.3456");
    case K::Flag: return true;
    }
    return {};
}

// The database as the conversion reads it; tables in the copying order, key column first.
struct Shop {
    QList<Table> tables;
    int version = 56;

    Shop() {
        for (const DBConv::TableRule& t : DBConv::Tables()) {
            Table table{t.source, {}, {}};
            QList<DBConv::ColumnRule> columns = t.columns;
            // The key first, so that rows are easy to write by hand.
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].name == t.key)
                    columns.move(i, 0);
            for (const DBConv::ColumnRule& c : columns)
                table.columns << MdbWriter::Column{c.source, accessType(c.kind), c.size ? c.size : 50};
            for (qint64 key : {1, 2}) {
                QVariantList row;
                for (const DBConv::ColumnRule& c : columns)
                    row << (c.name == t.key ? QVariant(key) : sampleValue(c, key));
                table.rows << row;
            }
            tables << table;
        }
    }

    Table& table(const QString& name) {
        for (Table& t : tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        qFatal("no table %s", qPrintable(name));
        return tables.first();
    }

    bool write(const QString& path, QString* error) const {
        MdbWriter::Writer w;
        if (!w.open(path)) {
            *error = w.errorString();
            return false;
        }
        for (const Table& t : tables) {
            if (!w.beginTable(t.name, t.columns))
                break;
            for (const QVariantList& row : t.rows)
                if (!w.addRow(row))
                    break;
        }
        if (w.errorString().isEmpty() &&
            w.beginTable(QStringLiteral("DbInfo"), {{QStringLiteral("dbinfoid"), MdbWriter::Type::Counter},
                                                    {QStringLiteral("param"), MdbWriter::Type::Text, 50},
                                                    {QStringLiteral("val"), MdbWriter::Type::Text, 50}}) &&
            w.addRow({1, QStringLiteral("version"), QString::number(version)}) &&
            w.addRow({2, QStringLiteral("name"), QStringLiteral("kelta")}) && w.finish())
            return true;
        *error = w.errorString();
        return false;
    }
};

} // namespace ConvFixture
