// Bill rendering: a bill of 100 lines with 2 modifiers each and every column on, rendered (not
// printed) from the bill-line query and the order's modifier lines, against the same lines and
// modifiers read by the same queries alone, in the same run. Aim: at most 2x the read time, and
// under 20 ms.

#include "support/RatioMain.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/services/OrderScreen.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "devices/bill/BillRenderer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Builds a QString from a Latin-1 literal; every literal passed here is plain ASCII, so nothing is
// lost in the conversion.
QString S(const char* t) { return QString::fromLatin1(t); }

// Runs an insert that has a RETURNING clause and gives back that column as an int; callers pass
// the column name in upper case, e.g. "ITEMCATID" for "returning itemcatid".
int Insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}

// Order screen whose OrderId reports the order the fixture created, so code that asks the
// installed screen which order is open gets the one built here.
class BillBenchScreen : public Services::NullOrderScreen {
public:
    int orderId = 0;
    int OrderId() const override { return orderId; }
};

// Members are destroyed in reverse order, so the renderer, the screen and the scope go before the
// data module, and the temporary directory holding the database file goes last.
struct BillShop {
    QTemporaryDir dir;
    DataModule dm;
    std::unique_ptr<ScopedDataModule> scope;
    BillBenchScreen screen;
    // Holds the screen that was installed before this one; it stays null if the constructor
    // returned early, and then the destructor restores nothing.
    Services::IOrderScreen* previousScreen = nullptr;
    Services::NullPOSPrinter printer;
    Services::NullPOSCashDrawer drawer;
    std::unique_ptr<Bill::BillRenderer> renderer;
    QString tmpl;
    // Set only after every setup step has run; main refuses to benchmark when it is false.
    bool ok = false;

    // Any failed step returns early with ok still false; after that the object is only fit to be
    // destroyed.
    BillShop() {
        const QString path = dir.filePath(S("bill.fdb"));
        // The copy fails when VELMOR_TEMPLATE_DB is unset or names a missing file; the fresh
        // temporary directory means the destination never already exists.
        if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
            return;
        // The copied file may keep the source's read-only mode; owner read and write are needed
        // for the inserts below.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!dm.Connect(Db::ParseLocation(path)))
            return;
        scope = std::make_unique<ScopedDataModule>(dm);
        Db::Database& db = dm.co();
        // Two categories; the items alternate between them through i % 2.
        const int cats[2] = {
            Insert(db, S("insert into ItemCat (name) values ('Food') returning itemcatid"), {}, "ITEMCATID"),
            Insert(db, S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {}, "ITEMCATID")};
        const int mods[2] = {
            Insert(db, S("insert into Modifier (name, price) values ('Extra cheese', 0.5) returning modifierid"), {},
                   "MODIFIERID"),
            Insert(db, S("insert into Modifier (name, price) values ('No onions', 0) returning modifierid"), {},
                   "MODIFIERID")};
        // The new order's id is stored on the screen, so OrderId returns it from here on.
        screen.orderId = Insert(db,
                                S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) values "
                                  "(1, 1, 0, 1, '0') returning orderid"),
                                {}, "ORDERID");
        // For i = 7: item price 8.25, category cats[1], and bill-line qty 1 + 7 % 3 = 2.
        for (int i = 0; i < 100; ++i) {
            const int item =
                Insert(db,
                       S("insert into Item (name, code, itemcatid, status, issaleitem, price, altname, "
                         "note, applytax, applytax2) values (?, ?, ?, 0, '1', ?, ?, ?, '1', '1') "
                         "returning itemid"),
                       {S("Item number %1 with a long name").arg(i), S("C%1").arg(i), cats[i % 2], 1.25 + i,
                        S("Alt %1").arg(i), S("A note on item %1 that wraps over the line").arg(i)},
                       "ITEMID");
            // Fixed add time and notes give the time-added and notes columns text to render; qty
            // cycles 1, 2, 3.
            const int line = Insert(db,
                                    S("insert into MenuItem (orderid, itemid, qty, price, status, addtime, notes) "
                                      "values (?, ?, ?, ?, 0, '2026-03-04 10:20:30', 'no salt') returning menuitemid"),
                                    {screen.orderId, item, 1 + i % 3, 1.25 + i}, "MENUITEMID");
            // Each of the 100 lines gets both modifiers, 200 modifier rows in all; the first is
            // priced 0.5 and the second 0.0.
            for (int m : mods)
                Db::Sql::exec(db, S("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, ?)"),
                              {line, m, m == mods[0] ? 0.5 : 0.0});
        }
        // Installed only after the data exists; the returned screen is kept so the destructor can
        // put it back.
        previousScreen = Services::SetOrderScreen(&screen);
        renderer = std::make_unique<Bill::BillRenderer>(printer, drawer);
        Bill::BillSettings& s = renderer->settings;
        // Every optional column is on, so rendering does its most work per line.
        s.ShowPrice = s.ShowTaxName = s.ShowAltName = s.ShowNote = s.ShowNotesForItems = s.ShowTimeAdded = true;
        s.WrapItemNames = true;
        // Built after the settings are changed, so it takes the settings' CharsCount.
        renderer->format = Bill::BillFormat{false, false, s.CharsCount};
        // The template is joined once here, so neither benchmark loop pays for it.
        tmpl = Bill::JoinTemplateLines(Bill::DefaultBillTemplateLines());
        ok = true;
    }
    ~BillShop() {
        if (previousScreen)
            Services::SetOrderScreen(previousScreen);
    }
    // Both benchmarks call this first in each round, so the opening cost is the same on both sides
    // and the ratio compares only what follows.
    void open() { DBLogic::OpenSOItems(true, screen.orderId, false, false, true); }
};

