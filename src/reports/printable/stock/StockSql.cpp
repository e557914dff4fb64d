/*
 * Builds the SQL text of the stock, profit-margin and purchasing reports from a ReportRunContext:
 * the period clause c.where, location ids through SqlFragments, the report id and the options.
 * Each builder joins string pieces; the aliases it produces are the fields the layouts in
 * StockReports.cpp bind, so renaming one breaks the printed column. Every average and percentage
 * goes through ssRatio, which yields 0 for a zero divisor. The change-type lists group movement
 * kinds for the shrinkage and inventory-sold queries.
 */
#include "reports/SqlFragments.h"
#include "reports/printable/stock/StockReports.h"

#include "reports/engine/ReportData.h"

namespace Reports::PrintableStock {

using namespace SqlFragments;

namespace {

// The change types of the stock movements: purchases and returns with their reversals, sales and
// refunds with their reversals, opening entries, count differences.
const QString kPurchases = QStringLiteral("(3,6,10,13)");
// Each list keeps its parentheses because it is pasted straight after "in".
const QString kSales = QStringLiteral("(1,2,4,5,8,9,11,12)");
const QString kEntries = QStringLiteral("(14,15)");
const QString kCounts = QStringLiteral("(0,7)");

// a / b, 0 where b is 0 (sold and refunded, no cost): never a division by zero in the database.
QString ssRatio(const QString& a, const QString& b) {
    // Example: ssRatio("sum(cost*qty)", "sum(qty)") gives "iif(sum(qty)=0, 0,
    // sum(cost*qty)/sum(qty))". The numerator is not wrapped in parentheses, so callers pass
    // compound numerators already parenthesized, as profit is when "*100" is appended.
    return QStringLiteral("iif(") + b + QStringLiteral("=0, 0, ") + a + QStringLiteral("/") + b + QStringLiteral(")");
}

// The sales-location join has to come before c.where, because joins cannot follow a where clause.
QString ssSalesTerms(const ReportRunContext& c) { return SalesLocJoin(c.salesLocId) + c.where; }

} // namespace

// Ids 26 and 27 group by inventory or menu category; every other id groups per item. Average cost
// is total cost over quantity. Example: 10 units at 2 and 5 at 4 give invqty 15, invcost 40 and
// avgcost 40/15 ≈ 2.67.
QString OnHandSql(const ReportRunContext& c) {
    const int id = c.reportId;
    const QString qty = QStringLiteral("sum(InvChange.qty)");
    const QString cost = QStringLiteral("sum(InvChange.cost*InvChange.qty)");
    QString name, join, group, order;
    if (id == 26) {
        name = QStringLiteral("InvCat.name");
        join = QStringLiteral(" inner join InvCat on Item.invcatid=InvCat.invcatid ");
        group = QStringLiteral("InvCat.invcatid, InvCat.name");
        order = QStringLiteral("InvCat.invcatid");
    } else if (id == 27) {
        name = QStringLiteral("ItemCat.name");
        join = QStringLiteral(" inner join ItemCat on Item.itemcatid=ItemCat.itemcatid ");
        group = QStringLiteral("ItemCat.itemcatid, ItemCat.name");
        order = QStringLiteral("ItemCat.itemcatid");
    } else {
        name = QStringLiteral("Item.name");
        group = QStringLiteral("Item.itemid, Item.name, Item.ropoint, Item.Price");
        order = QStringLiteral("Item.itemid");
    }
    QString sql = QStringLiteral("select ") + name + QStringLiteral(" as ItemName, ") + qty +
                  QStringLiteral(" as invqty, ") + cost + QStringLiteral(" as invcost, ") + ssRatio(cost, qty) +
                  QStringLiteral(" as avgcost ");
    // Example for report 71: price 5 on the 15 units above gives stockvalue 75, TotalProfit
    // 75−40=35 and ProfitRate 35×100/40=87.5. Item.Price is in the group-by list for the per-item
    // ids, which is what lets it be selected.
    if (id == 71) {
        const QString value = QStringLiteral("sum(Item.Price*InvChange.qty)");
        const QString profit = QLatin1Char('(') + value + QLatin1Char('-') + cost + QLatin1Char(')');
        sql += QStringLiteral(", Item.Price as price, ") + value + QStringLiteral(" as stockvalue, ") + profit +
               QStringLiteral(" as TotalProfit, ") + ssRatio(profit, qty) + QStringLiteral(" as Profit, ") +
               ssRatio(profit + QStringLiteral("*100"), cost) + QStringLiteral(" as ProfitRate ");
    }
    // Conditions are appended with " and ", so c.where has to end with a complete condition.
    sql += QStringLiteral(" from Item inner join invchange on item.itemid=invchange.itemid ") + join + c.where +
           QStringLiteral(" and Item.isstockitem='1' ") + StockLocCond(c.stockLocId) + QStringLiteral(" group by ") +
           group + QLatin1Char(' ');
    QStringList having;
    // Both quantity and total cost must be positive for a row to stay.
    if (!c.showNegOnHQty)
        having << qty + QStringLiteral(">0 and ") + cost + QStringLiteral(">0");
    // The reorder point belongs to one location's stock; the box is offered only with one chosen.
    if (c.showROPoint && c.stockLocId > 0 && (id == 25 || id == 71))
        having << qty + QStringLiteral("<=Item.ropoint");
    if (!having.isEmpty())
        sql += QStringLiteral(" having ") + having.join(QStringLiteral(" and ")) + QLatin1Char(' ');
    return sql + QStringLiteral(" order by ") + order + QLatin1Char(' ');
}

// Each part is a left join to a per-item subquery over the period and location, so every item
// appears even without movements. Sales and count differences are negated so that stock going out
// shows as positive; an empty type list sums every movement type.
QString ShrinkageSql(const ReportRunContext& c) {
    const QString st = StockLocCond(c.stockLocId);
    auto part = [&](const QString& sum, const QString& types, const QString& alias) {
        QString s = QStringLiteral(" left join (select ") + sum + QStringLiteral(" as ") + alias +
                    QStringLiteral(", itemid from invchange ") + c.where;
        if (!types.isEmpty())
            s += QStringLiteral(" and changetypeid in ") + types;
        return s + st + QStringLiteral(" group by itemid) as ") + alias + QStringLiteral("c on item.itemid=") + alias +
               QStringLiteral("c.itemid ");
    };
    // Missing sums are 0, so an item without a count shows shrinkage 0 and equal on-hand and counted
    // quantities; both include the stock the period started with.
    const QString ini = QStringLiteral("coalesce(ini_qty,0)");
    // Example: initial 10, net period movements −3 and adj_qty 2 give oh_qty 7 and calc_qty 9. The
    // initial quantity comes only from movements before :fmdate, without c.where.
    const QString oh = QStringLiteral("(") + ini + QStringLiteral("+coalesce(oh_qty,0))");
    return QStringLiteral("select item.name as ItemName, ") + ini +
           QStringLiteral(" as ini_qty, coalesce(purch_qty,0) as purch_qty, coalesce(sold_qty,0) as sold_qty, "
                          "coalesce(ent_qty,0) as ent_qty, coalesce(adj_qty,0) as adj_qty, ") +
           oh + QStringLiteral(" as oh_qty, ") + oh + QStringLiteral("+coalesce(adj_qty,0) as calc_qty from item ") +
           part(QStringLiteral("sum(qty)"), kPurchases, QStringLiteral("purch_qty")) +
           part(QStringLiteral("-sum(qty)"), kSales, QStringLiteral("sold_qty")) +
           part(QStringLiteral("sum(qty)"), kEntries, QStringLiteral("ent_qty")) +
           part(QStringLiteral("-sum(qty)"), kCounts, QStringLiteral("adj_qty")) +
           part(QStringLiteral("sum(qty)"), QString(), QStringLiteral("oh_qty")) +
           QStringLiteral(" left join (select sum(qty) as ini_qty, itemid from invchange where (invchange.sdate < "
                          ":fmdate) ") +
           st +
           QStringLiteral(" group by itemid) as ini_qtyc on item.itemid=ini_qtyc.itemid order by item.name, "
                          "item.itemid");
}

// oh sums movements before :fdate at the stock location; sales sums the period's sold lines. Both
// are left-joined, so items with no sales or no stock still appear with null columns. Example: 4
// sold for 20 at cost 12 give salesprice 5, salesavgcost 3, profit 2, TotalProfit 8 and ProfitRate
// 800/12 ≈ 66.67.
QString OnHandSalesSql(const ReportRunContext& c) {
    const QString qty = QStringLiteral("sales.TotalQty");
    const QString price = ssRatio(QStringLiteral("sales.TotalSales"), qty);
    const QString avgCost = ssRatio(QStringLiteral("sales.TotalCost"), qty);
    const QString profit = QStringLiteral("(sales.TotalSales-sales.TotalCost)");
    QString sql =
        QStringLiteral("select Item.name as ItemName, oh.invqty, oh.invcost, oh.avgcost, Item.price as price, "
                       "oh.invqty*Item.price as stockvalue, sales.TotalQty, ") +
        price + QStringLiteral(" as salesprice, ") + avgCost + QStringLiteral(" as salesavgcost, ") + price +
        QLatin1Char('-') + avgCost + QStringLiteral(" as profit, sales.TotalSales, sales.TotalCost, ") + profit +
        QStringLiteral(" as TotalProfit, ") +
        ssRatio(profit + QStringLiteral("*100"), QStringLiteral("sales.TotalCost")) +
        QStringLiteral(" as ProfitRate from Item left join (select itemid, sum(qty) as invqty, sum(cost*qty) as "
                       "invcost, ") +
        ssRatio(QStringLiteral("sum(cost*qty)"), QStringLiteral("sum(qty)")) +
        QStringLiteral(" as avgcost from invchange where invchange.sdate < :fdate ") + StockLocCond(c.stockLocId) +
        QStringLiteral(" group by itemid) oh on oh.itemid=Item.itemid left join (select MenuItem.itemid, "
                       "sum(MenuItem.qty) as TotalQty, sum(MenuItem.qty*MenuItem.price) as TotalSales, "
                       "sum(MenuItem.qty*coalesce(MenuItem.cost,0)) as TotalCost from SOrder inner join MenuItem on "
                       "SOrder.orderid=MenuItem.orderid ") +
        ssSalesTerms(c) + SalesLocCond(c.salesLocId) +
        QStringLiteral(" group by MenuItem.itemid) sales on sales.itemid=Item.itemid and Item.issaleitem='1' ");
    QStringList where;
    // An empty IntegerList adds no filter. With a sales location chosen, an item passes if it is
    // assigned to that location or to none at all.
    const QString cats = IntegerList(c.categories), items = IntegerList(c.items);
    if (!cats.isEmpty())
        where << QStringLiteral(" Item.itemcatid in (") + cats + QStringLiteral(")");
    if (!items.isEmpty())
        where << QStringLiteral(" Item.itemid in (") + items + QStringLiteral(")");
    if (c.salesLocId > 0)
        where << QStringLiteral(" ((select count(ITEMSALESLOCid) from ITEMSALESLOC where  ITEMSALESLOC.ITEMID="
                                "item.itemid and ITEMSALESLOC.SALESLOCID=") +
                     QString::number(c.salesLocId) +
                     QStringLiteral(")>0  or (select count(ITEMSALESLOCid) from ITEMSALESLOC where "
                                    "ITEMSALESLOC.ITEMID=item.itemid )=0) ");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by Item.name, Item.itemid");
}

// Ids 30 and 31 read the modifier lines of the sold items; every other id reads the item lines.
// Grouping and ordering use only the name expression, with 29 by menu category, 30 by modifier and
// 31 by modifier category.
QString ProfitMarginSql(const ReportRunContext& c) {
    const int id = c.reportId;
    const bool mods = id == 30 || id == 31;
    const QString line = mods ? QStringLiteral("MenuMod") : QStringLiteral("MenuItem");
    const QString qty = QStringLiteral("sum(") + line + QStringLiteral(".qty)");
    const QString sales = QStringLiteral("sum(") + line + QStringLiteral(".qty*") + line + QStringLiteral(".price)");
    // A line without a cost costs 0: its profit is its sales, its margin percentage 0.
    const QString cost =
        QStringLiteral("sum(") + line + QStringLiteral(".qty*coalesce(") + line + QStringLiteral(".cost,0))");
    const QString profit = QLatin1Char('(') + sales + QLatin1Char('-') + cost + QLatin1Char(')');
    QString name, joins;
    switch (id) {
    case 29:
        name = QStringLiteral("ItemCat.name");
        joins = QStringLiteral(" inner join ItemCat on Item.itemcatid=ItemCat.itemcatid ");
        break;
    case 30: name = QStringLiteral("Modifier.name"); break;
    case 31:
        name = QStringLiteral("ModCat.name");
        joins = QStringLiteral(" inner join ModCat on Modifier.modcatid=ModCat.modcatid ");
        break;
    default: name = QStringLiteral("Item.name"); break;
    }
    QString sql = QStringLiteral("select ") + name + QStringLiteral(" as ItemName, ") + sales +
                  QStringLiteral(" as TotalSales, ") + cost + QStringLiteral(" as TotalCost, ") + profit +
                  QStringLiteral(" as TotalProfit, ") + ssRatio(profit + QStringLiteral("*100"), cost) +
                  QStringLiteral(" as ProfitRate ");
    // Only report 70 adds the quantity with its average price and cost, each guarded against a
    // zero quantity.
    if (id == 70)
        sql += QStringLiteral(", ") + qty + QStringLiteral(" as TotalQty, ") + ssRatio(sales, qty) +
               QStringLiteral(" as price, ") + ssRatio(cost, qty) + QStringLiteral(" as avgcost ");
    sql += QStringLiteral(" from SOrder inner join MenuItem on SOrder.orderid=MenuItem.orderid ");
    if (mods)
        sql += QStringLiteral(" inner join MenuMod on MenuMod.menuitemid=MenuItem.menuitemid inner join Modifier on "
                              "Modifier.modifierid=MenuMod.modifierid ");
    else
        sql += QStringLiteral(" inner join Item on Item.itemid=MenuItem.itemid ");
    sql += joins + ssSalesTerms(c) +
           (mods ? QStringLiteral(" and MenuMod.cost>0 ") : QStringLiteral(" and Item.issaleitem='1' ")) +
           SalesLocCond(c.salesLocId);
    return sql + QStringLiteral(" group by ") + name + QStringLiteral(" order by ") + name;
}

// A refund's movement brings its cost back: the sold quantity and cost are the movements' net sums.
QString InvSoldSql(const ReportRunContext& c) {
    // abs is applied after summing, so movements are netted first. Example: a sale of 5 (−5) and a
    // refund of 2 (+2) sum to −3, which gives invqty 3.
    const QString qty = QStringLiteral("abs(sum(invchange.qty))");
    const QString cost = QStringLiteral("abs(sum(invchange.cost*invchange.qty))");
    return QStringLiteral("select item.name as ItemName, ") + qty + QStringLiteral(" as invqty, ") + cost +
           QStringLiteral(" as invcost, ") + ssRatio(cost, qty) +
           QStringLiteral(" as avgcost from item inner join invchange on item.itemid=invchange.itemid ") + c.where +
           QStringLiteral(" and invchange.changetypeid in ") + kSales +
           QStringLiteral(" group by item.name order by item.name");
}

namespace {

QString ssVoucherType(int reportId) {
    // Maps report 58 to voucher type 1, 59 to 2, and every other id (60) to 0; the same number is
    // compared with VOrder.ordertype in both vendor queries.
    return reportId == 58 ? QStringLiteral("1") : reportId == 59 ? QStringLiteral("2") : QStringLiteral("0");
}

const QString kVendorName =
    QStringLiteral("coalesce(Vendor.company || ' ','') || coalesce(Vendor.fname || ' ','') || Vendor.lname");

} // namespace

// Only vendors with vouchers of the kind in the period print. The period's bounds go out as columns
// of the vendor's row, so the linked voucher query takes them with the vendor id.
QString VendorsSql(const ReportRunContext& c) {
    QString bounds;
    // Every placeholder used in c.where becomes a timestamp column of the same name on the vendor
    // row. Example: a where clause using :fdate gives a column fdate, which the linked detail
    // query then reads as its :fdate.
    for (const QString& p : ReportEngine::Placeholders(c.where))
        bounds += QStringLiteral(", cast(:") + p + QStringLiteral(" as timestamp) as ") + p;
    return QStringLiteral("SELECT ") + kVendorName + QStringLiteral(" AS Name, Vendor.vendorid as vendorid") + bounds +
           QStringLiteral(" FROM Vendor WHERE exists (select 1 from VOrder ") + c.where +
           QStringLiteral(" and VOrder.vendorid=Vendor.vendorid and VOrder.ordertype=") + ssVoucherType(c.reportId) +
           QStringLiteral(") ORDER BY ") + kVendorName + QStringLiteral(", Vendor.vendorid");
}

QString VendorVouchersSql(const ReportRunContext& c) {
    // c.dayNumber both fills Date1 and leads the sort, followed by code and then vorderid for a
    // stable order.
    return QStringLiteral("SELECT cast(VOrder.sdate as date) as \"Date\", ") + c.dayNumber +
           QStringLiteral(" as Date1, VOrder.Code, VOrder.Total FROM VOrder ") + c.where +
           QStringLiteral(" AND  VOrder.vendorid=:vendorid  AND VOrder.ordertype=") + ssVoucherType(c.reportId) +
           QStringLiteral(" ORDER BY ") + c.dayNumber + QStringLiteral(", VOrder.Code, VOrder.vorderid");
}

QString PurchaseTaxesSql(const ReportRunContext& c) {
    QString sql = QStringLiteral("SELECT ");
    // Sums of return vouchers (type 2) are multiplied by −1, and coalesce turns a tax never
    // charged into 0.
    for (int n = 1; n <= 6; ++n)
        sql += QStringLiteral("IIf(ordertype=1,1,-1)*coalesce(SUM(Tax%1),0) AS Tax%1, ").arg(n);
    return sql +
           QStringLiteral("ordertype, IIf(ordertype=1,'Receiving Vouchers','Return Vouchers') as name  FROM VORDER ") +
           c.where + QStringLiteral(" and ordertype in (1,2) group by ordertype order by ordertype ");
}

// A client whose account was never used has no balance: it counts as a zero balance.
QString AccountTotalsSql() {
    // %3 becomes the coalesced balance in the sums and in the condition, and %4 the comparison.
    // Example: row(2, "Negative Balance", "<0") filters on coalesce(accountbalance,0)<0. Each row
    // aggregates without group by, so it always returns one row, with Total 0 and AvgTotal 0 when
    // no client matches.
    auto row = [](int kind, const char* name, const char* cond) {
        const QString balance = QStringLiteral("coalesce(accountbalance,0)");
        return QStringLiteral("select %1 as kind, '%2' as Name, count(clientid) as ClientsQty, coalesce(sum(%3),0) "
                              "as Total, iif(count(clientid)=0, 0, coalesce(sum(%3),0)/count(clientid)) as AvgTotal "
                              "from Client where %3%4")
            .arg(kind)
            .arg(QLatin1String(name), balance, QLatin1String(cond));
    };
    // The kind numbers 1 to 3 fix the print order through "order by 1".
    return row(1, "Positive Balance", ">0") + QStringLiteral(" union all ") + row(2, "Negative Balance", "<0") +
           QStringLiteral(" union all ") + row(3, "Zero Balance", "=0") + QStringLiteral(" order by 1");
}

} // namespace Reports::PrintableStock
