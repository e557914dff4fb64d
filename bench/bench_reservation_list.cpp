// The reservations list over a busy hotel: a copy of the generated shop gets 500 rooms, 20,000 guests
// and two years of reservations (about 120,000, one room each). The list is rebuilt for a search text
// that matches 1 guest in 100, sorted by the guest, opened and its first screen fetched with the
// texts the grid shows; the baseline runs the same select with the same bound pattern through the
// plain driver and reads the same rows.
//
//   BM_ListSearch vs BM_RawSearch   the list may add at most 30 %; the list under 500 ms.

#include "hotel/reservations/StayRes.h"

#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "core/db/Transaction.h"
#include "core/db/driver/FbResult.h"
#include "exchange/upgrade/VersionCheck.h"
#include "BenchData.h"
#include "BulkLoader.h"
#include "support/RatioMain.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using Bench::BulkLoader;

// Fills a copied benchmark shop with 20,000 guests, 500 rooms and back-to-back one-room
// reservations, then times the reservation list's rebuild for a search against the same select run
// straight through the driver. prepare opens two connections to the same file: db is filled,
// indexed and carries the list data set with its field rules, while raw serves only the baseline.
// main runs prepare before any benchmark, since both read g_bench. Each benchmark reads at most
// kFirstScreen rows and reports that count as "rows".
constexpr int kRooms = 500;
constexpr int kGuests = 20000;
constexpr int kFirstScreen = 40;
const QDateTime kEpoch(QDate(2010, 1, 1), QTime(0, 0));
const QDate kToday(2025, 6, 1);
const QString kSearch = QStringLiteral("zqu"); // in every 100th guest's last name
const QStringList kGridColumns = {
    QStringLiteral("stayresid"), QStringLiteral("statuslabel"), QStringLiteral("clientfullname"),
    QStringLiteral("fromdate"),  QStringLiteral("todate"),      QStringLiteral("totaldays"),
    QStringLiteral("roomcode"),  QStringLiteral("pono"),        QStringLiteral("podate")};

struct ListBench {
    QTemporaryDir dir;
    Db::Database db;
    Db::Database raw;
    std::unique_ptr<Db::DataSet> list;
    Db::HookLink rules;
};
ListBench* g_bench = nullptr;

// Seconds from kEpoch to the given hour of day, e.g. 2010-01-02 at 14:00 gives 86400 + 50400 =
// 136800.
qint64 secs(const QDate& day, int hour) { return kEpoch.secsTo(QDateTime(day, QTime(hour, 0))); }

bool fill(Db::Database& db, QString* error) {
    Db::Transaction tx(db);
    // Guest ids continue after the shop's existing clients so they cannot collide; an empty client
    // table gives 1 through the coalesce.
    const int firstGuest =
        Db::Sql::value(db, QStringLiteral("select coalesce(max(clientid), 0) + 1 from client")).toInt();
    BulkLoader guests(db, QStringLiteral("CLIENT"),
                      {{"CLIENTID", BulkLoader::Kind::Int, 9},
                       {"FNAME", BulkLoader::Kind::Text, 50},
                       {"LNAME", BulkLoader::Kind::Text, 50},
                       {"ACCOUNTBALANCE", BulkLoader::Kind::Money, 12}});
    for (int g = 0; g < kGuests; ++g) {
        // Only guests whose index is divisible by 100 contain kSearch, so 200 of the 20,000 match.
        const QByteArray last =
            g % 100 == 0 ? QByteArray("Mazquez") + QByteArray::number(g) : QByteArray("Guest") + QByteArray::number(g);
        guests.add(firstGuest + g).addText(QByteArray("Name") + QByteArray::number(g % 977)).addText(last).add(0);
        guests.endRow();
    }
    QRandomGenerator rng(97);
    for (int r = 1; r <= kRooms; ++r)
        Db::Sql::exec(db, QStringLiteral("insert into room (roomid, code, isclean) values (?, ?, '1')"),
                      {r, QStringLiteral("%1").arg(100 + r, 4, 10, QLatin1Char('0'))});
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
    int resId = 0;
    for (int r = 1; r <= kRooms; ++r) {
        // Each room's first arrival falls 700 to 698 days before kToday, and its stays run until
        // 130 days after it.
        QDate day = kToday.addDays(-700 + int(rng.bounded(3)));
        const QDate end = kToday.addDays(130);
        while (day < end) {
            // Stays last 1 to 4 nights, and the next arrival comes 0 to 2 days after the leave
            // day, so one room's stays never overlap.
            const QDate leave = day.addDays(1 + int(rng.bounded(4)));
            ++resId;
            // Arrivals on or after kToday get status 0, except about 1 in 20 that get 2; earlier
            // arrivals get 1.
            const int status = day >= kToday ? (rng.bounded(20) == 0 ? 2 : 0) : 1;
            reservations.add(resId).add(firstGuest + int(rng.bounded(kGuests)));
            reservations.add(secs(day, 14)).add(secs(leave, 12)).add(status);
            reservations.endRow();
            // The reservation's room row reuses resId as its own id, one room per reservation.
            reservedRooms.add(resId).add(resId).add(r).add(secs(day, 14)).add(secs(leave, 12));
            reservedRooms.endRow();
            day = leave.addDays(int(rng.bounded(3)));
        }
    }
    // Every loader is flushed before the counts are printed and the transaction commits.
    for (BulkLoader* l : {&guests, &reservations, &reservedRooms})
        l->flush();
    std::fprintf(stderr, "bench_reservation_list: %lld guests, %lld reservations\n", guests.rowCount(),
                 reservations.rowCount());
    return tx.commit(error);
}

