/*
 * Tests the lower-level order line operations in POSUtils and DBLogic: adding by item id (merging,
 * pricing, serial and expiry, display tags), removing quantity, moving lines between orders,
 * quantity prompts, modifier lines and the status and sales-location helpers. Each test gets a
 * fresh seeded database copy and logs on as the admin at workstation 1. Preferences, the fake
 * screen, prompts and pole recorder are locals of each test, so they are undone when it returns.
 * The Line, Lines and Logged helpers read results back from MenuItem and WorkerLog so tests can
 * compare plain values.
 */
#include "OrderSeed.h"

#include "core/db/Transaction.h"
#include "core/money/Money.h"
#include "core/orders/AddItem.h"
#include "core/orders/OrderLines.h"
#include "core/worklog/WorkerLog.h"
#include "support/OrderFakes.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace OrderSeed;
using namespace TestSupport;
using Db::Sql::value;

namespace {

// Defaults stay in place when the row is missing, so a deleted line reads as zeros and empty
// strings.
struct LineValues {
    int orderId = 0, itemId = 0, status = 0;
    double qty = 0, price = 0;
    QString serial, notes;
    QDateTime expDate;
};

// Reads one MenuItem row by id; the price goes through Db::DecimalValue so it compares as a
// double.
LineValues Line(Db::Database& db, int lineId) {
    QSqlQuery q = Db::Sql::select(db,
                                  S("select orderid, itemid, status, qty, price, serialn, notes, expdate from MenuItem "
                                    "where menuitemid = ?"),
                                  {lineId});
    LineValues v;
    if (q.next()) {
        v.orderId = q.value(0).toInt();
        v.itemId = q.value(1).toInt();
        v.status = q.value(2).toInt();
        v.qty = q.value(3).toDouble();
        v.price = Db::DecimalValue(q.value(4));
        v.serial = q.value(5).toString();
        v.notes = q.value(6).toString();
        v.expDate = q.value(7).toDateTime();
    }
    return v;
}

// Number of MenuItem rows for one order; 0 after its last line is deleted.
int Lines(Db::Database& db, int orderId) {
    return Count(db, S("select count(*) from MenuItem where orderid = ?"), {orderId});
}

// Logged events of the worker log table, "event:text".
QStringList Logged(Db::Database& db) {
    // Each row becomes "eventtype:msg" in insertion order, e.g. "3:Removed item Plain from order #
    // 41".
    QStringList out;
    QSqlQuery q = Db::Sql::select(db, S("select eventtype, msg from WorkerLog order by workerlogid"));
    while (q.next())
        out << QString::number(q.value(0).toInt()) + S(":") + q.value(1).toString();
    return out;
}

} // namespace

// Unlike the add-item tests, init sets no preferences, screen or logger; each test builds only
// what it needs.
class TestOrderLines : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    Items m_s;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;

    Db::Database& db() { return m_t->db(); }

