// A shop with years of history (the generated shop: 100,000 items, 1,000,000 orders, past days
// reconciled and closed, best sellers in 30% of the lines, inventory module on): the operations of a
// till that must not grow with that history, each against a raw-SQL baseline doing the same work in
// the same run (the floor: the same statements prepared once on the plain driver), and each against the
// figure it aims for.
// - on-hand of the busiest stock item through the stock engine, against the same for an item with one
//   movement (the same cost whatever the history) and the balance row read raw; "before": the sum over
//   the item's movements the engine ran until now;
// - adding a line of the busiest item (the stock check included) and loading the order's totals;
// - closing an order of 20 best-seller lines with its stock posting;
// - the monthly Z-out of a whole month (the shop's last finished month, its closes dated into the
//   current month); "before": its totals written with the old scope (every order read);
// - the drawer reconciliation with three counted tenders, the clock-out questions' reads and the end
//   of day (without the backup), each in a transaction rolled back;
// - the item look-up by name (a typed text that is no code).
// The database is copied from the cache (bench/gen) and set to asynchronous writes.

#include "support/RatioMain.h"
#include "support/XZOutFloor.h"

#include "gen/BenchData.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/orders/AddItem.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "core/shifts/ShiftQuestions.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/stock/StockBalance.h"
#include "reports/drawer/DrawerLogic.h"
#include "reports/endofday/EndOfDayLogic.h"
#include "reports/xzout/XZOutReports.h"
#include "sales/order/ItemCode.h"
#include "sales/totals/OrderTotalsLoad.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

class BenchScreen : public Services::NullOrderScreen {
public:
    int orderId = 0;
    int OrderId() const override { return orderId; }
    void SetOrderId(int id) override { orderId = id; }
    bool AddToOrderEnabled() const override { return true; }
    bool CanChangeItems() const override { return true; }
};

int drain(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    QSqlQuery q = Db::Sql::select(db, sql, params);
    int n = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            n += q.value(i).isValid();
    return n;
}

struct Shop {
    QTemporaryDir dir;
    Db::Database db;
    BenchScreen screen;
    int busiest = 0, busiestMoves = 0, oneMove = 0;
    int openOrder = 0, closeOrder = 0;
    int workstation = 0;
    std::vector<int> monthSites;
    std::vector<int> bestSellers;

    Shop() {
        QElapsedTimer t;
        t.start();
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(300000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));

