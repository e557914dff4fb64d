// The report centre's "Sales by day" on the generated shop (ten years, the last day moved to today):
// with the period the page opens with (its default), with "This Day" and with one month ("Between" the
// first and the last day of the shop's last finished month): the run built (SQL and queries) and its
// pages prepared, as Preview makes them before showing them. Each against its floor: the report's main
// select prepared once and run on the plain driver with every row read.
// Figures: This Day against 300 ms and the month against 1 s.
// Also sales by menu item (8), by payment method (10) and by categories (14) over the month and over All
// Dates, each against the same floor of its own main select (limit 1.3); inventory on hand by items
// (25) over All Dates and for the month's last day, and the shrinkage (61) of the month (limit 1.3);
// collected sales tax (11) and taxes by day (53) over All Dates (limit 1.3); the journal (13) over the
// month: its first page (against 1 s) and its whole prepare against the main select read with the
// payment-name look-ups the run makes, one per order (ratio reported).

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "reports/centre/ReportCentre.h"
#include "reports/centre/ReportRun.h"
#include "reports/centre/ReportsForm.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportData.h"
#include "reports/printable/sales/SalesReports.h"
#include "reports/printable/stock/StockReports.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

constexpr int kSalesByDay = 0;

struct Centre {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    std::unique_ptr<TfrmReports> form;
    QDate monthFirst, monthLast; // the shop's last finished month

    Centre() {
        QElapsedTimer t;
        t.start();
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        dm = std::make_unique<DataModule>();
        if (!dm->Connect(Db::ParseLocation(path)))
            qFatal("cannot connect the data module");
        dmScope = std::make_unique<ScopedDataModule>(*dm);
        Db::Database& db = dm->co();
        // The shop's last day becomes today, so "This Day" finds its 5,000 orders.
        const QDate last = Db::Sql::value(db, S("select max(sdate) from SOrder")).toDateTime().date();
        const int days = int(last.daysTo(QDate::currentDate()));
        Db::Sql::exec(db,
                      S("update SOrder set edate = dateadd(? day to edate), sdate = dateadd(? day to sdate) where "
                        "sdate >= ?"),
                      {days, days, QDateTime(last, QTime(0, 0))});
        monthLast = last.addDays(-1);
        monthFirst = QDate(monthLast.year(), monthLast.month(), 1);
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().CurrentWorkerId = 1;
        form = std::make_unique<TfrmReports>();
        form->FormShow();
        std::fprintf(stderr, "bench shop ready in %.1f s; the month: %s to %s\n", t.elapsed() / 1000.0,
                     qPrintable(monthFirst.toString(Qt::ISODate)), qPrintable(monthLast.toString(Qt::ISODate)));
    }

    // What Preview runs for Sales by day with the period the page opens with.
    Reports::RunRequest defaultRequest() {
        form->ResetForOpening();
        if (!form->SelectReport(kSalesByDay))
            qFatal("the report centre has no Sales by day");
        return form->Request();
    }
    Reports::RunRequest thisDay() {
        Reports::RunRequest r = defaultRequest();
        r.period.choice = Reports::ReportPeriod::This;
        r.period.thisUnit = Reports::ReportPeriod::Day;
        return r;
    }
    Reports::RunRequest allDates() {
        Reports::RunRequest r = defaultRequest();
        r.period.choice = Reports::ReportPeriod::AllDates;
        return r;
    }
    Reports::RunRequest month() {
        Reports::RunRequest r = defaultRequest();
        r.period.choice = Reports::ReportPeriod::Between;
        r.period.fromDate = monthFirst;
        r.period.fromTime = QTime(0, 0);
        r.period.toDate = monthLast;
        r.period.toTime = QTime(23, 59, 59, 999);
        return r;
    }
};

Centre& centre() {
    static Centre c;
    return c;
}

void run(benchmark::State& state, const Reports::RunRequest& request) {
    int pages = 0;
    for (auto _ : state) {
        Reports::PrintableRun r(frmDM().co(), request);
        if (!r.Build()) {
            state.SkipWithError(qPrintable(r.error()));
            break;
        }
        if (!r.report().Prepare()) {
            state.SkipWithError("the report did not prepare");
            break;
        }
        pages = int(r.report().Prepared().pages.size());
    }
    state.counters["pages"] = pages;
}

