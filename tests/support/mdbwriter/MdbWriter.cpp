/*
 * Writes a Jet 4 database file page by page. Each table gets a definition page and a usage-map
 * page when it is begun, and a data page whenever its rows fill the last one. finish then adds the
 * object catalogue, the shared usage page, every definition and the header. allocPage hands out
 * page numbers in order of need, and writePage seeks to number × 4096, so pages can be written in
 * any order. fail keeps only the first message, and finish stops once any message is set.
 */
#include "support/mdbwriter/MdbWriter.h"

#include <QDateTime>

#include <cstring>

namespace MdbWriter {
namespace {

// Every page, the header included, is this size, and writePage writes exactly this many bytes.
constexpr int kPage = 4096;
constexpr int kDataHeader = 14; // type, 1, free space, table page, 4 unknown, row count
// The bitmap starts at byte 4 of the map page: (4096 − 4) × 8 = 32736 page numbers.
constexpr int kMapBits = (kPage - 4) * 8; // pages one usage-map page covers
// open reserves pages 0, 1 and 2 for the header, this catalogue definition and the usage page, so
// the first table gets pages 3 and 4.
constexpr int kCatalogPage = 2;
constexpr int kUsagePage = 1;

// Little-endian and in place, so at + 1 must already lie inside b. Only the low 16 bits of v are
// written.
void put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
// Low half first: 0x11223344 becomes the bytes 44 33 22 11.
void put32(QByteArray& b, int at, quint32 v) {
    put16(b, at, v & 0xffff);
    put16(b, at + 2, v >> 16);
}
void append16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void append32(QByteArray& b, quint32 v) {
    append16(b, v & 0xffff);
    append16(b, v >> 16);
}

// Long and Counter share code 0x04. tableDefinition sets them apart through the column flags. The
// value after the switch covers enum values outside the listed ones.
int typeCode(Type t) {
    switch (t) {
    case Type::Bool: return 0x01;
    case Type::Byte: return 0x02;
    case Type::Int: return 0x03;
    case Type::Long:
    case Type::Counter: return 0x04;
    case Type::Money: return 0x05;
    case Type::Single: return 0x06;
    case Type::Double: return 0x07;
    case Type::Date: return 0x08;
    case Type::Text: return 0x0a;
    case Type::Binary: return 0x0b;
    case Type::Memo: return 0x0c;
    }
    return 0x0a;
}

// Bool and the variable types take no fixed bytes: a Bool lives in the null mask and the others in
// the row's variable area.
int fixedSize(Type t) {
    switch (t) {
    case Type::Byte: return 1;
    case Type::Int: return 2;
    case Type::Long:
    case Type::Counter:
    case Type::Single: return 4;
    case Type::Money:
    case Type::Double:
    case Type::Date: return 8;
    default: return 0;
    }
}

bool isVariable(Type t) { return t == Type::Text || t == Type::Memo || t == Type::Binary; }

// Jet 4 text: "compressed Unicode" (0xFF 0xFE, then one byte per character) when every character
// fits a byte, else UCS-2 little-endian, as the database engine itself stores it.
QByteArray encodeText(const QString& s) {
    // An empty string, or any string holding a NUL, is never written narrow. "Ab" becomes FF FE 41
    // 62, while a string with a character above 0xFF takes two bytes per character and "" takes
    // none.
    bool narrow = !s.isEmpty();
    for (QChar c : s)
        if (c.unicode() == 0 || c.unicode() > 0xff)
            narrow = false;
    QByteArray out;
    if (narrow) {
        out.append(char(0xff)).append(char(0xfe));
        for (QChar c : s)
            out.append(char(c.unicode()));
        return out;
    }
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Integer variants are taken as ten-thousandths as they stand. For text, "-12.5" splits into "12"
// and "5", the fraction is padded to "5000", and the result is (12 × 10000 + 5000) × −1 = −125000.
// More than four decimals, or an empty whole part as in ".5", are refused.
bool parseMoney(const QVariant& v, qint64* out) {
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        *out = v.toLongLong();
        return true;
    }
    QString s = v.toString().trimmed();
    bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    if (frac.size() > 4 || whole.isEmpty())
        return false;
    frac = frac.leftJustified(4, QLatin1Char('0'));
    bool ok1 = false, ok2 = false;
    const qint64 w = whole.toLongLong(&ok1);
    const qint64 f = frac.toLongLong(&ok2);
    if (!ok1 || !ok2)
        return false;
    *out = (w * 10000 + f) * (neg ? -1 : 1);
    return true;
}

// A date alone gets 00:00. A bad date or time clears *ok, but a number is still returned. For
// example, 1900-01-01T06:00 is 2 days after the epoch plus 0.25, which gives 2.25.
double toJetDate(const QVariant& v, bool* ok) {
    // Read as wall-clock date and time, never through a zone (a time the clocks skip is still a value).
    QDate date;
    QTime time(0, 0);
    if (v.typeId() == QMetaType::QDateTime) {
        date = v.toDateTime().date();
        time = v.toDateTime().time();
    } else {
        const QStringList parts = v.toString().split(QLatin1Char('T'));
        date = QDate::fromString(parts.value(0), Qt::ISODate);
        if (parts.size() > 1)
            time = QTime::fromString(parts[1], Qt::ISODate);
    }
    *ok = date.isValid() && time.isValid();
    const QDateTime dt(date, time, Qt::UTC);
    // Jet keeps wall-clock time without a zone: whole days from 30 December 1899, the time of day
    // as a fraction that counts away from zero (06:00 on the day before is -1.25).
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// The header page's fixed block is kept under RC4 with a well-known key; an all-zero database key
// inside it means the pages themselves are plain.
void rc4(QByteArray& data, int from, int len) {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // The standard RC4 key schedule over the 4-byte key.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    // The keystream is XORed in place over len bytes from `from`, so the same call both masks and
    // unmasks.
    for (int n = 0, i = 0, j = 0; n < len; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[from + n] = char(data[from + n] ^ s[(s[i] + s[j]) & 0xff]);
    }
}

} // namespace

// A data page fills from both ends: rows are copied downward from the page end, and each row's
// 2-byte offset is added at byte 14 + 2 × slot. A fresh page has 4096 − 14 = 4082 bytes free. A
// 100-byte row moves top to 3996 and leaves 3996 − 16 = 3980 free.
struct Writer::Page {
    QByteArray bytes;
    int rows = 0;
    int top = kPage; // start of the lowest row stored so far
    explicit Page(int tablePage) : bytes(kPage, '\0') {
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        // Ties the page to its table's definition page. The usage page is built with 0 here.
        put32(bytes, 4, quint32(tablePage));
        put16(bytes, 2, kPage - kDataHeader);
    }
    int freeSpace() const { return top - (kDataHeader + 2 * rows); }
    // Checks no space itself: callers must first see freeSpace() ≥ row size + 2 for the new slot.
    // Returns the row's slot index, which finish uses as the usage row number.
    int add(const QByteArray& row) {
        top -= int(row.size());
        std::memcpy(bytes.data() + top, row.constData(), size_t(row.size()));
        put16(bytes, kDataHeader + 2 * rows, quint32(top));
        ++rows;
        put16(bytes, 12, quint32(rows));
        put16(bytes, 2, quint32(freeSpace()));
        return rows - 1;
    }
};

// number is the column's position. fixedOffset is used only by fixed-size types and varIndex only
// by variable ones. nextAuto starts at 1 and grows past any counter value added.
struct Writer::TableState {
    struct Col {
        Column c;
        int number = 0;
        int fixedOffset = 0;
        int varIndex = 0;
    };
    QString name;
    QList<Col> cols;
    int fixedLength = 0;
    int varCount = 0;
    int tdefPage = 0;
    int mapPage = 0;
    QList<int> dataPages;
    std::unique_ptr<Page> page;
    quint32 rows = 0;
    quint32 nextAuto = 1;
    bool system = false;
};

Writer::Writer() = default;
Writer::~Writer() = default;

// Returns false so that callers can write `return fail(...)`. A later message never replaces the
// first.
bool Writer::fail(const QString& message) {
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

int Writer::allocPage() { return m_pages++; }

// Page numbers past what one usage-map bitmap covers are refused. A page shorter than 4096 bytes
// also fails, because the written count then differs.
bool Writer::writePage(int number, const QByteArray& page) {
    if (number >= kMapBits)
        return fail(QStringLiteral("file too large for one usage-map page"));
    if (!m_file.seek(qint64(number) * kPage) || m_file.write(page) != kPage)
        return fail(m_file.errorString());
    return true;
}

bool Writer::open(const QString& path) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(m_file.errorString());
    m_pages = 3; // header, usage records, catalogue definition
    return true;
}

// An open table is closed first. Fixed columns are packed in declaration order. For Long, Text,
// Int, the Long is at offset 0 and the Int at 4, fixedLength is 6, and the Text gets varIndex 0.
// The definition and map pages are taken now, so the table's data pages come after them.
bool Writer::beginTable(const QString& name, const QList<Column>& columns) {
    if (m_table && !endTable())
        return false;
    auto t = std::make_unique<TableState>();
    t->name = name;
    int number = 0;
    for (const Column& c : columns) {
        TableState::Col col;
        col.c = c;
        col.number = number++;
        if (isVariable(c.type)) {
            col.varIndex = t->varCount++;
        } else {
            col.fixedOffset = t->fixedLength;
            t->fixedLength += fixedSize(c.type);
        }
        t->cols.append(col);
    }
    t->tdefPage = allocPage();
    t->mapPage = allocPage();
    m_table = std::move(t);
    return true;
}

// Row layout: the column count, the fixed block, the variable data, and then, if there are
// variable columns, the end-of-data offset and the variable offsets in reverse. It closes with the
// variable count and the null mask, one bit per column, rounded up to whole bytes. A set bit means
// present, except for Bool, where the bit is the value itself.
QByteArray Writer::encodeRow(const TableState& t, const QVariantList& values, bool* ok) {
    *ok = false;
    // Nothing is encoded when the count differs, and the message names both counts.
    if (values.size() != t.cols.size()) {
        fail(QStringLiteral("row of %1 values for %2 columns in %3").arg(values.size()).arg(t.cols.size()).arg(t.name));
        return {};
    }
    const int n = int(t.cols.size());
    QByteArray fixed(t.fixedLength, '\0');
    QByteArray nullMask((n + 7) / 8, '\0');
    QList<QByteArray> var(t.varCount);
    QList<bool> varNull(t.varCount, true);
    for (int i = 0; i < n; ++i) {
        const auto& col = t.cols[i];
        const QVariant& v = values[i];
        const bool null = v.isNull();
        auto setBit = [&] { nullMask[col.number / 8] = char(nullMask[col.number / 8] | (1 << (col.number % 8))); };
        // A null Bool and a false Bool both leave the bit clear.
        if (col.c.type == Type::Bool) {
            if (!null && v.toBool())
                setBit();
            continue;
        }
        if (null)
            continue;
        setBit();
        char* f = fixed.data() + col.fixedOffset;
        bool good = true;
        switch (col.c.type) {
        // Only the low 8 bits reach the row; Int likewise keeps the low 16 bits.
        case Type::Byte: f[0] = char(v.toInt(&good)); break;
        case Type::Int: {
            const qint16 x = qint16(v.toInt(&good));
            std::memcpy(f, &x, 2);
            break;
        }
        case Type::Long:
        case Type::Counter: {
            const qint32 x = v.toInt(&good);
            std::memcpy(f, &x, 4);
            break;
        }
        case Type::Money: {
            qint64 x = 0;
            good = parseMoney(v, &x);
            std::memcpy(f, &x, 8);
            break;
        }
        case Type::Single: {
            const float x = v.toFloat(&good);
            std::memcpy(f, &x, 4);
            break;
        }
        case Type::Double: {
            const double x = v.toDouble(&good);
            std::memcpy(f, &x, 8);
            break;
        }
        case Type::Date: {
            const double x = toJetDate(v, &good);
            std::memcpy(f, &x, 8);
            break;
        }
        // Text gets no length head: its length follows from the offsets around it.
        case Type::Text: var[col.varIndex] = encodeText(v.toString()); break;
        case Type::Memo:
        case Type::Binary: {
            const QByteArray data = col.c.type == Type::Memo ? encodeText(v.toString()) : v.toByteArray();
            QByteArray head;
            // The 12-byte head is the length with the top bit set, then 8 zero bytes. For example,
            // 3 bytes of data give 0x80000003.
            append32(head, quint32(data.size()) | 0x80000000u); // stored inside the row
            append32(head, 0);
            append32(head, 0);
            var[col.varIndex] = head + data;
            break;
        }
        case Type::Bool: break;
        }
        // good turns false when a conversion or parseMoney fails. The message names the table and
        // the column, and the row is dropped.
        if (!good) {
            fail(QStringLiteral("bad value \"%1\" for %2.%3").arg(v.toString(), t.name, col.c.name));
            return {};
        }
        // A null variable column still gets an offset later but no bytes, so its offset equals the
        // next one.
        if (isVariable(col.c.type))
            varNull[col.varIndex] = false;
    }
    QByteArray row;
    append16(row, quint32(n));
    row += fixed;
    QList<int> offsets;
    // Offsets count from the row's start. A Long and a Text "Ab" give 2 + 4 bytes, the text at
    // offset 6, end-of-data 10, and then 10, 6, a variable count of 1 and one mask byte: 17 bytes
    // in all.
    for (int i = 0; i < t.varCount; ++i) {
        offsets.append(int(row.size()));
        if (!varNull[i])
            row += var[i];
    }
    if (t.varCount > 0) {
        const int eod = int(row.size());
        append16(row, quint32(eod));
        for (int i = t.varCount - 1; i >= 0; --i)
            append16(row, quint32(offsets[i]));
    }
    // The variable count is written even when it is 0.
    append16(row, quint32(t.varCount));
    row += nullMask;
    *ok = true;
    return row;
}

// The longest row allowed is 4082 − 2 = 4080 bytes. When the open page lacks room, it is written
// out and a new page number is taken, so each table's data pages are numbered in the order they
// fill. Counter columns raise nextAuto to the largest value + 1: values 5 and 3 give 6.
bool Writer::addRow(const QVariantList& values) {
    if (!m_table)
        return fail(QStringLiteral("row before any table"));
    TableState& t = *m_table;
    bool ok = false;
    const QByteArray row = encodeRow(t, values, &ok);
    if (!ok)
        return false;
    if (row.size() + 2 > kPage - kDataHeader)
        return fail(QStringLiteral("row too long for one page in %1").arg(t.name));
    if (t.page && t.page->freeSpace() < row.size() + 2 && !flushData())
        return false;
    if (!t.page) {
        t.page = std::make_unique<Page>(t.tdefPage);
        t.dataPages.append(allocPage());
    }
    t.page->add(row);
    ++t.rows;
    for (int i = 0; i < t.cols.size(); ++i)
        if (t.cols[i].c.type == Type::Counter && !values[i].isNull())
            t.nextAuto = std::max(t.nextAuto, quint32(values[i].toUInt() + 1));
    return true;
}

// Writes the open page to the number it was given when it was opened, then drops it so that the
// next row opens a fresh page. With no open page there is nothing to write.
bool Writer::flushData() {
    TableState& t = *m_table;
    if (!t.page)
        return true;
    const bool ok = writePage(t.dataPages.last(), t.page->bytes);
    // The page is dropped even when the write failed.
    t.page.reset();
    return ok;
}

// Builds the definition: a 63-byte head, a 25-byte entry per column, then each name as a byte
// length and UTF-16 text, ending with 0xFFFF. finish adds the free space and pads it to a page.
QByteArray Writer::tableDefinition(const TableState& t, int usageRow) const {
    QByteArray b(63, '\0');
    b[0] = 0x02;
    b[1] = 0x01;
    put32(b, 16, t.rows);
    put32(b, 20, t.nextAuto);
    b[24] = 0x01;
    b[40] = char(t.system ? 0x53 : 0x4e);
    put16(b, 41, quint32(t.cols.size()));
    put16(b, 43, quint32(t.varCount));
    put16(b, 45, quint32(t.cols.size()));
    // The usage page number goes in the high bytes and the row in the low byte: usage row 2 on
    // page 1 gives 0x102.
    const quint32 mapPointer = quint32(kUsagePage) << 8 | quint32(usageRow);
    put32(b, 55, mapPointer);
    put32(b, 59, mapPointer);
    for (const auto& col : t.cols) {
        QByteArray e(25, '\0');
        e[0] = char(typeCode(col.c.type));
        put16(e, 5, quint32(col.number));
        put16(e, 7, quint32(col.varIndex));
        put16(e, 9, quint32(col.number));
        if (col.c.type == Type::Text || col.c.type == Type::Memo)
            put16(e, 11, 0x409); // general sort order
        // Variable columns get 0x02 and fixed ones 0x03. A Counter adds 0x04, and a Bool is always
        // just 0x01.
        int flags = isVariable(col.c.type) ? 0x02 : 0x03;
        if (col.c.type == Type::Counter)
            flags |= 0x04;
        if (col.c.type == Type::Bool)
            flags = 0x01;
        e[15] = char(flags);
        if (col.c.type == Type::Text || col.c.type == Type::Memo)
            e[16] = 0x01; // compressed Unicode allowed
        put16(e, 21, quint32(col.fixedOffset));
        // Text size is in characters, stored as two bytes each (size 50 gives 100). Memo and
        // Binary give 0.
        put16(e, 23, quint32(col.c.type == Type::Text ? col.c.size * 2 : fixedSize(col.c.type)));
        b += e;
    }
    for (const auto& col : t.cols) {
        QByteArray name;
        for (QChar c : col.c.name)
            append16(name, c.unicode());
        append16(b, quint32(name.size()));
        b += name;
    }
    append16(b, 0xffff);
    // The length counts every byte after the first eight, so it is set only once everything has
    // been appended.
    put32(b, 8, quint32(b.size() - 8));
    return b;
}

// Writes the last data page, then a map with bit p % 8 of byte 4 + p / 8 set for each data page p.
// Page 5 sets bit 5 of byte 4, and page 12 sets bit 4 of byte 5. The state then moves to m_done,
// which leaves no open table.
bool Writer::endTable() {
    TableState& t = *m_table;
    if (!flushData())
        return false;
    QByteArray map(kPage, '\0');
    map[0] = 0x05;
    map[1] = 0x01;
    for (int p : t.dataPages)
        map[4 + p / 8] = char(map[4 + p / 8] | (1 << (p % 8)));
    if (!writePage(t.mapPage, map))
        return false;
    m_done.push_back(std::move(m_table));
    return true;
}

// Closes any open table, then builds the catalogue as one more table with its definition forced
// onto page 2. It holds a row for itself and one per user table, each pointing at that table's
// definition page. After that come the usage page, every definition and the header. Only then is
// the file sized and closed.
bool Writer::finish() {
    if (m_table && !endTable())
        return false;
    if (!m_error.isEmpty())
        return false;
    // The object catalogue: one row per table, itself included, under the definition on page 2.
    std::vector<std::unique_ptr<TableState>> tables = std::move(m_done);
    const QList<Column> catalogCols = {
        {QStringLiteral("Id"), Type::Long},        {QStringLiteral("ParentId"), Type::Long},
        {QStringLiteral("Name"), Type::Text, 128}, {QStringLiteral("Type"), Type::Int},
        {QStringLiteral("Flags"), Type::Long},     {QStringLiteral("LvProp"), Type::Binary}};
    const int keepPages = m_pages;
    if (!beginTable(QStringLiteral("MSysObjects"), catalogCols))
        return false;
    // beginTable took two pages for the catalogue. Going back to the saved count frees both, so no
    // page is left unused, and only the map page is taken again.
    m_pages = keepPages; // the catalogue's definition lives on page 2, not on a page of its own
    m_table->tdefPage = kCatalogPage;
    m_table->mapPage = allocPage();
    m_table->system = true;
    if (!addRow({kCatalogPage, 0x0F000000, QStringLiteral("MSysObjects"), 1, qint32(0x80000002u), QVariant()}))
        return false;
    for (const auto& t : tables)
        if (!addRow({t->tdefPage, 0x0F000000, t->name, 1, 0, QVariant()}))
            return false;
    if (!endTable())
        return false;
    // The catalogue's state is the last one endTable put in m_done. Moving it to the front gives
    // it usage row 0.
    tables.insert(tables.begin(), std::move(m_done.back()));

    // One 5-byte record per table, the catalogue first: 0x01 followed by the map page number. Each
    // record's slot index becomes that table's usageRow.
    Page usage(0);
    QList<int> usageRows;
    for (const auto& t : tables) {
        QByteArray record(1, char(0x01));
        append32(record, quint32(t->mapPage));
        usageRows.append(usage.add(record));
    }
    if (!writePage(kUsagePage, usage.bytes))
        return false;
    for (size_t i = 0; i < tables.size(); ++i) {
        QByteArray def = tableDefinition(*tables[i], usageRows[int(i)]);
        if (def.size() > kPage)
            return fail(QStringLiteral("definition of %1 longer than a page").arg(tables[i]->name));
        // The free space is what the page leaves after the definition and 8 more bytes: a 200-byte
        // definition gives 4096 − 200 − 8 = 3888.
        put16(def, 2, quint32(kPage - def.size() - 8));
        def.resize(kPage, '\0');
        if (!writePage(tables[i]->tdefPage, def))
            return false;
    }
    // The version byte and the two 16-bit settings are placed first. rc4 then masks bytes 0x18 to
    // 0x97, so the settings at 0x3c and 0x6e are stored masked.
    QByteArray header(kPage, '\0');
    header[1] = 0x01;
    std::memcpy(header.data() + 4, "Standard Jet DB", 15);
    header[0x14] = 0x01; // Jet 4
    put16(header, 0x3c, 1252);
    put16(header, 0x6e, 0x409);
    rc4(header, 0x18, 128);
    if (!writePage(0, header))
        return false;
    // Sets the length to m_pages × 4096, so the file ends exactly at the last page handed out.
    if (!m_file.resize(qint64(m_pages) * kPage))
        return fail(m_file.errorString());
    m_file.close();
    return true;
}

namespace {

// A backslash before 't' or 'n' gives a tab or a newline. Before any other character, that
// character is kept as it is, so "\\" gives "\". A backslash at the very end is kept.
QString unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == QLatin1Char('t')   ? QChar(QLatin1Char('\t'))
                   : n == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                           : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// Reads the description line by line. begin creates the current table at its first row line, or at
// the end of the input for the last table declared, so a table's column lines must come before its
// rows. Any error stops at once and fills *error, either with the bad line or with the writer's
// message.
bool WriteFromDescription(const QString& description, const QString& path, QString* error) {
    static const QHash<QString, Type> types = {
        {QStringLiteral("bool"), Type::Bool},       {QStringLiteral("byte"), Type::Byte},
        {QStringLiteral("int"), Type::Int},         {QStringLiteral("long"), Type::Long},
        {QStringLiteral("counter"), Type::Counter}, {QStringLiteral("money"), Type::Money},
        {QStringLiteral("single"), Type::Single},   {QStringLiteral("double"), Type::Double},
        {QStringLiteral("date"), Type::Date},       {QStringLiteral("text"), Type::Text},
        {QStringLiteral("memo"), Type::Memo},       {QStringLiteral("binary"), Type::Binary}};
    Writer w;
    if (!w.open(path)) {
        *error = w.errorString();
        return false;
    }
    QString table;
    QList<Column> cols;
    bool begun = false;
    // true when the table is already begun, or when no table has been named yet.
    auto begin = [&] {
        if (begun || table.isEmpty())
            return true;
        begun = true;
        return w.beginTable(table, cols);
    };
    const QStringList lines = description.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        QString line = raw;
        // Lines ending in CR LF are read like lines ending in LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        bool ok = true;
        if (line.startsWith(QLatin1String("table "))) {
            table = line.mid(6).trimmed();
            cols.clear();
            begun = false;
        } else if (line.startsWith(QLatin1String("column "))) {
            // The fields are split on runs of spaces. The size defaults to 50, as in Column, and a
            // missing or unknown type ends the parse.
            const QStringList p = line.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (p.size() < 2 || !types.contains(p[1])) {
                *error = QStringLiteral("bad column line: %1").arg(line);
                return false;
            }
            cols.append({p[0], types.value(p[1]), p.size() > 2 ? p[2].toInt() : 50});
        } else if (line.startsWith(QLatin1String("row"))) {
            ok = begin();
            QVariantList values;
            // mid(4) skips "row" and the one character after it. "row\t1\tAb" gives the values "1"
            // and "Ab", and the value count is checked later by the writer.
            const QStringList parts = line.mid(4).split(QLatin1Char('\t'));
            for (int i = 0; ok && i < parts.size(); ++i) {
                if (parts[i] == QLatin1String("\\N")) {
                    values.append(QVariant());
                } else if (i < cols.size() && cols[i].type == Type::Binary) {
                    values.append(QByteArray::fromHex(parts[i].toLatin1()));
                } else {
                    values.append(unescape(parts[i]));
                }
            }
            ok = ok && w.addRow(values);
        } else {
            *error = QStringLiteral("bad line: %1").arg(line);
            return false;
        }
        if (!ok) {
            *error = w.errorString();
            return false;
        }
    }
    // begin here creates the last table if it got no row lines, and finish then closes it.
    if (!begin() || !w.finish()) {
        *error = w.errorString();
        return false;
    }
    return true;
}

} // namespace MdbWriter
