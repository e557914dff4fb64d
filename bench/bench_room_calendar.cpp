// The rooms calendar page over a busy hotel: a copy of the generated shop gets 500 rooms and two years
// of stays and reservations with their guests (as the free-rooms bench builds them). Next Month on the
// page renders the calendar document, writes "report.htm" whole and shows it in the page's browser; the
// baseline renders the same month's document alone in the same run.
//
//   BM_PageNextMonth vs BM_CalendarAlone   the page may add at most 20 %; Next Month under 400 ms.
//   BM_BrowserLayoutOnly                   the browser's share: the same HTML set and laid out alone.

#include "hotel/RoomCalendarForm.h"
#include "reports/html/hotel/RoomCalendar.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "exchange/upgrade/VersionCheck.h"
#include "BenchData.h"
#include "BulkLoader.h"
#include "support/RatioMain.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using Bench::BulkLoader;
using RoomCalendarLogic::Month;

constexpr int kRooms = 500;
constexpr int kRoomTypes = 10;
// As the free-rooms bench: history 700 days before "today", bookings 130 days after it.
const QDateTime kEpoch(QDate(2010, 1, 1), QTime(0, 0));
const QDate kToday(2025, 6, 1);
const Month kBefore{2025, 5};
const Month kShown{2025, 6};

struct CalendarBench {
    QTemporaryDir dir;
    QTemporaryDir data; // the per-user data folder the page writes to
    Db::Database db;
    std::unique_ptr<TfrmRoomCalendar> page;
};
CalendarBench* g_bench = nullptr;

qint64 secs(const QDate& day, int hour) { return kEpoch.secsTo(QDateTime(day, QTime(hour, 0))); }

