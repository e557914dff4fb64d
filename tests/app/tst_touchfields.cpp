// Every field a cashier fills in the landed windows opens the on-screen keyboard when tapped in touch
// mode, and none does with touch mode off.

#include "widgets/choose/ModalDriver.h"

#include "app/logon/LoginForm.h"
#include "backoffice/items/ChooseItemForm.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/state/Flavour.h"
#include "reports/drawer/BeginCash.h"
#include "reports/drawer/MediaCountCalc.h"
#include "reports/drawer/MediaTotals.h"
#include "sales/cards/EnterCardData.h"
#include "sales/giftcards/ChooseGiftCard.h"
#include "sales/giftcards/GiftCardsPage.h"
#include "sales/order/OrderScreen.h"
#include "sales/payment/FakePaymentParts.h"
#include "sales/payment/TakePayment.h"
#include "support/SalesTill.h"
#include "support/ShopFixture.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/touch/TouchPanel.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// The part of a field a finger lands on.
QWidget* tapped(QWidget* field) {
    // Checks, for a list of windows and the objectNames of their entry fields, that tapping a
    // field opens the on-screen keyboard aimed at that field when UseTouchScreen is on, and opens
    // nothing when it is off. init builds a fresh till database with a table, an order, a cash pay
    // option and a gift-card dataset, which the makers in windows() read when each window is
    // built. tapAndSee clicks, lets a modal driver catch the TfrmTouchPanel, record its Target and
    // reject it, then removes the driver. Two further tests press keyboard buttons and check that
    // an item code and a denomination count take effect on Enter.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        return combo->lineEdit();
    // An editable combo box takes the tap in its line edit, and a scroll area such as a memo or
    // grid takes it in its viewport, so the click goes to the child that receives the mouse event.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        return area->viewport();
    return field;
}

// One window to check: name prefixes failure messages, make builds a new instance on each call,
// and fields are objectNames looked up with findChild.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList fields;
};

} // namespace

class TestTouchFields : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<DataModule> m_dm;
    FakePaymentParts m_parts;
    Db::DataSet* m_cards = nullptr;
    // Ids of rows inserted by init. m_cash stays 0 when no PayOption has mediatype 1, and
    // landedFields rejects that.
    int m_table = 0, m_order = 0, m_cash = 0;

    Db::Database& db() { return m_till->db(); }

    // Taps the widget at pos and tells which control the keyboard opened for (nullptr: none).
    static QWidget* tapAndSee(QWidget* widget, QPoint pos) {
        QWidget* target = nullptr;
        bool opened = false;
        // The callback runs with the keyboard once it is up; rejecting it closes the keyboard so
        // the code that opened it can return.
        QPointer<QTimer> driver = TestSupport::OnModal<TfrmTouchPanel>([&](TfrmTouchPanel* k) {
            target = k->Target();
            opened = true;
            k->reject();
        });
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        // With touch mode on, the keyboard may open after the click returns, so the wait allows up
        // to 5 seconds; a timeout leaves target null and the caller's check fails.
        if (POSUtils::Settings().UseTouchScreen)
            QTest::qWaitFor([&] { return opened; }, 5000);
        else
            QCoreApplication::processEvents(); // the keyboard would open on the event after the tap
        // The QPointer reads null if the driver is already gone, and deleting null does nothing.
        // Removing the driver here keeps it from acting on a keyboard opened by a later tap.
        delete driver.data();
        return target;
    }

    // The makers capture this and read m_table, m_order, m_cash, m_cards and m_dm only when
    // called, so windows() is used after init has set them.
    QList<Window> windows() {
        QList<Window> w;
        w.append({"TfrmOrder",
                  [this] {
                      auto page = std::make_unique<TfrmOrder>(db(), nullptr);
                      page->SetTableId(m_table);
                      page->resize(1100, 640);
                      return std::unique_ptr<QWidget>(std::move(page));
                  },
                  {"edtItemCode", "cbxTables", "edtPersons", "edtChit", "mmoAddress"}});
        w.append({"TfrmLogin",
                  [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmLogin>(*m_dm, nullptr)); },
                  {"edtUserName", "edtUserPsw"}});
        w.append({"TfrmTakePayment",
                  [this] {
                      return std::unique_ptr<QWidget>(
                          std::make_unique<TfrmTakePayment>(db(), m_parts, m_order, 0, 0, 25));
                  },
                  {"edtPaid"}});
        w.append({"TfrmEnterCardData",
                  [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmEnterCardData>()); },
                  {"edtAccountNumber", "edtMonth", "edtYear"}});
        w.append({"TfrmBeginCash",
                  [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmBeginCash>()); },
                  {"edtCount"}});
        w.append({"TfrmMediaTotals",
                  [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmMediaTotals>(db(), m_cash)); },
                  {"edtBegin", "edtCount", "edtLeave", "memNotes"}});
        w.append({"TfrmMediaCountCalc",
                  [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmMediaCountCalc>(QStringLiteral("1;5"))); },
                  {"grdMediaCount"}});
        w.append({"TfrmGiftCards",
                  [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmGiftCards>(*m_cards)); },
                  {"edtAmount", "edtNote", "edtCode"}});
        w.append({"TfrmChooseGiftCard",
                  [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmChooseGiftCard>(db(), 10.0)); },
                  {"cbxSearchText", "edtAmountPaid"}});
        w.append({"TfrmChooseItem",
                  [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmChooseItem>(db())); },
                  {"cbxSearchText"}});
        return w;
    }