// The floor: the run's main select as the run built it, prepared once on the plain driver (its
// period values bound as the run binds them), every row read.
void floor(benchmark::State& state, const Reports::RunRequest& request) {
    Reports::PrintableRun r(frmDM().co(), request);
    if (!r.Build()) {
        state.SkipWithError(qPrintable(r.error()));
        return;
    }
    const QString sql = r.mainSql();
    QSqlQuery q(frmDM().co().handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        state.SkipWithError("the main select did not prepare");
        return;
    }
    QList<std::pair<QString, QVariant>> values;
    for (const QString& name : ReportEngine::Placeholders(sql))
        if (const QVariant v = request.period.Param(name, request.context.reportId); v.isValid())
            values.append({QLatin1Char(':') + name, v});
    for (auto _ : state) {
        for (const auto& [name, v] : values)
            q.bindValue(name, v);
        q.exec();
        int n = 0;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                n += q.value(i).isValid();
        q.finish();
        benchmark::DoNotOptimize(n);
    }
}

void BM_SalesByDayDefault(benchmark::State& state) { run(state, centre().defaultRequest()); }
void BM_SalesByDayDefaultRaw(benchmark::State& state) { floor(state, centre().defaultRequest()); }
void BM_SalesByDayThisDay(benchmark::State& state) { run(state, centre().thisDay()); }
void BM_SalesByDayThisDayRaw(benchmark::State& state) { floor(state, centre().thisDay()); }
void BM_SalesByDayMonth(benchmark::State& state) { run(state, centre().month()); }
void BM_SalesByDayMonthRaw(benchmark::State& state) { floor(state, centre().month()); }

BENCHMARK(BM_SalesByDayDefault)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SalesByDayDefaultRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SalesByDayThisDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SalesByDayThisDayRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SalesByDayMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SalesByDayMonthRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

Reports::RunRequest withId(Reports::RunRequest r, int id) {
    r.context.reportId = id;
    r.context.caption = QStringLiteral("Report %1").arg(id);
    return r;
}