        // The busiest stock item: the one with the most movements.
        QSqlQuery q = Db::Sql::select(db, S("select first 1 itemid, count(*) from InvChange group by itemid "
                                            "order by 2 desc"));
        q.next();
        busiest = q.value(0).toInt();
        busiestMoves = q.value(1).toInt();
        // The best-selling stock items (the generator's first 1% of the catalogue).
        q = Db::Sql::select(db, S("select first 20 i.itemid from Item i where i.isstockitem='1' and i.itemid <= "
                                  "(select min(itemid) + 999 from Item) order by i.itemid"));
        while (q.next())
            bestSellers.push_back(q.value(0).toInt());
        {
            Db::Transaction tx(db);
            const int cat = Db::Sql::value(db, S("select min(itemcatid) from ItemCat")).toInt();
            oneMove = Db::Sql::insertReturning(db,
                                               S("insert into Item (name, code, itemcatid, status, issaleitem, "
                                                 "isstockitem, price) values ('Bench one move', 'BENCH1', ?, 0, '1', "
                                                 "'1', 2) returning itemid"),
                                               {cat}, S("ITEMID"))
                          .toInt();
            Inventory::TInvChange engine(db);
            engine.AddInvChangeAt(1, oneMove, Inventory::InvChangeType::ReceivedFromVendor, 1000000, 0, 1, QString(),
                                  QDateTime());
            // Plenty of stock for the best sellers, so the stock checks pass and the costs stay positive.
            for (int item : bestSellers)
                engine.AddInvChangeAt(1, item, Inventory::InvChangeType::ReceivedFromVendor, 1000000, 0, 1, QString(),
                                      QDateTime());
            engine.AddInvChangeAt(1, busiest, Inventory::InvChangeType::ReceivedFromVendor, 1000000, 0, 1, QString(),
                                  QDateTime());
            openOrder = Db::Sql::insertReturning(db,
                                                 S("insert into SOrder (orderno, ordertype, status, partscount, "
                                                   "istaxfree) values (999998, 1, 0, 1, '0') returning orderid"),
                                                 {}, S("ORDERID"))
                            .toInt();
            for (int i = 0; i < 10; ++i)
                Db::Sql::exec(db,
                              S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2, 0)"),
                              {openOrder, bestSellers[size_t(i) % bestSellers.size()]});
            closeOrder = Db::Sql::insertReturning(db,
                                                  S("insert into SOrder (orderno, ordertype, status, partscount, "
                                                    "istaxfree) values (999999, 1, 0, 1, '0') returning orderid"),
                                                  {}, S("ORDERID"))
                             .toInt();
            for (size_t i = 0; i < 20; ++i)
                Db::Sql::exec(db,
                              S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2, 0)"),
                              {closeOrder, bestSellers[i % bestSellers.size()]});
            // A whole month: the closes of the shop's last finished month take the same day numbers of
            // the current month, whatever day the bench runs on.
            const QDate newest = Db::Sql::value(db, S("select max(sdate) from ZSite")).toDateTime().date();
            const QDate first(newest.year(), newest.month(), 1);
            const QDate today = QDate::currentDate();
            q = Db::Sql::select(db,
                                S("select zsiteid, sdate from ZSite where sdate >= ? and sdate < ? order by "
                                  "zsiteid desc"),
                                {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))});
            QList<std::pair<int, int>> month;
            while (q.next())
                month.append({q.value(0).toInt(), q.value(1).toDateTime().date().day()});
            q = QSqlQuery();
            for (const auto& [id, dayNo] : month) {
                const QDate day(today.year(), today.month(), std::min(dayNo, today.daysInMonth()));
                Db::Sql::exec(db, S("update ZSite set sdate = ? where zsiteid = ?"),
                              {QDateTime(day, QTime(23, 30)), id});
                monthSites.push_back(id);
            }
            tx.commit();
        }
        workstation = Db::Sql::value(db, S("select first 1 workstationid from OrderPmnt where status = 1 "
                                           "group by workstationid order by count(*) desc"))
                          .toInt();
        POSUtils::LogOn().WorkstationId = workstation;
        POSUtils::LogOn().CurrentWorkerId = 1;
        POSUtils::LogOn().StockLocationId = 1;
        POSUtils::LogOn().IsCashier = true;
        screen.orderId = openOrder;
        Services::SetOrderScreen(&screen);
        std::fprintf(stderr,
                     "bench shop ready in %.1f s: busiest stock item %d with %d movements; %zu closes this month "
                     "(%d orders); %d payments wait for the drawer of workstation %d\n",
                     t.elapsed() / 1000.0, busiest, busiestMoves, monthSites.size(),
                     Db::Sql::value(db, S("select count(*) from SOrder where zsiteid between ? and ?"),
                                    {monthSites.back(), monthSites.front()})
                         .toInt(),
                     Db::Sql::value(db, S("select count(*) from OrderPmnt where status = 1 and workstationid = ?"),
                                    {workstation})
                         .toInt(),
                     workstation);
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

// ---- On hand

void onHand(benchmark::State& state, int item) {
    Shop& s = shop();
    for (auto _ : state) {
        // As the order screen's stock check: a fresh engine each time.
        std::unique_ptr<Services::IStockEngine> engine = Services::StockEngineMaker()(s.db);
        benchmark::DoNotOptimize(engine->OnHandQty(item));
    }
}
void BM_OnHandBusiest(benchmark::State& state) { onHand(state, shop().busiest); }
void BM_OnHandOneMovement(benchmark::State& state) { onHand(state, shop().oneMove); }
void BM_OnHandRawBalance(benchmark::State& state) {
    Shop& s = shop();
    QSqlQuery q(s.db.handle());
    q.prepare(S("select onhqty from INVBALANCE where itemid = ? and stocklocid = ?"));
    for (auto _ : state) {
        q.addBindValue(s.busiest);
        q.addBindValue(1);
        q.exec();
        q.next();
        benchmark::DoNotOptimize(q.value(0).toDouble());
        q.finish();
    }
}
// Before: the sum over the movements that every on-hand read ran.
void BM_OnHandSumBefore(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(Stock::SumOnHand(s.db, s.busiest, 1).qty);
}

