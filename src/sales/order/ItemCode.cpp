/*
 * Turns what was typed into the item code field into an add or a remove on the order.
 * ParseItemCode splits the text into an optional leading "-" (remove) or "+", an optional count
 * before the first "*", and the code. EnterItemCode then looks the code up, among the order's
 * lines for a removal or among the sale items by code, barcode and optionally name for an
 * addition, and hands the result to the given calls. Its result carries a parse error or whether
 * the field should be cleared.
 */
#include "sales/order/ItemCode.h"

#include "core/text/Tr.h"

namespace Order {

ItemCodeEntry ParseItemCode(const QString& text) {
    ItemCodeEntry e;
    QString s = text.trimmed();
    // For example, "-3*AB" becomes a removal with count 3 and code "AB".
    if (s.startsWith(QLatin1Char('-'))) {
        e.remove = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    // Only the first "*" splits. "2*3*X" counts 2 and keeps the code "3*X".
    const qsizetype star = s.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const QString countText = s.left(star).trimmed();
        bool isInt = false;
        const int count = countText.toInt(&isInt);
        // A non-integer or empty count, as in "*X", returns with ok still false and only the error
        // set.
        if (!isInt) {
            e.error = Tr(6350, QStringLiteral("\"%1\" is not a valid integer value")).arg(countText);
            return e;
        }
        e.count = count;
        e.countTyped = true;
        s = s.mid(star + 1);
    }
    e.code = s.trimmed();
    e.ok = true;
    return e;
}

// False only when the caption starts with a space; an empty caption counts as a line caption.
bool IsLineCaption(const QString& caption) { return !caption.startsWith(QLatin1Char(' ')); }

} // namespace Order

#include "core/db/Sql.h"
#include "core/orders/ItemNames.h"

#include <QSqlQuery>
#include <algorithm>

namespace Order {

QList<int> FindTypedItems(Db::Database& db, const QString& code, bool searchName, const QString& locationFilter) {
    const QString sale = QStringLiteral(" and status=0 and issaleitem='1'") + locationFilter;
    QList<int> ids;
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select itemid from item where (code=? or barcode=?)") + sale +
                                      (searchName ? QStringLiteral(" order by itemid") : QString()),
                                  Db::Params::fromList({code, code}));
    while (q.next())
        ids.append(q.value(0).toInt());
    if (!searchName)
        return ids;
    // Names are matched in memory (POSUtils::SaleItemsWithNameContaining); the sales-location
    // condition is left to the database for the few names that match.
    QList<int> named = POSUtils::SaleItemsWithNameContaining(db, code);
    if (!locationFilter.isEmpty() && !named.isEmpty()) {
        QList<int> kept;
        // Ids go 500 at a time into each IN list. For example, 1,200 names take three queries of
        // 500, 500 and 200 ids.
        constexpr qsizetype kChunk = 500;
        for (qsizetype from = 0; from < named.size(); from += kChunk) {
            const QList<int> part = named.mid(from, kChunk);
            QString marks = QStringLiteral("?");
            // One mark per id; a single id gives just "?".
            marks += QStringLiteral(",?").repeated(part.size() - 1);
            QVariantList params;
            for (int id : part)
                params.append(id);
            QSqlQuery f = Db::Sql::select(
                db, QStringLiteral("select itemid from item where itemid in (") + marks + QLatin1Char(')') + sale,
                Db::Params::fromList(params));
            while (f.next())
                kept.append(f.value(0).toInt());
        }
        named = kept;
    }
    // One list in item id order, each item once, as a single query over both conditions gave it.
    ids += named;
    // Sorting and removing repeats merges code and name matches that found the same item.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

int FindOrderLineByCode(Db::Database& db, const QString& code, int orderId) {
    return Db::Sql::value(
               db,
               QStringLiteral("select menuitem.menuitemid from item, menuitem where item.itemid=menuitem.itemid "
                              "and (code=? or barcode=?) and orderid=?"),
               Db::Params::fromList({code, code, orderId}))
        .toInt();
}

} // namespace Order

namespace Order {

ItemEntryResult EnterItemCode(Db::Database& db, const QString& text, int orderId, bool searchName,
                              const QString& locationFilter, const ItemEntryCalls& calls) {
    ItemEntryResult r;
    const ItemCodeEntry e = ParseItemCode(text);
    if (!e.ok) {
        r.error = e.error;
        return r;
    }
    // An empty code, from blank text or "2*", does nothing and leaves the field as typed.
    if (e.code.isEmpty())
        return r;
    if (e.remove) {
        const int line = FindOrderLineByCode(db, e.code, orderId);
        // EnterItemCode takes 0 as no matching line; the field is then left as typed.
        if (line == 0)
            return r;
        calls.remove(line, e.count);
        r.clearField = true;
        return r;
    }
    const QList<int> ids = FindTypedItems(db, e.code, searchName, locationFilter);
    // An unknown code gives no error and leaves the field as typed.
    if (ids.isEmpty())
        return r;
    int item = ids.first();
    bool chosen = true;
    // Only a name search with several matches asks the chooser, which may replace item. With no
    // chooser, or when it declines, nothing is added but the field is still cleared.
    if (searchName && ids.size() > 1)
        chosen = calls.chooseItem && calls.chooseItem(e.code, item);
    if (chosen) {
        // An asked quantity goes on as answered (a weighed 0.5 stays 0.5); only a typed count is whole.
        const double qty = e.countTyped ? double(e.count) : (calls.askQty ? calls.askQty() : 1.0);
        calls.add(item, qty);
    }
    r.clearField = true;
    return r;
}

} // namespace Order
