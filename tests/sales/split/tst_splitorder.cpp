// Splitting an order on a template database, without the window: the four moves (whole lines, parts,
// fractional quantities, modifiers and notes), payments staying, the empty new order removed and the
// header totals of both orders saved at the end.

#include "sales/split/SplitOrderLogic.h"

#include "SplitSeed.h"
#include "support/RecordingPrompt.h"

#include <QtTest>
#include <memory>

using namespace SplitSeed;
using namespace TestSupport;

class TestSplitOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    Shop m_s;
    int m_source = 0;

    Db::Database& db() { return m_till->db(); }
    // A split of the source order whose new order is made the way the order screen makes one.
    std::unique_ptr<SplitOrder::TSplitOrderLogic> split() {
        auto logic = std::make_unique<SplitOrder::TSplitOrderLogic>(db(), m_source);
        logic->makeNewOrder = [this] { return Order(db(), 2); };
        return logic;
    }
    double qty(int line) { return Num(db(), "select qty from MenuItem where menuitemid = ?", {line}); }
    int lines(int order) { return Count(db(), "select count(*) from MenuItem where orderid = ?", {order}); }
    // The quantities of an order's lines, in line order.
    QList<double> qtys(int order) {
        QSqlQuery q =
            Db::Sql::select(db(), S("select qty from MenuItem where orderid = ? order by menuitemid"), {order});
        QList<double> r;
        while (q.next())
            r << q.value(0).toDouble();
        return r;
    }
    int listed(Db::DataSet& list) { return list.isOpen() ? list.recordCount() : -1; }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_s = Seed(db());
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        m_source = Order(db(), 1);
    }
    void cleanup() { m_till.reset(); }

    void oneStepQuantity_data() {
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("moved");
        QTest::newRow("three") << 3.0 << 1.0;
        QTest::newRow("one and a half") << 1.5 << 1.0;
        QTest::newRow("one") << 1.0 << 1.0;
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("a quarter") << 0.25 << 0.25;
    }
    void oneStepQuantity() {
        QFETCH(double, line);
        QFETCH(double, moved);
        QCOMPARE(SplitOrder::OneStepQty(line), moved);
    }

    // ">" on 3 leaves 2 and puts 1 of the same item, status and modifiers on the new order; on a line of
    // 1 the row itself moves with its note and modifiers; ">>" and "<<" move whole lines back and forth.
    void movesKeepWhatTheLineCarries() {
        const int three = Line(db(), m_source, m_s.coffee, 3, 3, 1);
        Mod(db(), three, m_s.milk, 1, 0.5);
        Mod(db(), three, m_s.sugar, 2, 0.2);
        const int single = Line(db(), m_source, m_s.coffee, 3, 1, 0, S("no foam"));
        Mod(db(), single, m_s.milk, 1, 0.5);
        auto logic = split();
        QVERIFY(logic->Begin());
        const int target = logic->NewOrderId();
        QVERIFY(target > 0 && target != m_source);
        QCOMPARE(listed(logic->qryOriginal), 2); // modifier rows are no lines of their own
        QCOMPARE(listed(logic->qryNew), 0);

        QVERIFY(logic->MoveOneRight(three));
        QCOMPARE(qty(three), 2.0);
        const int part = Db::Sql::value(db(), S("select menuitemid from MenuItem where orderid = ?"), {target}).toInt();
        QVERIFY(part != three);
        QCOMPARE(qty(part), 1.0);
        QCOMPARE(Count(db(), "select itemid from MenuItem where menuitemid = ?", {part}), m_s.coffee);
        QCOMPARE(Count(db(), "select status from MenuItem where menuitemid = ?", {part}), 1);
        QCOMPARE(Count(db(), "select count(*) from MenuMod where menuitemid = ?", {part}), 2);
        QCOMPARE(Count(db(), "select count(*) from MenuMod where menuitemid = ?", {three}), 2);
        QCOMPARE(listed(logic->qryNew), 1); // both lists reopened after the move

        QVERIFY(logic->MoveOneRight(single));
        QCOMPARE(Count(db(), "select orderid from MenuItem where menuitemid = ?", {single}), target);
        QCOMPARE(Db::Sql::value(db(), S("select notes from MenuItem where menuitemid = ?"), {single}).toString(),
                 S("no foam"));
        QCOMPARE(Count(db(), "select count(*) from MenuMod where menuitemid = ?", {single}), 1);

        QVERIFY(logic->MoveAllLeft(single));
        QCOMPARE(Count(db(), "select orderid from MenuItem where menuitemid = ?", {single}), m_source);
        QVERIFY(logic->MoveAllRight(three));
        QCOMPARE(Count(db(), "select orderid from MenuItem where menuitemid = ?", {three}), target);
        QCOMPARE(qty(three), 2.0);
        QCOMPARE(listed(logic->qryOriginal), 1);
        QCOMPARE(listed(logic->qryNew), 2);
    }

    // One step never takes more than the line holds: 0.5 moves whole, 1.5 leaves 0.5; nothing goes
    // below zero on either side and nothing merges.
    void fractionalQuantities() {
        const int half = Line(db(), m_source, m_s.bread, 2.5, 0.5);
        const int oneAndHalf = Line(db(), m_source, m_s.bread, 2.5, 1.5);
        auto logic = split();
        QVERIFY(logic->Begin());
        const int target = logic->NewOrderId();
        QVERIFY(logic->MoveOneRight(half));
        QCOMPARE(Count(db(), "select orderid from MenuItem where menuitemid = ?", {half}), target);
        QCOMPARE(qty(half), 0.5);
        QVERIFY(logic->MoveOneRight(oneAndHalf));
        QCOMPARE(qtys(m_source), QList<double>{0.5});
        QCOMPARE(qtys(target), (QList<double>{0.5, 1.0}));
        QVERIFY(logic->MoveOneRight(oneAndHalf));
        QCOMPARE(lines(m_source), 0);
        QCOMPARE(qtys(target), (QList<double>{0.5, 0.5, 1.0})); // the last 0.5 is the row itself
        // And back: "<" on the 1.0 part moves it whole, on a 0.5 part likewise.
        QVERIFY(logic->MoveOneLeft(half));
        QCOMPARE(qtys(m_source), QList<double>{0.5});
        QCOMPARE(Num(db(), "select min(qty) from MenuItem where orderid in (?, ?)", {m_source, target}), 0.5);
    }

    // Every line moved: the source row stays without lines; its payments stay with it. A move with
    // nothing chosen, or of a line that is not in the list it is taken from, does nothing.
    void movingEverythingKeepsTheSourceAndItsPayments() {
        const int a = Line(db(), m_source, m_s.bread, 2.5, 2);
        const int b = Line(db(), m_source, m_s.coffee, 3, 1);
        Db::Sql::exec(db(), S("insert into OrderPmnt (orderid, paid, net, paidforid, status) values (?, 5, 5, 0, 0)"),
                      {m_source});
        auto logic = split();
        QVERIFY(logic->Begin());
        const int target = logic->NewOrderId();
        QVERIFY(!logic->MoveOneRight(0));
        QVERIFY(!logic->MoveOneLeft(0)); // the new order's list is empty
        QVERIFY(!logic->MoveOneLeft(a)); // a is no line of the new order
        QCOMPARE(qty(a), 2.0);
        QVERIFY(logic->MoveAllRight(a));
        QVERIFY(logic->MoveAllRight(b));
        QVERIFY(logic->Finish(Totals::TotalsSettings()));
        QCOMPARE(lines(m_source), 0);
        QCOMPARE(lines(target), 2);
        QCOMPARE(Count(db(), "select count(*) from SOrder where orderid = ?", {m_source}), 1);
        QCOMPARE(Count(db(), "select count(*) from OrderPmnt where orderid = ?", {m_source}), 1);
        QCOMPARE(Count(db(), "select count(*) from OrderPmnt where orderid = ?", {target}), 0);
        QVERIFY(!logic->NewOrderDeleted());
    }

    // Closing without a move (or after moving everything back) leaves no new order behind.
    void emptyNewOrderIsDeleted_data() {
        QTest::addColumn<bool>("moveAndBack");
        QTest::newRow("no move") << false;
        QTest::newRow("moved and back") << true;
    }
    void emptyNewOrderIsDeleted() {
        QFETCH(bool, moveAndBack);
        const int a = Line(db(), m_source, m_s.bread, 2.5, 2);
        const int orders = Count(db(), "select count(*) from SOrder");
        auto logic = split();
        QVERIFY(logic->Begin());
        const int target = logic->NewOrderId();
        if (moveAndBack) {
            QVERIFY(logic->MoveAllRight(a));
            QVERIFY(logic->MoveAllLeft(a));
        }
        QVERIFY(logic->Finish(Totals::TotalsSettings()));
        QVERIFY(logic->NewOrderDeleted());
        QCOMPARE(Count(db(), "select count(*) from SOrder where orderid = ?", {target}), 0);
        QCOMPARE(Count(db(), "select count(*) from SOrder"), orders);
        QCOMPARE(qtys(m_source), QList<double>{2.0});
    }

    // The stored header totals of both orders follow the split, also of the order not shown afterwards.
    void headerTotalsOfBothOrders() {
        Db::Sql::exec(db(), S("update SOrder set subtotal = 99, total = 99 where orderid = ?"), {m_source});
        Line(db(), m_source, m_s.bread, 2.5, 2); // 5.00
        const int coffee = Line(db(), m_source, m_s.coffee, 3, 3); // 9.00 and modifiers
        Mod(db(), coffee, m_s.milk, 1, 0.5);
        auto logic = split();
        QVERIFY(logic->Begin());
        const int target = logic->NewOrderId();
        QVERIFY(logic->MoveOneRight(coffee)); // 3.00 + 0.50 over there, 6.00 + 0.50 stay
        QVERIFY(logic->Finish(Totals::TotalsSettings()));
        QCOMPARE(Num(db(), "select subtotal from SOrder where orderid = ?", {m_source}), 11.5);
        QCOMPARE(Num(db(), "select total from SOrder where orderid = ?", {m_source}), 11.5);
        QCOMPARE(Num(db(), "select subtotal from SOrder where orderid = ?", {target}), 3.5);
        QCOMPARE(Num(db(), "select total from SOrder where orderid = ?", {target}), 3.5);
    }

    // A new order that could not be made (the screen still on the source) stops the split: nothing moves.
    void noNewOrderNoSplit() {
        const int a = Line(db(), m_source, m_s.bread, 2.5, 2);
        SplitOrder::TSplitOrderLogic logic(db(), m_source);
        logic.makeNewOrder = [this] { return m_source; };
        QVERIFY(!logic.Begin());
        QCOMPARE(logic.NewOrderId(), 0);
        QVERIFY(!logic.MoveAllRight(a));
        QVERIFY(logic.Finish(Totals::TotalsSettings()));
        QCOMPARE(Count(db(), "select count(*) from SOrder where orderid = ?", {m_source}), 1);
        QCOMPARE(qtys(m_source), QList<double>{2.0});
    }
};

QTEST_GUILESS_MAIN(TestSplitOrder)
#include "tst_splitorder.moc"
