// The order screen's item list filled from the generated catalogue, in the icons and buttons views:
// a category of 2,000 items, and the whole catalogue of 100,000 sale items when there are no
// categories. Each fill is timed to the list's first paint (pictures decoded and button faces painted
// only for the rows shown), against reading the same rows by plain SQL without pictures.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "exchange/upgrade/VersionCheck.h"
#include "sales/order/ItemChoiceList.h"
#include "sales/order/OrderScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>

#include <memory>

namespace {

// Builds a QString from a Latin-1 literal, so every SQL text and object name passed through it
// must be plain Latin-1.
QString S(const char* t) { return QString::fromLatin1(t); }

// The one fixture shared by every benchmark in the run: a private copy of the generated database,
// the order page shown at a fixed size, and the page's item list found by object name. shop()
// creates it on first use, and main resets it before the application object goes.
struct Shop {
    QTemporaryDir dir;
    Db::Database db;
    std::unique_ptr<TfrmOrder> page;
    TItemChoiceList* items = nullptr;
    // Smallest id among the top-level categories. It is bound by the plain-SQL baseline of the
    // 2,000-item case and is read before dropCategories can empty ItemCat.
    int firstCategory = 0;
    // Set once the categories are deleted. Nothing restores them, so every fill after that sees
    // the flat catalogue.
    bool flat = false;

    Shop() {
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        if (!Upgrade::ApplyExtraIndexes(db, &error))
            qFatal("extra indexes: %s", qPrintable(error));
        // min() over no rows gives null, which toInt() turns into 0.
        firstCategory = Db::Sql::value(db, S("select min(itemcatid) from ItemCat where parenticid is null")).toInt();
        page = std::make_unique<TfrmOrder>(db, nullptr);
        // A shown, sized page gives the list a real viewport to lay out and paint, and
        // processEvents lets the first show finish before any timing.
        page->resize(1280, 800);
        page->show();
        QCoreApplication::processEvents();
        // The page must hold a TItemChoiceList named grdItems, because findChild returns null
        // otherwise.
        items = page->findChild<TItemChoiceList*>(S("grdItems"));
    }
    // The catalogue without categories: every sale item in one list.
    void dropCategories() {
        // Repeat calls do nothing, so the second and third whole-catalogue benchmarks skip the
        // delete.
        if (flat)
            return;
        // Only the category rows go, and only in this run's copy. The item rows stay, so the list
        // falls back to every sale item.
        Db::Sql::exec(db, S("delete from ItemCat"));
        flat = true;
    }
};

std::unique_ptr<Shop> g_shop;
Shop& shop() {
    if (!g_shop)
        g_shop = std::make_unique<Shop>();
    return *g_shop;
}

// Fill, lay out and paint the visible part once.
void fillAndPaint(benchmark::State& state, int viewType, bool wholeCatalogue) {
    Shop& s = shop();
    if (wholeCatalogue)
        s.dropCategories();
    // View type and categories are set before the loop, so each timed round only reloads, lays out
    // and paints the items.
    s.page->SetItemsViewsType(viewType);
    s.page->LoadCategories(0);
    int rows = 0, made = 0;
    for (auto _ : state) {
        s.page->LoadItems();
        QListView* view = s.items->ListView();
        // Runs the pending layout now instead of on a later event-loop turn, so its cost falls
        // inside the round.
        view->doItemsLayout();
        // grab() paints the viewport into a pixmap, which covers only the rows in sight. The cache
        // key keeps the grab from being discarded.
        const QPixmap shown = view->viewport()->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        // Only the last round's figures reach the counters: its row count and the number of
        // decorations the model has built.
        rows = s.items->Model()->rowCount();
        made = s.items->Model()->DecorationsMade();
    }
    state.counters["rows"] = rows;
    state.counters["decorations"] = made;
    // A floor, not an exact count: at least 1,000 rows for the 2,000-item category and 90,000 for
    // the 100,000-item catalogue, so a fill that lost its rows is reported instead of timed as
    // fast.
    if (rows < (wholeCatalogue ? 90000 : 1000))
        state.SkipWithError("the list holds fewer rows than the catalogue");
}

void BM_Category2000Icons(benchmark::State& state) { fillAndPaint(state, 0, false); }
void BM_Category2000Buttons(benchmark::State& state) { fillAndPaint(state, 3, false); }

// The baseline reads the list's columns by one select, touching only the name column of each row,
// with no model, pictures or painting.
void rawRows(benchmark::State& state, bool wholeCatalogue) {
    Shop& s = shop();
    if (wholeCatalogue)
        s.dropCategories();
    // Example: the category case reads "... from item where itemcatid = ? and status = 0 and
    // issaleitem = '1' order by code" with firstCategory bound, and the whole-catalogue case drops
    // the category term and binds nothing.
    const QString sql = S("select itemid, name, altname, price, note, code, usepricesched from item where ") +
                        (wholeCatalogue ? QString() : S("itemcatid = ? and ")) +
                        S("status = 0 and issaleitem = '1' order by code");
    const Db::Params params = wholeCatalogue ? Db::Params() : Db::Params::fromList({s.firstCategory});
    for (auto _ : state) {
        QSqlQuery q = Db::Sql::select(s.db, sql, params);
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        state.counters["rows"] = n;
    }
}
void BM_Category2000RawSql(benchmark::State& state) { rawRows(state, false); }

void BM_Catalogue100kIcons(benchmark::State& state) { fillAndPaint(state, 0, true); }
void BM_Catalogue100kButtons(benchmark::State& state) { fillAndPaint(state, 3, true); }
void BM_Catalogue100kRawSql(benchmark::State& state) { rawRows(state, true); }

// Registered in this order: the category fills run before the categories are dropped.
BENCHMARK(BM_Category2000Icons)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Category2000Buttons)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Category2000RawSql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The three whole-catalogue benchmarks run for at least three seconds each, against two for the
// category ones.
BENCHMARK(BM_Catalogue100kIcons)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Catalogue100kButtons)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Catalogue100kRawSql)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Program-wide state the page reads, each piece set up for the run and restored when main
    // returns, after g_shop has gone.
    POSUtils::ScopedSettings settings;
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSalesState sales;
    POSUtils::ScopedFlavour flavour(1);
    auto prefs = std::make_shared<TPrefs>();
    // Categories are shown, so until dropCategories runs the fills list one category's items.
    prefs->ShowItemsCats = true;
    Preferences::ScopedPrefs prefsScope(prefs);
    const int rc = Bench::RunWithRatios(argc, argv,
                                        {{S("BM_Category2000Icons"), S("BM_Category2000RawSql"), 0},
                                         {S("BM_Category2000Buttons"), S("BM_Category2000RawSql"), 0},
                                         {S("BM_Catalogue100kIcons"), S("BM_Catalogue100kRawSql"), 3.0},
                                         {S("BM_Catalogue100kButtons"), S("BM_Catalogue100kRawSql"), 3.0}});
    // The shop and its page go first, while the QApplication and the scoped state are still alive.
    g_shop.reset();
    return rc;
}
