// Item entry on the order screen over the generated catalogue (100,000 items):
// - Enter on a typed code: the field's syntax and the code / bar-code look-up with its conditions (the
//   add itself is measured by the totals benchmark), against the same select run directly;
// - a 13-digit scan: the bar-code look-up with embedded values, against a direct select by bar code;
// - with SearchItemName on: one name search over the whole catalogue (reported; its condition cannot
//   use an ordinary index).

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/barcode/BarcodeLookup.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "exchange/upgrade/VersionCheck.h"
#include "sales/order/ItemCode.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

struct Catalogue {
    QTemporaryDir dir;
    Db::Database db;
    std::vector<QString> codes, barcodes;

    Catalogue() {
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        if (!Upgrade::ApplyExtraIndexes(db, &error))
            qFatal("extra indexes: %s", qPrintable(error));
        // Codes spread over the catalogue.
        QSqlQuery q = Db::Sql::select(db, S("select code, barcode from item where status = 0 and issaleitem = '1' "
                                            "and mod(itemid, 997) = 0 and barcode is not null"));
        while (q.next()) {
            codes.push_back(q.value(0).toString());
            barcodes.push_back(q.value(1).toString());
        }
        if (codes.empty())
            qFatal("the bench data has no sale items with bar codes");
    }
};

std::unique_ptr<Catalogue> g_cat;
std::unique_ptr<Preferences::ScopedPrefs> g_prefs;
Catalogue& cat() {
    if (!g_cat)
        g_cat = std::make_unique<Catalogue>();
    return *g_cat;
}

void BM_TypedCodeEnter(benchmark::State& state) {
    Catalogue& c = cat();
    size_t i = 0;
    int found = 0;
    Order::ItemEntryCalls calls;
    calls.askQty = [] { return 1.0; };
    calls.add = [&found](int, double) { ++found; };
    calls.remove = [](int, double) {};
    for (auto _ : state) {
        const Order::ItemEntryResult r =
            Order::EnterItemCode(c.db, S("2*") + c.codes[i++ % c.codes.size()], 0, false, QString(), calls);
        benchmark::DoNotOptimize(r.clearField);
    }
    if (found != int(state.iterations()))
        state.SkipWithError("a typed code was not found");
}

void BM_TypedCodeRawSql(benchmark::State& state) {
    Catalogue& c = cat();
    size_t i = 0;
    for (auto _ : state) {
        const QString code = c.codes[i++ % c.codes.size()];
        QSqlQuery q = Db::Sql::select(c.db,
                                      S("select itemid from item where (code=? or barcode=?) and status=0 and "
                                        "issaleitem='1'"),
                                      {code, code});
        benchmark::DoNotOptimize(q.next());
    }
}

void BM_ScanLookup(benchmark::State& state) {
    Catalogue& c = cat();
    size_t i = 0;
    for (auto _ : state) {
        int item = 0;
        double qty = 0, price = 0;
        if (!DBLogic::FindItemByBarcode(c.db, c.barcodes[i++ % c.barcodes.size()], item, qty, price))
            state.SkipWithError("a scanned code was not found");
        benchmark::DoNotOptimize(item);
    }
}

void BM_ScanRawSql(benchmark::State& state) {
    Catalogue& c = cat();
    size_t i = 0;
    for (auto _ : state) {
        QSqlQuery q = Db::Sql::select(c.db,
                                      S("select itemid, barcode, barcodetype, price from item where barcode=? "
                                        "and status=0 and issaleitem='1'"),
                                      {c.barcodes[i++ % c.barcodes.size()]});
        benchmark::DoNotOptimize(q.next());
    }
}

// A name search: the lower-cased name holds the typed text anywhere, so every name is read.
void BM_NameSearch(benchmark::State& state) {
    Catalogue& c = cat();
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<int> ids = Order::FindTypedItems(c.db, S("012345"), true, QString());
        hits = ids.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

BENCHMARK(BM_TypedCodeEnter)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TypedCodeRawSql)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ScanLookup)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ScanRawSql)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_prefs = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>());
    const int rc = Bench::RunWithRatios(
        argc, argv,
        {{S("BM_TypedCodeEnter"), S("BM_TypedCodeRawSql"), 2.0}, {S("BM_ScanLookup"), S("BM_ScanRawSql"), 2.0}});
    g_cat.reset();
    g_prefs.reset();
    return rc;
}
