#include "sales/totals/OrderTotalsLoad.h"

#include "core/db/Sql.h"
#include "core/orders/PreparedSql.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"

#include <QSqlQuery>

namespace Totals {

namespace {

QString TotalsSqlText(const char* text) { return QString::fromLatin1(text); }

bool TotalsFlag(const QVariant& v) { return v.toString() == QLatin1String("1"); }

double TotalsDecimal(const QVariant& v) { return v.isNull() ? 0.0 : Db::DecimalValue(v); }

// Paid-for kind of a tips payment.
constexpr int kTotalsPaidForTips = 1;

const char* const kTotalsOrderSql =
    "select status, istaxfree, partscount, clientid, ordertypeid, clienttypeid, waitressid,\n"
    "  subtotal, discount, disc_perc, disctypeid, tax, tax2, tax3, tax4, tax5, tax6, tips, tips_perc, total, points\n"
    "from SOrder where orderid = :orderid";

// The lines as the order screen lists them (inner joins: a line without its item or category is not shown).
// "+ 0" makes the server sort the few lines of the order instead of walking the whole primary-key
// index in line order (tens of milliseconds on a large history).
const char* const kTotalsLinesSql =
    "select MenuItem.menuitemid, Item.name, Item.altname, MenuItem.notes, MenuItem.price, MenuItem.qty, MenuItem.status,\n"
    "  Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5,\n"
    "  Item.applytax6\n"
    "from MenuItem\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  inner join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "where MenuItem.orderid = :orderid\n"
    "order by MenuItem.menuitemid + 0";

// Every modifier of the order at once, in line then modifier order, instead of one query per line.
const char* const kTotalsModsSql =
    "select MenuMod.menuitemid, MenuMod.menumodid, Modifier.name, MenuMod.price, MenuMod.qty\n"
    "from MenuMod\n"
    "  inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid\n"
    "  inner join Modifier on Modifier.modifierid = MenuMod.modifierid\n"
    "where MenuItem.orderid = :orderid\n"
    "order by MenuMod.menuitemid, MenuMod.menumodid";

// The same lines and modifiers without their texts (names, notes): what the figures need, for the close,
// which recomputes them inside its transaction.
const char* const kTotalsFigureLinesSql =
    "select MenuItem.menuitemid, MenuItem.price, MenuItem.qty, MenuItem.status,\n"
    "  Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5,\n"
    "  Item.applytax6\n"
    "from MenuItem\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  inner join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "where MenuItem.orderid = :orderid\n"
    "order by MenuItem.menuitemid + 0";

const char* const kTotalsFigureModsSql =
    "select MenuMod.menuitemid, MenuMod.menumodid, MenuMod.price, MenuMod.qty\n"
    "from MenuMod\n"
    "  inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid\n"
    "  inner join Modifier on Modifier.modifierid = MenuMod.modifierid\n"
    "where MenuItem.orderid = :orderid\n"
    "order by MenuMod.menuitemid, MenuMod.menumodid";

TotalsInput loadInput(Db::Database& db, int orderId, const TotalsSettings& settings, bool texts) {
    TotalsInput in;
    in.settings = settings;
    OrderRowInput& o = in.order;
    // Statements prepared once per connection: they run after every change of the order.
    const QVariantList row = OrderSql::row(db, TotalsSqlText(kTotalsOrderSql), {{QStringLiteral(":orderid"), orderId}});
    if (row.isEmpty())
        return in;
    o.opened = row.value(0).toInt() == 0;
    o.isTaxFree = TotalsFlag(row.value(1));
    o.partsCount = row.value(2).toInt();
    o.hasClient = !row.value(3).isNull();
    o.orderTypeId = row.value(4).toInt();
    const int clientTypeId = row.value(5).toInt();
    o.waitressId = row.value(6).toInt();
    o.subtotal = TotalsDecimal(row.value(7));
    o.discount = TotalsDecimal(row.value(8));
    o.discPerc = row.value(9).toDouble();
    o.discTypeId = row.value(10).toInt();
    for (int i = 0; i < 6; ++i)
        o.tax[i] = TotalsDecimal(row.value(11 + i));
    o.tips = TotalsDecimal(row.value(17));
    o.tipsPerc = row.value(18).toDouble();
    o.total = TotalsDecimal(row.value(19));
    o.points = row.value(20).toInt();
    in.discount = {o.discTypeId, o.discPerc / 100, o.discount};

    OrderSql::forEachRow(db, TotalsSqlText(texts ? kTotalsLinesSql : kTotalsFigureLinesSql),
                         {{QStringLiteral(":orderid"), orderId}}, [&](const QSqlQuery& lines) {
        LineInput line;
        line.menuItemId = lines.value(0).toInt();
        int at = 1;
        if (texts) {
            line.name = lines.value(1).toString();
            line.altName = lines.value(2).toString();
            if (!lines.value(3).isNull())
                line.notes = lines.value(3).toString();
            at = 4;
        }
        line.price = TotalsDecimal(lines.value(at));
        line.qty = lines.value(at + 1).toDouble();
        line.status = lines.value(at + 2).toInt();
        line.nonDisc = TotalsFlag(lines.value(at + 3));
        line.nonTaxable = TotalsFlag(lines.value(at + 4));
        for (int i = 0; i < 6; ++i)
            line.applyTax[i] = TotalsFlag(lines.value(at + 5 + i));
        in.lines.push_back(std::move(line));
    });

    if (!in.lines.empty()) {
        // Both lists are in menuitemid order: one forward walk attaches the modifiers.
        std::size_t at = 0;
        OrderSql::forEachRow(db, TotalsSqlText(texts ? kTotalsModsSql : kTotalsFigureModsSql),
                             {{QStringLiteral(":orderid"), orderId}}, [&](const QSqlQuery& mods) {
            const int lineId = mods.value(0).toInt();
            while (at < in.lines.size() && in.lines[at].menuItemId < lineId)
                ++at;
            if (at == in.lines.size() || in.lines[at].menuItemId != lineId)
                return;   // a line the list does not show
            const int v = texts ? 3 : 2;
            in.lines[at].modifiers.push_back({mods.value(1).toInt(), texts ? mods.value(2).toString() : QString(),
                                              TotalsDecimal(mods.value(v)), mods.value(v + 1).toDouble()});
        });
    }

    if (o.orderTypeId != 0) {
        const QVariantList type = OrderSql::row(
            db, TotalsSqlText("select calctax, calctax2, calctax3, calctax4, calctax5, calctax6, chargetips from OrderType "
                              "where ordertypeid = :id"),
            {{QStringLiteral(":id"), o.orderTypeId}});
        if (!type.isEmpty()) {
            OrderTypeInput t;
            for (int i = 0; i < 6; ++i)
                t.calcTax[i] = TotalsFlag(type.value(i));
            t.chargeTips = TotalsFlag(type.value(6));
            in.orderType = t;
        }
        if (!settings.autoSelectTable && clientTypeId != 0)
            in.clientTypeExists = OrderSql::value(db, TotalsSqlText("select 1 from ClientType where clienttypeid = :id"),
                                                 {{QStringLiteral(":id"), clientTypeId}}).isValid();
    }

    if (o.opened && settings.tipsCalcMethod == 0 && settings.useIndividualTips) {
        const QString rateSql = TotalsSqlText("select tipsrate from Worker where workerid = :id");
        if (settings.applyWaitressTipsRate && o.waitressId != 0) {
            const QVariant rate = OrderSql::value(db, rateSql, {{QStringLiteral(":id"), o.waitressId}});
            if (rate.isValid())
                in.waitressTipsRate = rate.toDouble();
        }
        in.workerTipsRate = OrderSql::value(db, rateSql, {{QStringLiteral(":id"), POSUtils::CurrentWorkerId()}}).toDouble();
    }

    if (o.opened && settings.tipsCalcMethod != 0)
        in.tipsPaymentsSum = TotalsDecimal(OrderSql::value(
            db, TotalsSqlText("select sum(net) as NetTotal from OrderPmnt where orderid = :orderid and paidforid = :paidfor"),
            {{QStringLiteral(":orderid"), orderId}, {QStringLiteral(":paidfor"), kTotalsPaidForTips}}));
    return in;
}

} // namespace

TotalsInput LoadTotalsInput(Db::Database& db, int orderId, const TotalsSettings& settings) {
    return loadInput(db, orderId, settings, true);
}

TotalsInput LoadTotalsFigures(Db::Database& db, int orderId, const TotalsSettings& settings) {
    return loadInput(db, orderId, settings, false);
}

TotalsResult CalcOrderTotals(Db::Database& db, int orderId, const TotalsSettings& settings) {
    return CalcTotals(LoadTotalsInput(db, orderId, settings));
}

void PublishTotals(const POSUtils::OrderTotals& totals) {
    POSUtils::SalesState& sales = POSUtils::Sales();
    sales.Totals = totals;
    sales.OrderTotal = totals.OrderTotal;
}

} // namespace Totals
