/*
 * Tests the order page TfrmOrder and its captions against a fresh sales till database for each
 * test. init builds the till, turns on tables and chit numbers, logs the administrator on and
 * inserts table 'T1'; cleanup drops them again in reverse order. Each test then builds its own
 * page on that table, installs scoped preferences, sales state and fake prompts, inserts rows by
 * SQL, drives the page through widgets found by object name, and checks the outcome both on screen
 * and in the database. FakeItemChooser stands in for the item picker while it lives.
 */
#include "sales/order/OrderScreen.h"

#include "devices/fakes/FakeDevices.h"
#include <QTimer>

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/services/OrderScreen.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/services/ItemChooser.h"
#include "sales/order/ItemChoiceList.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"

#include <QComboBox>
#include <QLabel>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QAction>
#include <QListView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
// Turns a UTF-8 literal into a QString; every caption, object name and SQL text below goes through
// it.
QString S(const char* t) { return QString::fromUtf8(t); }

// The item picker answering as told, recording the search texts it was opened with.
struct FakeItemChooser : Services::IItemChooser {
    // Installs itself and keeps the chooser it replaced; the destructor puts that one back, so two
    // of these must be destroyed in reverse order of creation.
    FakeItemChooser() { previous = Services::SetItemChooser(this); }
    ~FakeItemChooser() override { Services::SetItemChooser(previous); }
    // Returned as is from each SelectItem; left empty it acts as a cancelled picker, and the tests
    // expect nothing added then.
    std::optional<int> answer;
    // Each search text in call order; tests compare the whole list, so clear it before a new
    // check.
    QStringList searches;
    // The int argument is ignored; only the search text is kept.
    std::optional<int> SelectItem(const QString& search, int) override {
        searches << search;
        return answer;
    }
    Services::IItemChooser* previous = nullptr;
};
} // namespace

class TestOrderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    // Held for the whole test and reset before the till in cleanup.
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    // Id of the 'T1' table inserted in init; every page here is put on it with SetTableId.
    int m_table = 0;

    // Valid only between init and cleanup, since cleanup resets the till.
    Db::Database& db() { return m_till->db(); }

