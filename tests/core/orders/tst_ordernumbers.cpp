/*
 * Tests order numbers, short numbers, ticket numbers, order copy and delete, and the bill-line
 * queries, each against its own copy of a template database that init makes and cleanup drops.
 * init also seeds items into m_s and sets the logged-on worker and workstation that the code under
 * test reads. The tests that involve two tills run a second connection in a SecondTill thread
 * while the first connection holds an open transaction. They use LockWatch to wait until that
 * thread is blocked, then commit and check that the two tills drew consecutive numbers. Fakes for
 * the order screen, prompts and posting record what the code under test asks of the user interface
 * and of stock.
 */
#include "OrderSeed.h"

#include "core/data/DataModule.h"
#include "core/db/Transaction.h"
#include "core/orders/AddItem.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/worklog/WorkerLog.h"
#include "support/LockWatch.h"
#include "support/OrderFakes.h"
#include "support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace OrderSeed;
using namespace TestSupport;

namespace {

// Runs work on a second connection to the same database, in a thread of its own (a connection
// belongs to the thread that made it), so that it may wait for the first connection's locks.
class SecondTill {
public:
    // The thread starts inside the member initializer, and m_thread is declared last. So m_done
    // and m_error are already constructed before the lambda can write to them.
    SecondTill(const QString& path, std::function<void(Db::Database&)> work)
        : m_thread([this, path, work] {
              // The connection is made inside the thread, so every use of it stays on the thread
              // that owns it.
              Db::Database db;
              QString error;
              // If the open fails, the work is skipped and the open error becomes error(). A test
              // that expects no error then fails with that text.
              if (!db.open(Db::ParseLocation(path), {}, &error)) {
                  m_error = error;
              } else {
                  // Only Db::SqlError is caught. Its message becomes error(), which
                  // heldCounterEndsInTheMessage compares with Db::LockTimeoutMessage().
                  try {
                      work(db);
                  } catch (const Db::SqlError& e) {
                      m_error = e.message();
                  }
              }
              // m_done is set after either outcome. While it reads false, the work is still
              // running, for example waiting on the first till's lock. It is atomic because the
              // test thread polls it while the work runs.
              m_done = true;
          }) {}
    // Joining here means the std::thread is never destroyed while it is still joinable, which
    // would end the program. It also means the work cannot outlive the test locals its lambda
    // captures by reference.
    ~SecondTill() { join(); }
    // Tests call join() and then the destructor calls it again; the joinable() check makes the
    // second call do nothing.
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    // m_error is a plain QString, so tests read it only after join(), which orders the thread's
    // write before the read.
    QString error() const { return m_error; }

private:
    std::atomic<bool> m_done{false};
    QString m_error;
    std::thread m_thread;
};

// Returns whatever NewOrder returns. The tests use it as the new order's id, for example
// GetOrderNo(db, order) gives back the number passed in.
int InsertOrder(Db::Database& db, int number, int kind = 1) { return NewOrder(db, number, kind); }

} // namespace

// Every private slot runs between init and cleanup, so each test function starts from a fresh
// database copy and a fresh log-on state.
class TestOrderNumbers : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    // Ids of the seeded rows, namely admin, plain, withMods and modifier, which the tests pass to
    // the order code.
    Items m_s;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;

    Db::Database& db() { return m_t->db(); }

