// Order totals:
// (a) adding one line to a current order of 50 lines with 2 modifiers each (inventory module on, as the
//     program's default: the line's on-hand is read for the pole tags), then loading and computing its
//     totals, against inserting the same line, reading its on-hand and reading the lines and modifiers
//     with raw statements, on the generated shop (1,000,000 orders);
// (b) the same road on a nearly empty database: the large-history figure against it;
// (c) the plain calculation on 1,000 lines with 2 modifiers each (repeating prices as orders do, and
//     every price different), against a bare loop over the same lines (report only; aim under 1 ms).
// Both sides of (a) and (b) run inside a transaction rolled back at the end of each round, so the order
// keeps its 50 lines.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/MoneySettings.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "core/state/LogOnState.h"
#include "sales/totals/OrderTotalsLoad.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Turns each literal query text, name and argument into a QString read as Latin-1.
QString S(const char* t) { return QString::fromLatin1(t); }

// Installed by TotalsShop's constructor through Services::SetOrderScreen. Both shops are
// function-local statics that live until exit, so the installed screen outlives every benchmark.
// When both shops are built, the one built last is the one installed.
class TotalsBenchScreen : public Services::NullOrderScreen {
public:
    bool AddToOrderEnabled() const override { return true; }
};

// One settings value used both by the database runs and by the in-memory 1,000-line input. All six
// taxes are calculated, the tips rate is 10 and the total rounds to 0.05.
Totals::TotalsSettings BenchSettings() {
    Totals::TotalsSettings s;
    s.calcTax.fill(true);
    s.exemLimit = {0, 0, 100, 0, 0, 50};
    s.taxName = {S("T1"), S("T2"), S("T3"), S("T4"), S("T5"), S("T6")};
    s.tipsRate = 10;
    s.tipsName = S("Tips");
    s.useTickets = true;
    s.totalRoundAmount = 0.05;
    return s;
}

// Installed with ScopedMoneySettings for the whole loop of every benchmark that calculates totals.
// BM_SumOnly1000Lines does no calculation and holds none.
POSUtils::MoneySettings BenchMoney() {
    POSUtils::MoneySettings m;
    m.taxRate = {10, 5, 2.5, 1, 7, 3};
    return m;
}

// One database with a current order of 50 lines, each with 2 modifiers.
struct TotalsShop {
    // dir is declared before db, so db is destroyed first and the copy's directory is removed
    // last.
    QTemporaryDir dir;
    Db::Database db;
    // orderId is the order every round of the database benchmarks reads. minItem and maxItem bound
    // the ids randomItem draws.
    int orderId = 0, minItem = 0, maxItem = 0;
    TotalsBenchScreen screen;
    // Holds the preferences for the shop's lifetime. It is set as the constructor's last step.
    std::unique_ptr<Preferences::ScopedPrefs> prefs;

    // With generated true the shop opens a copy of the generated shop. With false it copies the
    // database named by VELMOR_TEMPLATE_DB and adds 200 items of its own.
    explicit TotalsShop(bool generated) {
        QString path;
        if (generated) {
            path = Bench::CopyGeneratedDatabase(dir);
        } else {
            path = dir.filePath(S("small.fdb"));
            // A failed copy clears path, so the isEmpty check below stops the run with qFatal,
            // just as for a failed generated copy.
            if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
                path.clear();
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        // A failure or a wait past 120000 ms only prints a warning. The run goes on with
        // synchronous writes.
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));

