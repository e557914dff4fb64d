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

// The lines as the order screen lists them. The category is joined left: an item saved without one
// (category 0) is still shown and charged.
// "+ 0" makes the server sort the few lines of the order instead of walking the whole primary-key
// index in line order (tens of milliseconds on a large history).
const char* const kTotalsLinesSql =
    "select MenuItem.menuitemid, Item.name, Item.altname, MenuItem.notes, MenuItem.price, MenuItem.qty, "
    "MenuItem.status,\n"
    "  Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5,\n"
    "  Item.applytax6\n"
    "from MenuItem\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  left join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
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

// The close's read, which recomputes the figures inside its transaction. One statement locks the order
// row (a no-op update) and returns the columns of kTotalsOrderSql with the sum of its order payments,
// then its id: an update that finds no row still returns one, of nulls.
const char* const kTotalsLockOrderSql =
    "update SOrder set status = status where orderid = :orderid returning\n"
    "  status, istaxfree, partscount, clientid, ordertypeid, clienttypeid, waitressid,\n"
    "  subtotal, discount, disc_perc, disctypeid, tax, tax2, tax3, tax4, tax5, tax6, tips, tips_perc, total, points,\n"
    "  (select coalesce(sum(net), 0) from OrderPmnt where orderid = SOrder.orderid and paidforid = 0), orderid";

// The lines and their modifiers in one statement, without their texts (names, notes): what the figures
// need. A line without modifiers comes once with null modifier columns; the joins show the same lines
// and modifiers as the two statements above.
const char* const kTotalsFigureLinesSql =
    "select MenuItem.menuitemid, MenuItem.price, MenuItem.qty, MenuItem.status,\n"
    "  Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5,\n"
    "  Item.applytax6, MenuMod.menumodid, MenuMod.price, MenuMod.qty\n"
    "from MenuItem\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  left join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "  left join (MenuMod inner join Modifier on Modifier.modifierid = MenuMod.modifierid)\n"
    "    on MenuMod.menuitemid = MenuItem.menuitemid\n"
    "where MenuItem.orderid = :orderid\n"
    "order by MenuItem.menuitemid + 0, MenuMod.menumodid";

// Reads the columns of kTotalsOrderSql; returns the order's client type.
int readOrderRow(const QVariantList& row, TotalsInput& in) {
    OrderRowInput& o = in.order;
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
    return clientTypeId;
}

// Price, qty, status and the item flags, from column at on.
void readLineFigures(const QSqlQuery& lines, int at, LineInput& line) {
    line.price = TotalsDecimal(lines.value(at));
    line.qty = lines.value(at + 1).toDouble();
    line.status = lines.value(at + 2).toInt();
    line.nonDisc = TotalsFlag(lines.value(at + 3));
    line.nonTaxable = TotalsFlag(lines.value(at + 4));
    for (int i = 0; i < 6; ++i)
        line.applyTax[i] = TotalsFlag(lines.value(at + 5 + i));
}

// The lines and modifiers as the order screen lists them, with their texts.
void readLinesWithTexts(Db::Database& db, int orderId, TotalsInput& in) {
    OrderSql::forEachRow(db, TotalsSqlText(kTotalsLinesSql), {{QStringLiteral(":orderid"), orderId}},
                         [&](const QSqlQuery& lines) {
                             LineInput line;
                             line.menuItemId = lines.value(0).toInt();
                             line.name = lines.value(1).toString();
                             line.altName = lines.value(2).toString();
                             if (!lines.value(3).isNull())
                                 line.notes = lines.value(3).toString();
                             readLineFigures(lines, 4, line);
                             in.lines.push_back(std::move(line));
                         });

    if (!in.lines.empty()) {
        // Both lists are in menuitemid order: one forward walk attaches the modifiers.
        std::size_t at = 0;
        OrderSql::forEachRow(
            db, TotalsSqlText(kTotalsModsSql), {{QStringLiteral(":orderid"), orderId}}, [&](const QSqlQuery& mods) {
                const int lineId = mods.value(0).toInt();
                while (at < in.lines.size() && in.lines[at].menuItemId < lineId)
                    ++at;
                if (at == in.lines.size() || in.lines[at].menuItemId != lineId)
                    return; // a line the list does not show
                in.lines[at].modifiers.push_back({mods.value(1).toInt(), mods.value(2).toString(),
                                                  TotalsDecimal(mods.value(3)), mods.value(4).toDouble()});
            });
    }
}

