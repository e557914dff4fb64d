// The order screen's two database operations on the generated shop (1,000,000 orders over ten years,
// about 50 open orders a table) against the same calls on a nearly empty database whose order has as
// many lines, and against the bare statements they issue:
// - GetOrder of a table's open order (the current-order select and its detail data sets);
// - MakeNewOrder (number, insert returning the key, commit, the data sets reopened on the new row).

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "exchange/upgrade/VersionCheck.h"
#include "sales/order/OrderScreenLogic.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Builds a QString from a Latin-1 literal, so every SQL text passed through it must be plain
// Latin-1.
QString S(const char* t) { return QString::fromLatin1(t); }

// One database with order-screen logic bound to one table. The big shop copies the generated data
// and takes its newest open order on a table, while the small shop copies a template and gets one
// order built here with the same number of lines.
struct Shop {
    QTemporaryDir dir;
    Db::Database db;
    // The table the screen works on and the worker logged on for it, both found or created in the
    // constructor.
    int table = 0, worker = 0;
    std::unique_ptr<TOrderScreenLogic> screen;

    int lines = 0; // of the table's open order

    // The small shop's order gets as many lines as the big shop's (sameLines), so both load the same
    // order and only the history behind it differs.
    explicit Shop(bool big, int sameLines = 0) {
        QString path;
        if (big) {
            path = Bench::CopyGeneratedDatabase(dir);
        } else {
            // The small shop copies a template whose path comes from the environment. A failed
            // copy clears path, so the check below stops the run.
            path = dir.filePath(S("small.fdb"));
            if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
                path.clear();
            // Makes the copy readable and writable by its owner, so the inserts below and the
            // benchmark writes can go through.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        // Both databases write without waiting for the disk at each commit, alike.
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        // A failure or a two-minute timeout only warns. The run goes on, with commits then waiting
        // for the disk.
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        if (!Upgrade::ApplyExtraIndexes(db, &error))
            qFatal("extra indexes: %s", qPrintable(error));
        if (!big) {
            // Small shop: a new table, the first worker found, and one order with status 0 and
            // ordertype 1 on that table, the same values the big shop's order is chosen by.
            table = Db::Sql::insertReturning(db, S("insert into RTable (code) values ('1') returning tableid"), {},
                                             S("TABLEID"))
                        .toInt();
            worker = Db::Sql::value(db, S("select first 1 workerid from Worker")).toInt();
            const int order = Db::Sql::insertReturning(db,
                                                       S("insert into SOrder (orderno, ordertype, status, tableid, "
                                                         "workerid, sdate, persons, partscount, istaxfree) values (1, "
                                                         "1, 0, ?, ?, current_timestamp, 1, 1, '0') returning orderid"),
                                                       {table, worker}, S("ORDERID"))
                                  .toInt();
            // lines ends equal to sameLines. Example: sameLines 3 makes items B0, B1 and B2, named
            // Bench 0 to Bench 2 at 2.5 each, and one MenuItem of qty 1 for each on the order.
            for (lines = 0; lines < sameLines; ++lines) {
                const int item = Db::Sql::insertReturning(db,
                                                          S("insert into Item (code, name, price, status, issaleitem) "
                                                            "values (?, ?, 2.5, 0, '1') returning itemid"),
                                                          {S("B%1").arg(lines), S("Bench %1").arg(lines)}, S("ITEMID"))
                                     .toInt();
                Db::Sql::exec(db,
                              S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2.5, 0)"),
                              {order, item});
            }
        } else {
            // The newest open order of type 1 on a real table (tableid > 0) gives the table and
            // worker the screen uses.
            QSqlQuery q = Db::Sql::select(db, S("select first 1 tableid, workerid from SOrder where status = 0 and "
                                                "ordertype = 1 and tableid > 0 order by orderid desc"));
            if (!q.next())
                qFatal("the bench data has no open order on a table");
            table = q.value(0).toInt();
            worker = q.value(1).toInt();
            // Releases the select's result before the next statement runs on the connection.
            q = QSqlQuery();
            // The line count of that table's open order with the latest sdate. small() passes it
            // on, so the small order matches it.
            lines =
                Db::Sql::value(db,
                               S("select count(*) from MenuItem where orderid = (select first 1 orderid from SOrder "
                                 "where status = 0 and ordertype = 1 and tableid = ? order by sdate desc)"),
                               {table})
                    .toInt();
            // Two reads over SOrder, done before any benchmark starts timing.
            for (const char* warm : {"select count(*) from SOrder", "select count(*) from SOrder where tableid > 0"})
                Db::Sql::value(db, S(warm));
        }
        screen = std::make_unique<TOrderScreenLogic>(db);
        // The table is set once, before any GetOrder or MakeNewOrder call on this screen.
        screen->aTableId = table;
    }
};

// Each shop is built on first use. small() needs big().lines, so asking for the small shop builds
// the big one first, whatever the registration order.
std::unique_ptr<Shop> g_big, g_small;
std::unique_ptr<Preferences::ScopedPrefs> g_prefs;

