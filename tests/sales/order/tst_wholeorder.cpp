// Refunding a whole order and moving or merging an order to another table, against the template
// database: what each writes, and that a failure forced half-way leaves every row as it was.

#include "sales/order/OrderScreenLogic.h"
#include "sales/order/WholeOrderOps.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/Sql.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPosting.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "support/AnsweringYesNo.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

// Exercises refunding a whole order and transferring one to another table through
// TOrderScreenLogic, on a till database that init makes afresh for each test. Tests build orders,
// lines, modifiers and payments with small insert helpers, call RefundOrder or TransferOrder, then
// read single values back with val and count. The failure tests install a raising trigger with
// failOn after their own setup, take a text snapshot of the relevant tables with everything(), and
// compare it afterwards to show that the operation rolled back. AccountPosting replaces the global
// posting service for each test, so that deleting an order reverses its client account moves.
QString S(const char* t) { return QString::fromUtf8(t); }

// Returns the named returned column as an int; a value that does not convert gives 0, as
// QVariant::toInt does.
int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}

// Deleting an order takes its account moves back as the program does; its stock is not looked at here.
class AccountPosting : public Services::IOrderPosting {
public:
    // Installs this object as the global posting service and keeps the one it replaced, which the
    // destructor puts back; nested instances must therefore be destroyed in reverse order of
    // creation.
    AccountPosting() { m_previous = Services::SetOrderPosting(this); }
    ~AccountPosting() override { Services::SetOrderPosting(m_previous); }
    // Stock reversal does nothing here, so a deletion touches only orders and account moves.
    void ReverseOrderInventory(Db::Database&, int) override {}
    // The interface returns nothing, so a false return is turned into an exception; otherwise a
    // deletion whose account moves stayed would look complete.
    void DeleteClientAccountMoves(Db::Database& db, int orderId, int moveType) override {
        if (!DBLogic::DeleteClientAccountMoves(db, orderId, moveType))
            throw std::runtime_error("account moves not taken back");
    }

private:
    Services::IOrderPosting* m_previous = nullptr;
};

} // namespace

