// The order dialogs on a template database, driven offscreen by keyboard and buttons: the discount
// entry and list, the commission of a line, the order-type and worker choosers (scanner included),
// More Actions, the destination table and deleting the orders of a period.

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/services/MainOrderActions.h"
#include "core/services/OrderPosting.h"
#include "core/services/OrderPrompts.h"
#include "core/services/YesNo.h"
#include "devices/fakes/FakeDevices.h"
#include "sales/orderdialogs/AskForDiscount.h"
#include "sales/orderdialogs/ChooseCommission.h"
#include "sales/orderdialogs/ChooseOrderType.h"
#include "sales/orderdialogs/ChooseWorker.h"
#include "sales/orderdialogs/DeleteOrders.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "sales/orderdialogs/OrderMoreActions.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/listview/VelmorDBListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

// Tests the order dialogs against a fresh till database, with a DataModule connected to it and
// made current, since the worker chooser reads its query through frmDM(). Modal dialogs are driven
// with OnModal: it queues a callback that runs once the dialog is up, so the test can then call
// the blocking function that shows it. The fake services install themselves globally on
// construction and restore the previous service on destruction, so each one lasts only for its
// test's scope. Dialogs kept between uses, such as the discount list and the worker chooser, are
// freed in cleanup before the data module and the till.
QString S(const char* t) { return QString::fromUtf8(t); }

// Runs what on the next modal dialog once it is shown (the dialog's exec is running then).
void OnModal(std::function<void(QWidget*)> what) {
    // singleShot(0) queues the call, which runs once the blocking dialog function has entered the
    // dialog's event loop. QTRY_VERIFY polls until a modal widget is active, so the callback acts
    // on the dialog that is shown; a failed check inside returns from the callback only.
    QTimer::singleShot(0, [what] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        what(modal);
    });
}

class FakeWorkerPrompts : public Services::NullOrderPrompts {
public:
    // Installs itself as the global order prompts and puts the previous prompts back on
    // destruction.
    FakeWorkerPrompts() { m_previous = Services::SetOrderPrompts(this); }
    ~FakeWorkerPrompts() override { Services::SetOrderPrompts(m_previous); }
    int answer = 0; // 0: cancelled
    // Any non-zero answer is returned as the chosen worker id.
    std::optional<int> ChooseWorker(int, int) override { return answer ? std::optional<int>(answer) : std::nullopt; }

private:
    Services::IOrderPrompts* m_previous = nullptr;
};

// Taking back an order's stock fails for one order: its deletion fails as a whole.
class FailingPosting : public Services::NullOrderPosting {
public:
    // Derives from the null posting, so every call except stock reversal does nothing.
    FailingPosting() { m_previous = Services::SetOrderPosting(this); }
    ~FailingPosting() override { Services::SetOrderPosting(m_previous); }
    int failFor = 0;
    void ReverseOrderInventory(Db::Database&, int orderId) override {
        // Throws only for failFor; deletePeriod sets it to 0 to turn the failure off.
        if (orderId == failFor)
            throw Db::SqlError(S("stock cannot be taken back"));
    }

private:
    Services::IOrderPosting* m_previous = nullptr;
};

class RecordingMainActions : public Services::NullMainOrderActions {
public:
    RecordingMainActions() { m_previous = Services::SetMainOrderActions(this); }
    ~RecordingMainActions() override { Services::SetMainOrderActions(m_previous); }
    QStringList ran;
    // Records the command name and reports that it ran.
    bool RunOrderCommand(const QString& name) override {
        ran << name;
        return true;
    }

private:
    Services::IMainOrderActions* m_previous = nullptr;
};

} // namespace

class TestOrderDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    // Money settings stay at their defaults for the test.
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    std::unique_ptr<DataModule> m_dm;
    // Makes m_dm the module that frmDM() returns; reset before m_dm itself.
    std::unique_ptr<ScopedDataModule> m_dmScope;
    int m_item = 0;

    Db::Database& db() { return m_till->db(); }
    int ins(const char* sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
    }
    // Builds the select from the names given; a missing row reads as null, which deletePeriod uses
    // to see that an order was deleted.
    QVariant col(const char* table, const char* column, const char* key, int id) {
        return Db::Sql::value(db(), S("select ") + S(column) + S(" from ") + S(table) + S(" where ") + S(key) + S("=?"),
                              {id});
    }
    // Every order here has status 0; the closed argument fills edate and is left null for an order
    // still open. deletePeriod dates its orders through it, and passes kind 0 for a quote.
    int order(const QVariant& closed, int kind = 1) {
        return ins("insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, sdate, edate) "
                   "values (1, ?, 0, 1, 1, '0', CURRENT_TIMESTAMP, ?) returning orderid",
                   {kind, closed}, "ORDERID");
    }
    // hostess and rate default to typed nulls, so those columns start out null.
    int line(int orderId, double price, double qty, const QVariant& hostess = QVariant(QMetaType(QMetaType::Int)),
             const QVariant& rate = QVariant(QMetaType(QMetaType::Double))) {
        return ins("insert into MenuItem (orderid, itemid, price, qty, status, hostessid, comrate) "
                   "values (?, ?, ?, ?, 0, ?, ?) returning menuitemid",
                   {orderId, m_item, price, qty, hostess, rate}, "MENUITEMID");
    }
    // ishostess defaults to '1', and mode 2 of the worker chooser lists only such workers. Every
    // worker gets the same company name, which the commission dialog shows.
    int worker(const char* login, const char* first, const char* last, const char* barcode = "",
               const char* hostess = "1") {
        return ins("insert into Worker (login, fname, lname, barcode, ishostess, company) values (?, ?, ?, ?, ?, "
                   "'Acme') returning workerid",
                   {S(login), S(first), S(last), S(barcode), S(hostess)}, "WORKERID");
    }
    // All six tax flags are on and tips are off.
    int orderType(const char* name) {
        return ins(
            "insert into OrderType (name, calctax, calctax2, calctax3, calctax4, calctax5, calctax6, chargetips) "
            "values (?, '1', '1', '1', '1', '1', '1', '0') returning ordertypeid",
            {S(name)}, "ORDERTYPEID");
    }
    // Gives -1 when the chooser's query is not open, so a closed query can be told apart from zero
    // rows.
    int workerRows() {
        auto& workers = frmDM().qryChooseWorker;
        return workers.isOpen() ? workers.recordCount() : -1;
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings());
        m_dm = std::make_unique<DataModule>();
        // The data module connects to the till's database by its path, so dialogs reading through
        // frmDM() see the rows the test inserts.
        QVERIFY(m_dm->Connect(Db::ParseLocation(m_till->path())));
        m_dmScope = std::make_unique<ScopedDataModule>(*m_dm);
        const int cat = ins("insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        // The catalogue price of 19.99 is what the commission amount is taken from.
        m_item = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, applytax) "
                     "values ('Wine', 'W1', ?, 0, '1', 19.99, '1') returning itemid",
                     {cat}, "ITEMID");
    }
    void cleanup() {
        // Kept dialogs are freed first, before the data module and the till they were built on are
        // destroyed.
        OrderDialogs::FreeKeptDialogs();
        m_dmScope.reset();
        m_dm.reset();
        m_money.reset();
        m_till.reset();
    }

    // Typing into the discount box, the malformed percentage refused, the type list by preference.
    void discountEntry() {
        // Records the dialogs' error messages for the counts checked below.
        RecordingPrompt prompt;
        m_till->prefs->AllowCurrencyDiscounts = true;
        m_till->applyPrefs();
        {
            // DiscountState is given as type, rate and amount; a rate of 0.10 shows as 10.
            TfrmAskForDiscount window(Totals::DiscountState{0, 0.10, 0});
            window.show();
            QCOMPARE(window.edtDiscount->text(), S("10"));
            window.edtDiscount->setFocus();
            // Backspace on 10 leaves 0, not an empty box.
            QTest::keyClick(window.edtDiscount, Qt::Key_Backspace);
            QCOMPARE(window.edtDiscount->text(), S("0"));
            // The letter and the minus are dropped as they are typed, leaving 015, which is read
            // as a rate of 0.15.
            QTest::keyClicks(window.edtDiscount, S("x15-"));
            QCOMPARE(window.edtDiscount->text(), S("015"));
            SaveScreenshot(&window, S("discount-entry"));
            window.btnOK->click();
            QCOMPARE(window.result(), TfrmAskForDiscount::kEntered);
            QCOMPARE(window.Discount().rate, 0.15);
        }
        {
            // Pasted text reaches the box unfiltered: refused with a message, the dialog stays.
            TfrmAskForDiscount window(Totals::DiscountState{0, 0.10, 2});
            window.show();
            // setText bypasses the key filter, so this text reaches the check made on OK.
            window.edtDiscount->setText(S("1.2.3"));
            window.btnOK->click();
            QCOMPARE(prompt.errors.size(), 1);
            QVERIFY(window.isVisible());
            // The refused entry leaves the state at rate 0.10 and amount 2.
            QCOMPARE(window.Discount().rate, 0.10);
            QCOMPARE(window.Discount().amount, 2.0);
            // A value above 100 is refused as well, raising the error count to 2.
            window.edtDiscount->setText(S("101"));
            window.btnOK->click();
            QCOMPARE(prompt.errors.size(), 2);
            QVERIFY(window.isVisible());
            // An amount discount shows its amount and is taken as one.
            window.cbxDiscountType->setCurrentIndex(1);
            // With type index 1 chosen, the 4.5 is taken as an amount.
            window.edtDiscount->setText(S("4.5"));
            window.btnOK->click();
            QCOMPARE(window.Discount().type, 1);
            QCOMPARE(window.Discount().amount, 4.5);
        }
        // Without currency discounts the list is hidden and the type stays.
        m_till->prefs->AllowCurrencyDiscounts = false;
        m_till->prefs->ShowChooseDiscount = true;
        m_till->applyPrefs();
        Totals::DiscountState amount{1, 0, 7};
        // Run through AskForDiscount: the type list is hidden, the amount 7 shows, and 8 is
        // entered.
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmAskForDiscount*>(modal);
            QVERIFY(window);
            QVERIFY(window->cbxDiscountType->isHidden());
            QCOMPARE(window->edtDiscount->text(), S("7"));
            window->edtDiscount->setText(S("8"));
            window->btnOK->click();
        });
        // A result of 0 means entered; the type stays 1 and the amount becomes 8.
        QCOMPARE(AskForDiscount::AskForDiscount(amount), 0);
        QCOMPARE(amount.type, 1);
        QCOMPARE(amount.amount, 8.0);
        // The list asked for, or cancelled: the state is left alone.
        OnModal([](QWidget* modal) { qobject_cast<TfrmAskForDiscount*>(modal)->btnChooseDiscount->click(); });
        // A result of 1 means the list was asked for, and 2 means cancel; neither writes to the
        // state, which still holds 8.
        QCOMPARE(AskForDiscount::AskForDiscount(amount), 1);
        OnModal([](QWidget* modal) { qobject_cast<TfrmAskForDiscount*>(modal)->btnCancel->click(); });
        QCOMPARE(AskForDiscount::AskForDiscount(amount), 2);
        QCOMPARE(amount.amount, 8.0);
        // No new errors since the first two.
        QVERIFY(prompt.errors.size() == 2);
    }

    void discountList() {
        // The percentage discount of 10 is inserted first and the amount discount of 5 second.
        ins("insert into OrderDisc (disc_name, disctypeid, disc_perc) values ('Staff', 0, 10) returning orderdiscid",
            {}, "ORDERDISCID");
        const int fiveOff = ins("insert into OrderDisc (disc_name, disctypeid, disc_perc) values ('Five off', 1, 5) "
                                "returning orderdiscid",
                                {}, "ORDERDISCID");
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmChooseDiscount*>(modal);
            QVERIFY(window);
            // Opened with fiveOff preselected, the grid's current row is 1; Up moves it to row 0,
            // the percentage discount.
            QCOMPARE(window->grdDiscounts->currentIndex().row(), 1);
            // Up a row, then Choose: the first discount.
            QTest::keyClick(window->grdDiscounts, Qt::Key_Up);
            window->btnChoose->click();
        });
        const std::optional<int> chosen = AskForDiscount::ChooseDiscount(fiveOff);
        QVERIFY(chosen);
        QVERIFY(*chosen != fiveOff);
        OnModal([](QWidget* modal) { qobject_cast<TfrmChooseDiscount*>(modal)->btnCancel->click(); });
        // Cancel gives no value.
        QVERIFY(!AskForDiscount::ChooseDiscount(fiveOff));
        // The list is kept for the run: the same window both times.
        QCOMPARE(&AskForDiscount::frmChooseDiscount(), &AskForDiscount::frmChooseDiscount());
    }

    // The commission: the worker written at once, the last rate found, the amount from the catalogue
    // price whatever the line's price and quantity; a rate above 100 refused.
    void commission() {
        RecordingPrompt prompt;
        FakeWorkerPrompts prompts;
        const int ida = worker("ida", "Ida", "Hart");
        // An open order, since its edate is null.
        const int o = order(QVariant(QMetaType(QMetaType::QDateTime)));
        line(o, 30, 1, ida, 7); // Ida's earlier rate for this item
        // A line of 50 × 3; the amount computed below ignores both figures.
        const int target = line(o, 50, 3);
        {
            TfrmChooseCommission window(db(), target);
            window.show();
            QCOMPARE(window.lblItem->text(), S("Wine"));
            // The rate starts empty while no worker is set.
            QCOMPARE(window.edtRate->text(), QString());
            window.edtRate->setFocus();
            // The letter is dropped, leaving 10.
            QTest::keyClicks(window.edtRate, S("1x0"));
            QCOMPARE(window.edtRate->text(), S("10"));
            window.btnChoose->click(); // no worker yet: nothing
            QVERIFY(window.isVisible());
            prompts.answer = ida;
            // Choosing the worker writes hostessid at once and replaces the typed 10 with the
            // worker's earlier rate of 7 for this item.
            window.btnChooseWorker->click();
            QCOMPARE(col("MenuItem", "hostessid", "menuitemid", target).toInt(), ida);
            QCOMPARE(window.lblWorker->text(), S("Ida Hart"));
            QCOMPARE(window.edtRate->text(), S("7"));
            window.edtRate->setText(S("101"));
            // 101 is refused with one message and comrate is still null, so nothing was written.
            window.btnChoose->click();
            QCOMPARE(prompt.errors.size(), 1);
            QVERIFY(col("MenuItem", "comrate", "menuitemid", target).isNull());
            window.edtRate->setText(S("10"));
            window.btnChoose->click();
            // 10 is accepted and the dialog closes as Accepted.
            QCOMPARE(window.result(), int(QDialog::Accepted));
        }
        QCOMPARE(col("MenuItem", "comrate", "menuitemid", target).toDouble(), 10.0);
        // The amount is 10% of the catalogue price: 19.99 × 0.10 = 1.999, which reads back as 2.0.
        // It is not 10% of the line's own 150.
        QCOMPARE(col("MenuItem", "comamount", "menuitemid", target).toDouble(), 2.0);
        {
            // Reopened: the worker's name with company and the line's own rate.
            TfrmChooseCommission window(db(), target);
            // Reopened without being shown, the label adds the worker's company in brackets, and
            // the rate is the line's own 10.
            QCOMPARE(window.lblWorker->text(), S("Ida Hart (Acme)"));
            QCOMPARE(window.edtRate->text(), S("10"));
        }
        // The worker chosen, then Cancel: the worker stays on the line, nothing else is written.
        const int other = line(o, 19.99, 1);
        {
            TfrmChooseCommission window(db(), other);
            window.show();
            // prompts.answer still holds the same worker, so the chooser returns that worker at
            // once.
            window.btnChooseWorker->click();
            window.btnCancel->click();
        }
        QCOMPARE(col("MenuItem", "hostessid", "menuitemid", other).toInt(), ida);
        QVERIFY(col("MenuItem", "comrate", "menuitemid", other).isNull());
    }

    void orderType() {
        // Two order types; the chooser starts on id, which is the first of them.
        const int here = orderType("Here");
        const int away = orderType("Away");
        int id = here;
        OnModal([away](QWidget* modal) {
            auto* window = qobject_cast<TfrmChooseOrderType*>(modal);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), S("Choose Order Type"));
            QVERIFY(window->lvOrderTypes->SelectedCaption() == S("Here"));
            // Selecting the second type and pressing OK writes its id back.
            window->lvOrderTypes->SetSelectedValue(away);
            window->btnOK->click();
        });
        QVERIFY(ChooseOrderType::ChooseOrderType(db(), ColorRef(), id));
        QCOMPARE(id, away);
        OnModal([](QWidget* modal) { qobject_cast<TfrmChooseOrderType*>(modal)->btnCancel->click(); });
        // Cancel returns false and leaves id as it was.
        QVERIFY(!ChooseOrderType::ChooseOrderType(db(), ColorRef(), id));
        QCOMPARE(id, away);
        // Confirmed with nothing selected: 0 and false.
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmChooseOrderType*>(modal);
            window->lvOrderTypes->SetSelectedValue(0);
            window->btnOK->click();
        });
        // OK with selection 0 returns false but still writes 0 into id.
        QVERIFY(!ChooseOrderType::ChooseOrderType(db(), ColorRef(), id));
        QCOMPARE(id, 0);
    }

    // Searching by name (a quote matched literally, "%" too) and by card (equals), by keyboard.
    void workerSearch() {
        // The workers already in the template database, before the two added here.
        const int all = Db::Sql::value(db(), S("select count(*) from Worker")).toInt();
        const int obrien = worker("ob", "Sean", "O'Brien", "CARD77");
        // Not a hostess, and with a percent sign in the last name.
        worker("pc", "Pia", "100%", "", "0");
        // The chooser is a kept window; the test shows and hides it itself instead of running it
        // modally.
        TfrmChooseWorker& window = ChooseWorker::frmChooseWorker();
        window.Mode = 0;
        // With SelectedWorkerId set, the query opens positioned on that worker.
        window.SelectedWorkerId = obrien;
        window.show();
        QCOMPARE(workerRows(), all + 2);
        QCOMPARE(frmDM().qryChooseWorker.value(S("workerid")).toInt(), obrien);
        const struct {
            const char* text;
            int rows;
        } cases[] = {{"o'b", 1}, {" O'BRIEN ", 1}, {"card77", 1}, {"card7", 0}, {"0%", 1}, {"zzz", 0}};
        for (const auto& c : cases) {
            window.cbxSearchText->setEditText(S(c.text));
            // Return runs the search.
            QTest::keyClick(window.cbxSearchText, Qt::Key_Return);
            QVERIFY2(workerRows() == c.rows, c.text);
        }
        // Clear brings back every worker.
        window.btnClear->click();
        QCOMPARE(workerRows(), all + 2);
        // Hostesses only in mode 2: Pia is none.
        window.hide();
        window.Mode = 2;
        window.show();
        window.cbxSearchText->setEditText(S("pia"));
        window.btnFindNow->click();
        QCOMPARE(workerRows(), 0);
        window.hide();
    }

    // The chooser through the order prompts, and a scanned card while it is open; the scanner's handler
    // comes back after it closes.
    void workerChooserScan() {
        const int obrien = worker("ob", "Sean", "O'Brien", "CARD77");
        Devices::FakeScanner scanner;
        // The scanner's own handler records labels in before, to show whether a scan reached it or
        // the chooser.
        scanner.SetDeviceName(S("scanner"));
        scanner.Enable();
        QStringList before;
        scanner.SetOnScan([&before](const QString& label) { before << label; });
        // The chooser takes its scanner from this source; the source is cleared at the end of the
        // test, because the fake scanner dies with the test.
        ChooseWorker::SetScannerSource([&scanner]() -> Services::IPOSScanner* { return &scanner; });
        m_till->prefs->UseBarcodeReader = true;
        // The barcode reader and employee card preferences are switched on for the scans below.
        m_till->prefs->LoginEmplBarcodeCard = true;
        m_till->applyPrefs();
        Services::NullOrderPrompts inner;
        // Wraps a null prompts object; its ChooseWorker opens the chooser.
        ChooseWorker::WorkerChooserPrompts prompts(inner);
        OnModal([&scanner](QWidget* modal) {
            auto* window = qobject_cast<TfrmChooseWorker*>(modal);
            QVERIFY(window);
            // Mode 2 gives the hostess title.
            QCOMPARE(window->windowTitle(), S("Choose hostess"));
            // The scan, in lower case, filters the grid to the one card holder and does not reach
            // before.
            QVERIFY(scanner.Scan(S("card77")));
            QCOMPARE(window->grdWorkers->model()->rowCount(), 1);
            window->btnChoose->click();
        });
        // Returns the chosen id and leaves the full name on the kept window.
        QCOMPARE(prompts.ChooseWorker(2, 0), std::optional<int>(obrien));
        QCOMPARE(ChooseWorker::frmChooseWorker().SelectedWorkerName, S("Sean O'Brien"));
        // After the chooser closes, scans reach the original handler again.
        QVERIFY(scanner.Scan(S("after")));
        QCOMPARE(before, QStringList{S("after")});
        // Cancelled: nothing chosen, the variables left alone, the handler back again.
        OnModal([](QWidget* modal) { qobject_cast<TfrmChooseWorker*>(modal)->btnCancel->click(); });
        int id = 5;
        QString name = S("kept");
        // Cancelled: false, with id 5 and the name left as they were.
        QVERIFY(!ChooseWorker::ChooseWorker(1, id, name));
        QCOMPARE(id, 5);
        QCOMPARE(name, S("kept"));
        QVERIFY(scanner.Scan(S("again")));
        QCOMPARE(before.size(), 2);
        // Cleared so that nothing later asks for the destroyed scanner.
        ChooseWorker::SetScannerSource({});
    }

    void moreActions() {
        RecordingMainActions actions;
        TfrmOrderMoreActions window;
        window.show();
        SaveScreenshot(&window, S("more-actions"));
        // Split Order runs actSplitOrder through the main actions and closes the window.
        window.btnSplitOrder->click();
        QCOMPARE(actions.ran, QStringList{S("actSplitOrder")});
        QVERIFY(!window.isVisible());
        TfrmOrderMoreActions escaped;
        escaped.show();
        // Escape closes the window without running a command.
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QVERIFY(!escaped.isVisible());
        QCOMPARE(actions.ran.size(), 1);

        TfrmTransferOrder transfer;
        transfer.show();
        // The dialog accepts the padded code; only its trimmed text is compared.
        QTest::keyClicks(transfer.edtTable, S(" T7 "));
        transfer.btnTransfer->click();
        QCOMPARE(transfer.result(), int(QDialog::Accepted));
        QCOMPARE(transfer.edtTable->text().trimmed(), S("T7"));
    }

    // The period's closed orders and quotes go, open ones and others stay; a failing order stops the
    // deletion with the count of those deleted before it, and the order list is open again.
    void deletePeriod() {
        RecordingPrompt prompt;
        TestSupport::AnsweringYesNo yesNo;
        FailingPosting posting;
        const QDate today = QDate::currentDate();
        // Dated against the default range of yesterday to today: open has no edate and old is five
        // days back. first is yesterday at midnight, quote is today at noon and of kind 0, and
        // last is today just before midnight.
        const int open = order(QVariant(QMetaType(QMetaType::QDateTime)));
        const int old = order(QDateTime(today.addDays(-5), QTime(12, 0)));
        const int first = order(QDateTime(today.addDays(-1), QTime(0, 0)));
        const int quote = order(QDateTime(today, QTime(12, 0)), 0);
        const int last = order(QDateTime(today, QTime(23, 59, 59, 500)));
        // The order list that the dialog reopens after deleting.
        Db::DataSet list(db(), S("qryOrderList"));
        list.setSql(S("select orderid from SOrder order by orderid"));
        list.open();
        const int before = Db::Sql::value(db(), S("select count(*) from SOrder")).toInt();

        TfrmDeleteOrders window(db(), &list);
        window.show();
        // The range defaults to yesterday through today.
        QCOMPARE(window.dtpFrom->date(), today.addDays(-1));
        QCOMPARE(window.dtpTo->date(), today);
        // The second date before the first: the error, nothing asked.
        window.dtpTo->setDate(today.addDays(-2));
        window.btnOK->click();
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(yesNo.questions.isEmpty());
        // No: nothing deleted, the dialog stays.
        window.dtpTo->setDate(today);
        yesNo.answer = false;
        window.btnOK->click();
        QCOMPARE(yesNo.questions.size(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(Db::Sql::value(db(), S("select count(*) from SOrder")).toInt(), before);
        // The quote fails: the order before it is deleted, the rest stays.
        yesNo.answer = true;
        // first is deleted, then the quote's stock reversal throws; the message reports 1 order
        // deleted.
        posting.failFor = quote;
        window.btnOK->click();
        QVERIFY(window.isVisible());
        QVERIFY(list.isOpen());
        QVERIFY(prompt.errors.last().contains(S(" 1 ")));
        QVERIFY(col("SOrder", "orderid", "orderid", first).isNull());
        QCOMPARE(col("SOrder", "orderid", "orderid", quote).toInt(), quote);
        // Again without the failure: done.
        posting.failFor = 0;
        // The second run deletes the quote and last, including last at 23:59:59.500, so the whole
        // of the last day is covered; open and old fall outside the period.
        window.btnOK->click();
        QCOMPARE(prompt.informations.last(), S("Done!"));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(list.isOpen());
        for (const int gone : {quote, last})
            QVERIFY(col("SOrder", "orderid", "orderid", gone).isNull());
        for (const int kept : {open, old})
            QCOMPARE(col("SOrder", "orderid", "orderid", kept).toInt(), kept);
        // Nothing left in the period: nothing happens and a fresh dialog stays.
        const int infos = prompt.informations.size();
        // A fresh dialog over a period with nothing left in it: no message comes and the progress
        // bar stays hidden.
        TfrmDeleteOrders empty(db(), &list);
        empty.show();
        empty.btnOK->click();
        QVERIFY(empty.isVisible());
        QCOMPARE(prompt.informations.size(), infos);
        QVERIFY(empty.pbDelete->isHidden());
    }
};

// QTEST_MAIN, because the dialogs need a QApplication.
QTEST_MAIN(TestOrderDialogs)
#include "tst_orderdialogs.moc"
