// The available-rooms picker over a busy hotel: a copy of the generated shop gets 500 rooms and two
// years of stays and reservations (about 100,000 stay rooms and 300,000 room charges). The picker's
// logic opens the free-rooms query for one week and reads every row (with the room type looked up);
// the baseline runs the same select with the same bound values through the plain driver and reads
// every column.
//
//   BM_PickerWeek vs BM_RawWeek   the picker may add at most 20 %; the picker's query under 50 ms.

#include "hotel/data/HotelData.h"
#include "hotel/picker/AvRooms.h"

#include "core/db/driver/FbResult.h"
#include "exchange/upgrade/VersionCheck.h"
#include "BenchData.h"
#include "HotelHistory.h"
#include "support/RatioMain.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A week a few days after the hotel's "today", when some rooms are free.
const QDate kToday = Bench::HotelHistory::Today();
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

bool prepare(HotelBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no copy of the generated benchmark shop");
        return false;
    }
    // The speed indexes come last, as on a hotel's database that gets them at its next open.
    if (!b.db.open(Db::ParseLocation(path), {}, error) ||
        !Bench::FillHotelHistory(b.db, false, "bench_free_rooms", error) || !Upgrade::ApplyExtraIndexes(b.db, error))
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