        // Uses the lowest existing category. An empty table gives a null, and toInt turns that
        // into 0, so 'Bench' is inserted only then.
        int cat = Db::Sql::value(db, S("select min(itemcatid) from ItemCat")).toInt();
        if (cat == 0)
            cat = Db::Sql::insertReturning(db, S("insert into ItemCat (name) values ('Bench') returning itemcatid"), {},
                                           S("ITEMCATID"))
                      .toInt();
        // The small database gets 200 items with codes C0 to C199. Their prices cycle through 1 +
        // i % 17: item 0 costs 1, item 16 costs 17 and item 17 costs 1 again.
        if (!generated) {
            for (int i = 0; i < 200; ++i)
                Db::Sql::exec(db,
                              S("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                                "values (?, ?, ?, 0, '1', ?)"),
                              {S("Item %1").arg(i), S("C%1").arg(i), cat, 1 + i % 17});
        }
        // Both shops get a new modifier category and two modifiers, so the order's modifiers
        // always have rows to join in either database.
        const int modCat =
            Db::Sql::insertReturning(db, S("insert into ModCat (name) values ('Bench') returning modcatid"), {},
                                     S("MODCATID"))
                .toInt();
        const int mod1 =
            Db::Sql::insertReturning(db,
                                     S("insert into Modifier (name, modcatid, price) values ('M1', ?, 0.5) "
                                       "returning modifierid"),
                                     {modCat}, S("MODIFIERID"))
                .toInt();
        const int mod2 =
            Db::Sql::insertReturning(db,
                                     S("insert into Modifier (name, modcatid, price) values ('M2', ?, 0.3) "
                                       "returning modifierid"),
                                     {modCat}, S("MODIFIERID"))
                .toInt();
        // The bounds are taken over items with a category, the rows the raw lines query keeps
        // through its inner join on ItemCat.
        minItem = Db::Sql::value(db, S("select min(itemid) from Item where itemcatid is not null")).toInt();
        maxItem = Db::Sql::value(db, S("select max(itemid) from Item where itemcatid is not null")).toInt();
        // Status 0 and order number 999999. Its id is the order all the add and load rounds read.
        orderId = Db::Sql::insertReturning(db,
                                           S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) "
                                             "values (999999, 1, 0, 1, '0') returning orderid"),
                                           {}, S("ORDERID"))
                      .toInt();
        QRandomGenerator r(3);
        for (int i = 0; i < 50; ++i) {
            const int line = Db::Sql::insertReturning(db,
                                                      S("insert into MenuItem (orderid, itemid, qty, price, status) "
                                                        "values (?, ?, ?, ?, 0) returning menuitemid"),
                                                      {orderId, randomItem(r), 1 + i % 3, 1.25 + i}, S("MENUITEMID"))
                                 .toInt();
            // Each line gets two MenuMod rows at 0.5 and quantity 1, which makes 100 modifier rows
            // for the 50 lines.
            for (int m : {mod1, mod2})
                Db::Sql::exec(db, S("insert into MenuMod (menuitemid, modifierid, price, qty) values (?, ?, 0.5, 1)"),
                              {line, m});
        }
        // The count results are thrown away. The reads only warm the cache before any timing
        // starts.
        for (const char* warm : {"select count(*) from MenuItem where orderid > 0", "select count(*) from MenuMod",
                                 "select count(*) from Item where itemid > 0"})
            Db::Sql::value(db, S(warm));
        Services::SetOrderScreen(&screen);
        auto p = std::make_shared<TPrefs>();
        p->GroupSameItems = false;
        p->UseInventoryModule = true; // the program's default: the line's on-hand goes to the pole tags
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
    }
    // bounded(n) returns 0 to n-1, so the + 1 lets maxItem itself be drawn. With minItem 10 and
    // maxItem 20, bounded(11) gives 0 to 10, that is ids 10 to 20.
    int randomItem(QRandomGenerator& r) const { return minItem + int(r.bounded(maxItem - minItem + 1)); }
};

// Each shop is built on its first call, so a filter that runs none of a shop's benchmarks never
// copies that shop's database.
TotalsShop& largeShop() {
    static TotalsShop s(true);
    return s;
}
TotalsShop& smallShop() {
    static TotalsShop s(false);
    return s;
}

// Each round adds one line with quantity 1, loads and computes the order's totals and publishes
// them, then rolls back. The next round therefore starts again from 50 lines. Seed 11 matches
// RunAddAndRaw, so on the same shop both sides add the same item sequence.
void RunAddAndCalc(benchmark::State& state, TotalsShop& s) {
    POSUtils::ScopedMoneySettings money(BenchMoney());
    const Totals::TotalsSettings settings = BenchSettings();
    QRandomGenerator r(11);
    for (auto _ : state) {
        Db::Transaction tx(s.db);
        const int line = POSUtils::AddToOrderById(s.db, s.orderId, s.randomItem(r), false, 1, {}, {}, 0);
        const Totals::TotalsResult result = Totals::CalcOrderTotals(s.db, s.orderId, settings);
        // Publishing runs inside the timed round and inside the transaction.
        Totals::PublishTotals(result.totals);
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(result.lineSum);
        // Without this rollback each round would add a line, and later rounds would load ever
        // longer orders.
        tx.rollback();
    }
}

