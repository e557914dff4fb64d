#pragma once
// A small Jet 4 (".mdb") file writer for tests and benchmarks only: no Debian package writes these
// files, and the Access reader needs fixtures it can rebuild at every run. It writes what a reader
// needs and nothing more: the header page, the object catalogue, one definition page per table,
// data pages and usage maps. No indexes, no relationships, no properties; rows must fit a page
// (memo and binary values are stored inside the row).

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace MdbWriter {

enum class Type { Bool, Byte, Int, Long, Counter, Money, Single, Double, Date, Text, Memo, Binary };

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 50; // characters, text columns only
};

// Writes one file, table by table: beginTable, addRow for every row, then the next table or finish.
// Values: null QVariant is null; Money takes a decimal text ("12.3456") or a qint64 of
// ten-thousandths; Date a QDateTime or ISO text; Binary a QByteArray; text and memo a QString.
class Writer {
public:
    Writer();
    ~Writer();
    bool open(const QString& path);
    bool beginTable(const QString& name, const QList<Column>& columns);
    bool addRow(const QVariantList& values);
    bool finish();
    QString errorString() const { return m_error; }

private:
    struct TableState;
    struct Page;
    bool fail(const QString& message);
    int allocPage();
    bool writePage(int number, const QByteArray& page);
    bool flushData();
    bool endTable();
    QByteArray encodeRow(const TableState& t, const QVariantList& values, bool* ok);
    QByteArray tableDefinition(const TableState& t, int usageRow) const;

    QFile m_file;
    QString m_error;
    int m_pages = 0;
    std::unique_ptr<TableState> m_table;
    std::vector<std::unique_ptr<TableState>> m_done;
};

// The text description: "table NAME", "column NAME TYPE [SIZE]" lines, then "row" lines whose values
// are separated by tabs ("\N" is null; "\t", "\n", "\\" escapes; Binary values in hex). '#' starts
// a comment line. Types: bool byte int long counter money single double date text memo binary.
bool WriteFromDescription(const QString& description, const QString& path, QString* error);

} // namespace MdbWriter
