// Periods as bound date ranges on the generated shop, against the SQL they replaced (a function of the
// date column compared with today, which reads every order): the report centre's sales by day for
// This Day, This Month and All Dates, the HTML sales-by-item page of one day, and the order list's
// Z-closed orders of today. "This" is the generated history's last day. The order list's search by
// key is timed on its own (the joined "like" it replaced took minutes on this shop): a rare order
// number and a name nobody has.
//
// Pairs (measured / baseline in the same run; below 1 means the range is faster):
//   BM_RangeThisDay   vs BM_OldThisDay      sales by day, This Day
//   BM_RangeThisMonth vs BM_OldThisMonth    sales by day, This Month
//   BM_RangeHtmlDay   vs BM_OldHtmlDay      sales by item of one day
//   BM_RangeZClosedToday vs BM_OldZClosedToday  order list, Z-closed orders of today
// Figures: BM_RangeThisDay (300 ms), BM_RangeThisMonth (1 s), BM_RangeHtmlDay (200 ms),
// BM_SearchOrderNo (50 ms), BM_SearchNobody (300 ms), BM_RangeAllDates (report only).

#include "BenchData.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbResult.h"
#include "core/prefs/DayShift.h"
#include "core/state/Clock.h"
#include "exchange/upgrade/VersionCheck.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/html/Report.h"
#include "reports/html/sales/SalesSql.h"
#include "sales/orderlist/OrderListLogic.h"
#include "support/RatioMain.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct PeriodsBench {
    QTemporaryDir dir;
    Db::Database db;
    QDateTime now; // noon of the history's last day
    QDateTime monthAgo; // a month before: This Month is a whole month of history
    QString rareOrderNo;
};
PeriodsBench* g_bench = nullptr;

QString S(const char* s) { return QString::fromLatin1(s); }

// Reads every row of a select, as a report reads its main query.
int readAll(const QString& sql, const Db::Params& params = {}) {
    QSqlQuery q(g_bench->db.handle());
    q.setForwardOnly(true);
    Db::SetReadOnlySelects(q, true);
    q.prepare(sql);
    params.bind(q);
    q.exec();
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
    }
    return rows;
}

// The report centre's sales by day (report 0) on a period clause.
QString salesByDay(const QString& where) {
    const QString k = Reports::SqlFragments::DayNumber(S("SOrder.edate"), 0);
    const QString h = Reports::SqlFragments::PeriodGroup(Reports::SqlFragments::puDay, S("SOrder.edate"), 0);
    return S("SELECT ") + h + S(" as \"Date\", ") + k +
           S(" AS Date1, Count(SOrder.orderid) AS Orders, Sum(SOrder.Total ) as Total, Sum(SOrder.Subtotal) As "
             "Subtotal FROM SOrder ") +
           where + S(" GROUP BY ") + h + S(",") + k + S(" ORDER BY ") + k;
}

Reports::ReportPeriod thisPeriod(Reports::ReportPeriod::Unit unit) {
    Reports::ReportPeriod p;
    p.choice = Reports::ReportPeriod::This;
    p.thisUnit = unit;
    p.now = unit == Reports::ReportPeriod::Month ? g_bench->monthAgo : g_bench->now;
    return p;
}

void rangeReport(benchmark::State& state, const Reports::ReportPeriod& p) {
    Db::Params params;
    Periods::Bind(params, p.Range());
    const QString sql = salesByDay(p.Where(S("SOrder.edate")));
    int rows = 0;
    for (auto _ : state)
        rows = readAll(sql, params);
    state.counters["rows"] = rows;
}

// The clause it replaced: the day, month and year of the column compared with today's.
void oldReport(benchmark::State& state, bool day) {
    const QDate d = day ? g_bench->now.date() : g_bench->monthAgo.date();
    const QString today = QStringLiteral("cast('%1' as date)").arg(d.toString(Qt::ISODate));
    auto same = [&](const char* part) {
        return QStringLiteral("extract(%1 FROM SOrder.edate)=extract(%1 FROM %2)").arg(S(part), today);
    };
    QString cond = same("MONTH") + S(" And ") + same("YEAR");
    if (day)
        cond += S(" And ") + same("DAY");
    const QString sql = salesByDay(S(" WHERE ") + cond + S(" and  not (SOrder.edate is null) "));
    int rows = 0;
    for (auto _ : state)
        rows = readAll(sql);
    state.counters["rows"] = rows;
}

void BM_RangeThisDay(benchmark::State& state) { rangeReport(state, thisPeriod(Reports::ReportPeriod::Day)); }
void BM_OldThisDay(benchmark::State& state) { oldReport(state, true); }
void BM_RangeThisMonth(benchmark::State& state) { rangeReport(state, thisPeriod(Reports::ReportPeriod::Month)); }
void BM_OldThisMonth(benchmark::State& state) { oldReport(state, false); }
void BM_RangeAllDates(benchmark::State& state) {
    Reports::ReportPeriod p;
    p.now = g_bench->now;
    rangeReport(state, p);
}

void BM_RangeHtmlDay(benchmark::State& state) {
    TReport r;
    r.ForDate = g_bench->now;
    r.BuildDateWhere();
    for (auto _ : state)
        benchmark::DoNotOptimize(SalesSql::ItemSales(g_bench->db, r.Where, r.WhereParams));
}

