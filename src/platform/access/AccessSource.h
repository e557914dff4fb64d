#pragma once
// Reading an old Access database (".mdb", Jet 3/4) read-only through Debian's mdbtools library
// (libmdb). The file is opened for reading only and never changed; rows come back as Qt values:
// Yes/No as bool, whole numbers as int, money as qint64 ten-thousandths (exact), dates as
// QDateTime (the wall-clock value Jet stores, with the UTC spec: read date() and time()), text and
// memo as QString, binary as QByteArray; an empty Access
// value is a null QVariant (an empty text that is not null stays an empty QString).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace Access {

enum class ColumnType { Bool, Byte, Int, Long, Money, Single, Double, Date, Text, Binary, Memo, Guid, Numeric, Other };

struct Column {
    QString name;
    ColumnType type = ColumnType::Other;
    QString accessType; // "Long Integer", "Text", "Currency", ... as Access names them
    int size = 0; // characters for Text, bytes for the fixed types
    bool autoNumber = false;
};

// One row: the values in the column order of the table; by name without regard to letter case
// (Jet column names are not case-sensitive).
struct Row {
    const QList<Column>* columns = nullptr;
    QVariantList values;
    QVariant value(const QString& name) const;
    int indexOf(const QString& name) const;
};

// A money value in ten-thousandths as exact decimal text with four places ("-12.3400").
QString MoneyText(qint64 tenThousandths);

class AccessSource {
public:
    AccessSource();
    ~AccessSource();
    AccessSource(const AccessSource&) = delete;
    AccessSource& operator=(const AccessSource&) = delete;

    // Opens path for reading. The database password is accepted and not needed: the file format's
    // password is a check of the database engine, not an encryption mdbtools must undo. A file that
    // is missing, not a Jet database, or cannot be read gives a message naming the file.
    bool Open(const QString& path, const QString& password, QString* error);
    void Close();
    bool IsOpen() const;
    QString Path() const { return m_path; }

    // User tables in catalogue order (system tables left out).
    QStringList Tables() const;
    // The name as stored when a table of that name exists (exact match first, then any letter case).
    QString TableName(const QString& name) const;
    bool Columns(const QString& table, QList<Column>* columns, QString* error) const;
    // Calls onRow for every row in stored order, one row in memory at a time; onRow returns false
    // to stop early (ReadRows then returns true).
    bool ReadRows(const QString& table, const std::function<bool(const Row&)>& onRow, QString* error) const;

    struct Impl; // the library's handle and catalogue

private:
    std::unique_ptr<Impl> d;
    QString m_path;
};

} // namespace Access
