// The order header's operations on the current order, against the template database: order type,
// client type with its running number and commissions, tax free, waitress, discount and price level.

#include "sales/order/OrderHeader.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/MoneySettings.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/order/OrderScreenLogic.h"
#include "support/LockWatch.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace TestSupport;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

} // namespace

class TestOrderHeader : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    std::unique_ptr<TOrderScreenLogic> m_logic;
    int m_admin = 0, m_soup = 0, m_bread = 0, m_here = 0, m_away = 0;
    int m_calcCalls = 0;

    Db::Database& db() { return m_till->db(); }
    TOrderScreenLogic& logic() { return *m_logic; }
    int ins(const char* sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
    }
    int addLine(int order, int item, double price, double qty) {
        return ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, ?, ?, 0) "
                   "returning menuitemid",
                   {order, item, price, qty}, "MENUITEMID");
    }
    QVariant col(const char* table, const char* column, const char* key, int id) {
        return Db::Sql::value(db(), S("select ") + S(column) + S(" from ") + S(table) + S(" where ") + S(key) + S("=?"),
                              {id});
    }
    QVariant orderCol(int order, const char* column) { return col("SOrder", column, "orderid", order); }
    // An order type whose six tax flags are all calcTax, charging tips.
    int orderType(const char* name, const char* calcTax) {
        return ins(
            "insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, chargetips) "
            "values (?, ?, ?, ?, ?, ?, ?, '1') returning ordertypeid",
            {S(name), S(calcTax), S(calcTax), S(calcTax), S(calcTax), S(calcTax), S(calcTax)}, "ORDERTYPEID");
    }
    int clientType(const char* name, const char* calcCom) {
        return ins("insert into ClientType (code, name, calccom) values (?, ?, ?) returning clienttypeid",
                   {S(name), S(name), S(calcCom)}, "CLIENTTYPEID");
    }
    // An open order with a line of 10.00 of the taxed soup, loaded on the screen.
    int openOrderOnScreen() {
        logic().MakeNewOrder(0);
        const int order = logic().OrderId;
        addLine(order, m_soup, 10, 1);
        logic().GetOrder();
        return order;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        POSUtils::MoneySettings money;
        money.taxRate = {10, 0, 0, 0, 0, 0};
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(money);
        POSUtils::EditSettings().CalcTax[0] = true;
        POSUtils::EditSettings().TaxRate[0] = 10;
        // The order type decides the per-type taxes on every till that selects its table itself.
        m_till->prefs->AutoSelectTable = true;
        m_till->applyPrefs();
        m_admin = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        m_till->logOnAs(m_admin, 1);
        const int cat = ins("insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        m_soup = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, applytax, comrate) "
                     "values ('Soup', 'S1', ?, 0, '1', 10, '1', 5) returning itemid",
                     {cat}, "ITEMID");
        m_bread = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, applytax) "
                      "values ('Bread', 'B1', ?, 0, '1', 3, '1') returning itemid",
                      {cat}, "ITEMID");
        m_here = orderType("Here", "1");
        m_away = orderType("Away", "0");
        m_logic = std::make_unique<TOrderScreenLogic>(db());
        m_calcCalls = 0;
        m_logic->onCalcTotal = [this] { ++m_calcCalls; };
    }
    void cleanup() {
        m_logic.reset();
        m_money.reset();
        m_flavour.reset();
        m_till.reset();
    }

    // The order type is written at once and switches the type's taxes; 0 takes the lowest type.
    void orderTypeSwitchesItsTaxes() {
        const int order = openOrderOnScreen();
        QCOMPARE(logic().Figures.OrderTax[0], 1.0); // no type: every tax applies

        TOrderHeader(logic()).SetOrderType(m_away);
        QCOMPARE(orderCol(order, "ordertypeid").toInt(), m_away);
        QCOMPARE(logic().OrderTypeId, m_away);
        QCOMPARE(logic().Figures.OrderTax[0], 0.0);
        QCOMPARE(logic().Figures.OrderTotal, 10.0);
        QCOMPARE(logic().qryOrderType.value(S("name")).toString(), S("Away"));

        TOrderHeader(logic()).SetOrderType(0);
        QCOMPARE(orderCol(order, "ordertypeid").toInt(), m_here);
        QCOMPARE(logic().Figures.OrderTax[0], 1.0);
        QCOMPARE(logic().Figures.OrderTotal, 11.0);
    }

    // On an empty screen (no order row) type and tax free write nothing but still recalculate.
    void emptyScreenWritesNothingButRecalculates() {
        logic().GetOrder();
        QCOMPARE(logic().OrderId, 0);
        const int orders = m_till->count(S("select count(*) from SOrder"));
        m_calcCalls = 0;
        TOrderHeader(logic()).SetOrderType(m_away);
        QCOMPARE(logic().OrderTypeId, m_away);
        TOrderHeader(logic()).SetTaxFree(true);
        QCOMPARE(m_calcCalls, 2);
        QCOMPARE(m_till->count(S("select count(*) from SOrder")), orders);
        QCOMPARE(m_till->count(S("select count(*) from SOrder where ordertypeid is not null or istaxfree='1'")), 0);
    }

    // Answering No on a tax-free order makes it taxable again: the answer is always written.
    void taxFreeIsWrittenAsAnswered() {
        const int order = openOrderOnScreen();
        TOrderHeader(logic()).SetTaxFree(true);
        QCOMPARE(orderCol(order, "istaxfree").toString(), S("1"));
        QCOMPARE(logic().Figures.OrderTax[0], 0.0);
        QCOMPARE(logic().Figures.OrderTotal, 10.0);
        TOrderHeader(logic()).SetTaxFree(false);
        QCOMPARE(orderCol(order, "istaxfree").toString(), S("0"));
        QCOMPARE(logic().Figures.OrderTax[0], 1.0);
        QCOMPARE(logic().Figures.OrderTotal, 11.0);
    }

    // Two orders given the same client type are numbered 1 and 2; another type counts on its own.
    void clientTypeNumbersRunPerType() {
        const int vip = clientType("VIP", "0");
        const int staff = clientType("Staff", "0");
        const int first = openOrderOnScreen();
        QVERIFY(TOrderHeader(logic()).SetClientType(vip, [] { return 0; }));
        QCOMPARE(logic().ClientTypeId, vip);
        QCOMPARE(logic().ClientTypeNo, 1);
        QCOMPARE(orderCol(first, "clienttypeid").toInt(), vip);
        QCOMPARE(orderCol(first, "clienttypeno").toInt(), 1);

        logic().OrderId = 0;
        const int second = openOrderOnScreen();
        QVERIFY(TOrderHeader(logic()).SetClientType(vip, [] { return 0; }));
        QCOMPARE(orderCol(second, "clienttypeno").toInt(), 2);
        QVERIFY(TOrderHeader(logic()).SetClientType(staff, [] { return 0; }));
        QCOMPARE(orderCol(second, "clienttypeno").toInt(), 1);
        QCOMPARE(logic().qryClientType.value(S("name")).toString(), S("Staff"));
    }

    // Two tills asking for a number of the same client type at once get different numbers: the second
    // waits on the first's counter lock until the first has written its number.
    void clientTypeNumberFromTwoConnections() {
        const int vip = clientType("VIP", "0");
        logic().MakeNewOrder(0);
        const int mine = logic().OrderId;
        logic().OrderId = 0;
        logic().MakeNewOrder(0);
        const int theirs = logic().OrderId;

        LockWatch watch(Db::ParseLocation(m_till->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        std::atomic<int> theirNumber{-1};
        std::atomic<bool> done{false};
        QString theirError;
        std::thread other;
        int myNumber = 0;
        {
            Db::Transaction tx(db());
            myNumber = OrderHeader::WriteClientType(db(), mine, vip);
            const QString path = m_till->path();
            other = std::thread([&, path] {
                Db::Database db2;
                if (db2.open(Db::ParseLocation(path), {}, &theirError))
                    theirNumber = OrderHeader::WriteClientType(db2, theirs, vip);
                done = true;
            });
            QVERIFY(watch.waitUntilBlocked(S("update or insert into DbInfo")));
            QVERIFY(!done);
            QVERIFY(tx.commit());
        }
        other.join();
        QVERIFY2(theirError.isEmpty(), qPrintable(theirError));
        QCOMPARE(myNumber, 1);
        QCOMPARE(theirNumber.load(), 2);
        QCOMPARE(orderCol(mine, "clienttypeno").toInt(), 1);
        QCOMPARE(orderCol(theirs, "clienttypeno").toInt(), 2);
    }

    // A client type that earns a commission: the chosen worker gets the commission of the lines whose
    // item has a rate, by the unit price whatever the quantity; other lines keep theirs. No worker
    // chosen, or a type without commission: no line changes.
    void clientTypeCommissionPerUnitPrice() {
        const int hostess = ins(
            "insert into Worker (login, fname, lname, ishostess) values ('h', 'Ida', 'Hart', '1') returning workerid",
            {}, "WORKERID");
        const int earns = clientType("Agency", "1");
        const int plain = clientType("Walk-in", "0");
        const int order = openOrderOnScreen();
        const int soupLine = col("MenuItem", "menuitemid", "orderid", order).toInt();
        Db::Sql::exec(db(), S("update MenuItem set price=20, qty=3 where menuitemid=?"), {soupLine});
        const int breadLine = addLine(order, m_bread, 3, 2);

        int asked = 0;
        QVERIFY(TOrderHeader(logic()).SetClientType(plain, [&] { return ++asked, hostess; }));
        QCOMPARE(asked, 0);
        QVERIFY(TOrderHeader(logic()).SetClientType(earns, [&] { return ++asked, 0; }));
        QCOMPARE(asked, 1);
        QVERIFY(col("MenuItem", "hostessid", "menuitemid", soupLine).isNull());

        QVERIFY(TOrderHeader(logic()).SetClientType(earns, [&] { return ++asked, hostess; }));
        QCOMPARE(col("MenuItem", "hostessid", "menuitemid", soupLine).toInt(), hostess);
        QCOMPARE(Db::DecimalValue(col("MenuItem", "comrate", "menuitemid", soupLine)), 5.0);
        QCOMPARE(Db::DecimalValue(col("MenuItem", "comamount", "menuitemid", soupLine)), 1.0);
        for (const char* c : {"hostessid", "comrate", "comamount"})
            QVERIFY2(col("MenuItem", c, "menuitemid", breadLine).isNull(), c);
    }

    // The waitress on an empty screen makes the order row first; a failing make stops before any write.
    // With the waitress's tips rate in use the totals take it.
    void waitressMakesTheOrderRowFirst() {
        const int waitress = ins("insert into Worker (login, fname, lname, iswaitress, tipsrate) values ('w', 'Mia', "
                                 "'Cole', '1', 10) returning workerid",
                                 {}, "WORKERID");
        logic().GetOrder();
        const int before = m_till->count(S("select count(*) from SOrder"));
        QVERIFY(!TOrderHeader(logic()).SetWaitress(waitress, [] { return false; }));
        QCOMPARE(m_till->count(S("select count(*) from SOrder")), before);
        QCOMPARE(logic().WaitressId, 0);

        QVERIFY(TOrderHeader(logic()).SetWaitress(waitress, [this] { return logic().MakeNewOrder(0); }));
        const int order = logic().OrderId;
        QVERIFY(order != 0);
        QCOMPARE(orderCol(order, "waitressid").toInt(), waitress);
        QCOMPARE(logic().WaitressId, waitress);
        QCOMPARE(logic().qryWaitress.value(S("fullname")).toString(), S("Mia Cole"));

        POSUtils::EditSettings().UseIndividualTips = true;
        POSUtils::EditSettings().ApplyWaitressTipsRate = true;
        addLine(order, m_bread, 20, 1);
        QVERIFY(TOrderHeader(logic()).SetWaitress(waitress, {}));
        QCOMPARE(logic().Figures.OrderTipsPercent, 10.0);
        QCOMPARE(logic().Figures.OrderTips, 2.0);
    }

    // The discount command: typed, from the list, or nothing, as the preferences allow; a list row of
    // type 1 is an amount, of type 0 a percentage. The discount reaches the row with the header save.
    void discountCommand() {
        const int fiveOff = ins("insert into OrderDisc (disc_name, disctypeid, disc_perc) values ('Five off', 1, 5) "
                                "returning orderdiscid",
                                {}, "ORDERDISCID");
        const int staff = ins("insert into OrderDisc (disc_name, disctypeid, disc_perc) values ('Staff', 0, 7) "
                              "returning orderdiscid",
                              {}, "ORDERDISCID");
        const int order = openOrderOnScreen();
        Db::Sql::exec(db(), S("update MenuItem set price=50 where orderid=?"), {order});
        TOrderHeader(logic()).SetTaxFree(true);
        int asked = 0;
        QList<int> listPreselected;
        std::optional<int> listAnswer = fiveOff;
        int askAnswer = 2;
        const auto ask = [&](Totals::DiscountState& d) {
            ++asked;
            if (askAnswer == 0)
                d = {0, 0.07, 0};
            return askAnswer;
        };
        const auto list = [&](int current) {
            listPreselected << current;
            return listAnswer;
        };

        // Neither typing nor the list: the button does nothing.
        m_till->prefs->CanTypeDiscount = false;
        m_till->prefs->ShowChooseDiscount = false;
        m_till->applyPrefs();
        QVERIFY(!TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(asked, 0);
        QVERIFY(listPreselected.isEmpty());

        // The list directly: an amount of 5.00.
        m_till->prefs->ShowChooseDiscount = true;
        m_till->applyPrefs();
        QVERIFY(TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(logic().OrderDiscId, fiveOff);
        QCOMPARE(logic().DiscountType, 1);
        QCOMPARE(logic().DiscountText, S("$ 5.00"));
        QCOMPARE(logic().Figures.OrderTotal, 45.0);
        QCOMPARE(logic().DiscountRate, 0.1);

        // Typing cancelled, then the list asked for from the typing (the current row preselected).
        m_till->prefs->CanTypeDiscount = true;
        m_till->applyPrefs();
        QVERIFY(!TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(logic().DiscountText, S("$ 5.00"));
        askAnswer = 1;
        listAnswer = staff;
        QVERIFY(TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(listPreselected.last(), fiveOff);
        QCOMPARE(logic().DiscountType, 0);
        QCOMPARE(logic().DiscountText, S("7 %"));
        QCOMPARE(logic().Figures.OrderTotal, 46.5);
        // A cancelled list changes nothing.
        listAnswer.reset();
        QVERIFY(!TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(logic().OrderDiscId, staff);

        // Typed: 7 %.
        askAnswer = 0;
        QVERIFY(TOrderHeader(logic()).ChooseDiscountCommand(ask, list));
        QCOMPARE(logic().DiscountText, S("7 %"));
        QVERIFY(logic().UpdateAll());
        QCOMPARE(orderCol(order, "disctypeid").toInt(), 0);
        QCOMPARE(orderCol(order, "disc_perc").toDouble(), 7.0);
        QCOMPARE(orderCol(order, "orderdiscid").toInt(), staff);
        QCOMPARE(Db::DecimalValue(orderCol(order, "discount")), 3.5);

        QVERIFY(!TOrderHeader(logic()).TakeOrderDisc(999999));
        QCOMPARE(logic().OrderDiscId, staff);
    }

    void discountText_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("7 % without noise") << 0 << 0.07 << 0.0 << S("7 %");
        QTest::newRow("fraction") << 0 << 0.125 << 0.0 << S("12.5 %");
        QTest::newRow("surcharge") << 0 << -0.05 << 0.0 << S("-5 %");
        QTest::newRow("none") << 0 << 0.0 << 0.0 << S("0 %");
        QTest::newRow("third") << 0 << 1.0 / 3.0 << 0.0 << S("33.3333333333333 %");
        QTest::newRow("amount") << 1 << 0.1 << 5.0 << S("$ 5.00");
        QTest::newRow("amount surcharge") << 1 << 0.0 << -2.5 << S("$ -2.50");
    }
    void discountText() {
        QFETCH(int, type);
        QFETCH(double, rate);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(OrderHeader::DiscountText(type, rate, amount), text);
    }

    // A price level chosen on an open order is saved at once: new lines take the level's price, the
    // lines already there keep theirs. A closed order is not saved.
    void priceLevelSavedAtOnce() {
        m_till->prefs->UsePriceLevels = true;
        m_till->applyPrefs();
        const int level = ins("insert into PriceLevel (name, markdown) values ('Staff', 10) returning pricelevelid", {},
                              "PRICELEVELID");
        const int order = openOrderOnScreen();
        const int line = col("MenuItem", "menuitemid", "orderid", order).toInt();
        logic().PriceLevelId = level;
        QVERIFY(TOrderHeader(logic()).PriceLevelChange());
        QCOMPARE(orderCol(order, "pricelevelid").toInt(), level);
        QCOMPARE(Db::DecimalValue(col("MenuItem", "price", "menuitemid", line)), 10.0);
        FakeOrderScreen screen(&db());
        const int added = POSUtils::AddToOrderById(db(), order, m_bread, true, 1, QString(), QDateTime(), 0);
        QCOMPARE(Db::DecimalValue(col("MenuItem", "price", "menuitemid", added)), 2.7);

        Db::Sql::exec(db(), S("update SOrder set status=1 where orderid=?"), {order});
        RecordingPrompt prompt;
        logic().PriceLevelId = 0;
        QVERIFY(!TOrderHeader(logic()).PriceLevelChange());
        QCOMPARE(orderCol(order, "pricelevelid").toInt(), level);
    }
};

QTEST_GUILESS_MAIN(TestOrderHeader)
#include "tst_orderheader.moc"
