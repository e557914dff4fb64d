// The rooms calendar page over a busy hotel: a copy of the generated shop gets 500 rooms and two years
// of stays and reservations with their guests (as the free-rooms bench builds them). Next Month on the
// page renders the calendar document, writes "report.htm" whole and shows it in the page's browser; the
// baseline renders the same month's document alone in the same run.
//
//   BM_PageNextMonth vs BM_CalendarAlone   the page may add at most 20 %; Next Month under 400 ms.
//   BM_BrowserLayoutOnly                   the browser's share: the same HTML set and laid out alone.

#include "hotel/RoomCalendarForm.h"
#include "reports/html/hotel/RoomCalendar.h"

#include "exchange/upgrade/VersionCheck.h"
#include "BenchData.h"
#include "HotelHistory.h"
#include "support/RatioMain.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using RoomCalendarLogic::Month;

const Month kBefore{2025, 5};
const Month kShown{2025, 6}; // the month of the hotel's "today"

struct CalendarBench {
    QTemporaryDir dir;
    QTemporaryDir data; // the per-user data folder the page writes to
    Db::Database db;
    std::unique_ptr<TfrmRoomCalendar> page;
};
CalendarBench* g_bench = nullptr;

bool prepare(CalendarBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    if (!b.db.open(Db::ParseLocation(path), {}, error) ||
        !Bench::FillHotelHistory(b.db, true, "bench_room_calendar", error) || !Upgrade::ApplyExtraIndexes(b.db, error))
        return false;
    qputenv("XDG_DATA_HOME", b.data.path().toLocal8Bit());
    b.page = std::make_unique<TfrmRoomCalendar>(
        [&b](const QDate& first) { return TRoomCalendar(b.db, first, true).Render(); });
    b.page->resize(1280, 800);
    b.page->show();
    b.page->ShowMonth(kShown);
    if (!b.page->View().Error().isEmpty()) {
        *error = b.page->View().Error();
        return false;
    }
    return true;
}

void BM_PageNextMonth(benchmark::State& state) {
    TfrmRoomCalendar& page = *g_bench->page;
    for (auto _ : state) {
        state.PauseTiming();
        page.ShowMonth(kBefore);
        state.ResumeTiming();
        page.btnNextMonth->click();
        QApplication::processEvents();
    }
    state.counters["bytes"] = double(page.View().Html().size());
    if (!(page.View().Shown() == kShown))
        state.SkipWithError("Next Month did not show the month");
}

void BM_CalendarAlone(benchmark::State& state) {
    qsizetype size = 0;
    for (auto _ : state) {
        const QString html = TRoomCalendar(g_bench->db, kShown.First(), true).Render();
        size = html.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = double(size);
}

// Where the page's time goes: the browser laying out the month's document (the same HTML) alone.
void BM_BrowserLayoutOnly(benchmark::State& state) {
    const QString html = g_bench->page->View().Html();
    QTextBrowser browser;
    browser.resize(1280, 800);
    browser.show();
    for (auto _ : state) {
        browser.setHtml(html);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_PageNextMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserLayoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CalendarBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_room_calendar: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    const int rc = Bench::RunWithRatios(
        argc, argv, {{QStringLiteral("BM_PageNextMonth"), QStringLiteral("BM_CalendarAlone"), 1.2}},
        {{QStringLiteral("BM_PageNextMonth"), 400}, {QStringLiteral("BM_BrowserLayoutOnly"), 0}});
    g_bench = nullptr;
    bench.page.reset();
    return rc;
}
