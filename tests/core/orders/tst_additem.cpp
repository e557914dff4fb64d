/*
 * Tests DBLogic::AddItemToOrder, which adds an item to the order shown on the screen, against a
 * fresh seeded database copy for each test. init builds the scoped fixtures in order: log on as
 * the admin at workstation 1, flavour 1, preferences, a fake order screen, fake prompts, fake
 * stock and a worker log installed as the logger. cleanup undoes them in reverse. Tests steer the
 * add by setting fields on the fakes, such as canChange, serial, expiry, worker or price, and then
 * check the returned line id (-1 when nothing was added), the MenuItem rows and the prompts and
 * refreshes the fakes recorded.
 */
#include "OrderSeed.h"

#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/orders/AddItem.h"
#include "core/orders/OrderLines.h"
#include "core/state/Flavour.h"
#include "core/worklog/WorkerLog.h"
#include "support/OrderFakes.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace OrderSeed;
using namespace TestSupport;

namespace {

// Counts clock-in requests; the constructor installs it through Services::SetClockIn and the
// destructor puts back the one it replaced, so it acts only while the local object is alive.
class RecordingClockIn : public Services::IClockIn {
public:
    RecordingClockIn() { m_previous = Services::SetClockIn(this); }
    ~RecordingClockIn() override { Services::SetClockIn(m_previous); }
    int offers = 0;
    // One count per request, so a test can tell whether an add reached the clock-in step at all.
    void AskClockIn() override { ++offers; }

private:
    // Whatever was installed before, restored by the destructor; nested instances unwind in
    // reverse order.
    Services::IClockIn* m_previous = nullptr;
};

} // namespace

class TestAddItem : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    // Ids of the seeded items and the admin worker; reseeded in every init because each test gets
    // a new database copy.
    Items m_s;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<FakeOrderScreen> m_screen;
    std::unique_ptr<FakeOrderPrompts> m_prompts;
    std::unique_ptr<ScopedFakeStock> m_stock;
    std::unique_ptr<WorkerLog::TWorkerLog> m_log;
    Services::IWorkerLogger* m_previousLogger = nullptr;
    // Order made in init with number 77 and set as the screen's current order; the lines() helper
    // counts only this order.
    int m_order = 0;

    Db::Database& db() { return m_t->db(); }
    // Lines added to any other order, such as one the screen makes for itself, are not counted
    // here.
    int lines() { return Count(db(), S("select count(*) from MenuItem where orderid = ?"), {m_order}); }
    double lineQty(int line) {
        return Db::Sql::value(db(), S("select qty from MenuItem where menuitemid = ?"), {line}).toDouble();
    }

