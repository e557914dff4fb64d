/*
 * Qt Test suite that drives the take-payment dialog, TfrmTakePayment, against a new test till
 * database for each test. init builds a SalesTill and a Shop helper on its database, fixes money
 * to two decimals and logs worker 1 on. cleanup resets the shop before the till because the shop
 * was constructed from the till's database. Tests either build the dialog directly and show it
 * non-modally, or go through the modal entry points; in the modal case atModal queues the
 * keystrokes before the blocking call starts. Results are read from widgets found by object name,
 * from OrderPmnt, CADeposit and client rows, and from the drawer and message records of
 * FakePaymentParts.
 */
#include "FakePaymentParts.h"

#include "core/accounts/ClientAccounts.h"
#include "core/accounts/DepositServices.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/PaymentWindow.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/payment/TakePayment.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "support/ShopFixture.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QtTest>

namespace {
// Saves a screenshot of the widget under the given file name through the test support helper.
void shot(QWidget* w, const char* name) { TestSupport::SaveScreenshot(w, QString::fromLatin1(name)); }

// Runs what at the modal window of the next turn of the event loop.
void atModal(std::function<void(TfrmTakePayment&)> what) {
    // A zero-delay single shot only fires once the event loop runs, which happens inside the modal
    // exec of the call made right after atModal; queuing it first is what lets a test drive a
    // blocking dialog.
    QTimer::singleShot(0, [what] {
        // activeModalWidget is the dialog only once it has become modal; QVERIFY returns from this
        // lambda alone, so a failure is recorded but does not close the dialog.
        auto* window = qobject_cast<TfrmTakePayment*>(QApplication::activeModalWidget());
        QVERIFY(window);
        what(*window);
    });
}

// A deposit window that is the payment window of a test database.
class TestDepositWindow : public DBLogic::IDepositPaymentWindow {
public:
    // Holds references only, so the database and parts must outlive this object;
    // depositThroughMakeDeposit keeps all three in the test's scope or members.
    TestDepositWindow(Db::Database& db, IPaymentParts& parts) : m_db(db), m_parts(parts) {}
    // Shows the real dialog modally in deposit mode, passing the deposit id where a sale passes an
    // order id.
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        const bool ok = TakePayment::Show_frmTakePayment(m_db, m_parts, depositId, clientId, Payment::kModeDeposit);
        // netTotal is read from the shared sales state even when the dialog was cancelled, so
        // callers must check the returned flag first.
        netTotal = POSUtils::Sales().NetTotal;
        return ok;
    }

private:
    Db::Database& m_db;
    IPaymentParts& m_parts;
};
} // namespace

// Qt Test runs the private slots in declaration order, calling init before and cleanup after each
// test slot.
class TestTakePayment : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Created after the till in init and reset before it in cleanup.
    std::unique_ptr<TestSupport::Shop> m_shop;
    // Reassigned in init so that drawerOpened and messageIds start empty in each test.
    FakePaymentParts m_parts;

    Db::Database& db() { return m_till->db(); }
    // Counts the payment rows stored for an order; showModal expects 0 after Cancel.
    int rows(int orderId) { return m_shop->count("select count(*) from OrderPmnt where orderid=?", {orderId}); }
    template <typename T> static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QLatin1String(name));
        // Logs the missing object name before the caller uses the null result.
        if (!c)
            qWarning("no %s", name);
        return c;
    }
    // Edits the till's preferences and then applies them, so dialogs built after this call are
    // built with the change, as buttonsBySettings relies on.
    void prefs(const std::function<void(TPrefs&)>& change) {
        change(*m_till->prefs);
        m_till->applyPrefs();
    }

