/*
 * Handles the vendor documents (purchase orders, receiving vouchers and return vouchers) stored in
 * VOrder, with their lines in VOItem. A document is created open with the next code for its type,
 * and it is edited through the header and line functions, which refuse to change a closed
 * document. Recalculate rebuilds the figures from the lines, and CloseVOrder then marks the
 * document closed and posts its lines to stock through the stock engine. DeleteVOrder reverses
 * that posting when the document was closed. Copy and import add documents and lines in one
 * transaction each, and the text helpers give translated captions and messages.
 */
#include "backoffice/purchasing/VOrderDoc.h"

#include "backoffice/items/DataImport.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/ConvertError.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPrompts.h"
#include "core/services/StockEngine.h"
#include "core/state/Settings.h"
#include "core/text/DelimitedReader.h"
#include "core/text/Tr.h"

#include <QFile>
#include <QSqlQuery>

namespace VOrders {

namespace {

// Converts the SQL text and column names, which are all Latin-1.
QString vs(const char* s) { return QString::fromLatin1(s); }

// Flag columns count as set only when they hold "1" after trimming; any other value, null
// included, is false.
bool flag(const QVariant& v) { return v.toString().trimmed() == QLatin1String("1"); }

// A null amount reads as 0.0.
double money(const QVariant& v) { return v.isNull() ? 0.0 : Db::DecimalValue(v); }

// The null carries the string type, so the database gets a typed null for an empty text.
QVariant nullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

QVariant nullIfInvalid(const QDateTime& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

// This maps a transaction result to an Outcome. Success gives Done. A failure with no message,
// where the work returned false on its own, gives Nothing. A failure with a message gives Failed
// and copies the message to *error when error is given.
Outcome finish(bool ok, const QString& failure, QString* error) {
    if (ok)
        return Outcome::Done;
    if (failure.isEmpty())
        return Outcome::Nothing;
    if (error)
        *error = failure;
    return Outcome::Failed;
}

// The next number of a type; called inside the transaction of the insert that uses it.
int nextCode(Db::Database& db, int type) {
    // This numbers each type separately: codes 1, 2 and 5 of a type give 6, and a type with no
    // documents starts at 1.
    return Db::Sql::value(db, vs("select coalesce(max(code), 0) + 1 from VOrder where ordertype=?"), {type}).toInt();
}

// The vendor is left-joined, so a document without a vendor still reads and its vendor fields come
// back empty. The column positions 0 to 26 are the indexes ReadVOrder reads.
const char* const kHeaderColumns =
    "select v.vorderid, v.ordertype, v.code, v.status, v.workerid, v.vendorid, v.sdate, v.notes, v.subtotal, "
    "v.disc_perc, v.discount, v.freight, v.fee, v.tax1, v.tax2, v.tax3, v.tax4, v.tax5, v.tax6, v.total, "
    "d.company, d.fname, d.lname, d.street1, d.street2, d.zip, d.city "
    "from VOrder v left join Vendor d on d.vendorid = v.vendorid where v.vorderid=?";

} // namespace

QString Header::vendorName() const {
    // A company name that is only spaces is passed over, and the person's first and last names are
    // used instead.
    if (!company.trimmed().isEmpty())
        return company;
    if (fname.isEmpty() && lname.isEmpty())
        return QString();
    // When only one of the two names is set, the result keeps the space next to it.
    return fname + QLatin1Char(' ') + lname;
}

QString Line::name() const {
    // A line with a serial reads as the item name, then ". ", then the "Serial #:" label, then a
    // space and the serial.
    if (serial.isEmpty())
        return itemName;
    return itemName + vs(". ") + Tr(583, "Serial #:") + QLatin1Char(' ') + serial;
}

// ---- Documents

int NewVOrder(Db::Database& db, int type) {
    // This creates an open document (status 0) dated today at midnight, and the code is taken
    // inside the same transaction as the insert.
    int id = 0;
    QString error;
    const bool ok = Db::TryInTransaction(
        db,
        [&] {
            const QDateTime today(QDate::currentDate(), QTime(0, 0));
            id = Db::Sql::insertReturning(db,
                                          vs("insert into VOrder (ordertype,sdate,code,status) "
                                             "values (?,?,?,0) returning vorderid"),
                                          {type, today, nextCode(db, type)}, vs("VORDERID"))
                     .toInt();
        },
        &error);
    // A failure is thrown as Db::SqlError carrying the transaction's message, so no id of 0 is
    // ever returned as a success.
    if (!ok)
        throw Db::SqlError(error, QString());
    return id;
}

Header ReadVOrder(Db::Database& db, int vorderId) {
    Header h;
    QSqlQuery q = Db::Sql::select(db, vs(kHeaderColumns), {vorderId});
    // An unknown id returns a default Header; CopyVOrder treats vorderId 0 as no document.
    if (!q.next())
        return h;
    h.vorderId = q.value(0).toInt();
    h.type = q.value(1).toInt();
    h.code = q.value(2).toInt();
    h.status = q.value(3).toInt();
    h.workerId = q.value(4).toInt();
    h.vendorId = q.value(5).toInt();
    h.sdate = q.value(6).toDateTime();
    h.notes = q.value(7).toString();
    h.subtotal = money(q.value(8));
    h.discPerc = q.value(9).toDouble();
    h.discount = money(q.value(10));
    h.freight = money(q.value(11));
    h.fee = money(q.value(12));
    // The six tax columns, tax1 to tax6, sit at positions 13 to 18.
    for (int n = 0; n < 6; ++n)
        h.tax[n] = money(q.value(13 + n));
    h.total = money(q.value(19));
    h.company = q.value(20).toString();
    h.fname = q.value(21).toString();
    h.lname = q.value(22).toString();
    h.street1 = q.value(23).toString();
    h.street2 = q.value(24).toString();
    h.zip = q.value(25).toString();
    h.city = q.value(26).toString();
    return h;
}

void StoreHeader(Db::Database& db, const Header& h) {
    // The status=0 condition makes a closed document's header unchangeable: the update then
    // touches no row, and nothing is reported.
    Db::Sql::exec(db,
                  vs("update VOrder set sdate=?, notes=?, subtotal=?, disc_perc=?, discount=?, freight=?, fee=?, "
                     "tax1=?, tax2=?, tax3=?, tax4=?, tax5=?, tax6=?, total=? where vorderid=? and status=0"),
                  {h.sdate, h.notes, h.subtotal, h.discPerc, h.discount, h.freight, h.fee, h.tax[0], h.tax[1], h.tax[2],
                   h.tax[3], h.tax[4], h.tax[5], h.total, h.vorderId});
}

// ---- Lines

QList<Line> ReadLines(Db::Database& db, int vorderId) {
    // The lines come in the order they were added (by voitemid), with the item's name, unit and
    // serialized flag joined in.
    QList<Line> lines;
    QSqlQuery q = Db::Sql::select(db,
                                  vs("select l.voitemid, l.itemid, i.name, l.serialn, l.expdate, l.qty, l.cost, "
                                     "u.name, i.serialized from VOItem l left join Item i on i.itemid = l.itemid "
                                     "left join InvUnit u on u.invunitid = i.invunitid where l.vorderid=? "
                                     "order by l.voitemid"),
                                  {vorderId});
    while (q.next()) {
        Line l;
        l.voitemId = q.value(0).toInt();
        l.itemId = q.value(1).toInt();
        l.itemName = q.value(2).toString();
        l.serial = q.value(3).toString();
        l.expDate = q.value(4).toDateTime();
        l.qty = q.value(5).toDouble();
        l.cost = money(q.value(6));
        l.unitName = q.value(7).toString();
        l.serialized = flag(q.value(8));
        lines.append(l);
    }
    return lines;
}

std::pair<double, double> LineDefaults(Db::Database& db, int itemId) {
    // The quantity and cost come from the latest line, on any document, that used the item.
    QSqlQuery q =
        Db::Sql::select(db, vs("select first 1 qty, cost from VOItem where itemid=? order by voitemid desc"), {itemId});
    // An item never ordered before starts at quantity 1 and cost 0.
    if (!q.next())
        return {1.0, 0.0};
    return {q.value(0).isNull() ? 1.0 : q.value(0).toDouble(), money(q.value(1))};
}

int InsertLine(Db::Database& db, int vorderId, int itemId, double qty, double cost, const QString& serial,
               const QDateTime& expDate) {
    // A line is added only to a document that exists and is still open; otherwise 0 is returned
    // and nothing is written.
    const QVariant status = Db::Sql::value(db, vs("select status from VOrder where vorderid=?"), {vorderId});
    if (!status.isValid() || status.toInt() != 0)
        return 0;
    return Db::Sql::insertReturning(db,
                                    vs("insert into VOItem (vorderid,itemid,qty,cost,serialn,expdate) "
                                       "values (?,?,?,?,?,?) returning voitemid"),
                                    {vorderId, itemId, qty, cost, nullIfEmpty(serial), nullIfInvalid(expDate)},
                                    vs("VOITEMID"))
        .toInt();
}

void SetLineQty(Db::Database& db, int voitemId, double qty) {
    // Unlike InsertLine, these line updates do not check the document's status.
    Db::Sql::exec(db, vs("update VOItem set qty=? where voitemid=?"), {qty, voitemId});
}

void SetLineCost(Db::Database& db, int voitemId, double cost) {
    Db::Sql::exec(db, vs("update VOItem set cost=? where voitemid=?"), {cost, voitemId});
}

void DeleteLine(Db::Database& db, int voitemId) {
    Db::Sql::exec(db, vs("delete from VOItem where voitemid=?"), {voitemId});
}

// ---- Figures

CalcSettings CalcSettings::FromProgram(bool netAmounts) {
    // Without preferences, taxes are not calculated automatically.
    CalcSettings s;
    const auto prefs = Preferences::Prefs();
    s.autoTaxes = prefs && prefs->AutoCalcTaxesOnPurchases;
    s.taxesIncluded = POSUtils::Settings().TaxesAreIncluded;
    s.taxes = TaxSetup::FromProgram(netAmounts);
    return s;
}

double LinesSubtotal(Db::Database& db, int vorderId) {
    const QVariant v =
        Db::Sql::value(db, vs("select sum(qty*cost) as subtotal from VOItem where vorderid=?"), {vorderId});
    // A document without lines sums to null, which gives 0.0; any other sum is rounded to money.
    return v.isValid() && !v.isNull() ? POSUtils::RoundMoney(Db::DecimalValue(v)) : 0.0;
}

QList<TaxItem> TaxItems(Db::Database& db, int vorderId) {
    // There is one item per item id, carrying the summed amount for that item and its tax flags,
    // so the tax rules see an item once even when it is on several lines.
    QList<TaxItem> items;
    QSqlQuery q = Db::Sql::select(
        db,
        vs("select sum(l.qty*l.cost), i.nondisc, i.nontaxable, i.applytax, i.applytax2, i.applytax3, i.applytax4, "
           "i.applytax5, i.applytax6 from VOItem l join Item i on i.itemid = l.itemid where l.vorderid=? "
           "group by l.itemid, i.nondisc, i.nontaxable, i.applytax, i.applytax2, i.applytax3, i.applytax4, "
           "i.applytax5, i.applytax6 order by l.itemid"),
        {vorderId});
    while (q.next()) {
        TaxItem t;
        t.amount = q.value(0).isNull() ? 0.0 : Db::DecimalValue(q.value(0));
        t.nondisc = flag(q.value(1));
        t.nontaxable = flag(q.value(2));
        for (int n = 0; n < 6; ++n)
            t.applyTax[n] = flag(q.value(3 + n));
        items.append(t);
    }
    return items;
}

double HeaderTotal(const Header& h, bool taxesIncluded) {
    return CalcTotal({h.subtotal, h.discount, h.freight, h.fee, h.tax, taxesIncluded});
}

void Recalculate(Db::Database& db, Header& h, const CalcSettings& s) {
    // The subtotal always starts from the lines, so earlier values on the header are replaced.
    h.subtotal = LinesSubtotal(db, h.vorderId);
    // With automatic taxes, the subtotal that the tax calculation returns replaces the line sum,
    // and only the taxes marked calcTax are overwritten. The others keep what the header held.
    if (s.autoTaxes) {
        const PurchaseTaxes taxes = CalcPurchaseTaxes(TaxItems(db, h.vorderId), h.discount, s.taxes);
        h.subtotal = POSUtils::RoundMoney(taxes.subtotal);
        for (int n = 0; n < 6; ++n)
            if (s.taxes.calcTax[n])
                h.tax[n] = taxes.tax[n];
    }
    // The total is taken last, from the figures just set.
    h.total = HeaderTotal(h, s.taxesIncluded);
}

// ---- Adding an item

int ChangeKind(int type) {
    // Only receiving and return vouchers have a change kind; every other type gives 0, and AddItem
    // then asks nothing.
    switch (type) {
    case ReceivingVoucher: return 3;
    case ReturnVoucher: return 13;
    default: return 0;
    }
}

bool ItemSerialized(Db::Database& db, int itemId) {
    return flag(Db::Sql::value(db, vs("select serialized from Item where itemid=?"), {itemId}));
}

int AddItem(Db::Database& db, Services::IOrderPrompts& prompts, int vorderId, int itemId, int flavour) {
    const QVariant type = Db::Sql::value(db, vs("select ordertype from VOrder where vorderid=?"), {vorderId});
    // An id with no document returns 0 and adds nothing.
    if (!type.isValid())
        return 0;
    auto [qty, cost] = LineDefaults(db, itemId);
    QString serial;
    QDateTime expDate;
    const int kind = ChangeKind(type.toInt());
    // The serial or expiration-date questions are asked only for the two voucher types and only
    // for flavour 1 or 3.
    if (kind != 0 && (flavour == 1 || flavour == 3)) {
        QSqlQuery q = Db::Sql::select(db, vs("select serialized, hasexpdate from Item where itemid=?"), {itemId});
        const bool serialized = q.next() && flag(q.value(0));
        // q.isValid() is false when the item was not found, so a missing item has neither a serial
        // nor a date.
        const bool hasExpDate = q.isValid() && flag(q.value(1));
        if (serialized) {
            // A serialized item always gets quantity 1, whatever the last line held.
            qty = 1;
            const std::optional<QString> answer = prompts.AskSerialNumber(itemId, kind);
            // Cancelling the question adds no line and returns 0.
            if (!answer)
                return 0;
            serial = *answer;
        } else if (hasExpDate) {
            const std::optional<QDateTime> answer = prompts.AskExpirationDate(itemId, kind);
            if (!answer)
                return 0;
            expDate = *answer;
        }
    }
    return InsertLine(db, vorderId, itemId, qty, cost, serial, expDate);
}

// ---- Stock

void PostStock(Db::Database& db, Services::IStockEngine& engine, int vorderId, bool reverse, bool spread) {
    // The stock entry's kind and sign depend on the document type and the direction. For example,
    // a receiving line of 4 posts +4 and its reversal posts -4, while a return line of 4 posts -4
    // and its reversal +4.
    const Header h = ReadVOrder(db, vorderId);
    int kind = 0;
    double sign = 0;
    if (h.type == ReceivingVoucher) {
        kind = reverse ? 10 : 3;
        sign = reverse ? -1 : 1;
    } else if (h.type == ReturnVoucher) {
        kind = reverse ? 6 : 13;
        sign = reverse ? 1 : -1;
    } else {
        // Purchase orders and any other type post nothing.
        return;
    }
    // Each line's cost is passed through SpreadDiscount with the header's subtotal and total, with
    // the spread argument deciding how.
    for (const Line& l : ReadLines(db, vorderId))
        engine.AddInvChange(l.itemId, kind, sign * l.qty, l.voitemId,
                            SpreadDiscount(l.cost, h.subtotal, h.total, spread), l.serial, l.expDate);
}

Outcome CloseVOrder(Db::Database& db, Services::IStockEngine& engine, int vorderId, const Header* header, bool spread,
                    QString* error) {
    QString failure;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            // The header is stored before the status changes, while it is still open, because
            // StoreHeader writes only open documents.
            if (header)
                StoreHeader(db, *header);
            // Open to closed first: the row is locked, and a document already closed (here, by a
            // shortcut on a hidden button, or at another workstation) changes nothing and posts nothing.
            if (Db::Sql::exec(db, vs("update VOrder set status=1 where vorderid=? and status=0"), {vorderId}) == 0)
                return false;
            // Stock is posted inside the same transaction as the status change, so a failure
            // undoes both.
            PostStock(db, engine, vorderId, false, spread);
            return true;
        },
        &failure);
    return finish(ok, failure, error);
}

