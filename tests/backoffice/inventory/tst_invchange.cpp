/*
 * Exercises the stock movement engine against one database copy shared by every test. Each
 * AddInvChange writes an INVCHANGE row whose cost depends on the change type and the current
 * costing method. FIFO and LIFO costing lowers the AVQTY left on receipt layers and records
 * INVCOVER rows linking the movement to the layers it drew from. Each test takes new item ids from
 * newItem, so no earlier rows leak in. The helpers post setup movements from a compact notation
 * and read back the stored cost text, the layers' AVQTY and the cover rows, which the data rows
 * then compare. Further tests cover serial and expiry look-ups, per-location on-hand figures,
 * refused input and rollback on failure.
 */
#include "backoffice/inventory/InvChange.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/state/LogOnState.h"
#include "support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace Inventory;
using Db::Sql::exec;
using Db::Sql::value;

namespace {

// Sets the process-wide costing method for one scope and restores the previous one on exit, so a
// data row's method never carries over into the next case.
class ScopedInvMethod {
public:
    explicit ScopedInvMethod(int method) : m_previous(CurrentInvMethod()) { SetCurrentInvMethod(method); }
    ~ScopedInvMethod() { SetCurrentInvMethod(m_previous); }

private:
    int m_previous;
};

// The letter prefix of a setup entry; any other character keeps the fallback method.
int methodOf(QChar c, int fallback) {
    switch (c.unicode()) {
    case 'A': return InvMethod::WeightedAverage;
    case 'F': return InvMethod::Fifo;
    case 'L': return InvMethod::Lifo;
    default: return fallback;
    }
}

// Six significant digits, so a layer use of 0.000001 prints as "1e-06" and 0.999999 prints
// unchanged in the expected cover strings.
QString number(double v) { return QString::number(v, 'g', 6); }

} // namespace

class TestInvChange : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<TInvChange> m_engine;
    // Incremented before use, so the first item is 1001; ids are never reused during the run.
    int m_nextItem = 1000;

    Db::Database& db() { return m_copy->db(); }
    TInvChange& engine() { return *m_engine; }
    int newItem() { return ++m_nextItem; }

    // Setup movements, comma-separated, at stock location 1:
    //   "[A|F|L]T:qty@cost"  through the engine, type T, under the given method (else the case's method);
    //   "=qty@cost/avqty"    a row written directly (a legacy row, for instance).
    void post(int item, const QString& setup, int method) {
        // Empty pieces are skipped, so an empty setup string posts nothing at all.
        for (const QString& entry : setup.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (entry.startsWith(QLatin1Char('='))) {
                // "=qty@cost/avqty" splits into qty, cost and AVQTY. The cost is passed as text so
                // the decimal column gets it exactly, and the row is written as type 3 at location
                // 1 without going through the engine; "=10@4/0", for example, is a used-up layer.
                const QStringList p = entry.mid(1).split(QRegularExpression(QStringLiteral("[@/]")));
                exec(db(),
                     QStringLiteral("INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, "
                                    "ORDERITEMID) VALUES (?, 1, ?, ?, ?, 3, 0)"),
                     {item, p[0].toDouble(), p[2].toDouble(), p[1]});
                continue;
            }
            QString e = entry;
            int m = method;
            // "A8:-5@0" means: under the average method, type 8, quantity -5, given cost 0.
            if (e[0].isLetter()) {
                m = methodOf(e[0], method);
                e.remove(0, 1);
            }
            const QStringList p = e.split(QRegularExpression(QStringLiteral("[:@]")));
            // The method applies to this one posting only, then the previous method is back.
            ScopedInvMethod scoped(m);
            engine().AddInvChange(item, p[0].toInt(), p[1].toDouble(), 0, p[2].toDouble(), QString(), QDateTime());
        }
    }

    QList<int> rowIds(int item) {
        QList<int> ids;
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("SELECT INVCHANGEID FROM INVCHANGE WHERE ITEMID = ? "
                                                     "ORDER BY INVCHANGEID"),
                                      {item});
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // Casting to text returns the stored decimal exactly, for example "2.5833", with no trip
    // through a double.
    QString costText(int rowId) {
        return value(db(), QStringLiteral("SELECT CAST(COST AS VARCHAR(30)) FROM INVCHANGE WHERE INVCHANGEID = ?"),
                     {rowId})
            .toString();
    }

    // "qty>n" per InvCover row of the movement, n the 1-based position of the layer among the item's rows.
    QString covers(int movementId, const QList<int>& ids) {
        // "10>1,2>2" means 10 units taken from the item's first row and 2 from its second; a layer
        // that is not among the given ids gets position 0.
        QStringList out;
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("SELECT QTY, SINVCHANGEID FROM INVCOVER WHERE "
                                                     "DINVCHANGEID = ? ORDER BY INVCOVERID"),
                                      {movementId});
        while (q.next())
            out << number(q.value(0).toDouble()) + QLatin1Char('>') +
                       QString::number(ids.indexOf(q.value(1).toInt()) + 1);
        return out.join(QLatin1Char(','));
    }

    // The AVQTY of each given row, in the order of ids, joined with commas.
    QString avqtys(const QList<int>& ids) {
        QStringList out;
        for (int id : ids)
            out << number(
                value(db(), QStringLiteral("SELECT AVQTY FROM INVCHANGE WHERE INVCHANGEID = ?"), {id}).toDouble());
        return out.join(QLatin1Char(','));
    }

    int count(const QString& sql, const Db::Params& params = {}) { return value(db(), sql, params).toInt(); }

