// The registry commands other pages use to reach the order screen's whole-order work: "RefundOrder"
// (the order list's refund, by order id) and "TransferOrder" (Action > Transfer Order, More Actions).

#include "app/Startup.h"
#include "app/main/MainCommands.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "sales/order/OrderScreen.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}
} // namespace

class TestWholeOrderCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    int m_t1 = 0, m_t2 = 0, m_item = 0;

    Db::Database& db() { return m_till->db(); }
    QVariant val(const char* sql, const Db::Params& p) { return Db::Sql::value(db(), S(sql), p); }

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
        POSUtils::SetOrderPageFactory([this]() -> QWidget* { return new TfrmOrder(db(), nullptr); });
        MainParts::RegisterWholeOrderCommands();
    }
    void cleanup() {
        PageRegistry::RegisterCommand(S(MainParts::CommandIds::RefundOrder), nullptr);
        PageRegistry::RegisterCommand(S(MainParts::CommandIds::TransferOrder), nullptr);
        delete POSUtils::OrderPage();
        POSUtils::ForgetOrderPage();
        POSUtils::ResetCurrentPage();
        POSUtils::SetOrderPageFactory({});
        m_flavour.reset();
        m_till.reset();
    }

    // The order list's refund, then the order page shown: it holds the new open refund order (an order,
    // though the screen last held a quote).
    void refundOrderCommand() {
        const int closed = Ins(db(),
                               "insert into SOrder (orderno, ordertype, status, tableid, persons, partscount, "
                               "istaxfree, sdate) values (7, 1, 1, ?, 1, 1, '0', CURRENT_TIMESTAMP) returning orderid",
                               {m_t1}, "ORDERID");
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 4, 8)"),
                      {closed, m_item});
        // The order list is the page shown while the order screen holds a quote.
        QVERIFY(POSUtils::CreateOrderPage());
        POSUtils::ShowOrderPage(0);
        auto* list = new QWidget;
        POSUtils::ShowPage(list);
        RecordingPrompt prompt;
        QVERIFY(PageRegistry::RunCommand(S("RefundOrder"), closed, S("Refund Order"), 0));
        POSUtils::ShowOrderPage(1); // as the order list does after a refund
        delete list;
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(frmOrder);
        QCOMPARE(POSUtils::CurrentPage(), static_cast<QWidget*>(frmOrder));
        QCOMPARE(frmOrder->OrderKind(), 1);
        const int refund = frmOrder->OrderId();
        QVERIFY(refund != 0 && refund != closed);
        QVERIFY(frmOrder->OrderOpened());
        QCOMPARE(val("select ordertype from SOrder where orderid=?", {refund}).toInt(), 1);
        QCOMPARE(val("select count(*) from MenuItem where orderid=? and refundorderid=? and status=4", {refund, closed})
                     .toInt(),
                 1);
        QCOMPARE(val("select status from SOrder where orderid=?", {closed}).toInt(), 1);

        // An id that is no order: a message, the screen keeps its order.
        QVERIFY(!PageRegistry::RunCommand(S("RefundOrder"), 999999, S("Refund Order"), 0));
        QCOMPARE(prompt.errors.size(), 1);
    }

    // Transfer Order runs the order screen's transfer of its current order.
    void transferOrderCommand() {
        QVERIFY(POSUtils::CreateOrderPage());
        POSUtils::ShowOrderPage(1);
        frmOrder->SetTableId(m_t1);
        frmOrder->MakeNewOrder(0);
        const int id = frmOrder->OrderId();
        QVERIFY(id != 0);
        frmOrder->AskDestinationTable = [] { return std::optional<QString>(QStringLiteral("T2")); };
        QVERIFY(PageRegistry::RunCommand(S("TransferOrder"), 0, S("Transfer Order"), 221));
        QCOMPARE(val("select tableid from SOrder where orderid=?", {id}).toInt(), m_t2);
        QCOMPARE(frmOrder->TableId(), m_t2);
    }
};

QTEST_MAIN(TestWholeOrderCommands)
#include "tst_wholeordercommands.moc"
