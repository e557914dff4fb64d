// Dividing an order on a template database, without the window: the parts count typed, three parts,
// an order already divided, and a failure half-way that leaves nothing divided.

#include "sales/split/DivideOrderLogic.h"

#include "SplitSeed.h"
#include "core/text/Tr.h"
#include "sales/totals/OrderTotalsLoad.h"

#include <QtTest>
#include <memory>

using namespace SplitSeed;
using namespace TestSupport;

// Runs the divide logic directly on the database; each test gets a new till, a seeded shop and
// order 1 with two lines.
class TestDivideOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    Shop m_s;
    int m_order = 0;

    Db::Database& db() { return m_till->db(); }
    int orders() { return Count(db(), "select count(*) from SOrder"); }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_s = Seed(db());
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        // A stored subtotal of 10 matches four breads at 2.50; the coffee line is priced 0 with a
        // free milk modifier, so it adds nothing.
        m_order = Order(db(), 1, 10);
        Line(db(), m_order, m_s.bread, 2.5, 4); // 10.00
        const int coffee = Line(db(), m_order, m_s.coffee, 0, 1);
        Mod(db(), coffee, m_s.milk, 1, 0);
    }
    void cleanup() { m_till.reset(); }

    // 2 to 255 parts; a larger number is refused; 1, 0, signs, fractions and letters divide nothing.
    void partsCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("parts");
        using P = DivideOrder::PartsCount;
        QTest::newRow("two") << S("2") << int(P::Parts) << 2;
        QTest::newRow("blanks around") << S(" 3 ") << int(P::Parts) << 3;
        QTest::newRow("most") << S("255") << int(P::Parts) << 255;
        // The limit is 255; 256 and 258 count as too many rather than wrapping, where 258 modulo
        // 256 would give 2.
        QTest::newRow("one byte over") << S("256") << int(P::TooMany) << 0;
        QTest::newRow("258 is not 2") << S("258") << int(P::TooMany) << 0;
        // A number too big to parse still counts as too many, not as nothing.
        QTest::newRow("too long for a number") << S("99999999999999999999999") << int(P::TooMany) << 0;
        QTest::newRow("one") << S("1") << int(P::Nothing) << 0;
        QTest::newRow("zero") << S("0") << int(P::Nothing) << 0;
        QTest::newRow("negative") << S("-3") << int(P::Nothing) << 0;
        QTest::newRow("fraction") << S("2.5") << int(P::Nothing) << 0;
        QTest::newRow("letters") << S("abc") << int(P::Nothing) << 0;
        QTest::newRow("empty") << S("") << int(P::Nothing) << 0;
        // Digits of other scripts are not parsed as a count.
        QTest::newRow("other digits") << QString::fromUtf8("\u0663") << int(P::Nothing) << 0;
    }
    void partsCount() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, parts);
        // Only the Parts kind carries a count; the other kinds report 0 parts.
        const DivideOrder::PartsCount n = DivideOrder::ParsePartsCount(text);
        QCOMPARE(int(n.kind), kind);
        QCOMPARE(n.parts, parts);
    }

    // Three parts: the order and two copies, each with every line, the parts count and a third of the
    // amounts in its stored totals (10.00 / 3 = 3.33 each; the cent left over belongs to nobody).
    void threeParts() {
        // The callback receives each copy's 1-based number; the original is not reported, so three
        // parts give 1 and 2.
        QList<int> progress;
        const int before = orders();
        const DivideOrder::Result r = DivideOrder::Divide(db(), m_order, 3, Totals::TotalsSettings(),
                                                          [&progress](int copy) { progress << copy; });
        QCOMPARE(int(r.outcome), int(DivideOrder::Outcome::Divided));
        QVERIFY(DivideOrder::ResultMessage(r).isEmpty());
        QCOMPARE(progress, (QList<int>{1, 2}));
        QCOMPARE(orders(), before + 2);
        // Every part, the original included, carries partscount 3, so this query finds exactly the
        // three orders.
        QSqlQuery q = Db::Sql::select(db(), S("select orderid from SOrder where partscount = 3 order by orderid"));
        QList<int> parts;
        while (q.next())
            parts << q.value(0).toInt();
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.first(), m_order);
        for (int id : parts) {
            QCOMPARE(Count(db(), "select count(*) from MenuItem where orderid = ?", {id}), 2);
            QCOMPARE(Count(db(),
                           "select count(*) from MenuMod m join MenuItem l on l.menuitemid = m.menuitemid "
                           "where l.orderid = ?",
                           {id}),
                     1);
            // 10.00 divided by 3, rounded to cents; recalculating from the lines also gives 3.33,
            // so the totals code divides by the parts count too.
            QCOMPARE(Num(db(), "select subtotal from SOrder where orderid = ?", {id}), 3.33);
            QCOMPARE(Totals::CalcOrderTotals(db(), id, Totals::TotalsSettings()).totals.OrderSubtotal, 3.33);
        }
    }

    // Dividing again, into any number, is refused with the given message and changes nothing.
    void alreadyDivided() {
        // The first division into 2 must succeed before the refusal can be tested.
        QVERIFY(DivideOrder::Divide(db(), m_order, 2, Totals::TotalsSettings()).outcome ==
                DivideOrder::Outcome::Divided);
        const int before = orders();
        const DivideOrder::Result r = DivideOrder::Divide(db(), m_order, 4, Totals::TotalsSettings());
        QCOMPARE(int(r.outcome), int(DivideOrder::Outcome::AlreadyDivided));
        QCOMPARE(DivideOrder::ResultMessage(r),
                 S("This order has already been divided. We cannot divide it second time."));
        QCOMPARE(orders(), before);
        QCOMPARE(Count(db(), "select partscount from SOrder where orderid = ?", {m_order}), 2);
        // An unknown order id gives NoOrder.
        QCOMPARE(int(DivideOrder::Divide(db(), 987654, 2, Totals::TotalsSettings()).outcome),
                 int(DivideOrder::Outcome::NoOrder));
    }

    // The second copy fails: the parts count, the divided totals and the first copy are all taken back.
    void failureHalfWayDividesNothing() {
        Db::Sql::exec(db(), S("create exception xe_split_test 'copy refused'"));
        // Trace for 5 parts: the original set to 5 makes one row, copy one is let in and makes
        // two, and copy two raises because two such rows already exist.
        Db::Sql::exec(db(), S("create trigger xt_split_test for SOrder before insert as begin "
                              "if (new.partscount = 5 and (select count(*) from SOrder where partscount = 5) >= 2) "
                              "then exception xe_split_test; end"));
        const int before = orders();
        const DivideOrder::Result r = DivideOrder::Divide(db(), m_order, 5, Totals::TotalsSettings());
        QCOMPARE(int(r.outcome), int(DivideOrder::Outcome::Failed));
        QVERIFY(DivideOrder::ResultMessage(r).startsWith(S("The order could not be divided; nothing was changed.")));
        // The order count, partscount, subtotal and lines all match their values before the call,
        // so the original's update and copy one were undone along with the failed copy.
        QCOMPARE(orders(), before);
        QCOMPARE(Count(db(), "select partscount from SOrder where orderid = ?", {m_order}), 1);
        QCOMPARE(Num(db(), "select subtotal from SOrder where orderid = ?", {m_order}), 10.0);
        // Only the two seeded lines remain, so no copied lines are left.
        QCOMPARE(Count(db(), "select count(*) from MenuItem"), 2);
        // Afterwards the order divides as usual.
        Db::Sql::exec(db(), S("drop trigger xt_split_test"));
        // With the trigger dropped, dividing into 5 adds 4 copies.
        QCOMPARE(int(DivideOrder::Divide(db(), m_order, 5, Totals::TotalsSettings()).outcome),
                 int(DivideOrder::Outcome::Divided));
        QCOMPARE(orders(), before + 4);
    }

    void tooManyPartsMessage() {
        QCOMPARE(DivideOrder::TooManyPartsMessage(), S("An order can be divided into 255 parts at most."));
    }
};

// The GUI-less main is used because no widgets are created.
QTEST_GUILESS_MAIN(TestDivideOrder)
#include "tst_divideorder.moc"
