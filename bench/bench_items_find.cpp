// The Items page's find over the generated shop's 100,000 items: the page reloads the shared item list
// (its select with the bound find text, the data module's field rules with the category lookup) and
// reads the matching rows; the baseline runs the same select with the same bound value through the
// plain driver and reads every column of the same rows.
//
// Pairs (same run, same database, each on its own connection):
//   BM_PageFind_FirstScreen vs BM_RawFind_First50   what the user sees first: the reload and 50 rows
//   BM_PageFind_AllRows     vs BM_RawFind_AllRows   every matching row ("cola": about 4,000)
// The page may add at most 30%.

#include "backoffice/items/ItemsPage.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbResult.h"
#include "BenchData.h"
#include "support/RatioMain.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kFindText = QStringLiteral("cola");
const QString kOrderBy = QStringLiteral("ORDER BY code asc");
constexpr int kFirstScreen = 50;

struct FindBench {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> scoped;
    Db::Database raw;
};
FindBench* g_bench = nullptr;

bool prepare(FindBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    b.dm = std::make_unique<DataModule>();
    if (!b.dm->Connect(Db::ParseLocation(path), error) || !b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    b.scoped = std::make_unique<ScopedDataModule>(*b.dm);
    // The category names the list looks up, open as on the page.
    b.dm->qryOrderItemCats.open();
    return true;
}

void pageFind(benchmark::State& state, int rows) {
    Db::DataSet& items = g_bench->dm->qryItems;
    int read = 0;
    for (auto _ : state) {
        ItemsPage::Reload(items, kFindText, kOrderBy);
        if (rows > 0) {
            while (items.fetchedCount() < rows && !items.allFetched())
                items.fetchMore(rows - items.fetchedCount());
        } else {
            items.fetchAll();
        }
        read = items.fetchedCount();
        for (int r = 0; r < read; ++r)
            benchmark::DoNotOptimize(items.displayText(r, 1));
    }
    state.counters["rows"] = read;
    items.close();
}

void rawFind(benchmark::State& state, int rows) {
    QString sql = ItemsPage::ListSql(true, kOrderBy);
    sql.replace(QStringLiteral(":findtext"), QStringLiteral("?"));
    const QString pattern = ItemsPage::FindPattern(kFindText);
    int read = 0;
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        Db::SetReadOnlySelects(q, true);
        q.prepare(sql);
        for (int i = 0; i < 4; ++i)
            q.addBindValue(pattern);
        q.exec();
        const int columns = q.record().count();
        read = 0;
        while ((rows == 0 || read < rows) && q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++read;
        }
    }
    state.counters["rows"] = read;
}

void BM_PageFind_FirstScreen(benchmark::State& state) { pageFind(state, kFirstScreen); }
void BM_RawFind_First50(benchmark::State& state) { rawFind(state, kFirstScreen); }
void BM_PageFind_AllRows(benchmark::State& state) { pageFind(state, 0); }
void BM_RawFind_AllRows(benchmark::State& state) { rawFind(state, 0); }

BENCHMARK(BM_PageFind_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFind_First50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFind_AllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFind_AllRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FindBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_items_find: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    const int rc =
        Bench::RunWithRatios(argc, argv,
                             {{QStringLiteral("BM_PageFind_FirstScreen"), QStringLiteral("BM_RawFind_First50"), 1.3},
                              {QStringLiteral("BM_PageFind_AllRows"), QStringLiteral("BM_RawFind_AllRows"), 1.3}});
    g_bench = nullptr;
    return rc;
}