// The lines and modifiers without their texts, in one statement.
void readLineFiguresOnly(Db::Database& db, int orderId, TotalsInput& in) {
    OrderSql::forEachRow(
        db, TotalsSqlText(kTotalsFigureLinesSql), {{QStringLiteral(":orderid"), orderId}}, [&](const QSqlQuery& rows) {
            const int lineId = rows.value(0).toInt();
            if (in.lines.empty() || in.lines.back().menuItemId != lineId) {
                LineInput line;
                line.menuItemId = lineId;
                readLineFigures(rows, 1, line);
                in.lines.push_back(std::move(line));
            }
            if (!rows.value(12).isNull())
                in.lines.back().modifiers.push_back(
                    {rows.value(12).toInt(), QString(), TotalsDecimal(rows.value(13)), rows.value(14).toDouble()});
        });
}

// What the figures need besides the order row and the lines: order type, client type, tips rates and
// tips payments.
void readRest(Db::Database& db, int orderId, const TotalsSettings& settings, int clientTypeId, TotalsInput& in) {
    const OrderRowInput& o = in.order;
    if (o.orderTypeId != 0) {
        const QVariantList type = OrderSql::row(
            db,
            TotalsSqlText("select calctax, calctax2, calctax3, calctax4, calctax5, calctax6, chargetips from OrderType "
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
            in.clientTypeExists =
                OrderSql::value(db, TotalsSqlText("select 1 from ClientType where clienttypeid = :id"),
                                {{QStringLiteral(":id"), clientTypeId}})
                    .isValid();
    }

    if (o.opened && settings.tipsCalcMethod == 0 && settings.useIndividualTips) {
        const QString rateSql = TotalsSqlText("select tipsrate from Worker where workerid = :id");
        if (settings.applyWaitressTipsRate && o.waitressId != 0) {
            const QVariant rate = OrderSql::value(db, rateSql, {{QStringLiteral(":id"), o.waitressId}});
            if (rate.isValid())
                in.waitressTipsRate = rate.toDouble();
        }
        in.workerTipsRate =
            OrderSql::value(db, rateSql, {{QStringLiteral(":id"), POSUtils::CurrentWorkerId()}}).toDouble();
    }

    if (o.opened && settings.tipsCalcMethod != 0)
        in.tipsPaymentsSum = TotalsDecimal(OrderSql::value(
            db,
            TotalsSqlText(
                "select sum(net) as NetTotal from OrderPmnt where orderid = :orderid and paidforid = :paidfor"),
            {{QStringLiteral(":orderid"), orderId}, {QStringLiteral(":paidfor"), kTotalsPaidForTips}}));
}

} // namespace

TotalsInput LoadTotalsInput(Db::Database& db, int orderId, const TotalsSettings& settings) {
    TotalsInput in;
    in.settings = settings;
    // Statements prepared once per connection: they run after every change of the order.
    const QVariantList row = OrderSql::row(db, TotalsSqlText(kTotalsOrderSql), {{QStringLiteral(":orderid"), orderId}});
    if (row.isEmpty())
        return in;
    const int clientTypeId = readOrderRow(row, in);
    readLinesWithTexts(db, orderId, in);
    readRest(db, orderId, settings, clientTypeId, in);
    return in;
}

LockedFigures LockAndLoadTotalsFigures(Db::Database& db, int orderId, const TotalsSettings& settings) {
    LockedFigures out;
    out.input.settings = settings;
    const QVariantList row =
        OrderSql::row(db, TotalsSqlText(kTotalsLockOrderSql), {{QStringLiteral(":orderid"), orderId}});
    if (row.size() < 23 || row.value(22).isNull())
        return out;
    out.found = true;
    out.orderPayments = Db::DecimalValue(row.value(21));
    const int clientTypeId = readOrderRow(row, out.input);
    readLineFiguresOnly(db, orderId, out.input);
    readRest(db, orderId, settings, clientTypeId, out.input);
    return out;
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
