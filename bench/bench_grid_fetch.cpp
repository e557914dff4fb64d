// The data grid over a list of 200,000 orders: opening it and showing the first screen, against the
// same select reading its first 50 rows through the plain driver; and scrolling to the end, which
// fetches page after page, against reading every row through the plain driver.
//
// Pairs to compare (each in the same run, on the same database):
//   BM_GridFirstScreen_Asc   vs BM_RawFirst50_Asc    ordered by the key: the engine walks its index
//   BM_GridFirstScreen_Desc  vs BM_RawFirst50_Desc   the order list's newest-first order: the engine sorts
//   BM_GridScrollToEnd       vs BM_RawFetchAll       (counter "pages": fetches the grid needed)
//
// The database: a copy of the template database (VELMOR_TEMPLATE_DB) with 200,000 orders, made once and
// kept in "bench-data" beside this program; each run works on its own copy of it.

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/RatioMain.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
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
const QString kCacheName = QStringLiteral("grid_orders_200k_v1.fdb");
const QString kSelect = QStringLiteral(
    "select orderid, orderno, sdate, status, clientid, workerid, persons, subtotal, tax, total from SOrder ");

struct GridBench {
    QTemporaryDir dir;
    Db::Database db;    // the grid's connection
    Db::Database raw;   // the baseline's own connection
    std::unique_ptr<Db::DataSet> orders;
    std::unique_ptr<QWidget> window;
    TVelmorDBGrid* grid = nullptr;
};
GridBench* g_bench = nullptr;

bool fill(const QString& path, QString* error) {
    Db::Database db;
    if (!db.open(Db::ParseLocation(path), {}, error))
        return false;
    const QString sql = QStringLiteral(
        "insert into SOrder (orderno, clientid, sdate, edate, status, subtotal, tax, total, workerid, persons) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDateTime start(QDate(2023, 1, 2), QTime(8, 0));
    for (int done = 0; done < kOrders;) {
        // Prepared once per transaction: a statement lives in the transaction it was prepared in.
        Db::Transaction tx(db);
        Db::Statement insert(db, sql);
        for (int i = 0; i < 20000; ++i, ++done) {
            const QDateTime when = start.addSecs(done * 137LL);
            const double subtotal = 5 + (done * 7919 % 20000) / 100.0;
            insert.exec({done + 1, done % 500 + 1, when, when.addSecs(900), done % 4, subtotal, subtotal * 0.1,
                         subtotal * 1.1, done % 12 + 1, done % 6 + 1});
        }
        if (!tx.commit(error))
            return false;
    }
    return Db::Sql::value(db, QStringLiteral("select count(*) from SOrder")).toInt() == kOrders;
}

// The cached database: built from the template once (written under another name, then renamed).
QString cachedDatabase(QString* error) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    const QString path = folder + QLatin1Char('/') + kCacheName;
    if (QFile::exists(path))
        return path;
    const QString source = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    const QString part = path + QStringLiteral(".part");
    QDir().mkpath(folder);
    QFile::remove(part);
    if (source.isEmpty() || !QFile::copy(source, part)) {
        *error = QStringLiteral("set VELMOR_TEMPLATE_DB to the template database");
        return {};
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    std::fprintf(stderr, "bench_grid_fetch: writing %d orders to %s\n", kOrders, qPrintable(path));
    if (!fill(part, error) || !QFile::rename(part, path)) {
        QFile::remove(part);
        if (error->isEmpty())
            *error = QStringLiteral("cannot write %1").arg(path);
        return {};
    }
    return path;
}

bool prepare(GridBench& b, QString* error) {
    const QString cached = cachedDatabase(error);
    if (cached.isEmpty())
        return false;
    const QString path = QDir(b.dir.path()).filePath(QStringLiteral("orders.fdb"));
    if (!QFile::copy(cached, path)) {
        *error = QStringLiteral("cannot copy %1").arg(cached);
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!b.db.open(Db::ParseLocation(path), {}, error) || !b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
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

// As the order list does: rebuild the select, open it, and let the grid lay out, fetch and paint what
// the screen shows.
void showFirstScreen(const QString& sql) {
    Db::DataSet& ds = *g_bench->orders;
    ds.close();
    ds.setSql(sql);
    ds.open();
    QAbstractItemModel* m = g_bench->grid->model();
    for (int spins = 0; spins < 100 && m->rowCount() < kFirstScreen && m->canFetchMore({}); ++spins)
        QCoreApplication::processEvents();
    g_bench->grid->viewport()->repaint();
}

void gridFirstScreen(benchmark::State& state, VelmorDBGrid::TSortFieldOrder order) {
    const QString sql = orderedSelect(order);
    for (auto _ : state)
        showFirstScreen(sql);
    state.counters["rows"] = g_bench->grid->model()->rowCount();
    g_bench->orders->close();
}

void rawFirst50(benchmark::State& state, VelmorDBGrid::TSortFieldOrder order) {
    const QString sql = orderedSelect(order);
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        q.exec(sql);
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
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        q.exec(sql);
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
    const int rc = Bench::RunWithRatios(argc, argv,
                                        {{QStringLiteral("BM_GridFirstScreen_Asc"), QStringLiteral("BM_RawFirst50_Asc"), 1.5},
                                         {QStringLiteral("BM_GridFirstScreen_Desc"), QStringLiteral("BM_RawFirst50_Desc"), 1.5},
                                         {QStringLiteral("BM_GridScrollToEnd"), QStringLiteral("BM_RawFetchAll"), 0}});
    g_bench = nullptr;
    return rc;
}
