// The order screen's header commands through its controls: the choosers are fakes, the order is in the
// template database.

#include "sales/order/OrderScreen.h"

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientChooser.h"
#include "core/services/ClientTypeChooser.h"
#include "core/services/OrderPrompts.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/order/OrderDialogs.h"
#include "sales/order/OrderHeader.h"
#include "sales/orderdialogs/AskForDiscount.h"
#include "sales/orderdialogs/ChooseOrderType.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {

// Turns a UTF-8 literal into a QString; every SQL string and expected caption in the tests goes
// through it.
QString S(const char* t) { return QString::fromUtf8(t); }

// Takes the client type chooser service for as long as it lives. The constructor installs it and
// keeps whatever was installed before, and the destructor puts that back, so fakes declared as
// test locals leave the service as they found it.
class FakeClientTypeChooser : public Services::IClientTypeChooser {
public:
    FakeClientTypeChooser() { m_previous = Services::SetClientTypeChooser(this); }
    ~FakeClientTypeChooser() override { Services::SetClientTypeChooser(m_previous); }
    // When zero, SelectClientType returns false and leaves id untouched.
    int answer = 0; // 0: cancelled
    // The colour value of every call is recorded, including cancelled ones, so a test can count
    // calls and compare what the screen passed.
    QList<quint32> faces;
    bool SelectClientType(ColorRef face, int& id) override {
        faces << face.value();
        if (answer == 0)
            return false;
        id = answer;
        return true;
    }

private:
    Services::IClientTypeChooser* m_previous = nullptr;
};

// Uses the same install-and-restore pattern as the client type fake. It chooses nothing and only
// records each ShowClients call, in call order.
class FakeClientChooser : public Services::IClientChooser {
public:
    FakeClientChooser() { m_previous = Services::SetClientChooser(this); }
    ~FakeClientChooser() override { Services::SetClientChooser(m_previous); }
    QList<QList<int>> shown; // mode, owner, client
    void ShowClients(int mode, int owner, int client) override { shown << QList<int>{mode, owner, client}; }

private:
    Services::IClientChooser* m_previous = nullptr;
};

// Derives from NullOrderPrompts, so only ChooseWorker is replaced and every other prompt keeps
// that class's behaviour. Install and restore work as in the other fakes.
class FakeWorkerPrompts : public Services::NullOrderPrompts {
public:
    FakeWorkerPrompts() { m_previous = Services::SetOrderPrompts(this); }
    ~FakeWorkerPrompts() override { Services::SetOrderPrompts(m_previous); }
    int answer = 0;
    QList<QList<int>> asked; // mode, preselected
    // Records each request, then returns answer. An answer of zero becomes nullopt, which the
    // screen receives as no worker chosen.
    std::optional<int> ChooseWorker(int mode, int preselected) override {
        asked << QList<int>{mode, preselected};
        return answer ? std::optional<int>(answer) : std::nullopt;
    }

private:
    Services::IOrderPrompts* m_previous = nullptr;
};

} // namespace

// init gives each slot a fresh till database and settings, and cleanup tears them down. The ids of
// the rows that init seeds are kept in the int members.
class TestOrderHeaderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    // Held in a unique_ptr so cleanup can release it explicitly before the till goes.
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    // Filled by init for every test: the soup item, VIP client type, Staff price level and
    // waitress worker.
    int m_soup = 0, m_vip = 0, m_level = 0, m_waitress = 0;

    Db::Database& db() { return m_till->db(); }
    // Runs an insert with a returning clause and reads back the named key column. Every call here
    // passes the key in upper case.
    int ins(const char* sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
    }
    // The column name is pasted into the SQL text, so it must be a plain column name. The order id
    // is bound as a parameter.
    QVariant orderCol(int order, const char* column) {
        return Db::Sql::value(db(), S("select ") + S(column) + S(" from SOrder where orderid=?"), {order});
    }
    // Finds a named child of type T, with the button type as the default. If the child is missing
    // it logs the name and returns null.
    template <typename T = TVelmorButton> static T* child(QWidget& page, const char* name) {
        T* w = page.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    // An open order with one soup of 10.00 on the shown page.
    int orderWithLine(TfrmOrder& page) {
        // MakeNewOrder creates the order row. The soup line (price 10, qty 1) is then inserted
        // straight into MenuItem, so SetOrderId and GetOrder must reload the order before the page
        // shows the line and its totals.
        page.MakeNewOrder(0);
        const int order = page.OrderId();
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 10, 1, 0)"),
                      {order, m_soup});
        page.SetOrderId(order);
        page.GetOrder();
        return order;
    }

