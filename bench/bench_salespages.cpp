// Sales by item and sales by categories for one day of the generated shop (its last day, 5,000 orders
// on top of ten years of history), against their floor: the same SELECT (the page's own where clause)
// prepared once and run on the plain driver with its rows fetched. The ratio shows what grouping,
// formatting and HTML add to the query; the figure is the page's time against the aim for one day.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "reports/html/sales/SalesReports.h"
#include "reports/html/sales/SalesSql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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
    sums.prepare(SalesSql::ItemSumsSql().replace(S("%s"), where));
    params.bind(sums);
    cats.prepare(S("select itemcatid, name, code from ItemCat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(drain(sums) + drain(cats));
}
BENCHMARK(BM_SalesSelectRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
                                 {S("BM_SalesByItemHtmlOnly"), S("BM_SalesByItemPage"), 0.1}},
                                {{S("BM_SalesByItemPage"), 200.0}, {S("BM_SalesByCategoriesPage"), 200.0}});
}