Shop& big() {
    if (!g_big)
        g_big = std::make_unique<Shop>(true);
    return *g_big;
}
Shop& small() {
    if (!g_small)
        g_small = std::make_unique<Shop>(false, big().lines);
    return *g_small;
}

// Sets the program-wide worker and workstation. The two shops can have different workers, so each
// runner calls it for its own shop before its loop.
void logOn(const Shop& s) {
    POSUtils::LogOn().CurrentWorkerId = s.worker;
    POSUtils::LogOn().WorkstationId = 1;
}

void runGetOrder(benchmark::State& state, Shop& s) {
    logOn(s);
    for (auto _ : state) {
        // Cleared each round, so the check after the loop sees 0 if the last round loaded no open
        // order.
        s.screen->OrderId = 0;
        s.screen->GetOrder();
        benchmark::DoNotOptimize(s.screen->OrderId);
    }
    if (s.screen->OrderId == 0)
        state.SkipWithError("no open order loaded");
}
void BM_GetOrderBig(benchmark::State& state) { runGetOrder(state, big()); }
void BM_GetOrderSmall(benchmark::State& state) { runGetOrder(state, small()); }

// The statements GetOrder issues, each prepared once and run again on the plain driver: the floor the
// screen's code is measured against (a baseline that prepared every statement anew each round was
// slower than the code it bounds).
struct GetOrderStatements {
    // Nine statements on the shop's connection, each prepared in the constructor and run again by
    // load().
    QSqlQuery order, client, waitress, type, clientType, tags, totalsOrder, totalsLines, totalsMods;
    explicit GetOrderStatements(Db::Database& db)
        : order(db.handle()), client(db.handle()), waitress(db.handle()), type(db.handle()), clientType(db.handle()),
          tags(db.handle()), totalsOrder(db.handle()), totalsLines(db.handle()), totalsMods(db.handle()) {
        // The order's figures: its row, its lines with their items and its modifiers.
        totalsOrder.prepare(S("select status, istaxfree, partscount, clientid, ordertypeid, clienttypeid, waitressid, "
                              "subtotal, discount, disc_perc, disctypeid, tax, tax2, tax3, tax4, tax5, tax6, tips, "
                              "tips_perc, total, points from SOrder where orderid = ?"));
        totalsLines.prepare(
            S("select MenuItem.menuitemid, MenuItem.price, MenuItem.qty, MenuItem.status, Item.nondisc, "
              "Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5, "
              "Item.applytax6, MenuMod.menumodid, MenuMod.price, MenuMod.qty from MenuItem inner join Item on "
              "Item.itemid = MenuItem.itemid left join ItemCat on ItemCat.itemcatid = Item.itemcatid left join "
              "(MenuMod inner join Modifier on Modifier.modifierid = MenuMod.modifierid) on MenuMod.menuitemid = "
              "MenuItem.menuitemid where MenuItem.orderid = ? order by MenuItem.menuitemid + 0, MenuMod.menumodid"));
        totalsMods.prepare(S("select MenuMod.menuitemid, MenuMod.menumodid, Modifier.name, MenuMod.price, MenuMod.qty "
                             "from MenuMod inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid inner join "
                             "Modifier on Modifier.modifierid = MenuMod.modifierid where MenuItem.orderid = ? order by "
                             "MenuMod.menuitemid, MenuMod.menumodid"));
        // replace(0, 6, ...) swaps the first six characters, which must be SELECT, for SELECT
        // FIRST 1, then appends the table filter. The binds are order type 1, then the table.
        order.prepare(TOrderScreenLogic::CurrOrdersSelect().replace(0, 6, S("SELECT FIRST 1")) +
                      S("WHERE SOrder.ordertype=? and SOrder.status=0 and SOrder.tableid=? ORDER BY SOrder.tableid "
                        "desc, SOrder.status desc, SOrder.sdate desc"));
        client.prepare(S("select * from Client where clientid=?"));
        waitress.prepare(S("select * from worker where workerid=?"));
        type.prepare(S("select * from OrderType where ordertypeid=?"));
        clientType.prepare(S("select * from ClientType where clienttypeid=?"));
        tags.prepare(S("select * from OrderTag order by ordertagid"));
        // All are forward-only, since each result is read once from start to end.
        for (QSqlQuery* q :
             {&order, &client, &waitress, &type, &clientType, &tags, &totalsOrder, &totalsLines, &totalsMods})
            q->setForwardOnly(true);
    }
    // Binds the one value, runs the statement and drains every row, so the timing includes reading
    // the whole result. finish() then releases it before the next run.
    static void run(QSqlQuery& q, const QVariant& v) {
        q.addBindValue(v);
        q.exec();
        while (q.next()) {}
        q.finish();
    }
    // The current order's row, its figures, then its detail data sets.
    int load(int table, const QVariant& none = QVariant(QMetaType(QMetaType::Int))) {
        order.addBindValue(1);
        order.addBindValue(table);
        order.exec();
        const bool found = order.next();
        const int id = found ? order.value(0).toInt() : 0;
        const QVariant c = found ? order.value(S("clientid")) : none, w = found ? order.value(S("waitressid")) : none,
                       t = found ? order.value(S("ordertypeid")) : none,
                       ct = found ? order.value(S("clienttypeid")) : none;
        order.finish();
        // The three figure statements run only for a found order. The client, worker, type,
        // client-type and tag reads run either way.
        if (found)
            for (QSqlQuery* q : {&totalsOrder, &totalsLines, &totalsMods})
                run(*q, id);
        run(client, c);
        run(waitress, w);
        run(type, t);
        run(clientType, ct);
        tags.exec();
        while (tags.next()) {}
        tags.finish();
        // 0 when the table has no open order.
        return id;
    }
};