private slots:
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // The engine works on the same connection the helpers read from, so its uncommitted work
        // is visible to them.
        m_engine = std::make_unique<TInvChange>(db());
    }
    void cleanupTestCase() {
        m_engine.reset();
        m_copy.reset();
    }
    // Runs before every test: location 1 is the default, and tests that use another location go
    // through a scope or AddInvChangeAt.
    void init() { POSUtils::LogOn().StockLocationId = 1; }

    void directionAndSign() {
        for (int type = 0; type <= 17; ++type) {
            // Incoming types are 0–6, 14 and 16 with sign +1; every other type from 0 to 17 is
            // outgoing with sign -1.
            const bool in = type <= 6 || type == 14 || type == 16;
            QCOMPARE(TInvChange::IsIncoming(type), in);
            QCOMPARE(TInvChange::ChangeSign(type), in ? 1 : -1);
        }
    }

    void costing_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("avqty"); // of the setup rows afterwards
        QTest::addColumn<QString>("covers"); // of the movement
        // 5 is none of the three methods, and it costs like the average.
        const int A = InvMethod::WeightedAverage, F = InvMethod::Fifo, L = InvMethod::Lifo;
        // Two receipts (type 3): 10 at 2.50, then 5 at 3.00.
        const QString twoLayers = QStringLiteral("3:10@2.5,3:5@3");
        const QString tenAtTwoAndFour = QStringLiteral("3:10@2,3:10@4");

        // Weighted average.
        QTest::newRow("avg sale takes the average without itself")
            << A << tenAtTwoAndFour << 8 << -5.0 << 0.0 << "3.0000"
            << "10,10"
            << "";
        // Average sale: (10 × 2 + 10 × 4) / 20 = 3.0000. The average method leaves the layers'
        // AVQTY at 10,10 and writes no covers.
        QTest::newRow("avg sale without stock keeps 0") << A << "" << 8 << -3.0 << 0.0 << "0.0000"
                                                        << ""
                                                        << "";
        QTest::newRow("avg sale without stock keeps the given cost") << A << "" << 8 << -3.0 << 1.25 << "1.2500"
                                                                     << ""
                                                                     << "";
        // Stock is already -5 from an earlier sale, so there is no average to take and the given
        // 0.75 is kept.
        QTest::newRow("avg sale with stock below 0 keeps the given cost")
            << A << "8:-5@0" << 8 << -1.0 << 0.75 << "0.7500"
            << "-5"
            << "";
        QTest::newRow("avg client return takes the average") << A << tenAtTwoAndFour << 4 << 1.0 << 0.0 << "3.0000"
                                                             << "10,10"
                                                             << "";
        QTest::newRow("avg count surplus takes the average") << A << tenAtTwoAndFour << 0 << 1.0 << 9.0 << "3.0000"
                                                             << "10,10"
                                                             << "";
        QTest::newRow("avg stock entry without cost: like a surplus")
            << A << tenAtTwoAndFour << 14 << 1.0 << 0.0 << "3.0000"
            << "10,10"
            << "";
        QTest::newRow("avg stock entry with cost keeps it") << A << tenAtTwoAndFour << 14 << 1.0 << 5.0 << "5.0000"
                                                            << "10,10"
                                                            << "";
        QTest::newRow("avg stock removal without cost: like a shortage")
            << A << tenAtTwoAndFour << 15 << -5.0 << 0.0 << "3.0000"
            << "10,10"
            << "";
        QTest::newRow("avg stock removal with cost keeps it") << A << tenAtTwoAndFour << 15 << -5.0 << 1.5 << "1.5000"
                                                              << "10,10"
                                                              << "";
        QTest::newRow("avg vendor return keeps the given cost") << A << twoLayers << 13 << -12.0 << 7.0 << "7.0000"
                                                                << "10,5"
                                                                << "";
        // (1.0001 + 1.0004) / 2 = 1.00025, which rounds to the even 1.0002.
        QTest::newRow("avg halves go to even") << A << "3:1@1.0001,3:1@1.0004" << 8 << -1.0 << 0.0 << "1.0002"
                                               << "1,1"
                                               << "";
        QTest::newRow("any other method value costs as the average")
            << 5 << tenAtTwoAndFour << 8 << -5.0 << 0.0 << "3.0000"
            << "10,10"
            << "";

        // FIFO and LIFO: layers.
        QTest::newRow("fifo sale of 12") << F << twoLayers << 8 << -12.0 << 0.0 << "2.5833"
                                         << "0,3"
                                         << "10>1,2>2";
        // LIFO: 5 at 3.00 plus 7 at 2.50 is 32.5, and 32.5 / 12 = 2.7083. The newer layer is
        // emptied first.
        QTest::newRow("lifo sale of 12") << L << twoLayers << 8 << -12.0 << 0.0 << "2.7083"
                                         << "3,0"
                                         << "5>2,7>1";
        // Only 15 units are in layers, worth 25 + 15 = 40; the other 5 count at 0, so 40 / 20 =
        // 2.0000.
        QTest::newRow("fifo sale beyond the layers: the rest at 0") << F << twoLayers << 8 << -20.0 << 0.0 << "2.0000"
                                                                    << "0,0"
                                                                    << "10>1,5>2";
        QTest::newRow("fifo modifier sale") << F << twoLayers << 9 << -12.0 << 0.0 << "2.5833"
                                            << "0,3"
                                            << "10>1,2>2";
        QTest::newRow("fifo count shortage") << F << twoLayers << 7 << -12.0 << 0.0 << "2.5833"
                                             << "0,3"
                                             << "10>1,2>2";
        QTest::newRow("fifo stock removal without cost: like a shortage")
            << F << twoLayers << 15 << -12.0 << 0.0 << "2.5833"
            << "0,3"
            << "10>1,2>2";
        QTest::newRow("fifo transfer out without cost: like a shortage")
            << F << twoLayers << 17 << -12.0 << 0.0 << "2.5833"
            << "0,3"
            << "10>1,2>2";
        // With a given cost, the layers are still consumed and covered, but the stored cost is the
        // one given.
        QTest::newRow("fifo stock removal with cost: layers, given cost")
            << F << twoLayers << 15 << -12.0 << 4.0 << "4.0000"
            << "0,3"
            << "10>1,2>2";
        QTest::newRow("fifo vendor return: layers, given cost") << F << twoLayers << 13 << -12.0 << 7.0 << "7.0000"
                                                                << "0,3"
                                                                << "10>1,2>2";
        // A reversed receipt (type 10, -3) under FIFO takes 3 from the oldest layer, leaving 7,5,
        // and keeps the given 2.25.
        QTest::newRow("fifo receipt reversed: layers, given cost") << F << twoLayers << 10 << -3.0 << 2.25 << "2.2500"
                                                                   << "7,5"
                                                                   << "3>1";
        // Under LIFO the same reversal draws on the newest layer, leaving 10,2.
        QTest::newRow("lifo client return reversed: layers, given cost")
            << L << twoLayers << 11 << -3.0 << 2.25 << "2.2500"
            << "10,2"
            << "3>2";
        // The given cost is kept even when it is 0, and the one unit still comes out of the oldest
        // layer.
        QTest::newRow("fifo modifier return reversed: layers, given cost")
            << F << twoLayers << 12 << -1.0 << 0.0 << "0.0000"
            << "9,5"
            << "1>1";
        // A surplus takes the cost of the oldest layer that still has AVQTY left, ignores the
        // given 9 and changes no layer.
        QTest::newRow("fifo count surplus: oldest open layer") << F << twoLayers << 0 << 4.0 << 9.0 << "2.5000"
                                                               << "10,5"
                                                               << "";
        QTest::newRow("lifo count surplus: newest open layer") << L << twoLayers << 0 << 4.0 << 9.0 << "3.0000"
                                                               << "10,5"
                                                               << "";
        QTest::newRow("fifo client return: oldest open layer") << F << twoLayers << 4 << 1.0 << 0.0 << "2.5000"
                                                               << "10,5"
                                                               << "";
        QTest::newRow("fifo modifier return: oldest open layer") << F << twoLayers << 5 << 1.0 << 0.0 << "2.5000"
                                                                 << "10,5"
                                                                 << "";
        QTest::newRow("fifo stock entry without cost: like a surplus") << F << twoLayers << 14 << 1.0 << 0.0 << "2.5000"
                                                                       << "10,5"
                                                                       << "";
        QTest::newRow("fifo transfer in without cost: like a surplus") << F << twoLayers << 16 << 2.0 << 0.0 << "2.5000"
                                                                       << "10,5"
                                                                       << "";
        // Every layer is used up, so the cost falls back to the average over the rows: 10 at 4
        // gives 4.0000.
        QTest::newRow("fifo surplus without open layer: the average") << F << "=10@4/0" << 0 << 1.0 << 9.0 << "4.0000"
                                                                      << "0"
                                                                      << "";
        // With no rows at all, the given 9 is kept.
        QTest::newRow("fifo surplus without any stock: the given cost") << F << "" << 0 << 1.0 << 9.0 << "9.0000"
                                                                        << ""
                                                                        << "";
        // The first sale empties layer 1, and the sale row itself carries AVQTY -10. The next sale
        // skips both and takes 2 at 3.00 from row 3.
        QTest::newRow("fifo used-up layers are skipped")
            << F << "3:10@2.5,8:-10@0,3:5@3" << 8 << -2.0 << 0.0 << "3.0000"
            << "0,-10,3"
            << "2>3";
        // The sale posted under the average method left the layers at 10,10. FIFO then takes 10 at
        // 2 plus 2 at 4, which is 28 / 12 = 2.3333, so rows posted under the average method still
        // count as full layers.
        QTest::newRow("rows of the average era are full layers")
            << F << "3:10@2,3:10@4,A8:-5@0" << 8 << -12.0 << 0.0 << "2.3333"
            << "0,8,-5"
            << "10>1,2>2";
        QTest::newRow("fifo halves go to even, down") << F << "3:1@1.0001,3:1@1.0004" << 8 << -2.0 << 0.0 << "1.0002"
                                                      << "0,0"
                                                      << "1>1,1>2";
        // (1.0001 + 1.0002) / 2 = 1.00015, which rounds up to the even 1.0002.
        QTest::newRow("fifo halves go to even, up") << F << "3:1@1.0001,3:1@1.0002" << 8 << -2.0 << 0.0 << "1.0002"
                                                    << "0,0"
                                                    << "1>1,1>2";
        // 3 × 1.0005 / 3 comes back as 1.0005 exactly, because the layer cost is read as a
        // decimal, not a double.
        QTest::newRow("fifo layer cost read exactly") << F << "3:3@1.0005" << 8 << -3.0 << 0.0 << "1.0005"
                                                      << "0"
                                                      << "3>1";
        // Two layers of 0.1 are emptied exactly by a sale of 0.2: (0.10001 + 0.10002) / 0.2 =
        // 1.00015, which gives 1.0002.
        QTest::newRow("fifo fractions of a unit use the layers up")
            << F << "3:0.1@1.0001,3:0.1@1.0002" << 8 << -0.2 << 0.0 << "1.0002"
            << "0,0"
            << "0.1>1,0.1>2";
        // A remainder of 0.000001 is still taken first: 0.000001 at 2 plus 0.999999 at 3 rounds to
        // 3.0000, and 4.000001 is left on the second layer, which prints as "4".
        QTest::newRow("fifo a tiny remainder is still a layer")
            << F << "=10@2/0.000001,3:5@3" << 8 << -1.0 << 0.0 << "3.0000"
            << "0,4"
            << "1e-06>1,0.999999>2";
        // A zero quantity touches no layer and keeps the given cost.
        QTest::newRow("fifo zero quantity keeps the given cost") << F << "3:10@2.5" << 8 << 0.0 << 0.5 << "0.5000"
                                                                 << "10"
                                                                 << "";

        // Types that keep the given cost, under any method.
        for (int type : {1, 2, 3, 6})
            QTest::addRow("fifo type %d keeps the given cost", type)
                << F << twoLayers << type << 2.0 << 1.25 << "1.2500"
                << "10,5"
                << "";
        // A given 1.00005 is an exact half and rounds down to the even 1.0000; 2.00015 rounds up
        // to 2.0002.
        QTest::newRow("given cost rounds half to even, down") << A << "" << 3 << 1.0 << 1.00005 << "1.0000"
                                                              << ""
                                                              << "";
        QTest::newRow("given cost rounds half to even, up") << A << "" << 3 << 1.0 << 2.00015 << "2.0002"
                                                            << ""
                                                            << "";
    }

    void costing() {
        QFETCH(int, method);
        QFETCH(QString, setup);
        QFETCH(int, type);
        QFETCH(double, qty);
        QFETCH(double, cost);
        QFETCH(QString, stored);
        QFETCH(QString, avqty);
        QFETCH(QString, covers);
        // A fresh item for every row, so the setup ids are that row's only rows.
        const int item = newItem();
        post(item, setup, method);
        const QList<int> setupIds = rowIds(item);
        double returned = 0;
        {
            ScopedInvMethod scoped(method);
            returned = engine().AddInvChange(item, type, qty, 77, cost, QString(), QDateTime());
        }
        const QList<int> ids = rowIds(item);
        QCOMPARE(ids.size(), setupIds.size() + 1);
        const int movement = ids.last();
        QCOMPARE(costText(movement), stored);
        QCOMPARE(returned, stored.toDouble()); // the return value is what was stored
        QCOMPARE(
            value(db(), QStringLiteral("SELECT CHANGETYPEID FROM INVCHANGE WHERE INVCHANGEID = ?"), {movement}).toInt(),
            type);
        QCOMPARE(
            value(db(), QStringLiteral("SELECT ORDERITEMID FROM INVCHANGE WHERE INVCHANGEID = ?"), {movement}).toInt(),
            77);
        // A movement's own AVQTY equals its quantity held in single precision, hence the
        // comparison with double(float(qty)).
        QCOMPARE(
            value(db(), QStringLiteral("SELECT AVQTY FROM INVCHANGE WHERE INVCHANGEID = ?"), {movement}).toDouble(),
            double(float(qty)));
        QCOMPARE(avqtys(setupIds), avqty);
        QCOMPARE(this->covers(movement, ids), covers);
    }

    void serialisedSaleTakesTheCostOfItsReceipt() {
        ScopedInvMethod fifo(InvMethod::Fifo);
        const int item = newItem();
        post(item, QStringLiteral("3:10@2"), InvMethod::Fifo);
        // Received at another location: the serial look-up spans every location.
        engine().AddInvChangeAt(2, item, 3, 1, 0, 7.5, QStringLiteral("S-1"), QDateTime());
        const double cost = engine().AddInvChange(item, 8, -1, 0, 0, QStringLiteral("S-1"), QDateTime());
        // The serial sale at location 1 takes its receipt's 7.50 and writes no cover rows.
        QCOMPARE(cost, 7.5);
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM INVCOVER c JOIN INVCHANGE i ON i.INVCHANGEID = c.DINVCHANGEID "
                                 "WHERE i.ITEMID = ?"),
                  {item}),
            0); // no layer used
        // The serial sale still lowers location 1's quantity: 10 - 1 = 9.
        QCOMPARE(engine().OnHandQtyAt(1, item), 9.0);
        // A number never seen before leaves at the average cost here, (10 x 2 - 7.5) / 9; a receipt row
        // without cost reads as 0.
        QCOMPARE(engine().AddInvChange(item, 8, -1, 0, 0, QStringLiteral("S-new"), QDateTime()), 1.3889);
        // A receipt row for S-uncosted with a null cost.
        exec(
            db(),
            QStringLiteral("INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID, SERIALN) "
                           "VALUES (?, 1, 1, 1, 3, 0, 'S-uncosted')"),
            {item});
        // That null cost reads as 0, and the given 5 is ignored.
        QCOMPARE(engine().AddInvChange(item, 8, -1, 0, 5, QStringLiteral("S-uncosted"), QDateTime()), 0.0);
    }

    void serialNumberCheck() {
        const int item = newItem();
        engine().AddInvChange(item, 3, 1, 0, 4, QStringLiteral("A"), QDateTime());
        engine().AddInvChange(item, 3, 1, 0, 4, QStringLiteral("B"), QDateTime());
        engine().AddInvChange(item, 8, -1, 0, 0, QStringLiteral("B"), QDateTime());
        // An outgoing type needs the serial's newest movement to be incoming.
        QVERIFY(engine().CheckSerialN(item, 8, QStringLiteral("A"))); // newest movement is a receipt
        QVERIFY(!engine().CheckSerialN(item, 8, QStringLiteral("B"))); // newest movement is a sale
        QVERIFY(!engine().CheckSerialN(item, 13, QStringLiteral("C"))); // never seen
        // Incoming types pass without a look-up, whatever the serial number.
        QVERIFY(engine().CheckSerialN(item, 3, QStringLiteral("C"))); // a receipt needs no look-up
        QVERIFY(engine().CheckSerialN(item, 4, QStringLiteral("B")));
        // The rows stay readable, newest first.
        QSqlQuery& rows = engine().FindSerialN(item, QStringLiteral("B"));
        QVERIFY(rows.next());
        QCOMPARE(Db::FieldValue(rows, QStringLiteral("CHANGETYPEID")).toInt(), 8);
        QVERIFY(rows.next());
        QCOMPARE(Db::FieldValue(rows, QStringLiteral("CHANGETYPEID")).toInt(), 3);
        QVERIFY(!rows.next());
    }

    void expiryDateCheckComparesExactly() {
        const int item = newItem();
        // A fixed expiry instant; the look-up matches it to the second.
        const QDateTime ten(QDate(2031, 5, 6), QTime(10, 0));
        engine().AddInvChange(item, 3, 5, 0, 1, QString(), ten);
        QVERIFY(engine().CheckExpDate(item, 8, ten));
        // One minute later counts as a different expiry date, so the outgoing check fails.
        QVERIFY(!engine().CheckExpDate(item, 8, ten.addSecs(60))); // 10:01 is another date
        QVERIFY(engine().CheckExpDate(item, 3, ten.addSecs(60))); // incoming: no look-up
        // Counts every location, costed or not; sold out means no stock with that date.
        engine().AddInvChangeAt(2, item, 8, -2, 0, 0, QString(), ten);
        QSqlQuery& q = engine().OpenExpDateQty(item, ten);
        QVERIFY(q.next());
        // The sum over every location is 5 - 2 = 3.
        QCOMPARE(q.value(0).toDouble(), 3.0);
        engine().AddInvChange(item, 8, -3, 0, 0, QString(), ten);
        // The remaining 3 sold at location 1 bring the sum to 0, so an outgoing check fails.
        QVERIFY(!engine().CheckExpDate(item, 8, ten));
        // An item with no rows gives an empty sum, which also fails.
        QVERIFY(!engine().CheckExpDate(newItem(), 8, ten)); // no rows: an empty sum
    }

    void emptySerialAndZeroDateAreStoredAsNull_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("invalid date") << QDateTime();
        // The zero day value is stored as null, like an invalid date.
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    void emptySerialAndZeroDateAreStoredAsNull() {
        QFETCH(QDateTime, date);
        const int item = newItem();
        engine().AddInvChange(item, 3, 1, 0, 1, QString(), date);
        // The movement date is still filled in, and the location comes from LogOn.
        QCOMPARE(count(QStringLiteral(
                           "SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND SERIALN IS NULL AND EXPDATE IS NULL "
                           "AND SDATE IS NOT NULL AND STOCKLOCID = 1"),
                       {item}),
                 1);
    }

    void onHandCountsCostedRowsAtTheLocation() {
        const int item = newItem();
        QCOMPARE(engine().OnHandQty(item), 0.0);
        QCOMPARE(engine().OnHandValue(item), 0.0);
        engine().AddInvChange(item, 3, 5, 0, 2, QString(), QDateTime());
        engine().AddInvChangeAt(2, item, 3, 7, 0, 3, QString(), QDateTime());
        // A row with a null cost is left out of both quantity and value.
        exec(db(),
             QStringLiteral("INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID) "
                            "VALUES (?, 1, 100, 100, 3, 0)"),
             {item}); // not costed yet
        QCOMPARE(engine().OnHandQty(item), 5.0);
        // 5 at 2.00 gives a value of 10; location 2 has 7 at 3.00, which is 21.
        QCOMPARE(engine().OnHandValue(item), 10.0);
        QCOMPARE(engine().OnHandQtyAt(2, item), 7.0);
        QCOMPARE(engine().OnHandValueAt(2, item), 21.0);
        // OnHandExceeds is a strict comparison: 5 on hand does not exceed 5.
        QVERIFY(!engine().OnHandExceeds(item, 5)); // equal is not more
        QVERIFY(engine().OnHandExceeds(item, 4.999));
        {
            // The scope switches the current location to 2 and switches it back when the block
            // ends.
            POSUtils::StockLocationScope other(2);
            QCOMPARE(engine().OnHandQty(item), 7.0);
            QVERIFY(engine().OnHandExceeds(item, 6));
        }
        QCOMPARE(engine().OnHandQty(item), 5.0);
    }

    void layersAndAveragesStayAtTheirLocation() {
        ScopedInvMethod fifo(InvMethod::Fifo);
        const int item = newItem();
        engine().AddInvChangeAt(2, item, 3, 10, 0, 9, QString(), QDateTime());
        engine().AddInvChange(item, 3, 4, 0, 2, QString(), QDateTime());
        // Location 1 holds only its own 4 at 2.00; the other 2 units count at 0, so 8 / 6 =
        // 1.3333, and location 2's layer is not touched.
        QCOMPARE(engine().AddInvChange(item, 8, -6, 0, 0, QString(), QDateTime()), 1.3333); // 4 x 2 / 6
        QCOMPARE(engine().AddInvChangeAt(2, item, 8, -1, 0, 0, QString(), QDateTime()), 9.0);
        // Set directly; the fifo scope still restores the earlier method when the test ends.
        SetCurrentInvMethod(InvMethod::WeightedAverage);
        // Location 2 has 10 at 9 with 1 sold at 9, so its average stays 9 whatever location 1
        // holds.
        QCOMPARE(engine().AddInvChangeAt(2, item, 8, -1, 0, 0, QString(), QDateTime()), 9.0);
    }

    void scopeGuardRestoresTheLocationOnEveryExit() {
        POSUtils::LogOn().StockLocationId = 3;
        const int item = newItem();
        try {
            // The transfer-in row goes to location 2; the infinite quantity then throws while the
            // scope is still active.
            POSUtils::StockLocationScope transfer(2);
            engine().AddInvChange(item, 16, 1, 0, 1, QString(), QDateTime());
            engine().AddInvChange(item, 3, qInf(), 0, 1, QString(), QDateTime()); // raises
            QFAIL("an infinite quantity was recorded");
        } catch (const Db::SqlError&) {}
        // Stack unwinding ran the scope's destructor and put the location back to 3.
        QCOMPARE(POSUtils::StockLocationId(), 3);
        // Only the transfer-in row exists; the failed call wrote nothing.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND STOCKLOCID = 2"), {item}),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ?"), {item}), 1);
    }

    void invalidInputRecordsNothing_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("cost");
        QTest::newRow("nan quantity") << qQNaN() << 1.0;
        // 1e300 cannot be held as a float, and a cost of 1e15 is outside the range CostInRange
        // accepts.
        QTest::newRow("quantity beyond a float") << 1e300 << 1.0;
        QTest::newRow("nan cost") << 1.0 << qQNaN();
        QTest::newRow("cost beyond decimal(18,4)") << 1.0 << 1e15;
    }
    void invalidInputRecordsNothing() {
        QFETCH(double, qty);
        QFETCH(double, cost);
        const int item = newItem();
        // The call throws and no row is left for the item.
        QVERIFY_THROWS_EXCEPTION(Db::SqlError, engine().AddInvChange(item, 3, qty, 0, cost, QString(), QDateTime()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ?"), {item}), 0);
    }

    // A failure after the first layer was lowered and covered leaves nothing: no uncosted row, no
    // lowered layer, no InvCover row. Alone and inside a caller's transaction.
    void failureBetweenLayerUpdatesLeavesNoTrace() {
        ScopedInvMethod fifo(InvMethod::Fifo);
        // The trigger lets a movement's first cover row through and fails on the second, so the
        // 12-unit FIFO sale fails after the first layer has already been lowered and covered.
        exec(db(), QStringLiteral("CREATE EXCEPTION E_INJECTED 'injected failure'"));
        exec(db(), QStringLiteral("CREATE TRIGGER T_INJECTED FOR INVCOVER ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                                  "IF (EXISTS (SELECT 1 FROM INVCOVER WHERE DINVCHANGEID = NEW.DINVCHANGEID)) THEN "
                                  "EXCEPTION E_INJECTED; END"));
        const int item = newItem();
        post(item, QStringLiteral("3:10@2.5,3:5@3"), InvMethod::Fifo);
        const QList<int> layers = rowIds(item);
        const int coversBefore = count(QStringLiteral("SELECT COUNT(*) FROM INVCOVER"));
        // No new rows, the layers back at 10,5, no new cover rows and no uncosted movement.
        const auto noTrace = [&] {
            QCOMPARE(rowIds(item), layers);
            QCOMPARE(avqtys(layers), QStringLiteral("10,5"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM INVCOVER")), coversBefore);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND COST IS NULL"), {item}),
                     0);
        };
        try {
            engine().AddInvChange(item, 8, -12, 0, 0, QString(), QDateTime());
            QFAIL("the injected failure did not arrive");
        } catch (const Db::SqlError& e) {
            // The error message carries the trigger's text, which shows this is the injected
            // failure and not some other one.
            QVERIFY2(e.message().contains(QLatin1String("injected failure")), qPrintable(e.message()));
        }
        noTrace();

        // Inside a document: the receipt before the failing sale goes too.
        {
            // The caller's transaction wraps both calls; after the failure its commit returns
            // false, and the receipt is rolled back along with the sale.
            Db::Transaction document(db());
            engine().AddInvChange(item, 3, 1, 0, 9, QString(), QDateTime());
            QVERIFY_THROWS_EXCEPTION(Db::SqlError, engine().AddInvChange(item, 8, -12, 0, 0, QString(), QDateTime()));
            QVERIFY(!document.commit());
        }
        noTrace();
        // The trigger and the exception are dropped so that the block below can succeed.
        exec(db(), QStringLiteral("DROP TRIGGER T_INJECTED"));
        exec(db(), QStringLiteral("DROP EXCEPTION E_INJECTED"));

        // Without the failure a document's movements post together with it or not at all.
        {
            Db::Transaction document(db());
            engine().AddInvChange(item, 8, -12, 0, 0, QString(), QDateTime());
            // Inside the open transaction the FIFO sale has lowered the layers to 0,3.
            QCOMPARE(avqtys(layers), QStringLiteral("0,3")); // visible inside the document
        } // not committed
        // The transaction is destroyed without a commit, so everything rolls back.
        noTrace();
    }

    // The key comes back from the insert itself: another movement of the same item and line arriving
    // right after (another till's, "line 0" is shared by every stock entry) must not be the one costed.
    void costsItsOwnRowEvenWhenANewerOneArrives() {
        const int item = newItem();
        engine().AddInvChange(item, 3, 10, 0, 2, QString(), QDateTime());
        // After every insert for this item except its own type-99 rows, the trigger adds a type-99
        // row with the same item, location, quantity and line. The engine has to cost the row
        // whose key its own insert returned, not the newest row.
        exec(db(),
             QStringLiteral("CREATE TRIGGER T_OTHER_TILL FOR INVCHANGE ACTIVE AFTER INSERT POSITION 5 AS BEGIN "
                            "IF (NEW.CHANGETYPEID <> 99 AND NEW.ITEMID = %1) THEN INSERT INTO INVCHANGE (ITEMID, "
                            "STOCKLOCID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID) VALUES (NEW.ITEMID, NEW.STOCKLOCID, "
                            "NEW.QTY, NEW.QTY, 99, NEW.ORDERITEMID); END")
                 .arg(item));
        const double cost = engine().AddInvChange(item, 8, -4, 0, 0, QString(), QDateTime());
        exec(db(), QStringLiteral("DROP TRIGGER T_OTHER_TILL"));
        // The sale of 4 is costed at the single layer's 2.00.
        QCOMPARE(cost, 2.0);
        QCOMPARE(value(db(),
                       QStringLiteral(
                           "SELECT CAST(COST AS VARCHAR(30)) FROM INVCHANGE WHERE ITEMID = ? AND CHANGETYPEID = 8"),
                       {item})
                     .toString(),
                 QStringLiteral("2.0000"));
        // The trigger's row is left uncosted.
        QCOMPARE(count(QStringLiteral(
                           "SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND CHANGETYPEID = 99 AND COST IS NULL"),
                       {item}),
                 1);
    }

    void installedFactoryMakesTheEngine() {
        // The factory in place is saved and restored right after one engine is made, so later
        // tests keep the earlier maker.
        const Services::StockEngineFactory previous = Services::StockEngineMaker();
        InstallStockEngine();
        std::unique_ptr<Services::IStockEngine> made = Services::StockEngineMaker()(db());
        Services::StockEngineMaker() = previous;
        QVERIFY(made->available());
        QVERIFY(dynamic_cast<TInvChange*>(made.get()));
        const int item = newItem();
        // A stock entry (type 14) with a cost keeps 1.5, and the 2 units count as on hand at the
        // current location.
        QCOMPARE(made->AddInvChange(item, 14, 2, 0, 1.5, QString(), QDateTime()), 1.5);
        QCOMPARE(made->OnHandQty(item), 2.0);
    }
};

QTEST_GUILESS_MAIN(TestInvChange)
#include "tst_invchange.moc"