Outcome DeleteVOrder(Db::Database& db, Services::IStockEngine& engine, int vorderId, bool spread, QString* error) {
    QString failure;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            // Touching the row first locks it, so two deletions cannot both reverse it.
            if (Db::Sql::exec(db, vs("update VOrder set status=status where vorderid=?"), {vorderId}) == 0)
                return false;
            // The stored status decides the reversal, so a document that was never closed is
            // removed without touching stock.
            const Header stored = ReadVOrder(db, vorderId);
            if (stored.closed())
                PostStock(db, engine, vorderId, true, spread);
            // The header and its lines go in the same transaction, together with any reversal.
            Db::Sql::exec(db, vs("delete from VOrder where vorderid=?"), {vorderId});
            Db::Sql::exec(db, vs("delete from VOItem where vorderid=?"), {vorderId});
            return true;
        },
        &failure);
    return finish(ok, failure, error);
}

// ---- Copy and import

int CopyVOrder(Db::Database& db, int sourceId, int newType, int workerId, QString* error) {
    // The copy is a new open document of newType with today's date, the next code for that type
    // and the given worker, carrying the source's vendor, notes and figures.
    int id = 0;
    QString failure;
    Db::TryInTransaction(
        db,
        [&]() -> bool {
            const Header s = ReadVOrder(db, sourceId);
            // A missing source returns false with no message, so the function returns 0 and leaves
            // *error untouched.
            if (s.vorderId == 0)
                return false;
            const QDateTime today(QDate::currentDate(), QTime(0, 0));
            id = Db::Sql::insertReturning(
                     db,
                     vs("insert into VOrder (ordertype,sdate,code,status,workerid,vendorid,disc_perc,discount,fee,"
                        "freight,notes,subtotal,total,tax1,tax2,tax3,tax4,tax5,tax6) "
                        "values (?,?,?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) returning vorderid"),
                     {newType, today, nextCode(db, newType), workerId,
                      s.vendorId ? QVariant(s.vendorId) : QVariant(QMetaType(QMetaType::Int)), s.discPerc, s.discount,
                      s.fee, s.freight, s.notes, s.subtotal, s.total, s.tax[0], s.tax[1], s.tax[2], s.tax[3], s.tax[4],
                      s.tax[5]},
                     vs("VORDERID"))
                     .toInt();
            // Only item, quantity and cost are copied; serials and expiration dates are not.
            Db::Sql::exec(db,
                          vs("insert into VOItem (vorderid,itemid,qty,cost) select ?, itemid, qty, cost from VOItem "
                             "where vorderid=? order by voitemid"),
                          {id, sourceId});
            return true;
        },
        &failure);
    // A failure returns 0, and the message goes to *error when error is given.
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return 0;
    }
    return id;
}

