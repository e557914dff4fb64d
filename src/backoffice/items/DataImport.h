#pragma once
// The importer of delimited text files into a table: the caller offers the table's importable columns
// as a check list ("code,string,20": field, type, longest text), the user ticks those the file holds in
// the order they stand in each line, and every record becomes one row. For "Item" four extra fields
// are known: itemcatname (category by name), cost and onhqty (opening stock, recorded as a stock entry
// or removal) and salesloc (comma-separated sales locations to link).
// The whole file is read and checked before anything is written; the rows, stock movements and links
// are then written in one transaction, so a bad line or a cancel leaves the database as it was.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

class TCheckBoxListItems;
namespace Db {
class Database;
}

namespace DataImport {

// An error of the importer; its message is shown as it is.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct ColumnSpec {
    QString field;
    QString type; // "integer", "float", "boolean", "string" or empty
    int length = 0; // 0: none
};

// "field[,type[,length]]"; missing parts are empty. Throws ImportError when the length is no integer.
ColumnSpec ParseColumnSpec(const QString& spec);

// The item columns offered by the Items page, in their order, with the captions given (the page passes
// its controls' current captions; empty ones take the English defaults). Taxes that are off are left out.
struct ItemCaptions {
    QString code, barcode, name, price, note, category, modifierCategory, askForPrice, flagged, chooseHostess,
        nonTaxable;
};
void BuildItemColumns(TCheckBoxListItems& items, const ItemCaptions& captions = {});

class TDataImporter {
public:
    TDataImporter(Db::Database& db, const QString& table, const TCheckBoxListItems& columns);
    ~TDataImporter();

    // Reads the text and checks every record against the ticked columns and the table. False with the
    // message ("Line %d: ..." for a bad record) when anything is wrong.
    bool Load(const QString& text, QChar separator, QString* error);
    // Reads a file (UTF-8, else the configured code page) and loads it.
    bool LoadFile(const QString& fileName, QChar separator, QString* error);

    // The non-empty lines of the file (the count of the final message) and the records to write.
    int LineCount() const { return m_lineCount; }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    // Sales locations named in the file that do not exist, one message each; the other names are linked.
    const QStringList& Warnings() const { return m_warnings; }

    // Writes every record in one transaction. progress(n) is called before record n (0-based); when it
    // answers false the import stops and nothing is written (*cancelled set). False with the message
    // when a record is refused; nothing is written then either.
    bool Write(const std::function<bool(int)>& progress, QString* error, bool* cancelled = nullptr);

private:
    struct Row {
        int line = 0;
        QStringList columns; // as the database names them
        QVariantList values;
        bool extras = false; // carries cost, quantity or sales locations
        double cost = 0;
        double qty = 0;
        QVector<int> salesLocIds;
    };
    void loadRecord(int line, const QString& text, QChar separator);

    Db::Database& m_db;
    QString m_table; // as the database names it
    bool m_isItem = false;
    QStringList m_specs; // the ticked columns' specifications, in list order
    QVector<Row> m_rows;
    QStringList m_warnings;
    int m_lineCount = 0;
    // Look-ups read once: the table's columns (upper case), categories, sales locations.
    QStringList m_tableColumns;
    QVector<std::pair<QString, int>> m_categories;
    QVector<std::pair<QString, int>> m_salesLocations;
};

// The line message of the importer: "Line %d: %s".
QString LineMessage(int line, const QString& message);

} // namespace DataImport