// ---- Adding a line of the busiest item, with its stock check, and the order's totals

void BM_AddBusiestLine(benchmark::State& state) {
    Shop& s = shop();
    const Totals::TotalsSettings settings;
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        benchmark::DoNotOptimize(DBLogic::AddItemToOrder(s.db, s.busiest, 1, 0));
        const Totals::TotalsResult r = Totals::CalcOrderTotals(s.db, s.openOrder, settings);
        benchmark::DoNotOptimize(r.lineSum);
        tx.rollback();
    }
}
// The same statements raw, each prepared once: the item row (read by the stock check and again by the
// line's insert), its on-hand for the check, the line, its on-hand for the pole display's tags, then the
// order row, its lines and its modifiers for the totals.
void BM_AddBusiestLineRaw(benchmark::State& state) {
    Shop& s = shop();
    QSqlDatabase h = s.db.handle();
    QSqlQuery item(h), stock(h), insert(h), pole(h), order(h), lines(h), mods(h);
    item.prepare(S("select name, price, modcatid, choosehostess, askforprice, usepricesched, serialized, hasexpdate, "
                   "itemtype, isstockitem, ropoint from Item where itemid = ?"));
    stock.prepare(S("select onhqty, onhcost from INVBALANCE where itemid = ? and stocklocid = ?"));
    insert.prepare(S("INSERT INTO MenuItem (orderid, itemid, qty, price, status, serialn, expdate, addtime) VALUES "
                     "(?, ?, 1, ?, 0, NULL, NULL, ?) RETURNING menuitemid"));
    pole.prepare(S("select b.onhqty, b.onhcost from item inner join INVBALANCE b on b.itemid=item.itemid where "
                   "item.isstockitem = '1' and item.itemid=? and b.stocklocid=?"));
    order.prepare(
        S("select status, istaxfree, partscount, clientid, ordertypeid, clienttypeid, waitressid, subtotal, "
          "discount, disc_perc, disctypeid, tax, tax2, tax3, tax4, tax5, tax6, tips, tips_perc, total, points "
          "from SOrder where orderid = ?"));
    lines.prepare(
        S("select MenuItem.menuitemid, Item.name, Item.altname, MenuItem.notes, MenuItem.price, MenuItem.qty, "
          "MenuItem.status, Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, "
          "Item.applytax4, Item.applytax5, Item.applytax6 from MenuItem inner join Item on Item.itemid = "
          "MenuItem.itemid inner join ItemCat on ItemCat.itemcatid = Item.itemcatid where MenuItem.orderid = ? "
          "order by MenuItem.menuitemid + 0"));
    mods.prepare(
        S("select MenuMod.menuitemid, MenuMod.menumodid, Modifier.name, MenuMod.price, MenuMod.qty from MenuMod "
          "inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid inner join Modifier on "
          "Modifier.modifierid = MenuMod.modifierid where MenuItem.orderid = ? order by MenuMod.menuitemid, "
          "MenuMod.menumodid"));
    const auto run = [](QSqlQuery& q, std::initializer_list<QVariant> values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        double sum = 0;
        while (q.next())
            sum += q.value(0).toDouble();
        q.finish();
        return sum;
    };
    for (auto _ : state) {
        h.transaction();
        double sum = run(item, {s.busiest});
        sum += run(stock, {s.busiest, 1});
        sum += run(item, {s.busiest});
        sum += run(insert, {s.openOrder, s.busiest, 2.0, QDateTime::currentDateTime()});
        sum += run(pole, {s.busiest, 1});
        sum += run(order, {s.openOrder});
        sum += run(lines, {s.openOrder});
        sum += run(mods, {s.openOrder});
        h.rollback();
        benchmark::DoNotOptimize(sum);
    }
}