private slots:
    // Runs before each test function and each data row, so every row starts with its own database
    // and settings.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        // Flavour 0 shows the persons and tables boxes.
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        // These preferences are set before applyPrefs, so TfrmOrder is expected to show its
        // tables, chit and item-code fields, whose visibility its entry in windows() checks.
        m_till->prefs->UseTables = true;
        m_till->prefs->ShowChitNumber = true;
        m_till->prefs->ShowItemCodeField = true;
        m_till->applyPrefs();
        POSUtils::SetMoneyPrecision("0.00");
        POSUtils::LogOn().CurrentWorkerId = 1;
        POSUtils::LogOn().WorkstationId = 1;
        m_table =
            Db::Sql::insertReturning(db(), "insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID")
                .toInt();
        m_order = Db::Sql::insertReturning(db(),
                                           "insert into SOrder (orderno, ordertype, tableid, status, partscount, "
                                           "istaxfree, total) values (1, 1, ?, 0, 1, '0', 25) returning orderid",
                                           {m_table}, "ORDERID")
                      .toInt();
        m_cash = Db::Sql::value(db(), "select min(payoptionid) from PayOption where mediatype = 1").toInt();
        m_dm = std::make_unique<DataModule>();
        m_cards = new Db::DataSet(db());
        m_cards->setSql("select * from GiftCard order by giftcardid");
        m_cards->setTable("GiftCard", "giftcardid", "GEN_GIFTCARD_ID");
    }
    void cleanup() {
        // Undoes init in reverse, freeing the shared keyboard first and the till last.
        TouchPanel::FreeTouchPanel();
        delete m_cards;
        m_cards = nullptr;
        m_dm.reset();
        m_flavour.reset();
        m_till.reset();
    }

    void landedFields_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("touch mode on") << true;
        QTest::newRow("touch mode off") << false;
    }
    void landedFields() {
        QFETCH(bool, touch);
        // Only UseTouchScreen differs between the rows; UseTouchPanel is on in both, so a keyboard
        // that opens with touch mode off fails the check.
        POSUtils::EditSettings().UseTouchScreen = touch;
        POSUtils::EditSettings().UseTouchPanel = true;
        QVERIFY(m_cash != 0);
        for (const Window& w : windows()) {
            // Each window lives for one pass of the loop and is destroyed before the next one is
            // built.
            std::unique_ptr<QWidget> window = w.make();
            window->show();
            QVERIFY2(QTest::qWaitForWindowExposed(window.get()), w.name);
            for (const QString& name : w.fields) {
                const QString what = QString::fromLatin1(w.name) + QLatin1Char('.') + name;
                auto* field = window->findChild<QWidget*>(name);
                QVERIFY2(field, qPrintable(what));
                // The address is on the order's Details sheet.
                if (auto* sheets = window->findChild<QTabWidget*>(QStringLiteral("ctlOrder"));
                    sheets && name == "mmoAddress")
                    sheets->setCurrentWidget(sheets->widget(1));
                QVERIFY2(field->isVisible() && field->isEnabled(), qPrintable(what));
                QWidget* target = nullptr;
                // For the grid, the keyboard is expected to target the cell's editor, a descendant
                // of the grid, not the grid itself, so ancestry is checked instead of identity.
                if (auto* grid = qobject_cast<QTableWidget*>(field)) {
                    // A count cell: the keyboard types into the cell's editor.
                    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
                    target = tapAndSee(grid->viewport(), cell.center());
                    QVERIFY2(touch == (target != nullptr), qPrintable(what));
                    if (target)
                        QVERIFY2(grid->isAncestorOf(target), qPrintable(what));
                    continue;
                }
                // The tap lands 5 pixels in from the top-left corner. In touch mode the keyboard's
                // Target must be the named field itself, even when the tap went to its line edit
                // or viewport.
                target = tapAndSee(tapped(field), QPoint(5, 5));
                QVERIFY2(target == (touch ? field : nullptr), qPrintable(what));
            }
        }
    }

    // The keyboard's Enter on the item code runs the order screen's own Enter: the item is added.
    void itemCodeEnterAddsTheItem() {
        POSUtils::EditSettings().UseTouchScreen = true;
        POSUtils::EditSettings().UseTouchPanel = true;
        // Adds an item Tea with code T7 and price 2 in a new category; its id selects its MenuItem
        // rows below.
        const int cat = Db::Sql::insertReturning(
                            db(), "insert into ItemCat (name) values ('Drinks') returning itemcatid", {}, "ITEMCATID")
                            .toInt();
        const int tea = Db::Sql::insertReturning(db(),
                                                 "insert into Item (name, code, itemcatid, status, issaleitem, price) "
                                                 "values ('Tea', 'T7', ?, 0, '1', 2) returning itemid",
                                                 {cat}, "ITEMID")
                            .toInt();
        TfrmOrder page(db(), nullptr);
        page.SetTableId(m_table);
        page.resize(1100, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* code = page.findChild<QLineEdit*>(QStringLiteral("edtItemCode"));
        bool typed = false;
        QPointer<QTimer> driver = TestSupport::OnModal<TfrmTouchPanel>([&](TfrmTouchPanel* k) {
            // The button sequence is expected to leave 2T7 in the field, which typed records
            // before the text is replaced.
            for (const char* key : {"btn2", "btnABC", "btnShift", "btnT", "btnChar7"})
                k->findChild<TVelmorButton*>(QString::fromLatin1(key))->Click();
            typed = code->text() == QStringLiteral("2T7");
            // "*" is no key of the keyboard: the quantity goes in as the physical keyboard types it.
            code->setText(QStringLiteral("2*T7"));
            // Enter is pressed after the text is set, so the order screen sees 2*T7, which the
            // check below expects as a quantity of 2 of item T7.
            k->btnEnter2->Click();
        });
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(5, 5));
        // typed stays false if the keyboard never opened or typed other text, and the wait then
        // fails.
        QTRY_VERIFY(typed);
        delete driver.data();
        // coalesce gives 0 before any row exists, so the retry compares numbers until the quantity
        // reaches 2.
        QTRY_COMPARE(
            Db::Sql::value(db(), "select coalesce(sum(qty), 0) from MenuItem where itemid=?", {tea}).toDouble(), 2.0);
        // The code field is emptied once the item has been added.
        QVERIFY(code->text().isEmpty());
    }

    // A count typed into the denomination grid's cell by the keyboard is counted on its Enter.
    void countCellTypedByTheKeyboard() {
        POSUtils::EditSettings().UseTouchScreen = true;
        POSUtils::EditSettings().UseTouchPanel = true;
        TfrmMediaCountCalc window(QStringLiteral("1;5"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget* grid = window.grdMediaCount;
        QPointer<QTimer> driver = TestSupport::OnModal<TfrmTouchPanel>([&](TfrmTouchPanel* k) {
            // Clear comes first so the 3 is not appended to what the cell held; Enter then commits
            // it.
            k->btnClear->Click();
            k->findChild<TVelmorButton*>(QStringLiteral("btn3"))->Click();
            k->btnEnter->Click();
        });
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        QTRY_COMPARE(window.Total(), 15.0);
        delete driver.data();
    }
};

QTEST_MAIN(TestTouchFields)
#include "tst_touchfields.moc"
