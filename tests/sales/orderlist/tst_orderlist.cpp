// The order list on a template database: the built SQL against real rows (periods, search, two
// cashiers, sorting), transfer, delete, the service date change and the daily totals; the page
// offscreen (selection kept across hide and show, commands without a row, refund, transfer) and a
// UDP "2" on 127.0.0.1 refreshing the shown list through the real listener.

#include "app/main/RefreshListener.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/services/OrderPrompts.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "sales/orderlist/OrderListLogic.h"
#include "sales/orderlist/OrdersForm.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

using namespace TestSupport;
using namespace OrderList;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

class FakeWorkerPrompts : public Services::NullOrderPrompts {
public:
    FakeWorkerPrompts() { m_previous = Services::SetOrderPrompts(this); }
    ~FakeWorkerPrompts() override { Services::SetOrderPrompts(m_previous); }
    std::optional<int> answer;
    int asked = 0;
    std::optional<int> ChooseWorker(int mode, int preselected) override {
        ++asked;
        lastMode = mode;
        lastPreselected = preselected;
        return answer;
    }
    int lastMode = -1, lastPreselected = -1;

private:
    Services::IOrderPrompts* m_previous = nullptr;
};

} // namespace

class TestOrderList : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_dmScope;
    int m_admin = 0, m_cashier = 0, m_cash = 0, m_card = 0, m_no = 100;

    Db::Database& db() { return m_till->db(); }
    int ins(const char* sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
    }
    int worker(const char* login, const char* first, const char* last) {
        return ins("insert into Worker (login, fname, lname) values (?, ?, ?) returning workerid",
                   {S(login), S(first), S(last)}, "WORKERID");
    }
    int client(const char* first, const char* last) {
        return ins("insert into Client (fname, lname) values (?, ?) returning clientid", {S(first), S(last)},
                   "CLIENTID");
    }
    // An order (kind 1) or quote (0) of the worker; sdate/edate as SQL expressions.
    int order(int kind, int status, const char* sdate, const char* edate, int workerId, double total = 10,
              int clientId = 0) {
        const QString sql = S("insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, "
                              "sdate, edate, workerid, total, clientid) values (?, ?, ?, 1, "
                              "1, '0', ") +
                            S(sdate) + S(", ") + S(edate) + S(", ?, ?, ?) returning orderid");
        return Db::Sql::insertReturning(db(), sql,
                                        {++m_no, kind, status, workerId, total,
                                         clientId ? QVariant(clientId) : QVariant(QMetaType(QMetaType::Int))},
                                        S("ORDERID"))
            .toInt();
    }
    void pay(int orderId, int payOption, int cashierId, int paidFor = 0) {
        Db::Sql::exec(db(),
                      S("insert into OrderPmnt (orderid, payoptionid, workerid, paidforid, paid, edate) "
                        "values (?, ?, ?, ?, 5, current_timestamp)"),
                      {orderId, payOption, cashierId, paidFor});
    }
    QVariant col(const char* sql, int id) { return Db::Sql::value(db(), S(sql), {id}); }

    TListFilter allOrders() {
        TListFilter f;
        f.WorkerId = m_admin;
        return f;
    }
    // The order ids the list shows, in order.
    QList<int> rows(const TListFilter& f) {
        Db::DataSet& list = frmDM().qryOrders;
        OpenList(list, BuildListQuery(f));
        QList<int> ids;
        for (bool ok = list.first(); ok && !list.eof(); ok = list.next())
            ids << list.value(S("orderid")).toInt();
        return ids;
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings());
        m_dm = std::make_unique<DataModule>();
        QVERIFY(m_dm->Connect(Db::ParseLocation(m_till->path())));
        m_dmScope = std::make_unique<ScopedDataModule>(*m_dm);
        m_admin = worker("boss", "Ada", "Admin");
        m_cashier = worker("till", "Carl", "Cash");
        m_till->logOnAs(m_admin, 0);
        m_cash = ins("insert into PayOption (name) values ('Cash') returning payoptionid", {}, "PAYOPTIONID");
        m_card = ins("insert into PayOption (name) values ('Card') returning payoptionid", {}, "PAYOPTIONID");
    }
    void cleanup() {
        POSUtils::ResetCurrentPage();
        m_dmScope.reset();
        m_dm.reset();
        m_money.reset();
        m_till.reset();
    }

    // Every period on real rows: open orders in each, a closed order of today in the current ones,
    // one of 2001 only under All Dates; quotes apart; an order paid by two cashiers on two rows.
    void periodsOnRealRows() {
        const int open = order(1, 0, "current_timestamp", "null", m_admin);
        const int today = order(1, 1, "current_timestamp", "current_timestamp", m_admin);
        const int old = order(1, 1, "'2001-01-01 10:00'", "'2001-01-01 11:00'", m_admin);
        const int quote = order(0, 0, "current_timestamp", "null", m_admin);
        pay(today, m_cash, m_admin);
        pay(today, m_card, m_admin);
        pay(today, m_cash, m_cashier);
        pay(today, m_card, m_cashier, 2); // a tip: not a pay option of the order
        for (int period = 0; period <= 6; ++period) {
            TListFilter f = allOrders();
            f.Period = period;
            const QList<int> ids = rows(f);
            QVERIFY2(ids.contains(open), qPrintable(QString::number(period)));
            QCOMPARE(ids.count(today), 2);
            QCOMPARE(ids.contains(old), period == 0);
            QVERIFY(!ids.contains(quote));
        }
        // The two rows of the order paid by two cashiers carry each cashier with the options they took.
        TListFilter f = allOrders();
        f.SortField = S("CashierFullName");
        rows(f);
        Db::DataSet& list = frmDM().qryOrders;
        QStringList cashiers;
        for (bool ok = list.first(); ok && !list.eof(); ok = list.next())
            if (list.value(S("orderid")).toInt() == today)
                cashiers << list.value(S("CashierFullName")).toString() + S(":") +
                                QString::number(list.value(S("pmntname")).toString().split(S(",")).size());
        QCOMPARE(cashiers, (QStringList{S("Ada Admin:2"), S("Carl Cash:1")}));
        QCOMPARE(list.value(S("statusname")).isValid(), true);
        // Quotes list only quotes.
        f = allOrders();
        f.OrderKind = 0;
        QCOMPARE(rows(f), QList<int>{quote});
        // Every column's sort runs.
        for (const char* field :
             {"orderno", "chit", "code", "persons", "sdate", "statusname", "total", "ClientFullName", "WorkerFullName",
              "WaitressFullName", "CashierFullName", "name", "TagName", "pmntname", "bogus"}) {
            f = allOrders();
            f.SortField = S(field);
            QVERIFY2(rows(f).size() == 4, field);
        }
    }

    // The search is a value: a quote is matched literally, "%" and "_" match only themselves.
    void searchOnRealRows() {
        const int obrien = order(1, 0, "current_timestamp", "null", m_admin, 10, client("Mary", "O'Brien"));
        const int percent = order(1, 0, "current_timestamp", "null", m_admin, 10, client("Ann", "Sale 50%_x"));
        const int other = order(1, 0, "current_timestamp", "null", m_admin, 10, client("Bob", "Sale 500ax"));
        const struct {
            const char* text;
            QList<int> expected;
        } cases[] = {
            {"o'brien", {obrien}},
            {"O'BRIEN", {obrien}},
            {"50%_", {percent}},
            {"sale 50", {percent, other}},
            {"boss", {obrien, percent, other}}, // the server's login
        };
        for (const auto& c : cases) {
            TListFilter f = allOrders();
            f.SearchText = S(c.text);
            f.SortField = S("orderid");
            QCOMPARE(rows(f), c.expected);
        }
        // Longer than any column (and than the order number's 11 characters): no row, no error.
        TListFilter longer = allOrders();
        longer.SearchText = QString(300, QLatin1Char('x')) + S("%'");
        QVERIFY(rows(longer).isEmpty());
        // An order number matches whole.
        const QString no = Db::Sql::value(db(), S("select orderno from SOrder where orderid=?"), {other}).toString();
        TListFilter f = allOrders();
        f.SearchText = no;
        QVERIFY(rows(f).contains(other));
    }

    // Every open order (not quote) of the current worker goes to the chosen one; to oneself nothing.
    void transferOpenOrders() {
        const int open1 = order(1, 0, "current_timestamp", "null", m_admin);
        const int open2 = order(1, 0, "current_timestamp", "null", m_admin);
        const int closed = order(1, 1, "current_timestamp", "current_timestamp", m_admin);
        const int quote = order(0, 0, "current_timestamp", "null", m_admin);
        const int others = order(1, 0, "current_timestamp", "null", m_cashier);
        QVERIFY(!TransferOpenOrders(db(), m_admin, m_admin));
        QVERIFY(!TransferOpenOrders(db(), m_admin, 0));
        QCOMPARE(m_till->count(S("select count(*) from SOrder where workerid=?"), {m_admin}), 4);
        QVERIFY(TransferOpenOrders(db(), m_admin, m_cashier));
        const char* who = "select workerid from SOrder where orderid=?";
        QCOMPARE(col(who, open1).toInt(), m_cashier);
        QCOMPARE(col(who, open2).toInt(), m_cashier);
        QCOMPARE(col(who, others).toInt(), m_cashier);
        QCOMPARE(col(who, closed).toInt(), m_admin);
        QCOMPARE(col(who, quote).toInt(), m_admin);
    }

    // The selected order is read before the list closes; the list is open again afterwards.
    void deleteCurrentOrder() {
        const int a = order(1, 1, "current_timestamp", "current_timestamp", m_admin);
        const int b = order(1, 1, "current_timestamp", "current_timestamp", m_admin);
        pay(b, m_cash, m_admin);
        TListFilter f = allOrders();
        f.SortField = S("orderid");
        rows(f);
        Db::DataSet& list = frmDM().qryOrders;
        QVERIFY(list.locate(S("orderid"), b));
        QVERIFY(DeleteCurrentOrder(db(), list));
        QVERIFY(list.isOpen());
        QCOMPARE(m_till->count(S("select count(*) from SOrder where orderid=?"), {b}), 0);
        QCOMPARE(m_till->count(S("select count(*) from OrderPmnt where orderid=?"), {b}), 0);
        QCOMPARE(m_till->count(S("select count(*) from SOrder where orderid=?"), {a}), 1);
        QCOMPARE(list.value(S("orderid")).toInt(), a);
        // No row: nothing.
        f.SearchText = S("nobody at all");
        rows(f);
        QVERIFY(!DeleteCurrentOrder(db(), list));
        QCOMPARE(m_till->count(S("select count(*) from SOrder")), 1);
    }

    // The date change: start date, payments, and a closing date only where there was one.
    void changeOrderDate() {
        const int closed = order(1, 1, "'2026-01-01 10:00'", "'2026-01-01 11:00'", m_admin);
        const int open = order(1, 0, "'2026-01-01 10:00'", "null", m_admin);
        pay(closed, m_cash, m_admin);
        const QDateTime when(QDate(2025, 12, 31), QTime(23, 15));
        QVERIFY(ChangeOrderDate(db(), closed, when));
        QVERIFY(ChangeOrderDate(db(), open, when));
        QCOMPARE(col("select sdate from SOrder where orderid=?", closed).toDateTime(), when);
        QCOMPARE(col("select edate from SOrder where orderid=?", closed).toDateTime(), when);
        QCOMPARE(col("select edate from OrderPmnt where orderid=?", closed).toDateTime(), when);
        QCOMPARE(col("select sdate from SOrder where orderid=?", open).toDateTime(), when);
        QVERIFY(col("select edate from SOrder where orderid=?", open).isNull());
        // The open order is still listed for today.
        TListFilter f = allOrders();
        f.Period = Today;
        QVERIFY(rows(f).contains(open));
    }

    // Orders only, dates shifted back by MidnightMinutes.
    void dailyTotals() {
        const char* early = "dateadd(30 minute to cast(current_date as timestamp))";
        const char* noon = "dateadd(12 hour to cast(current_date as timestamp))";
        order(1, 0, early, "null", m_admin, 1);
        order(1, 0, noon, "null", m_admin, 2);
        order(0, 0, noon, "null", m_admin, 400); // a quote
        order(1, 1, "'2001-01-01 10:00'", early, m_admin, 10);
        order(1, 1, "'2001-01-01 10:00'", noon, m_admin, 20);
        order(0, 1, "'2001-01-01 10:00'", noon, m_admin, 800); // a closed quote
        order(1, 1, "'2001-01-01 10:00'", "'2001-01-01 11:00'", m_admin, 5000);
        TDailyTotals t = DailyTotals(db());
        QCOMPARE(t.open, 3.0);
        QCOMPARE(t.closed, 30.0);
        m_till->prefs->MidnightMinutes = 60;
        m_till->applyPrefs();
        t = DailyTotals(db());
        QCOMPARE(t.open, 2.0);
        QCOMPARE(t.closed, 20.0);
        QCOMPARE(DailyTotalsText(t), S("Total open: 2.00, closed: 20.00"));
    }

    // The page: selection back on LastOrderId at show, taken at hide; commands without a row do
    // nothing; refund only for closed orders through the registry command; transfer messages.
    void pageSelectionAndCommands() {
        POSUtils::ScopedFlavour flavour(0);
        POSUtils::EditSettings().ShowDeleteOrder = true;
        for (int right : {kRightDeleteOrder, kRightNewOrder, kRightTransferToWorker, kRightRefundOrder})
            POSUtils::LogOn().WorkerRights[right] = true;
        const int a = order(1, 0, "current_timestamp", "null", m_admin);
        const int b = order(1, 1, "current_timestamp", "current_timestamp", m_admin);
        const int c = order(1, 0, "current_timestamp", "null", m_admin);
        RecordingPrompt prompt;
        TestSupport::AnsweringYesNo yes;
        FakeWorkerPrompts workers;
        QList<int> refunded;
        PageRegistry::RegisterCommand(S(kRefundOrderCommandId), [&refunded](int id) {
            refunded << id;
            return true;
        });

        auto page = std::make_unique<TfrmOrders>();
        page->resize(1100, 600);
        page->SetOrderKind(1);
        POSUtils::LogOn().LastOrderId = b;
        POSUtils::ShowPage(page.get());
        QVERIFY(page->isVisible());
        QCOMPARE(page->CurrentOrderId(), b);
        QCOMPARE(page->grdOrders->currentIndex().row(), frmDM().qryOrders.currentRow());
        QVERIFY(page->lblFilter->text().endsWith(S("orders covering all dates")));
        QVERIFY(page->btnRefundOrder->isVisibleTo(page.get()));
        SaveScreenshot(page.get(), S("order-list"));

        // Refund: the closed order through the command; an open one nothing.
        page->btnRefundOrderClick();
        QCOMPARE(refunded, QList<int>{b});
        QVERIFY(frmDM().qryOrders.locate(S("orderid"), a));
        page->btnRefundOrderClick();
        QCOMPARE(refunded, QList<int>{b});

        // Hide keeps the selected order; the next show comes back to it.
        QVERIFY(frmDM().qryOrders.locate(S("orderid"), c));
        page->hide();
        QCOMPARE(POSUtils::LogOn().LastOrderId, c);
        QVERIFY(!frmDM().qryOrders.isOpen());
        page->show();
        QCOMPARE(page->CurrentOrderId(), c);

        // Transfer: to oneself nothing and no message; to another "Done!".
        workers.answer = m_admin;
        page->btnTransferToWokerClick();
        QCOMPARE(workers.lastMode, 0);
        QVERIFY(prompt.informations.isEmpty());
        workers.answer = m_cashier;
        page->btnTransferToWokerClick();
        QCOMPARE(prompt.informations, QStringList{S("Done!")});
        QCOMPARE(m_till->count(S("select count(*) from SOrder where workerid=? and status=0"), {m_cashier}), 2);

        // Without a row nothing runs.
        page->cbxFindText->setEditText(S("no such order"));
        page->btnFindClick();
        QCOMPARE(page->CurrentOrderId(), 0);
        const int before = m_till->count(S("select count(*) from SOrder"));
        page->btnDeleteOrderClick();
        page->btnRefundOrderClick();
        page->btnShowOrderClick();
        page->mniServiceChangeDateClick();
        QVERIFY(yes.questions.isEmpty());
        QCOMPARE(refunded.size(), 1);
        QCOMPARE(m_till->count(S("select count(*) from SOrder")), before);

        // Delete with a row: asked, deleted, the list open again.
        page->btnClearClick();
        QVERIFY(frmDM().qryOrders.locate(S("orderid"), a));
        page->btnDeleteOrderClick();
        QCOMPARE(yes.questions, QStringList{S("Are you sure you want to delete this order?")});
        QCOMPARE(m_till->count(S("select count(*) from SOrder where orderid=?"), {a}), 0);
        QVERIFY(frmDM().qryOrders.isOpen());

        // Quotes: captions and label follow the kind.
        page->hide();
        page->SetOrderKind(0);
        page->show();
        QCOMPARE(page->btnShowOrder->Caption(), S("Show Quote"));
        QCOMPARE(page->lblFilter->text(), S("quotes covering all dates"));
        QVERIFY(!page->btnRefundOrder->isVisibleTo(page.get()));
        QVERIFY(!page->mniOpenOrders->isVisible());
        page->hide();
        PageRegistry::RegisterCommand(S(kRefundOrderCommandId), {});
        POSUtils::ResetCurrentPage();
    }

    // A "2" from another workstation refreshes the list shown: a new order appears.
    void udpRefreshThroughTheListener() {
        order(1, 0, "current_timestamp", "null", m_admin);
        auto page = std::make_unique<TfrmOrders>();
        page->SetOrderKind(1);
        POSUtils::ShowPage(page.get());
        QCOMPARE(frmDM().qryOrders.recordCount(), 1);
        const int added = order(1, 0, "current_timestamp", "null", m_admin);

        qRegisterMetaType<MainParts::RefreshKind>();
        MainParts::TRefreshListener listener;
        QVERIFY(listener.Start(QHostAddress::LocalHost, 0));
        QSignalSpy handled(&listener, &MainParts::TRefreshListener::datagramHandled);
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(QByteArray("2"), QHostAddress::LocalHost, listener.Port()), qint64(1));
        QVERIFY(QTest::qWaitFor([&] { return handled.size() == 1; }, 5000));
        QCOMPARE(handled.first().at(0).value<MainParts::RefreshKind>(), MainParts::RefreshKind::OrderList);
        QCOMPARE(frmDM().qryOrders.recordCount(), 2);
        QVERIFY(frmDM().qryOrders.locate(S("orderid"), added));
        listener.Stop();
        page->hide();
        POSUtils::ResetCurrentPage();
    }
};

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