// ---- Closing an order of 20 best-seller lines with its stock posting

void closeUpdates(Shop& s) {
    Db::Transaction tx(s.db);
    Db::Sql::exec(s.db, S("update sorder set status=1, edate=CURRENT_TIMESTAMP where orderid=?"), {s.closeOrder});
    Db::Sql::exec(s.db, S("update menuitem set status=8 where orderid=?"), {s.closeOrder});
    Db::Sql::exec(s.db, S("update orderpmnt set status=1 where orderid=? and (paidforid=0 or paidforid=1)"),
                  {s.closeOrder});
    tx.commit();
}
void BM_Close20BestSellers(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state) {
        closeUpdates(s);
        if (!DBLogic::PostOrderInventory(s.db, s.closeOrder))
            state.SkipWithError("the posting did not commit");
    }
}
// The floor: the same updates, then the posting's statements prepared once: the marker, the parts
// count, the lines with their items, the modifiers, and for each line its balance read, its movement
// (the balance kept by the movement's trigger) and its cost written back.
void BM_Close20BestSellersRaw(benchmark::State& state) {
    Shop& s = shop();
    QSqlDatabase h = s.db.handle();
    QSqlQuery marker(h), parts(h), lines(h), mods(h), balance(h), move(h), cost(h);
    marker.prepare(S("delete from stockdue where orderid=?"));
    parts.prepare(S("select partscount from SOrder where orderid=?"));
    lines.setForwardOnly(true);
    lines.prepare(S("select mi.menuitemid, mi.itemid, mi.qty, mi.price, mi.serialn, mi.expdate, i.itemid, "
                    "i.isstockitem, i.returntostock from menuitem mi left join item i on i.itemid=mi.itemid where "
                    "mi.orderid=? order by mi.menuitemid+0"));
    mods.setForwardOnly(true);
    mods.prepare(S("select mm.menumodid, mm.menuitemid, mm.qty, m.itemid, m.qty, i.itemid, i.isstockitem, "
                   "i.returntostock from menumod mm inner join menuitem mi on mi.menuitemid=mm.menuitemid inner join "
                   "modifier m on m.modifierid=mm.modifierid left join item i on i.itemid=m.itemid where mi.orderid=? "
                   "and m.itemid is not null order by mm.menumodid+0"));
    balance.prepare(S("select onhqty, onhcost from INVBALANCE where itemid=? and stocklocid=1"));
    move.prepare(S("insert into invchange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, sdate, cost) "
                   "values (1, ?, -1, -1, 8, ?, CURRENT_TIMESTAMP, ?)"));
    cost.prepare(S("update menuitem set cost=? where menuitemid=?"));
    for (auto _ : state) {
        closeUpdates(s);
        h.transaction();
        marker.bindValue(0, s.closeOrder);
        marker.exec();
        parts.bindValue(0, s.closeOrder);
        parts.exec();
        parts.next();
        parts.finish();
        std::vector<std::pair<int, int>> rows;
        lines.bindValue(0, s.closeOrder);
        lines.exec();
        while (lines.next())
            rows.emplace_back(lines.value(0).toInt(), lines.value(1).toInt());
        lines.finish();
        mods.bindValue(0, s.closeOrder);
        mods.exec();
        while (mods.next()) {}
        mods.finish();
        for (const auto& [line, item] : rows) {
            balance.bindValue(0, item);
            balance.exec();
            balance.next();
            const double qty = balance.value(0).toDouble();
            const double unit = qty > 0 ? balance.value(1).toDouble() / qty : 0;
            balance.finish();
            move.bindValue(0, item);
            move.bindValue(1, line);
            move.bindValue(2, unit);
            move.exec();
            cost.bindValue(0, unit);
            cost.bindValue(1, line);
            cost.exec();
        }
        if (!h.commit())
            state.SkipWithError("the movements did not commit");
    }
}

