/*
 * Turns a delimited text into rows of one table. The constructor keeps the ticked column
 * specifications. Load (or LoadFile) then splits every record, converts each field by its
 * specification and resolves categories and sales locations into ids. Write inserts the kept rows
 * in a single transaction, so Load must succeed first: a failed Load keeps no rows. Each row
 * carries its source line, so errors from either step read "Line n: ..." through LineMessage. For
 * Item, cost, quantity and sales locations are held aside and written after the row, through the
 * stock engine and itemsalesloc.
 */
#include "backoffice/items/DataImport.h"

#include "backoffice/workers/Workers.h"

#include "core/choose/CheckListItems.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/StockEngine.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/DelimitedReader.h"
#include "core/text/Tr.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <memory>

namespace DataImport {

namespace {

// Specifications of the item-only fields. They have no type part, and loadRecord recognises them
// by name before the table's columns are searched, so the item table need not have such columns.
const QString kItemCatName = QStringLiteral("itemcatname");
const QString kCost = QStringLiteral("cost");
const QString kOnhQty = QStringLiteral("onhqty");
const QString kSalesLoc = QStringLiteral("salesloc");

bool Is(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A number as people type it: digits with an optional sign, decimal separator and grouping; nothing
// else, so "abc" or "12 kg" is refused instead of read as 0 or 12.
bool LooksNumeric(const QString& text, bool whole) {
    const QLocale locale;
    bool digit = false;
    // Only ASCII digits count, a sign only at position 0, and separators only when whole is false.
    // So "-1,234.5" passes as a number but not as a whole number, "12 kg" fails at the space, and
    // "-" alone fails because no digit was seen.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        else if (!whole && (c == QLatin1Char('.') || c == QLatin1Char(',') || c == locale.decimalPoint().front() ||
                            c == locale.groupSeparator().front()))
            continue;
        else
            return false;
    }
    return digit;
}

QVariant ReadNumber(const QString& text, bool whole) {
    // The message is built once so that a refusal by the shape check and a refusal by the parser
    // give the same text.
    const QString message =
        whole ? Tr(8102, "\"%1\" is not a whole number").arg(text) : Tr(8103, "\"%1\" is not a number").arg(text);
    if (!LooksNumeric(text, whole))
        throw ImportError(message);
    try {
        if (whole)
            return POSUtils::ParseInteger(text);
        return POSUtils::ParseNumber(text);
    } catch (const std::exception&) {
        throw ImportError(message);
    }
}

// Reads a query whose first column is the id and second the name into (name, id) pairs in query
// order. The callers order by id, so a first-match search by name finds the lowest id when names
// repeat.
QVector<std::pair<QString, int>> NameIds(Db::Database& db, const QString& sql) {
    QVector<std::pair<QString, int>> list;
    QSqlQuery q = Db::Sql::select(db, sql);
    while (q.next())
        list.append({q.value(1).toString(), q.value(0).toInt()});
    return list;
}

} // namespace

QString LineMessage(int line, const QString& message) {
    QString text = Tr(8104, "Line %d: %s");
    text.replace(QLatin1String("%d"), QString::number(line));
    return text.replace(QLatin1String("%s"), message);
}

ColumnSpec ParseColumnSpec(const QString& spec) {
    // value() returns an empty string for a missing part. So "code,string,20" gives field "code",
    // type "string" and length 20, while "itemcatname" gives an empty type and length 0. The type
    // is lower-cased so loadRecord can compare it exactly.
    const QStringList parts = spec.split(QLatin1Char(','));
    ColumnSpec c;
    c.field = parts.value(0).trimmed();
    c.type = parts.value(1).trimmed().toLower();
    const QString length = parts.value(2).trimmed();
    if (!length.isEmpty()) {
        bool ok = false;
        c.length = length.toInt(&ok);
        if (!ok)
            throw ImportError(
                Tr(8105, "The length \"%1\" of the column %2 is not a whole number").arg(length, c.field));
    }
    return c;
}

