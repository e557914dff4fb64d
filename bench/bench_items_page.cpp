// The Items page opening on the generated shop (100,000 items): the page shown (its list, categories
// and look-ups opened, the first screen of rows read into the grid), then hidden again, against its
// floor: the list's select, prepared once on the plain driver, reading the same first rows.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "backoffice/items/ItemsForm.h"
#include "backoffice/items/ItemsPage.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct ItemsBench {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    std::unique_ptr<TfrmItems> page;
};
ItemsBench* g_bench = nullptr;

void BM_ItemsPageOpen(benchmark::State& state) {
    TfrmItems& page = *g_bench->page;
    for (auto _ : state) {
        page.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = g_bench->dm->qryItems.fetchedCount();
}

void BM_ItemsPageOpenRaw(benchmark::State& state) {
    DataModule& dm = *g_bench->dm;
    // The rows the page reads on opening: its first fetch.
    g_bench->page->show();
    QCoreApplication::processEvents();
    const int rows = std::max(1, dm.qryItems.fetchedCount());
    g_bench->page->hide();
    QSqlQuery q(dm.co().handle());
    q.setForwardOnly(true);
    q.prepare(ItemsPage::ListSql(false, QStringLiteral(" order by code")));
    for (auto _ : state) {
        q.exec();
        const int columns = q.record().count();
        for (int r = 0; r < rows && q.next(); ++r)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
        q.finish();
    }
}

BENCHMARK(BM_ItemsPageOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ItemsPageOpenRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Preferences::ScopedPrefs prefs;
    ItemsBench bench;
    const QString path = Bench::CopyGeneratedDatabase(bench.dir);
    if (path.isEmpty())
        qFatal("cannot copy the bench database");
    bench.dm = std::make_unique<DataModule>();
    if (!bench.dm->Connect(Db::ParseLocation(path)))
        qFatal("cannot connect the data module");
    bench.dmScope = std::make_unique<ScopedDataModule>(*bench.dm);
    POSUtils::LogOn().IsAdmin = true;
    POSUtils::LogOn().CurrentWorkerId = 1;
    bench.page = std::make_unique<TfrmItems>(*bench.dm);
    bench.page->resize(1024, 700);
    g_bench = &bench;
    const int rc = Bench::RunWithRatios(
        argc, argv, {{QStringLiteral("BM_ItemsPageOpen"), QStringLiteral("BM_ItemsPageOpenRaw"), 0}});
    bench.page.reset();
    g_bench = nullptr;
    return rc;
}
