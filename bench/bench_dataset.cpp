// The data-set layer against the plain driver on the same work: opening the item catalogue and
// reading its first rows, moving to a key among the fetched rows (both in memory), and posting a new row. Each pair runs in the same process on
// the same database; the figures that count are the ratios printed at the end.
//
// The database: a copy of VELMOR_BENCH_DB when set, else of the generated benchmark shop (100,000 items,
// built once and cached by the bench data generator); only when neither can be had, a copy of the
// template database (VELMOR_TEMPLATE_DB) filled with 20,000 items.

#include "BenchData.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kItemsSql = QStringLiteral("SELECT * FROM Item ORDER BY  itemcatid, name");

struct BenchState {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<Db::Database> raw; // the baseline's own connection
    QList<int> keys;
};
BenchState* g_bench = nullptr;

bool prepare(BenchState& b, QString* error) {
    QString source = qEnvironmentVariable("VELMOR_BENCH_DB");
    if (source.isEmpty())
        source = Bench::GeneratedDatabase();
    if (source.isEmpty())
        source = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    std::fprintf(stderr, "bench_dataset: working on a copy of %s\n", qPrintable(source));
    b.path = QDir(b.dir.path()).filePath(QStringLiteral("bench.fdb"));
    if (source.isEmpty() || !QFile::copy(source, b.path)) {
        *error = QStringLiteral("set VELMOR_BENCH_DB or VELMOR_TEMPLATE_DB to a database to copy");
        return false;
    }
    QFile::setPermissions(b.path, QFile::ReadOwner | QFile::WriteOwner);
    b.dm = std::make_unique<DataModule>();
    if (!b.dm->Connect(Db::ParseLocation(b.path), error))
        return false;
    b.raw = std::make_unique<Db::Database>();
    if (!b.raw->open(Db::ParseLocation(b.path), {}, error))
        return false;
    Db::Database& db = b.dm->co();
    if (Db::Sql::value(db, QStringLiteral("select count(*) from Item")).toInt() < 1000) {
        Db::Transaction tx(db);
        Db::Statement insert(db, QStringLiteral("insert into Item (name, code, itemcatid, price) values (?, ?, ?, ?)"));
        for (int i = 0; i < 20000; ++i)
            insert.exec({QStringLiteral("Item %1").arg(i), QStringLiteral("C%1").arg(i), i % 40, 1.25 + i % 100});
        if (!tx.commit(error))
            return false;
    }
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select itemid from Item"));
    while (q.next())
        b.keys << q.value(0).toInt();
    return true;
}

// ---- Open the catalogue and read its first 50 rows

void BM_OpenItems50_DataSet(benchmark::State& state) {
    Db::DataSet& ds = g_bench->dm->qryItems;
    for (auto _ : state) {
        ds.close();
        ds.open();
        int rows = 0;
        for (bool more = ds.first(); more && rows < 50; more = ds.next(), ++rows)
            for (int c = 0; c < ds.fieldCount(); ++c)
                benchmark::DoNotOptimize(ds.valueAt(ds.currentRow(), c));
    }
    ds.close();
}

void BM_OpenItems50_Raw(benchmark::State& state) {
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw->handle());
        q.setForwardOnly(true);
        q.exec(kItemsSql);
        const int columns = q.record().count();
        for (int rows = 0; rows < 50 && q.next(); ++rows)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
}

// ---- Move to a key

void BM_MoveToKey_DataSet(benchmark::State& state) {
    Db::DataSet& ds = g_bench->dm->qryItems;
    ds.open();
    ds.fetchAll();
    auto* random = QRandomGenerator::global();
    for (auto _ : state) {
        const int key = g_bench->keys[random->bounded(static_cast<int>(g_bench->keys.size()))];
        benchmark::DoNotOptimize(ds.locateKey(key));
        benchmark::DoNotOptimize(ds.value(QStringLiteral("name")));
    }
    ds.close();
}

// The same work without the data set: every row fetched once into memory, then the key found there
// (a database round trip per key would time a different thing than the data set's in-memory move).
void BM_MoveToKey_Raw(benchmark::State& state) {
    QSqlQuery q(g_bench->raw->handle());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select * from Item"));
    std::vector<QSqlRecord> rows;
    QHash<int, qsizetype> byKey;
    while (q.next()) {
        byKey.insert(q.value(QStringLiteral("ITEMID")).toInt(), qsizetype(rows.size()));
        rows.push_back(q.record());
    }
    auto* random = QRandomGenerator::global();
    for (auto _ : state) {
        const auto it = byKey.constFind(g_bench->keys[random->bounded(static_cast<int>(g_bench->keys.size()))]);
        benchmark::DoNotOptimize(it != byKey.constEnd() ? rows[size_t(*it)].value(QStringLiteral("NAME")) : QVariant());
    }
}

// ---- Post one new row

void BM_PostNewRow_DataSet(benchmark::State& state) {
    Db::DataSet ds(g_bench->dm->co());
    ds.setSql(QStringLiteral("select * from Item where itemid = -1"));
    ds.setTable(QStringLiteral("Item"), QStringLiteral("itemid"), QStringLiteral("GEN_ITEMID"));
    ds.open();
    int n = 0;
    for (auto _ : state) {
        ds.append();
        ds.setValue(QStringLiteral("name"), QStringLiteral("posted %1").arg(++n));
        ds.setValue(QStringLiteral("price"), 2.5);
        if (!ds.post())
            state.SkipWithError(ds.lastError().toUtf8().constData());
    }
}

void BM_PostNewRow_Raw(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw->handle());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("INSERT INTO ITEM (NAME, PRICE) VALUES (?, ?) RETURNING ITEMID"));
        q.addBindValue(QStringLiteral("raw %1").arg(++n));
        q.addBindValue(2.5);
        q.exec();
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}

BENCHMARK(BM_OpenItems50_DataSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenItems50_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveToKey_DataSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveToKey_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostNewRow_DataSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostNewRow_Raw)->Unit(benchmark::kMicrosecond);

// Prints the console report and then each data-set figure as a ratio to its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* name : {"BM_OpenItems50", "BM_MoveToKey", "BM_PostNewRow"}) {
            const auto ds = m_times.find(std::string(name) + "_DataSet");
            const auto raw = m_times.find(std::string(name) + "_Raw");
            if (ds != m_times.end() && raw != m_times.end() && raw->second > 0)
                std::printf("%-16s data set / plain query: %.2f\n", name, ds->second / raw->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchState bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_dataset: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_bench = nullptr;
    return 0;
}