private slots:
    void init() {
        // A new template copy for each test function. QVERIFY2 stops the test with the copy's own
        // error before Seed touches a database that failed to open.
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_s = Seed(db());
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        // The seeded admin becomes the current worker. deleteOrder swaps in an id that has no row
        // so that writing the log row fails.
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        POSUtils::LogOn().WorkstationId = 1;
    }
    void cleanup() {
        // The log-on state is dropped before the database copy it belongs to.
        m_logOn.reset();
        m_t.reset();
    }

    // Separate series by kind; the number follows the newest row of the kind, not the largest number.
    void nextOrderNo() {
        // With every order deleted, both kinds start at 1.
        Db::Sql::exec(db(), S("delete from SOrder"));
        QCOMPARE(DBLogic::NextOrderNo(db(), 1), 1);
        QCOMPARE(DBLogic::NextOrderNo(db(), 0), 1);
        InsertOrder(db(), 50, 1);
        InsertOrder(db(), 7, 1);
        InsertOrder(db(), 300, 0);
        // Kind 1 last stored 7, after 50, so the next number is 7 + 1 = 8 and not 51. Kind 0 keeps
        // its own series: 300 + 1 = 301.
        QCOMPARE(DBLogic::NextOrderNo(db(), 1), 8);
        QCOMPARE(DBLogic::NextOrderNo(db(), 0), 301);
        const int order = InsertOrder(db(), 12);
        QCOMPARE(DBLogic::GetOrderNo(db(), order), 12);
        // An order id with no row gives 0 rather than an error.
        QCOMPARE(DBLogic::GetOrderNo(db(), 999999), 0);
    }

    // Two tills drawing a number and storing their order at the same moment get different numbers:
    // the second waits for the first's transaction.
    void twoTillsGetDifferentOrderNumbers() {
        // A single existing order 10 makes the expected draws 11 for this till and 12 for the
        // second.
        Db::Sql::exec(db(), S("delete from SOrder"));
        InsertOrder(db(), 10);
        int mine = 0;
        std::unique_ptr<SecondTill> other;
        std::atomic<int> theirs{0};
        // The watch is built and checked before any lock is taken, so a watch that cannot connect
        // fails the test up front.
        LockWatch watch(Db::ParseLocation(m_t->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        {
            // The inner block scopes tx, so this transaction has ended before the second till is
            // joined.
            Db::Transaction tx(db());
            mine = DBLogic::NextOrderNo(db(), 1);
            InsertOrder(db(), mine);
            // The second till starts while this transaction still holds the counter it just drew
            // from. Its NextOrderNo has to wait, and it stores theirs only after its own commit.
            other = std::make_unique<SecondTill>(m_t->path(), [&theirs](Db::Database& db2) {
                Db::Transaction tx2(db2);
                const int n = DBLogic::NextOrderNo(db2, 1);
                InsertOrder(db2, n);
                tx2.commit();
                theirs = n;
            });
            // Waits until the second connection is seen blocked on the DbInfo update-or-insert,
            // instead of sleeping for a fixed time.
            QVERIFY(watch.waitUntilBlocked(S("update or insert into DbInfo")));
            // If the second till had already finished, it never waited, and the order of the two
            // draws would prove nothing.
            QVERIFY(!other->done()); // held by this till's lock
            // Committing frees the counter and stores order 11, so the waiting till then draws 12.
            QVERIFY(tx.commit());
        }
        // Joined before its error and theirs are read.
        other->join();
        QVERIFY2(other->error().isEmpty(), qPrintable(other->error()));
        QCOMPARE(mine, 11);
        QCOMPARE(theirs.load(), 12);
    }

    // A till stuck while it holds the order-number counter holds the others back for the lock timeout
    // only: the second till's draw then ends in the translated message, and its transaction keeps
    // nothing it wrote before. The test waits for the second till's failure, not for a time.
    void heldCounterEndsInTheMessage() {
        Db::Sql::exec(db(), S("delete from SOrder"));
        // Order 10 makes the first draw 11.
        InsertOrder(db(), 10);
        Db::Transaction tx(db());
        QCOMPARE(DBLogic::NextOrderNo(db(), 1), 11); // the counter row stays locked until tx ends
        // The second till first stores order 500 and then blocks on the counter. When the lock
        // timeout runs out, the draw throws a Db::SqlError, and tx2 is destroyed without commit.
        SecondTill other(m_t->path(), [](Db::Database& db2) {
            Db::Transaction tx2(db2);
            InsertOrder(db2, 500);
            DBLogic::NextOrderNo(db2, 1);
            tx2.commit();
        });
        // join returns only once the second till has failed, so the test never depends on a
        // wall-clock wait.
        other.join();
        QVERIFY2(other.error().startsWith(Db::LockTimeoutMessage()), qPrintable(other.error()));
        QVERIFY(tx.commit());
        // No order 500 remains, so the insert made before the failed draw was undone along with
        // tx2.
        QCOMPARE(Db::Sql::value(db(), S("select count(*) from SOrder where orderno = 500")).toInt(), 0);
        // The committed transaction only drew a number and stored no order, so the newest order is
        // still 10 and the next draw is 11 again.
        QCOMPARE(DBLogic::NextOrderNo(db(), 1), 11); // free again
    }

    // Keys come back from the insert itself: a newer row of another till is never taken for ours.
    void keysOfNewRowsOnTwoTills() {
        FakeOrderScreen screen;
        FakeOrderPrompts prompts;
        const int mineOrder = InsertOrder(db(), 1);
        const int theirOrder = InsertOrder(db(), 2);
        Db::Transaction tx(db());
        // A line is added to mineOrder inside the open transaction; mine is the new line's id.
        const int mine = POSUtils::AddToOrderById(db(), mineOrder, m_s.plain, true, 1, {}, {}, 0);
        std::atomic<int> theirs{0};
        std::atomic<int> theirCopy{0};
        // With no transaction of its own, the second till adds a line to the same order and then a
        // new order numbered 99. Both get keys newer than anything this till has made.
        SecondTill other(m_t->path(), [&](Db::Database& db2) {
            theirs = Db::Sql::insertReturning(db2,
                                              S("insert into MenuItem (orderid, itemid, qty, price, status) values "
                                                "(?, ?, 1, 1, 0) returning menuitemid"),
                                              {mineOrder, m_s.plain}, S("MENUITEMID"))
                         .toInt();
            theirCopy = InsertOrder(db2, 99);
        });
        other.join();
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        // The copy is made after the other till's newer SOrder row exists. So the copy's id has to
        // come from its own insert, not from the newest row in the table.
        const int copy = DBLogic::CopyOrder(db(), theirOrder);
        QVERIFY(tx.commit());
        QVERIFY(theirs > mine);
        QVERIFY(theirCopy > 0 && copy != theirCopy);
        // The other till's order still reads 99, so copying did not write into that row.
        QCOMPARE(Db::Sql::value(db(), S("select orderno from SOrder where orderid = ?"), {theirCopy.load()}).toInt(),
                 99);
        // theirOrder has no lines. The copy's zero lines show that no line, including the other
        // till's newer one on mineOrder, was copied into it.
        QCOMPARE(Db::Sql::value(db(), S("select count(*) from MenuItem where orderid = ?"), {copy}).toInt(), 0);
    }

    // A stored value of 100 is followed by 1 rather than 101, 37 is followed by 38, and a stored 0
    // behaves like no row.
    void shortNumbers_data() {
        QTest::addColumn<QString>("stored"); // empty: no row
        QTest::addColumn<int>("next");
        QTest::newRow("no row") << QString() << 1;
        QTest::newRow("100") << S("100") << 1;
        QTest::newRow("37") << S("37") << 38;
        QTest::newRow("after reset") << S("0") << 1;
    }
    void shortNumbers() {
        QFETCH(QString, stored);
        // Each data row starts from its own state; an empty stored value leaves no shortno row at
        // all.
        Db::Sql::exec(db(), S("delete from DbInfo where param = 'shortno'"));
        if (!stored.isEmpty())
            Db::Sql::exec(db(), S("insert into DbInfo (param, val) values ('shortno', ?)"), {stored});
        QTEST(DBLogic::NextShortNo(db()), "next");
        // The second draw must be stored back in DbInfo as text, equal to the number it returned.
        const int again = DBLogic::NextShortNo(db());
        QCOMPARE(DBLogic::GetDbInfo(db(), S("shortno")), QString::number(again));
        // After a reset, the next draw is 1 whatever was stored before.
        DBLogic::ResetShortNo(db());
        QCOMPARE(DBLogic::NextShortNo(db()), 1);
    }

    void twoTillsGetDifferentShortNumbers() {
        // The upsert works whether or not the shortno row exists. Seeding 5 makes the expected
        // draws 6 and 7.
        Db::Sql::exec(db(), S("update or insert into DbInfo (param, val) values ('shortno', '5') matching (param)"));
        std::atomic<int> theirs{0};
        std::unique_ptr<SecondTill> other;
        int mine = 0;
        LockWatch watch(Db::ParseLocation(m_t->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        {
            Db::Transaction tx(db());
            mine = DBLogic::NextShortNo(db());
            other = std::make_unique<SecondTill>(m_t->path(),
                                                 [&theirs](Db::Database& db2) { theirs = DBLogic::NextShortNo(db2); });
            // Here the blocked statement is the DbInfo update, not the update-or-insert seen for
            // order numbers.
            QVERIFY(watch.waitUntilBlocked(S("update DbInfo set val = val")));
            QVERIFY(!other->done());
            QVERIFY(tx.commit());
        }
        other->join();
        QVERIFY2(other->error().isEmpty(), qPrintable(other->error()));
        QCOMPARE(mine, 6);
        QCOMPARE(theirs.load(), 7);
    }

    // Values are bound, not pasted: a quote is stored as it is.
    void setDbInfoBindsValues() {
        // Makes sure the note row exists, so SetDbInfo has a row to update.
        Db::Sql::exec(db(), S("update or insert into DbInfo (param, val) values ('note', 'x') matching (param)"));
        DBLogic::SetDbInfo(db(), S("note"), S("it's'; delete from DbInfo; --"));
        QCOMPARE(DBLogic::GetDbInfo(db(), S("note")), S("it's'; delete from DbInfo; --"));
        // If the text had been run as SQL, its delete would have emptied DbInfo. More than one row
        // remains because the template holds other parameters.
        QVERIFY(Count(db(), S("select count(*) from DbInfo")) > 1);
    }

    void tickets() {
        FakeOrderPrompts prompts;
        // A type using series A, with a ticketcount of 100.
        const int type = Insert(db(),
                                S("insert into OrderType (name, series, ticketcount, calctax, calctax2, calctax3, "
                                  "calctax4, calctax5, calctax6, chargetips) values ('Bar', 'A', 100, '0', '0', "
                                  "'0', '0', '0', '0', '0') returning ordertypeid"),
                                {}, "ORDERTYPEID");
        // The type's sequence row starts with 99 as its last number.
        Db::Sql::exec(db(), S("insert into ordertypeseq (ordertypeid, series, firstno, lastno) values (?, 'A', 1, 99)"),
                      {type});
        QString series;
        // With the fourth argument true, the call returns the stored 99 and fills series with A.
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, true, 0), 99);
        QCOMPARE(series, S("A"));
        // The next draw gives 100. The one after gives 0 and posts the finished-series prompt, so
        // no ticket follows 100.
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, false, 0), 100);
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, false, 0), 0);
        QCOMPARE(prompts.errors, QStringList{S("Tickets in current series are finished. Please enter new series.")});
        // A new end-of-day site continues the series of any site.
        Db::Sql::exec(db(), S("update ordertypeseq set zsiteid = 4, lastno = 57 where ordertypeid = ?"), {type});
        // A draw for site 0 continues from site 4's row: 57 + 1 = 58.
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, false, 0), 58);
        // The newest sequence row is checked: the one with the highest ordertypeseqid.
        QSqlQuery q = Db::Sql::select(db(),
                                      S("select firstno, lastno, zsiteid from ordertypeseq where ordertypeid = ? "
                                        "order by ordertypeseqid desc"),
                                      {type});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 58);
        QCOMPARE(q.value(1).toInt(), 58);
        // The site-0 draw made a new row with 58 as both first and last number and no site,
        // instead of updating site 4's row.
        QVERIFY(q.value(2).isNull());
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, false, 4), 58); // site 4's own row: 57 + 1
        // An order type that does not exist gives 0 and the "not defined" prompt.
        QCOMPARE(DBLogic::NextTicketNo(db(), 999999, series, false, 0), 0);
        QCOMPARE(prompts.errors.last(), S("Order type is not defined."));
        // The default order type is the one with the smallest id.
        QCOMPARE(DBLogic::DefaultOrderTypeId(db()),
                 Db::Sql::value(db(), S("select min(ordertypeid) from OrderType")).toInt());
    }

    void twoTillsGetDifferentTickets() {
        FakeOrderPrompts prompts;
        // This type gets no ordertypeseq row beforehand, and its first draw still gives 1.
        const int type = Insert(db(),
                                S("insert into OrderType (name, series, ticketcount, calctax, calctax2, calctax3, "
                                  "calctax4, calctax5, calctax6, chargetips) values ('Bar', 'B', 100, '0', '0', "
                                  "'0', '0', '0', '0', '0') returning ordertypeid"),
                                {}, "ORDERTYPEID");
        QString series;
        QCOMPARE(DBLogic::NextTicketNo(db(), type, series, false, 0), 1);
        std::atomic<int> theirs{0};
        std::unique_ptr<SecondTill> other;
        int mine = 0;
        LockWatch watch(Db::ParseLocation(m_t->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        {
            Db::Transaction tx(db());
            // This till's draw, 2, holds its lock until tx commits.
            mine = DBLogic::NextTicketNo(db(), type, series, false, 0);
            other = std::make_unique<SecondTill>(m_t->path(), [&theirs, type](Db::Database& db2) {
                QString theirSeries;
                theirs = DBLogic::NextTicketNo(db2, type, theirSeries, false, 0);
            });
            // Ticket draws block on the same DbInfo update-or-insert as order-number draws.
            QVERIFY(watch.waitUntilBlocked(S("update or insert into DbInfo")));
            QVERIFY(!other->done());
            QVERIFY(tx.commit());
        }
        other->join();
        QVERIFY2(other->error().isEmpty(), qPrintable(other->error()));
        QCOMPARE(mine, 2);
        QCOMPARE(theirs.load(), 3);
    }

    // Statements prepared for a connection are made again for a reopened one and for a new connection
    // of the same name.
    void preparedStatementsFollowTheConnection() {
        // Order 41 makes each draw 42; nothing is stored between draws, so the expected value
        // never changes.
        InsertOrder(db(), 41);
        // In the second round, a new connection reuses the name of the one destroyed at the end of
        // the first round.
        for (int round = 0; round < 2; ++round) {
            Db::Database named(S("orders-named-connection"));
            QVERIFY(named.open(Db::ParseLocation(m_t->path())));
            QCOMPARE(DBLogic::NextOrderNo(named, 1), 42);
            // Closed and reopened on the same object, so the statements have to be prepared again
            // for the reopened connection.
            named.close();
            QVERIFY(named.open(Db::ParseLocation(m_t->path())));
            QCOMPARE(DBLogic::NextOrderNo(named, 1), 42);
        }
    }

    void invoiceNumbers() {
        const int order = InsertOrder(db(), 5);
        Db::Sql::exec(db(), S("update SOrder set refno = 'R0' where orderid = ?"), {order});
        // An empty reference argument leaves the stored refno R0 unchanged.
        DBLogic::SetOrderInvoiceNo(db(), order, S("INV-1"), QString());
        QSqlQuery q = Db::Sql::select(db(), S("select invno, refno from SOrder where orderid = ?"), {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), S("INV-1"));
        QCOMPARE(q.value(1).toString(), S("R0"));
        // A non-empty reference replaces refno.
        DBLogic::SetOrderInvoiceNo(db(), order, S("INV-2"), S("R2"));
        q = Db::Sql::select(db(), S("select invno, refno from SOrder where orderid = ?"), {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), S("R2"));
    }

    // A closed quote copied: a new closed order with the next order number, new line and modifier ids,
    // the same statuses, no tax-free flag.
    void copyOrder() {
        FakeOrderScreen screen;
        FakeOrderPrompts prompts;
        Db::Sql::exec(db(), S("delete from SOrder"));
        // A kind-1 order numbered 20 makes the copy's expected number 21.
        InsertOrder(db(), 20);
        // The source is a kind-0 quote numbered 5. The copy is read back with ordertype 1 and
        // number 21, so it follows the kind-1 series (20 + 1) and not the quote's.
        const int source = InsertOrder(db(), 5, 0);
        // Status, tax-free flag and totals are set so the checks can tell which of them the copy
        // carries over.
        Db::Sql::exec(db(),
                      S("update SOrder set status = 1, istaxfree = '1', total = 9.5, tax6 = 0.25 where orderid = ?"),
                      {source});
        // A withMods line with quantity 2 and price 3, followed by a plain line.
        const int line1 = POSUtils::AddToOrderById(db(), source, m_s.withMods, true, 2, {}, {}, 3);
        const int line2 = POSUtils::AddToOrderById(db(), source, m_s.plain, true, 1, {}, {}, 0);
        // Every line gets status 8; the copied lines must keep it.
        Db::Sql::exec(db(), S("update MenuItem set status = 8 where orderid = ?"), {source});
        // One modifier with quantity 2 on the first line; it must reappear under the first copied
        // line's new id.
        DBLogic::AddMenuMod(db(), line1, m_s.modifier, 2, 0.5);
        const int copy = DBLogic::CopyOrder(db(), source);
        QVERIFY(copy > 0 && copy != source);
        QSqlQuery q = Db::Sql::select(db(),
                                      S("select orderno, ordertype, status, istaxfree, total, tax6 from SOrder "
                                        "where orderid = ?"),
                                      {copy});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 21);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), S("0"));
        QCOMPARE(Db::DecimalValue(q.value(4)), 9.5);
        QCOMPARE(Db::DecimalValue(q.value(5)), 0.25);
        q = Db::Sql::select(db(),
                            S("select menuitemid, itemid, qty, status, price from MenuItem where orderid = ? order "
                              "by menuitemid"),
                            {copy});
        QVERIFY(q.next());
        const int copied1 = q.value(0).toInt();
        QVERIFY(copied1 != line1 && copied1 != line2);
        QCOMPARE(q.value(1).toInt(), m_s.withMods);
        QCOMPARE(q.value(2).toDouble(), 2.0);
        QCOMPARE(q.value(3).toInt(), 8);
        QCOMPARE(Db::DecimalValue(q.value(4)), 3.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), m_s.plain);
        QVERIFY(!q.next());
        QCOMPARE(Count(db(), S("select count(*) from MenuMod where menuitemid = ? and qty = 2"), {copied1}), 1);
        // A source id with no row gives 0 and raises the test's only error prompt.
        QCOMPARE(DBLogic::CopyOrder(db(), 999999), 0);
        QCOMPARE(prompts.errors.size(), 1);
    }

    // Deleting takes lines, modifier lines, payments and tips (not deposits) and logs it; a failed stock
    // reversal or a failed log row deletes nothing.
    void deleteOrder_data() {
        QTest::addColumn<int>("kind");
        // "stock" makes the fake stock reversal fail, "log" makes writing the log row fail, and an
        // empty value fails nothing.
        QTest::addColumn<QString>("failure"); // "", "stock", "log"
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("logged");
        // The expected log text is the event type and the message joined by a colon. The prefs
        // switch on exactly types 5 and 7, one for orders and one for quotes.
        QTest::newRow("order") << 1 << QString() << true << S("5:Deleted order # 31");
        QTest::newRow("quote") << 0 << QString() << true << S("7:Deleted quote # 31");
        QTest::newRow("stock reversal fails") << 1 << S("stock") << false << QString();
        QTest::newRow("log row fails") << 1 << S("log") << false << QString();
    }
    void deleteOrder() {
        QFETCH(int, kind);
        QFETCH(QString, failure);
        QFETCH(bool, deleted);
        QFETCH(QString, logged);
        Prefs p;
        p->UseWorkerLogging = true;
        p->WorkerLogggingEvents = S("5,7");
        p.apply();
        WorkerLog::TWorkerLog log(db());
        // The real worker log is installed for the delete, and the previous logger is put back
        // right after the call.
        Services::IWorkerLogger* previous = Services::SetWorkerLogger(&log);
        FakeOrderScreen screen;
        FakeOrderPrompts prompts;
        FakeOrderPosting posting;
        posting.failReversal = failure == S("stock");
        if (failure == S("log"))
            POSUtils::LogOn().CurrentWorkerId = 987654;
        const int order = InsertOrder(db(), 31, kind);
        // A second order with its own line must come through the delete untouched.
        const int other = InsertOrder(db(), 32, kind);
        const int line = POSUtils::AddToOrderById(db(), order, m_s.withMods, true, 1, {}, {}, 0);
        DBLogic::AddMenuMod(db(), line, m_s.modifier, 1, 0.5);
        POSUtils::AddToOrderById(db(), other, m_s.plain, true, 1, {}, {}, 0);
        // Three payment rows that differ only in paidforid. A successful delete leaves one of
        // them; a failed one leaves all three.
        for (int paidFor : {0, 1, 2})
            Db::Sql::exec(db(),
                          S("insert into OrderPmnt (orderid, payoptionid, paidforid, paid) select first 1 ?, "
                            "payoptionid, ?, 1 from PayOption"),
                          {order, paidFor});
        QCOMPARE(DBLogic::DeleteOrder(db(), order), deleted);
        Services::SetWorkerLogger(previous);
        const int orders = Count(db(), S("select count(*) from SOrder where orderid = ?"), {order});
        const int lines = Count(db(), S("select count(*) from MenuItem where orderid = ?"), {order});
        const int mods = Count(db(), S("select count(*) from MenuMod where menuitemid = ?"), {line});
        const int payments = Count(db(), S("select count(*) from OrderPmnt where orderid = ?"), {order});
        QCOMPARE(orders, deleted ? 0 : 1);
        QCOMPARE(lines, deleted ? 0 : 1);
        QCOMPARE(mods, deleted ? 0 : 1);
        QCOMPARE(payments, deleted ? 1 : 3);
        QCOMPARE(Count(db(), S("select count(*) from MenuItem where orderid = ?"), {other}), 1);
        // A failed delete shows exactly one error prompt; a successful one shows none.
        QCOMPARE(prompts.errors.size(), deleted ? 0 : 1);
        if (deleted) {
            // A successful delete reverses stock once for this order and records one account move,
            // for the order with 0.
            QCOMPARE(posting.reversed, QList<int>{order});
            QCOMPARE(posting.accountMoves, (QList<std::pair<int, int>>{{order, 0}}));
            QSqlQuery q = Db::Sql::select(db(), S("select eventtype, msg from WorkerLog"));
            QVERIFY(q.next());
            QCOMPARE(QString::number(q.value(0).toInt()) + S(":") + q.value(1).toString(), logged);
        }
    }

    void billLinesText_data() {
        QTest::addColumn<bool>("billMode");
        QTest::addColumn<bool>("onlyNew");
        QTest::addColumn<bool>("allPrinters");
        QTest::addColumn<bool>("byCategory");
        QTest::addColumn<QString>("tail");
        // Only endings are compared, so the text before each tail goes unchecked. In bill mode,
        // onlyNew adds no status filter.
        QTest::newRow("bill") << true << true << false << false
                              << S(" LEFT JOIN OrderTag on SOrder.ordertagid=OrderTag.ordertagid  WHERE "
                                   "(SOrder.orderid=:orderid) ORDER BY MenuItem.menuitemid;");
        QTest::newRow("bill by category") << true << false << true << true
                                          << S(" WHERE (SOrder.orderid=:orderid) ORDER BY Item.itemcatid, "
                                               "MenuItem.menuitemid;");
        // Only the notification query for one printer filters on the printer id passed in (6) and,
        // with onlyNew, on status 0.
        QTest::newRow("notification, one printer, new lines")
            << false << true << false << false
            << S("SOrder.orderid INNER JOIN NPrinter ON NPrinter.nprinterid = ItemCat.nprinterid LEFT JOIN OrderTag on "
                 "SOrder.ordertagid=OrderTag.ordertagid  WHERE (SOrder.orderid=:orderid) and (NPrinter.nprinterid = 6) "
                 "and (MenuItem.status = 0) ORDER BY MenuItem.menuitemid;");
        QTest::newRow("notification, all printers")
            << false << false << true << false
            << S("SOrder.orderid LEFT JOIN OrderTag on SOrder.ordertagid=OrderTag.ordertagid  WHERE "
                 "(SOrder.orderid=:orderid) ORDER BY MenuItem.menuitemid;");
    }
    void billLinesText() {
        QFETCH(bool, billMode);
        QFETCH(bool, onlyNew);
        QFETCH(bool, allPrinters);
        QFETCH(bool, byCategory);
        QFETCH(QString, tail);
        // The printer id 6 shows up only in the tail of the one-printer notification row.
        const QString sql = DBLogic::SOItemsSql(billMode, onlyNew, allPrinters, byCategory, 6);
        QVERIFY2(sql.endsWith(tail), qPrintable(sql));
    }

    void openBillLines() {
        FakeOrderScreen screen;
        DataModule dm;
        // The data module connects to the same database copy, and ScopedDataModule makes it the
        // one OpenSOItems fills.
        QVERIFY(dm.Connect(Db::ParseLocation(m_t->path())));
        ScopedDataModule scope(dm);
        const int order = InsertOrder(db(), 3);
        const int first = POSUtils::AddToOrderById(db(), order, m_s.withMods, true, 1, {}, {}, 0);
        DBLogic::AddMenuMod(db(), first, m_s.modifier, 1, 0.5);
        POSUtils::AddToOrderById(db(), order, m_s.plain, true, 1, {}, {}, 0);
        // Opens in bill mode. Both lines come back in line-id order, starting with the line that
        // has a modifier, and tblOrderMod holds that modifier.
        DBLogic::OpenSOItems(true, order, false, false, false);
        QCOMPARE(dm.qryBill.recordCount(), 2);
        QVERIFY(dm.qryBill.first());
        QCOMPARE(dm.qryBill.value(S("menuitemid")).toInt(), first);
        QCOMPARE(dm.tblOrderMod.recordCount(), 1);
        // The notification query for new lines on all printers, grouped by category, still returns
        // both lines just added.
        DBLogic::OpenSOItems(false, order, true, true, true);
        QCOMPARE(dm.qryBill.recordCount(), 2);
    }
};

// Runs the tests without a GUI. The .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(TestOrderNumbers)
#include "tst_ordernumbers.moc"
