// The Split Order and Divide Order windows offscreen on a template database: moves by button and
// double click, the button layout, the registered commands around the order screen (its header saved
// first, the source order loaded again afterwards), and the divide window's number field.

#include "sales/split/DivideOrderForm.h"
#include "sales/split/SplitOrderForm.h"

#include "SplitSeed.h"
#include "core/data/DataModule.h"
#include "core/money/MoneySettings.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace SplitSeed;
using namespace TestSupport;

namespace {

// Runs what on the next modal dialog once it is shown (the dialog's exec is running then).
void OnModal(std::function<void(QWidget*)> what) {
    QTimer::singleShot(0, [what] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        what(modal);
    });
}

// The order screen: makes new orders in the database, and records saves and loads.
class SplitScreen : public FakeOrderScreen {
public:
    explicit SplitScreen(Db::Database& db) : FakeOrderScreen(&db) {}
    bool saveSucceeds = true;
    int saves = 0;
    QList<int> loaded; // the OrderId of each GetOrder
    bool UpdateAll() override {
        ++saves;
        return saveSucceeds;
    }
    void GetOrder() override { loaded << orderId; }
};

void DoubleClickRow(TVelmorDBGrid* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestSplitWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_dmScope;
    Shop m_s;
    int m_source = 0;

    Db::Database& db() { return m_dm->co(); }
    int lines(int order) { return Count(db(), "select count(*) from MenuItem where orderid = ?", {order}); }
    int orders() { return Count(db(), "select count(*) from SOrder"); }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings());
        m_dm = std::make_unique<DataModule>();
        QVERIFY(m_dm->Connect(Db::ParseLocation(m_till->path())));
        m_dmScope = std::make_unique<ScopedDataModule>(*m_dm);
        m_s = Seed(db());
        POSUtils::LogOn().CurrentWorkerId = m_s.admin;
        m_source = Order(db(), 1);
        Line(db(), m_source, m_s.bread, 2.5, 3);
        const int coffee = Line(db(), m_source, m_s.coffee, 3, 1);
        Mod(db(), coffee, m_s.milk, 1, 0.5);
        SplitOrder::RegisterCommands({});
    }
    void cleanup() {
        PageRegistry::RegisterCommand(S("SplitOrder"), nullptr);
        PageRegistry::RegisterCommand(S("DivideOrder"), nullptr);
        OrderDialogs::FreeKeptDialogs();
        m_dmScope.reset();
        m_dm.reset();
        m_money.reset();
        m_till.reset();
    }

    // ">" on the chosen left row, a double click on a right row for "<", ">>" and "<<"; the buttons
    // sit between the halves and OK below at the ">" button's left edge.
    void movesInTheWindow() {
        SplitOrder::TSplitOrderLogic logic(db(), m_source);
        logic.makeNewOrder = [this] { return Order(db(), 2); };
        QVERIFY(logic.Begin());
        const int target = logic.NewOrderId();
        TfrmSplitOrder window(logic);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.grdOriginal->model()->rowCount(), 2);
        QCOMPARE(window.grdNew->model()->rowCount(), 0);
        window.btnCopyOneLeft->click(); // nothing on the right: nothing happens
        QCOMPARE(lines(m_source), 2);

        window.grdOriginal->selectRow(0); // bread, 3
        window.btnCopyOneRight->click();
        QCOMPARE(window.grdNew->model()->rowCount(), 1);
        QCOMPARE(Num(db(), "select qty from MenuItem where orderid = ? and itemid = ?", {m_source, m_s.bread}), 2.0);
        window.btnCopyOneRight->click(); // the same row stays chosen
        QCOMPARE(window.grdNew->model()->rowCount(), 2);
        SaveScreenshot(&window, S("split-order"));
        DoubleClickRow(window.grdNew, 1);
        QCOMPARE(window.grdNew->model()->rowCount(), 1);
        QCOMPARE(lines(m_source), 3);

        window.grdOriginal->selectRow(1); // coffee, 1
        window.btnCopyAllRight->click();
        QCOMPARE(lines(target), 2);
        window.grdNew->selectRow(0);
        window.btnCopyAllLeft->click();
        QCOMPARE(lines(target), 1);

        window.resize(1000, 600);
        QCoreApplication::processEvents();
        const int half = (1000 - 16 - window.pnlButtons->width()) / 2;
        QCOMPARE(window.grdOriginal->width(), half);
        QCOMPARE(window.pnlButtons->x(), window.grdOriginal->geometry().right() + 1);
        QCOMPARE(window.btnOK->x(), window.pnlButtons->x() + window.btnCopyOneRight->x());
        QVERIFY(window.btnOK->y() > window.grdOriginal->geometry().bottom());
    }

    // The command saves the screen's header first; closed without a move, no new order is left and
    // the screen holds the source order again (with or without tables).
    void splitCommandAroundTheScreen() {
        SplitScreen screen(db());
        screen.orderId = m_source;
        const int before = orders();
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmSplitOrder*>(modal);
            QVERIFY(window);
            window->btnOK->click();
        });
        QVERIFY(PageRegistry::RunCommand(S("SplitOrder"), m_source, S("Split Order"), 218));
        QCOMPARE(screen.saves, 1);
        QCOMPARE(screen.madeOrders, 1);
        QCOMPARE(orders(), before);
        QCOMPARE(screen.orderId, m_source);
        QCOMPARE(screen.loaded, QList<int>{m_source});

        // A move: both orders stay, their totals saved; the screen is back on the source.
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmSplitOrder*>(modal);
            QVERIFY(window);
            window->grdOriginal->selectRow(0);
            window->btnCopyAllRight->click();
            window->btnOK->click();
        });
        QVERIFY(PageRegistry::RunCommand(S("SplitOrder"), m_source, S("Split Order"), 218));
        QCOMPARE(orders(), before + 1);
        QCOMPARE(screen.orderId, m_source);
        QCOMPARE(Num(db(), "select subtotal from SOrder where orderid = ?", {m_source}), 3.5);
        QCOMPARE(Num(db(), "select max(subtotal) from SOrder where orderid <> ?", {m_source}), 7.5);

        // A failed save of the header stops it before anything is made.
        screen.saveSucceeds = false;
        QVERIFY(!PageRegistry::RunCommand(S("SplitOrder"), m_source, S("Split Order"), 218));
        QCOMPARE(screen.madeOrders, 2);
        QCOMPARE(orders(), before + 1);
    }

    // The kept divide window: "2" and no progress bar at every showing; 3 parts through the command;
    // too many parts, an order divided already and letters.
    void divideWindow() {
        RecordingPrompt prompt;
        SplitScreen screen(db());
        screen.orderId = m_source;
        const int before = orders();
        OnModal([](QWidget* modal) {
            auto* window = qobject_cast<TfrmDivideOrder*>(modal);
            QVERIFY(window);
            QCOMPARE(window->edtPartsCount->text(), S("2"));
            QVERIFY(!window->barProgress->isVisible());
            window->edtPartsCount->setText(S("3"));
            SaveScreenshot(window, S("divide-order"));
            window->btnOK->click();
        });
        QVERIFY(PageRegistry::RunCommand(S("DivideOrder"), m_source, S("Divide Order"), 223));
        QCOMPARE(orders(), before + 2);
        QCOMPARE(Count(db(), "select count(*) from SOrder where partscount = 3"), 3);
        QCOMPARE(screen.saves, 1);
        QCOMPARE(screen.loaded, QList<int>{m_source});
        QVERIFY(prompt.errors.isEmpty());

        TfrmDivideOrder& window = DivideOrderForm::frmDivideOrder();
        const int other = Order(db(), 7);
        Line(db(), other, m_s.bread, 2.5, 1);
        window.OrderId = other;
        window.show();
        QCOMPARE(window.edtPartsCount->text(), S("2"));
        window.edtPartsCount->setText(S("258"));
        window.btnOK->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(prompt.errors, QStringList{S("An order can be divided into 255 parts at most.")});
        QCOMPARE(Count(db(), "select partscount from SOrder where orderid = ?", {other}), 1);

        window.show();
        window.edtPartsCount->setText(S("two"));
        window.btnOK->click();
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(orders(), before + 3);

        window.OrderId = m_source;
        window.show();
        window.btnOK->click();
        QCOMPARE(prompt.errors.last(), S("This order has already been divided. We cannot divide it second time."));
        QCOMPARE(orders(), before + 3);

        // Enter in the number field is the OK button, once.
        window.show();
        window.edtPartsCount->setFocus();
        QTest::keyClick(window.edtPartsCount, Qt::Key_Return);
        QCOMPARE(prompt.errors.size(), 3);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestSplitWindows)
#include "tst_splitwindows.moc"
