// The stock-movement engine against plain inserts and against itself on a big table:
// - posting a 20-line order (20 sales of 20 items with 5 open layers each, one transaction) under FIFO
//   and under the average, against 20 plain single-row inserts in one transaction;
// - OnHandQty of one item (200 movements) with 1,000,000 movements in INVCHANGE (5,000 items) against
//   the same with 10,000 movements;
// - a FIFO sale of an item whose 10,000 older layers are used up against one with none used up.
// The big database is built once and kept in the build folder under a version key.

#include "support/RatioMain.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "exchange/upgrade/DbUpgrader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Inventory;

namespace {

// Change it whenever the data below or the schema changes: a new key builds a new file.
const QString kDataVersion = QStringLiteral("stock-v1-schema%1").arg(Upgrade::kSchemaVersion);

constexpr int kOrderItemBase = 100000; // 20 items of the order, 5 open layers each
constexpr int kLinesPerOrder = 20;
constexpr int kUsedUpItem = 200000; // 10,000 used-up layers, then 5 open ones
constexpr int kFreshItem = 200001; // 5 open layers only
constexpr int kProbeItem = 7; // 200 movements in either table

void openOrDie(Db::Database& db, const QString& path) {
    QString error;
    if (!db.open(Db::ParseLocation(path), {}, &error))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
}

QString copyTemplate(const QTemporaryDir& dir, const QString& name) {
    const QString path = QDir(dir.path()).filePath(name);
    if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
        qFatal("cannot copy the template database (VELMOR_TEMPLATE_DB)");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// items x 200 movements through one prepared insert: per item 100 receipts of 10 (used up but the
// last), 100 sales of 9.9 or so; every row costed.
void fillMovements(Db::Database& db, int items) {
    Db::Transaction tx(db);
    Db::Statement insert(db, QStringLiteral("INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, "
                                            "ORDERITEMID, SDATE, COST) VALUES (1, ?, ?, ?, ?, 0, ?, ?)"));
    const QDateTime when(QDate(2024, 1, 1), QTime(9, 0));
    for (int item = 1; item <= items; ++item) {
        for (int i = 0; i < 100; ++i) {
            insert.exec({item, 10.0, i == 99 ? 10.0 : 0.0, 3, when, QStringLiteral("%1.2500").arg(1 + i % 7)});
            insert.exec({item, -9.5, -9.5, 8, when, QStringLiteral("%1.0000").arg(1 + i % 5)});
        }
    }
    tx.commit();
}

void addLayers(Db::Database& db, int item, int usedUp, int open) {
    Db::Transaction tx(db);
    Db::Statement insert(db, QStringLiteral("INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, "
                                            "ORDERITEMID, SDATE, COST) VALUES (1, ?, ?, ?, 3, 0, ?, ?)"));
    const QDateTime when(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < usedUp; ++i)
        insert.exec({item, 5.0, 0.0, when, QStringLiteral("2.5000")});
    for (int i = 0; i < open; ++i)
        insert.exec({item, 1e6, 1e6, when, QStringLiteral("%1.1250").arg(2 + i)});
    tx.commit();
}

// The 1,000,000-movement database, built once per data version under the build folder.
QString bigDatabase() {
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-data"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(kDataVersion + QStringLiteral(".fdb"));
    if (QFile::exists(path))
        return path;
    std::fprintf(stderr, "building %s (once) ...\n", qPrintable(path));
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), partial))
        qFatal("cannot copy the template database (VELMOR_TEMPLATE_DB)");
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    {
        Db::Database db;
        openOrDie(db, partial);
        fillMovements(db, 5000);
        addLayers(db, kUsedUpItem, 10000, 5);
        addLayers(db, kFreshItem, 0, 5);
    }
    if (!QFile::rename(partial, path))
        qFatal("cannot keep %s", qPrintable(path));
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    Db::Database small; // template + 10,000 movements, plus the order's items
    Db::Database big; // copy of the 1,000,000-movement database
    std::unique_ptr<TInvChange> smallEngine;
    std::unique_ptr<TInvChange> bigEngine;

    Fixture() {
        openOrDie(small, copyTemplate(dir, QStringLiteral("small.fdb")));
        fillMovements(small, 50);
        for (int i = 0; i < kLinesPerOrder; ++i)
            addLayers(small, kOrderItemBase + i, 0, 5);
        const QString bigCopy = QDir(dir.path()).filePath(QStringLiteral("big.fdb"));
        if (!QFile::copy(bigDatabase(), bigCopy))
            qFatal("cannot copy the big database");
        QFile::setPermissions(bigCopy, QFile::ReadOwner | QFile::WriteOwner);
        openOrDie(big, bigCopy);
        smallEngine = std::make_unique<TInvChange>(small);
        bigEngine = std::make_unique<TInvChange>(big);
    }
    ~Fixture() {
        smallEngine.reset();
        bigEngine.reset();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void postOrder(benchmark::State& state, int method) {
    Fixture& f = fixture();
    SetCurrentInvMethod(method);
    int line = 0;
    for (auto _ : state) {
        Db::Transaction tx(f.small);
        for (int i = 0; i < kLinesPerOrder; ++i)
            benchmark::DoNotOptimize(f.smallEngine->AddInvChange(kOrderItemBase + i, InvChangeType::Sold, -1, ++line, 0,
                                                                 QString(), QDateTime()));
        if (!tx.commit())
            state.SkipWithError("the order did not post");
    }
    SetCurrentInvMethod(InvMethod::WeightedAverage);
}

void BM_PostOrder20Fifo(benchmark::State& state) { postOrder(state, InvMethod::Fifo); }
BENCHMARK(BM_PostOrder20Fifo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostOrder20Average(benchmark::State& state) { postOrder(state, InvMethod::WeightedAverage); }
BENCHMARK(BM_PostOrder20Average)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainInserts20(benchmark::State& state) {
    Fixture& f = fixture();
    int line = 0;
    for (auto _ : state) {
        Db::Transaction tx(f.small);
        for (int i = 0; i < kLinesPerOrder; ++i)
            Db::Sql::exec(f.small,
                          QStringLiteral("insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, "
                                         "orderitemid, sdate, serialn, expdate) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {1, 300000 + i, -1.0, -1.0, 8, ++line, QDateTime::currentDateTime(),
                           QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDateTime))});
        if (!tx.commit())
            state.SkipWithError("the inserts did not commit");
    }
}
BENCHMARK(BM_PlainInserts20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OnHandQtyBigTable(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.bigEngine->OnHandQty(kProbeItem));
}
BENCHMARK(BM_OnHandQtyBigTable)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OnHandQtySmallTable(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.smallEngine->OnHandQty(kProbeItem));
}
BENCHMARK(BM_OnHandQtySmallTable)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void fifoSale(benchmark::State& state, int item) {
    Fixture& f = fixture();
    SetCurrentInvMethod(InvMethod::Fifo);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.bigEngine->AddInvChange(item, InvChangeType::Sold, -1, 0, 0, QString(), QDateTime()));
    SetCurrentInvMethod(InvMethod::WeightedAverage);
}

void BM_FifoSaleUsedUpLayers(benchmark::State& state) { fifoSale(state, kUsedUpItem); }
BENCHMARK(BM_FifoSaleUsedUpLayers)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_FifoSaleFreshLayers(benchmark::State& state) { fifoSale(state, kFreshItem); }
BENCHMARK(BM_FifoSaleFreshLayers)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_PostOrder20Fifo"), QStringLiteral("BM_PlainInserts20"), 8.0},
         {QStringLiteral("BM_PostOrder20Average"), QStringLiteral("BM_PlainInserts20"), 8.0},
         {QStringLiteral("BM_OnHandQtyBigTable"), QStringLiteral("BM_OnHandQtySmallTable"), 1.5},
         {QStringLiteral("BM_FifoSaleUsedUpLayers"), QStringLiteral("BM_FifoSaleFreshLayers"), 2.0}});
}