private slots:
    void init() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_s = Seed(db());
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        POSUtils::LogOn().WorkstationId = 1;
    }
    void cleanup() {
        m_logOn.reset();
        m_t.reset();
    }

    // Repeated adds of one item: merged into the first (new) line or given lines of their own.
    void addMergesOrInserts_data() {
        // group is the GroupSameItems preference, onlyNew the flag passed to AddToOrderById and
        // firstStatus the status set on the first line before the second add.
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("onlyNew");
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("firstQty");
        QTest::addColumn<int>("poleMessages");
        // Grouped: the second add merges, leaving one line of 2 and one pole message, so a merge
        // sends none.
        QTest::newRow("grouped") << true << true << 0 << 1 << 2.0 << 1;
        QTest::newRow("not grouped") << false << true << 0 << 2 << 1.0 << 2;
        // A sent first line (status 1) is not merged into when onlyNew is set, so a second line is
        // made.
        QTest::newRow("first line sent, only new lines") << true << true << 1 << 2 << 1.0 << 2;
        // With onlyNew false the sent line takes the merge anyway.
        QTest::newRow("first line sent, any line") << true << false << 1 << 1 << 2.0 << 1;
    }
    void addMergesOrInserts() {
        QFETCH(bool, group);
        QFETCH(bool, onlyNew);
        QFETCH(int, firstStatus);
        Prefs p;
        p->GroupSameItems = group;
        p.apply();
        FakeOrderScreen screen;
        RecordingPole pole;
        const int order = NewOrder(db(), 1);
        const int first = POSUtils::AddToOrderById(db(), order, m_s.plain, onlyNew, 1, {}, {}, 0);
        QVERIFY(first > 0);
        // The status is written directly, between the two adds, to stand for a line already sent.
        Db::Sql::exec(db(), S("update MenuItem set status = ? where menuitemid = ?"), {firstStatus, first});
        const int second = POSUtils::AddToOrderById(db(), order, m_s.plain, onlyNew, 1, {}, {}, 0);
        QTEST(Lines(db(), order), "lines");
        QTEST(Line(db(), first).qty, "firstQty");
        QTEST(int(pole.events.size()), "poleMessages");
        // A merged add returns the id of the line it merged into.
        QCOMPARE(second == first, Lines(db(), order) == 1);
        QCOMPARE(pole.events.first().first, S("OnAddItemToOrder"));
    }

    // Items with modifiers, serial numbers, gift cards, asked prices, schedules, expiry dates or a
    // hostess never share a line.
    void specialItemsGetOwnLines() {
        Prefs p;
        p->GroupSameItems = true;
        p.apply();
        FakeOrderScreen screen;
        for (int item :
             {m_s.withMods, m_s.serialized, m_s.giftCard, m_s.askPrice, m_s.scheduled, m_s.expiring, m_s.hostess}) {
            const int order = NewOrder(db(), 1);
            const int a = POSUtils::AddToOrderById(db(), order, item, true, 1, {}, {}, 0);
            const int b = POSUtils::AddToOrderById(db(), order, item, true, 1, {}, {}, 0);
            QVERIFY(a > 0 && b > 0 && a != b);
            QCOMPARE(Lines(db(), order), 2);
        }
    }

    // The price: the item's, its schedule's, marked down by the order's price level (not rounded),
    // or the given one untouched.
    void priceOfNewLine_data() {
        // markdown is the order's price level in percent and given the price passed to the add,
        // where 0 means none.
        QTest::addColumn<bool>("useLevels");
        QTest::addColumn<double>("markdown"); // < 0: the order has no price level
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("expected");
        QTest::newRow("item price") << false << 10.0 << 0.0 << 5.55;
        // A 10% level turns 5.55 into 5.55 × 0.9 = 4.995, stored without rounding to cents.
        QTest::newRow("price level 10%") << true << 10.0 << 0.0 << 4.995;
        QTest::newRow("levels on, order without level") << true << -1.0 << 0.0 << 5.55;
        // A given price of 7 is kept even with a price level on the order.
        QTest::newRow("given price stays") << true << 10.0 << 7.0 << 7.0;
    }
    void priceOfNewLine() {
        QFETCH(bool, useLevels);
        QFETCH(double, markdown);
        QFETCH(double, given);
        Prefs p;
        p->UsePriceLevels = useLevels;
        p.apply();
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 1);
        // For a negative markdown no level is made, and the order keeps no price level.
        if (markdown >= 0) {
            const int level = Insert(db(),
                                     S("insert into PriceLevel (name, markdown) values ('Staff', ?) returning "
                                       "pricelevelid"),
                                     {markdown}, "PRICELEVELID");
            Db::Sql::exec(db(), S("update SOrder set pricelevelid = ? where orderid = ?"), {level, order});
        }
        const int line = POSUtils::AddToOrderById(db(), order, m_s.plain, true, 1, {}, {}, given);
        QTEST(Line(db(), line).price, "expected");
    }

    // Two stock rows for the item: 4 at cost 2.5 at location 1 and 9 at cost 1 at location 2, with
    // the log-on location set to 1.
    void addKeepsSerialExpiryAndDisplayTags() {
        Prefs p;
        p->UseInventoryModule = true;
        p.apply();
        FakeOrderScreen screen;
        RecordingPole pole;
        POSUtils::LogOn().StockLocationId = 1;
        Db::Sql::exec(db(), S("insert into InvChange (itemid, qty, cost, stocklocid, avqty) values (?, 4, 2.5, 1, 4)"),
                      {m_s.expiring});
        Db::Sql::exec(db(), S("insert into InvChange (itemid, qty, cost, stocklocid, avqty) values (?, 9, 1, 2, 9)"),
                      {m_s.expiring});
        const int order = NewOrder(db(), 1);
        const QDateTime exp(QDate(2030, 5, 1), QTime(0, 0));
        // Serial and expiry passed to the add are stored as given.
        const int line = POSUtils::AddToOrderById(db(), order, m_s.expiring, true, 1, S("SN-1"), exp, 0);
        const LineValues v = Line(db(), line);
        QCOMPARE(v.serial, S("SN-1"));
        QCOMPARE(v.expDate, exp);
        QCOMPARE(pole.events.size(), 1);
        // The single pole event carries four tags: the second is the item name, then on hand 4 and
        // on hand cost 10 (4 × 2.5), from the location 1 row only.
        const auto tags = pole.events.first().second;
        QCOMPARE(tags.size(), 4);
        QCOMPARE(tags[1].second, S("Milk carton"));
        QCOMPARE(tags[2], std::make_pair(S("<itemonhqty>"), POSUtils::FormatQty(4)));
        QCOMPARE(tags[3], std::make_pair(S("<itemonhcost>"), POSUtils::FormatMoney(10)));
    }

    // With the add command disabled, both the known item and the unknown id 999999 return -1 and
    // no line is made.
    void addRefusedWhenCommandDisabled() {
        FakeOrderScreen screen;
        screen.addEnabled = false;
        const int order = NewOrder(db(), 1);
        QCOMPARE(POSUtils::AddToOrderById(db(), order, m_s.plain, true, 1, {}, {}, 0), -1);
        QCOMPARE(Lines(db(), order), 0);
        QCOMPARE(POSUtils::AddToOrderById(db(), order, 999999, true, 1, {}, {}, 0), -1);
    }

    // Lowering by part of the quantity keeps the line; the rest or more deletes it. Logged as a removal
    // from an order or a quote.
    void removeOrderQty_data() {
        // kind 1 is an order and 0 a quote; left is the expected quantity, where < 0 means the
        // line is deleted.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("remove");
        QTest::addColumn<double>("left"); // < 0: line deleted
        QTest::addColumn<QString>("logged");
        // 2.5 - 1 leaves 1.5 on the line.
        QTest::newRow("part") << 1 << 1.0 << 1.5 << S("3:Removed item Plain from order # 41");
        // Removing the whole 2.5, or 3, deletes the line instead of going to zero or below.
        QTest::newRow("all") << 1 << 2.5 << -1.0 << S("3:Removed item Plain from order # 41");
        QTest::newRow("more") << 1 << 3.0 << -1.0 << S("3:Removed item Plain from order # 41");
        // The same removal from a quote is logged as event 9 with "quote" in the text.
        QTest::newRow("quote") << 0 << 1.0 << 1.5 << S("9:Removed item Plain from quote # 41");
    }
    void removeOrderQty() {
        QFETCH(int, kind);
        QFETCH(double, remove);
        QFETCH(double, left);
        QFETCH(QString, logged);
        Prefs p;
        p->UseWorkerLogging = true;
        p->WorkerLogggingEvents = S("3,9");
        p.apply();
        // Events 3 and 9 are enabled and the test's own logger is installed, then the previous one
        // is put back at the end.
        WorkerLog::TWorkerLog log(db());
        Services::IWorkerLogger* previous = Services::SetWorkerLogger(&log);
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 41, kind);
        const int line = POSUtils::AddToOrderById(db(), order, m_s.plain, true, 2.5, {}, {}, 0);
        QVERIFY(POSUtils::RemoveOrderQty(db(), order, line, false, remove));
        if (left < 0)
            QCOMPARE(Lines(db(), order), 0);
        else
            QCOMPARE(Line(db(), line).qty, left);
        QCOMPARE(Logged(db()), QStringList{logged});
        Services::SetWorkerLogger(previous);
    }

    // Removing the full quantity deletes the modifier line with its MenuMod rows, and the gift
    // card loses its soitemid and sdate.
    void deletingLineTakesModifiersAndFreesGiftCard() {
        Prefs p;
        p->UseGiftCards = true;
        p.apply();
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 1);
        const int modLine = POSUtils::AddToOrderById(db(), order, m_s.withMods, true, 1, {}, {}, 0);
        DBLogic::AddMenuMod(db(), modLine, m_s.modifier, 2, 0.5);
        const int cardLine = POSUtils::AddToOrderById(db(), order, m_s.giftCard, true, 1, {}, {}, 0);
        // The card row is linked to the card line by soitemid; its id comes from the returning
        // clause.
        const int card = Insert(db(),
                                S("insert into GiftCard (code, soitemid, sdate, status) values ('G1', ?, "
                                  "current_timestamp, 0) returning giftcardid"),
                                {cardLine}, "GIFTCARDID");
        QVERIFY(POSUtils::RemoveOrderQty(db(), order, modLine, false, 1));
        QVERIFY(POSUtils::RemoveOrderQty(db(), order, cardLine, false, 1));
        QCOMPARE(Lines(db(), order), 0);
        QCOMPARE(Count(db(), S("select count(*) from MenuMod where menuitemid = ?"), {modLine}), 0);
        QSqlQuery q = Db::Sql::select(db(), S("select soitemid, sdate from GiftCard where giftcardid = ?"), {card});
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QVERIFY(q.value(1).isNull());
    }

    // With sent lines protected, removal with the fourth argument false is refused and the
    // quantity stays 2.
    void sentLineRemovalRules() {
        Prefs p;
        p->CanRemoveNotifiedItems = false;
        p.apply();
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 1);
        const int line = POSUtils::AddToOrderById(db(), order, m_s.plain, true, 2, {}, {}, 0);
        Db::Sql::exec(db(), S("update MenuItem set status = 1 where menuitemid = ?"), {line});
        QVERIFY(!POSUtils::RemoveOrderQty(db(), order, line, false, 1));
        QCOMPARE(Line(db(), line).qty, 2.0);
        // Even with the fourth argument true the line must belong to the given order.
        QVERIFY(!POSUtils::RemoveOrderQty(db(), order + 1000, line, true, 1)); // not a line of that order
        QVERIFY(POSUtils::RemoveOrderQty(db(), order, line, true, 1));
        QCOMPARE(Line(db(), line).qty, 1.0);
        // A disabled add command also refuses removal.
        screen.addEnabled = false;
        QVERIFY(!POSUtils::RemoveOrderQty(db(), order, line, true, 1));
    }

    // Removal from the screen only when the screen allows it; the screen is refreshed after it.
    void removeFromCurrentOrder() {
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 1);
        screen.orderId = order;
        const int line = POSUtils::AddToOrderById(db(), order, m_s.plain, true, 3, {}, {}, 0);
        const QList<std::function<void(FakeOrderScreen&)>> blockers = {
            [](FakeOrderScreen& s) { s.removeVisible = false; }, [](FakeOrderScreen& s) { s.canChange = false; },
            [](FakeOrderScreen& s) { s.shown = false; }, [](FakeOrderScreen& s) { s.tablesFocus = true; },
            [](FakeOrderScreen& s) { s.closed = true; }};
        for (const auto& block : blockers) {
            FakeOrderScreen blocked;
            blocked.orderId = order;
            block(blocked);
            QVERIFY(!POSUtils::RemoveItemFromCurrentOrder(db(), line, 1));
        }
        QCOMPARE(Line(db(), line).qty, 3.0);
        // With the unblocked screen, 3 drops to 2 and the screen updates its buttons, totals and
        // flag once each.
        QVERIFY(POSUtils::RemoveItemFromCurrentOrder(db(), line, 1));
        QCOMPARE(Line(db(), line).qty, 2.0);
        QCOMPARE(screen.updateButtons, 1);
        QCOMPARE(screen.calcTotals, 1);
        QCOMPARE(screen.flagged, 1);
    }

    // Moving the full quantity of 2 keeps the same row id and its modifiers, changing only
    // orderid.
    void moveWholeLineKeepsRow() {
        FakeOrderScreen screen;
        const int source = NewOrder(db(), 1), target = NewOrder(db(), 2);
        const int line = POSUtils::AddToOrderById(db(), source, m_s.withMods, true, 2, {}, {}, 0);
        DBLogic::AddMenuMod(db(), line, m_s.modifier, 1, 0.5);
        QCOMPARE(POSUtils::MoveOrderLine(db(), source, line, target, 2), line);
        QCOMPARE(Line(db(), line).orderId, target);
        QCOMPARE(Count(db(), S("select count(*) from MenuMod where menuitemid = ?"), {line}), 1);
        // Line id 0 gives -1.
        QCOMPARE(POSUtils::MoveOrderLine(db(), source, 0, target, 1), -1);
        // The row now belongs to the target, so moving it from the source again gives -1.
        QCOMPARE(POSUtils::MoveOrderLine(db(), source, line, target, 1), -1); // no longer in the source
    }

    // A split keeps the agreed price, serial number, expiry date, notes and status; never merged.
    void movePartOfLineKeepsWhatWasAgreed() {
        Prefs p;
        p->GroupSameItems = true;
        p.apply();
        FakeOrderScreen screen;
        const int source = NewOrder(db(), 1), target = NewOrder(db(), 2);
        const int existing = POSUtils::AddToOrderById(db(), target, m_s.withMods, true, 1, {}, {}, 0);
        const QDateTime exp(QDate(2031, 1, 2), QTime(3, 4, 5));
        const int line = POSUtils::AddToOrderById(db(), source, m_s.withMods, true, 3, S("SN9"), exp, 2.75);
        Db::Sql::exec(db(), S("update MenuItem set status = 1, notes = 'no ice' where menuitemid = ?"), {line});
        DBLogic::AddMenuMod(db(), line, m_s.modifier, 2, 0.5);
        DBLogic::AddMenuMod(db(), line, m_s.modifier2, 1, 0.2);
        // Moving 1 of 3 makes a new target row of 1 and leaves 2 on the source line.
        const int moved = POSUtils::MoveOrderLine(db(), source, line, target, 1);
        QVERIFY(moved > 0 && moved != line && moved != existing);
        const LineValues m = Line(db(), moved);
        QCOMPARE(m.orderId, target);
        QCOMPARE(m.qty, 1.0);
        QCOMPARE(m.price, 2.75);
        QCOMPARE(m.serial, S("SN9"));
        QCOMPARE(m.expDate, exp);
        QCOMPARE(m.notes, S("no ice"));
        QCOMPARE(m.status, 1);
        QCOMPARE(Line(db(), existing).qty, 1.0);
        QCOMPARE(Line(db(), line).qty, 2.0);
        // Both modifier rows are copied to the new line in their original order, with the first
        // keeping quantity 2.
        QSqlQuery q = Db::Sql::select(db(),
                                      S("select modifierid, qty, price from MenuMod where menuitemid = ? order by "
                                        "menumodid"),
                                      {moved});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), m_s.modifier);
        QCOMPARE(q.value(1).toInt(), 2);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), m_s.modifier2);
        QVERIFY(!q.next());
    }

    // A failure half-way leaves both orders as they were.
    void moveIsAllOrNothing() {
        FakeOrderScreen screen;
        const int source = NewOrder(db(), 1), target = NewOrder(db(), 2);
        const int line = POSUtils::AddToOrderById(db(), source, m_s.plain, true, 3, {}, {}, 0);
        Prefs p;
        p->UseWorkerLogging = true;
        p->WorkerLogggingEvents = S("3");
        p.apply();
        WorkerLog::TWorkerLog log(db());
        Services::IWorkerLogger* previous = Services::SetWorkerLogger(&log);
        POSUtils::LogOn().CurrentWorkerId = 987654; // no such worker: the log row is refused
        bool threw = false;
        try {
            // The exception must escape MoveOrderLine; the test then expects the target to have no
            // lines and the source line to keep 3.
            POSUtils::MoveOrderLine(db(), source, line, target, 1);
        } catch (const Db::SqlError&) {
            threw = true;
        }
        // The previous logger is put back before the checks, so a failed check cannot leave this
        // test's logger installed.
        Services::SetWorkerLogger(previous);
        QVERIFY(threw);
        QCOMPARE(Lines(db(), target), 0);
        QCOMPARE(Line(db(), line).qty, 3.0);
    }

    // Change Qty always asks, whatever the preference that shows the quantity box at item entry; a
    // cancelled prompt changes nothing. Item entry asks only with that preference on.
    void askLineQty_data() {
        // Both values of the quantity box preference run the same checks.
        QTest::addColumn<bool>("qtyBox");
        QTest::newRow("quantity box off") << false;
        QTest::newRow("quantity box on") << true;
    }
    void askLineQty() {
        QFETCH(bool, qtyBox);
        Prefs p;
        p->ShowChooseItemQty = qtyBox;
        p.apply();
        FakeOrderScreen screen;
        FakeOrderPrompts prompts;
        const int order = NewOrder(db(), 1);
        const int line = POSUtils::AddToOrderById(db(), order, m_s.plain, true, 2, {}, {}, 0);
        prompts.qty = 5;
        // 2 becomes 5 and true is returned; asking again with the same 5 returns false.
        QVERIFY(POSUtils::AskLineQty(db(), line));
        QCOMPARE(Line(db(), line).qty, 5.0);
        QVERIFY(!POSUtils::AskLineQty(db(), line)); // the same quantity
        // An unset answer is a cancel: false, quantity unchanged, yet the prompt was still asked,
        // giving three "qty" requests.
        prompts.qty.reset(); // cancelled
        QVERIFY(!POSUtils::AskLineQty(db(), line));
        QCOMPARE(Line(db(), line).qty, 5.0);
        QCOMPARE(prompts.asked, QStringList(3, S("qty")));

        prompts.qty = 3;
        // Item entry asks only with the box on and then returns 3; otherwise it returns 1 without
        // asking.
        QCOMPARE(POSUtils::AskItemQty(), qtyBox ? 3.0 : 1.0);
        QCOMPARE(prompts.asked.size(), qtyBox ? 4 : 3);
    }

    // Count reads the single qty value of one MenuMod row as an int.
    void modifierLines() {
        FakeOrderScreen screen;
        const int order = NewOrder(db(), 1);
        const int line = POSUtils::AddToOrderById(db(), order, m_s.withMods, true, 1, {}, {}, 0);
        const int mod = DBLogic::AddMenuMod(db(), line, m_s.modifier, 2, 0.5);
        QVERIFY(mod > 0);
        DBLogic::SetMenuModQty(db(), mod, 3);
        QCOMPARE(Count(db(), S("select qty from MenuMod where menumodid = ?"), {mod}), 3);
        // 3 drops to 1 after two decrements; the third, at 1, deletes the row and still returns
        // true.
        QVERIFY(DBLogic::DecMenuModQty(db(), mod));
        QVERIFY(DBLogic::DecMenuModQty(db(), mod));
        QCOMPARE(Count(db(), S("select qty from MenuMod where menumodid = ?"), {mod}), 1);
        QVERIFY(DBLogic::DecMenuModQty(db(), mod));
        QCOMPARE(Count(db(), S("select count(*) from MenuMod where menumodid = ?"), {mod}), 0);
        // Once the row is gone the decrement returns false.
        QVERIFY(!DBLogic::DecMenuModQty(db(), mod));
    }

    void statusTextsIconsAndFilter() {
        // Status 7 has no name of its own and reads as "open".
        QCOMPARE(POSUtils::OrderStatusName(0), S("open"));
        QCOMPARE(POSUtils::OrderStatusName(1), S("closed"));
        QCOMPARE(POSUtils::OrderStatusName(2), S("reconciled"));
        QCOMPARE(POSUtils::OrderStatusName(3), S("z-closed"));
        QCOMPARE(POSUtils::OrderStatusName(7), S("open"));
        // Pairs of line status and image index; statuses 4 and 3 have no image (-1).
        const QList<std::pair<int, int>> icons = {{0, 0}, {1, 1}, {2, 2}, {8, 3}, {4, -1}, {3, -1}};
        for (const auto& [status, icon] : icons)
            QCOMPARE(POSUtils::LineStatusImageIndex(status), icon);
        Prefs p;
        p->UseSalesLocations = false;
        p.apply();
        // With sales locations off the filter is empty, so callers can append it unconditionally.
        QCOMPARE(POSUtils::SalesLocationItemFilter(), QString());
        p->UseSalesLocations = true;
        p.apply();
        POSUtils::LogOn().SalesLocationId = 0;
        const QString filter = POSUtils::SalesLocationItemFilter();
        // The location id is put straight into the text; the seeded data has no item at location
        // 0, so the filtered count is 0.
        QCOMPARE(filter, S(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=0) "));
        QCOMPARE(Count(db(), S("select count(*) from Item where 1 = 1") + filter), 0);
    }

    void openItemById() {
        // A found item comes back with the query on its row (isValid), and an unknown id gives a
        // query that is not valid.
        QSqlQuery q = POSUtils::OpenItemById(db(), m_s.plain);
        QVERIFY(q.isValid());
        QCOMPARE(Db::FieldValue(q, S("name")).toString(), S("Plain"));
        QVERIFY(!POSUtils::OpenItemById(db(), 999999).isValid());
    }
};

QTEST_GUILESS_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