namespace {

struct ImportLine {
    int line = 0;
    QString code, name;
    double qty = 0, cost = 0;
};

// A line with a code matches on name or code, and a line without one matches on name only. The
// lowest matching item id wins, and 0 means no match.
int findItem(Db::Database& db, const ImportLine& l) {
    QVariant v;
    if (l.code.isEmpty())
        v = Db::Sql::value(db, vs("select first 1 itemid from Item where lower(name)=? order by itemid"),
                           {l.name.toLower()});
    else
        v = Db::Sql::value(db,
                           vs("select first 1 itemid from Item where lower(name)=? or lower(code)=? order by itemid"),
                           {l.name.toLower(), l.code.toLower()});
    return v.isValid() ? v.toInt() : 0;
}

// A new item as the Items page makes one: the calculated taxes applied, a purchase, sale and stock item.
int createItem(Db::Database& db, const ImportLine& l) {
    // Each tax flag follows the program's CalcTax setting for that tax, and the code is stored as
    // null when the line has none.
    const auto& calcTax = POSUtils::Settings().CalcTax;
    const auto on = [&](int n) { return calcTax[n] ? vs("1") : vs("0"); };
    return Db::Sql::insertReturning(
               db,
               vs("insert into Item (code,name,price,applytax,applytax2,applytax3,applytax4,applytax5,applytax6,"
                  "nontaxable,nondisc,flagged,choosehostess,askforprice,issaleitem,ispurchaseitem,isstockitem,"
                  "hascomps,returntostock,serialized,hasexpdate,usepricesched,status) "
                  "values (?,?,0,?,?,?,?,?,?,'0','0','0','0','0','1','1','1','0','1','0','0','0',0) returning itemid"),
               {l.code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.code), l.name, on(0), on(1),
                on(2), on(3), on(4), on(5)},
               vs("ITEMID"))
        .toInt();
}

} // namespace

