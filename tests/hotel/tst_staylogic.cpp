/*
 * Exercises the stay page logic and the stays list against a fresh copy of a template database for
 * each test. Checks cover the rows written to the tables as well as the logic's own data sets.
 * Helpers insert clients, rooms, stays and stay rooms directly with SQL, and twoRoomsCharged
 * builds the shared fixture: two rooms, three nights, with charges already posted. Fake deposit
 * and folio windows install themselves for their lifetime and record what the logic asked of them,
 * while the recording prompt and yes/no helpers capture messages and answers. Many tests end with
 * balancesAddUp, which checks each client's stored balance against the sum of its account moves.
 */
#include "hotel/stay/StayLogic.h"
#include "hotel/stay/StaysList.h"

#include "hotel/charges/RoomCharges.h"
#include "hotel/data/HotelLogic.h"

#include "core/accounts/ClientAccounts.h"
#include "core/accounts/DepositServices.h"
#include "core/accounts/FolioLines.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/FolioDocuments.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using Stay::CheckOutStep;
using Stay::StayControls;
using Stay::StayPrefs;
using Stay::StayRights;

namespace {
// Builds a timestamp on the given day of one fixed month, at a whole hour; day 10 at hour 14 is
// the check-in the helpers below use.
QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// The payment window in deposit mode, paying the tenders as the real one writes them.
class FakeDepositWindow : public DBLogic::IDepositPaymentWindow {
public:
    // Installs itself as the deposit payment window and keeps the one it replaced, which the
    // destructor puts back, so each test's window lasts only for its scope.
    explicit FakeDepositWindow(Db::Database& db) : m_db(db) { m_previous = DBLogic::SetDepositPaymentWindow(this); }
    ~FakeDepositWindow() override { DBLogic::SetDepositPaymentWindow(m_previous); }
    // Amount the next payment records; tests set it before each MakeDeposit.
    double amount = 0;
    // Client passed to the last payment; it stays 0 when the logic never opened the window, which
    // is how the guest-less test shows no deposit was taken.
    int lastClient = 0;
    // Writes a payment row for the deposit with net and paid both equal to amount, then a Deposit
    // account move of minus amount for the client, so a payment of 200 lowers that client's
    // balance and the stay's due by 200. Hands the same amount back through netTotal and returns
    // true.
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        lastClient = clientId;
        Db::Sql::exec(m_db,
                      QStringLiteral("insert into OrderPmnt (orderid, paidforid, status, net, paid, payoptionid) "
                                     "values (?, 2, 0, ?, ?, 1)"),
                      {depositId, amount, amount});
        DBLogic::AddClientAccountMove(m_db, clientId, DBLogic::AccountMoveType::Deposit, depositId, 0, -amount);
        netTotal = amount;
        return true;
    }

private:
    Db::Database& m_db;
    DBLogic::IDepositPaymentWindow* m_previous = nullptr;
};

// Takes the place of the folio documents service for its scope, restoring the previous one on
// destruction, and logs each request as text so tests can compare the exact stay, client and
// template body asked for.
class RecordingFolios : public Services::IFolioDocuments {
public:
    RecordingFolios() { m_previous = Services::SetFolioDocuments(this); }
    ~RecordingFolios() override { Services::SetFolioDocuments(m_previous); }
    // One entry per call in call order, either "template stay client text" or "preview stay
    // client".
    QStringList calls;
    void ShowTemplateFolio(int stayId, int clientId, const QString& text) override {
        calls << QStringLiteral("template %1 %2 %3").arg(stayId).arg(clientId).arg(text);
    }
    void PreviewFolio(int stayId, int clientId) override {
        calls << QStringLiteral("preview %1 %2").arg(stayId).arg(clientId);
    }

private:
    Services::IFolioDocuments* m_previous = nullptr;
};
} // namespace

// Lets the data-driven controls test carry these structs in QTest columns and read them back with
// QFETCH.
Q_DECLARE_METATYPE(StayControls)
Q_DECLARE_METATYPE(StayRights)
Q_DECLARE_METATYPE(StayPrefs)

class TestStayLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Money settings in force while a test runs, built from default values in init and dropped in
    // cleanup.
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    Db::Database& db() { return m_copy->db(); }
    // Reads the first column of the first row; money and count convert it to a decimal amount and
    // an int.
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }
    double money(const QString& sql, const Db::Params& params = {}) { return Db::DecimalValue(one(sql, params)); }
    int count(const QString& sql, const Db::Params& params = {}) { return one(sql, params).toInt(); }

    // Appends a returning clause for the key column and reads it back under its upper-cased name,
    // giving the new row's id.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    // Adds a client with an empty first name, the given last name and a stored balance of 0.
    int client(const QString& name) {
        return insert(QStringLiteral("insert into client (fname, lname, accountbalance) values ('', ?, 0)"), {name},
                      QStringLiteral("clientid"));
    }
    // A daily room type at the price; rooms of it clean.
    int room(const QString& code, double price) {
        // All six tax flags are off, so each charge's total equals the day price, as the charge
        // lists in the tests show (100 for room 101, 50 for room 102).
        const int type = insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, "
                                               "applytax2, applytax3, applytax4, applytax5, applytax6) "
                                               "values (?, ?, 1, '0', '0', '0', '0', '0', '0')"),
                                {code, price}, QStringLiteral("roomtypeid"));
        // Only the room id is returned; each call makes its own type, so two rooms never share a
        // price.
        return insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values (?, ?, '1')"), {code, type},
                      QStringLiteral("roomid"));
    }
    // Adds a checked-in stay (status 0) from day 10 at 14:00 to day 13 at 12:00, three nights;
    // guest 0 stores a null client, a stay with no guest.
    int stay(int guest) {
        return insert(QStringLiteral("insert into stay (status, clientid, cidate, codate) values (0, ?, ?, ?)"),
                      {guest == 0 ? QVariant() : QVariant(guest), at(10, 14), at(13, 12)}, QStringLiteral("stayid"));
    }
    // Adds the room for the same three nights, one adult, price type 0; an empty payer leaves
    // payerid null, and the guest is then billed, as the guest's 300 in twoRoomsCharged shows.
    int stayRoom(int stayId, int roomId, const QVariant& payer = {}) {
        return insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, personsadults, "
                                     "personschilds, pricetype, payerid) values (?, ?, ?, ?, 1, 0, 0, ?)"),
                      {stayId, roomId, at(10, 14), at(13, 12), payer}, QStringLiteral("stayroomid"));
    }
    // The balance stored on the client row, as opposed to the sum of its moves.
    double balance(int clientId) {
        return money(QStringLiteral("select accountbalance from client where clientid=?"), {clientId});
    }
    // Sum of the stay's account moves read straight from the table rather than through the logic;
    // 0 when there are none.
    double due(int stayId) {
        return money(QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where stayid=?"), {stayId});
    }
    // Every stored balance equals the sum of the client's moves.
    void balancesAddUp() {
        QSqlQuery q = Db::Sql::select(db(), QStringLiteral("select clientid, accountbalance from client"));
        while (q.next()) {
            const int c = q.value(0).toInt();
            const double moves =
                money(QStringLiteral("select coalesce(sum(amount), 0) from clientaccount where clientid=?"), {c});
            // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1; a cleared
            // balance of 0 against moves summing to 0 then compares 1 with 1.
            QVERIFY2(qFuzzyCompare(1 + Db::DecimalValue(q.value(1)), 1 + moves),
                     qPrintable(QStringLiteral("client %1: %2 vs %3").arg(c).arg(q.value(1).toString()).arg(moves)));
        }
    }
    // Lists the stay's charges as room code and total in charge order, e.g. "101:100 102:50", and
    // an empty string when none remain.
    QString chargesOf(int stayId) {
        QStringList list;
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select Room.code, RoomCharge.clientid, RoomCharge.total from "
                                                     "RoomCharge inner join Room on Room.roomid=RoomCharge.roomid "
                                                     "where stayid=? order by RoomCharge.roomchargeid"),
                                      {stayId});
        while (q.next())
            list << QStringLiteral("%1:%2").arg(q.value(0).toString()).arg(Db::DecimalValue(q.value(2)));
        return list.join(QLatin1Char(' '));
    }

    // Two rooms of a guest's stay, the second paid by another client, charged for three nights.
    struct TwoRooms {
        int guest, payer, stay, room1, room2, stayRoom1, stayRoom2;
    };
    // The guest holds room 101 at 100 and the Company client pays for room 102 at 50; three nights
    // give six charges, 300 billed to the guest and 150 to the payer, 450 for the stay.
    TwoRooms twoRoomsCharged() {
        TwoRooms t{};
        t.guest = client(QStringLiteral("Guest"));
        t.payer = client(QStringLiteral("Company"));
        t.room1 = room(QStringLiteral("101"), 100);
        t.room2 = room(QStringLiteral("102"), 50);
        t.stay = stay(t.guest);
        t.stayRoom1 = stayRoom(t.stay, t.room1);
        t.stayRoom2 = stayRoom(t.stay, t.room2, t.payer);
        const HotelDBLogic::PostResult r = HotelDBLogic::PostRoomCharges(db(), t.stay);
        // A failed posting only warns here; the later checks on charges and balances are what fail
        // the test.
        if (!r.ok || r.charges != 6)
            qWarning() << "posting" << r.error << r.charges;
        return t;
    }