bool fill(Db::Database& db, QString* error) {
    Db::Transaction tx(db);
    for (int t = 1; t <= kRoomTypes; ++t)
        Db::Sql::exec(db,
                      QStringLiteral("insert into roomtype (roomtypeid, name, priceday, rcperiodid, applytax1, "
                                     "applytax2, applytax3, applytax4, applytax5, applytax6) values (?, ?, ?, 1, "
                                     "'1', '0', '0', '0', '0', '0')"),
                      {t, QStringLiteral("Type %1").arg(t), 40 + 10 * t});
    QRandomGenerator rng(97);
    for (int r = 1; r <= kRooms; ++r)
        Db::Sql::exec(db,
                      QStringLiteral("insert into room (roomid, code, roomtypeid, isclean, lockno) "
                                     "values (?, ?, ?, ?, ?)"),
                      {r, QStringLiteral("%1").arg(100 + r, 4, 10, QLatin1Char('0')), 1 + r % kRoomTypes,
                       rng.bounded(10) == 0 ? QStringLiteral("0") : QStringLiteral("1"), QString::number(r)});
    // Guests from the shop's clients, so every booking has a name in the calendar.
    const int firstClient = Db::Sql::value(db, QStringLiteral("select min(clientid) from client")).toInt();
    const int clients = Db::Sql::value(db, QStringLiteral("select count(*) from client")).toInt();
    if (clients <= 0) {
        *error = QStringLiteral("the generated shop has no clients");
        return false;
    }
    auto guest = [&] { return firstClient + int(rng.bounded(clients)); };
    BulkLoader stays(db, QStringLiteral("STAY"),
                     {{"STAYID", BulkLoader::Kind::Int, 9},
                      {"CLIENTID", BulkLoader::Kind::Int, 9},
                      {"CIDATE", BulkLoader::Kind::Time, 11},
                      {"CODATE", BulkLoader::Kind::Time, 11},
                      {"STATUS", BulkLoader::Kind::Int, 2}});
    BulkLoader stayRooms(db, QStringLiteral("STAYROOM"),
                         {{"STAYROOMID", BulkLoader::Kind::Int, 9},
                          {"STAYID", BulkLoader::Kind::Int, 9},
                          {"ROOMID", BulkLoader::Kind::Int, 6},
                          {"FROMDATE", BulkLoader::Kind::Time, 11},
                          {"TODATE", BulkLoader::Kind::Time, 11},
                          {"PERSONSADULTS", BulkLoader::Kind::Int, 2},
                          {"PERSONSCHILDS", BulkLoader::Kind::Int, 2}});
    BulkLoader reservations(db, QStringLiteral("STAYRES"),
                            {{"STAYRESID", BulkLoader::Kind::Int, 9},
                             {"CLIENTID", BulkLoader::Kind::Int, 9},
                             {"FROMDATE", BulkLoader::Kind::Time, 11},
                             {"TODATE", BulkLoader::Kind::Time, 11},
                             {"STATUS", BulkLoader::Kind::Int, 2}});
    BulkLoader reservedRooms(db, QStringLiteral("STAYRESROOM"),
                             {{"STAYRESROOMID", BulkLoader::Kind::Int, 9},
                              {"STAYRESID", BulkLoader::Kind::Int, 9},
                              {"ROOMID", BulkLoader::Kind::Int, 6},
                              {"FROMDATE", BulkLoader::Kind::Time, 11},
                              {"TODATE", BulkLoader::Kind::Time, 11}});
    BulkLoader charges(db, QStringLiteral("ROOMCHARGE"),
                       {{"STAYID", BulkLoader::Kind::Int, 9},
                        {"ROOMID", BulkLoader::Kind::Int, 6},
                        {"SDATE", BulkLoader::Kind::Time, 11},
                        {"FROMDATE", BulkLoader::Kind::Time, 11},
                        {"TODATE", BulkLoader::Kind::Time, 11},
                        {"SUBTOTAL", BulkLoader::Kind::Money, 12},
                        {"TOTAL", BulkLoader::Kind::Money, 12}});
    int stayId = 0, resId = 0;
    for (int r = 1; r <= kRooms; ++r) {
        QDate day = kToday.addDays(-700 + int(rng.bounded(3)));
        const QDate end = kToday.addDays(130);
        while (day < end) {
            const int nights = 1 + int(rng.bounded(4));
            const QDate leave = day.addDays(nights);
            const bool fromReservation = day >= kToday || rng.bounded(3) == 0;
            if (fromReservation) {
                ++resId;
                const int status = day >= kToday ? (rng.bounded(20) == 0 ? 2 : 0) : 1;
                reservations.add(resId).add(guest()).add(secs(day, 0)).add(secs(leave, 0)).add(status);
                reservations.endRow();
                reservedRooms.add(resId).add(resId).add(r).add(secs(day, 0)).add(secs(leave, 0));
                reservedRooms.endRow();
            }
            if (day < kToday) {
                ++stayId;
                const int status = leave <= kToday ? (rng.bounded(25) == 0 ? 2 : 1) : 0;
                stays.add(stayId).add(guest()).add(secs(day, 14)).add(secs(leave, 12)).add(status);
                stays.endRow();
                stayRooms.add(stayId).add(stayId).add(r).add(secs(day, 14)).add(secs(leave, 12)).add(1).add(0);
                stayRooms.endRow();
                for (int n = 0; n < nights; ++n) {
                    const qint64 price = (40 + 10 * (1 + r % kRoomTypes)) * 10000;
                    charges.add(stayId).add(r).add(secs(day.addDays(n + 1), 9)).add(secs(day.addDays(n), 14));
                    charges.add(secs(day.addDays(n + 1), 14)).add(price).add(price);
                    charges.endRow();
                }
            }
            day = leave.addDays(int(rng.bounded(leave < kToday ? 3 : 12)));
        }
    }
    for (BulkLoader* l : {&stays, &stayRooms, &reservations, &reservedRooms, &charges})
        l->flush();
    std::fprintf(stderr, "bench_room_calendar: %lld stay rooms, %lld reserved rooms, %lld room charges\n",
                 stayRooms.rowCount(), reservedRooms.rowCount(), charges.rowCount());
    return tx.commit(error);
}

bool prepare(CalendarBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    if (!b.db.open(Db::ParseLocation(path), {}, error) || !fill(b.db, error) ||
        !Upgrade::ApplyExtraIndexes(b.db, error))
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