// This works in two passes. The first parses every record and stops at the first bad one without
// touching the database. The second inserts all lines in one transaction, so either every line is
// imported or none is.
ImportResult ImportLines(Db::Database& db, int vorderId, const QString& text, QChar separator, bool createItems) {
    ImportResult r;
    const DelimitedText::ReadResult read = DelimitedText::ReadRecords(text);
    QList<ImportLine> lines;
    int line = 0;
    try {
        // An unclosed quote fails the whole import, reported at the line where the quote opens.
        if (read.unclosedQuoteLine > 0) {
            line = read.unclosedQuoteLine;
            throw DataImport::ImportError(Tr(8100, "The quote is not closed"));
        }
        bool withCode = false;
        for (int i = 0; i < read.records.size(); ++i) {
            line = read.records[i].line;
            const QStringList f = DelimitedText::SplitFields(read.records[i].text, separator, 4);
            // The first record decides the layout for the whole file. Four fields mean the code
            // comes first, so with "A1;Flour;10;2" the name is field 1; with three fields the name
            // is field 0.
            if (i == 0)
                withCode = DelimitedText::SplitFields(read.records[i].text, separator).size() == 4;
            ImportLine l;
            l.line = line;
            const int at = withCode ? 1 : 0;
            if (withCode)
                l.code = f[0].trimmed();
            l.name = f[at].trimmed();
            l.qty = POSUtils::ParseNumber(f[at + 1]);
            l.cost = POSUtils::ParseNumber(f[at + 2]);
            lines.append(l);
        }
    } catch (const POSUtils::EConvertError& e) {
        r.error = DataImport::LineMessage(line, e.message());
        return r;
    } catch (const DataImport::ImportError& e) {
        r.error = DataImport::LineMessage(line, e.message());
        return r;
    }

    QString failure;
    int count = 0;
    // The line number is reset, so a failure before any line is reported without one.
    line = 0;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            const QVariant status = Db::Sql::value(db, vs("select status from VOrder where vorderid=?"), {vorderId});
            if (!status.isValid() || status.toInt() != 0) {
                // A document that is closed or gone is refused as a whole.
                failure = Tr(11100, "The document is closed or no longer exists.");
                return false;
            }
            for (const ImportLine& l : lines) {
                line = l.line;
                int itemId = findItem(db, l);
                if (itemId == 0) {
                    // An unmatched line is skipped when creating items is off, or when it has no
                    // name; a skipped line is not counted.
                    if (!createItems || l.name.isEmpty())
                        continue;
                    itemId = createItem(db, l);
                }
                // Imported lines get no serial and no expiration date.
                Db::Sql::exec(db, vs("insert into VOItem (vorderid,itemid,qty,cost) values (?,?,?,?)"),
                              {vorderId, itemId, l.qty, l.cost});
                ++count;
            }
            return true;
        },
        &failure);
    if (!ok) {
        // A database failure while inserting a line names the line being inserted.
        r.error = line > 0 ? DataImport::LineMessage(line, failure) : failure;
        return r;
    }
    r.ok = true;
    r.imported = count;
    return r;
}