void BuildItemColumns(TCheckBoxListItems& items, const ItemCaptions& captions) {
    // Each entry's value is its specification, and the last argument is whether it starts ticked.
    // With no category caption, the two category entries read "Category Code" and "Category Name".
    const auto cap = [](const QString& given, const QString& fallback) { return given.isEmpty() ? fallback : given; };
    const QString category = cap(captions.category, QStringLiteral("Category"));
    items.AddItem(cap(captions.code, QStringLiteral("Code:")), QStringLiteral("code,string,20"), true);
    items.AddItem(cap(captions.barcode, QStringLiteral("Barcode:")), QStringLiteral("barcode,string,50"), false);
    items.AddItem(cap(captions.name, QStringLiteral("Name:")), QStringLiteral("name,string,100"), true);
    items.AddItem(cap(captions.price, QStringLiteral("Price:")), QStringLiteral("price,float"), true);
    items.AddItem(cap(captions.note, QStringLiteral("Note:")), QStringLiteral("note,string,150"), true);
    items.AddItem(category + QStringLiteral(" Code"), QStringLiteral("itemcatid,integer"), false);
    items.AddItem(category + QStringLiteral(" Name"), kItemCatName, false);
    items.AddItem(cap(captions.modifierCategory, QStringLiteral("Modifier Category:")),
                  QStringLiteral("modcatid,integer"), false);
    items.AddItem(cap(captions.askForPrice, QStringLiteral("Ask for price")), QStringLiteral("askforprice,boolean"),
                  false);
    if (POSUtils::ProductFlavour() == 0) {
        items.AddItem(cap(captions.flagged, QStringLiteral("Flagged")), QStringLiteral("flagged,boolean"), false);
        items.AddItem(cap(captions.chooseHostess, QStringLiteral("Choose hostess")),
                      QStringLiteral("choosehostess,boolean"), false);
    }
    items.AddItem(cap(captions.nonTaxable, QStringLiteral("Non-Taxable")), QStringLiteral("nontaxable,boolean"), false);
    const auto& settings = POSUtils::Settings();
    // Slot 0 maps to applytax and slot n to applytax(n+1), so the six slots give applytax,
    // applytax2 … applytax6. Each is captioned by its tax name, and a slot whose CalcTax is off
    // offers no column.
    for (int n = 0; n < 6; ++n) {
        if (!settings.CalcTax[n])
            continue;
        const QString field = n == 0 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(n + 1);
        items.AddItem(settings.TaxName[n], field + QStringLiteral(",boolean"), false);
    }
    // The three extras come last, with fixed captions and no type part.
    items.AddItem(QStringLiteral("Cost"), kCost, false);
    items.AddItem(QStringLiteral("Qty"), kOnhQty, false);
    items.AddItem(QStringLiteral("Sales Locations"), kSalesLoc, false);
}

TDataImporter::TDataImporter(Db::Database& db, const QString& table, const TCheckBoxListItems& columns)
    : m_db(db), m_table(table.trimmed().toUpper()), m_isItem(Is(table.trimmed(), QStringLiteral("Item"))) {
    for (int i = 0; i < columns.Count(); ++i) {
        const TCheckListItem& item = columns.GetItem(i);
        if (item.checked)
            m_specs.append(item.value.toString());
    }
}

TDataImporter::~TDataImporter() = default;

// A failed read after a successful open gives the same message as a failed open.
bool TDataImporter::LoadFile(const QString& fileName, QChar separator, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Tr(5180, "Cannot open file %1").arg(fileName) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = Tr(5180, "Cannot open file %1").arg(fileName) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return Load(DelimitedText::DecodeText(bytes), separator, error);
}