// ---- Monthly Z-out

struct ReportState {
    XZOutReports::OutputHooks saved = XZOutReports::Output();
    ReportState() {
        XZOutReports::Output().preview = nullptr;
        XZOutReports::Output().printer = nullptr;
    }
    ~ReportState() { XZOutReports::Output() = saved; }
};

void BM_MonthlyZOut(benchmark::State& state) {
    Shop& s = shop();
    ReportState rs;
    for (auto _ : state)
        XZOutReports::BuildXZOutReport(s.db, XZOutReports::rkZOutMonthly, 2, false);
}
// The floor: the statements the report reads the month with, prepared once.
void BM_MonthlyZOutRaw(benchmark::State& state) {
    Shop& s = shop();
    // The shop is a retail one: the report reads no payments by order.
    Bench::XZOutFloor floor(s.db, XZOutReports::ReportScope(XZOutReports::rkZOutMonthly, 0), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::XZOutFloor::Run(floor.plain));
}
// Before: the month's totals with the old scope (every order read).
void BM_MonthlyTotalsOldScope(benchmark::State& state) {
    Shop& s = shop();
    const QString totals =
        S("select sum(subtotal), sum(discount), sum(tax), sum(tips), sum(total), sum(taxabletotal), count(orderid), "
          "count(clientid) from SOrder where zsiteid in (select zsiteid from ZSite where extract(MONTH FROM sdate)="
          "extract(MONTH FROM current_date) And extract(YEAR FROM sdate)=extract(YEAR FROM current_date)) ");
    for (auto _ : state)
        for (const char* extra : {"", " and total<0", " and total>=0"})
            drain(s.db, totals + QLatin1String(extra));
}

// ---- Drawer reconciliation with three counted tenders

void BM_DrawerReconcile3(benchmark::State& state) {
    Shop& s = shop();
    ReportState rs;
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        Drawer::DrawerLogic logic(s.db);
        QList<int> methods = logic.MethodsToCount();
        int counted = 0;
        for (int id : methods) {
            if (counted == 3)
                break;
            const Drawer::CountEntry entry = logic.PrepareCount(id);
            const double net = logic.ExpectedNet(id);
            logic.StoreCount(entry, entry.begin, entry.begin + net, entry.leave, QString());
            ++counted;
        }
        benchmark::DoNotOptimize(logic.Reconcile(QDateTime::currentDateTime()));
        tx.rollback();
    }
}
void BM_DrawerReconcile3Raw(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        const Db::Params till{s.workstation};
        drain(s.db, S("select distinct payoptionid from OrderPmnt where status = 1 and workstationid = ?"), till);
        for (int k = 0; k < 3; ++k) {
            drain(s.db, S("select sum(net) from OrderPmnt where status = 1 and workstationid = ? and payoptionid = ?"),
                  {s.workstation, k + 1});
            Db::Sql::exec(s.db,
                          S("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave) "
                            "values (?, 1, ?, 0, 10, 0)"),
                          {s.workstation, k + 1});
        }
        const int drawer = Db::Sql::insertReturning(s.db,
                                                    S("insert into ZDrawer (workstationid, workerid, sdate) values "
                                                      "(?, 1, current_timestamp) returning zdrawerid"),
                                                    till, S("ZDRAWERID"))
                               .toInt();
        Db::Sql::exec(s.db, S("update ZMediaCount set zdrawerid = ? where workstationid = ? and zdrawerid is null"),
                      {drawer, s.workstation});
        Db::Sql::exec(s.db, S("update OrderPmnt set status = 2, zdrawerid = ? where status = 1 and workstationid = ?"),
                      {drawer, s.workstation});
        Db::Sql::exec(s.db,
                      S("update SOrder set status = 2, zdrawerid = ? where zdrawerid is null and exists (select 1 "
                        "from OrderPmnt p where p.orderid = SOrder.orderid and p.status = 2) and not exists "
                        "(select 1 from OrderPmnt p where p.orderid = SOrder.orderid and p.status in (0, 1))"),
                      {drawer});
        tx.rollback();
    }
}

