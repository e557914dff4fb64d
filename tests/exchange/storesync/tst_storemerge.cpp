// The merge of a branch store's database into this one, on two copies of the template database.

#include "core/db/Sql.h"
#include "exchange/storesync/StoreMerge.h"
#include "exchange/storesync/StoreSyncRun.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreSync;

namespace {

// Builds a timestamp at a whole hour, noon by default, on the given day of one fixed month, so
// that tests can order orders by day alone: at(9) comes before at(10), and at(10, 8) comes before
// at(10).
QDateTime at(int day, int hour = 12) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// Appends " returning <key>" to the insert and reads that column back as the new key, so an insert
// of ('Branch stock') with key "stocklocid" yields the stock location's key in the database it
// went into.
int insertKey(Db::Database& db, const QString& sql, const Db::Params& params, const QString& key) {
    return Db::Sql::insertReturning(db, sql + QStringLiteral(" returning ") + key, params, key).toInt();
}

// The table name is pasted into the SQL as it stands, so it is only called with the fixed table
// names of these tests.
int count(Db::Database& db, const QString& table) {
    return Db::Sql::value(db, QStringLiteral("select count(*) from ") + table).toInt();
}

QVariant valueOf(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    return Db::Sql::value(db, sql, params);
}

// The store and the head office, each a copy of the template. The head office has rows of its own first,
// so that its keys differ from the store's: a key taken over unmapped would point at the wrong row.
class Shops {
public:
    Shops() {
        // If either copy could not be made, no rows are written and every key stays 0; each test
        // checks ok() before it relies on them.
        if (!own.ok() || !store.ok())
            return;
        // These rows and the two categories below are never matched by the store's rows; they only
        // move this database's key sequences ahead.
        for (const char* name : {"Back room", "Cellar", "Garage"})
            Db::Sql::exec(own.db(), QStringLiteral("insert into stockloc (name) values (?)"),
                          {QString::fromLatin1(name)});
        for (const char* name : {"Drinks", "Desserts"})
            Db::Sql::exec(own.db(), QStringLiteral("insert into itemcat (name) values (?)"),
                          {QString::fromLatin1(name)});
        // Hall refers to stock location key 1 directly, so it depends on the template already
        // holding a row with that key.
        ownHall = insertKey(own.db(), QStringLiteral("insert into salesloc (name, stocklocid) values ('Hall', 1)"), {},
                            QStringLiteral("saleslocid"));
        // HQ-1 is this database's till at Hall; the workstation and import-point tests use it as
        // the till that sits outside Branch.
        ownTill = insertKey(own.db(), QStringLiteral("insert into workstation (name, saleslocid) values ('HQ-1', ?)"),
                            {ownHall}, QStringLiteral("workstationid"));
        // The store: its own location, till, cashier, category, item and pay option.
        storeStock = insertKey(store.db(), QStringLiteral("insert into stockloc (name) values ('Branch stock')"), {},
                               QStringLiteral("stocklocid"));
        // The store's rows form a chain (stock location, sales location, till) so the merge has to
        // map each reference to the key the row gets here.
        storeSales =
            insertKey(store.db(), QStringLiteral("insert into salesloc (name, stocklocid) values ('Branch', ?)"),
                      {storeStock}, QStringLiteral("saleslocid"));
        storeTill =
            insertKey(store.db(), QStringLiteral("insert into workstation (name, saleslocid) values ('BR-1', ?)"),
                      {storeSales}, QStringLiteral("workstationid"));
        storeWorker = insertKey(store.db(),
                                QStringLiteral("insert into worker (login, fname, lname) values ('kim', 'Kim', 'Lee')"),
                                {}, QStringLiteral("workerid"));
        // btcolor and alias are set so the test can check that these columns come over with the
        // category.
        storeCat = insertKey(store.db(),
                             QStringLiteral("insert into itemcat (name, btcolor, alias) values "
                                            "('Soups', 255, 'soup')"),
                             {}, QStringLiteral("itemcatid"));
        storeItem = insertKey(store.db(),
                              QStringLiteral("insert into item (name, itemcatid, price, code, note) values "
                                             "('Tomato soup', ?, 4.3750, 'S1', 'hot')"),
                              {storeCat}, QStringLiteral("itemid"));
        storeVoucher = insertKey(store.db(), QStringLiteral("insert into payoption (name) values ('Voucher')"), {},
                                 QStringLiteral("payoptionid"));
    }

