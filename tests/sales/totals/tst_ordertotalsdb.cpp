/*
 * Tests the database-backed order totals: every test function gets a fresh sales till over the
 * template database, with tax rates of 10 and 5 percent, one item category, two modifiers and
 * three items. Each test then inserts orders, lines, modifiers and payments by SQL and checks what
 * CalcOrderTotals gives. It also checks that LockAndLoadTotalsFigures followed by CalcTotals
 * agrees with it, and what PublishTotals leaves in the shared totals. The helpers return the ids
 * from each insert's returning clause, so the tests can check the order of rows by id.
 */
#include "sales/totals/OrderTotalsLoad.h"

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "support/SalesTill.h"

#include <QtTest>

#include <memory>

using namespace Totals;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Reads the new row's id from the returning clause; key names that column as the results report
// it, upper case in every call here.
int Insert(Db::Database& db, const char* sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), params, QString::fromLatin1(key)).toInt();
}

} // namespace

class TestOrderTotalsDb : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Keeps the tax rates installed for the whole test function; cleanup drops it before the till.
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    // Ids of the fixture rows, refilled by init for each test function.
    int m_cat = 0, m_milk = 0, m_sugar = 0, m_coffee = 0, m_water = 0, m_bag = 0;
    // Rebuilt in init, so a change such as tipsCalcMethod in one test does not reach the next.
    TotalsSettings m_settings;

    Db::Database& db() { return m_till->db(); }

    // flags: Item columns set to '1' (the others '0').
    int AddItem(const char* name, double price, const QStringList& flags) {
        // Every flag column is written, '1' when it appears in flags and '0' otherwise. A name in
        // flags that is not in this list is ignored. Water, for example, gets '1' for nondisc and
        // applytax and '0' for the other six.
        const QStringList all = {S("nondisc"),   S("nontaxable"), S("applytax"),  S("applytax2"),
                                 S("applytax3"), S("applytax4"),  S("applytax5"), S("applytax6")};
        QString cols = S("name, code, itemcatid, status, issaleitem, price");
        QString vals = S("?, ?, ?, 0, '1', ?");
        for (const QString& f : all) {
            cols += S(", ") + f;
            vals += flags.contains(f) ? S(", '1'") : S(", '0'");
        }
        // The name is stored as both name and code; every item is active (status 0), a sale item
        // and in m_cat.
        return Db::Sql::insertReturning(
                   db(), S("insert into Item (") + cols + S(") values (") + vals + S(") returning itemid"),
                   {S(name), S(name), m_cat, price}, S("ITEMID"))
            .toInt();
    }
    // Each order is open (status 0) and not tax free; a default QVariant stores null for the order
    // type and client type.
    int NewOrder(int partsCount, const QVariant& orderTypeId = {}, const QVariant& clientTypeId = {}) {
        return Insert(
            db(),
            "insert into SOrder (orderno, ordertype, status, partscount, istaxfree, ordertypeid, clienttypeid) "
            "values (1, 1, 0, ?, '0', ?, ?) returning orderid",
            {partsCount, orderTypeId, clientTypeId}, "ORDERID");
    }
    // openOrder and lockedFigures pass status 4 for the Bag line.
    int AddLine(int orderId, int itemId, double price, double qty, int status = 0) {
        return Insert(
            db(),
            "insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, ?, ?, ?) returning menuitemid",
            {orderId, itemId, price, qty, status}, "MENUITEMID");
    }
    int AddMod(int lineId, int modifierId, double price, int qty) {
        return Insert(
            db(), "insert into MenuMod (menuitemid, modifierid, price, qty) values (?, ?, ?, ?) returning menumodid",
            {lineId, modifierId, price, qty}, "MENUMODID");
    }
    // The amount is written as both paid and net; paidFor 1 marks the tips payments in openOrder.
    void AddPayment(int orderId, double net, int paidFor) {
        Db::Sql::exec(db(), S("insert into OrderPmnt (orderid, paid, net, paidforid) values (?, ?, ?, ?)"),
                      {orderId, net, net, paidFor});
    }