private slots:
    // US English default locale gives a dot decimal separator, which the string comparisons such
    // as 25.00 depend on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        // With two decimals the amount due 25 shows as 25.00 and amounts compare as the tests
        // expect.
        POSUtils::SetMoneyPrecision("0.00");
        POSUtils::LogOn().CurrentWorkerId = 1;
        m_shop = std::make_unique<TestSupport::Shop>(db());
        m_parts = FakePaymentParts();
    }
    void cleanup() {
        m_shop.reset();
        m_till.reset();
    }

    // Keyboard only: the amount typed into the focused Amount Paid, Enter pays and closes.
    void keyboardOnlyCashWithChange() {
        // Order with a total of 25; the dialog is built with the same amount due.
        const int order = m_shop->order(1, 0, 25);
        TfrmTakePayment window(db(), m_parts, order, 0, 0, 25);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without the payment-methods panel the window is 180 pixels shorter than its full 522
        // height.
        QCOMPARE(window.size(), QSize(400, 522 - 180));
        auto* paid = child<QLineEdit>(&window, "edtPaid");
        QTRY_VERIFY(paid->hasFocus());
        QCOMPARE(paid->text(), QString("25.00"));
        QCOMPARE(child<QLabel>(&window, "lblPaymentMethod")->text(), QString("Cash"));
        QVERIFY(child<QWidget>(&window, "pnlChange")->isVisible());
        QVERIFY(!child<QWidget>(&window, "pnlPMethods")->isVisible());
        shot(&window, "takepayment-single.png");
        // The text is selected on opening: typing replaces it. Letters and "-" are dropped.
        QTest::keyClicks(paid, "4a-0");
        // Trace: 4 replaces the selected 25.00, a and - are rejected, 0 appends, giving 40.
        QCOMPARE(paid->text(), QString("40"));
        QTest::keyClicks(paid, ".5.");
        // The second dot is rejected because the text already has one, so .5. yields 40.5.
        QCOMPARE(paid->text(), QString("40.5"));
        QTest::keyClick(paid, Qt::Key_Backspace);
        QTest::keyClick(paid, Qt::Key_Backspace);
        // Two backspaces remove 5 and the dot, leaving 40; change is 40 paid minus 25 due, 15.00.
        QCOMPARE(child<QLineEdit>(&window, "edtChange")->text(), QString("15.00"));
        shot(&window, "takepayment-change.png");
        // Return accepts the dialog and stores the change while net stays the amount due.
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(m_shop->money("select change from OrderPmnt where orderid=?", {order}), 15.0);
        QCOMPARE(m_shop->money("select net from OrderPmnt where orderid=?", {order}), 25.0);
    }

    // "More...": two tenders in the grid, one deleted, the height follows the panel.
    void multiPaymentPanel() {
        const int order = m_shop->order(1, 0, 30);
        TfrmTakePayment window(db(), m_parts, order, 0, 0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* more = child<TVelmorButton>(&window, "btnShowPMethods");
        QVERIFY(more->isVisible());
        more->click();
        // Opening the panel restores the full 522 height.
        QCOMPARE(window.size(), QSize(400, 522));
        QVERIFY(child<QWidget>(&window, "pnlPMethods")->isVisible());
        // The button panel sits 52 pixels above the bottom edge at either height.
        QCOMPARE(child<QWidget>(&window, "pnlButtons")->y(), 522 - 52);
        auto* paid = child<QLineEdit>(&window, "edtPaid");
        paid->setText("10");
        child<TVelmorButton>(&window, "btnAdd")->click();
        // After 10 is added, the edit offers the remaining 20.00 of the 30 due.
        QCOMPARE(paid->text(), QString("20.00"));
        auto* list = child<TVelmorDBListView>(&window, "lstPMeths");
        // Selecting id 2, labelled Check, also hides the change panel.
        list->SetSelectedValue(2); // Check
        QCOMPARE(child<QLabel>(&window, "lblPaymentMethod")->text(), QString("Check"));
        QVERIFY(!child<QWidget>(&window, "pnlChange")->isVisible());
        paid->setText("20");
        child<TVelmorButton>(&window, "btnAdd")->click();
        // Each Add stores one OrderPmnt row; 10 plus 20 covers the 30 due, after which Add is
        // hidden.
        QCOMPARE(rows(order), 2);
        QCOMPARE(child<QLineEdit>(&window, "edtTotalNet")->text(), QString("30.00"));
        QVERIFY(!child<TVelmorButton>(&window, "btnAdd")->isVisible());
        auto* grid = child<TVelmorDBGrid>(&window, "grdOrderPmnt");
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        // Column 3 of the grid holds the payment method name.
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QString("Payment"));
        QCOMPARE(grid->model()->index(1, 3).data().toString(), QString("Check"));
        shot(&window, "takepayment-multi.png");
        // Selects the second row, the Check payment, so Delete removes it and net drops back to
        // 10.00.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        child<TVelmorButton>(&window, "btnDelete")->click();
        QCOMPARE(rows(order), 1);
        QCOMPARE(child<QLineEdit>(&window, "edtTotalNet")->text(), QString("10.00"));
        // Clicking More again folds the panel, bringing the height back to 342, that is 522 minus
        // 180.
        more->click();
        QCOMPARE(window.size(), QSize(400, 342));
        QCOMPARE(child<QWidget>(&window, "pnlButtons")->y(), 342 - 52);
        // OK with 20 still due keeps the window open with the message.
        TestSupport::RecordingPrompt prompt;
        // With 20 of 30 unpaid, OK records message 525 through the fake parts and leaves the
        // dialog open.
        child<TVelmorButton>(&window, "btnOK")->click();
        QVERIFY(window.isVisible());
        QCOMPARE(m_parts.messageIds(), QList<int>{525});
    }

    // Default prefs show the drawer and help buttons; the changed prefs hide both plus More and
    // open the methods panel from the start, and an admin sees the drawer again.
    void buttonsBySettings() {
        const int order = m_shop->order(1, 0, 10);
        {
            // Scoped so this dialog is destroyed before the prefs change.
            TfrmTakePayment window(db(), m_parts, order, 0, 0, 10);
            window.show();
            auto* drawer = child<TVelmorButton>(&window, "btnOpenCashDrawer");
            QVERIFY(drawer->isVisible());
            QVERIFY(child<TVelmorButton>(&window, "btnHelp")->isVisible());
            drawer->click();
            // The click goes through the fake parts, which count one drawer opening.
            QCOMPARE(m_parts.drawerOpened, 1);
        }
        prefs([](TPrefs& p) {
            p.OnlyAdminsOpenCashDrawer = true;
            p.ShowHelpButtons = false;
            p.AlwaysMultiPayments = true;
        });
        TfrmTakePayment window(db(), m_parts, order, 0, 0, 10);
        window.show();
        QVERIFY(!child<TVelmorButton>(&window, "btnOpenCashDrawer")->isVisible());
        QVERIFY(!child<TVelmorButton>(&window, "btnHelp")->isVisible());
        QVERIFY(!child<TVelmorButton>(&window, "btnShowPMethods")->isVisible());
        QVERIFY(child<QWidget>(&window, "pnlPMethods")->isVisible());
        // Only the logon admin flag changes between the second and third dialog.
        POSUtils::LogOn().IsAdmin = true;
        TfrmTakePayment admin(db(), m_parts, order, 0, 0, 10);
        admin.show();
        QVERIFY(child<TVelmorButton>(&admin, "btnOpenCashDrawer")->isVisible());
    }

    // A restaurant with manual tips and a client in the loyalty program: every pay option and the Tips box.
    void restaurantClientWithTips() {
        // The flavour stays set only while this scoped object lives, so later tests see the
        // previous one.
        POSUtils::ScopedFlavour flavour(0);
        POSUtils::EditSettings().CalcTips = true;
        POSUtils::EditSettings().TipsCalcMethod = 1;
        prefs([](TPrefs& p) { p.UseLoyaltyPointsProgram = true; });
        const int client = m_shop->client(0);
        const int order = m_shop->order(1, client, 18);
        TfrmTakePayment window(db(), m_parts, order, client, 0, 18);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With a client and loyalty points on, the method list holds six entries.
        QCOMPARE(child<TVelmorDBListView>(&window, "lstPMeths")->ItemCount(), 6);
        child<TVelmorButton>(&window, "btnShowPMethods")->click();
        auto* tips = child<QCheckBox>(&window, "chkTips");
        QVERIFY(tips->isVisible());
        QVERIFY(child<TVelmorButton>(&window, "btnAdd")->isVisible());
        // No payment has been added yet and Delete is hidden.
        QVERIFY(!child<TVelmorButton>(&window, "btnDelete")->isVisible());
        shot(&window, "takepayment-tips.png");
        // Ticking Tips hides the change panel.
        tips->click();
        QVERIFY(!child<QWidget>(&window, "pnlChange")->isVisible());
    }

    void refundWindow() {
        // A negative total makes this a refund of 15.
        const int order = m_shop->order(1, 0, -15);
        TfrmTakePayment window(db(), m_parts, order, 0, 0, -15);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A refund disables the method list and hides More, keeping the single-method layout.
        QVERIFY(!child<QWidget>(&window, "lstPMeths")->isEnabled());
        QVERIFY(!child<QWidget>(&window, "btnShowPMethods")->isVisible());
        auto* paid = child<QLineEdit>(&window, "edtPaid");
        // The amount to return is offered, as a sale offers the amount due: Enter pays it out.
        QCOMPARE(paid->text(), POSUtils::FormatAmount(15));
        QTRY_VERIFY(paid->hasFocus());
        // The change edit shows a plain 0 here, not 0.00.
        QCOMPARE(child<QLineEdit>(&window, "edtChange")->text(), QString("0"));
        shot(&window, "takepayment-refund.png");
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The stored net keeps the refund's negative sign.
        QCOMPARE(m_shop->money("select net from OrderPmnt where orderid=?", {order}), -15.0);
    }

    // The modal call as the close-order flow makes it: true when paid, false after Cancel.
    void showModal() {
        const int order = m_shop->order(1, 0, 12.5);
        // Show_frmTakePayment gets no total, so the order total is set in the shared sales state
        // first.
        POSUtils::Sales().OrderTotal = 12.5;
        atModal([](TfrmTakePayment& w) {
            auto* paid = w.findChild<QLineEdit*>("edtPaid");
            QTest::keyClicks(paid, "20");
            QTest::keyClick(paid, Qt::Key_Enter);
        });
        QVERIFY(TakePayment::Show_frmTakePayment(db(), m_parts, order, 0, 0));
        // 20 paid against 12.5 due leaves 7.5 change in the shared sales totals.
        QCOMPARE(POSUtils::Sales().PaidTotal, 20.0);
        QCOMPARE(POSUtils::Sales().ChangeTotal, 7.5);

        const int other = m_shop->order(1, 0, 9);
        POSUtils::Sales().OrderTotal = 9;
        // Escape cancels: the call returns false and no payment row is written.
        atModal([](TfrmTakePayment& w) { QTest::keyClick(w.findChild<QLineEdit*>("edtPaid"), Qt::Key_Escape); });
        QVERIFY(!TakePayment::Show_frmTakePayment(db(), m_parts, other, 0, 0));
        QCOMPARE(rows(other), 0);
    }

    // A client deposit through the deposit operation: the window in deposit mode, then the deposit
    // closed with its amount.
    void depositThroughMakeDeposit() {
        const int client = m_shop->client(0);
        TestDepositWindow depositWindow(db(), m_parts);
        // The previous deposit window is kept so it can be restored once MakeDeposit returns.
        DBLogic::IDepositPaymentWindow* previous = DBLogic::SetDepositPaymentWindow(&depositWindow);
        atModal([](TfrmTakePayment& w) {
            // In deposit mode there is no total due panel and the amount starts empty.
            QVERIFY(!w.findChild<QWidget*>("pnlTotalDue")->isVisible());
            auto* paid = w.findChild<QLineEdit*>("edtPaid");
            QCOMPARE(paid->text(), QString());
            shot(&w, "takepayment-deposit.png");
            QTest::keyClicks(paid, "50");
            QTest::keyClick(paid, Qt::Key_Return);
        });
        QVERIFY(DBLogic::MakeDeposit(db(), client));
        DBLogic::SetDepositPaymentWindow(previous);
        QCOMPARE(m_shop->money("select amount from CADeposit where clientid=?", {client}), 50.0);
        // A 50 deposit leaves the client's balance at -50.
        QCOMPARE(m_shop->money("select accountbalance from client where clientid=?", {client}), -50.0);
        QCOMPARE(m_shop->count("select count(*) from OrderPmnt where paidforid=2 and status=1"), 1);
    }

    // Installing replaces both the payment window and the deposit window services with non-null
    // ones; removing puts the null ones back.
    void installsServices() {
        TakePayment::InstallPaymentWindow();
        QVERIFY(dynamic_cast<Services::NullPaymentWindow*>(&Services::PaymentWindow()) == nullptr);
        QVERIFY(dynamic_cast<DBLogic::NullDepositPaymentWindow*>(&DBLogic::DepositPaymentWindow()) == nullptr);
        TakePayment::RemovePaymentWindow();
        QVERIFY(dynamic_cast<Services::NullPaymentWindow*>(&Services::PaymentWindow()) != nullptr);
        QVERIFY(dynamic_cast<DBLogic::NullDepositPaymentWindow*>(&DBLogic::DepositPaymentWindow()) != nullptr);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestTakePayment)
#include "tst_takepayment.moc"
