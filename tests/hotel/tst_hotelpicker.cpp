/*
 * Builds throwaway database rows for hotel tests and checks two pieces of logic against them: the
 * available-rooms query, and the removal of room charges with their ledger rows. Each test gets
 * its own copy of a template database from init(), and cleanup() drops it. The helpers insert
 * clients, room types, rooms and bookings and hand back their keys. The tests then open
 * AvRooms::TAvRoomsLogic or StayRoomCharges::TStayRoomChargesLogic over those rows and compare the
 * datasets, the clientaccount ledger and the stored balances with hand-worked totals.
 */
#include "hotel/charges/RoomCharges.h"
#include "hotel/charges/StayRoomCharges.h"
#include "hotel/data/HotelData.h"
#include "hotel/data/HotelLogic.h"
#include "hotel/picker/AvRooms.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace HotelDBLogic;

namespace {
// Builds a moment on a given day and hour of one fixed month, so booking periods read as plain day
// numbers.
QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// One booking to place on a room; kind picks the stay tables or the reservation tables, and status
// is written to the parent row as given.
struct Booking {
    enum Kind { Stay, Reservation } kind = Stay;
    int status = 0;
    QDateTime from, to;
};
} // namespace

// Registers Booking with QMetaType so it can be used as a data-driven column in freeRoomRule_data.
Q_DECLARE_METATYPE(Booking)

class TestHotelPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Installs default money settings for the test's lifetime; DecimalValue and the posting code
    // read them.
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    Db::Database& db() { return m_copy->db(); }
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }

    // Appends a returning clause for the key column and reads the key back under its upper-cased
    // name, the form the database reports unquoted columns in; the caller passes the lower-case
    // column name.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    int client(const QString& name) {
        return insert(QStringLiteral("insert into client (fname, lname, accountbalance) values ('', ?, 0)"), {name},
                      QStringLiteral("clientid"));
    }
    int roomType(const QString& name, double price) {
        return insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, "
                                     "applytax3, applytax4, applytax5, applytax6) "
                                     "values (?, ?, 1, '0', '0', '0', '0', '0', '0')"),
                      {name, price}, QStringLiteral("roomtypeid"));
    }
    // A null QVariant type leaves the room without a room type, which the picker must still list;
    // clean is the text flag '1' or '0'.
    int room(const QString& code, QVariant type, const QString& clean = QStringLiteral("1")) {
        return insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values (?, ?, ?)"),
                      {code, type, clean}, QStringLiteral("roomid"));
    }
    // Writes a parent row with the booking's status and one room row holding the period, because
    // availability reads both the status and the dates.
    void book(int roomId, const Booking& b) {
        if (b.kind == Booking::Stay) {
            const int s =
                insert(QStringLiteral("insert into stay (status) values (?)"), {b.status}, QStringLiteral("stayid"));
            insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?)"),
                   {s, roomId, b.from, b.to}, QStringLiteral("stayroomid"));
        } else {
            const int r = insert(QStringLiteral("insert into stayres (status) values (?)"), {b.status},
                                 QStringLiteral("stayresid"));
            insert(QStringLiteral("insert into stayresroom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?)"),
                   {r, roomId, b.from, b.to}, QStringLiteral("stayresroomid"));
        }
    }
    // Reads the client's stored balance column, not a sum of the ledger, so tests can see whether
    // removals keep that column in step.
    double balance(int clientId) {
        return Db::DecimalValue(one(QStringLiteral("select accountbalance from client where clientid=?"), {clientId}));
    }
    // Sums the ledger rows tied to the stay; coalesce makes a stay with no rows read as 0 rather
    // than null.
    double balanceDue(int stayId) {
        return Db::DecimalValue(
            one(QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where stayid=?"), {stayId}));
    }
    // Every ledger row as "client:moveorderid:amount".
    QStringList moves() {
        // Rows come in ledger-key order, so comparing two lists also checks that surviving rows
        // keep their order.
        QStringList list;
        QSqlQuery q = Db::Sql::select(
            db(), QStringLiteral("select clientid, moveorderid, amount from clientaccount order by clientaccountid"));
        while (q.next())
            list << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(Db::DecimalValue(q.value(2)));
        return list;
    }
    // Returns default charge settings with "now" pinned to the 20th at 09:00. Postings therefore
    // see every night of stays that end earlier in the month, and do not depend on the real clock.
    ChargeSettings noTaxes() {
        ChargeSettings s;
        s.now = [] { return at(20, 9); };
        return s;
    }

private slots:
    // Each test starts on a fresh copy of the template database, so keys and balances from one
    // test never leak into the next.
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings{});
    }
    // Tears down in the reverse order of init, money settings first and then the database copy.
    void cleanup() {
        m_money.reset();
        m_copy.reset();
    }

    // Whether a room with one booking is offered for a period. Busy only while a checked-in stay or an
    // active reservation overlaps it by calendar day: a booking leaving on the period's first day (at
    // any hour) or arriving on its last day leaves the room free; other statuses never block.
    void freeRoomRule_data() {
        // The booking goes on room 101. Room 102 stays unbooked and has no type, so it is offered
        // in every row.
        QTest::addColumn<Booking>("booking");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("free");
        const Booking::Kind S = Booking::Stay, R = Booking::Reservation;
        // The reservation ends on the 12th and the period starts on the 12th, so they share only a
        // boundary day and the room stays free; the 11-13 row shares the 11th with the reservation
        // and is blocked.
        QTest::newRow("reservation 10-12, asked 12-14") << Booking{R, 0, at(10), at(12)} << at(12) << at(14) << true;
        QTest::newRow("reservation 10-12, asked 11-13") << Booking{R, 0, at(10), at(12)} << at(11) << at(13) << false;
        QTest::newRow("reservation 14-16, asked 12-14") << Booking{R, 0, at(14), at(16)} << at(12) << at(14) << true;
        // The hours are ignored: leaving at 12:00 on the 12th still frees the room for a period
        // that starts on the 12th, even one starting at 15:00.
        QTest::newRow("stay leaving 12th noon, asked 12-14")
            << Booking{S, 0, at(10, 14), at(12, 12)} << at(12) << at(14) << true;
        QTest::newRow("stay leaving 12th noon, asked from 12th 15:00")
            << Booking{S, 0, at(10, 14), at(12, 12)} << at(12, 15) << at(14, 10) << true;
        QTest::newRow("stay arriving 14th afternoon, asked 12-14")
            << Booking{S, 0, at(14, 14), at(16, 12)} << at(12) << at(14) << true;
        // Arriving on the 13th, which lies inside 12-14, blocks the room, unlike arriving on the
        // 14th.
        QTest::newRow("stay 13-15, asked 12-14") << Booking{S, 0, at(13, 14), at(15, 12)} << at(12) << at(14) << false;
        QTest::newRow("stay around the period") << Booking{S, 0, at(1), at(30)} << at(12) << at(14) << false;
        QTest::newRow("stay inside the period") << Booking{S, 0, at(12, 14), at(13, 12)} << at(11) << at(15) << false;
        // Status 0 blocks in the rows above. These four rows use the same month-long span with
        // other statuses, and each of them leaves the room free.
        QTest::newRow("checked-out stay")
            << Booking{S, HotelLogic::StayStatus::CheckedOut, at(1), at(30)} << at(12) << at(14) << true;
        QTest::newRow("canceled stay") << Booking{S, HotelLogic::StayStatus::Canceled, at(1), at(30)} << at(12)
                                       << at(14) << true;
        QTest::newRow("checked-in reservation")
            << Booking{R, HotelLogic::ReservationStatus::CheckedIn, at(1), at(30)} << at(12) << at(14) << true;
        QTest::newRow("canceled reservation")
            << Booking{R, HotelLogic::ReservationStatus::Canceled, at(1), at(30)} << at(12) << at(14) << true;
    }
    void freeRoomRule() {
        QFETCH(Booking, booking);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, free);
        // The hotel data module supplies the room-type query that the picker joins on to show type
        // names.
        Hotel::TfrmDMHotel hotel(db());
        const int booked = room(QStringLiteral("101"), roomType(QStringLiteral("Double"), 80));
        const int other = room(QStringLiteral("102"), QVariant());
        book(booked, booking);
        AvRooms::TAvRoomsLogic logic(db(), hotel.qryRoomTypes);
        // Passing false as the first argument lists dirty rooms as well, so only the booking
        // decides what is offered here.
        logic.Open(false, from, to);
        QList<int> offered;
        // Walks the result set until first() or next() fails or eof is reached, collecting the
        // room keys in the order the query returns them.
        for (bool more = logic.qryAvRooms.first(); more && !logic.qryAvRooms.eof(); more = logic.qryAvRooms.next())
            offered << logic.qryAvRooms.value(QStringLiteral("roomid")).toInt();
        // The expected order is booked then other, the order the two rooms were created in.
        QCOMPARE(offered, free ? (QList<int>{booked, other}) : QList<int>{other});
    }

    // Clean rooms only when asked; each row shows its type's name (nothing for a room without one); Add
    // has no room to give on an empty list.
    void cleanOnlyAndTypes() {
        // 201 is clean, 202 is dirty and 203 has no type, so each row of the first listing tests
        // one of the rules.
        Hotel::TfrmDMHotel hotel(db());
        const int type = roomType(QStringLiteral("Suite"), 120);
        room(QStringLiteral("201"), type);
        const int dirty = room(QStringLiteral("202"), type, QStringLiteral("0"));
        room(QStringLiteral("203"), QVariant());
        AvRooms::TAvRoomsLogic logic(db(), hotel.qryRoomTypes);
        logic.Open(false, at(12), at(14));
        QStringList all;
        for (bool more = logic.qryAvRooms.first(); more && !logic.qryAvRooms.eof(); more = logic.qryAvRooms.next())
            all << logic.qryAvRooms.text(QStringLiteral("code")) + QLatin1Char('/') +
                       logic.qryAvRooms.text(QStringLiteral("roomtypename"));
        // The room without a type shows an empty name after the slash, not a missing row.
        QCOMPARE(all, (QStringList{QStringLiteral("201/Suite"), QStringLiteral("202/Suite"), QStringLiteral("203/")}));

        // Passing true as the first argument limits the list to clean rooms; 202 drops out,
        // leaving 2 rows.
        logic.Open(true, at(12), at(14));
        QCOMPARE(logic.qryAvRooms.recordCount(), 2);
        QVERIFY(!logic.qryAvRooms.locate(QStringLiteral("roomid"), dirty));

        // Room 202 gets a stay covering the whole month, then the clean flags are swapped so that
        // 202 is the only clean room. The clean filter then removes every other room and the
        // booking removes 202.
        book(dirty, Booking{Booking::Stay, 0, at(1), at(30)});
        Db::Sql::exec(db(), QStringLiteral("update room set isclean='1'"));
        Db::Sql::exec(db(), QStringLiteral("update room set isclean='0' where roomid<>?"), {dirty});
        logic.Open(true, at(12), at(14));
        QVERIFY(logic.qryAvRooms.isEmpty());
        // With the list empty, Add is off and SelectedRoomId reports 0 instead of a stale key.
        QVERIFY(!logic.CanAdd());
        QCOMPARE(logic.SelectedRoomId(), 0);
    }

    // Removing one charge takes exactly its ledger row and the charge, and the payer's stored balance
    // and the stay's balance due drop by its total; the others stay as they were. The next posting
    // puts a removed latest charge back at the day's price.
    void removeChargeWithMoveAndBalance() {
        // Two rooms at 50 a day share one stay. Room 102 names a separate payer, so its nights go
        // to the payer's ledger and balance instead of the guest's.
        const int guest = client(QStringLiteral("Guest"));
        const int payer = client(QStringLiteral("Company"));
        const int type = roomType(QStringLiteral("Double"), 50);
        const int r1 = room(QStringLiteral("101"), type);
        const int r2 = room(QStringLiteral("102"), type);
        const int s = insert(QStringLiteral("insert into stay (clientid, status) values (?, 0)"), {guest},
                             QStringLiteral("stayid"));
        insert(
            QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, pricetype) values (?, ?, ?, ?, 0)"),
            {s, r1, at(1, 14), at(3, 12)}, QStringLiteral("stayroomid"));
        insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, payerid, pricetype) "
                              "values (?, ?, ?, ?, ?, 0)"),
               {s, r2, at(1, 14), at(3, 12), payer}, QStringLiteral("stayroomid"));
        // From the 1st at 14:00 to the 3rd at 12:00 is two nights per room, so 4 charges of 50
        // make 200 due. The payer carries 100 and the guest carries the other 100.
        QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
        QCOMPARE(balance(payer), 100.0);
        QCOMPARE(balanceDue(s), 200.0);

        StayRoomCharges::TStayRoomChargesLogic logic(db());
        logic.Open(s);
        QCOMPARE(logic.qryStayRoomCharges.recordCount(), 4);
        // Makes a charge of room 102 current, so the row removed belongs to the payer.
        QVERIFY(logic.qryStayRoomCharges.locate(QStringLiteral("roomid"), r2));
        QCOMPARE(logic.qryStayRoomCharges.text(QStringLiteral("code")), QStringLiteral("102"));
        // The expected ledger is the current one minus the single payer row of 50 whose move order
        // is the charge's key, which leaves 3 rows.
        const int removed = logic.CurrentChargeId();
        QStringList expected = moves();
        expected.removeOne(QStringLiteral("%1:%2:50").arg(payer).arg(removed));
        QCOMPARE(expected.size(), 3);

        QVERIFY(logic.DeleteCurrent());
        QCOMPARE(moves(), expected);
        QCOMPARE(one(QStringLiteral("select count(*) from roomcharge where roomchargeid=?"), {removed}).toInt(), 0);
        QCOMPARE(logic.qryStayRoomCharges.recordCount(), 3);
        // The payer falls from 100 to 50, the guest keeps 100 and the amount due falls from 200 to
        // 150.
        QCOMPARE(balance(payer), 50.0);
        QCOMPARE(balance(guest), 100.0);
        QCOMPARE(balanceDue(s), 150.0);

        // The room's latest charge goes; the next posting charges that night again at today's price.
        const int latest = one(QStringLiteral("select max(roomchargeid) from roomcharge where roomid=?"), {r1}).toInt();
        // After the delete, the guest is at 50 and the amount due is at 100. The day price then
        // rises to 70, so reposting re-charges only the missing night: the guest reaches 50+70=120
        // and the amount due reaches 100+70=170.
        QVERIFY(StayRoomCharges::DeleteRoomCharge(db(), latest));
        Db::Sql::exec(db(), QStringLiteral("update roomtype set priceday=70 where roomtypeid=?"), {type});
        const PostResult again = PostRoomCharges(db(), s, noTaxes());
        QVERIFY(again.ok);
        QCOMPARE(again.charges, 1);
        QCOMPARE(balance(guest), 120.0);
        QCOMPARE(balanceDue(s), 170.0);
    }

    // A removal the database refuses keeps the charge, its ledger row and the balance, and says why.
    void failedRemovalKeepsAll() {
        // Records the prompts that the logic raises, so the refusal message can be checked without
        // a dialog.
        TestSupport::RecordingPrompt prompt;
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(QStringLiteral("101"), roomType(QStringLiteral("Double"), 50));
        const int s = insert(QStringLiteral("insert into stay (clientid, status) values (?, 0)"), {guest},
                             QStringLiteral("stayid"));
        // From the 1st at 14:00 to the 2nd at 12:00 is one night, which posts a single charge of
        // 50.
        insert(
            QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, pricetype) values (?, ?, ?, ?, 0)"),
            {s, r, at(1, 14), at(2, 12)}, QStringLiteral("stayroomid"));
        QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
        const QStringList before = moves();
        // A before-delete trigger that raises an exception makes the database refuse any
        // room-charge delete, so the removal fails partway.
        Db::Sql::exec(db(), QStringLiteral("create exception e_keep_charge 'kept'"));
        Db::Sql::exec(db(), QStringLiteral("create trigger roomcharge_keep for roomcharge before delete as begin "
                                           "exception e_keep_charge; end"));

        StayRoomCharges::TStayRoomChargesLogic logic(db());
        logic.Open(s);
        // The failed delete returns false and reports exactly one error, which starts with the
        // fixed prefix.
        QVERIFY(!logic.DeleteCurrent());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].startsWith(QStringLiteral("The room charge could not be removed:")),
                 qPrintable(prompt.errors[0]));
        // The ledger, the charge, the balance of 50 and the open dataset are all unchanged, so
        // nothing was partly removed.
        QCOMPARE(moves(), before);
        QCOMPARE(one(QStringLiteral("select count(*) from roomcharge")).toInt(), 1);
        QCOMPARE(balance(guest), 50.0);
        QCOMPARE(logic.qryStayRoomCharges.recordCount(), 1);
    }

    // The shared helper for a whole stay: every room charge's move of the stay, and nothing of another.
    void removeStayMoves() {
        // Two stays for the same guest, each in its own room for two nights at 50. The guest's
        // balance becomes 200, with 100 from each stay.
        const int guest = client(QStringLiteral("Guest"));
        const int type = roomType(QStringLiteral("Double"), 50);
        QList<int> stays;
        for (const QString& code : {QStringLiteral("101"), QStringLiteral("102")}) {
            const int s = insert(QStringLiteral("insert into stay (clientid, status) values (?, 0)"), {guest},
                                 QStringLiteral("stayid"));
            insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, pricetype) values (?, ?, ?, "
                                  "?, 0)"),
                   {s, room(code, type), at(1, 14), at(3, 12)}, QStringLiteral("stayroomid"));
            QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
            stays << s;
        }
        QCOMPARE(balance(guest), 200.0);
        // Returns the total removed, 100. Only the first stay's ledger rows go, so the guest drops
        // to 100 and the second stay still owes 100.
        QCOMPARE(DBLogic::DeleteRoomChargeMoves(db(), stays[0]), 100.0);
        QCOMPARE(balance(guest), 100.0);
        QCOMPARE(balanceDue(stays[0]), 0.0);
        QCOMPARE(balanceDue(stays[1]), 100.0);
    }
};

// Runs the tests without a GUI application object, since no widgets are created here.
QTEST_GUILESS_MAIN(TestHotelPicker)
#include "tst_hotelpicker.moc"