// Every statement is prepared once before the loop. Each round reads the price, inserts the line
// with quantity 1 and the current time, reads on-hand for stock location 1, sums lines and
// modifiers as price times quantity, then rolls back through the handle.
void RunAddAndRaw(benchmark::State& state, TotalsShop& s) {
    QRandomGenerator r(11);
    QSqlQuery item(s.db.handle()), insert(s.db.handle()), lines(s.db.handle()), mods(s.db.handle()),
        stock(s.db.handle());
    item.prepare(S("select price from Item where itemid = ?"));
    stock.prepare(S("select b.onhqty, b.onhcost from Item inner join INVBALANCE b on b.itemid = Item.itemid where "
                    "Item.isstockitem = '1' and Item.itemid = ? and b.stocklocid = ?"));
    insert.prepare(S("INSERT INTO MenuItem (orderid, itemid, qty, price, status, addtime) VALUES (?, ?, ?, ?, 0, ?) "
                     "RETURNING menuitemid"));
    lines.prepare(
        S("select MenuItem.menuitemid, Item.name, Item.altname, MenuItem.notes, MenuItem.price, MenuItem.qty, "
          "MenuItem.status, Item.nondisc, Item.nontaxable, Item.applytax, Item.applytax2, Item.applytax3, "
          "Item.applytax4, Item.applytax5, Item.applytax6 from MenuItem "
          "inner join Item on Item.itemid = MenuItem.itemid "
          "inner join ItemCat on ItemCat.itemcatid = Item.itemcatid "
          "where MenuItem.orderid = ? order by MenuItem.menuitemid + 0"));
    mods.prepare(
        S("select MenuMod.menuitemid, MenuMod.menumodid, Modifier.name, MenuMod.price, MenuMod.qty from MenuMod "
          "inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid "
          "inner join Modifier on Modifier.modifierid = MenuMod.modifierid "
          "where MenuItem.orderid = ? order by MenuMod.menuitemid, MenuMod.menumodid"));
    QSqlDatabase h = s.db.handle();
    for (auto _ : state) {
        // Uses the QSqlDatabase handle's own transaction rather than Db::Transaction. The rollback
        // at the end of the round keeps the order at 50 lines, as on the other side.
        h.transaction();
        const int itemId = s.randomItem(r);
        item.addBindValue(itemId);
        item.exec();
        item.next();
        for (const QVariant& v : {QVariant(s.orderId), QVariant(itemId), QVariant(1.0), item.value(0),
                                  QVariant(QDateTime::currentDateTime())})
            insert.addBindValue(v);
        insert.exec();
        insert.next();
        stock.addBindValue(itemId);
        stock.addBindValue(1);
        stock.exec();
        stock.next();
        // The result sets of stock, lines and mods are closed with finish() before the rollback.
        // item and insert are simply executed again next round.
        stock.finish();
        double sum = 0;
        lines.addBindValue(s.orderId);
        lines.exec();
        // Column 4 is the line price and column 5 its quantity. For mods, column 3 is the price
        // and column 4 the quantity. One round sums 51 lines and 100 modifiers.
        while (lines.next())
            sum += lines.value(4).toDouble() * lines.value(5).toDouble();
        mods.addBindValue(s.orderId);
        mods.exec();
        while (mods.next())
            sum += mods.value(3).toDouble() * mods.value(4).toDouble();
        lines.finish();
        mods.finish();
        h.rollback();
        benchmark::DoNotOptimize(sum);
    }
}