    bool ok() const { return own.ok() && store.ok(); }

    // Order numbers count up from 500, so the first order a test creates is 501 and the second
    // 502. The end time is ten minutes after the start, and subtotal equals total. A till or
    // worker of 0 stands for the store's own BR-1 and kim.
    int storeOrder(const QDateTime& sdate, const QString& total, int till = 0, int worker = 0) {
        return insertKey(
            store.db(),
            QStringLiteral("insert into sorder (orderno, ordertype, status, sdate, edate, total, subtotal, "
                           "tax, workstationid, workerid, invno) values (?, 1, 3, ?, ?, ?, ?, 0.1250, ?, "
                           "?, 'INV-7')"),
            {++m_orderNo, sdate, sdate.addSecs(600), total, total, till ? till : storeTill,
             worker ? worker : storeWorker},
            QStringLiteral("orderid"));
    }
    // Cost and status are fixed values, so the import test can check them on either line.
    void storeLine(int orderId, int itemId, double qty, const QString& price) {
        Db::Sql::exec(store.db(),
                      QStringLiteral("insert into menuitem (orderid, itemid, qty, price, cost, status) values "
                                     "(?, ?, ?, ?, 1.2345, 2)"),
                      {orderId, itemId, qty, price});
    }
    // Net equals paid and change is 0. Every payment carries the same end time, at(20), whatever
    // the order's own date is.
    void storePayment(int orderId, int payOptionId, const QString& paid) {
        Db::Sql::exec(store.db(),
                      QStringLiteral("insert into orderpmnt (orderid, payoptionid, workstationid, workerid, paid, net, "
                                     "change, status, paidforid, edate) values (?, ?, ?, ?, ?, ?, 0, 3, 0, ?)"),
                      {orderId, payOptionId, storeTill, storeWorker, paid, paid, at(20)});
    }

    TestSupport::TemplateCopy own;
    TestSupport::TemplateCopy store;
    int ownHall = 0, ownTill = 0;
    int storeStock = 0, storeSales = 0, storeTill = 0, storeWorker = 0, storeCat = 0, storeItem = 0, storeVoucher = 0;

private:
    // Pre-incremented in storeOrder, so 500 itself is never used as an order number.
    int m_orderNo = 500;
};

// The merge always writes into shops.own and reads from shops.store. The counts are copied out
// after Run only when the caller asks for them, so one Counts can be reused across runs and holds
// the last run's figures.
Outcome merge(Shops& shops, QString* error = nullptr, const Hooks& hooks = {}, Counts* added = nullptr) {
    TStoreMerge m(shops.own.db(), shops.store.db());
    const Outcome outcome = m.Run(hooks, error);
    if (added)
        *added = m.Added();
    return outcome;
}

// Rows of this database that a failed or stopped run must leave as they were.
QList<int> tableCounts(Db::Database& db) {
    // The tables come in a fixed order, so two snapshots compare position by position and any
    // changed table shows up.
    QList<int> counts;
    for (const char* t : {"stockloc", "salesloc", "worker", "workstation", "rtable", "itemcat", "item", "payoption",
                          "sorder", "menuitem", "orderpmnt"})
        counts << count(db, QString::fromLatin1(t));
    return counts;
}

} // namespace

class TestStoreMerge : public QObject {
    Q_OBJECT

private slots:
    void addsWhatThisDatabaseLacksWithItsOwnKeys();
    void matchesExactlyAndSkipsEmptyKeys();
    void knownWorkstationMovesToTheStoresSalesLocation();
    void importsOrdersWithLinesAndPaymentsMapped();
    void importPoint_data();
    void importPoint();
    void runningAgainImportsOnlyLaterOrders();
    void failureKeepsNothing();
    void stoppedRunKeepsNothing();
    void storeWithoutSalesLocationKeepsNothing();
    void orderProgressEveryHundredOrders();
    void runnerOpensBothDatabasesItself();
    void sameDatabaseFile();
};

