// The band report engine on 200,000 rows (about 4,000 pages): preparing a two-column detail report,
// and preparing it and exporting it to PDF, against fetching the same rows through the plain driver.
//
// Pairs to compare (each in the same run, on the same database):
//   BM_ReportPrepare        vs BM_RawFetch        (aim: at most 3x)
//   BM_ReportPrepareToPdf   vs BM_RawFetch        report only
//   BM_PreviewFirstPage     vs BM_ReportPrepare   report only: the preview's first page against
//                                                 preparing the whole report
// Counters: "pages" of the prepared report, "kb_per_page" the size of the kept page descriptions.
//
// The database: a copy of the generated benchmark shop (bench/gen); the rows are 200,000 orders, a
// range of order keys bound as parameters.

#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "BenchData.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/Report.h"
#include "support/RatioMain.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRows = 200000;
const QString kSelect =
    QStringLiteral("select orderno, total from SOrder where orderid between ? and ? order by orderid");

struct ReportBench {
    QTemporaryDir dir;
    Db::Database db;
    qint64 first = 0;
    qint64 last = 0;
};
ReportBench* g_bench = nullptr;

QSqlQuery Query() {
    QSqlQuery q(g_bench->db.handle());
    q.setForwardOnly(true);
    q.prepare(kSelect);
    q.addBindValue(g_bench->first);
    q.addBindValue(g_bench->last);
    return q;
}

ReportEngine::Layout DetailLayout() {
    using namespace ReportEngine;
    return LayoutBuilder(QStringLiteral("detail"))
        .AddBand(BandKind::PageHeader, 10)
        .Text(QStringLiteral("h1"), {0, 0, 60, 8}, QStringLiteral("Order"))
        .Text(QStringLiteral("h2"), {60, 0, 60, 8}, QStringLiteral("Total"))
        .AddBand(BandKind::MasterData, 5)
        .Text(QStringLiteral("m1"), {0, 0, 60, 5}, QStringLiteral("[orderno]"))
        .Text(QStringLiteral("m2"), {60, 0, 60, 5}, QStringLiteral("[total]"))
        .Numeric(QStringLiteral("%1.2f"))
        .AddBand(BandKind::Summary, 6)
        .Text(QStringLiteral("s"), {60, 0, 60, 6}, QStringLiteral("[SUM(total)]"))
        .Numeric(QStringLiteral("%1.2f"))
        .AddBand(BandKind::PageFooter, 8)
        .Text(QStringLiteral("p"), {0, 0, 60, 6}, QStringLiteral("Page [PAGE#] of [TOTALPAGES#]"))
        .Build();
}

double PreparedKb(const ReportEngine::PreparedReport& r) {
    qint64 bytes = sizeof(r) + r.pages.size() * qint64(sizeof(ReportEngine::PreparedPage));
    for (const auto& page : r.pages)
        for (const auto& band : page.bands) {
            bytes += sizeof(band) + band.shift.size() * 4 + band.grow.size() * 4;
            for (const QString& t : band.texts)
                bytes += sizeof(QString) + 32 + t.size() * 2;
        }
    return bytes / 1024.0;
}

void BM_RawFetch(benchmark::State& state) {
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q = Query();
        q.exec();
        rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_ReportPrepare(benchmark::State& state) {
    int pages = 0;
    double kb = 0;
    for (auto _ : state) {
        ReportEngine::SqlRowSource rows(Query());
        ReportEngine::Report report(DetailLayout());
        report.BindMain(&rows);
        if (!report.Prepare())
            state.SkipWithError(qPrintable(report.error()));
        pages = report.Prepared().PageCount();
        kb = PreparedKb(report.Prepared());
    }
    state.counters["pages"] = pages;
    state.counters["kb_per_page"] = pages ? kb / pages : 0;
}

void BM_ReportPrepareToPdf(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        ReportEngine::SqlRowSource rows(Query());
        ReportEngine::Report report(DetailLayout());
        report.BindMain(&rows);
        report.Prepare();
        QString why;
        if (!ReportEngine::ExportPdf(report.Prepared(), g_bench->dir.filePath(QStringLiteral("bench.pdf")), &why))
            state.SkipWithError(qPrintable(why));
        pages = report.Prepared().PageCount();
    }
    state.counters["pages"] = pages;
}

// The preview of the same report: from opening the window until its first page is painted, while the
// rest of the report is still being read.
void BM_PreviewFirstPage(benchmark::State& state) {
    int finished = 0;
    for (auto _ : state) {
        ReportEngine::SqlRowSource rows(Query());
        ReportEngine::Report report(DetailLayout());
        report.BindMain(&rows);
        ReportEngine::PreviewWindow window(report, QStringLiteral("detail"));
        bool shown = false;
        QObject::connect(&window, &ReportEngine::PreviewWindow::firstPageShown, [&] { shown = true; });
        window.show();
        if (!window.Start())
            state.SkipWithError(qPrintable(report.error()));
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        finished = window.Prepared().FinishedPages();
        state.PauseTiming(); // closing the window is not part of it
        window.close();
        state.ResumeTiming();
    }
    state.counters["pages_ready"] = finished;
}

BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportPrepareToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ReportBench bench;
    QString error;
    const QString path = Bench::CopyGeneratedDatabase(bench.dir);
    if (path.isEmpty() || !bench.db.open(Db::ParseLocation(path), {}, &error)) {
        std::fprintf(stderr, "bench_report_engine: %s\n",
                     qPrintable(path.isEmpty() ? QStringLiteral("no copy of the generated benchmark shop") : error));
        return 1;
    }
    bench.first = Db::Sql::value(bench.db, QStringLiteral("select min(orderid) from SOrder")).toLongLong();
    bench.last = bench.first + kRows - 1;
    g_bench = &bench;
    const int rc =
        Bench::RunWithRatios(argc, argv,
                             {{QStringLiteral("BM_ReportPrepare/"), QStringLiteral("BM_RawFetch"), 3.0},
                              {QStringLiteral("BM_ReportPrepareToPdf"), QStringLiteral("BM_RawFetch"), 0},
                              {QStringLiteral("BM_PreviewFirstPage"), QStringLiteral("BM_ReportPrepare/"), 0}});
    g_bench = nullptr;
    return rc;
}
