// Close Order with the real payment window (its card, gift-card and message parts faked): the cash
// tendered in the window, the bill's payment figures, then the order, its lines and its payment closed.

#include "sales/order/CloseOrder.h"
#include "sales/order/OrderScreenLogic.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/BillPrinting.h"
#include "core/services/PaymentWindow.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/payment/FakePaymentParts.h"
#include "sales/payment/TakePayment.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/ShopFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The payment window service over the real window with test parts.
class RealPaymentWindow : public Services::IPaymentWindow {
public:
    // Installs itself as the current payment window service and keeps the service it replaced.
    // This way the close flow under test reaches the real TakePayment window with the faked parts.
    RealPaymentWindow(Db::Database& db, IPaymentParts& parts) : m_db(db), m_parts(parts) {
        m_previous = Services::SetPaymentWindow(this);
    }
    // Puts back the service it replaced. Each test builds this object on the stack, so the swap
    // lasts for that one test only.
    ~RealPaymentWindow() override { Services::SetPaymentWindow(m_previous); }
    // Forwards to the real window, passing the test's database and parts along with the order,
    // client and mode the close flow chose. The bool returned is what the close flow sees as the
    // payment result.
    bool Show_frmTakePayment(int orderId, int clientId, int mode) override {
        return TakePayment::Show_frmTakePayment(m_db, m_parts, orderId, clientId, mode);
    }

private:
    Db::Database& m_db;
    IPaymentParts& m_parts;
    Services::IPaymentWindow* m_previous = nullptr;
};

// The bill printing: keeps the payment figures the bill would show.
class FigureBill : public Services::IBillPrinting {
public:
    FigureBill() { m_previous = Services::SetBillPrinting(this); }
    ~FigureBill() override { Services::SetBillPrinting(m_previous); }
    int bills = 0;
    double paid = 0, change = 0;
    // Counts each call and copies the paid and change totals from the shared sales state when the
    // close flow asks for the bill. The test then checks exactly those figures.
    bool PrintBill() override {
        ++bills;
        paid = POSUtils::Sales().PaidTotal;
        change = POSUtils::Sales().ChangeTotal;
        return true;
    }
    void PrintBillCommand() override {}
    void PrintNotifications() override {}
    void OpenCashDrawer() override {}

private:
    Services::IBillPrinting* m_previous = nullptr;
};

// Queues the check for the next pass of the event loop, which runs while the modal payment window
// has its own loop. At that point the active modal widget must be the payment window, and QVERIFY
// ends the lambda early if it is not.
void atPaymentWindow(std::function<void(TfrmTakePayment&)> what) {
    QTimer::singleShot(0, [what] {
        auto* window = qobject_cast<TfrmTakePayment*>(QApplication::activeModalWidget());
        QVERIFY(window);
        what(*window);
    });
}

} // namespace

class TestCloseOrderPayment : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::unique_ptr<TestSupport::Shop> m_shop;
    FakePaymentParts m_parts;

    Db::Database& db() { return m_till->db(); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        POSUtils::SetMoneyPrecision("0.00");
        m_till->logOnAs(1, 1);
        m_shop = std::make_unique<TestSupport::Shop>(db());
        // Gives every test fake parts in their default state, whatever a previous test did to
        // them.
        m_parts = FakePaymentParts();
        // No question is asked and printing is on, so a successful close reaches PrintBill
        // directly and FigureBill records its figures.
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = false;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
    }
    void cleanup() {
        m_shop.reset();
        m_till.reset();
    }

    // Worked example: the order totals 25 with one line at 25. Typing 30 and pressing Return
    // tenders 30, so the bill shows paid 30 and change 30 - 25 = 5. The payment row stores change
    // 5, and the order, the line (status 8) and the payment (status 1) end up closed.
    void cashTenderedThenClosed() {
        TestSupport::RecordingPrompt prompt;
        RealPaymentWindow window(db(), m_parts);
        FigureBill bill;
        const int item = m_shop->item(false, false, 25);
        // In a category, as every item on an order screen: the close takes the total its lines give.
        const int cat = Db::Sql::insertReturning(db(),
                                                 QStringLiteral("insert into ItemCat (name) values ('Food') "
                                                                "returning itemcatid"),
                                                 {}, QStringLiteral("ITEMCATID"))
                            .toInt();
        Db::Sql::exec(db(), QStringLiteral("update Item set itemcatid=? where itemid=?"), {cat, item});
        const int order = m_shop->order(1, 0, 25);
        m_shop->line(order, item, 1, 25);
        TOrderScreenLogic logic(db());
        logic.OrderId = order;
        logic.GetOrder();
        // Sets the shared order total to the order's 25, matching its single line.
        POSUtils::Sales().OrderTotal = 25;
        int moved = 0;
        TCloseOrder::Hooks hooks;
        hooks.refreshOrder = [] {};
        hooks.updateAll = [] { return true; };
        // Counts calls so the test can check that a successful close triggers the tables change
        // once.
        hooks.tablesChange = [&] { ++moved; };
        // Registered before the flow starts, so the keystrokes land once the modal window is open.
        // QTRY_VERIFY waits for the paid field to take focus before typing.
        atPaymentWindow([](TfrmTakePayment& w) {
            auto* paid = w.findChild<QLineEdit*>(QStringLiteral("edtPaid"));
            QTRY_VERIFY(paid->hasFocus());
            QTest::keyClicks(paid, QStringLiteral("30"));
            QTest::keyClick(paid, Qt::Key_Return);
        });
        // Blocks while the payment window is modal and returns after the scripted input has closed
        // it.
        TCloseOrder(logic, hooks).CloseOrderFlow();
        QCOMPARE(bill.bills, 1);
        QCOMPARE(bill.paid, 30.0);
        QCOMPARE(bill.change, 5.0);
        // The count helper returns the first column of the query, so this compares the order's
        // status value (1 here, 0 in the cancelled test).
        QCOMPARE(m_shop->count("select status from SOrder where orderid=?", {order}), 1);
        QCOMPARE(m_shop->count("select count(*) from OrderPmnt where orderid=? and status=1", {order}), 1);
        QCOMPARE(m_shop->money("select change from OrderPmnt where orderid=?", {order}), 5.0);
        QCOMPARE(m_shop->count("select count(*) from MenuItem where orderid=? and status=8", {order}), 1);
        QVERIFY(!logic.blOrderOpened);
        QCOMPARE(moved, 1);
        QVERIFY(prompt.errors.isEmpty());
    }

    // Escape in the paid field cancels the window. Nothing is printed, the order's status stays 0
    // and the screen logic still holds the order open. hooks.updateAll is left unset in this test.
    void windowCancelledLeavesOrderOpen() {
        RealPaymentWindow window(db(), m_parts);
        FigureBill bill;
        const int order = m_shop->order(1, 0, 9);
        TOrderScreenLogic logic(db());
        logic.OrderId = order;
        logic.GetOrder();
        POSUtils::Sales().OrderTotal = 9;
        TCloseOrder::Hooks hooks;
        hooks.refreshOrder = [] {};
        hooks.tablesChange = [] {};
        atPaymentWindow([](TfrmTakePayment& w) {
            QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("edtPaid")), Qt::Key_Escape);
        });
        TCloseOrder(logic, hooks).CloseOrderFlow();
        QCOMPARE(bill.bills, 0);
        QCOMPARE(m_shop->count("select status from SOrder where orderid=?", {order}), 0);
        QVERIFY(logic.blOrderOpened);
    }
};

QTEST_MAIN(TestCloseOrderPayment)
#include "tst_closeorderpayment.moc"
