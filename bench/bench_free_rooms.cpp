// The available-rooms picker over a busy hotel: a copy of the generated shop gets 500 rooms and two
// years of stays and reservations (about 100,000 stay rooms and 300,000 room charges). The picker's
// logic opens the free-rooms query for one week and reads every row (with the room type looked up);
// the baseline runs the same select with the same bound values through the plain driver and reads
// every column.
//
//   BM_PickerWeek vs BM_RawWeek   the picker may add at most 20 %; the picker's query under 50 ms.

#include "hotel/data/HotelData.h"
#include "hotel/picker/AvRooms.h"

#include "core/db/Sql.h"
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

constexpr int kRooms = 500;
constexpr int kRoomTypes = 10;
// "Today" of the hotel: stays before it are checked out, stays across it checked in, bookings after it
// active reservations. History runs 700 days back (rooms taken about 70 % of the nights), bookings 130
// days ahead with longer gaps, so that some rooms are free for the week asked.
const QDateTime kEpoch(QDate(2010, 1, 1), QTime(0, 0));
const QDate kToday(2025, 6, 1);
const QDateTime kWeekFrom(kToday.addDays(3), QTime(0, 0));
const QDateTime kWeekTo(kToday.addDays(10), QTime(0, 0));

struct HotelBench {
    QTemporaryDir dir;
    Db::Database db;
    std::unique_ptr<Hotel::TfrmDMHotel> hotel;
    std::unique_ptr<AvRooms::TAvRoomsLogic> picker;
    Db::Database raw;
};
HotelBench* g_bench = nullptr;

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
    BulkLoader stays(db, QStringLiteral("STAY"),
                     {{"STAYID", BulkLoader::Kind::Int, 9},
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
                reservations.add(resId).add(secs(day, 0)).add(secs(leave, 0)).add(status);
                reservations.endRow();
                reservedRooms.add(resId).add(resId).add(r).add(secs(day, 0)).add(secs(leave, 0));
                reservedRooms.endRow();
            }
            if (day < kToday) {
                ++stayId;
                const int status = leave <= kToday ? (rng.bounded(25) == 0 ? 2 : 1) : 0;
                stays.add(stayId).add(secs(day, 14)).add(secs(leave, 12)).add(status);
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
    std::fprintf(stderr, "bench_free_rooms: %lld stay rooms, %lld reserved rooms, %lld room charges\n",
                 stayRooms.rowCount(), reservedRooms.rowCount(), charges.rowCount());
    return tx.commit(error);
}

bool prepare(HotelBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    // The speed indexes come last, as on a hotel's database that gets them at its next open.
    if (!b.db.open(Db::ParseLocation(path), {}, error) || !fill(b.db, error) ||
        !Upgrade::ApplyExtraIndexes(b.db, error))
        return false;
    if (!b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    b.hotel = std::make_unique<Hotel::TfrmDMHotel>(b.db);
    b.picker = std::make_unique<AvRooms::TAvRoomsLogic>(b.db, b.hotel->qryRoomTypes);
    return true;
}

void BM_PickerWeek(benchmark::State& state) {
    Db::DataSet& rooms = g_bench->picker->qryAvRooms;
    int read = 0;
    for (auto _ : state) {
        g_bench->picker->Open(true, kWeekFrom, kWeekTo);
        rooms.fetchAll();
        read = rooms.fetchedCount();
        for (int r = 0; r < read; ++r)
            for (int c = 0; c < rooms.fieldCount(); ++c)
                benchmark::DoNotOptimize(rooms.displayText(r, c));
    }
    state.counters["rows"] = read;
    rooms.close();
}

void BM_RawWeek(benchmark::State& state) {
    // The same select; the parameters in the order the text names them, with the picker's values.
    Db::DataSet bound(g_bench->raw);
    bound.setSql(AvRooms::FreeRoomsSql(true));
    AvRooms::BindPeriod(bound, kWeekFrom, kWeekTo);
    QString sql = bound.sql();
    QVariantList values;
    for (const QString& name : {QStringLiteral("todate"), QStringLiteral("fromdate"), QStringLiteral("todate1"),
                                QStringLiteral("fromdate1")}) {
        sql.replace(QLatin1Char(':') + name + QLatin1Char(' '), QStringLiteral("? "));
        sql.replace(QLatin1Char(':') + name + QLatin1Char(')'), QStringLiteral("?)"));
        values << bound.param(name);
    }
    int read = 0;
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        Db::SetReadOnlySelects(q, true);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        const int columns = q.record().count();
        read = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++read;
        }
    }
    state.counters["rows"] = read;
}

BENCHMARK(BM_PickerWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWeek)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HotelBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_free_rooms: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    const int rc =
        Bench::RunWithRatios(argc, argv, {{QStringLiteral("BM_PickerWeek"), QStringLiteral("BM_RawWeek"), 1.2}},
                             {{QStringLiteral("BM_PickerWeek"), 50}});
    g_bench = nullptr;
    return rc;
}
