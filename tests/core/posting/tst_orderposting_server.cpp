// Two tills on one shared database (a Firebird server started by the test) posting at once the stock of
// orders whose lines name the same items in opposite orders: both go through, neither with a lock error.

#include "core/posting/OrderPosting.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/FirebirdServer.h"
#include "support/LockWatch.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>

using Inventory::TInvChange;

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

// The real engine of a till, telling the test which item each movement is about to move and which
// movements were made.
class WatchedEngine : public Services::IStockEngine {
public:
    explicit WatchedEngine(Db::Database& db) : m_real(db) {}
    std::function<void(int itemId)> beforeMove;
    std::function<void(int itemId)> afterMove;
    bool available() const override { return true; }
    double AddInvChange(int itemId, int type, double qty, int lineId, double cost, const QString& serialNo,
                        const QDateTime& expiry) override {
        if (beforeMove)
            beforeMove(itemId);
        const double stored = m_real.AddInvChange(itemId, type, qty, lineId, cost, serialNo, expiry);
        if (afterMove)
            afterMove(itemId);
        return stored;
    }

private:
    TInvChange m_real;
};

} // namespace

class TestOrderPostingServer : public QObject {
    Q_OBJECT
    TestSupport::FirebirdServer server;
    Db::Location location;
    std::unique_ptr<Db::Database> db;
    std::unique_ptr<TestSupport::Shop> shop;
    std::unique_ptr<Preferences::ScopedPrefs> prefs;

    double onHand(int item) {
        return Db::Sql::value(*db, S("select onhqty from invbalance where itemid=? and stocklocid=1"), {item})
            .toDouble();
    }
    int saleMoves(int orderId) {
        return Db::Sql::value(*db,
                              S("select count(*) from invchange c join menuitem m on m.menuitemid=c.orderitemid "
                                "where m.orderid=? and c.changetypeid=8"),
                              {orderId})
            .toInt();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.error()));
        {
            TestSupport::TemplateCopy t;
            QVERIFY2(t.ok(), qPrintable(t.error()));
            t.db().close();
            const QString file = QDir(server.dataDir()).filePath(S("posting.fdb"));
            QVERIFY(QFile::copy(t.path(), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
        location = server.location(S("posting.fdb"));
        QString error;
        db = std::make_unique<Db::Database>();
        QVERIFY2(db->open(location, {}, &error), qPrintable(error));
        shop = std::make_unique<TestSupport::Shop>(*db);
        auto p = std::make_shared<TPrefs>();
        p->UseInventoryModule = true;
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        POSUtils::LogOn().StockLocationId = 1;
    }
    void cleanupTestCase() {
        shop.reset();
        db.reset();
        server.stop();
    }

    // Till A's order sells X then Y, till B's Y then X. A has moved X and holds its balance row when B
    // starts; A goes on to Y only once B is seen waiting for X. Taken in line order, B would hold Y by
    // then and the two would wait on each other until the lock timeout ended one of them in an error.
    void oppositeLineOrdersBothPost() {
        const int x = shop->item(true), y = shop->item(true);
        {
            TInvChange engine(*db);
            engine.AddInvChange(x, 3, 100, 0, 2.0, QString(), QDateTime());
            engine.AddInvChange(y, 3, 100, 0, 3.0, QString(), QDateTime());
        }
        const int orderA = shop->order(), orderB = shop->order();
        shop->line(orderA, x, 1, 2.5);
        shop->line(orderA, y, 1, 2.5);
        shop->line(orderB, y, 1, 2.5);
        shop->line(orderB, x, 1, 2.5);

        std::atomic<bool> bMovingX{false};
        QString bError;
        bool bPosted = false;
        std::unique_ptr<QThread> tillB(QThread::create([&] {
            Db::Database own;
            if (!own.open(location, {}, &bError))
                return;
            WatchedEngine engine(own);
            engine.beforeMove = [&](int item) {
                if (item == x)
                    bMovingX = true;
            };
            try {
                bPosted = DBLogic::PostOrderInventory(own, orderB, engine);
            } catch (const Db::SqlError& e) {
                bError = e.message();
            }
        }));

        TestSupport::LockWatch watch(location, *db);
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        WatchedEngine engineA(*db);
        bool bWaited = false;
        engineA.afterMove = [&](int item) {
            if (item != x || tillB->isRunning() || tillB->isFinished())
                return;
            tillB->start();
            QDeadlineTimer deadline(30000);
            while (!bMovingX && !tillB->isFinished() && !deadline.hasExpired())
                QTest::qWait(5);
            bWaited = bMovingX && watch.waitUntilBlocked(S("insert into InvChange"));
        };
        QString aError;
        bool aPosted = false;
        try {
            aPosted = DBLogic::PostOrderInventory(*db, orderA, engineA);
        } catch (const Db::SqlError& e) {
            aError = e.message();
        }
        QVERIFY(tillB->wait(60000));
        QVERIFY2(bWaited, qPrintable(bError));
        QVERIFY2(aError.isEmpty(), qPrintable(aError));
        QVERIFY2(bError.isEmpty(), qPrintable(bError));
        QVERIFY(aPosted && bPosted);
        QCOMPARE(saleMoves(orderA), 2);
        QCOMPARE(saleMoves(orderB), 2);
        QCOMPARE(onHand(x), 98.0);
        QCOMPARE(onHand(y), 98.0);
    }
};

QTEST_GUILESS_MAIN(TestOrderPostingServer)
#include "tst_orderposting_server.moc"
