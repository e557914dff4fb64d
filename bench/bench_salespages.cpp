// Sales by item and sales by categories for one day of the generated shop (its last day, 5,000 orders
// on top of ten years of history), against their floor: the same SELECT (the page's own where clause)
// prepared once and run on the plain driver with its rows fetched. The ratio shows what grouping,
// formatting and HTML add to the query; the figure is the page's time against the aim for one day.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "reports/html/sales/SalesReports.h"
#include "reports/html/sales/SalesSql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

struct SalesDay {
    QTemporaryDir dir;
    Db::Database db;
    QDate day; // the shop's last day

    SalesDay() {
        QElapsedTimer t;
        t.start();
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        day = Db::Sql::value(db, S("select max(edate) from SOrder")).toDateTime().date();
        std::fprintf(stderr, "bench shop ready in %.1f s: %d orders closed on %s\n", t.elapsed() / 1000.0,
                     Db::Sql::value(db, S("select count(*) from SOrder where edate >= ? and edate < ?"),
                                    {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))})
                         .toInt(),
                     qPrintable(day.toString(Qt::ISODate)));
    }
};

SalesDay& Day() {
    static SalesDay day;
    return day;
}

// The page's where clause for the day and its bound values.
std::pair<QString, Db::Params> DayWhere() {
    TSalesByItem report(Day().db);
    report.ForDate = QDateTime(Day().day, QTime(12, 0));
    report.BuildDateWhere();
    return {report.Where, report.WhereParams};
}

// Runs a prepared select again and reads every row.
int drain(QSqlQuery& q) {
    q.exec();
    int n = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            n += q.value(i).isValid();
    q.finish();
    return n;
}

template <class Page> void render(benchmark::State& state) {
    Preferences::ScopedPrefs prefs;
    // Made before the timed loop: copying the shop takes a while, and whichever page ran first would
    // carry it in its own figure.
    Db::Database& db = Day().db;
    for (auto _ : state) {
        Page page(db);
        page.ForDate = QDateTime(Day().day, QTime(12, 0));
        benchmark::DoNotOptimize(page.Render());
    }
}

void BM_SalesByItemPage(benchmark::State& state) { render<TSalesByItem>(state); }
BENCHMARK(BM_SalesByItemPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SalesByCategoriesPage(benchmark::State& state) { render<TSalesByCategories>(state); }
BENCHMARK(BM_SalesByCategoriesPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same SELECTs, prepared once, every row fetched: the lines' sums (both pages) and the categories
// (the categories page).
void BM_SalesSelectRaw(benchmark::State& state) {
    const auto [where, params] = DayWhere();
    QSqlQuery sums(Day().db.handle()), cats(Day().db.handle());
    sums.setForwardOnly(true);
    cats.setForwardOnly(true);
    const QString sumsSql = SalesSql::ItemSumsSql().replace(S("%s"), where);
    static const bool shown = [&] {
        // The plan reader takes "?" parameters only.
        const QString unnamed = QString(sumsSql).replace(QRegularExpression(S(":[A-Za-z_][A-Za-z0-9_]*")), S("?"));
        std::fprintf(stderr, "plan of the lines' sums: %s\n", qPrintable(Db::StatementPlan(Day().db, unnamed)));
        return true;
    }();
    (void)shown;
    sums.prepare(sumsSql);
    params.bind(sums);
    cats.prepare(S("select itemcatid, name, code from ItemCat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(drain(sums) + drain(cats));
}
BENCHMARK(BM_SalesSelectRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The lines' sums as they were read before: each line's modifiers summed by a sub-select that ran
// once for each of the two sums reading it. Kept to show what the grouping per line first saves.
void BM_SalesSelectPerLineSubselectBefore(benchmark::State& state) {
    const auto [where, params] = DayWhere();
    const QString mods = S("coalesce((select sum(MenuMod.qty*MenuMod.price) from MenuMod where "
                           "MenuMod.menuitemid=MenuItem.menuitemid), 0)");
    const QString parts =
        S("cast(case when SOrder.partscount >= 1 then SOrder.partscount else 1 end as double precision)");
    const QString ratio =
        S("(case when SOrder.subtotal = 0 or SOrder.subtotal is null then 1 else cast(SOrder.total as "
          "double precision) / SOrder.subtotal end)");
    const QString gross = S("(MenuItem.qty*MenuItem.price + ") + mods + S(")");
    QSqlQuery sums(Day().db.handle());
    sums.setForwardOnly(true);
    sums.prepare(S("select Item.code, Item.name, Item.itemcatid, g.c, g.v, g.n, g.p, g.t from (select MenuItem.itemid "
                   "as itemid, sum(sign(MenuItem.price)*MenuItem.qty/%1) as c, sum(%2/%1) as v, count(*) as n, "
                   "sum(1/%1) as p, sum(%2*%3/%1) as t from SOrder inner join MenuItem on "
                   "MenuItem.orderid=SOrder.orderid+0 ")
                     .arg(parts, gross, ratio) +
                 where + S(" group by MenuItem.itemid) g inner join Item on Item.itemid=g.itemid"));
    params.bind(sums);
    for (auto _ : state)
        benchmark::DoNotOptimize(drain(sums));
}
BENCHMARK(BM_SalesSelectPerLineSubselectBefore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The HTML part alone: the rows already read, grouped, formatted and written as the page.
void BM_SalesByItemHtmlOnly(benchmark::State& state) {
    Preferences::ScopedPrefs prefs;
    const auto [where, params] = DayWhere();
    const QList<SalesSql::ItemSalesRow> rows = SalesSql::ItemSales(Day().db, where, params);
    for (auto _ : state) {
        TTemplateEngine row(S("<tr><td>{$code}</td><td>{$name}</td><td>{$itemscount}</td><td>{$subtotal}</td><td>"
                              "{$total}</td></tr>"));
        QString body;
        for (const SalesSql::ItemSalesRow& r : rows) {
            row.Reset();
            row.SetVar(S("code"), r.Code);
            row.SetVar(S("name"), r.ItemName);
            row.SetVar(S("itemscount"), POSUtils::FormatQty(r.ItemsCount));
            row.SetVar(S("subtotal"), POSUtils::FormatAmount(r.ItemsTotal));
            row.SetVar(S("total"), POSUtils::FormatAmount(r.Total));
            body += row.GetResult();
        }
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_SalesByItemHtmlOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_SalesByItemPage"), S("BM_SalesSelectRaw"), 1.2},
                                 {S("BM_SalesByCategoriesPage"), S("BM_SalesSelectRaw"), 1.2},
                                 {S("BM_SalesByItemHtmlOnly"), S("BM_SalesByItemPage"), 0.1},
                                 {S("BM_SalesSelectPerLineSubselectBefore"), S("BM_SalesSelectRaw"), 0}},
                                {{S("BM_SalesByItemPage"), 200.0}, {S("BM_SalesByCategoriesPage"), 200.0}});
}