// ---- Clock-out: the reads of the question whether to reconcile first

void BM_ClockOutReads(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(DBLogic::NoOpenOrdersAtTill(s.db) && DBLogic::HasUnreconciledPayments(s.db));
}
// The floor: the same select prepared once, run for the open payments and, when there are none (as
// the questions ask), for the closed ones, every row read.
void BM_ClockOutReadsRaw(benchmark::State& state) {
    Shop& s = shop();
    QSqlQuery q(s.db.handle());
    q.setForwardOnly(true);
    q.prepare(S("select p.orderpmntid, p.orderid, coalesce(p.paidforid, 0), p.payoptionid, p.net, o.orderno from "
                "OrderPmnt p left join SOrder o on o.orderid=p.orderid and coalesce(p.paidforid, 0) in (0, 1) where "
                "p.status=? and p.workstationid=? order by o.orderno, p.orderpmntid"));
    const auto rows = [&](int status) {
        q.bindValue(0, status);
        q.bindValue(1, s.workstation);
        q.exec();
        int n = 0;
        while (q.next()) {
            for (int i = 0; i < 6; ++i)
                n += q.value(i).isValid();
        }
        q.finish();
        return n;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(rows(0) == 0 && rows(1) > 0);
}

// ---- End of day (without backup, upload and reports): its refusal check and the day's close

struct EndOfDayReady {
    // Every till reconciled first, once: the end of day refuses open or unreconciled payments.
    EndOfDayReady() {
        Shop& s = shop();
        Db::Transaction tx(s.db);
        Db::Sql::exec(s.db, S("update OrderPmnt set status = 2 where status = 1"));
        Db::Sql::exec(s.db, S("update SOrder set status = 2 where status = 1"));
        tx.commit();
    }
};
void BM_EndOfDay(benchmark::State& state) {
    Shop& s = shop();
    static EndOfDayReady ready;
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        EndOfDay::EndOfDayLogic logic(s.db);
        benchmark::DoNotOptimize(logic.RefusalText());
        benchmark::DoNotOptimize(logic.CloseDay(1, QDateTime::currentDateTime(), false));
        tx.rollback();
    }
}
// The floor: the refusal's select and the close's insert and four updates, prepared once, in a
// transaction rolled back.
void BM_EndOfDayRaw(benchmark::State& state) {
    Shop& s = shop();
    static EndOfDayReady ready;
    QSqlDatabase h = s.db.handle();
    QSqlQuery refusal(h), site(h), drawers(h), counts(h), payments(h), orders(h);
    refusal.setForwardOnly(true);
    refusal.prepare(S("select p.orderpmntid, p.orderid, coalesce(p.paidforid, 0), p.payoptionid, p.net, o.orderno "
                      "from OrderPmnt p left join SOrder o on o.orderid=p.orderid and coalesce(p.paidforid, 0) in (0, "
                      "1) where p.status=? or p.status=? order by o.orderno, p.orderpmntid"));
    site.prepare(S("INSERT INTO ZSite (workerid,sdate) VALUES (?,?) RETURNING zsiteid"));
    drawers.prepare(S("UPDATE ZDrawer SET zsiteid=? WHERE zsiteid is null"));
    counts.prepare(S("UPDATE ZMediaCount SET zsiteid=? WHERE zsiteid is null"));
    payments.prepare(S("UPDATE OrderPmnt SET status=?, zsiteid=? WHERE status=?"));
    orders.prepare(S("UPDATE SOrder SET status=?, zsiteid=? WHERE status=?"));
    for (auto _ : state) {
        h.transaction();
        refusal.bindValue(0, 0);
        refusal.bindValue(1, 1);
        refusal.exec();
        while (refusal.next()) {}
        refusal.finish();
        site.bindValue(0, 1);
        site.bindValue(1, QDateTime::currentDateTime());
        site.exec();
        site.next();
        const int id = site.value(0).toInt();
        site.finish();
        for (QSqlQuery* q : {&drawers, &counts}) {
            q->bindValue(0, id);
            q->exec();
        }
        for (QSqlQuery* q : {&payments, &orders}) {
            q->bindValue(0, 3);
            q->bindValue(1, id);
            q->bindValue(2, 2);
            q->exec();
        }
        h.rollback();
    }
}

