// Sales by item and sales by categories over one day of 200,000 closed orders (1,000,000 order lines,
// 2,000 items in 20 categories, modifiers on 10% of the lines), against the same SELECT run raw
// through the database layer with its rows fetched. The ratio shows what grouping, formatting and
// HTML add to the query.

#include "support/RatioMain.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "reports/html/sales/SalesReports.h"
#include "reports/html/sales/SalesSql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

const QDate kDay(2026, 3, 14);

struct SalesDay {
    QTemporaryDir dir;
    Db::Database db;

    SalesDay() {
        const QString path = dir.filePath(S("sales.fdb"));
        if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
            qFatal("cannot copy the template database");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        QElapsedTimer t;
        t.start();
        fill();
        std::fprintf(stderr, "bench data made in %.1f s\n", t.elapsed() / 1000.0);
        // The first readings after the load fill the page cache; done here so that no measured run pays them.
        Db::Sql::value(db, S("select count(*) from MenuItem"));
        Db::Sql::value(db, S("select count(*) from MenuMod"));
        Db::Sql::value(db, S("select count(*) from SOrder"));
        SalesSql::ItemSales(db, S(" where SOrder.edate is not null "));
    }

    void fill() {
        Db::Sql::exec(db,
                      S("execute block as declare i integer = 0; begin "
                        "while (i < 20) do begin insert into ItemCat (name, code) values ('Cat ' || :i, 'C' || "
                        ":i); i = i + 1; end "
                        "i = 0; while (i < 2000) do begin insert into Item (code, name, price, itemcatid, status, "
                        "issaleitem, applytax5, applytax6) values ('I' || :i, 'Item ' || :i, 1 + mod(:i, 17), "
                        "(select min(itemcatid) from ItemCat) + mod(:i, 20), 0, '1', '0', '0'); i = i + 1; end end"));
        // In chunks of 20,000 orders, each its own statement.
        for (int chunk = 0; chunk < 10; ++chunk)
            Db::Sql::exec(
                db,
                S("execute block as declare i integer = %1; declare k integer; declare o integer; declare l integer; "
                  "declare item0 integer; declare t timestamp = '2026-03-14 10:00:00'; begin "
                  "select min(itemid) from Item where code starting with 'I' into :item0; "
                  "while (i < %2) do begin "
                  "  insert into SOrder (orderno, ordertype, status, partscount, subtotal, total, sdate, edate) values "
                  "(:i, 1, 1, iif(mod(:i, 50) = 0, 2, 1), 20, iif(mod(:i, 7) = 0, 18, 22), :t, :t) returning orderid "
                  "into :o; "
                  "  k = 0; while (k < 5) do begin "
                  "    insert into MenuItem (orderid, itemid, qty, price) values (:o, :item0 + mod(:i * 5 + :k, 2000), "
                  "1 + mod(:k, 2), iif(mod(:i, 40) = 0, -2.5, 2.5 + mod(:k, 3))) returning menuitemid into :l; "
                  "    if (mod(:i * 5 + :k, 10) = 0) then insert into MenuMod (menuitemid, qty, price) values (:l, 1, "
                  "0.75); "
                  "    k = k + 1; end "
                  "  i = i + 1; end end")
                    .arg(chunk * 20000)
                    .arg((chunk + 1) * 20000));
        std::fprintf(stderr, "orders %d, lines %d, modifier lines %d\n",
                     Db::Sql::value(db, S("select count(*) from SOrder")).toInt(),
                     Db::Sql::value(db, S("select count(*) from MenuItem")).toInt(),
                     Db::Sql::value(db, S("select count(*) from MenuMod")).toInt());
    }
};

SalesDay& Day() {
    static SalesDay day;
    return day;
}

// The page's where clause for the day and its bound values.
std::pair<QString, Db::Params> DayWhere() {
    TSalesByItem report(Day().db);
    report.ForDate = QDateTime(kDay, QTime(12, 0));
    report.BuildDateWhere();
    return {report.Where, report.WhereParams};
}

int drain(Db::Database& db, const QString& sql, const Db::Params& params) {
    QSqlQuery q = Db::Sql::select(db, sql, params);
    int n = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            n += q.value(i).isValid();
    return n;
}

template <class Page> void render(benchmark::State& state) {
    Preferences::ScopedPrefs prefs;
    // Made before the timed loop: the day's data takes most of a minute to load, and whichever page ran
    // first used to carry that load in its own figure.
    Db::Database& db = Day().db;
    for (auto _ : state) {
        Page page(db);
        page.ForDate = QDateTime(kDay, QTime(12, 0));
        benchmark::DoNotOptimize(page.Render());
    }
}

void BM_SalesByItemPage(benchmark::State& state) { render<TSalesByItem>(state); }
BENCHMARK(BM_SalesByItemPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SalesByCategoriesPage(benchmark::State& state) { render<TSalesByCategories>(state); }
BENCHMARK(BM_SalesByCategoriesPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same SELECT, raw, every row fetched.
void BM_SalesSelectRaw(benchmark::State& state) {
    const auto [where, params] = DayWhere();
    const QString sql = SalesSql::ItemSumsSql().replace(S("%s"), where);
    for (auto _ : state)
        benchmark::DoNotOptimize(drain(Day().db, sql, params));
}
BENCHMARK(BM_SalesSelectRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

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
                                 {S("BM_SalesByItemHtmlOnly"), S("BM_SalesByItemPage"), 0.1}});
}