ImportResult ImportFile(Db::Database& db, int vorderId, const QString& fileName, QChar separator, bool createItems) {
    QFile file(fileName);
    // The message names the file and adds the system's reason.
    if (!file.open(QIODevice::ReadOnly)) {
        ImportResult r;
        r.error = Tr(5180, "Cannot open file %1").arg(fileName) + vs(": ") + file.errorString();
        return r;
    }
    // The bytes are decoded to text before parsing, so the separator applies to the decoded text.
    return ImportLines(db, vorderId, DelimitedText::DecodeText(file.readAll()), separator, createItems);
}

QString ImportedMessage(int count) {
    // This gives, for example, "Successfully imported 5 records".
    return Tr(697, "Successfully imported") + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') +
           Tr(698, "records");
}

// ---- Texts

QString StatusText(int status) { return status == 1 ? Tr(228, "closed") : Tr(227, "open"); }

QString DocCaption(int type) {
    // Any type other than the two vouchers is captioned as a purchase order.
    switch (type) {
    case ReceivingVoucher: return Tr(645, "Receiving Voucher");
    case ReturnVoucher: return Tr(647, "Return Voucher");
    default: return Tr(649, "Purchase Order");
    }
}

QString ListCaption(int type) {
    switch (type) {
    case ReceivingVoucher: return Tr(646, "Receiving Vouchers");
    case ReturnVoucher: return Tr(648, "Return Vouchers");
    default: return Tr(650, "Purchase Orders");
    }
}

QString InvalidDiscountMessage() { return Tr(644, "Invalid value for discount"); }

QString SerialQtyMessage() { return Tr(651, "Quantity should be equal to 1 for serialized items"); }

} // namespace VOrders