void BM_OldHtmlDay(benchmark::State& state) {
    const QDate d = g_bench->now.date();
    const QString where = QStringLiteral(" where extract(MONTH FROM SOrder.edate)=%1 And extract(YEAR FROM "
                                         "SOrder.edate)=%2 And extract(DAY FROM SOrder.edate)=%3 ")
                              .arg(d.month())
                              .arg(d.year())
                              .arg(d.day());
    for (auto _ : state)
        benchmark::DoNotOptimize(SalesSql::ItemSales(g_bench->db, where));
}

// The first screen of the order list (256 rows), as the grid fetches it.
int listScreen(const OrderList::TListQuery& query) {
    QSqlQuery q(g_bench->db.handle());
    q.setForwardOnly(true);
    Db::SetReadOnlySelects(q, true);
    q.prepare(query.sql);
    for (const auto& [name, value] : query.params)
        q.bindValue(QLatin1Char(':') + name, value);
    q.exec();
    int rows = 0;
    const int columns = q.record().count();
    for (; rows < 256 && q.next(); ++rows)
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
    return rows;
}

OrderList::TListFilter zClosed() {
    OrderList::TListFilter f;
    f.ShowOpen = f.ShowClosed = f.ShowZCounter = false;
    f.ShowZStore = true;
    f.Period = OrderList::Today;
    f.SortDesc = true;
    return f;
}

void BM_RangeZClosedToday(benchmark::State& state) {
    Clock::ScopedClock clock(g_bench->now);
    const OrderList::TListQuery q = OrderList::BuildListQuery(zClosed());
    int rows = 0;
    for (auto _ : state)
        rows = listScreen(q);
    state.counters["rows"] = rows;
}

void BM_OldZClosedToday(benchmark::State& state) {
    OrderList::TListFilter f = zClosed();
    f.Period = OrderList::AllDates;
    OrderList::TListQuery q = OrderList::BuildListQuery(f);
    const QString today = QStringLiteral("cast('%1' as date)").arg(g_bench->now.date().toString(Qt::ISODate));
    auto same = [&](const char* part) {
        return QStringLiteral("extract(%1 from SOrder.edate) = extract(%1 from %2)").arg(S(part), today);
    };
    const QString cond = S(" and ((") + same("day") + S(" and ") + same("month") + S(" and ") + same("year") +
                         S(") or SOrder.edate is null)");
    q.sql.replace(S("\nORDER BY"), cond + S("\nORDER BY"));
    int rows = 0;
    for (auto _ : state)
        rows = listScreen(q);
    state.counters["rows"] = rows;
}

void search(benchmark::State& state, const QString& text) {
    OrderList::TListFilter f;
    f.SearchText = text;
    f.SortDesc = true;
    const OrderList::TListQuery q = OrderList::BuildListQuery(f);
    int rows = 0;
    for (auto _ : state)
        rows = listScreen(q);
    state.counters["rows"] = rows;
}

void BM_SearchOrderNo(benchmark::State& state) { search(state, g_bench->rareOrderNo); }
void BM_SearchNobody(benchmark::State& state) { search(state, S("zzqx nobody")); }

BENCHMARK(BM_RangeThisDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldThisDay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RangeThisMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldThisMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RangeAllDates)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RangeHtmlDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldHtmlDay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RangeZClosedToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldZClosedToday)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchOrderNo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNobody)->Unit(benchmark::kMillisecond);

bool prepare(PeriodsBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = S("no generated shop");
        return false;
    }
    if (!b.db.open(Db::ParseLocation(path), {}, error))
        return false;
    // The speed indexes of this schema (the cached shop may predate some).
    if (!Upgrade::ApplyExtraIndexes(b.db, error))
        return false;
    const QDateTime last = Db::Sql::value(b.db, S("select max(edate) from SOrder")).toDateTime();
    b.now = QDateTime(last.date(), QTime(12, 0));
    b.monthAgo = b.now.addMonths(-1);
    // An order number used once: the newest order's.
    b.rareOrderNo =
        Db::Sql::value(b.db, S("select first 1 orderno from SOrder where ordertype = 1 order by orderid desc"))
            .toString();
    std::fprintf(stderr, "bench_periods: last day %s, order number %s\n",
                 qPrintable(b.now.date().toString(Qt::ISODate)), qPrintable(b.rareOrderNo));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PeriodsBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_periods: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    const int rc = Bench::RunWithRatios(argc, argv,
                                        {{S("BM_RangeThisDay"), S("BM_OldThisDay"), 0},
                                         {S("BM_RangeThisMonth"), S("BM_OldThisMonth"), 0},
                                         {S("BM_RangeHtmlDay"), S("BM_OldHtmlDay"), 0},
                                         {S("BM_RangeZClosedToday"), S("BM_OldZClosedToday"), 0}},
                                        {{S("BM_RangeThisDay"), 300},
                                         {S("BM_RangeThisMonth"), 1000},
                                         {S("BM_RangeHtmlDay"), 200},
                                         {S("BM_SearchOrderNo"), 50},
                                         {S("BM_SearchNobody"), 300},
                                         {S("BM_RangeAllDates"), 0}});
    g_bench = nullptr;
    return rc;
}
