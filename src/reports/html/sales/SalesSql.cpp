#include "reports/html/sales/SalesSql.h"

#include "reports/SqlFragments.h"

#include <QHash>
#include <QSqlQuery>

#include <map>

#include <cmath>

namespace SalesSql {

namespace {

// The line terms s, m, p, g and r come from SqlFragments, shared with the printable reports.
using namespace Reports::SqlFragments;

QString withWhere(QString sql, const QString& where) { return sql.replace(QStringLiteral("%s"), where); }

// Sums leave the database as doubles (a part count divides them); 4 places are what is stored.
double round4(double x) {
    const double r = std::nearbyint(x * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r; // no "-0"
}

struct ItemSums {
    QVariant code, name, catId;
    double count = 0, value = 0, lines = 0, parts = 0, total = 0;
};

QList<ItemSums> itemSums(Db::Database& db, const QString& where, const Db::Params& params) {
    QSqlQuery q = Db::Sql::select(db, withWhere(ItemSumsSql(), where), params);
    QList<ItemSums> list;
    while (q.next()) {
        ItemSums r;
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
struct TextKey {
    QVariant a, b;
    bool operator<(const TextKey& o) const {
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

QList<ItemSalesRow> groupItems(const QList<ItemSums>& sums) {
    std::map<TextKey, ItemSums> groups;
    for (const ItemSums& r : sums) {
        ItemSums& g = groups[TextKey{r.code, r.name}];
        g.count += r.count;
        g.value += r.value;
        g.lines += r.lines;
        g.total += r.total;
    }
    QList<ItemSalesRow> rows;
    rows.reserve(qsizetype(groups.size()));
    for (const auto& [key, g] : groups) {
        ItemSalesRow r;
        r.Code = key.a.toString();
        r.ItemName = key.b.toString();
        r.ItemsCount = round4(g.count);
        r.Orders = int(g.lines);
        // An item sold and fully refunded shows nothing, though its lines exist.
        if (r.ItemsCount != 0) {
            r.ItemsTotal = round4(g.value);
            r.Total = round4(g.total);
        }
        rows.append(r);
    }
    return rows;
}

QList<ItemCatSalesRow> groupCats(Db::Database& db, const QList<ItemSums>& sums, bool withoutCategory) {
    QHash<int, std::pair<QVariant, QVariant>> cats;
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select itemcatid, name, code from ItemCat"));
    while (q.next())
        cats.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
    std::map<TextKey, ItemSums> groups;
    for (const ItemSums& r : sums) {
        const bool known = !r.catId.isNull() && cats.contains(r.catId.toInt());
        if (!known && !withoutCategory)
            continue;
        const auto cat = known ? cats.value(r.catId.toInt()) : std::pair<QVariant, QVariant>{};
        ItemSums& g = groups[TextKey{cat.first, cat.second}];
        g.count += r.count;
        g.value += r.value;
        g.parts += r.parts;
        g.total += r.total;
    }
    QList<ItemCatSalesRow> rows;
    rows.reserve(qsizetype(groups.size()));
    for (const auto& [key, g] : groups) {
        ItemCatSalesRow r;
        r.Name = key.a.toString();
        r.Code = key.b.toString();
        r.ItemsTotal = round4(g.value);
        r.ItemsCount = round4(g.count);
        r.Orders = round4(g.parts);
        r.Total = round4(g.total);
        rows.append(r);
    }
    return rows;
}

} // namespace

// The lines in scope are summed per item in the database; the few rows are then grouped by item code
// and name, and by category, here. Each line's modifiers are summed first, grouped per line through the
// modifiers' line index (a plain join would count a line once per modifier, a sub-select per line runs
// once for every sum that reads it), then the lines per item. "+0" keeps the optimizer from walking
// every line and looking up its order: the orders are chosen first, then their lines by the lines'
// order index.
QString ItemSumsSql() {
    static const QString sql =
        QStringLiteral("select Item.code, Item.name, Item.itemcatid, g.c, g.v, g.n, g.p, g.t from (select "
                       "l.itemid as itemid, sum(l.s*l.qty/l.p) as c, sum((l.qty*l.price + l.m)/l.p) as v, "
                       "count(*) as n, sum(1/l.p) as p, sum((l.qty*l.price + l.m)*l.r/l.p) as t from (select "
                       "MenuItem.itemid as itemid, MenuItem.qty as qty, MenuItem.price as price, %3 as s, %1 as p, "
                       "%2 as r, coalesce(sum(MenuMod.qty*MenuMod.price), 0) as m from SOrder inner join MenuItem on "
                       "MenuItem.orderid=SOrder.orderid+0 left join MenuMod on "
                       "MenuMod.menuitemid=MenuItem.menuitemid ")
            .arg(LineParts(), LineRatio(), LineSign()) +
        QStringLiteral(" %s group by MenuItem.menuitemid, MenuItem.itemid, MenuItem.qty, MenuItem.price, "
                       "SOrder.partscount, SOrder.subtotal, SOrder.total) l group by l.itemid) g inner join Item on "
                       "Item.itemid=g.itemid");
    return sql;
}

// Per item category (items without one left out), from the same item sums, in name order.
QString ItemCatSumsSql() {
    return QStringLiteral("select ItemCat.name as Name, ItemCat.code as Code, sum(x.v) as ItemsTotal, sum(x.c) as "
                          "ItemsCount, sum(x.p) as Orders, sum(x.t) as Total from (") +
           ItemSumsSql() +
           QStringLiteral(") x inner join ItemCat on ItemCat.itemcatid=x.itemcatid group by ItemCat.name, "
                          "ItemCat.code order by ItemCat.name, ItemCat.code");
}

QString TableSalesSql() {
    return QStringLiteral("SELECT RTable.code AS TableName, Count(SOrder.orderid) AS Orders, Sum( SOrder.Total) as "
                          "Total, Sum(SOrder.Subtotal)  As Subtotal FROM SOrder INNER JOIN RTable ON SOrder.tableid= "
                          "RTable.tableid %s  GROUP BY RTable.code ORDER BY RTable.code");
}

// The lines are read with their p, r and m in an inner select, then grouped by order, item, category
// and those three, so lines of one item with different modifier totals stay apart.
QString JournalSql() {
    static const QString sql =
        QStringLiteral("select x.TableName, x.OrderId, x.OrderNo, sum(x.s*x.qty) as Qty, x.ItemName, x.Category, "
                       "x.sdate, sum(x.qty*x.price + x.m)/x.p as Subtotal2, x.r as TotalRatio, "
                       "x.r*sum(x.qty*x.price + x.m)/x.p as Total, sum(x.dp*(x.qty*x.price + x.m))/(100*x.p) as "
                       "Discount from (select RTable.code as TableName, SOrder.orderid as OrderId, SOrder.orderno as "
                       "OrderNo, %4 as s, cast(MenuItem.qty as double precision) as qty, "
                       "cast(MenuItem.price as double precision) as price, Item.name as ItemName, ItemCat.name as "
                       "Category, SOrder.sdate as sdate, coalesce(SOrder.disc_perc, 0) as dp, %1 as p, %3 as r, "
                       "cast(%2 as double precision) as m from SOrder left join RTable on "
                       "SOrder.tableid=RTable.tableid inner join MenuItem on MenuItem.orderid=SOrder.orderid+0 "
                       "inner join Item on Item.itemid=MenuItem.itemid left join ItemCat on "
                       "ItemCat.itemcatid=Item.itemcatid ")
            .arg(LineParts(), LineModTotal(), LineRatio(), LineSign()) +
        QStringLiteral(" %s) x group by x.TableName, x.OrderId, x.OrderNo, x.ItemName, x.Category, x.sdate, x.r, "
                       "x.m, x.p order by x.OrderId, x.ItemName, x.m");
    return sql;
}

QList<ItemSalesRow> ItemSales(Db::Database& db, const QString& where, const Db::Params& params) {
    return groupItems(itemSums(db, where, params));
}

QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const QString& where, const Db::Params& params,
                                    bool withoutCategory) {
    return groupCats(db, itemSums(db, where, params), withoutCategory);
}

void ItemAndCatSales(Db::Database& db, const QString& where, const Db::Params& params, QList<ItemSalesRow>* items,
                     QList<ItemCatSalesRow>* cats, bool withoutCategory) {
    const QList<ItemSums> sums = itemSums(db, where, params);
    if (items)
        *items = groupItems(sums);
    if (cats)
        *cats = groupCats(db, sums, withoutCategory);
}

QList<TableSalesRow> TableSales(Db::Database& db, const QString& where, const Db::Params& params) {
    QSqlQuery q = Db::Sql::select(db, withWhere(TableSalesSql(), where), params);
    QList<TableSalesRow> rows;
    while (q.next()) {
        TableSalesRow r;
        r.TableName = q.value(0).toString();
        r.Orders = q.value(1).toInt();
        r.Total = q.value(2).toDouble();
        r.Subtotal = q.value(3).toDouble();
        rows.append(r);
    }
    return rows;
}

QList<JournalRow> Journal(Db::Database& db, const QString& where, const Db::Params& params) {
    QSqlQuery q = Db::Sql::select(db, withWhere(JournalSql(), where), params);
    QList<JournalRow> rows;
    while (q.next()) {
        JournalRow r;
        r.TableName = q.value(0).toString();
        r.OrderId = q.value(1).toInt();
        r.OrderNo = q.value(2);
        r.Qty = round4(q.value(3).toDouble());
        r.ItemName = q.value(4).toString();
        r.Category = q.value(5).toString();
        r.Date = q.value(6).toDateTime();
        r.Subtotal2 = round4(q.value(7).toDouble());
        r.TotalRatio = q.value(8).toDouble();
        r.Total = round4(q.value(9).toDouble());
        r.Discount = round4(q.value(10).toDouble());
        rows.append(r);
    }
    return rows;
}

} // namespace SalesSql