private slots:
    // Seeding needs the template copy first, and the log-on values set here are what the worker
    // log rows carry (see loggedAsOrderOrQuote).
    void init() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_s = Seed(db());
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        POSUtils::LogOn().WorkstationId = 1;
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        // Worker logging for events 2 and 8 plus grouping of same items; apply() makes the values
        // take effect, and tests that change a preference call it again.
        m_prefs = std::make_unique<Prefs>();
        (*m_prefs)->UseWorkerLogging = true;
        (*m_prefs)->WorkerLogggingEvents = S("2,8");
        (*m_prefs)->GroupSameItems = true;
        m_prefs->apply();
        m_screen = std::make_unique<FakeOrderScreen>(&db());
        m_prompts = std::make_unique<FakeOrderPrompts>();
        m_stock = std::make_unique<ScopedFakeStock>();
        m_log = std::make_unique<WorkerLog::TWorkerLog>(db());
        // SetWorkerLogger returns the logger it replaces, which cleanup puts back.
        m_previousLogger = Services::SetWorkerLogger(m_log.get());
        m_order = NewOrder(db(), 77);
        m_screen->orderId = m_order;
    }
    void cleanup() {
        // The previous logger goes back before m_log is destroyed, so the service never holds a
        // pointer to a deleted logger; the database copy is released last because the other
        // fixtures use it.
        Services::SetWorkerLogger(m_previousLogger);
        m_log.reset();
        m_stock.reset();
        m_prompts.reset();
        m_screen.reset();
        m_prefs.reset();
        m_flavour.reset();
        m_logOn.reset();
        m_t.reset();
    }

    // The first item of an empty screen makes the order first, also when the add is then refused.
    void makesOrderWhenNone() {
        // No current order and changes refused: the first add still makes an order (madeOrders 1)
        // before returning -1.
        m_screen->orderId = 0;
        m_screen->canChange = false;
        QCOMPARE(DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0), -1);
        QCOMPARE(m_screen->madeOrders, 1);
        // The second add reuses the order made above: madeOrders stays 1 and the new line belongs
        // to the screen's orderId.
        m_screen->canChange = true;
        const int line = DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        QVERIFY(line > 0);
        QCOMPARE(m_screen->madeOrders, 1);
        QCOMPARE(Db::Sql::value(db(), S("select orderid from MenuItem where menuitemid = ?"), {line}).toInt(),
                 m_screen->orderId);
    }

    // Each blocker is set on its own fake screen for the current order, which lives for one loop
    // pass; every refused add returns -1 with no line, no clock-in request and no error message.
    void silentRefusals() {
        RecordingClockIn clockIn;
        const QList<std::function<void(FakeOrderScreen&)>> blockers = {[](FakeOrderScreen& s) { s.addEnabled = false; },
                                                                       [](FakeOrderScreen& s) { s.canChange = false; },
                                                                       [](FakeOrderScreen& s) { s.closed = true; }};
        for (const auto& block : blockers) {
            FakeOrderScreen screen(&db());
            screen.orderId = m_order;
            block(screen);
            // The add here must see the blocked screen from this pass, since m_screen itself is
            // never blocked.
            QCOMPARE(DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0), -1);
        }
        QCOMPARE(lines(), 0);
        QCOMPARE(clockIn.offers, 0);
        QVERIFY(m_prompts->errors.isEmpty());
        // With the loop's screens gone, the add succeeds and asks for clock-in once, so refusals
        // are decided before that step.
        QVERIFY(DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0) > 0);
        QCOMPARE(clockIn.offers, 1);
    }

    // Stock refusals and the reorder warning.
    void stockCheck_data() {
        // onHand is the fake stock level, itemReorder the item's own reorder point and
        // defaultReorder the preference used when that point is 0; error and information are the
        // single expected message texts, or empty for none.
        QTest::addColumn<double>("onHand");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<double>("itemReorder");
        QTest::addColumn<double>("defaultReorder");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("information");
        const QString none;
        QTest::newRow("exactly the stock") << 5.0 << 5.0 << false << 0.0 << 0.0 << true << none << none;
        // 5 on hand minus 6 is -1, below zero, so the add is refused and the message shows the
        // current 5.
        QTest::newRow("more than the stock")
            << 5.0 << 6.0 << false << 0.0 << 0.0 << false
            << S("Cannot add item to order because on hand quantity of item will be less than zero.\n\nCurrent on "
                 "hand quantity: 5")
            << none;
        // Refused even for a quantity of 0, because the on hand quantity is already 0.
        QTest::newRow("no stock, quantity 0")
            << 0.0 << 0.0 << false << 0.0 << 0.0 << false
            << S("Cannot add item to order because on hand quantity of item is zero") << none;
        QTest::newRow("no stock allowed") << 0.0 << 1.0 << true << 0.0 << 0.0 << true << none << none;
        // 12 - 2 = 10 equals the reorder point 10, and the warning is still shown while the line
        // is added.
        QTest::newRow("reorder point reached")
            << 12.0 << 2.0 << false << 10.0 << 0.0 << true << none
            << S("New on hand quantity is less than reorder point.\n\nCurrent on hand quantity: 12\nQuantity on "
                 "order: 2\nNew on hand quantity: 10\nReorder point: 10");
        // The item's reorder point is 0, so the default 3 applies: 5 - 2 = 3 reaches it and the
        // warning names 3.
        QTest::newRow("default reorder point") << 5.0 << 2.0 << false << 0.0 << 3.0 << true << none
                                               << S("New on hand quantity is less than reorder point.\n\nCurrent on "
                                                    "hand quantity: 5\nQuantity on order: 2\nNew on hand quantity: 3\n"
                                                    "Reorder point: 3");
        QTest::newRow("above reorder point") << 12.0 << 1.0 << false << 10.0 << 0.0 << true << none << none;
        // Allowed at 0 on hand: 0 - 1 = -1 is below the point 2, so the line is added with a
        // warning.
        QTest::newRow("warning with zero stock allowed")
            << 0.0 << 1.0 << true << 2.0 << 0.0 << true << none
            << S("New on hand quantity is less than reorder point.\n\nCurrent on hand quantity: 0\nQuantity on "
                 "order: 1\nNew on hand quantity: -1\nReorder point: 2");
        // A quantity of -2 on no stock is neither refused nor warned, though 0 + 2 is still below
        // the point 5.
        QTest::newRow("return without stock") << 0.0 << -2.0 << false << 5.0 << 0.0 << true << none << none;
    }
    // The stock item's reorder point is written straight into Item.ropoint and its level into the
    // fake stock map, keyed by item id.
    void stockCheck() {
        QFETCH(double, onHand);
        QFETCH(double, qty);
        QFETCH(bool, allowZero);
        QFETCH(double, itemReorder);
        QFETCH(double, defaultReorder);
        QFETCH(bool, added);
        QFETCH(QString, error);
        QFETCH(QString, information);
        (*m_prefs)->UseInventoryModule = true;
        (*m_prefs)->AllowSellWithZeroQty = allowZero;
        (*m_prefs)->DefaultReorderPoint = defaultReorder;
        m_prefs->apply();
        Db::Sql::exec(db(), S("update Item set ropoint = ? where itemid = ?"), {itemReorder, m_s.stock});
        m_stock->onHand[m_s.stock] = onHand;
        const int line = DBLogic::AddItemToOrder(db(), m_s.stock, qty, 0);
        QCOMPARE(line > 0, added);
        QCOMPARE(lines(), added ? 1 : 0);
        // Whole lists are compared, so at most one error and one information message may appear.
        QCOMPARE(m_prompts->errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(m_prompts->informations, information.isEmpty() ? QStringList() : QStringList{information});
    }

    // A serialized item is one piece: +1 sold, -1 taken back; the prompt is asked for the matching kind.
    void serialNumber_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<double>("expectedQty"); // 0: nothing added
        QTest::addColumn<int>("changeType");
        // A sale of 4 is stored as a line of 1, and the prompt gets change type 8.
        QTest::newRow("sale of 4") << 4.0 << true << 1.0 << 8;
        // A return of 2 is stored as -1, with change type 4.
        QTest::newRow("return of 2") << -2.0 << true << -1.0 << 4;
        QTest::newRow("cancelled") << 1.0 << false << 0.0 << 8;
    }
    // The prompt is recorded as "serial:<item id>:<change type>" and answers only when
    // m_prompts->serial is set; left unset it counts as a cancel.
    void serialNumber() {
        QFETCH(double, qty);
        QFETCH(bool, confirm);
        QFETCH(double, expectedQty);
        QFETCH(int, changeType);
        (*m_prefs)->UseInventoryModule = true;
        m_prefs->apply();
        m_stock->onHand[m_s.serialized] = 10;
        if (confirm)
            m_prompts->serial = S("SN-77");
        const int line = DBLogic::AddItemToOrder(db(), m_s.serialized, qty, 0);
        QCOMPARE(m_prompts->asked, QStringList{S("serial:%1:%2").arg(m_s.serialized).arg(changeType)});
        // A cancelled serial prompt returns -1 and leaves no line, though the prompt was still
        // asked once.
        if (expectedQty == 0) {
            QCOMPARE(line, -1);
            QCOMPARE(lines(), 0);
            return;
        }
        QCOMPARE(lineQty(line), expectedQty);
        QCOMPARE(Db::Sql::value(db(), S("select serialn from MenuItem where menuitemid = ?"), {line}).toString(),
                 S("SN-77"));
    }

    // The lambda inserts InvChange rows with equal qty and avqty, cost 1, a stock location and an
    // expiry date at midnight.
    void expiryDate() {
        (*m_prefs)->UseInventoryModule = true;
        (*m_prefs)->AllowSellWithZeroQty = true;
        (*m_prefs)->AutoSelectExpItems = true;
        m_prefs->apply();
        // The date string is parsed as an ISO date.
        auto stock = [&](const char* date, double qty, int location) {
            Db::Sql::exec(
                db(),
                S("insert into InvChange (itemid, qty, avqty, cost, stocklocid, expdate) values (?, ?, ?, "
                  "1, ?, ?)"),
                {m_s.expiring, qty, qty, location, QDateTime(QDate::fromString(S(date), Qt::ISODate), QTime(0, 0))});
        };
        // Without stock with a date: a message, the line goes on without one.
        int line = DBLogic::AddItemToOrder(db(), m_s.expiring, 1, 0);
        // With no dated stock the add reports the missing expiry but still adds the line, with a
        // null expdate.
        QVERIFY(line > 0);
        QCOMPARE(m_prompts->errors, QStringList{S("Item with expiration date not found")});
        QVERIFY(Db::Sql::value(db(), S("select expdate from MenuItem where menuitemid = ?"), {line}).isNull());
        // The January rows sum to 3 - 3 = 0 across the two locations while the March row holds 2;
        // with automatic selection the add stores March.
        stock("2025-01-01", 3, 1);
        stock("2025-01-01", -3, 2);
        stock("2025-03-01", 2, 2);
        line = DBLogic::AddItemToOrder(db(), m_s.expiring, 1, 0);
        QCOMPARE(Db::Sql::value(db(), S("select expdate from MenuItem where menuitemid = ?"), {line}).toDateTime(),
                 QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        // Asked instead: cancel adds nothing.
        (*m_prefs)->AutoSelectExpItems = false;
        m_prefs->apply();
        const int before = lines();
        // With automatic selection off the date is asked for, and m_prompts->expiry left unset
        // means cancel: -1 and no new line.
        QCOMPARE(DBLogic::AddItemToOrder(db(), m_s.expiring, 1, 0), -1);
        QCOMPARE(lines(), before);
        // The date from the prompt is stored as given, time included.
        m_prompts->expiry = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
        line = DBLogic::AddItemToOrder(db(), m_s.expiring, 1, 0);
        QCOMPARE(Db::Sql::value(db(), S("select expdate from MenuItem where menuitemid = ?"), {line}).toDateTime(),
                 *m_prompts->expiry);
    }

    // Without the inventory module (or in a restaurant flavour) no stock, serial or expiry questions.
    void noInventoryQuestions() {
        (*m_prefs)->UseInventoryModule = false;
        m_prefs->apply();
        QVERIFY(DBLogic::AddItemToOrder(db(), m_s.serialized, 3, 0) > 0);
        QVERIFY(DBLogic::AddItemToOrder(db(), m_s.stock, 3, 0) > 0);
        (*m_prefs)->UseInventoryModule = true;
        (*m_prefs)->AllowSellWithZeroQty = true;
        m_prefs->apply();
        // With the module back on and zero stock allowed, flavour 0 still adds the serialized item
        // without a serial prompt; flavour 1 is restored before the checks.
        POSUtils::SetProductFlavour(0);
        QVERIFY(DBLogic::AddItemToOrder(db(), m_s.serialized, 3, 0) > 0);
        POSUtils::SetProductFlavour(1);
        QVERIFY(m_prompts->asked.isEmpty());
        QVERIFY(m_prompts->errors.isEmpty());
    }

    // Gift card, modifiers, hostess, price and note follow the line; the chooser of a card gets the line.
    void promptsAfterTheLine() {
        (*m_prefs)->UseGiftCards = true;
        (*m_prefs)->AskForItemNote = true;
        m_prefs->apply();
        m_prompts->onGiftCard = [&](int, int) {
            // The chooser is a page: it may make another order current meanwhile.
            m_screen->orderId = 424242;
        };
        // The chooser receives the pair (order, new line).
        const int card = DBLogic::AddItemToOrder(db(), m_s.giftCard, 1, 0);
        QCOMPARE(m_prompts->giftCardChoosers, (QList<std::pair<int, int>>{{m_order, card}}));
        QCOMPARE(m_screen->orderId, m_order);
        QCOMPARE(DBLogic::LastAddedLineId(), card);

        // Prompt answers stay set, so the note, worker and price serve every later add in this
        // test.
        m_prompts->note = S("one\ntwo");
        m_prompts->worker = m_s.admin;
        m_prompts->price = 12.5;
        const int mods = DBLogic::AddItemToOrder(db(), m_s.withMods, 1, 0);
        QCOMPARE(m_prompts->modifierChoosers, (QList<std::pair<int, int>>{{m_order, mods}}));
        // The hostess item asks for a worker once; the first value recorded for that request must
        // be 2, and the chosen worker is stored in hostessid.
        const int hostess = DBLogic::AddItemToOrder(db(), m_s.hostess, 1, 0);
        QCOMPARE(m_prompts->workerChoosers.size(), 1);
        QCOMPARE(m_prompts->workerChoosers.first().first, 2);
        QCOMPARE(Db::Sql::value(db(), S("select hostessid from MenuItem where menuitemid = ?"), {hostess}).toInt(),
                 m_s.admin);
        // An asked price of 12.5 is stored as the line price.
        const int priced = DBLogic::AddItemToOrder(db(), m_s.askPrice, 1, 0);
        QCOMPARE(Db::DecimalValue(Db::Sql::value(db(), S("select price from MenuItem where menuitemid = ?"), {priced})),
                 12.5);
        // The note "one\ntwo" is stored with every line ended by CRLF: "one\r\ntwo\r\n".
        QCOMPARE(Db::Sql::value(db(), S("select notes from MenuItem where menuitemid = ?"), {priced}).toString(),
                 S("one\r\ntwo\r\n"));
        // Four adds succeeded (card, modifiers, hostess, priced), and each one scrolled the screen
        // and updated its buttons once.
        QCOMPARE(m_screen->scrolls, 4);
        QCOMPARE(m_screen->updateButtons, 4);
    }

    // The line is added by id, and ChooseHostess with no worker answered returns 0 and leaves
    // hostessid null.
    void hostessCancelledStoresNothing() {
        const int line = POSUtils::AddToOrderById(db(), m_order, m_s.hostess, true, 1, {}, {}, 0);
        QCOMPARE(DBLogic::ChooseHostess(db(), line), 0);
        QVERIFY(Db::Sql::value(db(), S("select hostessid from MenuItem where menuitemid = ?"), {line}).isNull());
        m_prompts->worker = m_s.admin;
        // With a worker answered, ChooseHostess returns that worker even for line id 0.
        QCOMPARE(DBLogic::ChooseHostess(db(), 0), m_s.admin);
    }

    // With tickets on, an add to an order applies the screen's order type 3 once; after switching
    // the screen to kind 0 the next add sets no type, so the list stays {3}.
    void orderTypeAppliedAgain() {
        (*m_prefs)->UseTickets = true;
        m_prefs->apply();
        m_screen->orderTypeId = 3;
        DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        QCOMPARE(m_screen->orderTypesSet, QList<int>{3});
        m_screen->kind = 0;
        DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        QCOMPARE(m_screen->orderTypesSet, QList<int>{3});
    }

    // With the data module: the chooser gets the order's last line as the shared lines' current row,
    // the modifier lines following it again after bill printing took them over; every add reopens
    // the screen's lines.
    void sharedDataSetsFollowTheOrder() {
        // The data module connects to the same database file, and ScopedDataModule installs it for
        // this scope only.
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(m_t->path())));
        ScopedDataModule scope(dm);
        // qryOrder is bound to m_order, so a record count of 1 after the add shows the add
        // reopened it.
        dm.qryOrder.setParam(S("orderid"), m_order);
        DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        QCOMPARE(dm.qryOrder.recordCount(), 1);
        // Opening bill items makes tblOrderMod follow qryBill; the next add with modifiers must
        // point it back at qryOrder before the modifier chooser runs.
        DBLogic::OpenSOItems(true, m_order, false, true, false);
        QCOMPARE(dm.tblOrderMod.master(), &dm.qryBill);
        const int line = DBLogic::AddItemToOrder(db(), m_s.withMods, 1, 0);
        QCOMPARE(m_prompts->modifierChoosers, (QList<std::pair<int, int>>{{m_order, line}}));
        QCOMPARE(dm.qryOrder.recordCount(), 2);
        QCOMPARE(dm.tblOrderMod.master(), &dm.qryOrder);
        // The order lookup query also shows both lines, and its last row is the line just added.
        POSUtils::OpenOrderLookup(m_order);
        QCOMPARE(dm.qryOrderLookup.recordCount(), 2);
        QVERIFY(dm.qryOrderLookup.last());
        QCOMPARE(dm.qryOrderLookup.value(S("menuitemid")).toInt(), line);
    }

    // Kind 0 makes order 78 a quote; the order add is logged as event 2 and the quote add as event
    // 8, both enabled in init.
    void loggedAsOrderOrQuote() {
        DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        const int quote = NewOrder(db(), 78, 0);
        m_screen->orderId = quote;
        m_screen->kind = 0;
        DBLogic::AddItemToOrder(db(), m_s.plain, 1, 0);
        // Rows are read in insertion order, and the first carries the admin worker and workstation
        // 1 set in init.
        QSqlQuery q = Db::Sql::select(db(), S("select eventtype, msg, workerid, workstationid from WorkerLog order by "
                                              "workerlogid"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toString(), S("Added item Plain to order # 77"));
        QCOMPARE(q.value(2).toInt(), m_s.admin);
        QCOMPARE(q.value(3).toInt(), 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 8);
        QCOMPARE(q.value(1).toString(), S("Added item Plain to quote # 78"));
    }
};

QTEST_GUILESS_MAIN(TestAddItem)
#include "tst_additem.moc"
