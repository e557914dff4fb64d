#include "reports/xzout/ItemSales.h"

#include "core/db/Sql.h"

#include <QHash>
#include <QSqlQuery>

#include <map>

#include <cmath>

namespace XZOutReports {

namespace {

// Sums leave the database as doubles (a part count divides them); 4 places are what is stored.
double xzisRound4(double x) {
    const double r = std::nearbyint(x * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r; // no "-0"
}

// The lines in scope summed per item, in the database; the few rows are then grouped by item code
// and name, and by category, here. Per line: s the price's sign, p the order's part count (below 1
// counts as 1), v the line's value with its modifiers (summed through the modifiers' order-line
// index, not the grouped view of all modifiers), f the order's total over its subtotal (1 for a zero
// subtotal). The orders are found first, by the scope's index, then their lines by theirs ("+0"
// keeps the optimizer from walking every line instead).
struct XzisItemSums {
    QVariant code, name, catId;
    double count = 0, value = 0, lines = 0, parts = 0, total = 0;
};

QList<XzisItemSums> xzisSums(Db::Database& db, const ReportScope& scope) {
    const QString p =
        QStringLiteral("cast(case when SOrder.partscount >= 1 then SOrder.partscount else 1 end as double precision)");
    const QString v = QStringLiteral("(MenuItem.qty*MenuItem.price + coalesce((select sum(MenuMod.qty*MenuMod.price) "
                                     "from MenuMod where MenuMod.menuitemid=MenuItem.menuitemid), 0))");
    const QString f = QStringLiteral("(case when SOrder.subtotal = 0 or SOrder.subtotal is null then 1 "
                                     "else cast(SOrder.total as double precision) / SOrder.subtotal end)");
    const QString sql =
        QStringLiteral("select Item.code, Item.name, Item.itemcatid, g.c, g.v, g.n, g.p, g.t from (select "
                       "MenuItem.itemid as itemid, sum(sign(MenuItem.price)*MenuItem.qty/%1) as c, sum(%2/%1) as v, "
                       "count(*) as n, sum(1/%1) as p, sum(%2*%3/%1) as t from SOrder inner join MenuItem on "
                       "MenuItem.orderid=SOrder.orderid+0 and ")
            .arg(p, v, f) +
        scope.Condition(QStringLiteral("SOrder")) +
        QStringLiteral(" group by MenuItem.itemid) g inner join Item on Item.itemid=g.itemid");
    Db::Params params;
    scope.Bind(params);
    QSqlQuery q = Db::Sql::select(db, sql, params);
    QList<XzisItemSums> list;
    while (q.next()) {
        XzisItemSums r;
        r.code = q.value(0);
        r.name = q.value(1);
        r.catId = q.value(2);
        r.count = q.value(3).toDouble();
        r.value = q.value(4).toDouble();
        r.lines = q.value(5).toDouble();
        r.parts = q.value(6).toDouble();
        r.total = q.value(7).toDouble();
        list << r;
    }
    return list;
}

// Text keys in the database's order: null first, then by character.
struct XzisKey {
    QVariant a, b;
    bool operator<(const XzisKey& o) const {
        if (int c = cmp(a, o.a))
            return c < 0;
        return cmp(b, o.b) < 0;
    }
    static int cmp(const QVariant& x, const QVariant& y) {
        if (x.isNull() || y.isNull())
            return int(!x.isNull()) - int(!y.isNull());
        return x.toString().compare(y.toString());
    }
};

} // namespace

namespace {
QList<ItemSalesRow> xzisItems(const QList<XzisItemSums>& sums) {
    std::map<XzisKey, XzisItemSums> groups;
    for (const XzisItemSums& r : sums) {
        XzisItemSums& g = groups[XzisKey{r.code, r.name}];
        g.count += r.count;
        g.value += r.value;
        g.lines += r.lines;
        g.total += r.total;
    }
    QList<ItemSalesRow> rows;
    for (const auto& [key, g] : groups) {
        ItemSalesRow r;
        r.Code = key.a.toString();
        r.ItemName = key.b.toString();
        r.ItemsCount = xzisRound4(g.count);
        r.Orders = int(g.lines);
        if (r.ItemsCount != 0) {
            r.ItemsTotal = xzisRound4(g.value);
            r.Total = xzisRound4(g.total);
        }
        rows.append(r);
    }
    return rows;
}

QList<ItemCatSalesRow> xzisCats(Db::Database& db, const QList<XzisItemSums>& sums) {
    // The categories' names and codes; a missing category groups with the lines of items without one.
    QHash<int, std::pair<QVariant, QVariant>> cats;
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select itemcatid, name, code from ItemCat"));
    while (q.next())
        cats.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
    std::map<XzisKey, XzisItemSums> groups;
    for (const XzisItemSums& r : sums) {
        const auto cat = r.catId.isNull() ? std::pair<QVariant, QVariant>{} : cats.value(r.catId.toInt());
        XzisItemSums& g = groups[XzisKey{cat.first, cat.second}];
        g.count += r.count;
        g.value += r.value;
        g.parts += r.parts;
        g.total += r.total;
    }
    QList<ItemCatSalesRow> rows;
    for (const auto& [key, g] : groups) {
        ItemCatSalesRow r;
        r.Name = key.a.toString();
        r.Code = key.b.toString();
        r.ItemsTotal = xzisRound4(g.value);
        r.ItemsCount = xzisRound4(g.count);
        r.Orders = xzisRound4(g.parts);
        r.Total = xzisRound4(g.total);
        rows.append(r);
    }
    return rows;
}
} // namespace

QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope) { return xzisItems(xzisSums(db, scope)); }

QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const ReportScope& scope) {
    return xzisCats(db, xzisSums(db, scope));
}

void ScopeSales(Db::Database& db, const ReportScope& scope, QList<ItemSalesRow>* items, QList<ItemCatSalesRow>* cats) {
    const QList<XzisItemSums> sums = xzisSums(db, scope);
    if (items)
        *items = xzisItems(sums);
    if (cats)
        *cats = xzisCats(db, sums);
}

} // namespace XZOutReports