bool TDataImporter::Load(const QString& text, QChar separator, QString* error) {
    // Results are reset first, so a repeated or failed Load never leaves rows or warnings from an
    // earlier text.
    m_rows.clear();
    m_warnings.clear();
    const DelimitedText::ReadResult read = DelimitedText::ReadRecords(text);
    m_lineCount = read.lineCount;
    int line = 0;
    try {
        // Table and field names are never taken from the file: only the caller's columns that the table has.
        m_tableColumns.clear();
        // Firebird catalogue names are fixed-width, hence the trim. An empty result means the
        // table name is unknown.
        QSqlQuery q = Db::Sql::select(
            m_db, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = ?"),
            {m_table});
        while (q.next())
            m_tableColumns.append(q.value(0).toString());
        if (m_tableColumns.isEmpty())
            throw ImportError(Tr(8106, "The table %1 does not exist").arg(m_table));
        // Categories and sales locations are read once per Load, not once per record.
        m_categories = NameIds(m_db, QStringLiteral("select itemcatid, name from itemcat order by itemcatid"));
        m_salesLocations = NameIds(m_db, QStringLiteral("select saleslocid, name from salesloc order by saleslocid"));
        // line follows the record being checked so the catch can prefix it. It stays 0 for errors
        // before the first record, which are shown bare.
        for (const DelimitedText::Record& record : read.records) {
            line = record.line;
            loadRecord(record.line, record.text, separator);
        }
        // The unclosed quote is reported only after all complete records passed, so an earlier bad
        // record is reported instead.
        if (read.unclosedQuoteLine > 0) {
            line = read.unclosedQuoteLine;
            throw ImportError(Tr(8100, "The quote is not closed"));
        }
    } catch (const ImportError& e) {
        // Keeping no rows on failure makes RecordCount 0, and a following Write inserts nothing.
        m_rows.clear();
        if (error)
            *error = line > 0 ? LineMessage(line, e.message()) : e.message();
        return false;
    } catch (const Db::SqlError& e) {
        m_rows.clear();
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

void TDataImporter::loadRecord(int line, const QString& text, QChar separator) {
    // Field i belongs to ticked specification i. An empty field is skipped, which leaves that
    // column out of the row's insert.
    const QStringList fields = DelimitedText::SplitFields(text, separator, static_cast<int>(m_specs.size()));
    Row row;
    row.line = line;
    for (int i = 0; i < m_specs.size(); ++i) {
        const QString& value = fields.at(i);
        if (value.isEmpty())
            continue;
        // The specification is parsed per field, so a bad length is reported at the first line
        // that fills that column.
        const ColumnSpec spec = ParseColumnSpec(m_specs.at(i));
        if (m_isItem && Is(spec.field, kCost)) {
            row.extras = true;
            row.cost = ReadNumber(value, false).toDouble();
            continue;
        }
        if (m_isItem && Is(spec.field, kOnhQty)) {
            row.extras = true;
            row.qty = ReadNumber(value, false).toDouble();
            continue;
        }
        if (m_isItem && Is(spec.field, kSalesLoc)) {
            row.extras = true;
            // Names are split on commas and matched ignoring case. "Bar, Patio,bar" links Bar
            // once: the second match finds an id already held. An unknown name only adds a
            // warning.
            for (const QString& part : value.split(QLatin1Char(','))) {
                const QString name = part.trimmed();
                if (name.isEmpty())
                    continue;
                const auto found = std::find_if(m_salesLocations.cbegin(), m_salesLocations.cend(),
                                                [&](const auto& s) { return Is(s.first, name); });
                if (found == m_salesLocations.cend())
                    m_warnings.append(Tr(8107, "Sales location: %1 not found").arg(name));
                else if (!row.salesLocIds.contains(found->second))
                    row.salesLocIds.append(found->second);
            }
            continue;
        }
        if (m_isItem && Is(spec.field, kItemCatName)) {
            // The category name must match exactly. An unmatched name is no error: ITEMCATID is
            // still added, holding the int-typed variant made here.
            QVariant id(QMetaType::fromType<int>());
            for (const auto& c : m_categories)
                if (c.first == value) { // exact, with letter case
                    id = c.second;
                    break;
                }
            row.columns.append(QStringLiteral("ITEMCATID"));
            row.values.append(id);
            continue;
        }
        // The column is found ignoring case but stored as the catalogue spells it. That is why
        // LOGIN, NAME or PRICE can be found by upper-case name later.
        const auto column = std::find_if(m_tableColumns.cbegin(), m_tableColumns.cend(),
                                         [&](const QString& c) { return Is(c, spec.field); });
        if (column == m_tableColumns.cend())
            throw ImportError(Tr(8108, "The table %1 has no column %2").arg(m_table, spec.field));
        // Two ticked specifications naming the same table column refuse the line.
        if (row.columns.contains(*column))
            throw ImportError(Tr(8109, "The column %1 is ticked twice").arg(spec.field));
        QVariant v;
        // A string with a length is cut to it, so with length 20 a 25-character value keeps its
        // first 20 characters. A string without a length, or an empty type, keeps the text as it
        // is.
        if (spec.type == QLatin1String("integer"))
            v = ReadNumber(value, true);
        else if (spec.type == QLatin1String("float"))
            v = ReadNumber(value, false);
        else if (spec.type == QLatin1String("boolean"))
            v = DM::FlagParamText(value);
        else if (spec.type == QLatin1String("string") && spec.length >= 1)
            v = value.left(spec.length);
        else
            v = value;
        row.columns.append(*column);
        row.values.append(v);
    }
    // Cost, quantity and sales locations add no column, so a line holding only those is refused as
    // well.
    if (row.columns.isEmpty())
        throw ImportError(Tr(8101, "The line holds no value for a column of the table"));
    // A worker without a login could never log on; the workers page refuses one as well.
    if (m_table == QLatin1String("WORKER")) {
        const qsizetype login = row.columns.indexOf(QStringLiteral("LOGIN"));
        if (login < 0 || row.values.at(login).toString().isEmpty())
            throw ImportError(FieldRules::EmptyLoginMessage());
    }
    m_rows.append(row);
}

bool TDataImporter::Write(const std::function<bool(int)>& progress, QString* error, bool* cancelled) {
    if (cancelled)
        *cancelled = false;
    // The lookup of existing items runs only for Item and only when the preference forbids
    // duplicates.
    const bool findDuplicates = m_isItem && Preferences::Prefs()->ForbidDupItemsOnImport;
    int line = 0;
    try {
        Db::Transaction tx(m_db);
        std::unique_ptr<Services::IStockEngine> engine;
        // One prepared insert per set of columns: most files give the same columns on every line.
        QHash<QString, std::shared_ptr<Db::Statement>> inserts;
        for (int n = 0; n < m_rows.size(); ++n) {
            // progress gets the 0-based index before row n is touched, so a cancel never leaves a
            // row half written.
            if (progress && !progress(n)) {
                if (cancelled)
                    *cancelled = true;
                return false; // the scope rolls back
            }
            const Row& row = m_rows.at(n);
            line = row.line;
            QVariant itemId;
            // A row with NAME "Tea" and CODE "T1" queries "... where NAME=:NAME or CODE=:CODE". A
            // row with none of the three columns filled does no lookup and is inserted.
            if (findDuplicates) {
                QStringList terms;
                Db::Params params;
                for (const char* name : {"NAME", "CODE", "BARCODE"}) {
                    const qsizetype i = row.columns.indexOf(QLatin1String(name));
                    if (i < 0 || row.values.at(i).toString().isEmpty())
                        continue;
                    terms << QStringLiteral(" %1=:%1").arg(QLatin1String(name));
                    params.add(QLatin1String(name), row.values.at(i));
                }
                if (!terms.isEmpty()) {
                    itemId = Db::Sql::value(m_db,
                                            QStringLiteral("select first 1 itemid from item where") +
                                                terms.join(QStringLiteral(" or ")),
                                            params);
                    // A matched item is not inserted again. Only its price changes, and only when
                    // PRICE was ticked; the row's extras then apply to that matched item.
                    const qsizetype price = row.columns.indexOf(QLatin1String("PRICE"));
                    if (itemId.isValid() && price >= 0)
                        Db::Sql::exec(
                            m_db, QStringLiteral("update item set price=:price where itemid=:itemid"),
                            {{QStringLiteral("price"), row.values.at(price)}, {QStringLiteral("itemid"), itemId}});
                }
            }
            // A worker the log-on could not tell from another (one already stored, or an earlier line of
            // this file, written in this transaction) is refused as the Workers page refuses it.
            if (m_table == QLatin1String("WORKER")) {
                const auto text = [&row](const char* column) {
                    const qsizetype i = row.columns.indexOf(QLatin1String(column));
                    return i < 0 ? QString() : row.values.at(i).toString();
                };
                const QString clash = Workers::LogonClashMessage(m_db, QVariant(), text("LOGIN"), text("PWD"),
                                                                 Preferences::Prefs()->LoginByPasswordOnly);
                if (!clash.isEmpty())
                    throw ImportError(clash);
            }
            if (!itemId.isValid()) {
                QStringList names;
                for (const QString& c : row.columns)
                    names << QLatin1Char(':') + c;
                // RETURNING is asked only when the row's extras need the new item id.
                const bool returning = m_isItem && row.extras;
                const QString sql =
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(m_table, row.columns.join(QLatin1Char(',')), names.join(QLatin1Char(','))) +
                    (returning ? QStringLiteral(" RETURNING ITEMID") : QString());
                // The statement is cached by its SQL text, so rows with the same columns and the
                // same RETURNING choice share one prepared insert.
                std::shared_ptr<Db::Statement>& st = inserts[sql];
                if (!st)
                    st = std::make_shared<Db::Statement>(m_db, sql);
                Db::Params params;
                for (int i = 0; i < row.columns.size(); ++i)
                    params.add(row.columns.at(i), row.values.at(i));
                st->exec(params);
                if (returning) {
                    if (!st->query().next())
                        throw Db::SqlError(QStringLiteral("The insert returned no key."), sql);
                    itemId = st->query().value(0);
                    // The returned row is released so the cached statement can run again for the
                    // next row.
                    st->query().finish();
                }
            }
            if (!row.extras)
                continue;
            // The engine is made on the first row with extras. Without it, or when it is
            // unavailable, the whole import fails and nothing is committed.
            if (!engine) {
                engine = Services::StockEngineMaker()(m_db);
                if (!engine || !engine->available())
                    throw ImportError(Tr(8110, "Stock cannot be recorded: the stock engine is not available"));
            }
            // The sign of the quantity picks one of two movement codes. Quantity and cost are 0
            // when the line left them empty.
            engine->AddInvChange(itemId.toInt(), row.qty >= 0 ? 14 : 15, row.qty, 0, row.cost, QString(), QDateTime());
            for (int salesLocId : row.salesLocIds)
                Db::Sql::exec(
                    m_db, QStringLiteral("insert into itemsalesloc (itemid,saleslocid)  values (:itemid,:saleslocid)"),
                    {{QStringLiteral("itemid"), itemId}, {QStringLiteral("saleslocid"), salesLocId}});
        }
        // line is reset so that a commit error is not blamed on the last row.
        line = 0;
        QString commitError;
        if (!tx.commit(&commitError))
            throw Db::SqlError(commitError);
    } catch (const ImportError& e) {
        if (error)
            *error = line > 0 ? LineMessage(line, e.message()) : e.message();
        return false;
    } catch (const Db::SqlError& e) {
        if (error)
            *error = line > 0 ? LineMessage(line, e.message()) : e.message();
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = line > 0 ? LineMessage(line, QString::fromLocal8Bit(e.what())) : QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

} // namespace DataImport
