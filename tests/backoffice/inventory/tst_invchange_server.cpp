// Two tills on one shared database (a Firebird server started by the test) selling the same item at
// once under FIFO: the second waits for, or retries after, the first, and no layer is sold twice.

#include "backoffice/inventory/InvChange.h"
#include "exchange/upgrade/NewDatabase.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/FirebirdServer.h"
#include "support/LockWatch.h"

#include <QtTest>
#include <atomic>

using namespace Inventory;
using Db::Sql::value;

namespace {

// One till: its own connection and engine, in its own thread.
struct Till {
    QString error;
    QList<double> costs;
    std::atomic<bool> done{false};

    QThread* sell(const Db::Location& location, int item, int sales, double qty) {
        return QThread::create([this, location, item, sales, qty] {
            Db::Database db;
            if (!db.open(location, {}, &error)) {
                done = true;
                return;
            }
            TInvChange engine(db);
            try {
                for (int i = 0; i < sales; ++i)
                    costs << engine.AddInvChange(item, InvChangeType::Sold, -qty, 0, 0, QString(), QDateTime());
            } catch (const Db::SqlError& e) {
                error = e.message();
            }
            done = true;
        });
    }
};

} // namespace

class TestInvChangeServer : public QObject {
    Q_OBJECT
    TestSupport::FirebirdServer server;
    Db::Location location;
    std::unique_ptr<Db::Database> db;
    int previousMethod = 0;

    // Every layer gave exactly what its covers say, and no layer is below 0.
    void checkLayersConsistent(int item) {
        QCOMPARE(value(*db,
                       QStringLiteral(
                           "SELECT COUNT(*) FROM INVCHANGE l WHERE l.ITEMID = ? AND l.QTY > 0 AND (l.AVQTY < 0 OR "
                           "ABS(l.QTY - l.AVQTY - COALESCE((SELECT SUM(c.QTY) FROM INVCOVER c WHERE c.SINVCHANGEID = "
                           "l.INVCHANGEID), 0)) > 0.0001)"),
                       {item})
                     .toInt(),
                 0);
        QCOMPARE(value(*db, QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND COST IS NULL"), {item})
                     .toInt(),
                 0);
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.error()));
        location = server.location(QStringLiteral("stock.fdb"));
        QString error;
        QVERIFY2(Upgrade::CreateNewDatabase(location, &error), qPrintable(error));
        db = std::make_unique<Db::Database>();
        QVERIFY2(db->open(location, {}, &error), qPrintable(error));
        previousMethod = CurrentInvMethod();
        SetCurrentInvMethod(InvMethod::Fifo);
    }
    void cleanupTestCase() {
        SetCurrentInvMethod(previousMethod);
        db.reset();
        server.stop();
    }

    void secondTillWaitsForTheLayerTheFirstHolds() {
        const int item = 1;
        TInvChange engine(*db);
        engine.AddInvChange(item, InvChangeType::ReceivedFromVendor, 10, 0, 2, QString(), QDateTime());
        engine.AddInvChange(item, InvChangeType::ReceivedFromVendor, 10, 0, 4, QString(), QDateTime());

        // Till A sells 6 inside a document that is still open: it holds the first layer.
        auto document = std::make_unique<Db::Transaction>(*db);
        QCOMPARE(engine.AddInvChange(item, InvChangeType::Sold, -6, 0, 0, QString(), QDateTime()), 2.0);

        // Till B sells 6 too: it cannot go on while A holds the layer.
        Till b;
        std::unique_ptr<QThread> thread(b.sell(location, item, 1, 6));
        TestSupport::LockWatch watch(location, *db);
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        thread->start();
        QVERIFY(watch.waitUntilBlocked(QStringLiteral(" with lock")));
        QVERIFY2(!b.done, qPrintable(b.error));

        QVERIFY(document->commit());
        document.reset();
        QVERIFY(thread->wait(30000));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        // B took the 4 that A left in the first layer and 2 of the second: (4 x 2 + 2 x 4) / 6.
        QCOMPARE(b.costs, QList<double>{2.6667});
        QCOMPARE(value(*db,
                       QStringLiteral("SELECT LIST(CAST(AVQTY AS INTEGER), ',') FROM (SELECT AVQTY FROM INVCHANGE "
                                      "WHERE ITEMID = ? AND QTY > 0 ORDER BY INVCHANGEID)"),
                       {item})
                     .toString(),
                 QStringLiteral("0,8"));
        checkLayersConsistent(item);
    }

    void twoTillsSellingAtOnceNeverShareAUnit() {
        const int item = 2;
        TInvChange engine(*db);
        for (double cost : {1.0, 2.0, 3.0})
            engine.AddInvChange(item, InvChangeType::ReceivedFromVendor, 10, 0, cost, QString(), QDateTime());
        Till a;
        Till b;
        std::unique_ptr<QThread> ta(a.sell(location, item, 12, 1));
        std::unique_ptr<QThread> tb(b.sell(location, item, 12, 1));
        ta->start();
        tb->start();
        QVERIFY(ta->wait(120000));
        QVERIFY(tb->wait(120000));
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        // 24 single units from 30: 6 left, every sale covered by exactly one unit of one layer, and the
        // costs are the layers' own, each unit sold once: 10 at 1, 10 at 2, 4 at 3.
        QCOMPARE(value(*db, QStringLiteral("SELECT SUM(AVQTY) FROM INVCHANGE WHERE ITEMID = ? AND QTY > 0"), {item})
                     .toDouble(),
                 6.0);
        QCOMPARE(
            value(*db,
                  QStringLiteral("SELECT COUNT(*) FROM INVCOVER c JOIN INVCHANGE s ON s.INVCHANGEID = c.DINVCHANGEID "
                                 "WHERE s.ITEMID = ? AND c.QTY = 1"),
                  {item})
                .toInt(),
            24);
        QList<double> costs = a.costs + b.costs;
        std::sort(costs.begin(), costs.end());
        QList<double> expected;
        for (int i = 0; i < 24; ++i)
            expected << (i < 10 ? 1.0 : i < 20 ? 2.0 : 3.0);
        QCOMPARE(costs, expected);
        checkLayersConsistent(item);
    }
};

QTEST_GUILESS_MAIN(TestInvChangeServer)
#include "tst_invchange_server.moc"