void TestStoreMerge::addsWhatThisDatabaseLacksWithItsOwnKeys() {
    Shops shops;
    QVERIFY2(shops.ok(), qPrintable(shops.own.error() + shops.store.error()));
    // An item in a category this database lacks brings the category first.
    QString error;
    Counts added;
    QCOMPARE(merge(shops, &error, {}, &added), Outcome::Done);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Db::Database& own = shops.own.db();

    const int stock = valueOf(own, QStringLiteral("select stocklocid from stockloc where name='Branch stock'")).toInt();
    QVERIFY(stock > 0);
    // The store's rows land under keys of this database, which differ because of the rows it was
    // seeded with.
    QVERIFY(stock != shops.storeStock);
    // The new sales location points at the mapped stock key, not the store's raw one.
    QCOMPARE(valueOf(own, QStringLiteral("select stocklocid from salesloc where name='Branch'")).toInt(), stock);
    const int sales = valueOf(own, QStringLiteral("select saleslocid from salesloc where name='Branch'")).toInt();
    QCOMPARE(valueOf(own, QStringLiteral("select saleslocid from workstation where name='BR-1'")).toInt(), sales);

    const int cat = valueOf(own, QStringLiteral("select itemcatid from itemcat where name='Soups'")).toInt();
    QVERIFY(cat != shops.storeCat);
    QCOMPARE(valueOf(own, QStringLiteral("select btcolor from itemcat where itemcatid=?"), {cat}).toInt(), 255);
    QCOMPARE(valueOf(own, QStringLiteral("select alias from itemcat where itemcatid=?"), {cat}).toString(),
             QStringLiteral("soup"));
    QSqlQuery item = Db::Sql::select(own, QStringLiteral("select itemcatid, price, code, note from item "
                                                         "where name='Tomato soup'"));
    QVERIFY(item.next());
    QCOMPARE(item.value(0).toInt(), cat);
    QCOMPARE(Db::DecimalValue(item.value(1)), 4.375);
    QCOMPARE(item.value(2).toString(), QStringLiteral("S1"));
    QCOMPARE(item.value(3).toString(), QStringLiteral("hot"));

    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from worker where login='kim' and fname='Kim' "
                                         "and lname='Lee'"))
                 .toInt(),
             1);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from payoption where name='Voucher'")).toInt(), 1);
    // The template's own rows (Main, admin, Cash ...) were known by name already.
    QCOMPARE(added.stockLocs, 1);
    QCOMPARE(added.salesLocs, 1);
    QCOMPARE(added.workers, 1);
    QCOMPARE(added.workstations, 1);
    QCOMPARE(added.itemCats, 1);
    QCOMPARE(added.items, 1);
    QCOMPARE(added.payOptions, 1);
}

void TestStoreMerge::matchesExactlyAndSkipsEmptyKeys() {
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& store = shops.store.db();
    Db::Database& own = shops.own.db();
    // Known login with other names: not added. Empty logins, codes and pay option names: never added.
    Db::Sql::exec(store,
                  QStringLiteral("insert into worker (login, fname, lname) values ('admin', 'Other', 'Person')"));
    // One row has an empty login and the next has no login at all; the check below uses coalesce
    // so both count as empty.
    Db::Sql::exec(store, QStringLiteral("insert into worker (login, fname) values ('', 'Nobody')"));
    Db::Sql::exec(store, QStringLiteral("insert into worker (fname) values ('Nobody either')"));
    // T1 is new, the empty and missing codes are skipped, and T2 exists on both sides, so the
    // table ends with T2 and T1: two rows, one added.
    Db::Sql::exec(store, QStringLiteral("insert into rtable (code) values ('T1')"));
    Db::Sql::exec(store, QStringLiteral("insert into rtable (code) values ('')"));
    Db::Sql::exec(store, QStringLiteral("insert into rtable (posleft) values (5)"));
    Db::Sql::exec(own, QStringLiteral("insert into rtable (code) values ('T2')"));
    Db::Sql::exec(store, QStringLiteral("insert into rtable (code) values ('T2')"));
    Db::Sql::exec(store, QStringLiteral("insert into payoption (name) values ('')"));
    // Two new pay options of one name both come; a name differing only in case is another name.
    Db::Sql::exec(store, QStringLiteral("insert into payoption (name) values ('Coupon')"));
    Db::Sql::exec(store, QStringLiteral("insert into payoption (name) values ('Coupon')"));
    // The template's Cash (key 1, see the import test) differs from this 'cash' only in case, so
    // 'cash' is added.
    Db::Sql::exec(store, QStringLiteral("insert into payoption (name) values ('cash')"));
    // An item known by name stays as it is, whatever the store says of it.
    Db::Sql::exec(own, QStringLiteral("insert into item (name, price) values ('Tomato soup', 9)"));

    Counts added;
    QString error;
    QCOMPARE(merge(shops, &error, {}, &added), Outcome::Done);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from worker where login='admin'")).toInt(), 1);
    // The known login keeps this database's first name, not the store's 'Other'.
    QCOMPARE(valueOf(own, QStringLiteral("select fname from worker where login='admin'")).toString(),
             QStringLiteral("Admin"));
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from worker where coalesce(login, '')=''")).toInt(), 0);
    QCOMPARE(added.workers, 1); // kim
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from rtable")).toInt(), 2);
    QCOMPARE(added.tables, 1);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from payoption where name='Coupon'")).toInt(), 2);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from payoption where name='cash'")).toInt(), 1);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from payoption where name=''")).toInt(), 0);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from item where name='Tomato soup'")).toInt(), 1);
    QCOMPARE(Db::DecimalValue(valueOf(own, QStringLiteral("select price from item where name='Tomato soup'"))), 9.0);
}

