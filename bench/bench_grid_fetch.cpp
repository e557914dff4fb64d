// The data grid over a list of 200,000 orders: opening it and showing the first screen, against the
// same select reading its first 50 rows through the plain driver; and scrolling to the end, which
// fetches page after page, against reading every row through the plain driver.
//
// Pairs to compare (each in the same run, on the same database):
//   BM_GridFirstScreen_Asc   vs BM_RawFirst50_Asc    ordered by the key: the engine walks its index
//   BM_GridFirstScreen_Desc  vs BM_RawFirst50_Desc   the order list's newest-first order: the engine sorts
//   BM_GridScrollToEnd       vs BM_RawFetchAll       (counter "pages": fetches the grid needed)
//   BM_GridFirstScreen_Asc   vs BM_RawFirst50_ReadOnly_Asc   for reference: the data sets read in
//       read-only transactions, cheaper than the plain driver's read-write one; against the same
//       read-only read this shows what the grid itself adds
//
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true for medians.
//
// Showing the first screen is measured as the user gets it: the open, and the event loop until the
// grid has painted at least 50 rows (counter "paints": paints per showing).
//
// The database: a copy of the generated benchmark shop (bench/gen, 1,000,000 orders); the list shows
// 200,000 of them, a range of order keys bound as parameters.

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbResult.h"
#include "BenchData.h"
#include "support/RatioMain.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kOrders = 200000;
constexpr int kFirstScreen = 50;
const QString kSelect = QStringLiteral(
    "select orderid, orderno, sdate, status, clientid, workerid, persons, subtotal, tax, total from SOrder "
    "where orderid between :first and :last ");

struct GridBench {
    QTemporaryDir dir;
    Db::Database db; // the grid's connection
    Db::Database raw; // the baseline's own connection
    std::unique_ptr<Db::DataSet> orders;
    std::unique_ptr<QWidget> window;
    TVelmorDBGrid* grid = nullptr;
    qint64 firstOrder = 0;
    qint64 lastOrder = 0;
};
GridBench* g_bench = nullptr;

bool prepare(GridBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    if (!b.db.open(Db::ParseLocation(path), {}, error) || !b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    // The first 200,000 orders of the shop.
    b.firstOrder = Db::Sql::value(b.db, QStringLiteral("select min(orderid) from SOrder")).toLongLong();
    b.lastOrder = b.firstOrder + kOrders - 1;
    if (Db::Sql::value(b.db, QStringLiteral("select count(*) from SOrder where orderid between ? and ?"),
                       {b.firstOrder, b.lastOrder})
            .toInt() != kOrders) {
        *error = QStringLiteral("the generated shop has no %1 orders in one key range").arg(kOrders);
        return false;
    }
    b.orders = std::make_unique<Db::DataSet>(b.db);
    b.window = std::make_unique<QWidget>();
    b.window->resize(1024, 768);
    b.grid = new TVelmorDBGrid(b.window.get());
    b.grid->setObjectName(QStringLiteral("grdOrders"));
    b.grid->setGeometry(0, 0, 1024, 768);
    b.grid->SetDataSet(b.orders.get());
    b.window->show();
    QCoreApplication::processEvents();
    return true;
}

QString orderedSelect(VelmorDBGrid::TSortFieldOrder order) {
    g_bench->grid->SetSortFieldName(QStringLiteral("orderid"));
    g_bench->grid->SetSortFieldOrder(order);
    return kSelect + g_bench->grid->GetOrderByClause();
}

// The same select through the plain driver, its key range bound as the driver takes it; in the
// driver's own read-write transaction, or read-only as the data sets read.
QSqlQuery rawQuery(QString sql, bool readOnly = false) {
    sql.replace(QStringLiteral(":first"), QStringLiteral("?")).replace(QStringLiteral(":last"), QStringLiteral("?"));
    QSqlQuery q(g_bench->raw.handle());
    q.setForwardOnly(true);
    Db::SetReadOnlySelects(q, readOnly);
    q.prepare(sql);
    q.addBindValue(g_bench->firstOrder);
    q.addBindValue(g_bench->lastOrder);
    q.exec();
    return q;
}

// Counts the grid's paints and the rows each one had to show.
class PaintWatch : public QObject {
public:
    int paints = 0;
    int rowsPainted = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            rowsPainted = g_bench->grid->model()->rowCount();
        }
        return QObject::eventFilter(watched, event);
    }
};
PaintWatch* g_paintWatch = nullptr;