private slots:
    // Each test works on its own copy of the template database, so rows written by one never reach
    // another.
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings{});
    }
    void cleanup() {
        // Released in the reverse order of their creation.
        m_money.reset();
        m_copy.reset();
    }

    // Controls by state, rights and preferences.
    void controls_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<StayRights>("rights");
        QTest::addColumn<StayPrefs>("prefs");
        QTest::addColumn<bool>("reservation");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<StayControls>("expected");
        // The disabled rights differ from all only by disableEditing, which alone turns the
        // checked-in row into no controls at all.
        const StayRights all{true, true, true, true, false};
        const StayRights none{};
        StayRights disabled = all;
        disabled.disableEditing = true;
        const StayPrefs plain{};
        StayPrefs room;
        // These preferences add setPayer and cards on top of the rights-based controls for a
        // checked-in stay, and are all a checked-out stay keeps.
        room.allowChargingToRoom = true;
        room.useLockSystem = true;

        // The controls a checked-in stay gets whatever the rights; the no-rights row expects
        // exactly these, even with the manual flag set.
        StayControls editing;
        editing.editable = editing.add = editing.save = editing.del = editing.changeRoom = true;
        editing.saveStay = editing.cancelStay = editing.recalcCharges = editing.editCharges = true;
        // What full rights add: discount, deposit, checkout and price type; the manual flag then
        // adds manualPrice.
        StayControls full = editing;
        full.roomDiscount = full.makeDeposit = full.checkOut = full.priceType = true;
        StayControls fullManual = full;
        fullManual.manualPrice = true;
        StayControls prefsOnly;
        prefsOnly.setPayer = prefsOnly.cards = true;
        StayControls reservationOnly;
        reservationOnly.reservation = true;
        StayControls fullRoom = full;
        fullRoom.setPayer = fullRoom.cards = true;

        // Status 0, 1 and 2 are checked in, checked out and canceled as the row names say; a
        // checked-out stay loses every edit control and a canceled reservation keeps only the
        // reservation flag.
        QTest::newRow("checked in, every right") << 0 << all << plain << false << false << full;
        QTest::newRow("checked in, manual price") << 0 << all << plain << false << true << fullManual;
        QTest::newRow("checked in, no rights") << 0 << none << plain << false << true << editing;
        QTest::newRow("right 36 hides every edit") << 0 << disabled << plain << false << true << StayControls{};
        QTest::newRow("checked out") << 1 << all << plain << false << true << StayControls{};
        QTest::newRow("canceled") << 2 << all << plain << true << false << reservationOnly;
        QTest::newRow("checked out, charging to rooms, lock") << 1 << all << room << false << false << prefsOnly;
        QTest::newRow("checked in, charging to rooms, lock") << 0 << all << room << false << false << fullRoom;
    }
    void controls() {
        QFETCH(int, status);
        QFETCH(StayRights, rights);
        QFETCH(StayPrefs, prefs);
        QFETCH(bool, reservation);
        QFETCH(bool, manual);
        QFETCH(StayControls, expected);
        // Compares the whole struct, so any extra control switched on fails the row.
        QVERIFY(Stay::ControlsFor(status, rights, prefs, reservation, manual) == expected);
    }

    // A created stay is written at once and opens as checked in, from midnight of the given day to
    // midnight of the next, with no guest and no rooms; opening an id that does not exist returns
    // false.
    void newStayIsStoredAtOnce() {
        const int id = Stay::CreateStay(db(), QDate(2026, 3, 10));
        QVERIFY(id > 0);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(id));
        QCOMPARE(logic.Header().status, HotelLogic::StayStatus::CheckedIn);
        QCOMPARE(logic.Header().cidate, at(10));
        QCOMPARE(logic.Header().codate, at(11));
        QCOMPARE(logic.Header().clientId, 0);
        QVERIFY(!logic.HasRooms());
        QVERIFY(!logic.Open(id + 1000));
    }

    // Commands that need a guest say so and change nothing.
    void commandsNeedAGuest() {
        // CheckOut, MakeDeposit and PrintFolio each raise the same information once, hence a list
        // of three identical messages; lastClient staying 0 shows the deposit window never opened,
        // and no charge is posted.
        TestSupport::RecordingPrompt prompt;
        RecordingFolios folios;
        FakeDepositWindow window(db());
        const int r = room(QStringLiteral("101"), 100);
        const int s = stay(0);
        stayRoom(s, r);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(s));
        QCOMPARE(logic.CheckOut(StayPrefs{}), CheckOutStep::NeedsGuest);
        QVERIFY(!logic.MakeDeposit(StayPrefs{}));
        logic.PrintFolio();
        QCOMPARE(prompt.informations, QStringList(3, QStringLiteral("Choose a guest for the stay")));
        QVERIFY(folios.calls.isEmpty());
        QCOMPARE(window.lastClient, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from roomcharge")), 0);
        QCOMPARE(count(QStringLiteral("select status from stay where stayid=?"), {s}), 0);
    }

    // Delete removes the current room and the charges of every room of the stay with their moves; the
    // payers' stored balances drop with them. The next posting charges the other room from its start.
    void deleteRemovesEveryChargeOfTheStay() {
        TestSupport::RecordingPrompt prompt;
        const TwoRooms t = twoRoomsCharged();
        QCOMPARE(chargesOf(t.stay), QStringLiteral("101:100 101:100 101:100 102:50 102:50 102:50"));
        QCOMPARE(balance(t.guest), 300.0);
        QCOMPARE(balance(t.payer), 150.0);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        QCOMPARE(logic.BalanceDue(), 450.0);
        QVERIFY(logic.qryStayRooms.locateKey(t.stayRoom1));
        // Deletes the current row, room 101, without asking; the charges of room 102 go as well,
        // since the charge list comes back empty and both stored balances fall to 0.
        QVERIFY(logic.DeleteRoom());
        QVERIFY(prompt.questions.isEmpty());
        QCOMPARE(chargesOf(t.stay), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from clientaccount where stayid=?"), {t.stay}), 0);
        QCOMPARE(balance(t.guest), 0.0);
        QCOMPARE(balance(t.payer), 0.0);
        QCOMPARE(logic.BalanceDue(), 0.0);
        QCOMPARE(count(QStringLiteral("select count(*) from stayroom where stayid=?"), {t.stay}), 1);
        balancesAddUp();

        // Posting again recreates only room 102's three charges of 50, all billed to its payer.
        QVERIFY(logic.PostCharges());
        QCOMPARE(chargesOf(t.stay), QStringLiteral("102:50 102:50 102:50"));
        QCOMPARE(logic.BalanceDue(), 150.0);
        QCOMPARE(balance(t.payer), 150.0);
        balancesAddUp();
    }

    // A removal that fails part-way keeps charges, moves, balances and rooms as they were.
    void failedRemovalChangesNothing() {
        TestSupport::RecordingPrompt prompt;
        const TwoRooms t = twoRoomsCharged();
        // An exception raised by a before-delete trigger makes every stay-room delete fail, so the
        // checks that follow show the whole removal is undone, charges and moves included.
        Db::Sql::exec(db(), QStringLiteral("create exception e_kept 'kept'"));
        Db::Sql::exec(db(), QStringLiteral("create trigger stayroom_kept for stayroom before delete as "
                                           "begin exception e_kept; end"));
        const QString before = chargesOf(t.stay);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        QVERIFY(logic.qryStayRooms.locateKey(t.stayRoom2));
        QVERIFY(!logic.DeleteRoom());
        // ChangeRoom also deletes the old stay room, so it hits the same trigger; room 103 is
        // created before the call and plays no part. Each failed command shows one error.
        QVERIFY(!logic.ChangeRoom(room(QStringLiteral("103"), 70)));
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(chargesOf(t.stay), before);
        QCOMPARE(due(t.stay), 450.0);
        QCOMPARE(balance(t.guest), 300.0);
        QCOMPARE(balance(t.payer), 150.0);
        QCOMPARE(count(QStringLiteral("select count(*) from stayroom where stayid=?"), {t.stay}), 2);
    }

    // Recalc posts every charge again at today's terms, with the moves and balances to match.
    void recalcChargesAgain() {
        TestSupport::RecordingPrompt prompt;
        const TwoRooms t = twoRoomsCharged();
        // Price type 1 with price 80 fixes room 101's price; recalc replaces the 100 charges with
        // 80 a night, so the guest owes 3 x 80 = 240 and the stay 240 + 150 = 390, with one move
        // per charge, six in all.
        Db::Sql::exec(db(), QStringLiteral("update stayroom set pricetype=1, price=80 where stayroomid=?"),
                      {t.stayRoom1});
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        QVERIFY(logic.RecalcCharges());
        QCOMPARE(chargesOf(t.stay), QStringLiteral("101:80 101:80 101:80 102:50 102:50 102:50"));
        QCOMPARE(logic.BalanceDue(), 390.0);
        QCOMPARE(balance(t.guest), 240.0);
        QCOMPARE(balance(t.payer), 150.0);
        QCOMPARE(count(QStringLiteral("select count(*) from clientaccount where stayid=?"), {t.stay}), 6);
        balancesAddUp();
    }

    // Change Room keeps the old dates only.
    void changeRoomKeepsTheDates() {
        TestSupport::RecordingPrompt prompt;
        const TwoRooms t = twoRoomsCharged();
        const int disc = insert(QStringLiteral("insert into roomdisc (disc_perc, disc_name) values (10, 'Ten')"), {},
                                QStringLiteral("roomdiscid"));
        // Gives room 102 other persons, a discount, a fixed price and new dates; the replacement
        // row keeps only the dates, falling back to one adult, no children, no payer, no discount,
        // price type 0 and no price.
        Db::Sql::exec(db(),
                      QStringLiteral("update stayroom set personsadults=3, personschilds=2, roomdiscid=?, "
                                     "pricetype=1, price=80, fromdate=?, todate=? where stayroomid=?"),
                      {disc, at(11, 15), at(12, 11), t.stayRoom2});
        const int other = room(QStringLiteral("103"), 70);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        QVERIFY(logic.qryStayRooms.locateKey(t.stayRoom2));
        // The old stay-room row is replaced, as the next check finds it gone, rather than edited
        // in place.
        QVERIFY(logic.ChangeRoom(other));
        QCOMPARE(count(QStringLiteral("select count(*) from stayroom where stayroomid=?"), {t.stayRoom2}), 0);
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select roomid, fromdate, todate, personsadults, "
                                                     "personschilds, payerid, roomdiscid, pricetype, price "
                                                     "from stayroom where stayid=? and roomid=?"),
                                      {t.stay, other});
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDateTime(), at(11, 15));
        QCOMPARE(q.value(2).toDateTime(), at(12, 11));
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 0);
        QVERIFY(q.value(5).isNull() && q.value(6).isNull() && q.value(8).isNull());
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(logic.CurrentStayRoomId() > 0, true);
        // As with delete, every charge of the stay is removed, so the payer's stored 150 drops to
        // 0.
        QCOMPARE(chargesOf(t.stay), QString());
        QCOMPARE(balance(t.payer), 0.0);
        balancesAddUp();
    }

    // Check Out: posts first; a balance due refused or asked by the preference; rooms dirty by the
    // preference.
    void checkOut_data() {
        // One room at 100 for three nights, so the stay owes 300 once checkout posts its charges;
        // depositAll pays that in advance so nothing is due.
        QTest::addColumn<bool>("depositAll");
        QTest::addColumn<bool>("allowDue");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("errors");
        QTest::newRow("balance due, preference off")
            << false << false << true << false << int(CheckOutStep::Refused) << 0 << 1;
        // The dirty column sets the room preference; the room turns dirty only when checkout
        // completes.
        QTest::newRow("balance due, allowed, yes")
            << false << true << true << true << int(CheckOutStep::Done) << 1 << 0;
        QTest::newRow("balance due, allowed, no")
            << false << true << false << false << int(CheckOutStep::Declined) << 1 << 0;
        QTest::newRow("paid up: no question") << true << false << false << true << int(CheckOutStep::Done) << 0 << 0;
        QTest::newRow("paid up, rooms stay clean")
            << true << false << false << false << int(CheckOutStep::Done) << 0 << 0;
    }
    void checkOut() {
        QFETCH(bool, depositAll);
        QFETCH(bool, allowDue);
        QFETCH(bool, answer);
        QFETCH(bool, dirty);
        QFETCH(int, step);
        QFETCH(int, questions);
        QFETCH(int, errors);
        TestSupport::RecordingPrompt prompt;
        // Answers every yes/no question with the row's answer and records the questions asked.
        TestSupport::AnsweringYesNo yesNo(answer);
        FakeDepositWindow window(db());
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(QStringLiteral("101"), 100);
        const int s = stay(guest);
        stayRoom(s, r);
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(s));
        StayPrefs prefs;
        prefs.allowCheckoutWithDueBalance = allowDue;
        prefs.setRoomDirtyAfterCheckOut = dirty;
        if (depositAll) {
            // The charges are posted by the check-out itself; the deposit covers them beforehand.
            window.amount = 300;
            QVERIFY(logic.MakeDeposit(prefs));
        }
        QCOMPARE(int(logic.CheckOut(prefs)), step);
        QCOMPARE(yesNo.questions.size(), questions);
        QCOMPARE(prompt.errors.size(), errors);
        // Charges are posted in every row, the refused and declined ones too, so posting comes
        // before the balance check.
        QCOMPARE(chargesOf(s), QStringLiteral("101:100 101:100 101:100"));
        const bool done = step == int(CheckOutStep::Done);
        // Status 1 is written only when checkout completes, both in the table and in the logic's
        // header.
        QCOMPARE(count(QStringLiteral("select status from stay where stayid=?"), {s}), done ? 1 : 0);
        QCOMPARE(logic.Header().status, done ? 1 : 0);
        // The clean flag is cleared only by a completed checkout with the dirty preference on.
        QCOMPARE(one(QStringLiteral("select isclean from room where roomid=?"), {r}).toString(),
                 done && dirty ? QStringLiteral("0") : QStringLiteral("1"));
        if (errors)
            QCOMPARE(prompt.errors.first(), QStringLiteral("Cannot Check Out with due balance.\r\nDo Deposit and "
                                                           "then press again Check Out button."));
        if (questions)
            QCOMPARE(yesNo.questions.first(),
                     QStringLiteral("There is due balance %1\r\nDo you wish to check out with due balance?")
                         .arg(POSUtils::FormatMoney(300)));
    }

    // Check Out writes the dates as the page shows them, and every room ends with the stay; a stay
    // canceled meanwhile elsewhere is left as it is.
    void checkOutWritesTheShownDates() {
        TestSupport::RecordingPrompt prompt;
        const int guest = client(QStringLiteral("Guest"));
        // A zero-price room keeps the balance at 0, so checkout needs no deposit and asks nothing.
        const int r = room(QStringLiteral("101"), 0);
        const int s = stay(guest);
        stayRoom(s, r);
        // The stored checkout date differs from the one edited on the page, so the result shows
        // the header's value is the one written.
        Db::Sql::exec(db(), QStringLiteral("update stay set codate=? where stayid=?"), {at(11), s});
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(s));
        // Unsaved edits on the page: CheckOut writes both the new date and the notes, and the stay
        // room's end date follows the stay's.
        logic.EditHeader().codate = at(13, 12);
        logic.EditHeader().notes = QStringLiteral("late");
        QCOMPARE(int(logic.CheckOut(StayPrefs{})), int(CheckOutStep::Done));
        QCOMPARE(one(QStringLiteral("select codate from stay where stayid=?"), {s}).toDateTime(), at(13, 12));
        QCOMPARE(one(QStringLiteral("select todate from stayroom where stayid=?"), {s}).toDateTime(), at(13, 12));
        QCOMPARE(one(QStringLiteral("select notes from stay where stayid=?"), {s}).toString(), QStringLiteral("late"));

        // Reopened as checked in and then canceled behind the open page: checkout must see the
        // stored status 2, fail with one information, leave the row alone and reload the header to
        // show 2.
        Db::Sql::exec(db(), QStringLiteral("update stay set status=0 where stayid=?"), {s});
        QVERIFY(logic.Open(s));
        Db::Sql::exec(db(), QStringLiteral("update stay set status=2 where stayid=?"), {s});
        QCOMPARE(int(logic.CheckOut(StayPrefs{})), int(CheckOutStep::Failed));
        QCOMPARE(prompt.informations.size(), 1);
        QCOMPARE(one(QStringLiteral("select status from stay where stayid=?"), {s}).toInt(), 2);
        QCOMPARE(logic.Header().status, 2);
    }

    // A deposit on the page lowers the stay's balance due and shows on its folio; with charging to
    // rooms the room's payer may pay it instead.
    void depositLowersTheBalance() {
        TestSupport::RecordingPrompt prompt;
        TestSupport::AnsweringYesNo yesNo(true);
        FakeDepositWindow window(db());
        const TwoRooms t = twoRoomsCharged();
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        window.amount = 200;
        QVERIFY(logic.qryStayRooms.locateKey(t.stayRoom1));
        // With plain preferences the guest is asked to pay although room 101 is current: 450 - 200
        // leaves 250 due.
        QVERIFY(logic.MakeDeposit(StayPrefs{}));
        QCOMPARE(window.lastClient, t.guest);
        QCOMPARE(logic.BalanceDue(), 250.0);
        StayPrefs rooms;
        rooms.allowChargingToRoom = true;
        QVERIFY(logic.qryStayRooms.locateKey(t.stayRoom2));
        window.amount = 150;
        // With charging to rooms and room 102 current, the yes/no titled "Select deposit payer" is
        // answered yes and the room's payer pays 150: 100 due, and the payer's balance 150 - 150 =
        // 0.
        QVERIFY(logic.MakeDeposit(rooms));
        QCOMPARE(window.lastClient, t.payer);
        QCOMPARE(yesNo.titles, QStringList{QStringLiteral("Select deposit payer")});
        QCOMPARE(logic.BalanceDue(), 100.0);
        QCOMPARE(balance(t.payer), 0.0);
        // Six charges and two deposits give eight folio lines, the last the payer's -150; the
        // page's account data set is refreshed to the same eight rows.
        const auto lines = Folio::ReadFolioLines(db(), t.stay);
        QCOMPARE(int(lines.size()), 8);
        QCOMPARE(lines.back().moveType, DBLogic::AccountMoveType::Deposit);
        QCOMPARE(lines.back().amount, -150.0);
        QCOMPARE(logic.qryClientAccount.recordCount(), 8);
        balancesAddUp();
    }

    // The folio lines of each kind of move, alike from the plain read and the page's data set.
    void folioLinesOfEachKind() {
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(QStringLiteral("204"), 100);
        const int s = stay(guest);
        // A charge whose subtotal of 100 and taxes 1 to 6 add up to its total of 121.
        const int charge = insert(QStringLiteral("insert into roomcharge (stayid, roomid, clientid, sdate, fromdate, "
                                                 "todate, subtotal, tax1, tax2, tax3, tax4, tax5, tax6, total) "
                                                 "values (?, ?, ?, ?, ?, ?, 100, 1, 2, 3, 4, 5, 6, 121)"),
                                  {s, r, guest, at(11, 9), at(10, 14), at(11, 14)}, QStringLiteral("roomchargeid"));
        // A sales order with only tax and tax6 set, so its folio line carries taxes in the first
        // and sixth places only.
        const int order = insert(QStringLiteral("insert into sorder (sdate, status, tax, tax2, tax3, tax4, tax5, tax6, "
                                                "total) values (?, 1, 0.5, 0, 0, 0, 0, 0.25, 10)"),
                                 {at(11, 10)}, QStringLiteral("orderid"));
        const auto move = [&](int type, int moveOrder, double amount, const QDateTime& when) {
            Db::Sql::exec(db(),
                          QStringLiteral("insert into clientaccount (sdate, clientid, amount, movetypeid, "
                                         "moveorderid, stayid) values (?, ?, ?, ?, ?, ?)"),
                          {when, guest, amount, type, moveOrder, s});
        };
        // Move type 2 reads as a room charge and 0 as a sales order, with moveorderid naming the
        // charge or order; type 1 reads as a deposit when negative and a withdrawal when positive.
        move(2, charge, 121, at(11, 9));
        move(0, order, 10, at(11, 10));
        move(1, 55, -50, at(11, 11));
        move(1, 56, 5, at(11, 12));
        move(2, 999, 7, at(11, 13)); // a charge removed behind the ledger's back

        // The dangling charge still yields a line, with no room code and every tax zero.
        const auto lines = Folio::ReadFolioLines(db(), s);
        QCOMPARE(int(lines.size()), 5);
        QCOMPARE(lines[0].description, QStringLiteral("Room Charge"));
        QCOMPARE(lines[0].roomCode, QStringLiteral("204"));
        QCOMPARE(lines[0].fromDate.toDateTime(), at(10, 14));
        QCOMPARE(lines[0].toDate.toDateTime(), at(11, 14));
        QCOMPARE(lines[0].tax, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
        QVERIFY(lines[0].hasTaxes && lines[0].orderId.isNull());
        QCOMPARE(lines[1].description, QStringLiteral("Sales Order"));
        QCOMPARE(lines[1].orderId.toInt(), order);
        QCOMPARE(lines[1].tax, (std::array<double, 6>{0.5, 0, 0, 0, 0, 0.25}));
        QCOMPARE(lines[2].description, QStringLiteral("Deposit into Account"));
        QVERIFY(!lines[2].hasTaxes && lines[2].roomCode.isEmpty() && lines[2].orderId.isNull());
        QCOMPARE(lines[3].description, QStringLiteral("Withdraw from Account"));
        QCOMPARE(lines[4].roomCode, QString());
        QCOMPARE(lines[4].tax, (std::array<double, 6>{}));

        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(s));
        // The page's data set agrees with the plain read, except that missing taxes stay null
        // there, as the deposit row shows.
        Db::DataSet& ds = logic.qryClientAccount;
        QCOMPARE(ds.recordCount(), 5);
        QVERIFY(ds.first());
        QCOMPARE(ds.value(QStringLiteral("movetypename")).toString(), QStringLiteral("Room Charge"));
        QCOMPARE(ds.value(QStringLiteral("roomcode")).toString(), QStringLiteral("204"));
        QCOMPARE(ds.value(QStringLiteral("tax6")).toDouble(), 6.0);
        QVERIFY(ds.next());
        QCOMPARE(ds.value(QStringLiteral("orderid")).toInt(), order);
        QVERIFY(ds.next());
        QVERIFY(ds.value(QStringLiteral("tax1")).isNull());
        QCOMPARE(Folio::LineOf(ds).amount, -50.0);
        // The balance due sums all five moves, the dangling charge included: 121 + 10 - 50 + 5 + 7
        // = 93.
        QCOMPARE(logic.BalanceDue(), 93.0);
    }

    // The stays list: checked-in stays unless all are asked for; the search (a bound parameter, quotes
    // and wildcards taken literally) over the guest's name and the room codes.
    void staysListSearch() {
        const int r101 = room(QStringLiteral("101"), 100);
        const int r205 = room(QStringLiteral("205"), 100);
        // A quote in one name and a percent sign in another test that the search text is matched
        // as given.
        const int obrien = stay(client(QStringLiteral("O'Brien")));
        stayRoom(obrien, r101);
        const int percent = stay(client(QStringLiteral("100% Fun")));
        stayRoom(percent, r205);
        // Status 1 keeps this stay out of the list unless all stays are asked for.
        const int left = stay(client(QStringLiteral("Leaving")));
        Db::Sql::exec(db(), QStringLiteral("update stay set status=1 where stayid=?"), {left});
        // A stay with no guest is still listed; the expected lists run from the newest stay to the
        // oldest, so it comes first.
        const int noGuest = stay(0);

        Stay::TStaysListLogic list(db());
        const auto ids = [&](bool all, const QString& search) {
            list.Open(all, search);
            QList<int> found;
            for (bool ok = list.qryStaysList.first(); ok; ok = list.qryStaysList.next())
                found << list.qryStaysList.value(QStringLiteral("stayid")).toInt();
            return found;
        };
        QCOMPARE(ids(false, QString()), (QList<int>{noGuest, percent, obrien}));
        QCOMPARE(ids(true, QString()), (QList<int>{noGuest, left, percent, obrien}));
        // Lower case still finds O'Brien, so the name match ignores case; "205" matches only
        // through the room codes.
        QCOMPARE(ids(false, QStringLiteral("o'brien")), QList<int>{obrien});
        QCOMPARE(ids(false, QStringLiteral("205")), QList<int>{percent});
        // Were % a wildcard, "0%" would also match O'Brien's room 101; only the guest name
        // containing "0%" is found, and the quoted condition matches nothing.
        QCOMPARE(ids(false, QStringLiteral("0%")), QList<int>{percent});
        QCOMPARE(ids(false, QStringLiteral("' or '1'='1")), QList<int>{});
        QCOMPARE(ids(false, QStringLiteral("leaving")), QList<int>{});
        QCOMPARE(ids(true, QStringLiteral("leaving")), QList<int>{left});
        // After Open the list sits on its first row, whose guest, room codes and status label are
        // read directly.
        list.Open(false, QStringLiteral("101"));
        QCOMPARE(list.CurrentStayId(), obrien);
        QCOMPARE(list.qryStaysList.value(QStringLiteral("guest")).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(list.qryStaysList.value(QStringLiteral("roomcodes")).toString(), QStringLiteral("101"));
        QCOMPARE(list.qryStaysList.value(QStringLiteral("statuslabel")).toString(), QStringLiteral("Checked In"));
    }

    // Print Folio posts first, then the chosen template, else the built-in folio.
    void printFolioPostsThenShows() {
        TestSupport::RecordingPrompt prompt;
        RecordingFolios folios;
        const TwoRooms t = twoRoomsCharged();
        // Clears the posted charges, their moves and any type-5 template, so PrintFolio must post
        // all six charges again and fall back to the built-in preview.
        Db::Sql::exec(db(), QStringLiteral("delete from roomcharge"));
        Db::Sql::exec(db(), QStringLiteral("delete from clientaccount"));
        Db::Sql::exec(db(), QStringLiteral("delete from template where templatetype=5"));
        Stay::TStayLogic logic(db());
        QVERIFY(logic.Open(t.stay));
        logic.PrintFolio();
        QCOMPARE(count(QStringLiteral("select count(*) from roomcharge where stayid=?"), {t.stay}), 6);
        QCOMPARE(logic.BalanceDue(), 450.0);
        QCOMPARE(folios.calls, QStringList{QStringLiteral("preview %1 %2").arg(t.stay).arg(t.guest)});
        // Once a type-5 template exists its body is passed to the template folio instead of the
        // preview.
        Db::Sql::exec(db(), QStringLiteral("insert into template (name, templatetype, body) values ('Folio', 5, "
                                           "'<foliono>')"));
        logic.PrintFolio();
        QCOMPARE(folios.calls.last(), QStringLiteral("template %1 %2 <foliono>").arg(t.stay).arg(t.guest));
    }
};

// Runs every private slot with init before and cleanup after each, the data-driven ones once per
// row.
QTEST_MAIN(TestStayLogic)
#include "tst_staylogic.moc"
