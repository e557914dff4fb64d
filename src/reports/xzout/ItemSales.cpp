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

// One line's parts: p the order's part count, v the line's value with its modifiers, f the order's
// total over its subtotal.
const char* const kXzisParts = "cast(case when SOrder.partscount >= 1 then SOrder.partscount else 1 end "
                               "as double precision)";
const char* const kXzisValue = "(MenuItem.qty*MenuItem.price + coalesce(MenuModTotal.ModTotal,0))";
const char* const kXzisFactor = "(case when SOrder.subtotal = 0 or SOrder.subtotal is null then 1 "
                                "else cast(SOrder.total as double precision) / SOrder.subtotal end)";

QString xzisFrom(const ReportScope& scope) {
    return QStringLiteral(" from SOrder inner join MenuItem on SOrder.orderid=MenuItem.orderid and ")
        + scope.Condition(QStringLiteral("SOrder"))
        + QStringLiteral(" inner join Item on Item.itemid=MenuItem.itemid"
                         " left join MenuModTotal on MenuModTotal.menuitemid=MenuItem.menuitemid ");
}

} // namespace

QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope) {
    const QString p = QLatin1String(kXzisParts), v = QLatin1String(kXzisValue), f = QLatin1String(kXzisFactor);
    const QString sql = QStringLiteral("select Item.code, Item.name, sum(sign(MenuItem.price)*MenuItem.qty/%1),"
                                       " sum(%2/%1), count(SOrder.orderid), sum(%2*%3/%1)")
                            .arg(p, v, f)
        + xzisFrom(scope) + QStringLiteral(" group by Item.code, Item.name order by Item.code, Item.name");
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
    const QString p = QLatin1String(kXzisParts), v = QLatin1String(kXzisValue), f = QLatin1String(kXzisFactor);
    const QString sql = QStringLiteral("select ItemCat.name, ItemCat.code, sum(%2/%1),"
                                       " sum(sign(MenuItem.price)*MenuItem.qty/%1), sum(1/%1), sum(%2*%3/%1)")
                            .arg(p, v, f)
        + xzisFrom(scope)
        + QStringLiteral(" left join ItemCat on ItemCat.itemcatid=Item.itemcatid"
                         " group by ItemCat.name, ItemCat.code order by ItemCat.name, ItemCat.code");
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