// ---- Item look-up by name

void BM_NameLookup(benchmark::State& state) {
    Shop& s = shop();
    Order::FindTypedItems(s.db, S("burger 0004"), true, QString()); // the names are read once
    for (auto _ : state)
        benchmark::DoNotOptimize(Order::FindTypedItems(s.db, S("burger 0004"), true, QString()).size());
}
// Before: one statement that lowers and scans every name.
void BM_NameLookupScanBefore(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state)
        drain(s.db,
              S("select itemid from item where (code=? or barcode=? or lower(name) like ? escape '\\') and "
                "status=0 and issaleitem='1'"),
              {S("burger 0004"), S("burger 0004"), S("%burger 0004%")});
}
// The code and bar-code part alone (what the look-up must add to: the names in memory).
void BM_NameLookupCodeRaw(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state)
        drain(s.db, S("select itemid from item where (code=? or barcode=?) and status=0 and issaleitem='1'"),
              {S("burger 0004"), S("burger 0004")});
}

BENCHMARK(BM_OnHandOneMovement)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OnHandBusiest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OnHandRawBalance)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OnHandSumBefore)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AddBusiestLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AddBusiestLineRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Close20BestSellers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Close20BestSellersRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyZOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyZOutRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyTotalsOldScope)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawerReconcile3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawerReconcile3Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClockOutReads)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ClockOutReadsRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NameLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NameLookupCodeRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NameLookupScanBefore)->Unit(benchmark::kMillisecond)->Iterations(3);
// Last: it reconciles every till of the copy first.
BENCHMARK(BM_EndOfDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EndOfDayRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto prefs = std::make_shared<TPrefs>();
    prefs->UseInventoryModule = true;
    prefs->AllowSellWithZeroQty = true;
    Preferences::SetPrefs(prefs);
    Inventory::InstallStockEngine();
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_OnHandBusiest"), S("BM_OnHandOneMovement"), 1.5},
                                 {S("BM_OnHandBusiest"), S("BM_OnHandRawBalance"), 0},
                                 {S("BM_OnHandSumBefore"), S("BM_OnHandBusiest"), 0},
                                 {S("BM_AddBusiestLine"), S("BM_AddBusiestLineRaw"), 3.0},
                                 {S("BM_Close20BestSellers"), S("BM_Close20BestSellersRaw"), 0},
                                 {S("BM_MonthlyZOut"), S("BM_MonthlyZOutRaw"), 0},
                                 {S("BM_MonthlyTotalsOldScope"), S("BM_MonthlyZOut"), 0},
                                 {S("BM_DrawerReconcile3"), S("BM_DrawerReconcile3Raw"), 0},
                                 {S("BM_ClockOutReads"), S("BM_ClockOutReadsRaw"), 0},
                                 {S("BM_EndOfDay"), S("BM_EndOfDayRaw"), 0},
                                 {S("BM_NameLookup"), S("BM_NameLookupCodeRaw"), 0},
                                 {S("BM_NameLookupScanBefore"), S("BM_NameLookup"), 0}},
                                {{S("BM_OnHandBusiest"), 1.0},
                                 {S("BM_AddBusiestLine"), 20.0},
                                 {S("BM_Close20BestSellers"), 50.0},
                                 {S("BM_MonthlyZOut"), 2000.0},
                                 {S("BM_DrawerReconcile3"), 300.0},
                                 {S("BM_ClockOutReads"), 100.0},
                                 {S("BM_EndOfDay"), 1000.0},
                                 {S("BM_NameLookup"), 50.0},
                                 {S("BM_OnHandSumBefore"), 0},
                                 {S("BM_MonthlyTotalsOldScope"), 0},
                                 {S("BM_NameLookupScanBefore"), 0}});
}
