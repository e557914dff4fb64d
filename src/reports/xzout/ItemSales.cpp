#include "reports/xzout/ItemSales.h"

#include "core/db/Sql.h"

#include <QSqlQuery>

#include <cmath>

namespace XZOutReports {

namespace {

// Sums leave the database as doubles (a part count divides them); 4 places are what is stored.
double xzisRound4(double x) {
    const double r = std::nearbyint(x * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;   // no "-0"
}

// One row per order line in scope: the item and its category, the price's sign, the quantity, the
// order's part count p (below 1 counts as 1), the line's value with its modifiers v (summed through
// the modifiers' order-line index rather than the grouped view of all modifiers) and the order's
// factor f (total over subtotal, 1 for a zero subtotal).
QString xzisLines(const ReportScope& scope) {
    return QStringLiteral(
               "select Item.code as code, Item.name as name, Item.itemcatid as itemcatid, SOrder.orderid as orderid, "
               "sign(MenuItem.price) as s, MenuItem.qty as qty, "
               "cast(case when SOrder.partscount >= 1 then SOrder.partscount else 1 end as double precision) as p, "
               "MenuItem.qty*MenuItem.price + coalesce((select sum(MenuMod.qty*MenuMod.price) from MenuMod "
               "where MenuMod.menuitemid=MenuItem.menuitemid), 0) as v, "
               "case when SOrder.subtotal = 0 or SOrder.subtotal is null then 1 "
               "else cast(SOrder.total as double precision) / SOrder.subtotal end as f "
               "from SOrder inner join MenuItem on SOrder.orderid=MenuItem.orderid and ") +
        scope.Condition(QStringLiteral("SOrder")) + QStringLiteral(" inner join Item on Item.itemid=MenuItem.itemid");
}

} // namespace

QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope) {
    const QString sql = QStringLiteral("select l.code, l.name, sum(l.s*l.qty/l.p), sum(l.v/l.p), count(l.orderid), "
                                       "sum(l.v*l.f/l.p) from (") +
        xzisLines(scope) + QStringLiteral(") l group by l.code, l.name order by l.code, l.name");
    Db::Params params;
    scope.Bind(params);
    QSqlQuery q = Db::Sql::select(db, sql, params);
    QList<ItemSalesRow> rows;
    while (q.next()) {
        ItemSalesRow r;
        r.Code = q.value(0).toString();
        r.ItemName = q.value(1).toString();
        r.ItemsCount = xzisRound4(q.value(2).toDouble());
        r.Orders = q.value(4).toInt();
        if (r.ItemsCount != 0) {
            r.ItemsTotal = xzisRound4(q.value(3).toDouble());
            r.Total = xzisRound4(q.value(5).toDouble());
        }
        rows.append(r);
    }
    return rows;
}

QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const ReportScope& scope) {
    const QString sql = QStringLiteral("select ItemCat.name, ItemCat.code, sum(l.v/l.p), sum(l.s*l.qty/l.p), "
                                       "sum(1/l.p), sum(l.v*l.f/l.p) from (") +
        xzisLines(scope) +
        QStringLiteral(") l left join ItemCat on ItemCat.itemcatid=l.itemcatid "
                       "group by ItemCat.name, ItemCat.code order by ItemCat.name, ItemCat.code");
    Db::Params params;
    scope.Bind(params);
    QSqlQuery q = Db::Sql::select(db, sql, params);
    QList<ItemCatSalesRow> rows;
    while (q.next()) {
        ItemCatSalesRow r;
        r.Name = q.value(0).toString();
        r.Code = q.value(1).toString();
        r.ItemsTotal = xzisRound4(q.value(2).toDouble());
        r.ItemsCount = xzisRound4(q.value(3).toDouble());
        r.Orders = xzisRound4(q.value(4).toDouble());
        r.Total = xzisRound4(q.value(5).toDouble());
        rows.append(r);
    }
    return rows;
}

} // namespace XZOutReports
