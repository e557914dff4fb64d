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
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/page/PageModel.h"

#include <QComboBox>
#include <QLabel>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
}

class TestOrderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    int m_table = 0;

    Db::Database& db() { return m_t->db(); }

private slots:
    void init() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        m_settings = std::make_unique<POSUtils::ScopedSettings>();
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        auto p = std::make_shared<TPrefs>();
        p->UseTables = true;
        p->ShowChitNumber = true;
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        POSUtils::LogOn().CurrentWorkerId = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        // The administrator: removing lines is for administrators only by default.
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().WorkstationId = 1;
        m_table = Db::Sql::insertReturning(db(), S("insert into RTable (code) values ('T1') returning tableid"), {},
                                           S("TABLEID")).toInt();
    }
    void cleanup() {
        m_prefs.reset();
        m_flavour.reset();
        m_settings.reset();
        m_logOn.reset();
        m_t.reset();
    }

    void captionsByKind() {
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
        TfrmOrder page(db(), nullptr);
        QCOMPARE(&Services::OrderScreen(), static_cast<Services::IOrderScreen*>(&page));
        QCOMPARE(frmOrder, &page);
        page.resize(900, 600);
        page.SetTableId(m_table);
        page.show();
        auto* label = page.findChild<QLabel*>(S("lblOrderNo"));
        QCOMPARE(label->text(), S("new"));
        page.MakeNewOrder(0);
        const int id = page.OrderId();
        QVERIFY(id != 0);
        auto* persons = page.findChild<QLineEdit*>(S("edtPersons"));
        persons->setFocus();
        persons->clear();
        QTest::keyClicks(persons, S("3x-4"));
        QCOMPARE(persons->text(), S("34"));
        page.hide();
        QCOMPARE(page.OrderId(), 0);
        QCOMPARE(Db::Sql::value(db(), S("select persons from SOrder where orderid=?"), {id}).toInt(), 34);
        page.show();
        QCOMPARE(page.OrderId(), id);
        QVERIFY(label->text().startsWith(Db::Sql::value(db(), S("select orderno from SOrder where orderid=?"), {id})
                                             .toString()));
        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QCoreApplication::processEvents();   // the layout follows the texts just set
            page.grab().save(shots + S("/order-screen.png"));
        }
    }

    // Two items, one with a modifier: after CalcTotal the lines list shows every row with its id, the
    // total block shows the figures, the ticket model holds the lines, and saving writes the same
    // figures to the order row. Tax 1 at 10 % on the coffee and its modifier only:
    // 3.00 x 2 + 0.50 = 6.50 taxed, 2.00 untaxed; subtotal 8.50, tax 0.65, total 9.15.
    // Typed codes and scans reach the order; a missed scan flashes by timer, not by a nested loop.
    void itemEntryByTextAndScanner() {
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseBarcodeReader = true;
        Preferences::ScopedPrefs prefsScope(prefs);
        POSUtils::ScopedSalesState sales;
        RecordingPrompt prompt;
        const int cat = Db::Sql::insertReturning(db(), S("insert into ItemCat (name) values ('Drinks') returning itemcatid"),
                                                 {}, S("ITEMCATID")).toInt();
        const int tea = Db::Sql::insertReturning(db(),
            S("insert into Item (name, code, barcode, itemcatid, status, issaleitem, price) "
              "values ('Tea', 'TEA1', '4000000000031', ?, 0, '1', 2) returning itemid"), {cat}, S("ITEMID")).toInt();

        Devices::FakeScanner scanner;
        scanner.SetDeviceName(S("Scanner"));
        TfrmOrder page(db(), &scanner);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const auto qtyOfTea = [&] {
            return Db::Sql::value(db(), S("select coalesce(sum(qty), 0) from MenuItem where orderid=? and itemid=?"),
                                  {page.Logic().OrderId, tea}).toDouble();
        };
        auto* edt = page.findChild<QLineEdit*>(S("edtItemCode"));
        QVERIFY(edt);
        edt->setFocus();
        QTest::keyClicks(edt, S("3*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(qtyOfTea(), 3.0);
        QVERIFY(edt->text().isEmpty());

        QTest::keyClicks(edt, S("*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(edt->text(), S("*TEA1"));
        QCOMPARE(qtyOfTea(), 3.0);
        QTest::keyClick(edt, Qt::Key_Backspace);
        QVERIFY(edt->text().isEmpty());

        QTest::keyClicks(edt, S("-2*TEA1"));
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(qtyOfTea(), 1.0);

        QVERIFY(scanner.Scan(S("4000000000031")));
        QCOMPARE(qtyOfTea(), 2.0);
        QVERIFY(page.LastScanFound);

        scanner.Scan(S("4000000009999"));
        QVERIFY(!page.LastScanFound);
        QVERIFY(edt->styleSheet().contains(S("bold")));
        QCOMPARE(qtyOfTea(), 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(edt->styleSheet().isEmpty(), 4000);

        // A wedge reader types the code: the thirteenth digit adds it, no Enter.
        QTest::keyClicks(edt, S("400000000003"));
        QCOMPARE(qtyOfTea(), 2.0);
        QTest::keyClick(edt, Qt::Key_1);
        QCOMPARE(qtyOfTea(), 3.0);
        QVERIFY(edt->text().isEmpty());
        QTest::keyClicks(edt, S("4000000009999")); // unknown and not kept
        QVERIFY(edt->text().isEmpty());
        QCOMPARE(qtyOfTea(), 3.0);

        // Line keys: digits add, "-" then a digit removes once, Delete takes one off.
        auto* grd = page.findChild<QTreeWidget*>(S("grdOrder"));
        QVERIFY(grd && grd->topLevelItemCount() > 0);
        grd->setCurrentItem(grd->topLevelItem(0));
        QTest::keyClick(grd, Qt::Key_2);
        QCOMPARE(qtyOfTea(), 5.0);
        grd->setCurrentItem(grd->topLevelItem(0));
        QTest::keyClick(grd, Qt::Key_Minus);
        QTest::keyClick(grd, Qt::Key_3);
        QCOMPARE(qtyOfTea(), 2.0);
        QVERIFY(page.AddByDigits);
        grd->setCurrentItem(grd->topLevelItem(0));
        QTest::keyClick(grd, Qt::Key_Delete);
        QCOMPARE(qtyOfTea(), 1.0);
        // A modifier row (flag in UserRole+1) takes neither digits nor Delete.
        auto* modRow = new QTreeWidgetItem(grd, QStringList{S("   Milk")});
        modRow->setData(0, Qt::UserRole, grd->topLevelItem(0)->data(0, Qt::UserRole));
        modRow->setData(0, Qt::UserRole + 1, true);
        grd->setCurrentItem(modRow);
        int id = 0;
        QVERIFY(!page.SelectedLineId(id) && page.SelectedModifierId(id));
        QTest::keyClick(grd, Qt::Key_4);
        QTest::keyClick(grd, Qt::Key_Delete);
        QCOMPARE(qtyOfTea(), 1.0);
    }

    void totalsFillListAndBlock() {
        QLocale::setDefault(QLocale::c());
        POSUtils::MoneySettings money;
        money.taxRate = {10, 0, 0, 0, 0, 0};
        POSUtils::ScopedMoneySettings moneyScope(money);
        POSUtils::ProgramSettings ps;
        ps.CalcTax = {true, false, false, false, false, false};
        ps.TaxName[0] = S("VAT");
        POSUtils::ScopedSettings settingsScope(ps);
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseTickets = true;
        Preferences::ScopedPrefs prefsScope(prefs);
        POSUtils::ScopedSalesState sales;

        const auto ins = [this](const char* sql, const Db::Params& params, const char* key) {
            return Db::Sql::insertReturning(db(), S(sql), params, QString::fromLatin1(key)).toInt();
        };
        const int cat = ins("insert into ItemCat (name) values ('Drinks') returning itemcatid", {}, "ITEMCATID");
        const int modCat = ins("insert into ModCat (name) values ('Extras') returning modcatid", {}, "MODCATID");
        const int milk = ins("insert into Modifier (name, modcatid, price) values ('Milk', ?, 0.5) returning modifierid",
                             {modCat}, "MODIFIERID");
        const char* item = "insert into Item (name, code, itemcatid, status, issaleitem, price, nondisc, nontaxable, "
                           "applytax, applytax2, applytax3, applytax4, applytax5, applytax6) "
                           "values (?, ?, ?, 0, '1', ?, '0', '0', ?, '0', '0', '0', '0', '0') returning itemid";
        const int coffee = ins(item, {S("Coffee"), S("C1"), cat, 3.0, S("1")}, "ITEMID");
        const int water = ins(item, {S("Water"), S("W1"), cat, 2.0, S("0")}, "ITEMID");

        TfrmOrder page(db(), nullptr);
        page.resize(700, 560);
        page.SetTableId(m_table);
        page.show();
        page.MakeNewOrder(0);
        const int order = page.OrderId();
        QVERIFY(order != 0);
        const int l1 = ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 3, 2, 0) "
                           "returning menuitemid", {order, coffee}, "MENUITEMID");
        const int m1 = ins("insert into MenuMod (menuitemid, modifierid, price, qty) values (?, ?, 0.5, 1) "
                           "returning menumodid", {l1, milk}, "MENUMODID");
        const int l2 = ins("insert into MenuItem (orderid, itemid, price, qty, status) values (?, ?, 2, 1, 1) "
                           "returning menuitemid", {order, water}, "MENUITEMID");
        page.CalcTotal();

        auto* grid = page.findChild<QTreeWidget*>(S("grdOrder"));
        QVERIFY(grid);
        struct Row { QString caption, price, amount; int id; bool modifier; int image; };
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

        QCOMPARE(page.OrderModel().Count(), 2);
        QCOMPARE(page.OrderModel().Items()[0].LineId, l1);
        QCOMPARE(page.OrderModel().Items()[1].LineId, l2);

        QVERIFY(page.UpdateAll());
        const auto stored = [&](const char* column) {
            return Db::DecimalValue(Db::Sql::value(db(), S("select ") + S(column) + S(" from SOrder where orderid = ?"), {order}));
        };
        QCOMPARE(stored("subtotal"), 8.50);
        QCOMPARE(stored("tax"), 0.65);
        QCOMPARE(stored("total"), 9.15);

        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QCoreApplication::processEvents();
            page.grab().save(shots + S("/order-screen-totals.png"));
        }
    }

    // The page factory hands the receipt printer to the screen's totals (none without a getter).
    void registeredPageGetsPrinter() {
        struct FakePrinter : Services::IPOSPrinter {
            bool available() const override { return true; }
            bool Print(const QString&) override { return true; }
            bool SendRaw(const QByteArray&) override { return true; }
        } printer;
        for (const bool withPrinter : {true, false}) {
            std::function<const Services::IPOSPrinter*()> getter;
            if (withPrinter)
                getter = [&printer] { return &printer; };
            OrderScreen::RegisterOrderPage([this]() -> Db::Database& { return db(); }, [] { return nullptr; }, getter);
            std::unique_ptr<QWidget> page(POSUtils::CreateOrderPage());
            POSUtils::ForgetOrderPage();
            auto* order = qobject_cast<TfrmOrder*>(page.get());
            QVERIFY(order);
            QCOMPARE(order->Logic().Printer, withPrinter ? &printer : nullptr);
        }
        POSUtils::SetOrderPageFactory({});
    }

    void quoteCaptionsOnPage() {
        TfrmOrder page(db(), nullptr);
        page.SetOrderKind(0);
        QCOMPARE(page.findChild<QLabel*>(S("lblOrder"))->text(), S("Quote:"));
        auto* tabs = page.findChild<QTabWidget*>(S("pgcOrder"));
        QCOMPARE(tabs->tabText(0), S("Quote"));
    }
};

QTEST_MAIN(TestOrderScreen)
#include "tst_orderscreen.moc"
