// Order operations on the generated shop (100,000 items, 1,000,000 orders, 5,000,000 lines):
// - AddToOrderById (item row, merge check, insert, display tags with the stock sums) against the same
//   statements prepared once and run directly;
// - NextOrderNo (counter lock and the newest order of the kind, in one transaction) against the same
//   two statements prepared once and run directly.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "core/state/LogOnState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

// An order screen whose Add command is enabled (the operations' only question to it here).
class BenchScreen : public Services::NullOrderScreen {
public:
    bool AddToOrderEnabled() const override { return true; }
};

struct Shop {
    QTemporaryDir dir;
    Db::Database db;
    int minItem = 0, maxItem = 0, minOrder = 0, maxOrder = 0;
    BenchScreen screen;
    std::unique_ptr<Preferences::ScopedPrefs> prefs;

    Shop() {
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench data");
        // The copy writes without waiting for the disk at each commit: the figures are the database
        // work of both sides, not the flushes of a disk other programs share.
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench data: %s", qPrintable(error));
        // Warm the caches for both sides alike: the tables and indexes the statements read.
        for (const char* warm : {"select count(*) from MenuItem", "select count(*) from MenuItem where orderid > 0",
                                 "select count(*) from SOrder", "select count(*) from Item where itemid > 0",
                                 "select count(*) from InvChange where itemid > 0"})
            Db::Sql::value(db, S(warm));
        minItem = Db::Sql::value(db, S("select min(itemid) from Item")).toInt();
        maxItem = Db::Sql::value(db, S("select max(itemid) from Item")).toInt();
        minOrder = Db::Sql::value(db, S("select min(orderid) from SOrder")).toInt();
        maxOrder = Db::Sql::value(db, S("select max(orderid) from SOrder")).toInt();
        Services::SetOrderScreen(&screen);
        auto p = std::make_shared<TPrefs>();
        p->GroupSameItems = true;
        p->UseInventoryModule = true;
        p->UsePriceLevels = false;
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        POSUtils::LogOn().StockLocationId = 1;
    }
    int randomItem(QRandomGenerator& r) const { return minItem + int(r.bounded(maxItem - minItem + 1)); }
    int randomOrder(QRandomGenerator& r) const { return minOrder + int(r.bounded(maxOrder - minOrder + 1)); }
};

Shop& shop() {
    static Shop s;
    return s;
}

void BM_AddToOrderById(benchmark::State& state) {
    Shop& s = shop();
    QRandomGenerator r(7);
    for (auto _ : state) {
        const int line = POSUtils::AddToOrderById(s.db, s.randomOrder(r), s.randomItem(r), true, 1, {}, {}, 0);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_AddToOrderById)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The same statements, prepared once; the item's price and name go into the same display texts.
void BM_AddToOrderRawSql(benchmark::State& state) {
    Shop& s = shop();
    QRandomGenerator r(8);
    QSqlQuery item(s.db.handle()), merge(s.db.handle()), insert(s.db.handle()), stock(s.db.handle());
    item.prepare(S("select name, price, modcatid, choosehostess, askforprice, usepricesched, serialized, hasexpdate, "
                   "itemtype, isstockitem, ropoint from Item where itemid = ?"));
    merge.prepare(S("select menuitemid from MenuItem where orderid = ? and itemid = ? and status = 0"));
    insert.prepare(S("INSERT INTO MenuItem (orderid, itemid, qty, price, status, serialn, expdate, addtime) VALUES "
                     "(?, ?, ?, ?, ?, ?, ?, ?) RETURNING menuitemid"));
    // The display tags' on-hand, from the kept balance as the tags read it.
    stock.prepare(S("select b.onhqty, b.onhcost from item inner join INVBALANCE b on b.itemid=item.itemid where "
                    "item.isstockitem = '1' and item.itemid=? and b.stocklocid=?"));
    for (auto _ : state) {
        const int order = s.randomOrder(r), itemId = s.randomItem(r);
        item.addBindValue(itemId);
        item.exec();
        item.next();
        const QString name = item.value(0).toString();
        const double price = item.value(1).toDouble();
        merge.addBindValue(order);
        merge.addBindValue(itemId);
        merge.exec();
        int line = 0;
        while (merge.next())
            line = line == 0 ? merge.value(0).toInt() : std::min(line, merge.value(0).toInt());
        if (line == 0) {
            for (const QVariant& v :
                 {QVariant(order), QVariant(itemId), QVariant(1.0), QVariant(price), QVariant(0),
                  QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDateTime)),
                  QVariant(QDateTime::currentDateTime())})
                insert.addBindValue(v);
            insert.exec();
            insert.next();
            line = insert.value(0).toInt();
        }
        stock.addBindValue(itemId);
        stock.addBindValue(1);
        stock.exec();
        stock.next();
        const QString tags = QString::number(price) + name + stock.value(0).toString() + stock.value(1).toString();
        benchmark::DoNotOptimize(tags);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_AddToOrderRawSql)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_NextOrderNumber(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(DBLogic::NextOrderNo(s.db, 1));
}
BENCHMARK(BM_NextOrderNumber)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_NextOrderNoRawSql(benchmark::State& state) {
    Shop& s = shop();
    QSqlDatabase h = s.db.handle();
    QSqlQuery lock(h), newest(h);
    lock.prepare(S("update or insert into DbInfo (param, val) values (?, '') matching (param)"));
    newest.prepare(S("select first 1 orderno from SOrder where ordertype = ? order by ordertype desc, orderid desc"));
    for (auto _ : state) {
        h.transaction();
        lock.addBindValue(S("ordernolock1"));
        lock.exec();
        newest.addBindValue(1);
        newest.exec();
        const int n = newest.next() ? newest.value(0).toInt() + 1 : 1;
        newest.finish();
        h.commit();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_NextOrderNoRawSql)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Inside the transaction that stores the new order, as the order screen draws it: the commit belongs
// to that insert, so each round here ends with a rollback on both sides.
void BM_NextOrderNumberInTx(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        benchmark::DoNotOptimize(DBLogic::NextOrderNo(s.db, 1));
        tx.rollback();
    }
}
BENCHMARK(BM_NextOrderNumberInTx)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_OrderNoInTxRawSql(benchmark::State& state) {
    Shop& s = shop();
    QSqlDatabase h = s.db.handle();
    QSqlQuery lock(h), newest(h);
    lock.prepare(S("update or insert into DbInfo (param, val) values (?, '') matching (param)"));
    newest.prepare(S("select first 1 orderno from SOrder where ordertype = ? order by ordertype desc, orderid desc"));
    for (auto _ : state) {
        h.transaction();
        lock.addBindValue(S("ordernolock1"));
        lock.exec();
        newest.addBindValue(1);
        newest.exec();
        const int n = newest.next() ? newest.value(0).toInt() + 1 : 1;
        newest.finish();
        h.rollback();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OrderNoInTxRawSql)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_AddToOrderById"), S("BM_AddToOrderRawSql"), 3.0},
                                 {S("BM_NextOrderNumber/"), S("BM_NextOrderNoRawSql"), 3.0},
                                 {S("BM_NextOrderNumberInTx"), S("BM_OrderNoInTxRawSql"), 3.0}});
}
