// The order screen's Close Order and Open Order commands as the main window and the buttons reach
// them (Services::OrderScreen()), with doubles of the payment window and the bill printing.

#include "sales/order/OrderScreen.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/BillPrinting.h"
#include "core/services/OrderScreen.h"
#include "core/services/PaymentWindow.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"

#include <QLabel>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Counts its calls and always returns true, since ++calls is at least 1, so the close flow carries
// on as if payment had been taken.
class CloseScreenPayment : public Services::IPaymentWindow {
public:
    CloseScreenPayment() { m_previous = Services::SetPaymentWindow(this); }
    ~CloseScreenPayment() override { Services::SetPaymentWindow(m_previous); }
    int calls = 0;
    bool Show_frmTakePayment(int, int, int) override { return ++calls > 0; }

private:
    Services::IPaymentWindow* m_previous = nullptr;
};

class CloseScreenBill : public Services::IBillPrinting {
public:
    CloseScreenBill() { m_previous = Services::SetBillPrinting(this); }
    ~CloseScreenBill() override { Services::SetBillPrinting(m_previous); }
    int bills = 0;
    // Counts prints and sets the ticket status to 1 through the order screen service. The test
    // later finds ticketstatus 1 stored on the order, which shows the call reached the open order.
    bool PrintBill() override {
        ++bills;
        Services::OrderScreen().SetTicketStatus(1);
        return true;
    }
    void PrintBillCommand() override {}
    void PrintNotifications() override {}
    void OpenCashDrawer() override {}

private:
    Services::IBillPrinting* m_previous = nullptr;
};

} // namespace

class TestCloseOrderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;

    Db::Database& db() { return m_till->db(); }

private slots:
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        // Kept alive until cleanup, so flavour 1 applies to every step of the test and is undone
        // afterwards.
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        POSUtils::EditSettings().AskForPrintBillAfterCloseOrder = false;
        POSUtils::EditSettings().PrintBillAfterCloseOrder = true;
        // Logs on as the worker whose login is admin, as a cashier on workstation 1 with right 16
        // set.
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().WorkstationId = 1;
        POSUtils::LogOn().IsCashier = true;
        POSUtils::LogOn().WorkerRights[16] = true;
    }
    void cleanup() {
        m_flavour.reset();
        m_till.reset();
    }

    void closeThenReopen() {
        RecordingPrompt prompt;
        CloseScreenPayment pay;
        CloseScreenBill bill;
        // Shows the page and gives it a new order. The Services::OrderScreen() calls below act on
        // this page, as the checks on page.OrderOpened() bear out.
        TfrmOrder page(db(), nullptr);
        page.resize(900, 600);
        page.show();
        page.MakeNewOrder(0);
        const int id = page.OrderId();
        QVERIFY(id != 0);
        // The close asks for the missing order type: the chooser is cancelled whenever it opens.
        QTimer cancelChooser;
        connect(&cancelChooser, &QTimer::timeout, [] {
            if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                chooser->reject();
        });
        cancelChooser.start(10);
        auto status = [&] {
            return Db::Sql::value(db(), S("select status from SOrder where orderid=?"), {id}).toInt();
        };

        // After the close: the payment window was called once and the bill printed once, the order
        // has status 1 and ticket status 1, the page holds no open order, and no error was
        // prompted.
        Services::OrderScreen().CloseOrderFlow();
        QCOMPARE(pay.calls, 1);
        QCOMPARE(bill.bills, 1);
        QCOMPARE(status(), 1);
        QCOMPARE(Db::Sql::value(db(), S("select ticketstatus from SOrder where orderid=?"), {id}).toInt(), 1);
        QVERIFY(!page.OrderOpened());
        QVERIFY(prompt.errors.isEmpty());

        // Reopening sets the same order back to status 0, loads it into the page again and clears
        // its edate.
        Services::OrderScreen().ReopenOrderFlow();
        QCOMPARE(status(), 0);
        QCOMPARE(page.OrderId(), id);
        QVERIFY(page.OrderOpened());
        QVERIFY(Db::Sql::value(db(), S("select edate from SOrder where orderid=?"), {id}).isNull());
    }
};

QTEST_MAIN(TestCloseOrderScreen)
#include "tst_closeorderscreen.moc"