// As the order list does: rebuild the select and open it; then the event loop runs, as it does after
// any command, until the grid has laid out, fetched and painted its first screen.
void showFirstScreen(const QString& sql) {
    Db::DataSet& ds = *g_bench->orders;
    ds.close();
    ds.setSql(sql);
    ds.setParam(QStringLiteral("first"), g_bench->firstOrder);
    ds.setParam(QStringLiteral("last"), g_bench->lastOrder);
    g_paintWatch->rowsPainted = 0;
    ds.open();
    for (int spins = 0; spins < 100 && g_paintWatch->rowsPainted < kFirstScreen; ++spins)
        QCoreApplication::processEvents();
}

void gridFirstScreen(benchmark::State& state, VelmorDBGrid::TSortFieldOrder order) {
    const QString sql = orderedSelect(order);
    g_paintWatch->paints = 0;
    for (auto _ : state)
        showFirstScreen(sql);
    state.counters["rows"] = g_bench->grid->model()->rowCount();
    state.counters["paints"] = benchmark::Counter(g_paintWatch->paints, benchmark::Counter::kAvgIterations);
    g_bench->orders->close();
}

void rawFirst50(benchmark::State& state, VelmorDBGrid::TSortFieldOrder order, bool readOnly = false) {
    const QString sql = orderedSelect(order);
    for (auto _ : state) {
        QSqlQuery q = rawQuery(sql, readOnly);
        const int columns = q.record().count();
        for (int rows = 0; rows < kFirstScreen && q.next(); ++rows)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
}

void BM_GridFirstScreen_Asc(benchmark::State& state) { gridFirstScreen(state, VelmorDBGrid::sfoAsc); }
void BM_RawFirst50_Asc(benchmark::State& state) { rawFirst50(state, VelmorDBGrid::sfoAsc); }
void BM_GridFirstScreen_Desc(benchmark::State& state) { gridFirstScreen(state, VelmorDBGrid::sfoDesc); }
void BM_RawFirst50_Desc(benchmark::State& state) { rawFirst50(state, VelmorDBGrid::sfoDesc); }
void BM_RawFirst50_ReadOnly_Asc(benchmark::State& state) { rawFirst50(state, VelmorDBGrid::sfoAsc, true); }

// The user drags the scroll bar to the end again and again: each time the grid fetches one page.
void BM_GridScrollToEnd(benchmark::State& state) {
    const QString sql = orderedSelect(VelmorDBGrid::sfoAsc);
    QAbstractItemModel* m = g_bench->grid->model();
    int pages = 0;
    const auto counter = QObject::connect(m, &QAbstractItemModel::rowsInserted, [&pages] { ++pages; });
    for (auto _ : state) {
        pages = 0;
        showFirstScreen(sql);
        while (m->canFetchMore({})) {
            g_bench->grid->scrollToBottom();
            QCoreApplication::processEvents();
        }
        if (m->rowCount() != kOrders)
            state.SkipWithError("not every row was fetched");
    }
    QObject::disconnect(counter);
    state.counters["pages"] = pages;
    state.counters["rows"] = m->rowCount();
    g_bench->orders->close();
}

void BM_RawFetchAll(benchmark::State& state) {
    const QString sql = orderedSelect(VelmorDBGrid::sfoAsc);
    for (auto _ : state) {
        QSqlQuery q = rawQuery(sql);
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
}

BENCHMARK(BM_GridFirstScreen_Asc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirst50_Asc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFirstScreen_Desc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirst50_Desc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirst50_ReadOnly_Asc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawFetchAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    GridBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_grid_fetch: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    PaintWatch paintWatch;
    g_paintWatch = &paintWatch;
    bench.grid->viewport()->installEventFilter(&paintWatch);
    const int rc = Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_GridFirstScreen_Asc"), QStringLiteral("BM_RawFirst50_Asc"), 1.5},
         {QStringLiteral("BM_GridFirstScreen_Desc"), QStringLiteral("BM_RawFirst50_Desc"), 1.5},
         {QStringLiteral("BM_GridFirstScreen_Asc"), QStringLiteral("BM_RawFirst50_ReadOnly_Asc"), 0},
         {QStringLiteral("BM_GridScrollToEnd"), QStringLiteral("BM_RawFetchAll"), 0}});
    bench.grid->viewport()->removeEventFilter(&paintWatch);
    g_paintWatch = nullptr;
    g_bench = nullptr;
    return rc;
}
