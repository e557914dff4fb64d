// Order posting and barcode look-up on the generated shop (100,000 items, 5,000,000 lines):
// - FindItemByBarcode of sale items against the plain indexed select of the same item (a fresh query
//   each time, as the look-up makes);
// - closing an order of 20 stock lines of items spread over the catalogue (the close's own updates with
//   its stock-due marker, then the stock posting that takes the marker, through the stock engine under
//   the weighted average) against the raw-SQL floor: the same updates, the same
//   item reads and 20 movement inserts with their cost write-backs as plain statements; and the
//   engine's 20 movements alone, to tell the engine's share from the posting's; and the same close
//   through the program's own close (row locked, totals recomputed from the lines) with its posting.

#include "support/RatioMain.h"

#include "backoffice/inventory/InvChange.h"
#include "core/barcode/BarcodeLookup.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "gen/BenchData.h"
#include "sales/order/CloseOrder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 20;

struct Fixture {
    QTemporaryDir dir;
    Db::Database db;
    std::unique_ptr<Inventory::TInvChange> engine;
    std::vector<QString> codes; // barcodes of sale items spread over the catalogue
    std::vector<int> stockItems;
    int orderId = 0;

    Fixture() {
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("no generated database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
        {
            Db::Transaction tx(db);
            Db::Sql::exec(db, QStringLiteral("update item set issaleitem='1' where mod(itemid, 97)=0"));
            QSqlQuery q =
                Db::Sql::select(db, QStringLiteral("select barcode from item where mod(itemid, 97)=0 and status=0 "
                                                   "and barcode is not null order by itemid"));
            while (q.next())
                codes.push_back(q.value(0).toString());
            // 20 stock items spread over the catalogue, as an order mixes best sellers and rarer goods
            // (the generator sells low item ids far more often, so they carry far more movements).
            std::vector<int> all;
            q = Db::Sql::select(db, QStringLiteral("select i.itemid from item i where i.isstockitem='1' and "
                                                   "exists (select 1 from invchange c where c.itemid=i.itemid) "
                                                   "order by i.itemid"));
            while (q.next())
                all.push_back(q.value(0).toInt());
            for (int i = 0; i < kLines && !all.empty(); ++i)
                stockItems.push_back(all[all.size() * i / kLines]);
            orderId =
                Db::Sql::insertReturning(db,
                                         QStringLiteral("insert into sorder (orderno, status, partscount, ordertype) "
                                                        "values (999999, 0, 1, 1) returning orderid"),
                                         {}, QStringLiteral("ORDERID"))
                    .toInt();
            for (int item : stockItems)
                Db::Sql::exec(db,
                              QStringLiteral("insert into menuitem (orderid, itemid, qty, price, status) "
                                             "values (?, ?, 1, 2.5, 0)"),
                              {orderId, item});
            tx.commit();
        }
        if (codes.empty() || int(stockItems.size()) != kLines)
            qFatal("the generated shop lacks sale items or stock items");
        engine = std::make_unique<Inventory::TInvChange>(db);
    }
    ~Fixture() { engine.reset(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FindItemByBarcode(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        int itemId = 0;
        double qty = 0, price = 0;
        if (!DBLogic::FindItemByBarcode(f.db, f.codes[i++ % f.codes.size()], itemId, qty, price))
            state.SkipWithError("a sale item was not found");
        benchmark::DoNotOptimize(itemId);
    }
}
BENCHMARK(BM_FindItemByBarcode)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawBarcodeSelect(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        QSqlQuery q = Db::Sql::select(f.db,
                                      QStringLiteral("select itemid, barcode, barcodetype, price from item where "
                                                     "barcode=? and status=0 and issaleitem='1'"),
                                      {f.codes[i++ % f.codes.size()]});
        if (!q.next())
            state.SkipWithError("a sale item was not found");
        benchmark::DoNotOptimize(q.value(0).toInt());
    }
}
BENCHMARK(BM_RawBarcodeSelect)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The close's own updates, one transaction (as the order screen runs them before the posting).
void closeUpdates(Fixture& f) {
    Db::Transaction tx(f.db);
    Db::Sql::exec(f.db, QStringLiteral("update sorder set status=1, edate=CURRENT_TIMESTAMP where orderid=?"),
                  {f.orderId});
    Db::Sql::exec(f.db, QStringLiteral("update menuitem set status=8 where orderid=?"), {f.orderId});
    Db::Sql::exec(f.db,
                  QStringLiteral("update orderpmnt set status=1 where orderid=? and (paidforid=0 or paidforid=1)"),
                  {f.orderId});
    tx.commit();
}

// The close as the order screen makes it: its updates with the stock-due marker, then the posting that
// takes the marker and writes the movements.
void BM_CloseOrder20WithPosting(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        {
            Db::Transaction tx(f.db);
            closeUpdates(f);
            DBLogic::MarkStockDue(f.db, f.orderId, 1);
            tx.commit();
        }
        if (!DBLogic::PostDueOrderInventory(f.db, f.orderId, *f.engine))
            state.SkipWithError("the posting found nothing due");
    }
}
BENCHMARK(BM_CloseOrder20WithPosting)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same close through the program's own close (the order row locked, its totals recomputed from
// the lines, the close's writes), then the posting. Each round first reopens the order's row with one
// plain update, which the figure includes.
void BM_CloseOrderRow20WithPosting(benchmark::State& state) {
    Fixture& f = fixture();
    Order::CloseOrderInput in;
    in.orderId = f.orderId;
    in.paymentsRequired = false;
    for (auto _ : state) {
        Db::Sql::exec(f.db, QStringLiteral("update sorder set status=0 where orderid=?"), {f.orderId});
        QString error;
        if (!Order::CloseOrderRow(f.db, in, &error))
            state.SkipWithError(qPrintable(error));
        if (!DBLogic::PostDueOrderInventory(f.db, f.orderId, *f.engine))
            state.SkipWithError("the posting found nothing due");
    }
}
BENCHMARK(BM_CloseOrderRow20WithPosting)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The stock engine's share alone: the close's updates and the 20 movements, without the posting's
// reads of lines, items and its cost write-backs.
void BM_CloseOrder20EngineOnly(benchmark::State& state) {
    Fixture& f = fixture();
    int line = 0;
    for (auto _ : state) {
        closeUpdates(f);
        Db::Transaction tx(f.db);
        for (int item : f.stockItems)
            benchmark::DoNotOptimize(f.engine->AddInvChange(item, 8, -1, ++line, 0, QString(), QDateTime()));
        if (!tx.commit())
            state.SkipWithError("the movements did not commit");
    }
}
BENCHMARK(BM_CloseOrder20EngineOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CloseOrder20RawSql(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        closeUpdates(f);
        Db::Transaction tx(f.db);
        std::vector<std::pair<int, int>> lines;
        {
            QSqlQuery q = Db::Sql::select(f.db,
                                          QStringLiteral("select menuitemid, itemid from menuitem where orderid=? "
                                                         "order by menuitemid+0"),
                                          {f.orderId});
            while (q.next())
                lines.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        }
        for (const auto& [line, item] : lines) {
            benchmark::DoNotOptimize(
                Db::Sql::value(f.db, QStringLiteral("select isstockitem from item where itemid=?"), {item}));
            Db::Sql::exec(f.db,
                          QStringLiteral("insert into invchange (stocklocid, itemid, qty, avqty, changetypeid, "
                                         "orderitemid, sdate, cost) values (1, ?, -1, -1, 8, ?, CURRENT_TIMESTAMP, 1)"),
                          {item, line});
            Db::Sql::exec(f.db, QStringLiteral("update menuitem set cost=1 where menuitemid=?"), {line});
        }
        if (!tx.commit())
            state.SkipWithError("the inserts did not commit");
    }
}
BENCHMARK(BM_CloseOrder20RawSql)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto prefs = std::make_shared<TPrefs>();
    prefs->UseInventoryModule = true;
    Preferences::SetPrefs(prefs);
    POSUtils::LogOn().StockLocationId = 1;
    return Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_FindItemByBarcode"), QStringLiteral("BM_RawBarcodeSelect"), 2.0},
         {QStringLiteral("BM_CloseOrder20WithPosting"), QStringLiteral("BM_CloseOrder20RawSql"), 0},
         {QStringLiteral("BM_CloseOrder20WithPosting"), QStringLiteral("BM_CloseOrder20EngineOnly"), 0},
         {QStringLiteral("BM_CloseOrderRow20WithPosting"), QStringLiteral("BM_CloseOrder20WithPosting"), 0},
         {QStringLiteral("BM_CloseOrder20EngineOnly"), QStringLiteral("BM_CloseOrder20RawSql"), 0}});
}