// Each slot runs between init and cleanup, so the ids held in the fields are valid only within one
// test.
class TestWholeOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<AccountPosting> m_posting;
    // Ids of the rows init inserts, filled again for each test from a fresh database.
    int m_admin = 0, m_item = 0, m_item2 = 0, m_mod1 = 0, m_mod2 = 0, m_cash = 0, m_client = 0;
    // The two tables, coded T1 and T2, that the transfers move orders between.
    int m_t1 = 0, m_t2 = 0;

    Db::Database& db() { return m_till->db(); }
    // val reads one value from a query; count converts it to int, so it serves both count(*) and
    // reading an id, status or table column.
    QVariant val(const char* sql, const Db::Params& p = {}) { return Db::Sql::value(db(), S(sql), p); }
    int count(const char* sql, const Db::Params& p = {}) { return val(sql, p).toInt(); }
    // Inserts a header with orderno 1, one person and one part, not tax-free, worked by the admin.
    // Status 0 is the open state the transfer tests rely on; tests pass 1 or 2 for the closed
    // orders they refund, and kind 0 for a quote. sdate decides which open order is newest at a
    // table, so the merge tests back-date it.
    int order(int table, int status = 0, int kind = 1, const QDateTime& sdate = QDateTime::currentDateTime()) {
        return Ins(db(),
                   "insert into SOrder (orderno, ordertype, status, tableid, workerid, sdate, persons, partscount, "
                   "istaxfree) values (1, ?, ?, ?, ?, ?, 1, 1, '0') returning orderid",
                   {kind, status, table, m_admin, sdate}, "ORDERID");
    }
    // Cost is fixed at 2.5, which the refund test expects copied unchanged. Price is a QVariant so
    // that a typed null can be stored; lines of closed orders are given status 1.
    int line(int orderId, int item, const QVariant& price, double qty = 1, int status = 0) {
        return Ins(db(),
                   "insert into MenuItem (orderid, itemid, qty, price, cost, status) values (?, ?, ?, ?, 2.5, ?) "
                   "returning menuitemid",
                   {orderId, item, qty, price, status}, "MENUITEMID");
    }
    // Quantity 1 and cost 0.5 are fixed; the refund test checks that the cost is copied and that
    // only the price is negated.
    void modifier(int lineId, int modifierId, double price) {
        Db::Sql::exec(db(),
                      S("insert into MenuMod (menuitemid, modifierid, price, qty, cost) values (?, ?, ?, 1, 0.5)"),
                      {lineId, modifierId, price});
    }
    // Paid and net both take the amount, change is 0 and the cash option is used. paidFor tells
    // the kinds apart: mergeOrMove passes 0 for a payment, 1 for a tip and 2 for a deposit.
    int payment(int orderId, int paidFor, double amount) {
        return Ins(db(),
                   "insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status) "
                   "values (?, ?, ?, ?, 0, ?, 0) returning orderpmntid",
                   {orderId, m_cash, amount, amount, paidFor}, "ORDERPMNTID");
    }
    // Every row of the order tables, payments, account moves, points and balances, as text: compared
    // before and after an operation that must change nothing.
    QString everything() {
        QString out;
        // Every query has an order by, so two dumps of the same rows come out equal.
        for (const char* sql :
             {"select orderid, orderno, ordertype, status, tableid, clientid, discount, refno from SOrder order by 1",
              "select menuitemid, orderid, itemid, price, qty, cost, status, refundorderid, refundmenuitemid from "
              "MenuItem order by 1",
              "select menumodid, menuitemid, modifierid, price, qty from MenuMod order by 1",
              "select orderpmntid, orderid, paidforid, net from OrderPmnt order by 1",
              "select moveorderid, movetypeid, amount, clientid from ClientAccount order by 1, 2, 3",
              "select orderid, points from LoyaltyPoint order by 1, 2",
              "select clientid, accountbalance from Client order by 1"}) {
            QSqlQuery q = Db::Sql::select(db(), S(sql));
            while (q.next()) {
                // toString gives an empty string for null, so a null and an empty text dump alike.
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString() + u'|';
                out += u'\n';
            }
            // Each table ends with this line, so a row cannot move from one table to the next
            // without changing the dump.
            out += S("--\n");
        }
        return out;
    }
    void failOn(const char* table, const char* when) {
        // The exception's message is the text that the failure tests look for in the error shown.
        // The names are fixed, so failOn can be called once per test. The trigger fires for every
        // row of that table and event until the till is destroyed, so it must be installed only
        // after the test's own writes.
        Db::Sql::exec(db(), S("CREATE EXCEPTION E_WHOLE_FAIL 'forced failure'"));
        Db::Sql::exec(db(), S("CREATE TRIGGER TST_WHOLE_FAIL FOR ") + S(table) + S(" ACTIVE ") + S(when) +
                                S(" POSITION 9 AS BEGIN EXCEPTION E_WHOLE_FAIL; END"));
    }
    // Reads the client's balance as a decimal; init starts it at 10.
    double balance() { return Db::DecimalValue(val("select accountbalance from Client where clientid=?", {m_client})); }
    // The screen on the order, as loaded.
    std::unique_ptr<TOrderScreenLogic> screen(int orderId) {
        // OrderId must be set before GetOrder, which loads the order it names; the screen is
        // returned on the heap so that a test can keep it across several calls.
        auto s = std::make_unique<TOrderScreenLogic>(db());
        s->OrderId = orderId;
        s->GetOrder();
        return s;
    }

