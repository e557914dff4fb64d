// The order screen's whole-order commands as the cashier meets them: Transfer Order asks the destination
// (cancel changes nothing) and the screen follows the order; a refund shows the new open refund order.

#include "sales/order/OrderScreen.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
// Drives the TfrmOrder page itself, shown at a fixed size, to check two things: that Transfer
// Order asks for a destination through the AskDestinationTable hook and acts on the answer, and
// that a refund opens the refund order on the page. Each test starts from a fresh till with two
// tables and one item, and screenshots of the resulting states are saved.
QString S(const char* t) { return QString::fromUtf8(t); }

int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}
} // namespace

class TestWholeOrderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    int m_t1 = 0, m_t2 = 0, m_item = 0;

    Db::Database& db() { return m_till->db(); }
    // Reads the table from the database, so the checks see what was written rather than what the
    // page shows.
    int tableOf(int orderId) {
        return Db::Sql::value(db(), S("select tableid from SOrder where orderid=?"), {orderId}).toInt();
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        m_till->prefs->UseTables = true;
        m_till->prefs->AutoSelectTable = true;
        m_till->applyPrefs();
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
        m_t1 = Ins(db(), "insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID");
        m_t2 = Ins(db(), "insert into RTable (code) values ('T2') returning tableid", {}, "TABLEID");
        const int cat = Ins(db(), "insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        m_item = Ins(db(), "insert into Item (name, itemcatid, price) values ('Soup', ?, 4) returning itemid", {cat},
                     "ITEMID");
    }
    void cleanup() {
        m_flavour.reset();
        m_till.reset();
    }

    void transferAsksTheDestination() {
        TfrmOrder page(db(), nullptr);
        page.resize(1000, 700);
        page.SetTableId(m_t1);
        page.show();
        // Opens a new order at T1 on the page; the checks below depend on its id being non-zero.
        page.MakeNewOrder(0);
        const int id = page.OrderId();
        QVERIFY(id != 0);
        int asked = 0;
        std::optional<QString> answer; // cancelled
        // The hook counts its calls and returns answer by reference, so changing answer later
        // changes the next reply.
        page.AskDestinationTable = [&] {
            ++asked;
            return answer;
        };
        // Cancelled: the hook is asked once and the order stays at T1.
        page.TransferOrder();
        QCOMPARE(asked, 1);
        QCOMPARE(tableOf(id), m_t1);

        answer = S("T2");
        page.TransferOrder();
        QCOMPARE(asked, 2);
        QCOMPARE(tableOf(id), m_t2);
        // The page keeps the same order and follows it to T2.
        QCOMPARE(page.OrderId(), id);
        QCOMPARE(page.TableId(), m_t2);
        SaveScreenshot(&page, S("transfer-moved"));

        // Without a current order the command asks nothing.
        page.SetOrderId(0);
        // With order id 0 the command returns without asking.
        page.TransferOrder();
        QCOMPARE(asked, 2);
    }

    void refundShowsTheRefundOrder() {
        // A closed order (status 1) at T1 with one line of 2 at 4, written straight to the
        // database.
        const int closed = Ins(db(),
                               "insert into SOrder (orderno, ordertype, status, tableid, persons, partscount, "
                               "istaxfree, sdate) values (41, 1, 1, ?, 1, 1, '0', CURRENT_TIMESTAMP) returning orderid",
                               {m_t1}, "ORDERID");
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 4, 1)"),
                      {closed, m_item});
        TfrmOrder page(db(), nullptr);
        page.resize(1000, 700);
        page.SetTableId(m_t1);
        page.show();
        RecordingPrompt prompt;
        QVERIFY(page.RefundOrder(closed));
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(page.OrderId() != closed && page.OrderId() != 0);
        QVERIFY(page.OrderOpened());
        // The order number label ends in " open" once the refund order is shown.
        QVERIFY(page.findChild<QLabel*>(S("lblOrderNo"))->text().endsWith(S(" open")));
        SaveScreenshot(&page, S("refund-order"));
    }
};

// QTEST_MAIN, because the page is a widget and needs a QApplication.
QTEST_MAIN(TestWholeOrderScreen)
#include "tst_wholeorderscreen.moc"
