// The stock balance kept per item and location: after every step of a random mix of receipts, sales,
// refunds, deleted and re-costed movements, documents rolled back and two tills selling the same item
// at once, each balance equals the sum over its movements; a database without the balance is filled
// from its movements when the balance is created, and the engine sums where none is kept.

#include "backoffice/inventory/InvChange.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/stock/StockBalance.h"
#include "support/LockWatch.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QtTest>
#include <QThread>
#include <memory>
#include <random>

using namespace Inventory;
using Db::Sql::exec;
using Db::Sql::value;

namespace {

// Saves the current inventory method, sets the given one, and puts the saved one back when it goes
// out of scope. This lets each random step or test pick a method without leaving it set for the
// next.
class ScopedInvMethod {
public:
    explicit ScopedInvMethod(int method) : m_previous(CurrentInvMethod()) { SetCurrentInvMethod(method); }
    ~ScopedInvMethod() { SetCurrentInvMethod(m_previous); }

private:
    int m_previous;
};

// The checks cover items 501 to 504 at locations 1 and 2, eight pairs in all.
constexpr int kItems = 4;
constexpr int kFirstItem = 501;
constexpr int kLocations = 2;

// A till of its own: a second connection selling in its own thread.
struct Till {
    // Written from inside the thread. It may be read only after the thread's wait has returned.
    QString error;
    // Creates the thread but does not start it, and the caller owns it. The thread opens its own
    // connection, so it acts as a separate till. A failed open, or an SqlError that stops the
    // remaining sales, is kept in error.
    QThread* sell(const QString& path, int loc, int item, int sales) {
        return QThread::create([this, path, loc, item, sales] {
            Db::Database db;
            if (!db.open(Db::ParseLocation(path), {}, &error))
                return;
            TInvChange engine(db);
            try {
                for (int i = 0; i < sales; ++i)
                    engine.AddInvChangeAt(loc, item, InvChangeType::Sold, -1, 0, 0, QString(), QDateTime());
            } catch (const Db::SqlError& e) {
                error = e.message();
            }
        });
    }
};

} // namespace

class TestStockBalance : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Valid only between init and cleanup, which make and drop the copy.
    Db::Database& db() { return m_copy->db(); }

    // Every balance row against the movements' sums, and no movement without its balance.
    QString mismatch() {
        for (int item = kFirstItem; item < kFirstItem + kItems; ++item) {
            for (int loc = 1; loc <= kLocations; ++loc) {
                const Stock::OnHand kept = Stock::ReadOnHand(db(), item, loc);
                const Stock::OnHand sum = Stock::SumOnHand(db(), item, loc);
                if (std::fabs(kept.qty - sum.qty) > 1e-6 || std::fabs(kept.value - sum.value) > 1e-4)
                    return QStringLiteral("item %1 at %2: kept %3 / %4, summed %5 / %6")
                        .arg(item)
                        .arg(loc)
                        .arg(kept.qty)
                        .arg(kept.value)
                        .arg(sum.qty)
                        .arg(sum.value);
            }
        }
        return {};
    }