private slots:
    // Fixes number formatting to the C locale, so captions such as "$ 14.59" do not depend on the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        // Stops the test function at once if the template copy or connection failed.
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        POSUtils::MoneySettings m;
        // Tax 1 is 10 percent and tax 2 is 5 percent; the other four are 0.
        m.taxRate = {10, 5, 0, 0, 0, 0};
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(m);
        m_cat = Insert(db(), "insert into ItemCat (name) values ('Drinks') returning itemcatid", {}, "ITEMCATID");
        const int modCat =
            Insert(db(), "insert into ModCat (name) values ('Extras') returning modcatid", {}, "MODCATID");
        m_milk =
            Insert(db(), "insert into Modifier (name, modcatid, price) values ('Milk', ?, 0.5) returning modifierid",
                   {modCat}, "MODIFIERID");
        m_sugar =
            Insert(db(), "insert into Modifier (name, modcatid, price) values ('Sugar', ?, 0.2) returning modifierid",
                   {modCat}, "MODIFIERID");
        // Coffee carries taxes 1 and 2 and can be discounted, Water carries tax 1 and cannot, and
        // Bag is nontaxable.
        m_coffee = AddItem("Coffee", 3, {S("applytax"), S("applytax2")});
        m_water = AddItem("Water", 2, {S("applytax"), S("nondisc")});
        m_bag = AddItem("Bag", 0.1, {S("nontaxable")});
        m_settings = TotalsSettings();
        // Only the first two taxes are calculated, and only they are given names.
        m_settings.calcTax = {true, true, false, false, false, false};
        m_settings.taxName = {S("VAT"), S("City tax"), S(""), S(""), S(""), S("")};
        m_settings.tipsName = S("Tips");
    }
    void cleanup() {
        m_money.reset();
        m_till.reset();
    }

    // Lines, every modifier attached to its own line (inserted out of order), the discount from the
    // order row, the tips payments: the figures of the whole order.
    void openOrder() {
        const int order = NewOrder(1);
        const int l1 = AddLine(order, m_coffee, 3, 2);
        const int l2 = AddLine(order, m_water, 2, 3);
        const int l3 = AddLine(order, m_bag, 0.1, 1, 4);
        const int m3 = AddMod(l3, m_milk, 0.5, 1); // a line's modifier added before the others
        const int m1b = AddMod(l1, m_sugar, 0.2, 1);
        const int m1a = AddMod(l1, m_milk, 0.5, 2);
        Db::Sql::exec(db(), S("update SOrder set disctypeid = 0, disc_perc = 10 where orderid = ?"), {order});
        AddPayment(order, 1.5, 1);
        AddPayment(order, 1.5, 1);
        AddPayment(order, 20, 0); // a sale payment, not tips
        m_settings.tipsCalcMethod = 1;

        // Each line is followed by its own modifiers in insert order. So m1b comes before m1a, and
        // m3 follows Bag although it was inserted first; modifier captions are indented by three
        // spaces.
        const TotalsResult r = CalcOrderTotals(db(), order, m_settings);
        QList<int> ids;
        QStringList captions;
        for (const ListRow& row : r.rows) {
            ids << row.rowId;
            captions << row.caption;
        }
        QCOMPARE(ids, (QList<int>{l1, m1b, m1a, l2, l3, m3}));
        QCOMPARE(captions, (QStringList{S("Coffee"), S("   Sugar"), S("   Milk"), S("Water"), S("Bag"), S("   Milk")}));
        QCOMPARE(r.rows[4].imageIndex, -1);

        // Coffee 6.00 + 0.20 + 1.00 (disc., taxes 1 and 2), Water 6.00 (tax 1, non-disc.), Bag 0.10 + 0.50.
        const POSUtils::OrderTotals& t = r.totals;
        // Coffee 3 x 2 + 0.2 + 0.5 x 2 = 7.2, Water 2 x 3 = 6.0, Bag 0.1 + 0.5 = 0.6, giving 13.8.
        QCOMPARE(t.OrderSubtotal, 13.8);
        QCOMPARE(r.lineSum, 13.8);
        QCOMPARE(t.DiscountAmount, 0.78); // 10 % of 7.80 (coffee and the bag)
        // The two tips payments of 1.5 are added; the payment of 20 marked 0 is left out.
        QCOMPARE(t.OrderTips, 3.0);
        QCOMPARE(t.OrderTipsPercent, 100 * 3.0 / (13.8 - 0.78));
        // Taxable 1 is coffee 7.2 plus water 6.0, less the 10 percent discount on coffee only,
        // because Water cannot be discounted and Bag is nontaxable.
        QCOMPARE(t.OrderTaxable[0], 13.2 - 0.1 * 7.2); // 12.48
        QCOMPARE(t.OrderTax[0], 1.25); // 1.248
        QCOMPARE(t.OrderTaxable[1], 7.2 - 0.1 * 7.2); // 6.48
        QCOMPARE(t.OrderTax[1], 0.32); // 0.324
        // 13.8 - 0.78 + 1.25 + 0.32 = 14.59; the tips are not added to OrderTotal.
        QCOMPARE(t.OrderTotal, 13.8 - 0.78 + 1.25 + 0.32);
        QCOMPARE(r.totalCaption, S("$ 14.59"));
    }

    // The close's locked read (lines and modifiers in one statement, without texts) gives the figures
    // the order screen's read gives, with the order payments beside them; a line whose item was saved
    // without a category (category 0) is shown and charged in both, with its modifier.
    void lockedFigures() {
        const int order = NewOrder(1);
        const int l1 = AddLine(order, m_coffee, 3, 2);
        AddLine(order, m_water, 2, 3);
        const int l3 = AddLine(order, m_bag, 0.1, 1, 4);
        AddMod(l3, m_milk, 0.5, 1);
        AddMod(l1, m_sugar, 0.2, 1);
        AddMod(l1, m_milk, 0.5, 2);
        // The item row leaves itemcatid out, which makes this the line saved without a category.
        const int loose = Insert(db(),
                                 "insert into Item (name, code, status, issaleitem, price) values "
                                 "('Loose', 'Loose', 0, '1', 7) returning itemid",
                                 {}, "ITEMID");
        AddMod(AddLine(order, loose, 7, 1), m_milk, 0.5, 1);
        Db::Sql::exec(db(), S("update SOrder set disctypeid = 0, disc_perc = 10 where orderid = ?"), {order});
        AddPayment(order, 1.5, 1);
        AddPayment(order, 20, 0);
        AddPayment(order, 2.25, 0);
        m_settings.tipsCalcMethod = 1;

        const TotalsResult screen = CalcOrderTotals(db(), order, m_settings);
        const LockedFigures locked = LockAndLoadTotalsFigures(db(), order, m_settings);
        QVERIFY(locked.found);
        QVERIFY(locked.input.order.opened);
        // All three payments are summed whatever they were paid for: 1.5 + 20 + 2.25.
        QCOMPARE(locked.orderPayments, 22.25);
        // Four lines; the modifiers do not count as lines.
        QCOMPARE(static_cast<int>(locked.input.lines.size()), 4);
        const TotalsResult close = CalcTotals(locked.input);
        QVERIFY(close.totals == screen.totals);
        QCOMPARE(screen.rows.size(), 8);
        QCOMPARE(screen.rows[6].caption, S("Loose"));
        QCOMPARE(screen.rows[7].caption, S("   Milk"));
        // The Loose item adds 7 + 0.5 for its milk.
        QCOMPARE(close.totals.OrderSubtotal, 13.8 + 7.5);
        QCOMPARE(close.totals.DiscountAmount, 1.53); // 10 % of 15.30 (coffee, the bag and the loose item)

        Db::Sql::exec(db(), S("update SOrder set status = 1 where orderid = ?"), {order});
        // A closed order is still found but is read as not opened, and an id with no order is not
        // found.
        QVERIFY(!LockAndLoadTotalsFigures(db(), order, m_settings).input.order.opened);
        QVERIFY(!LockAndLoadTotalsFigures(db(), order + 1000, m_settings).found);
    }

    // Order-type switches apply with a client type; parts count 0 in the row counts as 1.
    void orderTypeAndParts() {
        // The order type turns off tax 2 (calctax2 '0') and tips (chargetips '0').
        const int type =
            Insert(db(),
                   "insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, "
                   "chargetips) values ('Take away', '1', '0', '1', '1', '1', '1', '0') returning ordertypeid",
                   {}, "ORDERTYPEID");
        const int clientType =
            Insert(db(), "insert into ClientType (name, calccom) values ('Regular', '0') returning clienttypeid", {},
                   "CLIENTTYPEID");
        // Parts count 0 divides like 1, so the 10.00 coffee gives a subtotal of 10.
        const int order = NewOrder(0, type, clientType);
        AddLine(order, m_coffee, 10, 1);
        // At 10 percent, tips on this order would come to 1.00 if they were charged.
        m_settings.tipsRate = 10;

        TotalsResult r = CalcOrderTotals(db(), order, m_settings);
        QCOMPARE(r.totals.OrderSubtotal, 10.0);
        QCOMPARE(r.totals.OrderTax[0], 1.0);
        QCOMPARE(r.totals.OrderTax[1], 0.0); // the order type has no tax 2
        QCOMPARE(r.totals.OrderTips, 0.0); // nor tips
        // 10 + 1.00 of tax 1, with no tax 2 and no tips.
        QCOMPARE(r.totals.OrderTotal, 11.0);

        // Without the client type the order type's switches do not count (tips still do).
        Db::Sql::exec(db(), S("update SOrder set clienttypeid = null, partscount = 2 where orderid = ?"), {order});
        // With parts count 2 and no client type, the same order is read again.
        r = CalcOrderTotals(db(), order, m_settings);
        // The subtotal is 10 divided by 2 parts.
        QCOMPARE(r.totals.OrderSubtotal, 5.0);
        // Tax 2 is counted again: 5 percent of 5.00.
        QCOMPARE(r.totals.OrderTax[1], 0.25);
        QCOMPARE(r.totals.OrderTips, 0.0);
    }

    // A closed order shows its stored figures; a new empty order is open without lines.
    void closedAndEmpty() {
        const int order = NewOrder(2);
        AddLine(order, m_coffee, 10, 1);
        // Every figure is stored on the order row, and the subtotal of 5 differs from the line sum
        // of 10, so each check shows which source was read.
        Db::Sql::exec(db(),
                      S("update SOrder set status = 1, subtotal = 5, discount = 0.5, disc_perc = 10, disctypeid = 0, "
                        "tax = 0.45, tax2 = 0.23, tax5 = 0.01, tips = 0, tips_perc = 0, total = 5.19, points = 0 "
                        "where orderid = ?"),
                      {order});
        TotalsResult r = CalcOrderTotals(db(), order, m_settings);
        QCOMPARE(r.totals.OrderSubtotal, 5.0);
        // The stored disc_perc of 10 is read as the rate 0.1.
        QCOMPARE(r.totals.DiscountRate, 0.1);
        // The stored taxes 0.45 + 0.23 + 0.01 are summed.
        QCOMPARE(r.totals.OrderTotalTax, 0.45 + 0.23 + 0.01);
        QCOMPARE(r.totals.OrderTotal, 5.19);
        QCOMPARE(r.totals.OrderTaxable[0], 10.0); // the raw sum, not divided
        QCOMPARE(r.lineSum, 10.0);

        // Order id 0 matches no order and gives no rows and zero totals.
        r = CalcOrderTotals(db(), 0, m_settings);
        QCOMPARE(static_cast<int>(r.rows.size()), 0);
        QCOMPARE(r.totals.OrderTotal, 0.0);
    }

    // Publishing replaces the current totals whole; a failed read publishes nothing.
    void publish() {
        const int order = NewOrder(1);
        AddLine(order, m_coffee, 4, 1);
        // The 4.00 coffee plus 10 percent tax 1 and 5 percent tax 2 gives 4.60.
        PublishTotals(CalcOrderTotals(db(), order, m_settings).totals);
        QCOMPARE(POSUtils::CurrentOrderTotals().OrderTotal, 4.6);
        QCOMPARE(POSUtils::Sales().OrderTotal, 4.6); // the display reads this copy
        // A snapshot, so the check after the failed read can compare the totals whole.
        const POSUtils::OrderTotals before = POSUtils::CurrentOrderTotals();

        // A database that was never opened makes CalcOrderTotals throw, so PublishTotals is never
        // reached.
        Db::Database notOpen;
        bool failed = false;
        try {
            PublishTotals(CalcOrderTotals(notOpen, order, m_settings).totals);
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(POSUtils::CurrentOrderTotals() == before);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestOrderTotalsDb)
#include "tst_ordertotalsdb.moc"