void TestStoreMerge::knownWorkstationMovesToTheStoresSalesLocation() {
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& store = shops.store.db();
    Db::Database& own = shops.own.db();
    // HQ-1 is at the store too, in Branch: here it moves to this database's Branch. HQ-2 has no sales
    // location at the store: it keeps the one it has here.
    Db::Sql::exec(store, QStringLiteral("insert into workstation (name, saleslocid) values ('HQ-1', ?)"),
                  {shops.storeSales});
    const int hq2 = insertKey(own, QStringLiteral("insert into workstation (name, saleslocid) values ('HQ-2', ?)"),
                              {shops.ownHall}, QStringLiteral("workstationid"));
    // HQ-2 has a null sales location at the store, which is the case that leaves it at Hall.
    Db::Sql::exec(store, QStringLiteral("insert into workstation (name) values ('HQ-2')"));

    Counts added;
    QString error;
    QCOMPARE(merge(shops, &error, {}, &added), Outcome::Done);
    const int branch = valueOf(own, QStringLiteral("select saleslocid from salesloc where name='Branch'")).toInt();
    QCOMPARE(valueOf(own, QStringLiteral("select saleslocid from workstation where workstationid=?"), {shops.ownTill})
                 .toInt(),
             branch);
    QCOMPARE(valueOf(own, QStringLiteral("select saleslocid from workstation where workstationid=?"), {hq2}).toInt(),
             shops.ownHall);
    QCOMPARE(valueOf(own, QStringLiteral("select count(*) from workstation where name in ('HQ-1', 'HQ-2')")).toInt(),
             2);
    // Only HQ-1 moves: HQ-2 is not counted, and BR-1 is added, not moved.
    QCOMPARE(added.movedWorkstations, 1);
    QCOMPARE(added.workstations, 1); // BR-1
}

