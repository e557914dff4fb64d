/*
 * Writes a fixed hotel history into an open database inside one transaction: room types, rooms,
 * then per room a chain of bookings walked day by day from about 700 days before Today() to 130
 * days after it. Each booking becomes a reservation with its reserved room if it starts on or
 * after today, or for one past booking in three. A booking that starts before today also becomes a
 * stay with its stay room and one room charge per night. All rows go through BulkLoader buffers
 * that are flushed before the commit.
 */
#include "HotelHistory.h"

#include "BulkLoader.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QRandomGenerator>

#include <cstdio>

namespace Bench {

namespace {

// Every time column holds whole seconds since this midnight. For example, secs(2010-01-02, 14) is
// 86,400 + 50,400 = 136,800.
const QDateTime kEpoch(QDate(2010, 1, 1), QTime(0, 0));

qint64 secs(const QDate& day, int hour) { return kEpoch.secsTo(QDateTime(day, QTime(hour, 0))); }

} // namespace

bool FillHotelHistory(Db::Database& db, bool withGuests, const char* benchName, QString* error) {
    constexpr int kRooms = HotelHistory::kRooms, kRoomTypes = HotelHistory::kRoomTypes;
    const QDate today = HotelHistory::Today();
    // Nothing is committed until the end, so the fixed room types, rooms and bulk-loaded rows land
    // together or not at all.
    Db::Transaction tx(db);
    // The price per day is 40 + 10 * type, so type 1 costs 50 and type 10 costs 140. The charges
    // below recompute the same formula.
    for (int t = 1; t <= kRoomTypes; ++t)
        Db::Sql::exec(db,
                      QStringLiteral("insert into roomtype (roomtypeid, name, priceday, rcperiodid, applytax1, "
                                     "applytax2, applytax3, applytax4, applytax5, applytax6) values (?, ?, ?, 1, "
                                     "'1', '0', '0', '0', '0', '0')"),
                      {t, QStringLiteral("Type %1").arg(t), 40 + 10 * t});
    // The seed is fixed, and this one stream feeds both the rooms' clean flags and the whole
    // booking walk. Adding or reordering a draw here shifts every later booking.
    QRandomGenerator rng(97);
    // Room r gets the code 100 + r padded to four digits and the type 1 + r % 10. So room 1 is
    // "0101" of type 2, room 10 is "0110" of type 1, and room 500 is "0600" of type 1. About one
    // room in ten is not clean.
    for (int r = 1; r <= kRooms; ++r)
        Db::Sql::exec(db,
                      QStringLiteral("insert into room (roomid, code, roomtypeid, isclean, lockno) "
                                     "values (?, ?, ?, ?, ?)"),
                      {r, QStringLiteral("%1").arg(100 + r, 4, 10, QLatin1Char('0')), 1 + r % kRoomTypes,
                       rng.bounded(10) == 0 ? QStringLiteral("0") : QStringLiteral("1"), QString::number(r)});
    int firstClient = 0, clients = 0;
    if (withGuests) {
        // The guest ids are drawn from [min(clientid), min + count). An empty client table is
        // refused because bounded(0) has no valid result.
        firstClient = Db::Sql::value(db, QStringLiteral("select min(clientid) from client")).toInt();
        clients = Db::Sql::value(db, QStringLiteral("select count(*) from client")).toInt();
        if (clients <= 0) {
            *error = QStringLiteral("the generated shop has no clients");
            return false;
        }
    }
    // Guests come from their own seeded stream. Drawing a guest therefore never consumes rng, and
    // the bookings come out the same with or without guests.
    QRandomGenerator guestStream(131);
    auto guest = [&] { return firstClient + int(guestStream.bounded(clients)); };
    using Col = BulkLoader::Column;
    // CLIENTID goes in second, right after the id. This matches the order of the add calls below,
    // which push the guest straight after the id.
    auto columns = [withGuests](std::vector<Col> cols) {
        if (withGuests)
            cols.insert(cols.begin() + 1, Col{"CLIENTID", BulkLoader::Kind::Int, 9});
        return cols;
    };
    BulkLoader stays(db, QStringLiteral("STAY"),
                     columns({{"STAYID", BulkLoader::Kind::Int, 9},
                              {"CIDATE", BulkLoader::Kind::Time, 11},
                              {"CODATE", BulkLoader::Kind::Time, 11},
                              {"STATUS", BulkLoader::Kind::Int, 2}}));
    BulkLoader stayRooms(db, QStringLiteral("STAYROOM"),
                         {{"STAYROOMID", BulkLoader::Kind::Int, 9},
                          {"STAYID", BulkLoader::Kind::Int, 9},
                          {"ROOMID", BulkLoader::Kind::Int, 6},
                          {"FROMDATE", BulkLoader::Kind::Time, 11},
                          {"TODATE", BulkLoader::Kind::Time, 11},
                          {"PERSONSADULTS", BulkLoader::Kind::Int, 2},
                          {"PERSONSCHILDS", BulkLoader::Kind::Int, 2}});
    BulkLoader reservations(db, QStringLiteral("STAYRES"),
                            columns({{"STAYRESID", BulkLoader::Kind::Int, 9},
                                     {"FROMDATE", BulkLoader::Kind::Time, 11},
                                     {"TODATE", BulkLoader::Kind::Time, 11},
                                     {"STATUS", BulkLoader::Kind::Int, 2}}));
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
    // Each room starts 700 to 702 days before today. Stays run 1 to 4 nights (mean 2.5) and past
    // gaps run 0 to 2 days (mean 1), so about 2.5 / 3.5, or 71%, of past nights are taken.
    for (int r = 1; r <= kRooms; ++r) {
        QDate day = today.addDays(-700 + int(rng.bounded(3)));
        const QDate end = today.addDays(130);
        while (day < end) {
            const int nights = 1 + int(rng.bounded(4));
            const QDate leave = day.addDays(nights);
            // Bookings from today on are always reservations. For past days rng.bounded(3) is
            // drawn only because of the short-circuit, which one past booking in three passes.
            const bool fromReservation = day >= today || rng.bounded(3) == 0;
            if (fromReservation) {
                ++resId;
                // Future reservations get status 0, or status 2 for about one in twenty. Past ones
                // get status 1.
                const int status = day >= today ? (rng.bounded(20) == 0 ? 2 : 0) : 1;
                reservations.add(resId);
                if (withGuests)
                    reservations.add(guest());
                reservations.add(secs(day, 0)).add(secs(leave, 0)).add(status);
                reservations.endRow();
                // Each reservation holds one room, and its reserved-room row reuses the
                // reservation id as its own id.
                reservedRooms.add(resId).add(resId).add(r).add(secs(day, 0)).add(secs(leave, 0));
                reservedRooms.endRow();
            }
            if (day < today) {
                ++stayId;
                // A stay that left by today gets status 1, or status 2 for about one in 25. A stay
                // still running across today gets status 0. Check-in is at 14:00 and check-out at
                // 12:00.
                const int status = leave <= today ? (rng.bounded(25) == 0 ? 2 : 1) : 0;
                stays.add(stayId);
                if (withGuests)
                    stays.add(guest());
                stays.add(secs(day, 14)).add(secs(leave, 12)).add(status);
                stays.endRow();
                stayRooms.add(stayId).add(stayId).add(r).add(secs(day, 14)).add(secs(leave, 12)).add(1).add(0);
                stayRooms.endRow();
                for (int n = 0; n < nights; ++n) {
                    // Price is the room type's price per day times 10000. For example, room 1
                    // (type 2) is 60 * 10000 = 600,000 per night.
                    const qint64 price = (40 + 10 * (1 + r % kRoomTypes)) * 10000;
                    // Night n runs from 14:00 on day + n to 14:00 the next day, and it is charged
                    // at 09:00 that next day.
                    charges.add(stayId).add(r).add(secs(day.addDays(n + 1), 9)).add(secs(day.addDays(n), 14));
                    charges.add(secs(day.addDays(n + 1), 14)).add(price).add(price);
                    charges.endRow();
                }
            }
            // Gaps are 0 to 2 days while still in the past and 0 to 11 days once past today.
            // Because of this the future is sparser and some rooms stay free for a week.
            day = leave.addDays(int(rng.bounded(leave < today ? 3 : 12)));
        }
    }
    // Rows still buffered in the loaders must be written before the commit, or they would be
    // missing from it.
    for (BulkLoader* l : {&stays, &stayRooms, &reservations, &reservedRooms, &charges})
        l->flush();
    std::fprintf(stderr, "%s: %lld stay rooms, %lld reserved rooms, %lld room charges\n", benchName,
                 stayRooms.rowCount(), reservedRooms.rowCount(), charges.rowCount());
    // Returns false with error set when the commit fails.
    return tx.commit(error);
}

} // namespace Bench