// Reports 8, 10 and 14 over the month and All Dates, and the ratios they are held to.
std::vector<Bench::Ratio> registerSalesReports() {
    std::vector<Bench::Ratio> ratios;
    for (int id : {8, 10, 14}) {
        for (bool all : {false, true}) {
            const QString name = QStringLiteral("BM_Report%1%2").arg(id).arg(all ? "AllDates" : "Month");
            const QString raw = name + QStringLiteral("Raw");
            benchmark::RegisterBenchmark(
                qPrintable(name),
                [id, all](benchmark::State& st) { run(st, withId(all ? centre().allDates() : centre().month(), id)); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
            benchmark::RegisterBenchmark(qPrintable(raw),
                                         [id, all](benchmark::State& st) {
                                             floor(st, withId(all ? centre().allDates() : centre().month(), id));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
            ratios.push_back({name, raw, 1.3});
        }
    }
    return ratios;
}

// On hand by items over All Dates and for the month's last day, shrinkage over the month.
std::vector<Bench::Ratio> registerStockReports() {
    struct Case {
        const char* name;
        int id;
        std::function<Reports::RunRequest()> request;
    };
    const std::vector<Case> cases{
        {"BM_Report25AllDates", 25, [] { return centre().allDates(); }},
        {"BM_Report25ForDate", 25,
         [] {
             Reports::RunRequest r = centre().allDates();
             r.period.forDate = true;
             r.period.forDateValue = centre().monthLast;
             return r;
         }},
        {"BM_Report61Month", 61, [] { return centre().month(); }},
    };
    std::vector<Bench::Ratio> ratios;
    for (const Case& c : cases) {
        const QString name = S(c.name);
        const QString raw = name + QStringLiteral("Raw");
        const int id = c.id;
        const auto request = c.request;
        benchmark::RegisterBenchmark(qPrintable(name),
                                     [id, request](benchmark::State& st) { run(st, withId(request(), id)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(qPrintable(raw),
                                     [id, request, raw](benchmark::State& st) {
                                         // Which indexes serve the item, location and date terms.
                                         static QSet<QString> shown;
                                         if (!shown.contains(raw)) {
                                             shown.insert(raw);
                                             Reports::PrintableRun r(frmDM().co(), withId(request(), id));
                                             if (r.Prepare())
                                                 std::fprintf(stderr, "%s plan:\n%s\n", qPrintable(raw),
                                                              qPrintable(Db::StatementPlan(frmDM().co(), r.mainSql())));
                                         }
                                         floor(st, withId(request(), id));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        ratios.push_back({name, raw, 1.3});
    }
    return ratios;
}

// Reports 11 and 53 over All Dates, held to 1.3 of their main selects.
std::vector<Bench::Ratio> registerTaxReports() {
    std::vector<Bench::Ratio> ratios;
    for (int id : {11, 53}) {
        const QString name = QStringLiteral("BM_Report%1AllDates").arg(id);
        benchmark::RegisterBenchmark(qPrintable(name),
                                     [id](benchmark::State& st) { run(st, withId(centre().allDates(), id)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(qPrintable(name + QStringLiteral("Raw")),
                                     [id](benchmark::State& st) { floor(st, withId(centre().allDates(), id)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        ratios.push_back({name, name + QStringLiteral("Raw"), 1.3});
    }
    return ratios;
}

// The journal's first page as the preview shows it: the run built, its rows prepared in steps until the
// first page is finished.
void BM_Report13FirstPage(benchmark::State& state) {
    const Reports::RunRequest request = withId(centre().month(), 13);
    for (auto _ : state) {
        Reports::PrintableRun r(frmDM().co(), request);
        if (!r.Build() || !r.report().BeginPrepare()) {
            state.SkipWithError("the journal did not start");
            break;
        }
        while (r.report().Prepared().FinishedPages() < 1)
            if (r.report().PrepareMore(200) != ReportEngine::PrepareState::Running)
                break;
    }
}

// The journal's floor: its main select read with one payment-name look-up per order, as the run's cache
// makes them; counters: rows and look-ups.
void BM_Report13MonthRaw(benchmark::State& state) {
    const Reports::RunRequest request = withId(centre().month(), 13);
    Reports::PrintableRun r(frmDM().co(), request);
    if (!r.Prepare()) {
        state.SkipWithError(qPrintable(r.error()));
        return;
    }
    QSqlQuery q(frmDM().co().handle()), pay(frmDM().co().handle());
    q.setForwardOnly(true);
    pay.setForwardOnly(true);
    if (!q.prepare(r.mainSql()) || !pay.prepare(Reports::OrderPaymentNamesSql())) {
        state.SkipWithError("the journal's selects did not prepare");
        return;
    }
    int rows = 0, lookUps = 0;
    for (auto _ : state) {
        for (const auto& [name, v] : r.mainParams())
            q.bindValue(QLatin1Char(':') + name, v);
        q.exec();
        const int orderColumn = q.record().indexOf(S("OrderId"));
        int last = -1;
        rows = lookUps = 0;
        while (q.next()) {
            int n = 0;
            for (int i = 0; i < q.record().count(); ++i)
                n += q.value(i).isValid();
            benchmark::DoNotOptimize(n);
            ++rows;
            const int order = q.value(orderColumn).toInt();
            if (order != last) {
                pay.bindValue(S(":orderid"), order);
                pay.exec();
                while (pay.next())
                    benchmark::DoNotOptimize(pay.value(0).toString());
                pay.finish();
                last = order;
                ++lookUps;
            }
        }
        q.finish();
    }
    state.counters["rows"] = rows;
    state.counters["lookups"] = lookUps;
}

void BM_Report13Month(benchmark::State& state) { run(state, withId(centre().month(), 13)); }

BENCHMARK(BM_Report13FirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Report13Month)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Report13MonthRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Preferences::ScopedPrefs prefs;
    Reports::RegisterSalesByTimeReports();
    Reports::RegisterSalesReports();
    Reports::RegisterStockReports();
    std::vector<Bench::Ratio> ratios{{S("BM_SalesByDayDefault"), S("BM_SalesByDayDefaultRaw"), 1.5},
                                     {S("BM_SalesByDayThisDay"), S("BM_SalesByDayThisDayRaw"), 1.5},
                                     {S("BM_SalesByDayMonth"), S("BM_SalesByDayMonthRaw"), 1.5}};
    for (const Bench::Ratio& r : registerSalesReports())
        ratios.push_back(r);
    for (const Bench::Ratio& r : registerStockReports())
        ratios.push_back(r);
    for (const Bench::Ratio& r : registerTaxReports())
        ratios.push_back(r);
    ratios.push_back({S("BM_Report13Month"), S("BM_Report13MonthRaw"), 0});
    const int rc = Bench::RunWithRatios(argc, argv, ratios,
                                        {{S("BM_SalesByDayDefault"), 300.0},
                                         {S("BM_SalesByDayThisDay"), 300.0},
                                         {S("BM_SalesByDayMonth"), 1000.0},
                                         {S("BM_Report13FirstPage"), 1000.0}});
    return rc;
}
