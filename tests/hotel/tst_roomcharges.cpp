/*
 * Tests posting room charges from stays into roomcharge rows and client ledger rows, on a fresh
 * copy of a template database for each test with default money settings. The helper methods insert
 * clients, room types each with one room, stays and stay rooms through "insert ... returning",
 * then read back charges, client balances and a stay's ledger sum. Each test builds its data,
 * calls PostRoomCharges or PostDailyRoomCharges, and checks what was written. noTaxes gives charge
 * settings with only the clock fixed, on 20 March 9:00, and the taxes test turns the tax switches
 * on over it. The cases cover splitting by charge period, season and manual rates, discounts,
 * payers, included and added taxes, schedule choice, changed stay ends, which stays the daily
 * command picks, rollback of a failed run, two connections posting at once, and status texts.
 */
#include "hotel/charges/RoomCharges.h"
#include "hotel/data/HotelLogic.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/MoneySettings.h"
#include "support/TestDb.h"

#include <QtTest>

#include <numeric>

using namespace HotelDBLogic;

namespace {
// Every test date falls in March 2026; at(day, hour) builds one.
QDateTime at(int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }
} // namespace

class TestRoomCharges : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    // Belongs to m_copy, so it exists only between init and cleanup.
    Db::Database& db() { return m_copy->db(); }

    // Appends "returning key" to the insert and reads the new id back under the key's upper-case
    // name.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    int client(const QString& name) {
        // A new client starts at a zero balance, so later balances equal only what posting added.
        return insert(QStringLiteral("insert into client (fname, lname, accountbalance) values ('', ?, 0)"), {name},
                      QStringLiteral("clientid"));
    }
    // A room of a new type: day price, charge period, taxes 1 and 2 applied ("1") or not.
    int room(double priceDay, int period, const QString& tax1 = QStringLiteral("0"),
             const QString& tax2 = QStringLiteral("0")) {
        // Each call makes its own room type, so its price, period and tax flags never touch
        // another room; taxes 3 to 6 are always off.
        const int type =
            insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, "
                                  "applytax3, applytax4, applytax5, applytax6) "
                                  "values ('T', ?, ?, ?, ?, '0', '0', '0', '0')"),
                   {priceDay, period, tax1, tax2}, QStringLiteral("roomtypeid"));
        return insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values ('R', ?, '1')"), {type},
                      QStringLiteral("roomid"));
    }
    int roomType(int roomId) {
        return Db::Sql::value(db(), QStringLiteral("select roomtypeid from room where roomid=?"), {roomId}).toInt();
    }
    // Status 0 is "Checked In", as statusTexts shows.
    int stay(int guest, int status = 0) {
        return insert(QStringLiteral("insert into stay (clientid, status) values (?, ?)"), {guest, status},
                      QStringLiteral("stayid"));
    }
    // A null payer leaves the charge on the stay's client; priceType 1 together with a price is a
    // manual rate; every room holds one adult.
    int stayRoom(int stayId, int roomId, const QDateTime& from, const QDateTime& to, QVariant payer = QVariant(),
                 int priceType = 0, QVariant price = QVariant(), QVariant discId = QVariant()) {
        return insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, payerid, pricetype, "
                                     "price, roomdiscid, personsadults, personschilds) values (?, ?, ?, ?, ?, ?, ?, "
                                     "?, 1, 0)"),
                      {stayId, roomId, from, to, payer, priceType, price, discId}, QStringLiteral("stayroomid"));
    }
    struct Charge {
        QDateTime from, to;
        int client;
        double subtotal, tax1, tax2, total;
    };
    // Ordered by start, then id, so daily charges come back in night order.
    QList<Charge> charges(int stayId) {
        QList<Charge> list;
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select fromdate, todate, clientid, subtotal, tax1, tax2, total "
                                                     "from roomcharge where stayid=? order by fromdate, roomchargeid"),
                                      {stayId});
        while (q.next())
            list.append({q.value(0).toDateTime(), q.value(1).toDateTime(), q.value(2).toInt(),
                         Db::DecimalValue(q.value(3)), Db::DecimalValue(q.value(4)), Db::DecimalValue(q.value(5)),
                         Db::DecimalValue(q.value(6))});
        return list;
    }
    double balance(int clientId) {
        return Db::DecimalValue(
            Db::Sql::value(db(), QStringLiteral("select accountbalance from client where clientid=?"), {clientId}));
    }
    // Sums the stay's ledger rows of move type 2, the type that the ledger check joins to
    // roomcharge; coalesce gives 0 when there are none.
    double stayBalance(int stayId) {
        return Db::DecimalValue(Db::Sql::value(
            db(), QStringLiteral("select coalesce(sum(amount), 0) from clientaccount where stayid=? and movetypeid=2"),
            {stayId}));
    }
    ChargeSettings noTaxes() {
        ChargeSettings s;
        // A fixed "now", so runs do not depend on the real time.
        s.now = [] { return at(20, 9); };
        return s;
    }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // Default money settings for every test; taxes() layers its own settings on top.
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings{});
    }
    void cleanup() {
        m_money.reset();
        m_copy.reset();
    }

    // A daily room from the 1st 14:00 to the 4th 12:00 is three nights: three charges, each from the
    // check-in hour to the same hour of the next day, on the guest's account; the ledger rows point at
    // their charges. A second run posts nothing more.
    void dailyRoomChargesEveryNightOnce() {
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(50, RoomChargePeriod::Daily);
        const int s = stay(guest);
        // From the 1st at 14:00 to the 4th at 12:00 is the nights of the 1st, 2nd and 3rd; each
        // charge runs to 14:00 the next day, so the last one ends on the 4th at 14:00. 3 × 50 =
        // 150.
        stayRoom(s, r, at(1, 14), at(4, 12));
        PostResult first = PostRoomCharges(db(), s, noTaxes());
        QVERIFY2(first.ok, qPrintable(first.error));
        QCOMPARE(first.charges, 3);
        const QList<Charge> list = charges(s);
        QCOMPARE(list.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list[i].from, at(1 + i, 14));
            QCOMPARE(list[i].to, at(2 + i, 14));
            QCOMPARE(list[i].client, guest);
            QCOMPARE(list[i].total, 50.0);
        }
        QCOMPARE(balance(guest), 150.0);
        QCOMPARE(stayBalance(s), 150.0);
        // Each of the three ledger rows points through moveorderid at a charge with the same
        // client and an amount equal to its total.
        QCOMPARE(Db::Sql::value(db(),
                                QStringLiteral("select count(*) from clientaccount a join roomcharge c on "
                                               "c.roomchargeid=a.moveorderid where a.movetypeid=2 and a.stayid=? and "
                                               "a.clientid=c.clientid and a.amount=c.total"),
                                {s})
                     .toInt(),
                 3);

        // The second run finds every night already charged.
        const PostResult again = PostRoomCharges(db(), s, noTaxes());
        QVERIFY(again.ok);
        QCOMPARE(again.charges, 0);
        QCOMPARE(charges(s).size(), 3);
        QCOMPARE(balance(guest), 150.0);
    }

    // A stay from the 3rd to the 7th across a season that starts on the 5th (100 a night before, 150
    // from then): an "In Check Out" room is one charge with each night's own rate (100 + 100 + 150 + 150),
    // a daily room four charges; a manual price is the same every night; the discount takes its share
    // of the sum. A second run posts nothing more.
    void nightsAcrossSeasons_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QVariant>("manualPrice");
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<QList<double>>("subtotals");
        // Nights of the 3rd and 4th cost 100 and nights of the 5th and 6th cost 150, for 500 in
        // all; 10 % off gives 450, and a manual 80 × 4 gives 320.
        QTest::newRow("at check-out") << RoomChargePeriod::InCheckOut << QVariant() << QVariant() << QList<double>{500};
        QTest::newRow("at check-out, 10 % off")
            << RoomChargePeriod::InCheckOut << QVariant() << QVariant(10.0) << QList<double>{450};
        QTest::newRow("at check-out, manual 80")
            << RoomChargePeriod::InCheckOut << QVariant(80.0) << QVariant() << QList<double>{320};
        QTest::newRow("daily") << RoomChargePeriod::Daily << QVariant() << QVariant()
                               << QList<double>{100, 100, 150, 150};
    }
    void nightsAcrossSeasons() {
        QFETCH(int, period);
        QFETCH(QVariant, manualPrice);
        QFETCH(QVariant, discount);
        QFETCH(QList<double>, subtotals);
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(100, period);
        // A season for this room type only, at 150, from the 5th at 0:00 to the 31st.
        Db::Sql::exec(db(),
                      QStringLiteral("insert into roomsched (roomtypeid, priceday, fromdate, todate) values (?, 150, "
                                     "?, ?)"),
                      {roomType(r), at(5, 0), at(31, 23)});
        QVariant discId;
        if (discount.isValid())
            discId = insert(QStringLiteral("insert into roomdisc (disc_name, disc_perc) values ('D', ?)"), {discount},
                            QStringLiteral("roomdiscid"));
        const int s = stay(guest);
        // priceType is 1 only when a manual price is given.
        stayRoom(s, r, at(3, 14), at(7, 11), QVariant(), manualPrice.isValid() ? 1 : 0, manualPrice, discId);
        QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
        const QList<Charge> list = charges(s);
        QList<double> got;
        for (const Charge& c : list)
            got << c.subtotal;
        QCOMPARE(got, subtotals);
        // Whether it is one charge or four, the charges run from the 3rd at 14:00 to the 7th at
        // 14:00, the check-in hour after the last night.
        QCOMPARE(list.first().from, at(3, 14));
        QCOMPARE(list.last().to, at(7, 14));
        const double sum = std::accumulate(subtotals.begin(), subtotals.end(), 0.0);
        QCOMPARE(balance(guest), sum);
        QCOMPARE(PostRoomCharges(db(), s, noTaxes()).charges, 0);
        QCOMPARE(balance(guest), sum);
    }

    // A long "In Check Out" stay is one charge for all its nights (no wrap at 256 days).
    void longCheckOutStay() {
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(10, RoomChargePeriod::InCheckOut);
        const int s = stay(guest);
        // From 1 January 14:00 to 12:00 three hundred days later is 300 nights × 10 = 3000 in one
        // charge, so the night count goes past 255 without wrapping.
        const QDateTime from(QDate(2026, 1, 1), QTime(14, 0));
        stayRoom(s, r, from, from.addDays(300).addSecs(-2 * 3600));
        QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
        const QList<Charge> list = charges(s);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].subtotal, 3000.0);
        QCOMPARE(list[0].to, from.addDays(300));
    }

    // Price, discount and payer of one night.
    void nightPrice_data() {
        QTest::addColumn<int>("priceType");
        QTest::addColumn<QVariant>("manualPrice");
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<bool>("payer");
        QTest::addColumn<double>("total");
        // On a 60 rate: a manual 80 with 10 % off gives 72; type 1 without a price falls back to
        // 60; a manual price with type 0 is ignored.
        QTest::newRow("default rate") << 0 << QVariant() << QVariant() << false << 60.0;
        QTest::newRow("manual 80, 10 % off") << 1 << QVariant(80.0) << QVariant(10.0) << false << 72.0;
        QTest::newRow("manual without a price takes the rate") << 1 << QVariant() << QVariant() << false << 60.0;
        QTest::newRow("manual price ignored with default type") << 0 << QVariant(80.0) << QVariant() << false << 60.0;
        // A variant holding nullptr marks this row; the insert below turns it into a null
        // disc_perc, so the discount exists but takes nothing off.
        QTest::newRow("discount with no percentage")
            << 0 << QVariant() << QVariant(QVariant::fromValue(nullptr)) << false << 60.0;
        // 60 with 25 % off is 45, posted to the payer instead of the guest.
        QTest::newRow("on the payer's account") << 0 << QVariant() << QVariant(25.0) << true << 45.0;
    }
    void nightPrice() {
        QFETCH(int, priceType);
        QFETCH(QVariant, manualPrice);
        QFETCH(QVariant, discount);
        QFETCH(bool, payer);
        QFETCH(double, total);
        const int guest = client(QStringLiteral("Guest"));
        const int company = client(QStringLiteral("Company"));
        const int r = room(60, RoomChargePeriod::Daily);
        QVariant discId;
        if (discount.isValid())
            discId =
                insert(QStringLiteral("insert into roomdisc (disc_name, disc_perc) values ('D', ?)"),
                       {discount.typeId() == QMetaType::Nullptr ? QVariant() : discount}, QStringLiteral("roomdiscid"));
        const int s = stay(guest);
        stayRoom(s, r, at(1, 14), at(2, 12), payer ? QVariant(company) : QVariant(), priceType, manualPrice, discId);
        QVERIFY(PostRoomCharges(db(), s, noTaxes()).ok);
        const QList<Charge> list = charges(s);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].total, total);
        QCOMPARE(list[0].client, payer ? company : guest);
        QCOMPARE(balance(payer ? company : guest), total);
        // The party that does not pay keeps a zero balance.
        QCOMPARE(balance(payer ? guest : company), 0.0);
    }

    // Taxes follow the property's switches and the type's flags; with taxes included the total is the
    // subtotal and each tax is the part included in it. Tax 2 on tax 1 builds on this charge's tax 1.
    void taxes_data() {
        QTest::addColumn<bool>("included");
        QTest::addColumn<int>("formula2");
        QTest::addColumn<QString>("typeTax2");
        QTest::addColumn<double>("tax1");
        QTest::addColumn<double>("tax2");
        QTest::addColumn<double>("total");
        // With taxes added: 10 % and 5 % of 100 give 10 and 5, for 115. With taxes included: 100 −
        // 100/1.1 = 9.09 and 100 − 100/1.05 = 4.76, with the total staying 100. Tax 2 on tax 1: 5
        // % of 110 = 5.5, for 115.5.
        QTest::newRow("added") << false << 0 << QStringLiteral("1") << 10.0 << 5.0 << 115.0;
        QTest::newRow("type without tax 2") << false << 0 << QStringLiteral("0") << 10.0 << 0.0 << 110.0;
        QTest::newRow("included") << true << 0 << QStringLiteral("1") << 9.09 << 4.76 << 100.0;
        QTest::newRow("tax 2 on tax 1") << false << 1 << QStringLiteral("1") << 10.0 << 5.5 << 115.5;
    }
    void taxes() {
        QFETCH(bool, included);
        QFETCH(int, formula2);
        QFETCH(QString, typeTax2);
        QFETCH(double, tax1);
        QFETCH(double, tax2);
        QFETCH(double, total);
        POSUtils::MoneySettings money;
        // Rates of 10 % and 5 %; the same rates and the included flag go into both MoneySettings
        // and ChargeSettings.
        money.taxRate = {10, 5, 0, 0, 0, 0};
        money.taxesAreIncluded = included;
        money.taxFormula2 = formula2;
        POSUtils::ScopedMoneySettings scoped(money);
        ChargeSettings s = noTaxes();
        // Only the property's switches for taxes 1 and 2 are on.
        s.taxOn = {true, true, false, false, false, false};
        s.taxRate = money.taxRate;
        s.taxesIncluded = included;
        // An order's tax 1 lying around must not leak into a room charge.
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(100, RoomChargePeriod::Daily, QStringLiteral("1"), typeTax2);
        const int st = stay(guest);
        stayRoom(st, r, at(1, 14), at(2, 12));
        QVERIFY(PostRoomCharges(db(), st, s).ok);
        const QList<Charge> list = charges(st);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].subtotal, 100.0);
        QCOMPARE(list[0].tax1, tax1);
        QCOMPARE(list[0].tax2, tax2);
        QCOMPARE(list[0].total, total);
        // The charge stores the 10 % rate it used for tax 1.
        QCOMPARE(Db::DecimalValue(
                     Db::Sql::value(db(), QStringLiteral("select tax_perc1 from roomcharge where stayid=?"), {st})),
                 10.0);
    }

    // The schedule that applies: weekday and date range; a schedule with one date only never applies;
    // a dated schedule goes before an undated one.
    void roomRate() {
        const int type = roomType(room(70, RoomChargePeriod::Daily));
        const QString sched = QStringLiteral(
            "insert into roomsched (roomtypeid, priceday, fromdate, todate, dmonday, dtuesday, dwednesday, dthursday, "
            "dfriday, dsaturday, dsunday) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The days string holds one '0' or '1' per weekday column, Monday through Sunday.
        auto add = [&](double price, QVariant from, QVariant to, const QString& days) {
            QVariantList values{type, price, from, to};
            for (QChar c : days)
                values << QString(c);
            Db::Sql::exec(db(), sched, Db::Params::fromList(values));
        };
        // With no schedule, the fallback price passed in (70) is returned.
        QCOMPARE(RoomRate(db(), type, at(2, 14), 70), 70.0);
        add(80, QVariant(), QVariant(), QStringLiteral("0000011")); // week-ends all year
        // A schedule with a start date but no end date never applies.
        add(90, at(10, 0), QVariant(), QStringLiteral("1111111")); // one date only: never
        add(100, at(20, 0), at(25, 23), QStringLiteral("1111111")); // a season
        QCOMPARE(RoomRate(db(), type, at(2, 14), 70), 70.0); // Monday
        QCOMPARE(RoomRate(db(), type, at(7, 14), 70), 80.0); // Saturday
        QCOMPARE(RoomRate(db(), type, at(12, 14), 70), 70.0); // Thursday after the one-date schedule
        // The 21st matches both the week-end schedule (80) and the season (100); the dated season
        // wins.
        QCOMPARE(RoomRate(db(), type, at(21, 14), 70), 100.0); // Saturday in the season
        QCOMPARE(RoomRate(db(), type, at(26, 14), 70), 70.0); // after it
    }

    // A room whose end moved earlier than its last charge gets nothing; a longer stay gets only the new
    // nights; a room without an end gets nothing.
    void changedEnds() {
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(50, RoomChargePeriod::Daily);
        const int s = stay(guest);
        // From the 1st to the 3rd is two charges, the last ending on the 3rd at 14:00.
        const int sr = stayRoom(s, r, at(1, 14), at(3, 12));
        QCOMPARE(PostRoomCharges(db(), s, noTaxes()).charges, 2);
        // The end moves to the 2nd at 12:00, before the last charge ends: nothing is posted, and
        // the existing charges stay, as the later count of 4 shows.
        Db::Sql::exec(db(), QStringLiteral("update stayroom set todate=? where stayroomid=?"), {at(2, 12), sr});
        QCOMPARE(PostRoomCharges(db(), s, noTaxes()).charges, 0);
        // Extending to the 5th adds only the nights of the 3rd and 4th.
        Db::Sql::exec(db(), QStringLiteral("update stayroom set todate=? where stayroomid=?"), {at(5, 12), sr});
        QCOMPARE(PostRoomCharges(db(), s, noTaxes()).charges, 2);
        QCOMPARE(charges(s).size(), 4);
        QCOMPARE(charges(s).last().to, at(5, 14));
        const int s2 = stay(guest);
        // A stay room with no end is never charged.
        stayRoom(s2, r, at(1, 14), QDateTime());
        QCOMPARE(PostRoomCharges(db(), s2, noTaxes()).charges, 0);
        // Four charges at 50 each gives 200.
        QCOMPARE(balance(guest), 200.0);
    }

    // The daily command posts the checked-in stays with a daily room (all of their rooms), not the
    // checked-out ones nor stays with "In Check Out" rooms only; one stay with two daily rooms is posted
    // once.
    void dailyCommandChoosesStays() {
        const int guest = client(QStringLiteral("Guest"));
        const int daily = room(10, RoomChargePeriod::Daily);
        const int daily2 = room(20, RoomChargePeriod::Daily);
        const int once = room(30, RoomChargePeriod::InCheckOut);
        const int in = stay(guest);
        // Nights charged: the 10 room for two nights (20), the 20 room for one (20), and the
        // check-out room for two nights at 30 in one charge (60), which makes 4 charges.
        stayRoom(in, daily, at(1, 14), at(3, 12));
        stayRoom(in, daily2, at(1, 14), at(2, 12));
        stayRoom(in, once, at(1, 14), at(3, 12));
        // A checked-out stay and a stay with only a check-out room are both skipped by the daily
        // command.
        const int out = stay(guest, HotelLogic::StayStatus::CheckedOut);
        stayRoom(out, daily, at(1, 14), at(3, 12));
        const int onceOnly = stay(guest);
        stayRoom(onceOnly, once, at(1, 14), at(3, 12));
        const PostResult r = PostDailyRoomCharges(db(), noTaxes());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.charges, 4);
        QCOMPARE(charges(in).size(), 4);
        QCOMPARE(charges(out).size(), 0);
        QCOMPARE(charges(onceOnly).size(), 0);
        QCOMPARE(balance(guest), 20.0 + 20.0 + 60.0);
        QCOMPARE(PostDailyRoomCharges(db(), noTaxes()).charges, 0);
    }

    // A run that fails part-way keeps nothing: no charge, no ledger row, no balance moved.
    void failedRunKeepsNothing() {
        const int guest = client(QStringLiteral("Guest"));
        const int good = room(10, RoomChargePeriod::Daily);
        const int bad = room(10, RoomChargePeriod::Daily);
        stayRoom(stay(guest), good, at(1, 14), at(3, 12));
        stayRoom(stay(guest), bad, at(1, 14), at(3, 12));
        // A trigger rejects every roomcharge insert for the bad room, so that stay's posting
        // raises "refused".
        Db::Sql::exec(db(), QStringLiteral("create exception e_room_test 'refused'"));
        Db::Sql::exec(db(), QStringLiteral("create trigger roomcharge_test for roomcharge before insert as begin "
                                           "if (new.roomid = %1) then exception e_room_test; end")
                                .arg(bad));
        const PostResult r = PostDailyRoomCharges(db(), noTaxes());
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("refused")));
        // The good stay's charges are rolled back too, so the whole run posts nothing, whichever
        // stay it handles first.
        QCOMPARE(r.charges, 0);
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select count(*) from roomcharge")).toInt(), 0);
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select count(*) from clientaccount")).toInt(), 0);
        QCOMPARE(balance(guest), 0.0);
    }

    // While one workstation's run holds the stay, another's run for it gives up and posts nothing;
    // after the first commits, the other finds nothing left to post.
    void concurrentRunsPostOnce() {
        const int guest = client(QStringLiteral("Guest"));
        const int r = room(50, RoomChargePeriod::Daily);
        const int s = stay(guest);
        stayRoom(s, r, at(1, 14), at(3, 12));
        // A second connection to the same database file.
        Db::Database other;
        QString error;
        QVERIFY2(other.open(Db::ParseLocation(m_copy->path()), {}, &error), qPrintable(error));
        {
            // Inside this open transaction, the first connection's new charges are not yet
            // committed; the other connection's run for the same stay fails and posts nothing.
            Db::Transaction tx(db());
            QCOMPARE(PostRoomCharges(db(), s, noTaxes()).charges, 2);
            const PostResult blocked = PostRoomCharges(other, s, noTaxes());
            QVERIFY(!blocked.ok);
            QCOMPARE(blocked.charges, 0);
            QVERIFY(tx.commit());
        }
        // After the commit, the other connection sees both nights charged and posts nothing; the
        // balance is 2 × 50.
        const PostResult after = PostRoomCharges(other, s, noTaxes());
        QVERIFY2(after.ok, qPrintable(after.error));
        QCOMPARE(after.charges, 0);
        QCOMPARE(charges(s).size(), 2);
        QCOMPARE(balance(guest), 100.0);
    }

    void statusTexts() {
        // Stay statuses 0 to 2 each have their own text; an unknown 7 reads as "Checked In", and
        // an unknown reservation status −1 reads as "Active".
        const QStringList stays{HotelLogic::StayStatusText(0), HotelLogic::StayStatusText(1),
                                HotelLogic::StayStatusText(2), HotelLogic::StayStatusText(7)};
        QCOMPARE(stays, (QStringList{QStringLiteral("Checked In"), QStringLiteral("Checked Out"),
                                     QStringLiteral("Canceled"), QStringLiteral("Checked In")}));
        const QStringList res{HotelLogic::ReservationStatusText(0), HotelLogic::ReservationStatusText(1),
                              HotelLogic::ReservationStatusText(2), HotelLogic::ReservationStatusText(-1)};
        QCOMPARE(res, (QStringList{QStringLiteral("Active"), QStringLiteral("Checked In"), QStringLiteral("Canceled"),
                                   QStringLiteral("Active")}));
    }
};

// No widgets are needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestRoomCharges)
#include "tst_roomcharges.moc"