void BM_GetOrderRawSql(benchmark::State& state) {
    Shop& s = big();
    // Prepared outside the loop, so each round only binds, runs and reads.
    GetOrderStatements st(s.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(st.load(s.table));
}

// A till's table holds one or two open orders, not thousands: each new one is closed again outside
// the timing.
void closeUntimed(benchmark::State& state, Shop& s, int orderId) {
    // The close is outside the timing, so each round measures only the creation and keeps the
    // table at one open order.
    state.PauseTiming();
    Db::Sql::exec(s.db, S("update SOrder set status = 1 where orderid = ?"), {orderId});
    state.ResumeTiming();
}

void runMakeNewOrder(benchmark::State& state, Shop& s) {
    logOn(s);
    for (auto _ : state) {
        const bool ok = s.screen->MakeNewOrder(0);
        // A failure marks the benchmark as errored, but the round still closes whatever OrderId
        // holds.
        if (!ok)
            state.SkipWithError("MakeNewOrder failed");
        benchmark::DoNotOptimize(s.screen->OrderId);
        closeUntimed(state, s, s.screen->OrderId);
    }
}
void BM_MakeNewOrderBig(benchmark::State& state) { runMakeNewOrder(state, big()); }
void BM_MakeNewOrderSmall(benchmark::State& state) { runMakeNewOrder(state, small()); }

// The statements MakeNewOrder issues, prepared once on the plain driver: number and insert in one
// transaction, then the current row and its detail data sets.
void BM_MakeNewOrderRawSql(benchmark::State& state) {
    Shop& s = big();
    logOn(s);
    GetOrderStatements st(s.db);
    QSqlQuery insert(s.db.handle());
    // Nine columns are fixed in the text. Five are bound in this order: number, table, start date,
    // due date, worker.
    insert.prepare(S("INSERT INTO SOrder (orderno, shortno, ordertype, tableid, persons, sdate, edate, duedate, "
                     "pricelevelid, status, workerid, workstationid, partscount, istaxfree) VALUES (?, 0, 1, ?, 1, "
                     "?, NULL, ?, 0, 0, ?, 1, 1, '0') RETURNING orderid"));
    for (auto _ : state) {
        int id = 0;
        {
            // The number and the insert share one transaction, committed before the reads. The
            // Transaction object's scope ends at the closing brace.
            Db::Transaction tx(s.db);
            const int number = DBLogic::NextOrderNo(s.db, 1);
            for (const QVariant& v : {QVariant(number), QVariant(s.table), QVariant(QDateTime::currentDateTime()),
                                      QVariant(QDateTime::currentDateTime()), QVariant(s.worker)})
                insert.addBindValue(v);
            insert.exec();
            // RETURNING yields one row, and next() moves onto it so value(0) is the new orderid.
            insert.next();
            id = insert.value(0).toInt();
            insert.finish();
            tx.commit();
        }
        st.load(s.table); // the refresh
        st.load(s.table); // and the screen's second look at its row
        benchmark::DoNotOptimize(id);
        // Closes the order just made, outside the timing, as the screen runs do.
        closeUntimed(state, s, id);
    }
}

// Small is registered before big, but small() still builds the big shop first.
BENCHMARK(BM_GetOrderSmall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_GetOrderBig)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_GetOrderRawSql)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MakeNewOrderSmall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MakeNewOrderBig)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MakeNewOrderRawSql)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Default-constructed preferences, kept for the whole run through g_prefs.
    g_prefs = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>());
    // Each big-shop figure is set once against the small shop with 1.2 and once against its raw
    // statements with 3.0.
    const int rc = Bench::RunWithRatios(argc, argv,
                                        {{S("BM_GetOrderBig"), S("BM_GetOrderSmall"), 1.2},
                                         {S("BM_GetOrderBig"), S("BM_GetOrderRawSql"), 3.0},
                                         {S("BM_MakeNewOrderBig"), S("BM_MakeNewOrderSmall"), 1.2},
                                         {S("BM_MakeNewOrderBig"), S("BM_MakeNewOrderRawSql"), 3.0}});
    // Both shops go while the application object and the preferences are still alive.
    g_big.reset();
    g_small.reset();
    g_prefs.reset(); // before the program-wide record it stands in for goes at exit
    return rc;
}
