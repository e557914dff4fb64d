// The order screen's layout and its item-choice panel: categories and items in the four views,
// category navigation, tips, the view menus and the sizes kept in section "Order".
#include "sales/order/OrderScreen.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/order/ItemChoiceList.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/panel/VelmorPanel.h"

#include <QBuffer>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

// Encodes a 48x48 PNG of a filled circle in the given colour on a transparent background, used as
// a readable item picture.
QByteArray olPng(QColor color) {
    QImage img(QSize(48, 48), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(4, 4, 40, 40));
    // The painter is ended before saving, so the image is complete when encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// init gives every slot a fresh till with categories shown and an in-memory configuration in place
// of the real one. cleanup restores that configuration and drops the till.
class TestOrderLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    // The configuration that init swapped out, kept so cleanup can put it back.
    std::unique_ptr<TVelmorMemIniFile> m_previousIni;
    // Ids filled by catalogue, zero in tests that do not call it.
    int m_food = 0, m_drinks = 0, m_soups = 0, m_cola = 0, m_soupItem = 0;

    Db::Database& db() { return m_till->db(); }
    // parent is a QVariant so that a null int can mark a top-level category. color is stored as
    // btcolor.
    int addCat(const char* name, const QVariant& parent, int color) {
        return Db::Sql::insertReturning(db(),
                                        S("insert into ItemCat (name, parenticid, btcolor) values (?, ?, ?) "
                                          "returning itemcatid"),
                                        {S(name), parent, color}, S("ITEMCATID"))
            .toInt();
    }
    // Every item gets price 2.5 and the note "House special", which the tips show. picture goes to
    // largeicon and may be null.
    int addItem(const QString& name, const QString& code, int cat, const QVariant& picture = {}) {
        return Db::Sql::insertReturning(db(),
                                        S("insert into Item (name, code, itemcatid, status, issaleitem, price, note, "
                                          "largeicon) values (?, ?, ?, 0, '1', 2.5, 'House special', ?) "
                                          "returning itemid"),
                                        {name, code, cat, picture}, S("ITEMID"))
            .toInt();
    }
    // Builds two top-level categories, three children under Food, nine drinks and two soups:
    // eleven sale items in all.
    void catalogue() {
        // A null QVariant of type Int, bound as SQL null for parenticid.
        const QVariant top(QMetaType(QMetaType::Int));
        m_drinks = addCat("Drinks", top, 0xE0C080);
        m_food = addCat("Food", top, 0x80C0F0);
        m_soups = addCat("Soups", m_food, 0x90E090);
        addCat("Mains", m_food, 0xC0C0C0);
        addCat("Desserts", m_food, 0xD0A0F0);
        m_cola = addItem(S("Cola"), S("D01"), m_drinks, olPng(QColor(0xc0, 0x20, 0x20)));
        // Bytes that are not an image, giving the row that must end up without a picture.
        addItem(S("Lemonade with fresh mint"), S("D02"), m_drinks, QByteArray("broken picture bytes"));
        addItem(S("Sparkling water"), S("D03"), m_drinks, olPng(QColor(0x20, 0x60, 0xc0)));
        // Juice 4 to 9, with codes D04 to D09 padded to two digits.
        for (int i = 4; i <= 9; ++i)
            addItem(S("Juice %1").arg(i), S("D%1").arg(i, 2, 10, QLatin1Char('0')), m_drinks);
        m_soupItem = addItem(S("Tomato soup"), S("S01"), m_soups);
        addItem(S("Onion soup"), S("S02"), m_soups);
    }
    // Does nothing unless screenshots are wanted. Otherwise it processes pending events first, so
    // the page is painted.
    void shot(TfrmOrder& page, const QString& name) {
        if (!TestSupport::ScreenshotsWanted())
            return;
        QCoreApplication::processEvents();
        TestSupport::SaveScreenshot(&page, name);
    }

private slots:
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(1);
        m_till->prefs->ShowItemsCats = true;
        m_till->applyPrefs();
        // Swaps in an empty in-memory configuration; the returned previous one is kept for
        // cleanup.
        m_previousIni = POSUtils::SetConfigIni(std::make_unique<TVelmorMemIniFile>());
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().WorkstationId = 1;
        // The C locale keeps number formatting the same on every machine.
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() {
        POSUtils::SetConfigIni(std::move(m_previousIni));
        m_flavour.reset();
        m_till.reset();
    }

    // Every view type of both lists, chosen by their menus, stored program-wide and shown.
    void viewTypes_data() {
        QTest::addColumn<int>("flavour");
        QTest::newRow("flavour 1") << 1;
        QTest::newRow("flavour 0") << 0;
    }
    void viewTypes() {
        QFETCH(int, flavour);
        // Overrides init's flavour 1 for this row, until the test returns.
        POSUtils::ScopedFlavour flavourScope(flavour);
        catalogue();
        // The icon size that the buttons view uses, checked in case 3.
        POSUtils::EditSettings().ItemIconWidth = 100;
        POSUtils::EditSettings().ItemIconHeight = 80;
        TfrmOrder page(db(), nullptr);
        page.resize(1280, 720);
        page.show();
        auto* cats = page.findChild<TItemChoiceList*>(S("grdItemCats"));
        auto* items = page.findChild<TItemChoiceList*>(S("grdItems"));
        QVERIFY(cats && items);
        // Two top-level categories. Drinks is current, so its nine items are listed.
        QCOMPARE(cats->Model()->rowCount(), 2);
        QCOMPARE(cats->CurrentId(), m_drinks);
        QCOMPARE(items->Model()->rowCount(), 9);
        // The saved defaults: categories in details, items as icons.
        QCOMPARE(cats->ViewType(), 2);
        QCOMPARE(items->ViewType(), 0);
        QCOMPARE(cats->ActiveView(), static_cast<QAbstractItemView*>(cats->DetailsView()));

        const char* names[] = {"icons", "list", "details", "buttons"};
        // For each of the four view types, both lists are switched, one through its menu action
        // and the other through the handler.
        for (int v = 0; v < 4; ++v) {
            page.findChild<QAction*>(S("mniItemsViews") + S(v == 0   ? "Icons"
                                                            : v == 1 ? "List"
                                                            : v == 2 ? "Details"
                                                                     : "Buttons"))
                ->trigger();
            page.mniItemCatsViewsClick(v);
            // Both choices are stored in the program-wide settings.
            QCOMPARE(POSUtils::Settings().OrderItemsViewsType, v);
            QCOMPARE(POSUtils::Settings().OrderItemCatsViewsType, v);
            QCOMPARE(items->ViewType(), v);
            QCOMPARE(items->Model()->rowCount(), 9);
            QCOMPARE(cats->CurrentId(), m_drinks); // the menu reloads from the top
            const QModelIndex first = items->Model()->index(0, 0);
            const QString caption = first.data().toString();
            switch (v) {
            case 0:
            case 1:
                QCOMPARE(caption, S("Cola"));
                // Views 0 and 1 share the list view, in icon and list mode. Only icon mode carries
                // a picture.
                QCOMPARE(items->ListView()->viewMode(), v == 0 ? QListView::IconMode : QListView::ListMode);
                QCOMPARE(first.data(Qt::DecorationRole).isValid(), v == 0);
                QVERIFY(first.data(Qt::ToolTipRole).toString().contains(S("House special")));
                break;
            case 2:
                QCOMPARE(caption, S("D01")); // the code in the first column, the name next
                QCOMPARE(items->Model()->index(0, 1).data().toString(), S("Cola"));
                QVERIFY(first.data(Qt::ToolTipRole).toString().isEmpty());
                QVERIFY(cats->Model()->index(0, 0).data(Qt::ToolTipRole).toString().isEmpty());
                break;
            case 3: {
                QVERIFY(caption.isEmpty());
                QCOMPARE(items->ListView()->iconSize(), QSize(100, 80));
                // The grid is the icon size plus 10 each way: 100x80 gives 110x90.
                QCOMPARE(items->ListView()->gridSize(), QSize(110, 90));
                // In buttons view, Cola shows a painted face of the icon size instead of a
                // caption.
                const QPixmap face = first.data(Qt::DecorationRole).value<QPixmap>();
                QCOMPARE(face.size(), QSize(100, 80));
                // Painted in the category's btcolor ($00BBGGRR 0xE0C080: red 0x80, blue 0xE0).
                QCOMPARE(QColor(face.toImage().pixel(50, 14)), QColor(0x80, 0xC0, 0xE0));
                QVERIFY(!cats->Model()->index(0, 0).data(Qt::ToolTipRole).toString().isEmpty());
                break;
            }
            }
            if (v == 0) {
                // A corrupt picture gives that row no image; its neighbours keep theirs.
                QVERIFY(items->Model()->index(0, 0).data(Qt::DecorationRole).isValid());
                QVERIFY(!items->Model()->index(1, 0).data(Qt::DecorationRole).isValid());
                QVERIFY(items->Model()->index(2, 0).data(Qt::DecorationRole).isValid());
            }
            // One shot per view type and flavour, for example order-views-buttons-f1.
            shot(page, S("order-views-%1-f%2").arg(S(names[v])).arg(flavour));
        }
        // Touch buttons add items.
        items->SelectRow(items->Model()->RowOfId(m_cola));
        page.grdItemsDblClick();
        // One Cola of quantity 1 on the page's own order.
        QCOMPARE(Db::Sql::value(db(), S("select sum(qty) from MenuItem where orderid=? and itemid=?"),
                                {page.OrderId(), m_cola})
                     .toDouble(),
                 1.0);
        shot(page, S("order-buttons-added-f%1").arg(flavour));
    }

    // A category with sub-categories descends one level with Back to Top, showing the first child's
    // items; no categories at all: the panel is hidden and every sale item is listed.
    void categoryNavigation() {
        catalogue();
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 650);
        page.show();
        auto* cats = page.findChild<TItemChoiceList*>(S("grdItemCats"));
        auto* items = page.findChild<TItemChoiceList*>(S("grdItems"));
        auto* top = page.findChild<TVelmorButton*>(S("btnGoToTopCats"));
        // Back to Top stays hidden while the list is at the top level.
        QVERIFY(!top->isVisible());
        cats->SelectRow(cats->Model()->RowOfId(m_food));
        // Food has children, so the list descends to its three, with Soups current and its items
        // shown.
        page.grdItemCatsClick();
        QCOMPARE(cats->Model()->rowCount(), 3);
        QCOMPARE(cats->CurrentId(), m_soups);
        QVERIFY(top->isVisible());
        QCOMPARE(items->Model()->rowCount(), 2);
        // Tomato soup (S01) sorts before Onion soup (S02).
        QCOMPARE(items->Model()->IdAt(0), m_soupItem); // by code
        shot(page, S("order-subcategories"));
        // Enter on a category without children only reloads its items.
        cats->SelectRow(1);
        // Row 1 is a category with no children and no items: the item list empties while the
        // category list keeps its three rows.
        QTest::keyClick(cats->DetailsView(), Qt::Key_Return);
        QCOMPARE(cats->Model()->rowCount(), 3);
        QCOMPARE(items->Model()->rowCount(), 0);
        // Back to Top returns to the two top-level categories and hides itself.
        QTest::mouseClick(top, Qt::LeftButton);
        QCOMPARE(cats->Model()->rowCount(), 2);
        QVERIFY(!top->isVisible());

        // Items are unlinked first, then every category is removed. LoadCategories(0) then reloads
        // from the top.
        Db::Sql::exec(db(), S("update Item set itemcatid = null"));
        Db::Sql::exec(db(), S("delete from ItemCat"));
        page.LoadCategories(0);
        QVERIFY(!page.findChild<QWidget*>(S("pnlItemCats"))->isVisible());
        // With no category, all eleven sale items are listed.
        QCOMPARE(items->Model()->rowCount(), 11);
        shot(page, S("order-no-categories"));
    }

    // The tip template with its tags; the on-hand quantity at the current stock location.
    void infoTips() {
        catalogue();
        // The fake stock reports 12 on hand for Cola.
        ScopedFakeStock stock;
        stock.onHand.insert(m_cola, 12);
        // A copy of the current preferences with only the tip template changed, installed for this
        // scope.
        auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
        p->ItemsInfoTemplate = S("<itemname><newline><itemonhandqty>");
        Preferences::ScopedPrefs scope(p);
        TfrmOrder page(db(), nullptr);
        page.show();
        auto* items = page.findChild<TItemChoiceList*>(S("grdItems"));
        // The tags are replaced in order: name, a newline, the on-hand quantity.
        QCOMPARE(page.grdItemsInfoTip(items->Model()->RowOfId(m_cola)), S("Cola\n12"));
        QCOMPARE(items->Model()->index(0, 0).data(Qt::ToolTipRole).toString(), S("Cola\n12"));
        // Details view (2) gives no tip.
        page.SetItemsViewsType(2);
        QVERIFY(page.grdItemsInfoTip(0).isEmpty());
    }

    // The header buttons open their menu just below, with the current view ticked.
    void viewMenusOpenBelowTheirButtons() {
        catalogue();
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 650);
        page.show();
        page.btnItemsViewsClick();
        auto* menu = page.findChild<QMenu*>(S("popItemsViews"));
        // QTRY_VERIFY waits, since the popup may appear only after events are processed.
        QTRY_VERIFY(menu->isVisible());
        auto* button = page.findChild<TVelmorButton*>(S("btnItemsViews"));
        // The menu's top edge is one pixel below the button's bottom, in global coordinates.
        QCOMPARE(menu->pos().y(), button->mapToGlobal(QPoint(0, 0)).y() + button->height() + 1);
        // Icons is the saved default for items.
        QVERIFY(page.findChild<QAction*>(S("mniItemsViewsIcons"))->isChecked());
        const QList<QAction*> acts = menu->actions();
        QCOMPARE(acts.size(), 4);
        QCOMPARE(acts[3]->text(), S("Buttons"));
        menu->hide();
        page.btnItemCatsViewsClick();
        // Details is the saved default for categories.
        QVERIFY(page.findChild<QAction*>(S("mniItemCatsViewsDetails"))->isChecked());
        page.findChild<QMenu*>(S("popItemCats"))->hide();
    }

    // Column widths and the category panel's height survive a restart; the height is at least 100.
    void sizesSurviveRestart() {
        catalogue();
        {
            TfrmOrder page(db(), nullptr);
            page.resize(1100, 650);
            page.show();
            // A details column, an order list column and the splitter are changed on the first
            // page.
            page.findChild<TItemChoiceList*>(S("grdItems"))->DetailsView()->setColumnWidth(1, 210);
            page.findChild<QTreeWidget*>(S("grdOrder"))->setColumnWidth(0, 180);
            page.findChild<QSplitter*>(S("splItemCats"))->setSizes({230, 300});
            // In the configuration at once: the file is written before the page goes at shut-down.
            QCOMPARE(POSUtils::ConfigIni()->ReadInteger(S("Order"), S("grdItems.ColumnWidth.1"), 0), 210);
        }
        // The configuration outlives the page, so what it holds now is what a restart reads.
        TVelmorMemIniFile* ini = POSUtils::ConfigIni();
        QCOMPARE(ini->ReadInteger(S("Order"), S("grdItems.ColumnWidth.1"), 0), 210);
        // The splitter's first size, 230, is stored as the category panel's height.
        QCOMPARE(ini->ReadInteger(S("Order"), S("ItemCats_Height"), 0), 230);
        {
            TfrmOrder page(db(), nullptr);
            page.resize(1100, 650);
            page.show();
            // A second page restores all three sizes from the configuration.
            QCOMPARE(page.findChild<TItemChoiceList*>(S("grdItems"))->DetailsView()->columnWidth(1), 210);
            QCOMPARE(page.findChild<QTreeWidget*>(S("grdOrder"))->columnWidth(0), 180);
            QCOMPARE(page.findChild<QWidget*>(S("pnlItemCats"))->height(), 230);
        }
        // A stored 40 is below the minimum, so the next page raises it to 100.
        ini->WriteInteger(S("Order"), S("ItemCats_Height"), 40);
        TfrmOrder page(db(), nullptr);
        page.resize(1100, 650);
        page.show();
        QCOMPARE(page.findChild<QWidget*>(S("pnlItemCats"))->height(), 100);
    }

    // Where the panels stand by the preferences and the flavour.
    void panelPlacement() {
        catalogue();
        struct Case {
            int flavour;
            bool showCats, catsLeft, toolsLeft, choiceShown;
        };
        // Fields in order: flavour, categories shown, categories left, tools left, choice panel
        // shown. Flavour 3 hides the choice panel even with categories on.
        const Case cases[] = {{1, true, false, false, true},
                              {5, true, true, true, true},
                              {3, true, false, false, false},
                              {0, false, false, false, false}};
        for (const Case& c : cases) {
            // The flavour and preferences are scoped to each iteration and restored before the
            // next one.
            POSUtils::ScopedFlavour flavourScope(c.flavour);
            auto p = std::make_shared<TPrefs>(*Preferences::Prefs());
            p->ShowItemsCats = c.showCats;
            p->ShowItemsCatsLeft = c.catsLeft;
            p->ShowItemBtnsLeft = c.toolsLeft;
            Preferences::ScopedPrefs scope(p);
            TfrmOrder page(db(), nullptr);
            page.resize(1100, 650);
            page.show();
            QCoreApplication::processEvents();
            auto* choice = page.findChild<QWidget*>(S("pnlItemsChoice"));
            auto* orderList = page.findChild<QWidget*>(S("pnlOrderList"));
            QCOMPARE(choice->isVisible(), c.choiceShown);
            if (c.choiceShown)
                QCOMPARE(choice->x() < orderList->x(), c.catsLeft);
            else
                QVERIFY(orderList->width() > 1000);
            auto* tools = page.findChild<QWidget*>(S("pnlItemTools"));
            auto* sheets = page.findChild<QTabWidget*>(S("ctlOrder"));
            // The tools panel stands left of the order tabs exactly when toolsLeft is set.
            QCOMPARE(tools->x() < sheets->x(), c.toolsLeft);
            if (c.choiceShown && !c.catsLeft)
                QCOMPARE(orderList->width(), 509);
        }
    }
};

// Creates the application and runs every private slot, with init and cleanup around each one.
QTEST_MAIN(TestOrderLayout)
#include "tst_orderlayout.moc"
