/*
 * Tests of the reservation logic below the pages, each on its own copy of a template database.
 * They cover which controls a reservation's status and rights allow, the defaults of a new
 * reservation, saving dates into reserved rooms, check-in with its refusals and its single
 * transaction, deleting, setting the guest, the list's search and sort SQL, rebuilding the WHERE
 * line, long room-code lists, the day count and the mail subject. The helpers insert rows
 * directly, and listed() opens the list through the same ListSql and RebuildList path the list
 * page uses. Some tests add a trigger or an exception to their copy to force a competing insert or
 * a failure partway through.
 */
#include "hotel/data/HotelLogic.h"
#include "hotel/reservations/StayRes.h"

#include "core/db/Sql.h"
#include "core/state/Clock.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {
// A time in March 2026, e.g. at(10, 14) is 10 March 14:00; the hour defaults to midnight.
QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }
} // namespace

class TestReservations : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // The copy is made in init for each test, so keys and table counts start from the template's
    // state every time.
    Db::Database& db() { return m_copy->db(); }
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }
    // Counts all rows of a table; used to check that refusals and failures leave no stay behind.
    int count(const QString& table) { return one(QStringLiteral("select count(*) from ") + table).toInt(); }

    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        // Same as the key read in the page tests: " returning <key>" is appended and the key is
        // read under its upper-case name.
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    int client(const QString& first, const QString& last) {
        return insert(QStringLiteral("insert into client (fname, lname, accountbalance) values (?, ?, 0)"),
                      {first, last}, QStringLiteral("clientid"));
    }
    // Rooms are clean ("1") unless a test passes "0".
    int room(const QString& code, const QString& clean = QStringLiteral("1")) {
        return insert(QStringLiteral("insert into room (code, isclean) values (?, ?)"), {code, clean},
                      QStringLiteral("roomid"));
    }
    // Defaults to no guest (a typed null int) and status 0; the dates run 10 March 14:00 to 12
    // March 12:00, and rdate is 1 March.
    int reservation(QVariant clientId = QVariant(QMetaType::fromType<int>()), int status = 0) {
        return insert(QStringLiteral("insert into stayres (clientid, fromdate, todate, status, rdate) "
                                     "values (?, ?, ?, ?, ?)"),
                      {clientId, at(10, 14), at(12, 12), status, at(1)}, QStringLiteral("stayresid"));
    }
    // Reserves a room for the reservation's dates, by default for two adults and one child with
    // empty notes.
    int reserve(int resId, int roomId, const QString& notes = {}, int adults = 2, int children = 1) {
        return insert(QStringLiteral("insert into stayresroom (stayresid, roomid, fromdate, todate, personsadults, "
                                     "personschilds, notes) values (?, ?, ?, ?, ?, ?, ?)"),
                      {resId, roomId, at(10, 14), at(12, 12), adults, children, notes},
                      QStringLiteral("stayresroomid"));
    }
    // The list's reservation ids as it is opened for a search and an order.
    QList<int> listed(const QString& search, const QString& orderBy = {}) {
        Db::DataSet list(db());
        // The list starts from the plain list SQL, and RebuildList then puts in the search and the
        // order, as on the page.
        list.setSql(StayRes::ListSql());
        StayRes::RebuildList(list, search, orderBy);
        QList<int> ids;
        // Collects the ids in the order the data set returns them.
        for (bool more = list.first(); more && !list.eof(); more = list.next())
            ids << list.value(QStringLiteral("stayresid")).toInt();
        return ids;
    }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        // A copy that failed to build stops the test with its error text.
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    }
    void cleanup() { m_copy.reset(); }

    // Only an active reservation is editable; Check In needs it active and the right; the stay's code
    // shows for a checked-in one only.
    void controlsByState_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("checkIn");
        QTest::addColumn<bool>("stay");
        // Only status 0 is editable; Check In needs both status 0 and right 31; the stay is shown
        // only for status 1; status 2 shows none of them.
        QTest::newRow("active with right 31") << 0 << true << true << true << false;
        QTest::newRow("active without right 31") << 0 << false << true << false << false;
        QTest::newRow("checked in") << 1 << true << false << false << true;
        QTest::newRow("canceled") << 2 << true << false << false << false;
    }
    void controlsByState() {
        QFETCH(int, status);
        QFETCH(bool, right);
        // ControlsFor needs only the status and the right, so it is tested without a page or a
        // database.
        const StayRes::ControlState s = StayRes::ControlsFor(status, right);
        QTEST(s.editable, "editable");
        QTEST(s.checkInShown, "checkIn");
        QTEST(s.stayShown, "stay");
    }

    // A new reservation is stored at once: made now, today to today + 3, PO date today, active, no guest.
    void newReservationIsStoredAtOnce() {
        // With the clock at 5 March 09:00, the reservation runs 5 March midnight to 8 March
        // midnight, i.e. 3 days.
        Clock::ScopedClock clock(at(5, 9));
        const int a = StayRes::NewReservation(db());
        const int b = StayRes::NewReservation(db());
        QVERIFY(a > 0);
        // Consecutive keys show that each call inserts its row at once.
        QCOMPARE(b, a + 1);
        StayRes::TStayResData data(db());
        QVERIFY(data.Open(a));
        // rdate keeps the full time, while fromdate and todate are whole days.
        QCOMPARE(data.qryStayRes.value("rdate").toDateTime(), at(5, 9));
        QCOMPARE(data.qryStayRes.value("fromdate").toDateTime(), at(5));
        QCOMPARE(data.qryStayRes.value("todate").toDateTime(), at(8));
        // podate is compared as a date only.
        QCOMPARE(data.qryStayRes.value("podate").toDate(), QDate(2026, 3, 5));
        QCOMPARE(data.Status(), 0);
        QVERIFY(data.qryStayRes.isNull("clientid"));
        QCOMPARE(data.qryStayRes.value("totaldays").toInt(), 3);
        // statuslabel and totaldays are computed by the data set's select, not stored.
        QCOMPARE(data.qryStayRes.value("statuslabel").toString(), QStringLiteral("Active"));
        QVERIFY(data.qryStayResRooms.isEmpty());
        // 0 means no stay is linked to the reservation.
        QCOMPARE(data.StayId(), 0);
    }

    // Saving the reservation gives every reserved room its end date; a room added takes the page's
    // dates, one adult and no child.
    void saveCopiesEndDateIntoRooms() {
        // Any error box would be recorded, so the end of the test can check there was none.
        TestSupport::RecordingPrompt prompt;
        const int res = reservation();
        StayRes::TStayResData data(db());
        QVERIFY(data.Open(res));
        // AddReservedRoom takes the dates given and fills in one adult and no child.
        QVERIFY(StayRes::AddReservedRoom(data, room(QStringLiteral("101")), at(10, 14), at(12, 12)));
        QVERIFY(StayRes::AddReservedRoom(data, room(QStringLiteral("102")), at(10, 14), at(12, 12)));
        QCOMPARE(data.qryStayResRooms.recordCount(), 2);
        data.qryStayResRooms.first();
        QCOMPARE(data.qryStayResRooms.value("roomcode").toString(), QStringLiteral("101"));
        QCOMPARE(data.qryStayResRooms.value("personsadults").toInt(), 1);
        QCOMPARE(data.qryStayResRooms.value("personschilds").toInt(), 0);
        QCOMPARE(data.qryStayResRooms.value("nights").toInt(), 1);
        // Changing the reservation's end to 15 March 12:00 and saving must carry that end into
        // both reserved rooms.
        QVERIFY(data.qryStayRes.edit());
        QVERIFY(data.qryStayRes.setValue("todate", at(15, 12)));
        QVERIFY(StayRes::SaveReservation(data));
        QCOMPARE(one("select count(*) from stayresroom where stayresid=? and todate=?", {res, at(15, 12)}).toInt(), 2);
        QCOMPARE(one("select todate from stayres where stayresid=?", {res}).toDateTime(), at(15, 12));
        // Removes the current row of qryStayResRooms, leaving one of the two rooms.
        QVERIFY(StayRes::DeleteReservedRoom(data));
        QCOMPARE(one("select count(*) from stayresroom where stayresid=?", {res}).toInt(), 1);
        QVERIFY(prompt.errors.isEmpty());
    }

    // Refusals make nothing: no rooms; dirty rooms listed by code; a reservation no longer active.
    void checkInRefusals() {
        // A reservation without rooms is refused with its own message.
        const int empty = reservation();
        StayRes::CheckInResult r = StayRes::CheckIn(db(), empty);
        QVERIFY(!r.ok);
        QCOMPARE(r.refusal, QStringLiteral("Cannot check in without booked rooms."));

        const int dirtyRes = reservation();
        reserve(dirtyRes, room(QStringLiteral("101")));
        // Rooms 102 and 104 are dirty; the refusal lists their codes in the order reserved, joined
        // by ", ".
        reserve(dirtyRes, room(QStringLiteral("102"), QStringLiteral("0")));
        reserve(dirtyRes, room(QStringLiteral("103")));
        reserve(dirtyRes, room(QStringLiteral("104"), QStringLiteral("0")));
        r = StayRes::CheckIn(db(), dirtyRes);
        QVERIFY(!r.ok);
        QCOMPARE(r.refusal, QStringLiteral("Cannot check in because the following rooms are dirty: 102, 104"));
        // A refused check-in returns stay id 0.
        QCOMPARE(r.stayId, 0);

        // A reservation already checked in is refused even though its room is clean.
        const int done = reservation(QVariant(), HotelLogic::ReservationStatus::CheckedIn);
        reserve(done, room(QStringLiteral("201")));
        QVERIFY(!StayRes::CheckIn(db(), done).ok);

        // None of the refusals above wrote a stay or stay room, and the dirty reservation is still
        // active.
        QCOMPARE(count(QStringLiteral("stay")), 0);
        QCOMPARE(count(QStringLiteral("stayroom")), 0);
        QCOMPARE(one("select status from stayres where stayresid=?", {dirtyRes}).toInt(), 0);
    }

    // The stay takes the reservation's guest and dates; each reserved room becomes a stay room with its
    // room, dates, persons and notes, and the defaults for payer, price type and price. The key is the
    // one the insert made, even when another desk's stay is newer.
    void checkInMakesTheStay() {
        const int guest = client(QStringLiteral("Ann"), QStringLiteral("Smith"));
        const int res = reservation(guest);
        const int r1 = room(QStringLiteral("101")), r2 = room(QStringLiteral("102"));
        // Notes and persons differ per room so the copy into stay rooms can be checked field by
        // field.
        reserve(res, r1, QStringLiteral("window"), 2, 1);
        reserve(res, r2, QString(), 1, 0);
        // Another desk's stay lands right after this one's insert: "the newest stay" would be that one.
        Db::Sql::exec(db(), QStringLiteral("create trigger t_test_otherdesk for stay after insert as begin "
                                           "if (new.stayid < 1000) then insert into stay (stayid, status) "
                                           "values (new.stayid + 1000, 0); end"));
        // The trigger adds a stay with id + 1000 after each insert below 1000, so the newest stay
        // is not this check-in's; CheckIn must return the key of its own insert.
        const StayRes::CheckInResult r = StayRes::CheckIn(db(), res);
        QVERIFY2(r.ok, qPrintable(r.refusal));
        // An id below 1000 is the inserted stay, not the trigger's.
        QVERIFY(r.stayId < 1000);
        // No stay rooms went to the trigger's stay.
        QCOMPARE(one("select count(*) from stayroom where stayid=?", {r.stayId + 1000}).toInt(), 0);
        QCOMPARE(one("select clientid from stay where stayid=?", {r.stayId}).toInt(), guest);
        QCOMPARE(one("select stayresid from stay where stayid=?", {r.stayId}).toInt(), res);
        QCOMPARE(one("select status from stay where stayid=?", {r.stayId}).toInt(), 0);
        // The stay's check-in and check-out times are the reservation's dates.
        QCOMPARE(one("select cidate from stay where stayid=?", {r.stayId}).toDateTime(), at(10, 14));
        QCOMPARE(one("select codate from stay where stayid=?", {r.stayId}).toDateTime(), at(12, 12));
        // Ordered by stayroomid, so the rows come back in the order the rooms were reserved.
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select roomid, fromdate, todate, personsadults, "
                                                     "personschilds, notes, payerid, pricetype, price, roomdiscid "
                                                     "from stayroom where stayid=? order by stayroomid"),
                                      {r.stayId});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), r1);
        QCOMPARE(q.value(1).toDateTime(), at(10, 14));
        QCOMPARE(q.value(2).toDateTime(), at(12, 12));
        QCOMPARE(q.value(3).toInt(), 2);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toString(), QStringLiteral("window"));
        // The defaults: no payer, price type 0, no price, no room discount.
        QVERIFY(q.value(6).isNull());
        QCOMPARE(q.value(7).toInt(), 0);
        QVERIFY(q.value(8).isNull());
        QVERIFY(q.value(9).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), r2);
        QVERIFY(!q.next());
        // After the check-in the reservation has status 1 (checked in).
        QCOMPARE(one("select status from stayres where stayresid=?", {res}).toInt(), 1);

        StayRes::TStayResData data(db());
        QVERIFY(data.Open(res));
        // Reopening finds the stay through the reservation, and the stay's code is shown.
        QCOMPARE(data.StayId(), r.stayId);
        QVERIFY(StayRes::ControlsFor(data.Status(), true).stayShown);
        // Checked in once is enough.
        QVERIFY(!StayRes::CheckIn(db(), res).ok);
        // The two stays are this check-in's and the trigger's; the second check-in added none.
        QCOMPARE(count(QStringLiteral("stay")), 2);
    }

    // A reservation without a guest makes a stay without one.
    void checkInWithoutGuest() {
        const int res = reservation();
        reserve(res, room(QStringLiteral("101")));
        const StayRes::CheckInResult r = StayRes::CheckIn(db(), res);
        QVERIFY(r.ok);
        // A null clientid on the reservation stays null on the stay.
        QVERIFY(one("select clientid from stay where stayid=?", {r.stayId}).isNull());
    }

    // A failure after the stay rooms are written (here the reservation's status change) leaves the
    // reservation active and no stay or stay room behind.
    void checkInIsOneTransaction() {
        const int res = reservation();
        reserve(res, room(QStringLiteral("101")));
        reserve(res, room(QStringLiteral("102")));
        // The exception and trigger live only in this test's copy.
        Db::Sql::exec(db(), QStringLiteral("create exception e_test_checkin 'refused by the test'"));
        // Setting status 1 is refused, so the failure comes after the stay and its stay rooms were
        // written.
        Db::Sql::exec(db(), QStringLiteral("create trigger t_test_checkin for stayres before update as begin "
                                           "if (new.status = 1) then exception e_test_checkin; end"));
        const StayRes::CheckInResult r = StayRes::CheckIn(db(), res);
        QVERIFY(!r.ok);
        // The refusal carries the database's exception message.
        QVERIFY2(r.refusal.contains(QStringLiteral("refused by the test")), qPrintable(r.refusal));
        QCOMPARE(r.stayId, 0);
        // Everything written before the failure is gone: no stay, no stay room, and the
        // reservation is still active.
        QCOMPARE(count(QStringLiteral("stay")), 0);
        QCOMPARE(count(QStringLiteral("stayroom")), 0);
        QCOMPARE(one("select status from stayres where stayresid=?", {res}).toInt(), 0);
    }

    // Deleting removes the reserved rooms with the reservation; a stay made from it keeps the code.
    void deleteReservation() {
        const int res = reservation();
        reserve(res, room(QStringLiteral("101")));
        // A second reservation shows that only the deleted reservation's rooms are removed.
        const int other = reservation();
        reserve(other, room(QStringLiteral("102")));
        const StayRes::CheckInResult r = StayRes::CheckIn(db(), res);
        QVERIFY(r.ok);
        StayRes::DeleteReservation(db(), res);
        QCOMPARE(one("select count(*) from stayres where stayresid=?", {res}).toInt(), 0);
        QCOMPARE(one("select count(*) from stayresroom where stayresid=?", {res}).toInt(), 0);
        QCOMPARE(one("select count(*) from stayresroom where stayresid=?", {other}).toInt(), 1);
        // The stay still refers to the deleted reservation's id.
        QCOMPARE(one("select stayresid from stay where stayid=?", {r.stayId}).toInt(), res);
    }

    // Mode 2 of the Clients page writes the reservation's guest.
    void guestOfReservation() {
        const int res = reservation();
        const int guest = client(QStringLiteral("Bo"), QStringLiteral("Lind"));
        // Writes the guest straight to the stored reservation.
        StayRes::SetReservationGuest(db(), res, guest);
        QCOMPARE(one("select clientid from stayres where stayresid=?", {res}).toInt(), guest);
    }

    // The search is case-insensitive on first name, last name and room codes; the text is bound data,
    // its quote, "%" and "_" match themselves.
    void search_data() {
        QTest::addColumn<QString>("text");
        // Each expected row is an index into the reservations the test makes, not a key.
        QTest::addColumn<QList<int>>("expected"); // indexes into the reservations made below
        // An empty search lists all six in the order they were made.
        QTest::newRow("empty") << QString() << QList<int>{0, 1, 2, 3, 4, 5};
        // "smi" finds Smith by last name, Smitty by first name and Jones through room SMI-3.
        QTest::newRow("smi: both names and a room") << QStringLiteral("smi") << QList<int>{0, 1, 2};
        QTest::newRow("upper case") << QStringLiteral("SMITH") << QList<int>{0};
        QTest::newRow("quote") << QStringLiteral("o'ne") << QList<int>{3};
        // A lone quote finds only O'Neil and breaks nothing, since the text is bound data.
        QTest::newRow("quote alone ends no SQL") << QStringLiteral("'") << QList<int>{3};
        // "%" finds only the name that contains it; as a wildcard it would match every row.
        QTest::newRow("percent is data") << QStringLiteral("50%") << QList<int>{4};
        QTest::newRow("percent alone") << QStringLiteral("%") << QList<int>{4};
        // "_" matches only itself: as a wildcard "a_b" would also match room axb-1 of reservation
        // 4.
        QTest::newRow("underscore is data") << QStringLiteral("a_b") << QList<int>{5};
        QTest::newRow("underscore alone") << QStringLiteral("_") << QList<int>{5};
        QTest::newRow("no match") << QStringLiteral("zzz") << QList<int>{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QList<int> ids;
        ids << reservation(client(QStringLiteral("Ann"), QStringLiteral("Smith")));
        ids << reservation(client(QStringLiteral("Smitty"), QStringLiteral("Brown")));
        ids << reservation(client(QStringLiteral("Carl"), QStringLiteral("Jones")));
        reserve(ids.last(), room(QStringLiteral("SMI-3")));
        ids << reservation(client(QStringLiteral("Dan"), QStringLiteral("O'Neil")));
        ids << reservation(client(QStringLiteral("Eve"), QStringLiteral("Half 50% off")));
        // Room axb-1 is what a wildcard "_" would wrongly match.
        reserve(ids.last(), room(QStringLiteral("axb-1")));
        ids << reservation(client(QStringLiteral("Fay"), QStringLiteral("Gray")));
        reserve(ids.last(), room(QStringLiteral("a_b")));
        QList<int> want;
        // Turns the row's indexes into this run's reservation ids.
        for (int i : expected)
            want << ids[i];
        QCOMPARE(listed(text), want);
    }

    // The sort key: the grid's calculated columns map to the select's, and only the grid's own columns
    // ever reach the ORDER BY.
    void sortKeys_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QString>("clause");
        // The calculated columns map to the select's: statuslabel to StayRes.status,
        // clientfullname to Client.lname, totaldays to StayRes.stayresid.
        QTest::newRow("status label") << "statuslabel" << false << "ORDER BY StayRes.status asc";
        QTest::newRow("client") << "clientfullname" << true << "ORDER BY Client.lname desc";
        QTest::newRow("total days") << "totaldays" << false << "ORDER BY StayRes.stayresid asc";
        // The field is matched against the grid without regard to case: "FromDate" gives
        // StayRes.fromdate.
        QTest::newRow("from date") << "FromDate" << false << "ORDER BY StayRes.fromdate asc";
        QTest::newRow("rooms") << "roomcode" << false << "ORDER BY roomcode asc";
        // A field that is not one of the grid's columns, including text with SQL in it, gives no
        // ORDER BY at all.
        QTest::newRow("not a grid column") << "clientid" << false << "";
        QTest::newRow("injected") << "stayresid; delete from stayres" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void sortKeys() {
        QFETCH(QString, field);
        QFETCH(bool, desc);
        const QStringList grid = {"stayresid", "statuslabel", "clientfullname", "fromdate", "todate",
                                  "totaldays", "roomcode",    "pono",           "podate"};
        // QTEST compares the clause with the row's "clause" column.
        QTEST(StayRes::OrderByClause(grid, field, desc), "clause");
    }

    // Sorting by status sorts by the number, by client by the last name, by total nights by the id;
    // every grid column's ORDER BY opens.
    void sortedLists() {
        // Statuses 2, 0 and 1, and last names Adams, Young and Mills, so each sort gives a
        // different order.
        const int a = reservation(client(QStringLiteral("Zed"), QStringLiteral("Adams")), 2);
        const int b = reservation(client(QStringLiteral("Amy"), QStringLiteral("Young")), 0);
        const int c = reservation(client(QStringLiteral("Bea"), QStringLiteral("Mills")), 1);
        const QStringList grid = {"stayresid", "statuslabel", "clientfullname", "fromdate", "todate",
                                  "totaldays", "roomcode",    "pono",           "podate"};
        // By status number 0, 1, 2: b, c, a.
        QCOMPARE(listed(QString(), StayRes::OrderByClause(grid, "statuslabel", false)), (QList<int>{b, c, a}));
        // By last name Adams, Mills, Young: a, c, b.
        QCOMPARE(listed(QString(), StayRes::OrderByClause(grid, "clientfullname", false)), (QList<int>{a, c, b}));
        // Total days sorts by id, so descending gives c, b, a.
        QCOMPARE(listed(QString(), StayRes::OrderByClause(grid, "totaldays", true)), (QList<int>{c, b, a}));
        // "e" matches Zed and Bea by first name but neither Amy nor Young; by last name
        // descending, Mills comes before Adams.
        QCOMPARE(listed(QStringLiteral("e"), StayRes::OrderByClause(grid, "clientfullname", true)), (QList<int>{c, a}));
        // Every grid column's clause must give a select that opens and still lists all three.
        for (const QString& column : grid)
            QCOMPARE(listed(QString(), StayRes::OrderByClause(grid, column, true)).size(), 3);
    }

    // Rebuilding keeps the lines around the WHERE line, replaces it, and drops the old order.
    void whereLineReplaced() {
        // A list SQL built with a WHERE condition and an ORDER BY.
        const QString sql = StayRes::ListSql(QStringLiteral("StayRes.stayresid>0"), "ORDER BY StayRes.stayresid");
        const QString rebuilt = StayRes::ReplaceWhereLine(sql, QStringLiteral("x=1"));
        // The new condition takes the old WHERE line's place between line breaks; the old
        // condition and the order are dropped.
        QVERIFY(rebuilt.contains(QStringLiteral("\nWHERE x=1\n")));
        QVERIFY(!rebuilt.contains(QStringLiteral("ORDER BY")));
        QVERIFY(!rebuilt.contains(QStringLiteral("stayresid>0")));
        // All text before the WHERE line is kept unchanged.
        QVERIFY(rebuilt.startsWith(sql.left(sql.indexOf(QStringLiteral("WHERE ")))));
        // Rebuilding with the first condition gives the same SQL as ListSql with that condition
        // and no order.
        QCOMPARE(StayRes::ReplaceWhereLine(rebuilt, QStringLiteral("StayRes.stayresid>0")),
                 StayRes::ListSql(QStringLiteral("StayRes.stayresid>0")));
    }

    // A reservation of 300 rooms has more codes than the column holds: the list opens with the codes
    // cut, and a code past the cut is still found by the search.
    void listWithManyRooms() {
        const int res = reservation(client(QStringLiteral("Big"), QStringLiteral("Group")));
        QString all;
        // Codes ROOM-0000 to ROOM-0299 are 9 characters each; joined with 299 commas they make
        // 2999 characters.
        for (int i = 0; i < 300; ++i) {
            const QString code = QStringLiteral("ROOM-%1").arg(i, 4, 10, QLatin1Char('0'));
            reserve(res, room(code));
            all += (i ? QStringLiteral(",") : QString()) + code;
        }
        const int small = reservation();
        reserve(small, room(QStringLiteral("X1")));
        Db::DataSet list(db());
        list.setSql(StayRes::ListSql());
        StayRes::RebuildList(list, QString(), QString());
        QVERIFY(list.locate(QStringLiteral("stayresid"), res));
        const QString codes = list.value(QStringLiteral("roomcode")).toString();
        // The column's value is cut to 1024 characters, a prefix of the full list; ROOM-0299
        // starts at 2990, past the cut.
        QCOMPARE(codes.size(), 1024);
        QVERIFY(all.startsWith(codes));
        // The search still finds a room whose code lies past the cut.
        QCOMPARE(listed(QStringLiteral("room-0299")), QList<int>{res});
        // More matching rooms than the select takes as parameters: tested by code in the select.
        QCOMPARE(listed(QStringLiteral("ROOM-")), QList<int>{res});
        // With 0 as the second argument, the condition built for "x" does not name StayResRoom.
        QVERIFY(!StayRes::SearchCondition(QStringLiteral("x"), 0).contains(QStringLiteral("StayResRoom")));
        // "x1" finds room X1 of the small reservation, whatever the case.
        QCOMPARE(listed(QStringLiteral("x1")), QList<int>{small});
    }

    void totalDays_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QVariant>("days");
        // 10 March midnight to 13 March midnight gives 3 days.
        QTest::newRow("whole days") << at(10) << at(13) << QVariant(3);
        QTest::newRow("afternoon up, noon of an odd day number up") << at(10, 14) << at(12, 12) << QVariant(2);
        QTest::newRow("noon of an even day number stays") << at(11, 12) << at(13, 12) << QVariant(2);
        QTest::newRow("afternoon to noon of an even day") << at(10, 14) << at(13, 12) << QVariant(2);
        QTest::newRow("morning to morning") << at(10, 9) << at(12, 11) << QVariant(2);
        // Without an end the result is a typed null, not 0.
        QTest::newRow("no end") << at(10) << QDateTime() << QVariant(QMetaType::fromType<int>());
    }
    void totalDays() {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QVariant, days);
        // An invalid end is passed as a typed null QDateTime, not an invalid date.
        const QVariant toValue = to.isValid() ? QVariant(to) : QVariant(QMetaType::fromType<QDateTime>());
        const QVariant got = StayRes::TotalDays(from, toValue);
        // Null is compared first, so a null result is never read as 0.
        QCOMPARE(got.isNull(), days.isNull());
        if (!days.isNull())
            QCOMPARE(got.toInt(), days.toInt());
    }

    void mailSubject() {
        // The subject is "Reservation from " followed by the property name given.
        QCOMPARE(StayRes::MailSubject(QStringLiteral("Sea View")), QStringLiteral("Reservation from Sea View"));
    }
};

QTEST_MAIN(TestReservations)
#include "tst_reservations.moc"