QString orderBy() { return StayRes::OrderByClause(kGridColumns, QStringLiteral("clientfullname"), false); }

// The list's select for the search as the rebuild makes it, with "?" for the pattern (no room code
// matches the search text, so it has no room parameters).
QString rawSql(Db::Database& db) {
    const int rooms = static_cast<int>(StayRes::MatchingRooms(db, kSearch).size());
    QString sql = StayRes::ReplaceWhereLine(StayRes::ListSql(), StayRes::SearchCondition(kSearch, rooms)) + orderBy();
    return sql.replace(QStringLiteral(":pattern"), QStringLiteral("?"));
}

bool prepare(ListBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    // Short-circuit order: fill runs only on an open database, and the extra indexes are applied
    // only after fill has committed.
    if (!b.db.open(Db::ParseLocation(path), {}, error) || !fill(b.db, error) ||
        !Upgrade::ApplyExtraIndexes(b.db, error))
        return false;
    // A second connection to the same file, so the baseline never runs on the list's connection.
    if (!b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    b.list = std::make_unique<Db::DataSet>(b.db);
    b.list->setSql(StayRes::ListSql());
    b.list->setReadOnly(true);
    // Opening the list fetches only the first screen of rows.
    b.list->setOpenFetch(kFirstScreen);
    b.rules = StayRes::DeclareReservationFields(*b.list);
    QString sql = rawSql(b.db);
    // The plan is printed once, read on the filled connection with the "?" form of the select.
    std::fprintf(stderr, "bench_reservation_list: plan %s\n", qPrintable(Db::StatementPlan(b.db, sql)));
    return true;
}

void BM_ListSearch(benchmark::State& state) {
    Db::DataSet& list = *g_bench->list;
    int read = 0;
    for (auto _ : state) {
        StayRes::RebuildList(list, kSearch, orderBy());
        // If opening brought fewer than 40 rows, the rest of the first screen is fetched here, as
        // the grid would do.
        if (list.fetchedCount() < kFirstScreen)
            list.fetchMore(kFirstScreen - list.fetchedCount());
        // read is clamped to 40 even if more rows were fetched.
        read = std::min(list.fetchedCount(), kFirstScreen);
        for (int r = 0; r < read; ++r)
            for (int c = 0; c < list.fieldCount(); ++c)
                benchmark::DoNotOptimize(list.displayText(r, c));
    }
    state.counters["rows"] = read;
    list.close();
}

void BM_RawSearch(benchmark::State& state) {
    const QString sql = rawSql(g_bench->raw);
    const QString pattern = StayRes::SearchPattern(kSearch);
    // Each "?" left in the select stands for the pattern, so the same pattern is bound once per
    // occurrence.
    const int patterns = static_cast<int>(sql.count(QLatin1Char('?')));
    int read = 0;
    for (auto _ : state) {
        // A new query each iteration, so prepare, bind and exec are timed on every pass, as the
        // list's rebuild repeats them.
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        Db::SetReadOnlySelects(q, true);
        q.prepare(sql);
        for (int i = 0; i < patterns; ++i)
            q.addBindValue(pattern);
        q.exec();
        const int columns = q.record().count();
        read = 0;
        // Reading stops at kFirstScreen rows, matching what the list shows.
        while (read < kFirstScreen && q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++read;
        }
    }
    state.counters["rows"] = read;
}

BENCHMARK(BM_ListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ListBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_reservation_list: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    // BM_ListSearch may take at most 1.3 times BM_RawSearch, and at most 500 ms.
    const int rc =
        Bench::RunWithRatios(argc, argv, {{QStringLiteral("BM_ListSearch"), QStringLiteral("BM_RawSearch"), 1.3}},
                             {{QStringLiteral("BM_ListSearch"), 500}});
    // The list is released while bench and its connection are still alive, before g_bench is
    // cleared.
    g_bench->list.reset();
    g_bench = nullptr;
    return rc;
}