// The large pair is compared in main against a factor of 2.0. The large and small calculation pair
// is compared against 1.2.
void BM_AddAndCalcLarge(benchmark::State& state) { RunAddAndCalc(state, largeShop()); }
void BM_AddAndRawLarge(benchmark::State& state) { RunAddAndRaw(state, largeShop()); }
void BM_AddAndCalcSmall(benchmark::State& state) { RunAddAndCalc(state, smallShop()); }
// Each database benchmark runs for at least 3 seconds.
BENCHMARK(BM_AddAndCalcLarge)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_AddAndRawLarge)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_AddAndCalcSmall)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The load and calculation alone (no line added), to tell its share of the large-history figure from
// that of adding the line.
void RunLoadAndCalc(benchmark::State& state, TotalsShop& s) {
    POSUtils::ScopedMoneySettings money(BenchMoney());
    const Totals::TotalsSettings settings = BenchSettings();
    for (auto _ : state) {
        // Read only: there is no transaction and no insert, so the order stays at 50 lines, and
        // the figure leaves out the cost of adding a line.
        const Totals::TotalsResult result = Totals::CalcOrderTotals(s.db, s.orderId, settings);
        benchmark::DoNotOptimize(result.lineSum);
    }
}
void BM_LoadAndCalcLarge(benchmark::State& state) { RunLoadAndCalc(state, largeShop()); }
void BM_LoadAndCalcSmall(benchmark::State& state) { RunLoadAndCalc(state, smallShop()); }
BENCHMARK(BM_LoadAndCalcLarge)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LoadAndCalcSmall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// distinct: every line and modifier with a price of its own (no text repeats).
Totals::TotalsInput ThousandLines(bool distinct = false) {
    Totals::TotalsInput in;
    in.settings = BenchSettings();
    in.discount = {0, 0.1, 0};
    for (int i = 0; i < 1000; ++i) {
        Totals::LineInput l;
        // Line ids run 1 to 1000. Modifier ids 2i+1 and 2i+2 cover 1 to 2000 with no repeats.
        l.menuItemId = i + 1;
        l.name = S("Item %1").arg(i);
        l.price = distinct ? 0.99 + i * 0.01 : 0.99 + (i % 37) * 0.25;
        l.qty = 1 + i % 3;
        l.status = i % 3;
        l.nonDisc = i % 11 == 0;
        // Taxes 1, 3 and 5 apply to every line. Tax 2 applies on even lines, tax 4 on every fifth
        // line and tax 6 on every third.
        l.applyTax = {true, i % 2 == 0, true, i % 5 == 0, true, i % 3 == 0};
        l.modifiers = {{2 * i + 1, S("Milk"), distinct ? 0.5 + i * 0.001 : 0.5, 1},
                       {2 * i + 2, S("Sugar"), distinct ? 0.25 + i * 0.001 : 0.25, 2}};
        in.lines.push_back(std::move(l));
    }
    return in;
}

void BM_CalcTotals1000Lines(benchmark::State& state) {
    POSUtils::ScopedMoneySettings money(BenchMoney());
    // The input is built before the loop, so only CalcTotals is timed.
    const Totals::TotalsInput in = ThousandLines();
    for (auto _ : state) {
        const Totals::TotalsResult r = Totals::CalcTotals(in);
        benchmark::DoNotOptimize(r.totals.OrderTotal);
    }
}
BENCHMARK(BM_CalcTotals1000Lines)->Unit(benchmark::kMicrosecond);

void BM_CalcTotals1000DistinctPrices(benchmark::State& state) {
    POSUtils::ScopedMoneySettings money(BenchMoney());
    const Totals::TotalsInput in = ThousandLines(true);
    for (auto _ : state) {
        const Totals::TotalsResult r = Totals::CalcTotals(in);
        benchmark::DoNotOptimize(r.totals.OrderTotal);
    }
}
BENCHMARK(BM_CalcTotals1000DistinctPrices)->Unit(benchmark::kMicrosecond);

// The bare sum of the same lines and modifiers: the floor of any calculation over them.
void BM_SumOnly1000Lines(benchmark::State& state) {
    // This is the repeating-price input, yet main also sets it against the distinct-price
    // calculation. The line and modifier counts match either way.
    const Totals::TotalsInput in = ThousandLines();
    for (auto _ : state) {
        double sum = 0;
        for (const Totals::LineInput& l : in.lines) {
            for (const Totals::ModifierInput& m : l.modifiers)
                sum += m.price * m.qty;
            sum += l.price * l.qty;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumOnly1000Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark runs, so the shops and their
    // connections are created under it.
    QCoreApplication app(argc, argv);
    // Each entry names two benchmarks and a number. The number is 2.0 and 1.2 for the add pairs,
    // and 0 for the load split and for the 1,000-line pairs, which the header marks as report
    // only.
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_AddAndCalcLarge"), S("BM_AddAndRawLarge"), 2.0},
                                 {S("BM_AddAndCalcLarge"), S("BM_AddAndCalcSmall"), 1.2},
                                 {S("BM_LoadAndCalcLarge"), S("BM_LoadAndCalcSmall"), 0},
                                 {S("BM_CalcTotals1000Lines"), S("BM_SumOnly1000Lines"), 0},
                                 {S("BM_CalcTotals1000DistinctPrices"), S("BM_SumOnly1000Lines"), 0}});
}