private slots:
    // Runs before every test, so each test starts on a new till and database.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        // Stops the test with the till's own error text if it could not be set up.
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        m_till->prefs->UseTables = true;
        m_till->prefs->ShowChitNumber = true;
        // The preference changes above take effect only through this call.
        m_till->applyPrefs();
        // The worker id is read from the database by login rather than assumed.
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        // The administrator: removing lines is for administrators only by default.
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
        // insertReturning gives back the named column; the key is passed in upper case, as in
        // every insert here.
        m_table = Db::Sql::insertReturning(db(), S("insert into RTable (code) values ('T1') returning tableid"), {},
                                           S("TABLEID"))
                      .toInt();
    }
    // The flavour scope is released before the till it was created after.
    void cleanup() {
        m_flavour.reset();
        m_till.reset();
    }

    void captionsByKind() {
        // Kind 1 gives the order captions, kind 0 the quote captions.
        const TOrderCaptions order = OrderCaptions(1), quote = OrderCaptions(0);
        QCOMPARE(order.newOrder, S("New Order"));
        QCOMPARE(order.orderLabel, S("Order:"));
        QCOMPARE(order.deleteOrder, S("Delete Order"));
        QCOMPARE(quote.newOrder, S("New Quote"));
        QCOMPARE(quote.printInvoice, S("Print Quote"));
        QCOMPARE(quote.sheet, S("Quote"));
    }

    // The page installs itself as the order screen; leaving it saves the open document and showing it
    // again reloads the table's order.
    void leaveAndReturnKeepsOrder() {
        // Constructing the page is enough for it to become both the service's order screen and the
        // global frmOrder.
        TfrmOrder page(db(), nullptr);
        QCOMPARE(&Services::OrderScreen(), static_cast<Services::IOrderScreen*>(&page));
        QCOMPARE(frmOrder, &page);
        page.resize(900, 600);
        page.SetTableId(m_table);
        page.show();
        auto* label = page.findChild<QLabel*>(S("lblOrderNo"));
        // Before any order exists the number label reads "new".
        QCOMPARE(label->text(), S("new"));
        page.MakeNewOrder(0);
        const int id = page.OrderId();
        QVERIFY(id != 0);
        auto* persons = page.findChild<QLineEdit*>(S("edtPersons"));
        persons->setFocus();
        persons->clear();
        // The persons field keeps only digits: "3x-4" ends as "34".
        QTest::keyClicks(persons, S("3x-4"));
        QCOMPARE(persons->text(), S("34"));
        // Hiding saves the open order, so persons is 34 in the database, and closes it, so OrderId
        // drops to 0.
        page.hide();
        QCOMPARE(page.OrderId(), 0);
        QCOMPARE(Db::Sql::value(db(), S("select persons from SOrder where orderid=?"), {id}).toInt(), 34);
        // Showing again reopens the table's order: the same id, and the label starts with that
        // row's orderno.
        page.show();
        QCOMPARE(page.OrderId(), id);
        QVERIFY(label->text().startsWith(
            Db::Sql::value(db(), S("select orderno from SOrder where orderid=?"), {id}).toString()));
        if (TestSupport::ScreenshotsWanted()) {
            // Screenshots are taken only on request.
            QCoreApplication::processEvents(); // the layout follows the texts just set
            TestSupport::SaveScreenshot(&page, S("order-screen"));
        }
    }

    // Two items, one with a modifier: after CalcTotal the lines list shows every row with its id, the
    // total block shows the figures, the ticket model holds the lines, and saving writes the same
    // figures to the order row. Tax 1 at 10 % on the coffee and its modifier only:
    // 3.00 x 2 + 0.50 = 6.50 taxed, 2.00 untaxed; subtotal 8.50, tax 0.65, total 9.15.
    // Typed codes and scans reach the order; a missed scan flashes by timer, not by a nested loop.
    void itemEntryByTextAndScanner() {
        // Copies the current record so the change stays inside this test; ScopedPrefs installs it
        // until the scope ends.
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseBarcodeReader = true;
        Preferences::ScopedPrefs prefsScope(prefs);
        POSUtils::ScopedSalesState sales;
        // Collects error messages instead of showing boxes, so errors can be counted.
        RecordingPrompt prompt;
        const int cat =
            Db::Sql::insertReturning(db(), S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {},
                                     S("ITEMCATID"))
                .toInt();
        // Tea carries the barcode used by the scans below and a price of 2.
        const int tea =
            Db::Sql::insertReturning(db(),
                                     S("insert into Item (name, code, barcode, itemcatid, status, issaleitem, price) "
                                       "values ('Tea', 'TEA1', '4000000000031', ?, 0, '1', 2) returning itemid"),
                                     {cat}, S("ITEMID"))
                .toInt();

        // The fake scanner is handed to the page; Scan delivers a code as if read by the device.
        Devices::FakeScanner scanner;
        scanner.SetDeviceName(S("Scanner"));
        TfrmOrder page(db(), &scanner);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        // Sums the quantity over every line of the open order for Tea, with 0 when there is none,
        // so it is the net count whatever the number of lines.
        const auto qtyOfTea = [&] {
            return Db::Sql::value(db(), S("select coalesce(sum(qty), 0) from MenuItem where orderid=? and itemid=?"),
                                  {page.Logic().OrderId, tea})
                .toDouble();
        };
        auto* edt = page.findChild<QLineEdit*>(S("edtItemCode"));
        QVERIFY(edt);
        edt->setFocus();
        // A count before "*" sets the quantity: 3 Tea, then the field is cleared.
        QTest::keyClicks(edt, S("3*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(qtyOfTea(), 3.0);
        QVERIFY(edt->text().isEmpty());

        // "*" with no count is rejected: one error, the text stays in the field and the quantity
        // stays 3.
        QTest::keyClicks(edt, S("*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(edt->text(), S("*TEA1"));
        QCOMPARE(qtyOfTea(), 3.0);
        // The test expects a single Backspace to empty the whole kept text.
        QTest::keyClick(edt, Qt::Key_Backspace);
        QVERIFY(edt->text().isEmpty());

        // A negative count takes items off: 3 − 2 leaves 1.
        QTest::keyClicks(edt, S("-2*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(qtyOfTea(), 1.0);

        // A known barcode adds one (1 → 2), Scan returns true and LastScanFound is set.
        QVERIFY(scanner.Scan(S("4000000000031")));
        QCOMPARE(qtyOfTea(), 2.0);
        QVERIFY(page.LastScanFound);

        // An unknown barcode adds nothing and makes the field bold; the style is cleared later by
        // a timer, so QTRY keeps the event loop running for up to 4 s while waiting.
        scanner.Scan(S("4000000009999"));
        QVERIFY(!page.LastScanFound);
        QVERIFY(edt->styleSheet().contains(S("bold")));
        QCOMPARE(qtyOfTea(), 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(edt->styleSheet().isEmpty(), 4000);

        // A wedge reader types the code: the thirteenth digit adds it, no Enter.
        QTest::keyClicks(edt, S("400000000003"));
        // Twelve typed digits do nothing yet; the thirteenth completes the barcode and adds one (2
        // → 3).
        QCOMPARE(qtyOfTea(), 2.0);
        QTest::keyClick(edt, Qt::Key_1);
        QCOMPARE(qtyOfTea(), 3.0);
        QVERIFY(edt->text().isEmpty());
        // An unknown 13-digit code is cleared from the field as well.
        QTest::keyClicks(edt, S("4000000009999")); // unknown and not kept
        QVERIFY(edt->text().isEmpty());
        QCOMPARE(qtyOfTea(), 3.0);

        // Line keys: digits add, "-" then a digit removes once, Delete takes one off.
        auto* grd = page.findChild<QTreeWidget*>(S("grdOrder"));
        // Each line row holds its line id in UserRole.
        QVERIFY(grd && grd->topLevelItemCount() > 0);
        grd->setCurrentItem(grd->topLevelItem(0));
        // A digit on a line adds that many: 3 + 2 = 5.
        QTest::keyClick(grd, Qt::Key_2);
        QCOMPARE(qtyOfTea(), 5.0);
        grd->setCurrentItem(grd->topLevelItem(0));
        // Minus then 3 takes three off (5 → 2); AddByDigits is true again afterwards, so the minus
        // applied to that one digit only.
        QTest::keyClick(grd, Qt::Key_Minus);
        QTest::keyClick(grd, Qt::Key_3);
        QCOMPARE(qtyOfTea(), 2.0);
        QVERIFY(page.AddByDigits);
        grd->setCurrentItem(grd->topLevelItem(0));
        // Delete takes one off: 2 → 1.
        QTest::keyClick(grd, Qt::Key_Delete);
        QCOMPARE(qtyOfTea(), 1.0);
        // A modifier row (flag in UserRole+1) takes neither digits nor Delete.
        auto* modRow = new QTreeWidgetItem(grd, QStringList{S("   Milk")});
        // The fake modifier row copies the line's id, so only the UserRole+1 flag tells it apart.
        modRow->setData(0, Qt::UserRole, grd->topLevelItem(0)->data(0, Qt::UserRole));
        modRow->setData(0, Qt::UserRole + 1, true);
        grd->setCurrentItem(modRow);
        int id = 0;
        // With the flag set the row reads as a modifier and not as a line, and neither the digit 4
        // nor Delete changes the quantity.
        QVERIFY(!page.SelectedLineId(id) && page.SelectedModifierId(id));
        QTest::keyClick(grd, Qt::Key_4);
        QTest::keyClick(grd, Qt::Key_Delete);
        QCOMPARE(qtyOfTea(), 1.0);
    }

    // The item list: double-click adds the asked quantity as answered, a click does so only on touch
    // screens, Enter and digits add one; a drag from the list drops onto the open order; Add to Order
    // takes the selected item or asks the picker; Remove Item takes one or the whole line off.
    void itemListAndCommands() {
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->ShowItemsCats = true;
        // FakeOrderPrompts answers each quantity prompt with prompts.qty and records the prompt.
        prefs->ShowChooseItemQty = true; // adding asks the quantity
        Preferences::ScopedPrefs scoped(prefs); // later changes replace the record inside this scope
        POSUtils::ScopedSalesState sales;
        RecordingPrompt prompt;
        FakeOrderPrompts prompts;
        const int cat =
            Db::Sql::insertReturning(db(), S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {},
                                     S("ITEMCATID"))
                .toInt();
        const auto addItem = [&](const char* name, const char* code) {
            return Db::Sql::insertReturning(db(),
                                            S("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                                              "values (?, ?, ?, 0, '1', 2) "
                                              "returning itemid"),
                                            {S(name), S(code), cat}, S("ITEMID"))
                .toInt();
        };
        const int tea = addItem("Tea", "A1");
        const int cake = addItem("Cake", "B1");

        TfrmOrder page(db(), nullptr);
        page.resize(1100, 520);
        page.SetTableId(m_table);
        page.show();
        // Lets the item list lay itself out before positions are read from it.
        QCoreApplication::processEvents();
        const auto qtyOf = [&](int item) {
            return Db::Sql::value(db(), S("select coalesce(sum(qty), 0) from MenuItem where orderid=? and itemid=?"),
                                  {page.Logic().OrderId, item})
                .toDouble();
        };
        auto* items = page.findChild<TItemChoiceList*>(S("grdItems"));
        QVERIFY(items);
        QCOMPARE(items->Model()->rowCount(), 2);
        QListView* view = items->ListView();
        // Forces the layout so visualRect gives the row's real place.
        view->doItemsLayout();
        const QModelIndex teaIndex = items->Model()->index(items->Model()->RowOfId(tea), 0);
        const QPoint teaAt = view->visualRect(teaIndex).center();

        prompts.qty = 0.5; // a weighed quantity stays as answered
        // A widget double-click as the platform delivers it: press and release, then the double click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, teaAt);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, teaAt);
        QVERIFY(page.OrderId() != 0);
        QCOMPARE(qtyOf(tea), 0.5);
        // With the touch screen off a single click adds nothing; switched on, the same click adds
        // 0.5 more (0.5 → 1.0).
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, teaAt);
        QCOMPARE(qtyOf(tea), 0.5);
        POSUtils::EditSettings().UseTouchScreen = true;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, teaAt);
        QCOMPARE(qtyOf(tea), 1.0);
        POSUtils::EditSettings().UseTouchScreen = false;
        QCOMPARE(items->CurrentId(), tea);
        // Return and a digit on the list each add one (1 → 2 → 3).
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(qtyOf(tea), 2.0);
        QTest::keyClick(view, Qt::Key_7); // one, whatever the digit
        QCOMPARE(qtyOf(tea), 3.0);
        QVERIFY(!prompts.asked.isEmpty());

        // Drag and drop onto the lines list.
        auto* grd = page.findChild<QTreeWidget*>(S("grdOrder"));
        // A drag is accepted from the list's viewport or its details view; it is refused from
        // nowhere, from the lines grid itself, and while no order is open.
        QVERIFY(page.grdOrderDragOver(view->viewport()));
        QVERIFY(page.grdOrderDragOver(items->DetailsView()));
        QVERIFY(!page.grdOrderDragOver(nullptr));
        QVERIFY(!page.grdOrderDragOver(grd));
        page.Logic().blOrderOpened = false;
        QVERIFY(!page.grdOrderDragOver(view->viewport()));
        page.Logic().blOrderOpened = true;
        // The drop adds the current item with the answered quantity, still 0.5: 3.0 → 3.5.
        page.grdOrderDragDrop();
        QCOMPARE(qtyOf(tea), 3.5);
        { // A drop that does not come from the item list adds nothing.
            QMimeData mime;
            mime.setText(S("B1"));
            // Sent straight to the grid's viewport with plain text, this drop is not from the item
            // list, so it is refused and nothing changes.
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(grd->viewport(), &drop);
            QVERIFY(!drop.isAccepted());
            QCOMPARE(qtyOf(tea), 3.5);
            QCOMPARE(qtyOf(cake), 0.0);
        }

        // Add to Order: the selected item, else the picker (cancelled: nothing).
        items->SelectRow(items->Model()->RowOfId(cake));
        prompts.qty = 2;
        QTest::mouseClick(page.findChild<TVelmorButton*>(S("btnAddToOrder")), Qt::LeftButton);
        QCOMPARE(qtyOf(cake), 2.0);
        // With the category list off, Add to Order opens the picker with an empty search;
        // cancelled, Cake stays at 2, and answered with Cake it adds 2 more (→ 4).
        FakeItemChooser chooser;
        // The record is copied before changing it; SetPrefs swaps it in while the outer scope
        // remains in charge.
        prefs = std::make_shared<TPrefs>(*prefs);
        prefs->ShowItemsCats = false;
        Preferences::SetPrefs(prefs);
        page.findChild<QAction*>(S("actAddToOrder"))->trigger();
        QCOMPARE(chooser.searches, QStringList{QString()});
        QCOMPARE(qtyOf(cake), 2.0);
        chooser.answer = cake;
        page.findChild<QAction*>(S("actAddToOrder"))->trigger();
        QCOMPARE(qtyOf(cake), 4.0);

        // Remove Item on the selected line: one, or with RemoveAllItemsOnePress the whole line.
        const auto selectLineOf = [&](const char* caption) {
            for (int i = 0; i < grd->topLevelItemCount(); ++i)
                if (grd->topLevelItem(i)->text(0) == S(caption))
                    grd->setCurrentItem(grd->topLevelItem(i));
            return grd->currentItem() && grd->currentItem()->text(0) == S(caption);
        };
        QVERIFY(selectLineOf("Cake"));
        // Remove Item takes one Cake off: 4 → 3.
        page.findChild<QAction*>(S("actRemoveItem"))->trigger();
        QCOMPARE(qtyOf(cake), 3.0);
        prefs = std::make_shared<TPrefs>(*prefs);
        prefs->RemoveAllItemsOnePress = true;
        Preferences::SetPrefs(prefs);
        QVERIFY(selectLineOf("Cake"));
        // With RemoveAllItemsOnePress the whole Cake line goes (3 → 0) while Tea keeps 3.5.
        QTest::mouseClick(page.findChild<TVelmorButton*>(S("btnRemoveItem")), Qt::LeftButton);
        QCOMPARE(qtyOf(cake), 0.0);
        QCOMPARE(qtyOf(tea), 3.5);

        // A line added to a long order is scrolled into view.
        for (int i = 0; i < 40; ++i)
            Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 2, 1, 0)"),
                          {page.OrderId(), cake});
        page.CalcTotal();
        QCoreApplication::processEvents();
        grd->scrollToTop();
        QVERIFY(grd->verticalScrollBar()->maximum() > 0);
        QCOMPARE(grd->verticalScrollBar()->value(), 0);
        // Adding Tea through the picker scrolls the grid from the top to its maximum.
        chooser.answer = tea;
        page.findChild<QAction*>(S("actAddToOrder"))->trigger();
        QCOMPARE(grd->verticalScrollBar()->value(), grd->verticalScrollBar()->maximum());

        // A typed name that several items hold opens the picker with the typed text.
        prefs = std::make_shared<TPrefs>(*prefs);
        // With name search on, the typed "A" goes to the picker as its search text; the answered
        // Cake is added once with quantity 1 and the field is cleared.
        prefs->SearchItemName = true;
        Preferences::SetPrefs(prefs);
        chooser.searches.clear();
        chooser.answer = cake;
        prompts.qty = 1;
        const double cakeBefore = qtyOf(cake);
        auto* edt = page.findChild<QLineEdit*>(S("edtItemCode"));
        edt->setText(S("A"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(chooser.searches, QStringList{S("A")});
        QCOMPARE(qtyOf(cake), cakeBefore + 1);
        QVERIFY(edt->text().isEmpty());
    }

    // A typed code, a double-click in the item list and Add to Order ask the quantity only when the
    // preference that shows the quantity box is on; Change Qty on a line always asks (cancelled: the
    // line stays as it was).
    void quantityAskedPerPreference_data() {
        // Each case runs the whole test with the quantity box off or on.
        QTest::addColumn<bool>("qtyBox");
        QTest::newRow("quantity box off") << false;
        QTest::newRow("quantity box on") << true;
    }
    void quantityAskedPerPreference() {
        QFETCH(bool, qtyBox);
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->ShowChooseItemQty = qtyBox;
        prefs->ShowItemsCats = true;
        prefs->ShowChangeQty = true;
        Preferences::ScopedPrefs scoped(prefs);
        POSUtils::LogOn().WorkerRights[39] = true; // may change quantities
        POSUtils::ScopedSalesState sales;
        RecordingPrompt prompt;
        FakeOrderPrompts prompts;
        const int cat =
            Db::Sql::insertReturning(db(), S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {},
                                     S("ITEMCATID"))
                .toInt();
        const int tea = Db::Sql::insertReturning(db(),
                                                 S("insert into Item (name, code, itemcatid, status, issaleitem, "
                                                   "price) values ('Tea', 'TEA1', ?, 0, '1', 2) "
                                                   "returning itemid"),
                                                 {cat}, S("ITEMID"))
                            .toInt();
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 520);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const auto qtyOfTea = [&] {
            return Db::Sql::value(db(), S("select coalesce(sum(qty), 0) from MenuItem where orderid=? and itemid=?"),
                                  {page.Logic().OrderId, tea})
                .toDouble();
        };
        prompts.qty = 4;
        auto* edt = page.findChild<QLineEdit*>(S("edtItemCode"));
        edt->setFocus();
        QTest::keyClicks(edt, S("TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        // Box off: each way adds one (1, 2, 3) with no prompt; box on: each asks and adds the
        // answered 4 (4, 8, 12), three prompts in all.
        QCOMPARE(qtyOfTea(), qtyBox ? 4.0 : 1.0);
        auto* items = page.findChild<TItemChoiceList*>(S("grdItems"));
        items->SelectRow(items->Model()->RowOfId(tea));
        page.grdItemsDblClick();
        QCOMPARE(qtyOfTea(), qtyBox ? 8.0 : 2.0);
        page.findChild<QAction*>(S("actAddToOrder"))->trigger();
        QCOMPARE(qtyOfTea(), qtyBox ? 12.0 : 3.0);
        QCOMPARE(prompts.asked.size(), qtyBox ? 3 : 0);

        auto* grd = page.findChild<QTreeWidget*>(S("grdOrder"));
        // All three adds landed on one line.
        QCOMPARE(grd->topLevelItemCount(), 1);
        grd->setCurrentItem(grd->topLevelItem(0));
        prompts.asked.clear();
        prompts.qty = 7;
        // Change Qty asks under "qty" and sets the line to the answer rather than adding: 7.
        page.findChild<QAction*>(S("actChangeQty"))->trigger();
        QCOMPARE(prompts.asked, QStringList{S("qty")});
        QCOMPARE(qtyOfTea(), 7.0);
        grd->setCurrentItem(grd->topLevelItem(0));
        // A cancelled answer still asks (second prompt) but leaves the line at 7, with no error.
        prompts.qty.reset();
        page.findChild<QAction*>(S("actChangeQty"))->trigger();
        QCOMPARE(prompts.asked.size(), 2);
        QCOMPARE(qtyOfTea(), 7.0);
        QVERIFY(prompt.errors.isEmpty());
    }

    void totalsFillListAndBlock() {
        // The C locale makes amounts use "." as the decimal point in the checks below.
        QLocale::setDefault(QLocale::c());
        POSUtils::MoneySettings money;
        // Only the first tax is on: 10 %, calculated, named VAT.
        money.taxRate = {10, 0, 0, 0, 0, 0};
        POSUtils::ScopedMoneySettings moneyScope(money);
        POSUtils::ProgramSettings ps;
        ps.CalcTax = {true, false, false, false, false, false};
        ps.TaxName[0] = S("VAT");
        POSUtils::ScopedSettings settingsScope(ps);
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        // Ticket numbering on, so CalcTotal fills the ticket model as well.
        prefs->UseTickets = true;
        Preferences::ScopedPrefs prefsScope(prefs);
        POSUtils::ScopedSalesState sales;

        const auto ins = [this](const char* sql, const Db::Params& params, const char* key) {
            return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
        };
        const int cat = ins("insert into ItemCat (name) values ('Drinks') returning itemcatid", {}, "ITEMCATID");
        const int modCat = ins("insert into ModCat (name) values ('Extras') returning modcatid", {}, "MODCATID");
        const int milk =
            ins("insert into Modifier (name, modcatid, price) values ('Milk', ?, 0.5) returning modifierid", {modCat},
                "MODIFIERID");
        const char* item = "insert into Item (name, code, itemcatid, status, issaleitem, price, nondisc, nontaxable, "
                           "applytax, applytax2, applytax3, applytax4, applytax5, applytax6) "
                           "values (?, ?, ?, 0, '1', ?, '0', '0', ?, '0', '0', '0', '0', '0') returning itemid";
        // Coffee applies tax 1 and Water does not, so only Coffee and its modifier are taxed.
        const int coffee = ins(item, {S("Coffee"), S("C1"), cat, 3.0, S("1")}, "ITEMID");
        const int water = ins(item, {S("Water"), S("W1"), cat, 2.0, S("0")}, "ITEMID");

        TfrmOrder page(db(), nullptr);
        page.resize(700, 560);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const int order = page.OrderId();
        QVERIFY(order != 0);
        // Lines are inserted directly: Coffee 2 at 3 with status 0, Milk once at 0.5 on it, Water
        // 1 at 2 with status 1.
        const int l1 = ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 3, 2, 0) "
                           "returning menuitemid",
                           {order, coffee}, "MENUITEMID");
        const int m1 = ins("insert into MenuMod (menuitemid, modifierid, price, qty) values (?, ?, 0.5, 1) "
                           "returning menumodid",
                           {l1, milk}, "MENUMODID");
        const int l2 = ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 2, 1, 1) "
                           "returning menuitemid",
                           {order, water}, "MENUITEMID");
        // Reads the inserted lines back into the grid, the total block and the ticket model.
        page.CalcTotal();

        auto* grid = page.findChild<QTreeWidget*>(S("grdOrder"));
        QVERIFY(grid);
        // Column 0 caption, 1 price, 3 amount; UserRole id, UserRole+1 modifier flag, UserRole+2
        // image index. The modifier row is indented three spaces and has image −1.
        struct Row {
            QString caption, price, amount;
            int id;
            bool modifier;
            int image;
        };
        const QList<Row> expected = {{S("Coffee"), S("3.00"), S("6.00"), l1, false, 0},
                                     {S("   Milk"), S("0.50"), S("0.50"), m1, true, -1},
                                     {S("Water"), S("2.00"), S("2.00"), l2, false, 1}};
        QCOMPARE(grid->topLevelItemCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QTreeWidgetItem* it = grid->topLevelItem(i);
            QCOMPARE(it->text(0), expected[i].caption);
            QCOMPARE(it->text(1), expected[i].price);
            QCOMPARE(it->text(3), expected[i].amount);
            QCOMPARE(it->data(0, Qt::UserRole).toInt(), expected[i].id);
            QCOMPARE(it->data(0, Qt::UserRole + 1).toBool(), expected[i].modifier);
            QCOMPARE(it->data(0, Qt::UserRole + 2).toInt(), expected[i].image);
        }
        // The selected line stays selected across a recalculation.
        grid->setCurrentItem(grid->topLevelItem(2));
        page.CalcTotal();
        QCOMPARE(grid->currentItem()->data(0, Qt::UserRole).toInt(), l2);

        // Each info line is padded to 42 characters: "SubTotal" (8) + 28 spaces + "$ 8.50" (6).
        // Subtotal 6.00 + 0.50 + 2.00 = 8.50; VAT 10 % of 6.50 = 0.65; total 9.15.
        const QString info = S("SubTotal") + QString(42 - 8 - 6, QLatin1Char(' ')) + S("$ 8.50") + S("\n") + S("VAT") +
                             QString(42 - 3 - 6, QLatin1Char(' ')) + S("$ 0.65");
        QCOMPARE(page.findChild<QLabel*>(S("lblTotalInfo"))->text(), info);
        auto* total = page.findChild<QLabel*>(S("lblTotal"));
        auto* totalInfo = page.findChild<QLabel*>(S("lblTotalInfo"));
        auto* totalName = page.findChild<QLabel*>(S("lblTotalName"));
        QCOMPARE(total->text(), S("$ 9.15"));
        // The block's layout: amount right-aligned with the info lines, info just above the total line,
        // the list ending above the frame.
        QCOMPARE(total->x() + total->width(), totalInfo->x() + totalInfo->width());
        QCOMPARE(totalInfo->y() + totalInfo->height() + 3, totalName->y());
        auto* frame = page.findChild<QFrame*>(S("bvlTotalInfo"));
        QCOMPARE(frame->y(), totalInfo->y() - 8);
        QCOMPARE(grid->y() + grid->height() + 8, frame->y());

        // One entry per line in line order; the modifier has none.
        QCOMPARE(page.OrderModel().Count(), 2);
        QCOMPARE(page.OrderModel().Items()[0].LineId, l1);
        QCOMPARE(page.OrderModel().Items()[1].LineId, l2);

        // Saving writes the same three figures to the order row.
        QVERIFY(page.UpdateAll());
        const auto stored = [&](const char* column) {
            return Db::DecimalValue(
                Db::Sql::value(db(), S("select ") + S(column) + S(" from SOrder where orderid = ?"), {order}));
        };
        QCOMPARE(stored("subtotal"), 8.50);
        QCOMPARE(stored("tax"), 0.65);
        QCOMPARE(stored("total"), 9.15);

        if (TestSupport::ScreenshotsWanted()) {
            QCoreApplication::processEvents();
            TestSupport::SaveScreenshot(&page, S("order-screen-totals"));
        }
    }

    // The page factory hands the receipt printer to the screen's totals (none without a getter).
    void registeredPageGetsPrinter() {
        // Every call succeeds; only its address is checked.
        struct FakePrinter : Services::IPOSPrinter {
            bool available() const override { return true; }
            bool Print(const QString&) override { return true; }
            bool SendRaw(const QByteArray&) override { return true; }
        } printer;
        // With no printer getter the page's Printer is null; with one it is that printer.
        for (const bool withPrinter : {true, false}) {
            std::function<const Services::IPOSPrinter*()> getter;
            if (withPrinter)
                getter = [&printer] { return &printer; };
            OrderScreen::RegisterOrderPage([this]() -> Db::Database& { return db(); }, [] { return nullptr; }, getter);
            // The page is created by the registered factory and deleted by the unique_ptr.
            std::unique_ptr<QWidget> page(POSUtils::CreateOrderPage());
            POSUtils::ForgetOrderPage();
            auto* order = qobject_cast<TfrmOrder*>(page.get());
            QVERIFY(order);
            QCOMPARE(order->Logic().Printer, withPrinter ? &printer : nullptr);
        }
        // Clears the factory so later tests do not build pages from this registration.
        POSUtils::SetOrderPageFactory({});
    }

    // A font text that cannot be read ("Arial,10" as typed by hand) gives the element its default font
    // with no error box, and the rest of the set-up runs: the scanner handler is attached. A good text
    // applies, and a bad one after it brings the default back.
    void unreadableFontFallsBackToTheDefault() {
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseBarcodeReader = true;
        // "Arial,10" cannot be read; the grand-total text can, and gives Liberation Serif.
        prefs->OrderOrderedItemsFont = S("Arial,10");
        prefs->OrderGrandTotalFont = S("1;0;Liberation Serif;0;30;b");
        auto scoped = std::make_unique<Preferences::ScopedPrefs>(prefs);
        RecordingPrompt prompt;
        Devices::FakeScanner scanner;
        scanner.SetDeviceName(S("Scanner"));
        TfrmOrder page(db(), &scanner);
        page.SetTableId(m_table);
        // Defaults are read before show, which applies the font preferences.
        const QFont defaultLines = page.findChild<QTreeWidget*>(S("grdOrder"))->font();
        const QFont defaultTotal = page.findChild<QLabel*>(S("lblTotal"))->font();
        // The unreadable text is expected to log exactly this warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(S("font setting Arial,10 cannot be read")));
        page.show();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
        auto* lines = page.findChild<QTreeWidget*>(S("grdOrder"));
        auto* total = page.findChild<QLabel*>(S("lblTotal"));
        QCOMPARE(lines->font(), defaultLines);
        QCOMPARE(total->font().family(), S("Liberation Serif"));
        // Scan returns true even for an unknown code, showing the handler was attached after the
        // bad font.
        QVERIFY(scanner.Scan(S("4000000009999"))); // the handler is there
        page.hide();
        prompt.errors.clear();

        // Shown again: logged once only; the grand total's bad text now brings its default back.
        prefs = std::make_shared<TPrefs>(*prefs);
        prefs->OrderGrandTotalFont = S("x;y");
        // The old scope is ended before the new one starts so the two do not overlap.
        scoped.reset();
        scoped = std::make_unique<Preferences::ScopedPrefs>(prefs);
        // Only the new text's warning is expected; the lines font keeps its default.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(S("font setting x;y cannot be read")));
        page.show();
        QCOMPARE(total->font(), defaultTotal);
        QCOMPARE(lines->font(), defaultLines);
        QVERIFY(prompt.errors.isEmpty());
        page.hide();
    }

    void quoteCaptionsOnPage() {
        TfrmOrder page(db(), nullptr);
        // Kind 0 relabels the order label, the first tab, the action and the button as a quote.
        page.SetOrderKind(0);
        QCOMPARE(page.findChild<QLabel*>(S("lblOrder"))->text(), S("Quote:"));
        auto* tabs = page.findChild<QTabWidget*>(S("ctlOrder"));
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), S("Quote"));
        QCOMPARE(page.findChild<QAction*>(S("actAddToOrder"))->text(), S("Add to Quote"));
        QCOMPARE(page.findChild<TVelmorButton*>(S("btnAddToOrder"))->Caption(), S("Add to Quote"));
    }
};

// A full GUI application, since the tests show widgets.
QTEST_MAIN(TestOrderScreen)
#include "tst_orderscreen.moc"