void TestStoreMerge::importsOrdersWithLinesAndPaymentsMapped() {
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& store = shops.store.db();
    Db::Database& own = shops.own.db();
    // An item without a category row takes no part in the items; its line arrives without an item.
    const int loose = insertKey(store, QStringLiteral("insert into item (name, price) values ('Loose item', 1)"), {},
                                QStringLiteral("itemid"));
    const int order = shops.storeOrder(at(10), QStringLiteral("12.3456"));
    shops.storeLine(order, shops.storeItem, 2, QStringLiteral("4.3750"));
    shops.storeLine(order, loose, 1, QStringLiteral("3.5931"));
    shops.storePayment(order, shops.storeVoucher, QStringLiteral("10.0000"));
    // Payment option 1 at the store is matched here by name, as Cash, rather than by key.
    shops.storePayment(order, 1, QStringLiteral("2.3456"));
    // Orders without a workstation or worker row take no part.
    const int ghostWorker =
        insertKey(store, QStringLiteral("insert into worker (login) values ('ghost')"), {}, QStringLiteral("workerid"));
    // The second order names the ghost worker, and the deletion below leaves it pointing at no
    // worker row, so only the first order is imported.
    shops.storeOrder(at(11), QStringLiteral("1"), 0, ghostWorker);
    Db::Sql::exec(store, QStringLiteral("delete from worker where workerid=?"), {ghostWorker});

    Counts added;
    QString error;
    QCOMPARE(merge(shops, &error, {}, &added), Outcome::Done);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(added.orders, 1);
    QCOMPARE(added.lines, 2);
    QCOMPARE(added.payments, 2);

    const int till = valueOf(own, QStringLiteral("select workstationid from workstation where name='BR-1'")).toInt();
    const int kim = valueOf(own, QStringLiteral("select workerid from worker where login='kim'")).toInt();
    const int soup = valueOf(own, QStringLiteral("select itemid from item where name='Tomato soup'")).toInt();
    const int voucher = valueOf(own, QStringLiteral("select payoptionid from payoption where name='Voucher'")).toInt();
    QSqlQuery o = Db::Sql::select(own, QStringLiteral("select orderid, orderno, total, tax, sdate, workstationid, "
                                                      "workerid, invno, status from sorder"));
    QVERIFY(o.next());
    const int newOrder = o.value(0).toInt();
    // The order keeps the store's number (501) while its key is new.
    QCOMPARE(o.value(1).toInt(), 501);
    QCOMPARE(Db::DecimalValue(o.value(2)), 12.3456);
    QCOMPARE(Db::DecimalValue(o.value(3)), 0.125);
    QCOMPARE(o.value(4).toDateTime(), at(10));
    QCOMPARE(o.value(5).toInt(), till);
    QCOMPARE(o.value(6).toInt(), kim);
    QCOMPARE(o.value(7).toString(), QStringLiteral("INV-7"));
    QCOMPARE(o.value(8).toInt(), 3);
    QVERIFY(!o.next());

    QSqlQuery l = Db::Sql::select(own,
                                  QStringLiteral("select itemid, qty, price, cost, status from menuitem "
                                                 "where orderid=? order by menuitemid"),
                                  {newOrder});
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toInt(), soup);
    QCOMPARE(l.value(1).toDouble(), 2.0);
    QCOMPARE(Db::DecimalValue(l.value(2)), 4.375);
    QCOMPARE(Db::DecimalValue(l.value(3)), 1.2345);
    QCOMPARE(l.value(4).toInt(), 2);
    QVERIFY(l.next());
    QVERIFY(l.value(0).isNull());
    QCOMPARE(Db::DecimalValue(l.value(2)), 3.5931);

    QSqlQuery p = Db::Sql::select(own,
                                  QStringLiteral("select payoptionid, paid, workstationid, workerid, status, "
                                                 "zdrawerid from orderpmnt where orderid=? order by orderpmntid"),
                                  {newOrder});
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toInt(), voucher);
    QCOMPARE(Db::DecimalValue(p.value(1)), 10.0);
    QCOMPARE(p.value(2).toInt(), till);
    QCOMPARE(p.value(3).toInt(), kim);
    QCOMPARE(p.value(4).toInt(), 3);
    // The payment arrives with no drawer.
    QVERIFY(p.value(5).isNull());
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toInt(), 1); // Cash, known by name
    QVERIFY(!p.next());
}

void TestStoreMerge::importPoint_data() {
    QTest::addColumn<bool>("ownOrder");
    QTest::addColumn<QList<int>>("storeDays");
    QTest::addColumn<int>("imported");
    // This database's newest order at a till of the store's sales location was started on day 10.
    QTest::newRow("no own order: everything") << false << QList<int>{1, 10, 20} << 3;
    // Days 1 and 9 are before day 10 and are skipped; days 11 and 20 are imported, giving 2.
    QTest::newRow("only later orders") << true << QList<int>{1, 9, 11, 20} << 2;
    // A store order started on day 10 is not strictly later than the own one, so nothing is
    // imported.
    QTest::newRow("same start is not later") << true << QList<int>{10} << 0;
}

void TestStoreMerge::importPoint() {
    QFETCH(bool, ownOrder);
    QFETCH(QList<int>, storeDays);
    QFETCH(int, imported);
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& own = shops.own.db();
    // Own Branch and BR-9 exist before the merge, so the store's Branch is matched by name to this
    // row and its till set includes BR-9.
    const int branch = insertKey(own, QStringLiteral("insert into salesloc (name) values ('Branch')"), {},
                                 QStringLiteral("saleslocid"));
    const int till = insertKey(own, QStringLiteral("insert into workstation (name, saleslocid) values ('BR-9', ?)"),
                               {branch}, QStringLiteral("workstationid"));
    if (ownOrder) {
        // An older order with a higher start elsewhere does not count; the newest by key at Branch does.
        Db::Sql::exec(own, QStringLiteral("insert into sorder (ordertype, sdate, workstationid) values (1, ?, ?)"),
                      {at(25), shops.ownTill});
        Db::Sql::exec(own, QStringLiteral("insert into sorder (ordertype, sdate, workstationid) values (1, ?, ?)"),
                      {at(10), till});
    }
    for (int day : storeDays)
        shops.storeOrder(at(day), QStringLiteral("1"));
    Counts added;
    QCOMPARE(merge(shops, nullptr, {}, &added), Outcome::Done);
    QCOMPARE(added.orders, imported);
}

