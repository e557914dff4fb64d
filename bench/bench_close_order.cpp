// Closing an order: the database half of Close Order (order row, 50 lines, 2 payments, the client's
// loyalty points; inventory module on, the stock posting that follows the close is timed in
// bench_shop_scale) against the same four writes as raw statements in one transaction, on the
// generated shop. Both sides run inside a transaction rolled back at the end of each round, so the
// order stays open.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/prefs/Prefs.h"
#include "sales/order/CloseOrder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Builds a QString from a Latin-1 literal; all literals passed here are ASCII.
QString S(const char* t) { return QString::fromLatin1(t); }

// Everything the close needs: a client, an order with 50 lines, an order payment and a tip
// payment, and prefs with loyalty points and inventory on.
struct CloseShop {
    QTemporaryDir dir;
    Db::Database db;
    int orderId = 0, clientId = 0;
    std::unique_ptr<Preferences::ScopedPrefs> prefs;

    CloseShop() {
        // An empty path means the copy failed, and the run stops there.
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QProcess gfix;
        // gfix turns off forced writes on the copy, so the figures time the statements rather than
        // disk flushes; a failure only warns and the run goes on.
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        // The order is given this client, so the close has a client to record loyalty points for.
        clientId = Db::Sql::insertReturning(db,
                                            S("insert into Client (fname, lname) values ('Bench', 'Client') "
                                              "returning clientid"),
                                            {}, S("CLIENTID"))
                       .toInt();
        // The lowest item id that has a category; all 50 lines use it.
        const int item = Db::Sql::value(db, S("select min(itemid) from Item where itemcatid is not null")).toInt();
        const int option = Db::Sql::value(db, S("select min(payoptionid) from PayOption")).toInt();
        orderId = Db::Sql::insertReturning(db,
                                           S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree, "
                                             "clientid) values (999999, 1, 0, 1, '0', ?) returning orderid"),
                                           {clientId}, S("ORDERID"))
                      .toInt();
        // The prices run 1.5 to 50.5 at qty 1, so the lines total 50 × 1.5 + (0 + … + 49) = 75 +
        // 1225 = 1300, under the 5000 paid below.
        for (int i = 0; i < 50; ++i)
            Db::Sql::exec(db, S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, ?, 1)"),
                          {orderId, item, 1.5 + i});
        // The order payment covers the lines (a close checks that it does); the other row is tips.
        for (int paidFor : {0, 1})
            Db::Sql::exec(db,
                          S("insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status) "
                            "values (?, ?, ?, ?, 0, ?, 0)"),
                          {orderId, option, paidFor == 0 ? 5000 : 10, paidFor == 0 ? 5000 : 10, paidFor});
        Db::Sql::value(db, S("select count(*) from MenuItem where orderid > 0"));
        // ScopedPrefs keeps these prefs for as long as the fixture lives.
        auto p = std::make_shared<TPrefs>();
        p->UseLoyaltyPointsProgram = true;
        p->UseInventoryModule = true; // the program's default (the stock posting is timed in bench_shop_scale)
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
    }
};

// A function-local static: the fixture is built once, on the first benchmark that asks, by which
// time main has created the QCoreApplication.
CloseShop& shop() {
    static CloseShop s;
    return s;
}

void BM_CloseOrderRow(benchmark::State& state) {
    CloseShop& s = shop();
    for (auto _ : state) {
        // Each round's close is rolled back, so the next round closes the same open order again.
        Db::Transaction tx(s.db);
        const bool ok = Order::CloseOrderRow(s.db, {s.orderId, true, 1, 1, {}});
        if (!ok)
            state.SkipWithError("close failed");
        tx.rollback();
    }
}

// The four statements are prepared once, outside the loop, so each round times only binding and
// executing.
void BM_RawFourWrites(benchmark::State& state) {
    CloseShop& s = shop();
    QSqlDatabase h = s.db.handle();
    QSqlQuery order(h), lines(h), payments(h), points(h);
    order.prepare(S("UPDATE SOrder SET status = ?, edate = ?, workstationid = ?, ticketstatus = ? WHERE orderid = ?"));
    lines.prepare(S("UPDATE MenuItem SET status = ? WHERE orderid = ?"));
    payments.prepare(S("UPDATE OrderPmnt SET status = ? WHERE orderid = ? and (paidforid = 0 or paidforid = 1)"));
    points.prepare(S("insert into loyaltypoint (clientid, orderid, points, sdate, efdate) values (?, ?, ?, ?, ?)"));
    for (auto _ : state) {
        h.transaction();
        const QDateTime now = QDateTime::currentDateTime();
        // The values are bound in placeholder order: status, edate, workstationid, ticketstatus,
        // orderid.
        for (const QVariant& v : {QVariant(1), QVariant(now), QVariant(1), QVariant(1), QVariant(s.orderId)})
            order.addBindValue(v);
        order.exec();
        lines.addBindValue(8);
        lines.addBindValue(s.orderId);
        lines.exec();
        payments.addBindValue(1);
        payments.addBindValue(s.orderId);
        payments.exec();
        // Binds the same client and order as the fixture, with one timestamp for both date
        // columns.
        for (const QVariant& v :
             {QVariant(s.clientId), QVariant(s.orderId), QVariant(12), QVariant(now), QVariant(now)})
            points.addBindValue(v);
        points.exec();
        // The rollback keeps the order open and stops loyalty-point rows from piling up across
        // rounds.
        h.rollback();
    }
}

// The same close with the stock on: the close also records that the order's stock is due.
void BM_CloseOrderRowStockDue(benchmark::State& state) {
    CloseShop& s = shop();
    // Takes a copy of the current prefs and changes only the inventory flag; the override is held
    // by inventory for the rest of this function.
    auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
    p->UseInventoryModule = true;
    Preferences::ScopedPrefs inventory(p);
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        const bool ok = Order::CloseOrderRow(s.db, {s.orderId, true, 1, 1, {}});
        if (!ok)
            state.SkipWithError("close failed");
        tx.rollback();
    }
}

// Each benchmark runs for at least 3 seconds.
BENCHMARK(BM_RawFourWrites)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_CloseOrderRow)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_CloseOrderRowStockDue)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The close must stay within 2.0 times the four raw writes; the second pair sets the stock-due
    // close against the plain close.
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_CloseOrderRow"), S("BM_RawFourWrites"), 2.0},
                                 {S("BM_CloseOrderRowStockDue"), S("BM_CloseOrderRow"), 0}});
}