// Set by main only after the fixture is ready, and cleared before the fixture goes out of scope;
// the benchmarks use it without a null check.
BillShop* g_shop = nullptr;

// Reading alone: the bill-line query and the order's modifier lines, every value touched.
void BM_read_lines(benchmark::State& state) {
    for (auto _ : state) {
        g_shop->open();
        Db::DataSet& q = g_shop->dm.qryBill;
        // Summing string sizes makes each value actually converted, and DoNotOptimize below keeps
        // the total, and so the reads, from being discarded.
        qsizetype chars = 0;
        const int rows = q.recordCount();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < q.fieldCount(); ++c)
                chars += q.valueAt(r, c).toString().size();
        QSqlQuery mods = Db::Sql::select(g_shop->dm.co(), Bill::BillRenderer::ModifiersSql(),
                                         {{S("orderid"), g_shop->screen.orderId}});
        // Only the first four columns of each modifier row are read.
        while (mods.next())
            for (int c = 0; c < 4; ++c)
                chars += mods.value(c).toString().size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_read_lines)->Unit(benchmark::kMillisecond);

// The same reading, then the bill's lines, modifiers, categories and totals rendered.
void BM_render_bill(benchmark::State& state) {
    for (auto _ : state) {
        g_shop->open();
        // Reads the lines from what open() just loaded; the render below works on this list.
        const QList<Bill::BillLine> lines = Bill::BillRenderer::ReadOpenLines();
        const QString text = g_shop->renderer->RenderBody(g_shop->tmpl, lines, nullptr);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_render_bill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("HOME", QTemporaryDir().path().toLocal8Bit());
    POSUtils::ScopedSettings settings;
    // Only the first two of the six tax flags are on; the items inserted above set applytax and
    // applytax2.
    POSUtils::EditSettings().CalcTax = {true, true, false, false, false, false};
    POSUtils::ScopedSalesState sales;
    POSUtils::Sales().Totals.OrderTotal = 5000;
    // Built after the settings and sales scopes, so it is destroyed before they are.
    BillShop shop;
    if (!shop.ok) {
        std::fprintf(stderr, "bench_bill_render: the test database could not be prepared\n");
        return 1;
    }
    g_shop = &shop;
    // The rendering must stay within 2.0 times the read-only figure.
    const int rc = Bench::RunWithRatios(argc, argv, {{S("BM_render_bill"), S("BM_read_lines"), 2.0}});
    g_shop = nullptr;
    return rc;
}