private slots:
    // Fixes the default locale to US English, so money and percentages format as the expected "$
    // 11.00" and "10 %".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Builds a fresh till, flavour 1 and a single 10 % tax rate. It switches on every header
    // control under test and logs on as admin with all rights. It then seeds a category, a taxed
    // 10.00 soup, a VIP client type, a Staff price level and a waitress.
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        POSUtils::MoneySettings money;
        // Only the first slot carries a rate, so one taxed 10.00 soup totals 10.00 + 1.00 = 11.00.
        money.taxRate = {10, 0, 0, 0, 0, 0};
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(money);
        // The edit settings get the same rate, with tax calculation on for slot 0.
        POSUtils::EditSettings().CalcTax[0] = true;
        POSUtils::EditSettings().TaxRate[0] = 10;
        auto& p = *m_till->prefs;
        p.ShowClientTypeButton = true;
        p.ShowOrderTypeButton = true;
        p.ShowTaxFreeButton = true;
        p.ShowDiscountField = true;
        p.ShowChooseDiscount = true;
        p.CanTypeDiscount = true;
        p.ShowChooseWaitress = true;
        p.UsePriceLevels = true;
        p.ShowItemsCats = false;
        // Applied after all the edits, so each page created later in a test sees them.
        m_till->applyPrefs();
        auto& logOn = POSUtils::LogOn();
        logOn.CurrentWorkerId = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        logOn.WorkstationId = 1;
        logOn.IsAdmin = true;
        logOn.IsCashier = true;
        // Every right is granted here; disabledHeaderRefusesKeys later withdraws one.
        logOn.WorkerRights.fill(true);
        const int cat = ins("insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        m_soup = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, applytax) "
                     "values ('Soup', 'S1', ?, 0, '1', 10, '1') returning itemid",
                     {cat}, "ITEMID");
        m_vip = ins("insert into ClientType (code, name, calccom) values ('V', 'VIP', '0') returning clienttypeid", {},
                    "CLIENTTYPEID");
        m_level = ins("insert into PriceLevel (name, markdown) values ('Staff', 10) returning pricelevelid", {},
                      "PRICELEVELID");
        m_waitress = ins("insert into Worker (login, fname, lname, iswaitress) values ('w', 'Mia', 'Cole', '1') "
                         "returning workerid",
                         {}, "WORKERID");
    }
    // Releases in the reverse of init's order: money settings, then flavour, then the till.
    void cleanup() {
        m_money.reset();
        m_flavour.reset();
        m_till.reset();
    }

    // Client type, tax free, price level, waitress and client through the screen's controls: each
    // changes the order row and the totals at once. The choosers still to come say so.
    void headerCommandsChangeTheOrderAtOnce() {
        RecordingPrompt prompt;
        TestSupport::AnsweringYesNo yesNo;
        FakeClientTypeChooser clientTypes;
        FakeClientChooser clients;
        FakeWorkerPrompts workers;
        // Built after the fakes, so it is destroyed before them and never outlives the services it
        // uses.
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 700);
        page.show();
        const int order = orderWithLine(page);
        // Each of these is shown because init switched its preference on.
        for (const char* name : {"pnlDiscount", "btnChooseDiscount", "btnChooseWaitress", "lblWaitress"})
            QVERIFY2(!child<QWidget>(page, name)->isHidden(), name);
        QCOMPARE(child<QLineEdit>(page, "edtDiscount")->text(), S("0 %"));
        // The 10.00 soup plus 10 % tax.
        QCOMPARE(child<QLabel>(page, "lblTotal")->text(), S("$ 11.00"));

        // Cancelled choosers change nothing.
        child(page, "btnClientType")->click();
        child(page, "btnChooseWaitress")->click();
        // Both choosers still answer zero, so both clicks above were cancels and neither column
        // was written.
        QVERIFY(orderCol(order, "clienttypeid").isNull());
        QVERIFY(orderCol(order, "waitressid").isNull());
        QCOMPARE(child<QLabel>(page, "lblWaitress")->text(), S("---"));
        // Drops the cancelled request so the next check sees only the following call.
        workers.asked.clear();

        clientTypes.answer = m_vip;
        child(page, "btnClientType")->click();
        // Two calls are recorded, the cancelled one and this one, each passing the same colour
        // value.
        QCOMPARE(clientTypes.faces, (QList<quint32>{13544619u, 13544619u}));
        QCOMPARE(orderCol(order, "clienttypeid").toInt(), m_vip);
        QCOMPARE(orderCol(order, "clienttypeno").toInt(), 1);

        // The yes/no fake answers yes, so the tax-free command goes ahead.
        yesNo.answer = true;
        child(page, "btnTaxFree")->click();
        QCOMPARE(yesNo.titles, QStringList{S("Is it a tax free order?")});
        QCOMPARE(yesNo.questions, QStringList{S("Do you want to make this order tax free?")});
        QCOMPARE(orderCol(order, "istaxfree").toString(), S("1"));
        // Tax-free removes the 1.00 of tax: 11.00 becomes 10.00.
        QCOMPARE(child<QLabel>(page, "lblTotal")->text(), S("$ 10.00"));

        auto* levels = child<QComboBox>(page, "cbxPriceLevel");
        const int at = levels->findData(m_level);
        // findData gives -1 when the level is missing, and requiring more than 0 also rules out
        // the first entry.
        QVERIFY(at > 0);
        levels->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, because Qt emits that only on a user choice.
        // The test emits it by hand to run the screen's handler.
        emit levels->activated(at);
        QCOMPARE(orderCol(order, "pricelevelid").toInt(), m_level);

        workers.answer = m_waitress;
        child(page, "btnChooseWaitress")->click();
        // The first request after the clear uses mode 1 with preselected 0, since no waitress is
        // set yet.
        QCOMPARE(workers.asked, (QList<QList<int>>{{1, 0}}));
        QCOMPARE(orderCol(order, "waitressid").toInt(), m_waitress);
        QCOMPARE(child<QLabel>(page, "lblWaitress")->text(), S("Mia Cole"));
        child(page, "btnChooseWaitress")->click();
        // Asking again passes the waitress just chosen as the preselected one.
        QCOMPARE(workers.asked.last(), (QList<int>{1, m_waitress}));

        child(page, "btnChooseClient")->click();
        // One call, with mode 1, the current order and client 0.
        QCOMPARE(clients.shown, (QList<QList<int>>{{1, order, 0}}));

        // Order type and discount through their dialogs: a type chosen, then a typed 10 % discount.
        const int away = ins("insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, "
                             "chargetips) values ('Away', '1', '1', '1', '1', '1', '1', '0') returning ordertypeid",
                             {}, "ORDERTYPEID");
        // Clicking opens a modal dialog whose event loop blocks click(). This zero-delay timer
        // fires inside that loop, finds the dialog as the active modal widget, selects the new
        // type and confirms.
        QTimer::singleShot(0, [away] {
            auto* chooser = qobject_cast<TfrmChooseOrderType*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            chooser->lvOrderTypes->SetSelectedValue(away);
            chooser->btnOK->click();
        });
        child(page, "btnOrderType")->click();
        QCOMPARE(orderCol(order, "ordertypeid").toInt(), away);
        // The same pattern for the discount dialog: it types 10 and confirms while click() below
        // is still blocked.
        QTimer::singleShot(0, [] {
            auto* entry = qobject_cast<TfrmAskForDiscount*>(QApplication::activeModalWidget());
            QVERIFY(entry);
            entry->edtDiscount->setText(S("10"));
            entry->btnOK->click();
        });
        child(page, "btnChooseDiscount")->click();
        // The typed 10 is shown with its percent sign.
        QCOMPARE(child<QLineEdit>(page, "edtDiscount")->text(), S("10 %"));
        // No information prompt came up during the whole sequence.
        QVERIFY(prompt.informations.isEmpty());

        if (ScreenshotsWanted()) {
            // Pending layout and painting run first, so the screenshot shows the final state.
            QCoreApplication::processEvents();
            SaveScreenshot(&page, S("order-header"));
            // The second tab holds the client details for the second shot.
            child<QTabWidget>(page, "ctlOrder")->setCurrentIndex(1);
            QCoreApplication::processEvents();
            SaveScreenshot(&page, S("order-details-client"));
        }
    }

    // On a closed order the header controls are disabled and refuse keys and direct calls alike; a
    // worker without right 19 has no discount panel and the command does nothing either.
    void disabledHeaderRefusesKeys() {
        RecordingPrompt prompt;
        TestSupport::AnsweringYesNo yesNo;
        FakeClientTypeChooser clientTypes;
        FakeClientChooser clients;
        FakeWorkerPrompts workers;
        // Non-cancel answers, so any command that reached a chooser would write a value the checks
        // below would see.
        clientTypes.answer = m_vip;
        workers.answer = m_waitress;
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 700);
        page.show();
        const int order = orderWithLine(page);
        // The order is closed directly in the database with status 1 and an end date, then
        // reloaded so the page sees it closed.
        Db::Sql::exec(db(), S("update SOrder set status=1, edate=current_timestamp where orderid=?"), {order});
        page.SetOrderId(order);
        page.GetOrder();
        QVERIFY(!page.OrderOpened());

        // Space and Return on a disabled button must not fire it.
        for (const char* name : {"btnChooseDiscount", "btnChooseWaitress", "btnChooseClient"}) {
            TVelmorButton* b = child(page, name);
            QVERIFY2(!b->isEnabled(), name);
            QTest::keyClick(b, Qt::Key_Space);
            QTest::keyClick(b, Qt::Key_Return);
        }
        QVERIFY(!child<QComboBox>(page, "cbxPriceLevel")->isEnabled());
        // Calling every handler directly bypasses the disabled controls, so each handler must
        // refuse on a closed order by itself.
        page.btnOrderTypeClick();
        page.btnClientTypeClick();
        page.btnTaxFreeClick();
        page.btnChooseWaitressClick();
        page.btnChooseClientClick();
        page.btnChooseDiscountClick();
        page.cbxPriceLevelChange();
        // None of the handlers reached a chooser, a prompt or the yes/no question.
        QVERIFY(clientTypes.faces.isEmpty());
        QVERIFY(yesNo.questions.isEmpty());
        QVERIFY(workers.asked.isEmpty());
        QVERIFY(clients.shown.isEmpty());
        QVERIFY(prompt.informations.isEmpty());
        for (const char* c : {"clienttypeid", "waitressid", "ordertypeid"})
            QVERIFY2(orderCol(order, c).isNull(), c);
        QCOMPARE(orderCol(order, "istaxfree").toString(), S("0"));

        // An open order, but the discount is not the worker's to give.
        POSUtils::LogOn().WorkerRights[19] = false;
        TfrmOrder other(db(), nullptr);
        other.resize(1100, 700);
        other.show();
        // A new open order, so the missing right is the only reason left for hiding the panel.
        orderWithLine(other);
        QVERIFY(child<QWidget>(other, "pnlDiscount")->isHidden());
        // A direct call must also do nothing and raise no information prompt.
        other.btnChooseDiscountClick();
        QVERIFY(prompt.informations.isEmpty());
    }

    // The close flow asks for the client through the screen's Choose Client when one is required.
    void closeFlowChoosesTheClient() {
        RecordingPrompt prompt;
        FakeClientChooser clients;
        // Requires a client before totalling. The change is applied before the page is created so
        // the page picks it up.
        m_till->prefs->RequireClientChoosingForTotal = true;
        m_till->prefs->ShowClientTypeButton = false;
        m_till->prefs->ShowOrderTypeButton = false;
        m_till->applyPrefs();
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 700);
        page.show();
        const int order = orderWithLine(page);
        // The flow opens the client chooser. The fake picks nothing, so the order stays open with
        // status 0.
        page.CloseOrderFlow();
        QCOMPARE(clients.shown, (QList<QList<int>>{{1, order, 0}}));
        QCOMPARE(orderCol(order, "status").toInt(), 0);
    }
};

// Creates the application and runs every private slot, calling init and cleanup around each one.
QTEST_MAIN(TestOrderHeaderScreen)
#include "tst_orderheaderscreen.moc"