private slots:
    // Each test function gets a fresh copy of the template database, which must already keep the
    // balance.
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        QVERIFY(Stock::StockBalanceKept(db()));
    }
    void cleanup() { m_copy.reset(); }

    void balanceEqualsTheMovementsAfterEveryStep() {
        // The fixed seed makes the same step sequence repeat on every run. below(n) gives 0 to n-1
        // by modulo.
        std::mt19937 rng(44);
        const auto below = [&](int n) { return int(rng() % unsigned(n)); };
        TInvChange engine(db());
        QStringList steps;
        for (int step = 0; step < 160; ++step) {
            // Each step uses one of methods 0 to 2, and the previous method returns when the step
            // ends.
            ScopedInvMethod method(below(3));
            const int item = kFirstItem + below(kItems);
            const int loc = 1 + below(kLocations);
            // Gives quantities of 1 to 4.5 in halves: below(8)/2.0 yields 0 to 3.5.
            const double qty = 1 + below(8) / 2.0;
            QString what;
            // Eight outcomes: 0–1 receipt, 2–3 sale, 4 refund, 5 deletion, 6 rollback plus
            // re-cost, 7 two tills. Receipts and sales are therefore twice as likely as the
            // others.
            switch (below(8)) {
            case 0:
            case 1:
                what = QStringLiteral("receipt");
                // Costs run from 1.00 to 4.99.
                engine.AddInvChangeAt(loc, item, InvChangeType::ReceivedFromVendor, qty, 0, 1 + below(400) / 100.0,
                                      QString(), QDateTime());
                break;
            case 2:
            case 3:
                what = QStringLiteral("sale");
                engine.AddInvChangeAt(loc, item, InvChangeType::Sold, -qty, 0, 0, QString(), QDateTime());
                break;
            case 4:
                what = QStringLiteral("refund");
                engine.AddInvChangeAt(loc, item, InvChangeType::ReturnedByClient, qty, 0, 0, QString(), QDateTime());
                break;
            case 5: {
                what = QStringLiteral("deletion");
                // Picks a movement by a random offset below the row count. The max(1, …) keeps
                // below from taking a modulo by zero on an empty table. In that case the select
                // finds no row, id is invalid, and the step does nothing.
                const QVariant id =
                    value(db(),
                          QStringLiteral("select first 1 skip ? invchangeid from invchange "
                                         "order by invchangeid"),
                          {below(std::max(1, value(db(), QStringLiteral("select count(*) from invchange")).toInt()))});
                if (id.isValid()) {
                    // Removes the cover rows naming the movement as source or destination before
                    // the movement itself, so none refers to a deleted movement.
                    exec(db(), QStringLiteral("delete from invcover where sinvchangeid=? or dinvchangeid=?"), {id, id});
                    exec(db(), QStringLiteral("delete from invchange where invchangeid=?"), {id});
                }
                break;
            }
            case 6: {
                what = QStringLiteral("document rolled back, then re-costed row");
                {
                    // No commit() is called, so leaving this block undoes both movements together
                    // with the balance changes they made.
                    Db::Transaction document(db());
                    engine.AddInvChangeAt(loc, item, InvChangeType::Sold, -qty, 0, 0, QString(), QDateTime());
                    engine.AddInvChangeAt(loc, item, InvChangeType::ReceivedFromVendor, qty, 0, 2, QString(),
                                          QDateTime());
                }
                // Edits the item's latest movement by plain SQL, outside the engine, by doubling
                // its quantity and adding 0.5 to its cost. The balance must still follow.
                exec(db(),
                     QStringLiteral("update invchange set cost = cost + 0.5, qty = qty * 2 where invchangeid = "
                                    "(select max(invchangeid) from invchange where itemid = ?)"),
                     {item});
                break;
            }
            default: {
                what = QStringLiteral("two tills selling at once");
                Till a, b;
                // Two tills each sell 4 of the same item at the same location at the same time.
                // Each gets up to 120 s to finish.
                std::unique_ptr<QThread> ta(a.sell(m_copy->path(), loc, item, 4));
                std::unique_ptr<QThread> tb(b.sell(m_copy->path(), loc, item, 4));
                ta->start();
                tb->start();
                QVERIFY(ta->wait(120000));
                QVERIFY(tb->wait(120000));
                QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
                QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
                break;
            }
            }
            steps << what;
            // Checks the balance after every step, and the failure message names the step and its
            // kind.
            const QString wrong = mismatch();
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after step %1 (%2): %3").arg(step).arg(what, wrong)));
        }
        // Every kind of step ran.
        for (const char* kind : {"receipt", "sale", "refund", "deletion", "document", "two tills"})
            QVERIFY2(steps.indexOf(QRegularExpression(QLatin1String(kind) + QStringLiteral(".*"))) >= 0, kind);
        // The engine reads the kept figures.
        const int item = kFirstItem;
        // The engine's figures must equal the kept balance row.
        QCOMPARE(engine.OnHandQtyAt(1, item), Stock::ReadOnHand(db(), item, 1).qty);
        QCOMPARE(engine.OnHandValueAt(1, item), Stock::ReadOnHand(db(), item, 1).value);
    }

    // Builds a database as it was before the balance by dropping the trigger, the table and its
    // marker in DbInfo.
    void createdBalanceIsFilledFromTheMovements() {
        // A database that had no balance yet: movements of before, then the balance created.
        exec(db(), QStringLiteral("drop trigger XT_INVCHANGE_BALANCE"));
        exec(db(), QStringLiteral("drop table INVBALANCE"));
        exec(db(), QStringLiteral("delete from DbInfo where param = 'invbalance'"));
        // Each row is item, location, qty, cost. Item 501 at location 1 gives 4 − 1 = 3 at value 3
        // × 2.5 = 7.5, and at location 2 it gives 3. Item 502 has no cost and counts as not on
        // hand. Item 503 has no location and gets no row, so the balance ends with 2 rows.
        const char* rows[] = {"501, 1, 4, 2.5", "501, 1, -1, 2.5", "501, 2, 3, 1", "502, 1, 2, null",
                              "503, null, 2, 1"};
        for (const char* r : rows)
            exec(db(), QStringLiteral("insert into invchange (itemid, stocklocid, qty, cost) values (%1)")
                           .arg(QLatin1String(r)));
        {
            // Without a balance (a database in the middle of its upgrade) the engine sums.
            Db::Database upgrading;
            // A connection opened after the drop sees no balance, so the engine sums the
            // movements: qty 3, value 7.5.
            QString openError;
            QVERIFY2(upgrading.open(Db::ParseLocation(m_copy->path()), {}, &openError), qPrintable(openError));
            QVERIFY(!Stock::StockBalanceKept(upgrading));
            TInvChange engine(upgrading);
            QCOMPARE(engine.OnHandQtyAt(1, 501), 3.0);
            QCOMPARE(engine.OnHandValueAt(1, 501), 7.5);
        }
        QString error;
        QVERIFY2(Stock::EnsureStockBalance(db(), &error), qPrintable(error));
        QVERIFY(Stock::StockBalanceKept(db()));
        QCOMPARE(value(db(), QStringLiteral("select count(*) from invbalance")).toInt(), 2);
        QCOMPARE(Stock::ReadOnHand(db(), 501, 1).qty, 3.0);
        QCOMPARE(Stock::ReadOnHand(db(), 501, 1).value, 7.5);
        QCOMPARE(Stock::ReadOnHand(db(), 501, 2).qty, 3.0);
        QCOMPARE(Stock::ReadOnHand(db(), 502, 1).qty, 0.0); // no cost: not on hand
        // For all locations, 3 + 3 = 6.
        QCOMPARE(Stock::ReadOnHandAllLocations(db(), 501).qty, 6.0);
        // Once filled, a later open leaves the balance alone.
        exec(db(), QStringLiteral("update invbalance set onhqty = 40 where itemid = 501 and stocklocid = 2"));
        QVERIFY(Stock::EnsureStockBalance(db(), &error));
        QCOMPARE(Stock::ReadOnHand(db(), 501, 2).qty, 40.0);
        // A fill cut short (its marker never written) is done again.
        exec(db(), QStringLiteral("delete from DbInfo where param = 'invbalance'"));
        QVERIFY(Stock::EnsureStockBalance(db(), &error));
        QCOMPARE(Stock::ReadOnHand(db(), 501, 2).qty, 3.0);
    }

    // Receives 10, then A sells 3 in an open document while B tries to sell 1. wait(500) returning
    // false means B is still running. After A commits, B finishes, leaving 10 − 3 − 1 = 6.
    void aTillWaitsForTheBalanceAnotherHolds() {
        ScopedInvMethod method(InvMethod::WeightedAverage);
        const int item = kFirstItem;
        TInvChange engine(db());
        engine.AddInvChangeAt(1, item, InvChangeType::ReceivedFromVendor, 10, 0, 2, QString(), QDateTime());
        // Till A sells inside a document still open: it holds the item's balance row.
        auto document = std::make_unique<Db::Transaction>(db());
        engine.AddInvChangeAt(1, item, InvChangeType::Sold, -3, 0, 0, QString(), QDateTime());
        Till b;
        std::unique_ptr<QThread> thread(b.sell(m_copy->path(), 1, item, 1));
        thread->start();
        QVERIFY(!thread->wait(500)); // B cannot finish while A holds the row
        QVERIFY(document->commit());
        document.reset();
        QVERIFY(thread->wait(60000));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        QCOMPARE(Stock::ReadOnHand(db(), item, 1).qty, 6.0);
        QCOMPARE(mismatch(), QString());
    }
    // Two tills posting the same best seller at once: the later one meets the earlier one's balance row,
    // gets an update conflict when that one commits, and starts its posting again instead of failing
    // the close's stock.
    void aPostingThatMeetsAnotherTillStartsAgain() {
        ScopedInvMethod method(InvMethod::WeightedAverage);
        // The posting is made with the inventory module switched on and at location 1.
        auto prefs = std::make_shared<TPrefs>();
        prefs->UseInventoryModule = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        POSUtils::LogOn().StockLocationId = 1;
        TestSupport::Shop shop(db());
        const int item = shop.item(true);
        TInvChange engine(db());
        engine.AddInvChangeAt(1, item, InvChangeType::ReceivedFromVendor, 10, 0, 2, QString(), QDateTime());
        const int order = shop.order();
        // The final check expects 5, that is 10 received − 3 sold by A − 2 posted from this order.
        shop.line(order, item, 2, 1.0);

        // Watches locks from a separate connection. A commits only once B is seen waiting on
        // InvChange, so B meets the held row and takes its conflict path rather than running after
        // A.
        TestSupport::LockWatch watch(Db::ParseLocation(m_copy->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        auto document = std::make_unique<Db::Transaction>(db());
        engine.AddInvChangeAt(1, item, InvChangeType::Sold, -3, 0, 0, QString(), QDateTime());
        QString error;
        bool posted = false;
        const QString path = m_copy->path();
        // error and posted are captured by reference and read only after the thread's wait.
        std::unique_ptr<QThread> tillB(QThread::create([&] {
            Db::Database other;
            if (!other.open(Db::ParseLocation(path), {}, &error))
                return;
            TInvChange otherEngine(other);
            try {
                posted = DBLogic::PostOrderInventory(other, order, otherEngine);
            } catch (const Db::SqlError& e) {
                error = e.message();
            }
        }));
        tillB->start();
        QVERIFY(watch.waitUntilBlocked(QStringLiteral("InvChange"))); // its movement waits on the balance row
        QVERIFY(document->commit());
        document.reset();
        QVERIFY(tillB->wait(60000));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(posted);
        // The kept balance and the summed movements both show 5, so B's restarted posting was
        // counted exactly once.
        QCOMPARE(Stock::ReadOnHand(db(), item, 1).qty, 5.0);
        QCOMPARE(Stock::SumOnHand(db(), item, 1).qty, 5.0);
    }
};

// Uses QTEST_GUILESS_MAIN because these tests open no windows.
QTEST_GUILESS_MAIN(TestStockBalance)
#include "tst_stockbalance.moc"
