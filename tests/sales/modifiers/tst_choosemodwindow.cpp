/*
 * Drives the modifier chooser as a user would, through its widgets, a fake scanner and the data
 * module's sets. The first test seeds a Shop, turns on the barcode reader and touch-screen
 * settings, and installs a screen handler ahead of the chooser, so each scan shows which handler
 * received it. The second test builds a whole till: scanning an item that has a modifier category
 * opens the chooser from the order screen, and afterwards the order screen takes scans again.
 * Checks on a modal window run through WhenChooserShown, which must be queued before the call that
 * blocks.
 */
#include "ModSeed.h"

#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPrompts.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "devices/fakes/FakeDevices.h"
#include "sales/modifiers/ChooseModForm.h"
#include "sales/modifiers/ChooseModPrompts.h"
#include "sales/order/OrderScreen.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/listview/VelmorDBListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace ModSeed;

namespace {

// Runs work on the chooser once it is shown modally (from inside its own event loop).
void WhenChooserShown(std::function<void(TfrmChooseMod&)> work) {
    // A zero-delay timer runs only once the event loop turns, which here is the chooser's modal
    // loop; until a chooser is the active modal widget, the work queues itself again.
    QTimer::singleShot(0, [work = std::move(work)]() mutable {
        if (auto* chooser = qobject_cast<TfrmChooseMod*>(QApplication::activeModalWidget())) {
            work(*chooser);
            if (chooser->isVisible()) // a failed check returned early: the test goes on to report it
                chooser->reject();
        } else
            WhenChooserShown(std::move(work));
    });
}

// Copies the current preferences rather than building fresh ones, so only the barcode reader flag
// differs; the test then expects the barcode panel to be visible.
std::shared_ptr<TPrefs> ReaderPrefs() {
    auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
    prefs->UseBarcodeReader = true;
    return prefs;
}

// Clicks at the centre of the item's cell in the icon view's viewport, so the click goes through
// the view's own mouse handling; this assumes the model's row i is Item(i).
void ClickAvailable(TVelmorDBListView& list, const QString& caption) {
    for (int i = 0; i < list.ItemCount(); ++i) {
        if (list.Item(i).Caption != caption)
            continue;
        QListView* view = list.IconView();
        const QRect rect = view->visualRect(view->model()->index(i, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no available modifier ") + caption));
}

} // namespace

class TestChooseModWindow : public QObject {
    Q_OBJECT

private slots:
    // The window over the data sets: the barcode box matches on every change (a code that begins a longer
    // one at once), keeps what does not match and Enter does not close; a scan adds; one touch adds with
    // the touch-screen setting; Delete removes; the scanner is handed back when the chooser closes.
    void chooserWindow() {
        Shop shop;
        shop.seed();
        Preferences::ScopedPrefs prefs(ReaderPrefs());
        POSUtils::ProgramSettings settings;
        settings.UseTouchScreen = true;
        POSUtils::ScopedSettings settingsScope(settings);
        Devices::FakeScanner scanner;
        scanner.SetDeviceName(S("Scanner"));
        QStringList before;
        // The labels this handler receives land in before; it stays empty while the chooser holds
        // the scanner.
        Devices::ScopedScanHandler screenHandler(scanner, [&](const QString& label) { before << label; });

        TfrmChooseMod chooser(shop.dm, &scanner);
        bool ran = false;
        // Queued before Choose, which does not return until the chooser closes.
        WhenChooserShown([&](TfrmChooseMod& w) {
            ran = true;
            QCOMPARE(&w, &chooser);
            QVERIFY(w.pnlBarcode->isVisible());
            QCOMPARE(w.grdAvailable->ItemCount(), 4);

            // "Zz" matches no code: the text stays, Enter leaves the window open and nothing is
            // written; the box is cleared so later keys start fresh.
            QTest::keyClicks(w.edtBarcode, S("Zz"));
            QTest::keyClick(w.edtBarcode, Qt::Key_Return);
            QCOMPARE(w.edtBarcode->text(), S("Zz"));
            QVERIFY(w.isVisible());
            QVERIFY(shop.rows(shop.line).isEmpty());
            w.edtBarcode->clear();

            // Each keystroke is matched at once: "1" adds Milk and clears the box, "A" alone
            // matches nothing and stays, and "b" completes "Ab", which adds Sugar.
            QTest::keyClicks(w.edtBarcode, S("1")); // "1" is Milk's whole code, though Cream's begins with it
            QVERIFY(w.edtBarcode->text().isEmpty());
            QTest::keyClicks(w.edtBarcode, S("A"));
            QCOMPARE(w.edtBarcode->text(), S("A"));
            QTest::keyClicks(w.edtBarcode, S("b"));
            QVERIFY(w.edtBarcode->text().isEmpty());
            // The scan goes to the chooser rather than the screen handler, adds Cream and moves
            // the available list to it.
            QVERIFY(scanner.Scan(S("12")));
            QVERIFY(before.isEmpty());
            QCOMPARE(w.grdAvailable->SelectedValue(), shop.twelve);

            // With UseTouchScreen a single click adds, so the line now holds four rows in the
            // order they were added.
            ClickAvailable(*w.grdAvailable, S("Ice"));
            QCOMPARE(shop.rows(shop.line), (QStringList{shop.row(shop.one, 1, 0.5), shop.row(shop.ab, 1, 0.2),
                                                        shop.row(shop.twelve, 1, 0.7), shop.row(shop.plain, 1, 0)}));
            QCOMPARE(w.grdSelected->model()->rowCount(), 4);

            // Row 0 is Milk's row, the first one added; its quantity is 1, so Delete removes it
            // rather than lowering it.
            w.grdSelected->selectRow(0);
            QTest::mouseClick(w.btnDelete, Qt::LeftButton);
            QCOMPARE(shop.rows(shop.line).size(), 3);
            QVERIFY(!shop.rows(shop.line).contains(shop.row(shop.one, 1, 0.5)));

            // Switching between the report and icon styles keeps all four modifiers listed.
            w.mniModsViewsDetailsClick();
            QCOMPARE(w.grdAvailable->ViewStyle(), TVelmorDBListView::vsReport);
            QCOMPARE(w.grdAvailable->ItemCount(), 4);
            TestSupport::SaveScreenshot(&w, S("choosemod-details"));
            w.mniModsViewsButtonsClick();
            QCOMPARE(w.grdAvailable->ViewStyle(), TVelmorDBListView::vsIcon);
            TestSupport::SaveScreenshot(&w, S("choosemod-buttons"));
            QTest::mouseClick(w.btnOK, Qt::LeftButton);
        });
        chooser.Choose(shop.line);
        QVERIFY(ran);
        QVERIFY(!chooser.isVisible());
        // Once the chooser is closed, the scanner is enabled and "1" reaches the screen handler,
        // not the chooser, so the line keeps its three rows.
        QVERIFY(scanner.IsEnabled());
        QVERIFY(scanner.Scan(S("1")));
        QCOMPARE(before, QStringList{S("1")});
        QCOMPARE(shop.rows(shop.line).size(), 3);
    }

    // On the order screen: adding an item with modifiers opens the chooser, which gets the scanner's labels;
    // after it closes the order screen scans again and its lines show the modifier under the item.
    void orderScreenScansAfterTheChooser() {
        // The order screen needs a logged-on admin and a workstation; the barcode reader
        // preference must be applied before the page is built.
        TestSupport::SalesTill till;
        QVERIFY2(till.ok(), qPrintable(till.error()));
        POSUtils::ScopedFlavour flavour(0);
        till.prefs->UseBarcodeReader = true;
        till.applyPrefs();
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(till.db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(till.path())));
        ScopedDataModule dmScope(dm);
        Db::Database& db = till.db();
        const int cat =
            Insert(db, S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {}, "ITEMCATID");
        const int modCat =
            Insert(db, S("insert into ModCat (name) values ('Extras') returning modcatid"), {}, "MODCATID");
        const int milk = Insert(db,
                                S("insert into Modifier (name, modcatid, price, pos, barcode) values ('Milk', ?, 0.5, "
                                  "1, 'M1') returning modifierid"),
                                {modCat}, "MODIFIERID");
        // Code and name are the same text; Tea passes a null category, so adding it opens no
        // chooser.
        const auto item = [&](const char* name, const char* barcode, const QVariant& mods) {
            return Insert(db,
                          S("insert into Item (name, code, barcode, itemcatid, status, issaleitem, price, modcatid) "
                            "values (?, ?, ?, ?, 0, '1', 2, ?) returning itemid"),
                          {S(name), S(name), S(barcode), cat, mods}, "ITEMID");
        };
        const int coffee = item("Coffee", "4000000000048", modCat);
        const int tea = item("Tea", "4000000000031", QVariant());
        const int table = Insert(db, S("insert into RTable (code) values ('T1') returning tableid"), {}, "TABLEID");

        Services::NullOrderPrompts plain;
        // Wraps the plain prompts so that adding an item with modifiers opens the chooser; the
        // callback gives the chooser the scanner. The previous prompts are kept so they can be put
        // back.
        ChooseMod::ModifierOrderPrompts modifierPrompts(plain);
        Devices::FakeScanner scanner;
        scanner.SetDeviceName(S("Scanner"));
        modifierPrompts.SetScanner([&] { return &scanner; });
        Services::IOrderPrompts* previous = Services::SetOrderPrompts(&modifierPrompts);
        TestSupport::RecordingPrompt prompt;
        {
            // Scoped so the page is destroyed before the earlier order prompts are restored.
            TfrmOrder page(db, &scanner);
            page.SetTableId(table);
            page.show();
            page.MakeNewOrder(0);
            const int orderId = page.Logic().OrderId;
            bool chosen = false;
            WhenChooserShown([&](TfrmChooseMod& w) {
                QVERIFY(scanner.Scan(S("M1")));
                QCOMPARE(w.grdSelected->model()->rowCount(), 1);
                TestSupport::SaveScreenshot(&w, S("choosemod-on-order"));
                chosen = true;
                QTest::mouseClick(w.btnOK, Qt::LeftButton);
            });
            // The coffee scan adds the line and opens the chooser modally; the queued work scans
            // M1 inside it and presses OK before this Scan returns.
            QVERIFY(scanner.Scan(S("4000000000048")));
            QVERIFY(chosen);
            // Binds the order id as the first parameter, so each query filters to this order and
            // one item or modifier.
            const auto qty = [&](const char* sql, int id) {
                return Db::Sql::value(db, S(sql), {orderId, id}).toDouble();
            };
            QCOMPARE(qty("select coalesce(sum(MenuMod.qty), 0) from MenuMod join MenuItem on MenuItem.menuitemid = "
                         "MenuMod.menuitemid where MenuItem.orderid = ? and MenuMod.modifierid = ?",
                         milk),
                     1.0);
            // Tea opens no chooser, so a new Tea line proves the order screen's handler has the
            // scanner again.
            QVERIFY(scanner.Scan(S("4000000000031"))); // the order screen's handler is back
            QCOMPARE(qty("select coalesce(sum(qty), 0) from MenuItem where orderid = ? and itemid = ?", tea), 1.0);
            QCOMPARE(qty("select coalesce(sum(qty), 0) from MenuItem where orderid = ? and itemid = ?", coffee), 1.0);
            auto* lines = page.findChild<QTreeWidget*>(S("grdOrder"));
            QVERIFY(lines);
            // Searches both columns recursively, because the modifier appears as a child under the
            // Coffee line.
            QVERIFY(!lines->findItems(S("Milk"), Qt::MatchContains | Qt::MatchRecursive, 0).isEmpty() ||
                    !lines->findItems(S("Milk"), Qt::MatchContains | Qt::MatchRecursive, 1).isEmpty());
            page.hide();
        }
        Services::SetOrderPrompts(previous);
        // The recording prompt collects any errors shown during the run; the test requires there
        // to be none.
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(S("; "))));
    }
};

// Uses the full application main, not the GUI-less one, because the tests show real widgets.
QTEST_MAIN(TestChooseModWindow)
#include "tst_choosemodwindow.moc"
