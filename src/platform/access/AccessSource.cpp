/*
 * Reads an Access (Jet 3/4) file read-only through libmdb. Open checks the file header, opens the
 * library handle and keeps the catalogue's user tables. Columns and ReadRows each read the table's
 * definition again through OpenTable, and a TableHandle frees it on every exit. ReadRows decodes
 * most values straight from the page bytes of each fetched row and calls the library only for Jet
 * 3 text, memo kept outside the row, OLE data and the rarer types. Open must succeed first;
 * otherwise Tables is empty and Columns and ReadRows fail with a "no table" message.
 */
#include "platform/access/AccessSource.h"

#include "core/text/Tr.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstring>

extern "C" {
#include <mdbtools.h>
}

namespace Access {
namespace {

// Room for the longest memo Access keeps (65,535 characters, up to three UTF-8 bytes each).
constexpr size_t kBindSize = 65536 * 3 + 16;

// Wraps every error so that it names the file and gives the reason.
QString Unreadable(const QString& path, const QString& why) {
    return Tr(13000, QStringLiteral("The Access database \"%1\" cannot be read: %2")).arg(path, why);
}

// Maps libmdb's column type codes; any code not listed becomes Other, which ReadRows hands to the
// library's text conversion.
ColumnType TypeOf(int code) {
    switch (code) {
    case MDB_BOOL: return ColumnType::Bool;
    case MDB_BYTE: return ColumnType::Byte;
    case MDB_INT: return ColumnType::Int;
    case MDB_LONGINT: return ColumnType::Long;
    case MDB_MONEY: return ColumnType::Money;
    case MDB_FLOAT: return ColumnType::Single;
    case MDB_DOUBLE: return ColumnType::Double;
    case MDB_DATETIME: return ColumnType::Date;
    case MDB_TEXT: return ColumnType::Text;
    case MDB_OLE: return ColumnType::Binary;
    case MDB_MEMO: return ColumnType::Memo;
    case MDB_REPID: return ColumnType::Guid;
    case MDB_NUMERIC: return ColumnType::Numeric;
    default: return ColumnType::Other;
    }
}

// Gives the type names Access itself shows; used for Column::accessType.
QString AccessTypeName(ColumnType t) {
    switch (t) {
    case ColumnType::Bool: return QStringLiteral("Yes/No");
    case ColumnType::Byte: return QStringLiteral("Byte");
    case ColumnType::Int: return QStringLiteral("Integer");
    case ColumnType::Long: return QStringLiteral("Long Integer");
    case ColumnType::Money: return QStringLiteral("Currency");
    case ColumnType::Single: return QStringLiteral("Single");
    case ColumnType::Double: return QStringLiteral("Double");
    case ColumnType::Date: return QStringLiteral("Date/Time");
    case ColumnType::Text: return QStringLiteral("Text");
    case ColumnType::Binary: return QStringLiteral("OLE Object");
    case ColumnType::Memo: return QStringLiteral("Memo");
    case ColumnType::Guid: return QStringLiteral("Replication ID");
    case ColumnType::Numeric: return QStringLiteral("Decimal");
    case ColumnType::Other: break;
    }
    return QStringLiteral("Unknown");
}

// Jet dates: whole days since 30 December 1899 (negative before it), the fraction the time of day
// counted forward from midnight even for negative days. Access keeps whole seconds.
QDateTime FromJetDate(double value) {
    // Example: -1.25 gives days = -1 and a fraction of 0.25, so 21600 seconds; the result is 29
    // December 1899 06:00. Because of fabs, the time still counts forward from midnight.
    const double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    // Rounding can reach a full day. For example, 0.9999999 rounds to 86400 seconds, which is
    // carried into the next date at 00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    // Carried with the UTC spec so that no zone rule moves it (a 02:30 on the night the clocks go
    // forward is a valid Jet value) and no zone file is consulted per value.
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// A Single keeps the decimal value the user typed (1.1, not 1.100000023841858).
double SingleToDouble(float f) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float. So 1.1f becomes "1.1",
    // and parsing that as a double gives 1.1.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, r.ptr - buf).toDouble();
}

template <typename T> T Raw(const unsigned char* page, int start) {
    T v;
    // memcpy reads at any byte offset in the page, so the value need not be aligned.
    std::memcpy(&v, page + start, sizeof v);
    return v;
}

} // namespace

QString MoneyText(qint64 v) {
    const bool neg = v < 0;
    // Negating in unsigned arithmetic also handles the most negative qint64 without overflow.
    const quint64 a = neg ? quint64(0) - quint64(v) : quint64(v);
    // Example: -123400 gives "-" followed by 12 and 3400, so "-12.3400"; 5 gives "0.0005".
    return QStringLiteral("%1%2.%3")
        .arg(neg ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QLatin1Char('0'));
}

int Row::indexOf(const QString& name) const {
    // A row with no column list matches no name.
    if (!columns)
        return -1;
    for (int i = 0; i < columns->size(); ++i)
        if ((*columns)[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(const QString& name) const {
    const int i = indexOf(name);
    // Returns a null QVariant for an unknown name or a row shorter than its column list.
    return i < 0 || i >= values.size() ? QVariant() : values[i];
}

struct AccessSource::Impl {
    MdbHandle* mdb = nullptr;
    // These pointers stay valid only while mdb is open, so they share its lifetime.
    QList<MdbCatalogEntry*> tables; // owned by the handle's catalogue
    ~Impl() {
        // Closing the handle also releases the catalogue that the entries in tables point into.
        if (mdb)
            mdb_close(mdb);
    }
    // An exact name wins over a match that differs only in letter case.
    MdbCatalogEntry* find(const QString& name) const {
        for (auto* e : tables)
            if (QString::fromUtf8(e->object_name) == name)
                return e;
        for (auto* e : tables)
            if (QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return e;
        return nullptr;
    }
};

AccessSource::AccessSource() = default;
AccessSource::~AccessSource() = default;

bool AccessSource::IsOpen() const { return d && d->mdb; }

void AccessSource::Close() {
    // Destroys Impl, which closes the library handle.
    d.reset();
    m_path.clear();
}

bool AccessSource::Open(const QString& path, const QString& password, QString* error) {
    Q_UNUSED(password)
    Close();
    QFile file(path);
    if (!file.exists()) {
        *error = Unreadable(path, Tr(13001, QStringLiteral("the file does not exist")));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = Unreadable(path, file.errorString());
        return false;
    }
    // libmdb reports a wrong file on its error output only: look at the header page first.
    const QByteArray head = file.read(0x20);
    file.close();
    // A Jet file starts with a zero byte, and the engine's signature begins at offset 4.
    const bool jet = head.size() == 0x20 && head[0] == 0 &&
                     (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
    if (!jet) {
        *error = Unreadable(path, Tr(13002, QStringLiteral("it is not an Access (Jet) database")));
        return false;
    }
    // Until d is assigned at the end, impl owns the handle, so each failure return closes it
    // through ~Impl.
    auto impl = std::make_unique<Impl>();
    impl->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!impl->mdb) {
        *error = Unreadable(path, Tr(13002, QStringLiteral("it is not an Access (Jet) database")));
        return false;
    }
    // Set before any table is read, so that bound binary buffers and the library's value
    // conversions use the size of the buffers ReadRows allocates.
    mdb_set_bind_size(impl->mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(impl->mdb);
    GPtrArray* catalog = mdb_read_catalog(impl->mdb, MDB_TABLE);
    if (!catalog) {
        *error = Unreadable(path, Tr(13003, QStringLiteral("its table list cannot be read; the file may be damaged")));
        return false;
    }
    // Only user tables are kept: non-table objects and system tables are skipped, and catalogue
    // order is preserved.
    for (guint i = 0; i < impl->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(impl->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            impl->tables.append(entry);
    }
    d = std::move(impl);
    m_path = path;
    return true;
}

QStringList AccessSource::Tables() const {
    QStringList names;
    // Empty when no file is open.
    if (d)
        for (auto* e : d->tables)
            names.append(QString::fromUtf8(e->object_name));
    return names;
}

QString AccessSource::TableName(const QString& name) const {
    MdbCatalogEntry* e = d ? d->find(name) : nullptr;
    return e ? QString::fromUtf8(e->object_name) : QString();
}

namespace {

// Frees the table definition on every path out of Columns and ReadRows.
struct TableHandle {
    MdbTableDef* table = nullptr;
    ~TableHandle() {
        if (table)
            mdb_free_tabledef(table);
    }
};

QList<Column> DescribeColumns(MdbTableDef* table) {
    QList<Column> cols;
    for (guint i = 0; i < table->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        Column col;
        col.name = QString::fromUtf8(c->name);
        col.type = TypeOf(c->col_type);
        col.accessType = AccessTypeName(col.type);
        // Text sizes are stored in bytes at two bytes per character, so a col_size of 100 gives 50
        // characters.
        col.size = col.type == ColumnType::Text ? c->col_size / 2 : c->col_size;
        col.autoNumber = c->is_long_auto != 0;
        cols.append(col);
    }
    return cols;
}

bool OpenTable(const AccessSource::Impl* d, const QString& path, const QString& name, TableHandle* h, QString* error) {
    MdbCatalogEntry* e = d ? d->find(name) : nullptr;
    if (!e) {
        *error = Unreadable(path, Tr(13004, QStringLiteral("there is no table \"%1\"")).arg(name));
        return false;
    }
    h->table = mdb_read_table(e);
    // Without its column definitions the table cannot be described or read, so either failure is
    // reported as damage.
    if (!h->table || !mdb_read_columns(h->table)) {
        *error = Unreadable(
            path, Tr(13005, QStringLiteral("the table \"%1\" cannot be read; the file may be damaged")).arg(name));
        return false;
    }
    return true;
}

} // namespace

bool AccessSource::Columns(const QString& table, QList<Column>* columns, QString* error) const {
    TableHandle h;
    if (!OpenTable(d.get(), m_path, table, &h, error))
        return false;
    *columns = DescribeColumns(h.table);
    return true;
}

namespace {

// Jet 4 text: UCS-2 little-endian, or "compressed Unicode" (0xFF 0xFE, then one byte per character,
// a 0x00 byte switching between one and two bytes per character).
QString DecodeJet4Text(const unsigned char* p, int len) {
    // Example: FF FE 41 00 AC 20 gives 'A' in one-byte mode; the 00 switches to two-byte mode, and
    // AC 20 gives U+20AC.
    if (len >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        QString out;
        out.reserve(len - 2);
        bool compressed = true;
        for (int i = 2; i < len;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out += QChar(char16_t(p[i++]));
            } else if (i + 1 < len) {
                out += QChar(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return out;
    }
    // Plain UCS-2: an odd final byte is dropped by the halving.
    QString out(len / 2, Qt::Uninitialized);
    for (int i = 0; i < len / 2; ++i)
        out[i] = QChar(char16_t(p[2 * i] | p[2 * i + 1] << 8));
    return out;
}

} // namespace

bool AccessSource::ReadRows(const QString& tableName, const std::function<bool(const Row&)>& onRow,
                            QString* error) const {
    TableHandle h;
    if (!OpenTable(d.get(), m_path, tableName, &h, error))
        return false;
    MdbTableDef* table = h.table;
    MdbHandle* mdb = d->mdb;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const QList<Column> cols = DescribeColumns(table);
    const int n = int(cols.size());
    const size_t count = cols.size();
    // Values are taken from the row's own bytes (numbers, money, dates, Jet 4 text and memo kept in
    // the row); libmdb converts only what needs its help: Jet 3 text in its code page, memo kept on
    // pages of its own, binary values (bound for its reader) and the rare kinds.
    std::vector<std::unique_ptr<char[]>> buffers(count);
    std::vector<int> lengths(count, 0);
    std::vector<MdbColumn*> mcols(count);
    for (int i = 0; i < n; ++i) {
        mcols[size_t(i)] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, guint(i)));
        // Only binary columns are bound, giving the library's OLE reader buffers of kBindSize
        // bytes each. All other values are read from the page itself.
        if (cols[i].type == ColumnType::Binary) {
            buffers[size_t(i)] = std::make_unique<char[]>(kBindSize);
            mdb_bind_column(table, i + 1, buffers[size_t(i)].get(), &lengths[size_t(i)]);
        }
    }
    auto libraryText = [&](MdbColumn* c) {
        // Converts the current value with the library. The returned string is UTF-8 and must be
        // released with g_free.
        char* text = mdb_col_to_string(mdb, mdb->pg_buf, c->cur_value_start, c->col_type, c->cur_value_len);
        QString s = QString::fromUtf8(text);
        g_free(text);
        return s;
    };
    mdb_rewind_table(table);
    // One Row is reused: its values are overwritten for each row, so onRow must copy anything it
    // keeps.
    Row row;
    row.columns = &cols;
    row.values.resize(n);
    while (mdb_fetch_row(table)) {
        // Yes/No values and nulls are bits of the row's null mask (a set bit: true, or not null).
        const unsigned char* nullMask = nullptr;
        {
            int start = 0;
            size_t len = 0;
            // cur_row has already moved past the fetched row, hence the minus one. If the row
            // cannot be found, nullMask stays null: Yes/No values read false, and empty text and
            // memo read as null.
            if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &len) == 0 && len > 0) {
                start &= 0x1fff;
                const int rowCols = jet3 ? mdb->pg_buf[start] : mdb_get_int16(mdb->pg_buf, start);
                // The mask is the last (rowCols + 7) / 8 bytes of the row. For example, 10 columns
                // give 2 bytes.
                nullMask = mdb->pg_buf + start + int(len) - (rowCols + 7) / 8;
            }
        }
        auto bit = [&](const MdbColumn* c) {
            // Example: row_col_num 10 is bit 2 of mask byte 1.
            return nullMask && (nullMask[c->row_col_num / 8] & (1 << (c->row_col_num % 8)));
        };
        const unsigned char* page = mdb->pg_buf;
        for (int i = 0; i < n; ++i) {
            MdbColumn* c = mcols[size_t(i)];
            QVariant& v = row.values[i];
            const ColumnType t = cols[i].type;
            if (t == ColumnType::Bool) {
                v = bit(c);
                continue;
            }
            const int s = c->cur_value_start;
            const int len = c->cur_value_len;
            if (len == 0) {
                // An empty variable value and a null one both come with no bytes.
                const bool textual = t == ColumnType::Text || t == ColumnType::Memo;
                // A set bit marks a value present but empty, so such a text or memo becomes an
                // empty string; any other value with no bytes becomes null.
                v = textual && bit(c) ? QVariant(QString(QLatin1String(""))) : QVariant();
                continue;
            }
            switch (t) {
            case ColumnType::Byte: v = int(page[s]); break;
            case ColumnType::Int: v = int(Raw<qint16>(page, s)); break;
            case ColumnType::Long: v = Raw<qint32>(page, s); break;
            case ColumnType::Money: v = Raw<qint64>(page, s); break;
            case ColumnType::Single: v = SingleToDouble(Raw<float>(page, s)); break;
            case ColumnType::Double: v = Raw<double>(page, s); break;
            case ColumnType::Date: v = FromJetDate(Raw<double>(page, s)); break;
            case ColumnType::Text: v = jet3 ? libraryText(c) : DecodeJet4Text(page + s, len); break;
            case ColumnType::Memo: {
                const quint32 head = Raw<quint32>(page, s);
                // When the head's top bit is set, the memo text follows a 12-byte header within
                // the row. Jet 3 memos, and memos kept on other pages, go through the library.
                if (!jet3 && (head & 0x80000000u) && len >= 12) // kept inside the row
                    v = DecodeJet4Text(page + s + 12, len - 12);
                else
                    v = libraryText(c);
                break;
            }
            case ColumnType::Binary: {
                size_t size = 0;
                void* data = mdb_ole_read_full(mdb, c, &size);
                // A failed read gives a null value; g_free is still called on the null pointer.
                v = data ? QVariant(QByteArray(static_cast<const char*>(data), qsizetype(size))) : QVariant();
                g_free(data);
                break;
            }
            // Guid, Numeric and Other columns get the library's text form.
            default: v = libraryText(c); break;
            }
        }
        // Stopping early is not an error, so ReadRows still returns true.
        if (!onRow(row))
            break;
    }
    return true;
}

} // namespace Access