private slots:
    void init() {
        // The till must report ok before anything else touches its database.
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        // Preferences changed here only take effect once applyPrefs runs.
        m_till->prefs->UseTables = true;
        m_till->prefs->AutoSelectTable = true;
        m_till->applyPrefs();
        // Installed after the till exists and reset before it in cleanup.
        m_posting = std::make_unique<AccountPosting>();
        m_admin = val("select workerid from Worker where login = 'admin'").toInt();
        POSUtils::LogOn().CurrentWorkerId = m_admin;
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
        const int cat = Ins(db(), "insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        // The catalogue prices are 10.5 and 3; the tests give their lines their own prices.
        m_item = Ins(db(), "insert into Item (name, itemcatid, price) values ('Soup', ?, 10.5) returning itemid", {cat},
                     "ITEMID");
        m_item2 = Ins(db(), "insert into Item (name, itemcatid, price) values ('Tea', ?, 3) returning itemid", {cat},
                      "ITEMID");
        m_mod1 = Ins(db(), "insert into Modifier (name, price) values ('Cream', 1.25) returning modifierid", {},
                     "MODIFIERID");
        m_mod2 =
            Ins(db(), "insert into Modifier (name, price) values ('Salt', 0) returning modifierid", {}, "MODIFIERID");
        m_cash = Ins(db(), "insert into PayOption (name, mediatype) values ('Cash', 1) returning payoptionid", {},
                     "PAYOPTIONID");
        // A balance of 10 is where mergeKeepsTheClientsAccount starts: 10 plus a sale of 25 is 35,
        // and deleting the merged order brings it back to 10.
        m_client = Ins(db(),
                       "insert into Client (fname, lname, accountbalance) values ('Ann', 'Lee', 10) "
                       "returning clientid",
                       {}, "CLIENTID");
        m_t1 = Ins(db(), "insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID");
        m_t2 = Ins(db(), "insert into RTable (code) values ('T2') returning tableid", {}, "TABLEID");
    }
    void cleanup() {
        // Torn down in reverse order of init: the posting service is put back first, and the till
        // with its database goes last.
        m_posting.reset();
        m_flavour.reset();
        m_till.reset();
    }

    // ---- Refund

    // Two lines, the first with two modifiers, an amount discount and an invoice number: the refund order
    // mirrors them negated and linked back; the refunded order is not touched; the screen shows the new
    // order open with negative totals.
    void refundMirrorsTheOrder() {
        // A closed order at T2 that gets an amount discount of 5, a client, a chit, three persons,
        // an invoice number and the tax-free flag, all of which the refund header must copy.
        const int closed = order(m_t2, 1);
        Db::Sql::exec(db(),
                      S("update SOrder set clientid=?, disctypeid=1, discount=5, disc_perc=0, chit='C9', persons=3, "
                        "invno='INV-7', istaxfree='1', total=21 where orderid=?"),
                      {m_client, closed});
        const int soup = line(closed, m_item, 10.5, 2, 1);
        modifier(soup, m_mod1, 1.25);
        modifier(soup, m_mod2, 0);
        // A typed null price, to check that the refund keeps it null.
        const int tea = line(closed, m_item2, QVariant(QMetaType(QMetaType::Double)), 1, 1); // no price
        // Taken before the refund; at the end the refund's rows are deleted and the dump is
        // compared again.
        const QString before = everything();

        RecordingPrompt prompt;
        TOrderScreenLogic s(db());
        // The screen is on T1 while the order is at T2; the refund takes the refunded order's
        // table, as the tableid check shows.
        s.aTableId = m_t1;
        QVERIFY(s.RefundOrder(closed));
        QVERIFY(prompt.errors.isEmpty());
        // The screen now shows the refund order, which is why its subtotal is negative.
        const int refund = s.OrderId;
        QVERIFY(refund != 0 && refund != closed);
        QVERIFY(s.blOrderOpened);
        QVERIFY(s.Figures.OrderSubtotal < 0);

        // The refund is open (status 0) and of kind 1, and its refno carries the refunded order's
        // invoice number.
        QCOMPARE(count("select status from SOrder where orderid=?", {refund}), 0);
        QCOMPARE(count("select ordertype from SOrder where orderid=?", {refund}), 1);
        QCOMPARE(val("select refno from SOrder where orderid=?", {refund}).toString(), S("INV-7"));
        QCOMPARE(count("select tableid from SOrder where orderid=?", {refund}), m_t2);
        QCOMPARE(count("select clientid from SOrder where orderid=?", {refund}), m_client);
        QCOMPARE(count("select persons from SOrder where orderid=?", {refund}), 3);
        QCOMPARE(val("select chit from SOrder where orderid=?", {refund}).toString(), S("C9"));
        QCOMPARE(val("select istaxfree from SOrder where orderid=?", {refund}).toString(), S("1"));
        QCOMPARE(Db::DecimalValue(val("select discount from SOrder where orderid=?", {refund})), 5.0);
        QCOMPARE(count("select disctypeid from SOrder where orderid=?", {refund}), 1);

        QSqlQuery lines = Db::Sql::select(db(),
                                          S("select menuitemid, itemid, price, qty, cost, status, refundorderid, "
                                            "refundmenuitemid from MenuItem where orderid=? order by menuitemid"),
                                          {refund});
        QVERIFY(lines.next());
        const int refundSoup = lines.value(0).toInt();
        QCOMPARE(lines.value(1).toInt(), m_item);
        // Only the price is negated: 10.5 becomes -10.5, while quantity 2 and cost 2.5 keep their
        // sign.
        QCOMPARE(Db::DecimalValue(lines.value(2)), -10.5);
        QCOMPARE(lines.value(3).toDouble(), 2.0);
        QCOMPARE(Db::DecimalValue(lines.value(4)), 2.5);
        // Status 4 marks a refund line; refundorderid and refundmenuitemid point back to the
        // refunded order and line.
        QCOMPARE(lines.value(5).toInt(), 4);
        QCOMPARE(lines.value(6).toInt(), closed);
        QCOMPARE(lines.value(7).toInt(), soup);
        QVERIFY(lines.next());
        QCOMPARE(lines.value(1).toInt(), m_item2);
        // The null price stays null rather than being negated to a number.
        QVERIFY(lines.value(2).isNull());
        QCOMPARE(lines.value(5).toInt(), 4);
        QCOMPARE(lines.value(7).toInt(), tea);
        QVERIFY(!lines.next());

        QSqlQuery mods = Db::Sql::select(
            db(), S("select modifierid, price, qty, cost from MenuMod where menuitemid=? order by menumodid"),
            {refundSoup});
        QVERIFY(mods.next());
        QCOMPARE(mods.value(0).toInt(), m_mod1);
        // Modifier prices are negated the same way, 1.25 to -1.25, and the cost of 0.5 is kept;
        // the zero price stays 0.
        QCOMPARE(Db::DecimalValue(mods.value(1)), -1.25);
        QCOMPARE(Db::DecimalValue(mods.value(3)), 0.5);
        QVERIFY(mods.next());
        QCOMPARE(mods.value(0).toInt(), m_mod2);
        QCOMPARE(Db::DecimalValue(mods.value(1)), 0.0);
        QVERIFY(!mods.next());

        // The refunded order and its lines are as they were; the refund is all that was added.
        Db::Sql::exec(db(),
                      S("delete from MenuMod where menuitemid in (select menuitemid from MenuItem where orderid=?)"),
                      {refund});
        Db::Sql::exec(db(), S("delete from MenuItem where orderid=?"), {refund});
        Db::Sql::exec(db(), S("delete from SOrder where orderid=?"), {refund});
        // The dump also covers account moves, loyalty points and balances, so this equality shows
        // that the refund wrote none of them.
        QCOMPARE(everything(), before);
    }

    void refundWithoutInvoiceNumberHasNoReference() {
        // Status 2 marks a closed order, here with no invoice number.
        const int closed = order(m_t1, 2);
        line(closed, m_item, 10.5, 1, 1);
        TOrderScreenLogic s(db());
        QVERIFY(s.RefundOrder(closed));
        const QVariant refno = val("select refno from SOrder where orderid=?", {s.OrderId});
        // Either null or empty text counts as no reference.
        QVERIFY(refno.isNull() || refno.toString().isEmpty());
        // The single line is still mirrored, with refund status 4.
        QCOMPARE(count("select count(*) from MenuItem where orderid=? and status=4", {s.OrderId}), 1);
    }

    // A failure anywhere in the refund (the first modifier here, after the header and a line) leaves no
    // refund order, line or modifier; the message is shown and the screen stays on its order.
    void failedRefundLeavesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("when");
        // Each row fails the refund at a different write: a modifier insert, an update of SOrder,
        // or a line insert.
        QTest::newRow("modifier insert") << S("MENUMOD") << S("BEFORE INSERT");
        QTest::newRow("header copy") << S("SORDER") << S("BEFORE UPDATE");
        QTest::newRow("line insert") << S("MENUITEM") << S("BEFORE INSERT");
    }
    void failedRefundLeavesNothing() {
        QFETCH(QString, table);
        QFETCH(QString, when);
        const int closed = order(m_t2, 1);
        const int soup = line(closed, m_item, 10.5, 1, 1);
        modifier(soup, m_mod1, 1.25);
        line(closed, m_item2, 3, 1, 1);
        // An open order at T1 is loaded into the screen, so that the test can check the screen is
        // left on it.
        const int open = order(m_t1);
        line(open, m_item2, 3);
        auto s = screen(open);
        // Installed after all setup writes; otherwise the trigger would fail the test's own
        // inserts.
        failOn(table.toLatin1().constData(), when.toLatin1().constData());
        const QString before = everything();

        RecordingPrompt prompt;
        QVERIFY(!s->RefundOrder(closed));
        QCOMPARE(everything(), before);
        // Exactly one message, carrying the exception's text.
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(S("forced failure")), qPrintable(prompt.errors[0]));
        QCOMPARE(s->OrderId, open);
        QCOMPARE(s->aTableId, m_t1);

        // A missing order: the same, with the reason.
        QVERIFY(!s->RefundOrder(999999));
        QCOMPARE(prompt.errors.size(), 2);
        QVERIFY(prompt.errors[1].contains(S("999999")));
        QCOMPARE(s->OrderId, open);
    }

    // ---- Transfer

    void unknownOrSameTableChangesNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The code with spaces still finds the current table, so the code is trimmed before it is
        // looked up.
        QTest::newRow("unknown") << S("T9") << S("The destination table does not exist.");
        QTest::newRow("current table") << S(" T1 ") << S("Cannot transfer order to the same table.");
    }
    void unknownOrSameTableChangesNothing() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        const int open = order(m_t1);
        line(open, m_item, 10.5);
        // An open order at T2 would bring the merge question, so the test shows that the
        // unknown-table and same-table checks come first.
        order(m_t2); // would be asked about
        auto s = screen(open);
        const QString before = everything();
        RecordingPrompt prompt;
        // Would answer Yes to any question; here it only records that none came.
        TestSupport::AnsweringYesNo yes(true);
        QVERIFY(!s->TransferOrder(code));
        QCOMPARE(prompt.errors, QStringList{message});
        QVERIFY(yes.questions.isEmpty());
        QCOMPARE(everything(), before);
        QCOMPARE(s->OrderId, open);
    }

    // No open order at the destination: the order moves without a question and the screen follows it.
    void moveToFreeTable() {
        const int open = order(m_t1);
        line(open, m_item, 10.5);
        auto s = screen(open);
        TestSupport::AnsweringYesNo yes(true);
        // T2 has no open order, so no question is asked and the order keeps its id.
        QVERIFY(s->TransferOrder(S("T2")));
        QVERIFY(yes.questions.isEmpty());
        QCOMPARE(count("select tableid from SOrder where orderid=?", {open}), m_t2);
        QCOMPARE(s->OrderId, open);
        QCOMPARE(s->aTableId, m_t2);
        // TableText follows the new table's code.
        QCOMPARE(s->TableText, S("T2"));
    }

    // An open order at the destination: the question (871, 872 with its right quotation mark); Yes merges
    // lines, payments and tips (not deposits) into it and deletes the emptied order; No moves, leaving
    // both open at the destination.
    void mergeOrMove_data() {
        QTest::addColumn<bool>("merge");
        QTest::newRow("yes: merge") << true;
        QTest::newRow("no: move") << false;
    }
    void mergeOrMove() {
        QFETCH(bool, merge);
        // The target is ten minutes older than the current order, which is created afterwards.
        const int target = order(m_t2, 0, 1, QDateTime::currentDateTime().addSecs(-600));
        const int targetLine = line(target, m_item2, 3);
        const int open = order(m_t1);
        const int soup = line(open, m_item, 10.5);
        modifier(soup, m_mod1, 1.25);
        // The payment of 5 (paidFor 0) and the tip of 1 (paidFor 1) move with a merge; the 50 with
        // paidFor 2 stays.
        const int paid = payment(open, 0, 5);
        const int tip = payment(open, 1, 1);
        const int deposit = payment(open, 2, 50); // a deposit whose id happens to be the order's
        auto s = screen(open);
        // In the move case persons reads 4 afterwards, which shows that the typed value was saved.
        s->PersonsText = S("4"); // typed, saved with the header before the merge
        RecordingPrompt prompt;
        TestSupport::AnsweringYesNo answer(merge);
        QVERIFY(s->TransferOrder(S("T2")));
        QVERIFY(prompt.errors.isEmpty());
        // Exactly one question with the title Confirmation, whatever the answer.
        QCOMPARE(answer.questions.size(), 1);
        QCOMPARE(answer.titles[0], S("Confirmation"));
        QCOMPARE(answer.questions[0], QString::fromUtf8("Destination table already has open order. Do you want "
                                                        "to merge current order with order on destination’s "
                                                        "table?"));
        // The screen is on T2 in both cases.
        QCOMPARE(s->aTableId, m_t2);
        if (merge) {
            // Merged: the current order is gone, and the target holds its own line plus the soup.
            // The soup keeps its id and its modifier, so lines are moved to the target rather than
            // copied.
            QCOMPARE(count("select count(*) from SOrder where orderid=?", {open}), 0);
            QCOMPARE(count("select count(*) from MenuItem where orderid=?", {target}), 2);
            QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {soup}), target);
            QCOMPARE(count("select count(*) from MenuMod where menuitemid=?", {soup}), 1);
            QCOMPARE(count("select orderid from OrderPmnt where orderpmntid=?", {paid}), target);
            QCOMPARE(count("select orderid from OrderPmnt where orderpmntid=?", {tip}), target);
            QCOMPARE(count("select orderid from OrderPmnt where orderpmntid=?", {deposit}), open);
            QCOMPARE(s->OrderId, target); // the table change shows the merged order
        } else {
            // Moved: two open orders now share T2, each keeping its own lines and payments.
            QCOMPARE(count("select count(*) from SOrder where tableid=? and status=0", {m_t2}), 2);
            QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {soup}), open);
            QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {targetLine}), target);
            QCOMPARE(count("select orderid from OrderPmnt where orderpmntid=?", {paid}), open);
            QCOMPARE(count("select persons from SOrder where orderid=?", {open}), 4);
        }
    }

    // A merge keeps the client's account whole: the account payment's move goes with the payment (and
    // its spent points with it), the balance does not change; deleting the merged order later takes
    // the move back as it should.
    void mergeKeepsTheClientsAccount() {
        const int target = order(m_t2, 0, 1, QDateTime::currentDateTime().addSecs(-600));
        const int open = order(m_t1);
        Db::Sql::exec(db(), S("update SOrder set clientid=? where orderid=?"), {m_client, open});
        line(open, m_item, 25);
        payment(open, 0, 25);
        // The sale move raises the balance from 10 to 35; the -5 points are the order's spent
        // points.
        QVERIFY(DBLogic::AddClientAccountMove(db(), m_client, DBLogic::AccountMoveType::Sale, open, 0, 25));
        DBLogic::AddLoyaltyPoints(db(), m_client, open, -5);
        QCOMPARE(balance(), 35.0);
        auto s = screen(open);
        TestSupport::AnsweringYesNo yes(true);
        QVERIFY(s->TransferOrder(S("T2")));
        // After the merge the move and the points carry the target's id, no move is left on the
        // deleted order, and the balance is still 35.
        QCOMPARE(count("select count(*) from SOrder where orderid=?", {open}), 0);
        QCOMPARE(balance(), 35.0);
        QCOMPARE(count("select count(*) from ClientAccount where moveorderid=? and movetypeid=0", {target}), 1);
        QCOMPARE(count("select count(*) from ClientAccount where moveorderid=?", {open}), 0);
        QCOMPARE(count("select orderid from LoyaltyPoint where clientid=?", {m_client}), target);
        QCOMPARE(DBLogic::GetLoyaltyPoints(db(), m_client), -5);

        // Deleting the target goes through AccountPosting, which removes its move: 35 - 25 gives
        // back 10.
        QVERIFY(DBLogic::DeleteOrder(db(), target));
        QCOMPARE(balance(), 10.0);
    }

    // A failure at any step of the merge (the header save, moving the payments, deleting the emptied
    // order) or of a move leaves every row as it was and the screen on its order, with one message.
    void failedTransferChangesNothing_data() {
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("when");
        QTest::newRow("merge: header save") << true << S("SORDER") << S("BEFORE UPDATE");
        QTest::newRow("merge: payments") << true << S("ORDERPMNT") << S("BEFORE UPDATE");
        QTest::newRow("merge: account moves") << true << S("CLIENTACCOUNT") << S("BEFORE UPDATE");
        QTest::newRow("merge: delete emptied order") << true << S("SORDER") << S("BEFORE DELETE");
        QTest::newRow("move") << false << S("SORDER") << S("BEFORE UPDATE");
    }
    void failedTransferChangesNothing() {
        QFETCH(bool, merge);
        QFETCH(QString, table);
        QFETCH(QString, when);
        // An older open order at T2, so a question comes in every row and the answer chooses
        // between merge and move.
        order(m_t2, 0, 1, QDateTime::currentDateTime().addSecs(-600));
        const int open = order(m_t1);
        // A client and a sale move on the order, so that the CLIENTACCOUNT row has a move to
        // update.
        Db::Sql::exec(db(), S("update SOrder set clientid=? where orderid=?"), {m_client, open});
        line(open, m_item, 25);
        payment(open, 0, 25);
        QVERIFY(DBLogic::AddClientAccountMove(db(), m_client, DBLogic::AccountMoveType::Sale, open, 0, 25));
        auto s = screen(open);
        QVERIFY(s->UpdateAll()); // the header as a merge saves it, so that only the failure can differ
        failOn(table.toLatin1().constData(), when.toLatin1().constData());
        const QString before = everything();
        RecordingPrompt prompt;
        // Messages may land in either collector; summed, they must come to exactly one, so a
        // failure is not reported twice.
        FakeOrderPrompts orderPrompts; // the deletion's own message goes there
        TestSupport::AnsweringYesNo answer(merge);
        QVERIFY(!s->TransferOrder(S("T2")));
        QCOMPARE(everything(), before);
        const QStringList errors = prompt.errors + orderPrompts.errors;
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(S("forced failure")), qPrintable(errors[0]));
        // The screen stays on its order and its table.
        QCOMPARE(s->OrderId, open);
        QCOMPARE(s->aTableId, m_t1);
    }

    // Only a document of the current one's kind counts at the destination: an open quote there neither
    // receives the order nor makes a move ask; beside an open order it is passed over for the order.
    void quoteAtDestinationIsNotTheOrder() {
        // Kind 0 is a quote; the current order is kind 1.
        const int quote = order(m_t2, 0, 0);
        const int quoteLine = line(quote, m_item2, 3);
        const int open = order(m_t1);
        const int soup = line(open, m_item, 10.5);
        auto s = screen(open);
        TestSupport::AnsweringYesNo yes(true);
        // The quote is not an open order of the current kind, so T2 counts as free: no question is
        // asked and the order simply moves.
        QVERIFY(s->TransferOrder(S("T2")));
        QVERIFY(yes.questions.isEmpty());
        QCOMPARE(count("select tableid from SOrder where orderid=?", {open}), m_t2);
        QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {soup}), open);
        QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {quoteLine}), quote);
        QCOMPARE(s->OrderId, open);

        // T1 now has an older order and a newer quote: the order coming back merges into the order.
        const int older = order(m_t1, 0, 1, QDateTime::currentDateTime().addSecs(-3600));
        // older is an hour older than anything else at T1. The quote is moved to T1 and dated a
        // minute in the future, making it the newest there, so a choice made by date alone would
        // pick it.
        Db::Sql::exec(db(), S("update SOrder set tableid=? where orderid=?"), {m_t1, quote});
        Db::Sql::exec(db(), S("update SOrder set sdate=? where orderid=?"),
                      {QDateTime::currentDateTime().addSecs(60), quote});
        // One question, and the merge goes into the older order, passing over the newer quote,
        // which keeps its line and stays open.
        QVERIFY(s->TransferOrder(S("T1")));
        QCOMPARE(yes.questions.size(), 1);
        QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {soup}), older);
        QCOMPARE(count("select count(*) from MenuItem where orderid=?", {quote}), 1);
        QCOMPARE(count("select status from SOrder where orderid=?", {quote}), 0);
    }

    // With several open orders at the destination the newest (by sdate) takes the merge.
    void mergeGoesToTheNewestOrder() {
        // Two open orders at T2, two hours and one minute old.
        const int oldest = order(m_t2, 0, 1, QDateTime::currentDateTime().addSecs(-7200));
        const int newest = order(m_t2, 0, 1, QDateTime::currentDateTime().addSecs(-60));
        const int open = order(m_t1);
        const int soup = line(open, m_item, 10.5);
        // Asked directly for kind 1 at T2, the helper returns the order that is one minute old.
        QCOMPARE(WholeOrderOps::OpenOrderAtTable(db(), m_t2, 1, open), newest);
        auto s = screen(open);
        TestSupport::AnsweringYesNo yes(true);
        QVERIFY(s->TransferOrder(S("T2")));
        QCOMPARE(count("select orderid from MenuItem where menuitemid=?", {soup}), newest);
        // The oldest order receives nothing.
        QCOMPARE(count("select count(*) from MenuItem where orderid=?", {oldest}), 0);
    }
};

// These tests make no widgets, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestWholeOrder)
#include "tst_wholeorder.moc"