void TestStoreMerge::runningAgainImportsOnlyLaterOrders() {
    Shops shops;
    QVERIFY(shops.ok());
    shops.storeOrder(at(1), QStringLiteral("1"));
    shops.storeOrder(at(2), QStringLiteral("2"));
    Counts added;
    QCOMPARE(merge(shops, nullptr, {}, &added), Outcome::Done);
    QCOMPARE(added.orders, 2);
    // After the first run the newest order at Branch starts on day 2, so the second run finds
    // nothing later. Equal counts show the catalogue rows are not added twice either.
    const QList<int> afterFirst = tableCounts(shops.own.db());
    QCOMPARE(merge(shops, nullptr, {}, &added), Outcome::Done);
    QCOMPARE(added.orders, 0);
    QCOMPARE(tableCounts(shops.own.db()), afterFirst);
    // Day 3 is later than day 2, so only this order is imported by the third run.
    shops.storeOrder(at(3), QStringLiteral("3"));
    QCOMPARE(merge(shops, nullptr, {}, &added), Outcome::Done);
    QCOMPARE(added.orders, 1);
    QCOMPARE(count(shops.own.db(), QStringLiteral("sorder")), 3);
}

void TestStoreMerge::failureKeepsNothing() {
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& own = shops.own.db();
    // The second store order cannot be written here: the first, and every row of the earlier stages, go too.
    Db::Sql::exec(own, QStringLiteral("alter table sorder add constraint ck_test_orderno check (orderno <> 502)"));
    shops.storeOrder(at(1), QStringLiteral("1"));
    shops.storeOrder(at(2), QStringLiteral("2"));
    const QList<int> before = tableCounts(own);
    // The store's HQ-1 at Branch would move this till; comparing its sales location afterwards
    // shows the move was undone along with the inserts.
    const QVariant tillPlace = valueOf(own, QStringLiteral("select saleslocid from workstation where name='HQ-1'"));
    Db::Sql::exec(shops.store.db(), QStringLiteral("insert into workstation (name, saleslocid) values ('HQ-1', ?)"),
                  {shops.storeSales});

    QString error;
    Counts added;
    QCOMPARE(merge(shops, &error, {}, &added), Outcome::Failed);
    // The constraint's name is compared without case, since the database may report it in upper
    // case.
    QVERIFY2(error.contains(QStringLiteral("CK_TEST_ORDERNO"), Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(tableCounts(own), before);
    QCOMPARE(valueOf(own, QStringLiteral("select saleslocid from workstation where name='HQ-1'")), tillPlace);
    QCOMPARE(added.orders, 0);
    // The connection is usable afterwards.
    QCOMPARE(count(own, QStringLiteral("sorder")), 0);
}

void TestStoreMerge::stoppedRunKeepsNothing() {
    Shops shops;
    QVERIFY(shops.ok());
    shops.storeOrder(at(1), QStringLiteral("1"));
    const QList<int> before = tableCounts(shops.own.db());
    int stages = 0;
    Hooks hooks;
    hooks.stageDone = [&](int stage) { stages = stage; };
    // A stop is asked for only once stageDone has reported stage 4, and stages staying at 4 shows
    // no later stage was reported.
    hooks.stopRequested = [&] { return stages >= 4; };
    QCOMPARE(merge(shops, nullptr, hooks), Outcome::Stopped);
    QCOMPARE(stages, 4);
    QCOMPARE(tableCounts(shops.own.db()), before);
}

void TestStoreMerge::storeWithoutSalesLocationKeepsNothing() {
    Shops shops;
    QVERIFY(shops.ok());
    Db::Database& store = shops.store.db();
    // The store's workstations are first cleared of their sales location, so none points at a
    // sales location once all are deleted.
    Db::Sql::exec(store, QStringLiteral("update workstation set saleslocid=null"));
    Db::Sql::exec(store, QStringLiteral("delete from salesloc"));
    const QList<int> before = tableCounts(shops.own.db());
    QList<int> stages;
    Hooks hooks;
    hooks.stageDone = [&](int stage) { stages << stage; };
    QCOMPARE(merge(shops, nullptr, hooks), Outcome::NoSalesLocation);
    // All eight stages are reported before the run ends with NoSalesLocation, and this database is
    // left unchanged.
    QCOMPARE(stages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(tableCounts(shops.own.db()), before);
}

void TestStoreMerge::orderProgressEveryHundredOrders() {
    Shops shops;
    QVERIFY(shops.ok());
    {
        // 250 orders one minute apart starting at day 1, numbered 0 to 249, at the store's till
        // and worker.
        Db::Statement insert(shops.store.db(),
                             QStringLiteral("insert into sorder (orderno, ordertype, sdate, workstationid, workerid) "
                                            "values (?, 1, ?, ?, ?)"));
        for (int i = 0; i < 250; ++i)
            insert.exec({i, at(1).addSecs(60 * i), shops.storeTill, shops.storeWorker});
    }
    QList<QPair<int, int>> seen;
    QList<int> stages;
    Hooks hooks;
    hooks.orderProgress = [&](int row, int total) {
        seen.append({row, total});
        return true;
    };
    hooks.stageDone = [&](int stage) { stages << stage; };
    Counts added;
    QCOMPARE(merge(shops, nullptr, hooks, &added), Outcome::Done);
    QCOMPARE(added.orders, 250);
    // Progress is reported at 100 and 200 of 250; there is no report for the final 250.
    QCOMPARE(seen, (QList<QPair<int, int>>{{100, 250}, {200, 250}}));
    QCOMPARE(stages.size(), kStageCount);
    QCOMPARE(stages.last(), kStageCount);
    // Order numbers came over in the store's order.
    QCOMPARE(
        valueOf(shops.own.db(), QStringLiteral("select first 1 orderno from sorder order by orderid desc")).toInt(),
        249);
}

void TestStoreMerge::runnerOpensBothDatabasesItself() {
    Shops shops;
    QVERIFY(shops.ok());
    shops.storeOrder(at(1), QStringLiteral("1"));
    const QString storePath = shops.store.path();
    // The store's connection in this process is closed, so the run must open the file by its path.
    shops.store.db().close();
    {
        // The run gets only the location, credentials and path, not this process's connections.
        TStoreSyncRun run(shops.own.db().location(), shops.own.db().credentials(), storePath);
        QSignalSpy stages(&run, &TStoreSyncRun::stageDone);
        QSignalSpy finished(&run, &TStoreSyncRun::runFinished);
        run.start();
        run.wait();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(run.Result(), Outcome::Done);
        QCOMPARE(run.Added().orders, 1);
        QCOMPARE(stages.count(), kStageCount);
    }
    // Committed on the run's own connection: this one sees it.
    QCOMPARE(count(shops.own.db(), QStringLiteral("sorder")), 1);

    // A file that is not a database is refused before anything is done.
    const QString notDb = shops.own.dirPath() + QStringLiteral("/notes.fdb");
    // A file holding plain text, so it exists but cannot be opened as a database.
    QFile f(notDb);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    TStoreSyncRun bad(shops.own.db().location(), shops.own.db().credentials(), notDb);
    bad.start();
    bad.wait();
    QCOMPARE(bad.Result(), Outcome::StoreNotOpened);
    QVERIFY(!bad.Error().isEmpty());
}

void TestStoreMerge::sameDatabaseFile() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.fdb"));
    // Only a.fdb is created; b.fdb never exists.
    QFile(a).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(a, dir.filePath(QStringLiteral("link.fdb"))));
    // A path through "/./" and a symbolic link both name the same file as a.
    QVERIFY(SameDatabaseFile(a, dir.path() + QStringLiteral("/./a.fdb")));
    QVERIFY(SameDatabaseFile(a, dir.filePath(QStringLiteral("link.fdb"))));
    QVERIFY(!SameDatabaseFile(a, dir.filePath(QStringLiteral("b.fdb"))));
}

QTEST_MAIN(TestStoreMerge)
#include "tst_storemerge.moc"
