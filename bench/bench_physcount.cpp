// Posting a physical count on the generated shop: 2,000 counted stock items that each differ from
// their stock at the location, posted as one count header with a surplus or shortage per item through
// the stock engine and the counts cleared, all in one transaction; against the raw floor of 2,000
// plain movement inserts in one transaction. The counts are typed (outside the timing) before each
// round; the rounds alternate between counting one more and one less, so stock stays where it was.

#include "support/RatioMain.h"

#include "backoffice/inventory/InvChange.h"
#include "backoffice/inventory/StockCount.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "gen/BenchData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kItems = 2000;

struct Fixture {
    QTemporaryDir dir;
    Db::Database db;
    std::unique_ptr<Inventory::TInvChange> engine;
    std::vector<int> items; // stock items with movements at location 1, spread over the catalogue

    Fixture() {
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("no generated database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
        std::vector<int> all;
        {
            QSqlQuery q = Db::Sql::select(db, QStringLiteral("select i.itemid from item i where i.isstockitem='1' "
                                                             "and i.serialized='0' and exists (select 1 from "
                                                             "invchange c where c.itemid=i.itemid and "
                                                             "c.stocklocid=1) order by i.itemid"));
            while (q.next())
                all.push_back(q.value(0).toInt());
        }
        if (int(all.size()) < kItems)
            qFatal("the generated shop has too few stock items at location 1");
        for (int i = 0; i < kItems; ++i)
            items.push_back(all[all.size() * i / kItems]);
        engine = std::make_unique<Inventory::TInvChange>(db);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every chosen item counted at its stock plus delta (one transaction, not timed).
void typeCounts(Fixture& f, int delta) {
    Db::Transaction tx(f.db);
    for (int item : f.items)
        Db::Sql::exec(f.db,
                      QStringLiteral("update item set physqty=coalesce((select sum(qty) from invchange where "
                                     "itemid=? and stocklocid=1), 0) + ? where itemid=?"),
                      {item, delta, item});
    tx.commit();
}

void BM_PostCount2000(benchmark::State& state) {
    Fixture& f = fixture();
    int delta = 1;
    for (auto _ : state) {
        state.PauseTiming();
        typeCounts(f, delta);
        delta = -delta;
        state.ResumeTiming();
        QString error;
        if (StockCount::PostCounts(f.db, *f.engine, 1, 0, 1, &error) <= 0)
            state.SkipWithError(qPrintable(QStringLiteral("the count posted nothing: ") + error));
    }
}
BENCHMARK(BM_PostCount2000)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_RawInserts2000(benchmark::State& state) {
    Fixture& f = fixture();
    int delta = 1;
    for (auto _ : state) {
        Db::Transaction tx(f.db);
        for (int item : f.items)
            Db::Sql::exec(f.db,
                          QStringLiteral("insert into invchange (stocklocid, itemid, qty, avqty, changetypeid, "
                                         "orderitemid, sdate, cost) values (1, ?, ?, ?, 0, 0, CURRENT_TIMESTAMP, 1)"),
                          {item, delta, delta});
        delta = -delta;
        if (!tx.commit())
            state.SkipWithError("the inserts did not commit");
    }
}
BENCHMARK(BM_RawInserts2000)->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto prefs = std::make_shared<TPrefs>();
    prefs->UseInventoryModule = true;
    Preferences::SetPrefs(prefs);
    POSUtils::LogOn().StockLocationId = 1;
    POSUtils::LogOn().CurrentWorkerId = 1;
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_PostCount2000"), QStringLiteral("BM_RawInserts2000"), 8.0}});
}
