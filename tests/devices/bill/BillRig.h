/*
 * Builds one Rig per bill test, and the order of its members is what makes it work. HOME is
 * redirected first, then the database copy exists before the data module connects and the shop
 * rows are inserted. The scoped state objects put test values in place for the Rig's lifetime. The
 * constructor points the order screen at the shop's order and publishes the fixed totals. It sends
 * print and drawer events into one shared log, so tests can check the order in which they
 * happened.
 */
#pragma once
// A shop, an order and everything the bill renderer reaches, for the bill tests: a copy of the test
// database on the data module, the order screen, the order's tag passes, the pole display, settings,
// preferences and totals of the test's own, and a receipt printer that keeps what it was given.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderBillTags.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "devices/bill/BillRenderer.h"
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/printer/POSPrinter.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace BillTest {

inline QString S(const char* t) { return QString::fromUtf8(t); }

// The order screen with the bill state the renderer reads and sets.
class BillOrderScreen : public TestSupport::FakeOrderScreen {
public:
    // printMode starts at -1 until the renderer sets it. updates counts UpdateOrder calls.
    int ticketStatus = 0, printMode = -1, updates = 0, closeFlows = 0;
    bool opened = false, fcOrder = false;
    // A line id missing from the hash reads as 0.0.
    QHash<int, double> netPrices;
    int TicketStatus() const override { return ticketStatus; }
    void SetTicketStatus(int s) override { ticketStatus = s; }
    int PrintMode() const override { return printMode; }
    void SetPrintMode(int m) override { printMode = m; }
    void UpdateOrder() override { ++updates; }
    bool OrderOpened() const override { return opened; }
    bool IsFCOrderType() const override { return fcOrder; }
    double NetPriceOf(int lineId) const override { return netPrices.value(lineId); }
};

// The order's tag passes as the order screen will give them: a few order tags, one payment line, and
// the payments to the fiscal driver of a fiscal bill.
class FakeOrderBillTags : public Services::IOrderBillTags {
public:
    // Same install-and-restore pattern as the other fakes: the previous tag service returns when
    // this one ends.
    FakeOrderBillTags() { m_previous = Services::SetOrderBillTags(this); }
    ~FakeOrderBillTags() override { Services::SetOrderBillTags(m_previous); }
    QStringList calls;
    std::function<TPOSFiscPrinter*()> fiscal; // gets the payments of a bill
    QList<std::pair<QString, double>> payments{{S("Cash"), 40.0}};

    void ReplaceOrderTags(QString& text) override {
        calls << S("order");
        text.replace(S("<orderno>"), S("1001"));
        text.replace(S("<tableno>"), S("7"));
    }
    // Each payment becomes "name amount" with two decimals, e.g. "Cash 40.00". The payments go to
    // the fiscal driver only when the callback yields a driver and the order screen's print mode
    // is 1.
    void ReplacePaymentTags(QString& text) override {
        calls << S("payment");
        QString lines;
        for (const auto& [name, amount] : payments)
            lines += name + S(" ") + QString::number(amount, 'f', 2);
        text.replace(S("<payment>"), lines);
        TPOSFiscPrinter* driver = fiscal ? fiscal() : nullptr;
        if (driver && Services::OrderScreen().PrintMode() == 1)
            for (const auto& [name, amount] : payments)
                driver->Payment(name, amount);
    }
    void ReplaceQrCodeKsaTag(QString& text) override {
        calls << S("qrksa");
        text.replace(S("<qrcodeksa>"), S("KSA-DATA"));
    }
    // Records the call and leaves the text unchanged.
    void ReplaceQrCodeTag(QString&) override { calls << S("qr"); }
    void SetFiscalInvoiceData(bool normal) override { calls << (normal ? S("invoice:1") : S("invoice:0")); }
    // Empty unless a test sets it, so the preview gets no sample order by default.
    std::optional<Services::SampleOrder> sample; // what the preview gets
    std::optional<Services::SampleOrder> MakeSampleOrder(int) override { return sample; }

private:
    Services::IOrderBillTags* m_previous = nullptr;
};

// Keeps every text it is asked to print (and logs it); answers as told, per printer name.
class CapturePrinter : public TPOSPrinter {
public:
    QStringList printed;
    QStringList printerNames;
    QStringList qrTexts;
    QStringList* log = nullptr;
    QSet<QString> failing; // printer names whose prints fail
    // Stores the text, the printer name and the current QRText, then clears QRText so it cannot
    // carry into the next print. It reports failure for names listed in failing.
    bool Print(const QString& text) override {
        printed << text;
        printerNames << PrinterName();
        qrTexts << QRText;
        if (log)
            *log << S("print");
        QRText.clear();
        return !failing.contains(PrinterName());
    }
};

// Records the drawer's kicks in the shared log.
class LogDrawer : public Services::NullPOSCashDrawer {
public:
    QStringList* log = nullptr;
    QString ldn;
    bool valid = true;
    int kicks = 0;
    bool available() const override { return true; }
    void SetLDN(const QString& l) override { ldn = l; }
    bool SettingsValid() const override { return valid; }
    // Always succeeds; each kick is counted and, when log is set, appended to the shared log after
    // any earlier prints.
    bool Kick() override {
        ++kicks;
        if (log)
            *log << S("kick");
        return true;
    }
};

// Row ids filled by MakeShop; zeros until then.
struct Shop {
    int food = 0, drinks = 0, kitchen = 0, bar = 0, idle = 0;
    int burger = 0, fries = 0, cola = 0;
    int cheese = 0, noSalt = 0, coupon = 0;
    int order = 0, burgerLine = 0, friesLine = 0, colaLine = 0;
    int orderType = 0;
};

inline int Insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}

// Two categories routed to two kitchen printers (and one printer without a name that is skipped),
// three items, three modifiers (priced, free, negative), and one open order.
inline Shop MakeShop(Db::Database& db) {
    Shop s;
    // Printers are inserted first because the categories below store their ids. Kitchen carries a
    // template, Bar carries params with a 30-character line and no item prices, and the nameless
    // one has cntype 1.
    s.kitchen = Insert(db,
                       S("insert into NPrinter (ldn, cntype, locname, template) values ('Kitchen', 0, 'Kitchen', "
                         "?) returning nprinterid"),
                       {S("KITCHEN table <tableno>\r\n--\r\nend\r\n")}, "NPRINTERID");
    s.bar = Insert(db,
                   S("insert into NPrinter (ldn, cntype, locname, params) values ('Bar', 0, 'Bar', ?) "
                     "returning nprinterid"),
                   {S("[frmBillConfig]\r\nShowPricesForItems=0\r\nCharsCount=30\r\n")}, "NPRINTERID");
    s.idle = Insert(db, S("insert into NPrinter (ldn, cntype, locname) values ('', 1, 'Nowhere') returning nprinterid"),
                    {}, "NPRINTERID");
    s.food = Insert(db, S("insert into ItemCat (name, nprinterid) values (' Food ', ?) returning itemcatid"),
                    {s.kitchen}, "ITEMCATID");
    s.drinks = Insert(db, S("insert into ItemCat (name, nprinterid) values ('Drinks & more', ?) returning itemcatid"),
                      {s.bar}, "ITEMCATID");
    // The code is the first three letters upper-cased, e.g. "Burger deluxe…" gives "BUR" and "Cola
    // <big>" gives "COL". Tax 1 is always applied, and tax 2 only where tax2 is "1".
    auto item = [&](const char* name, int cat, double price, const char* alt, const char* note, const char* tax2) {
        return Insert(db,
                      S("insert into Item (name, code, itemcatid, status, issaleitem, price, altname, note, vatid, "
                        "applytax, applytax2, applytax3, applytax4, applytax5, applytax6, nontaxable, cfield1) "
                        "values (?, ?, ?, 0, '1', ?, ?, ?, 2, '1', ?, '0', '0', '0', '0', '0', 'CF') "
                        "returning itemid"),
                      {S(name), S(name).left(3).toUpper(), cat, price, S(alt), S(note), S(tax2)}, "ITEMID");
    };
    s.burger = item("Burger deluxe with onions", s.food, 12.00, "Hamburguesa", "Beef 200g & bun", "1");
    s.fries = item("Fries", s.food, 1.50, "", "", "0");
    s.cola = item("Cola <big>", s.drinks, 2.00, "", "", "0");
    auto mod = [&](const char* name, double price) {
        return Insert(db, S("insert into Modifier (name, price) values (?, ?) returning modifierid"), {S(name), price},
                      "MODIFIERID");
    };
    s.cheese = mod("Cheese", 0.50);
    s.noSalt = mod("No salt", 0);
    s.coupon = mod("Coupon", -0.30);
    s.orderType = Insert(
        db,
        S("insert into OrderType (name, code, series, ticketcount, calctax5, calctax6) values ('Dine in', 'DI', 'A', "
          "100, '1', '1') returning ordertypeid"),
        {}, "ORDERTYPEID");
    s.order = Insert(db,
                     S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) "
                       "values (1001, 1, 0, 2, '0') returning orderid"),
                     {}, "ORDERID");
    // Only the fries line gets a note ("well done"); the others store NULL. All share one fixed
    // add time.
    auto line = [&](int itemId, double qty, double price) {
        return Insert(db,
                      S("insert into MenuItem (orderid, itemid, qty, price, status, addtime, notes) values "
                        "(?, ?, ?, ?, 0, '2026-03-04 10:20:30', ?) returning menuitemid"),
                      {s.order, itemId, qty, price, itemId == s.fries ? QVariant(S("well done")) : QVariant()},
                      "MENUITEMID");
    };
    // Lines come to 2 × 12.00 + 1.50 + 3 × 2.00 = 31.50.
    s.burgerLine = line(s.burger, 2, 12.00);
    s.friesLine = line(s.fries, 1, 1.50);
    s.colaLine = line(s.cola, 3, 2.00);
    auto lineMod = [&](int lineId, int modId, int qty, double price) {
        Db::Sql::exec(db, S("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, ?, ?)"),
                      {lineId, modId, qty, price});
    };
    // Each modifier is applied once per unit of the burger line, whose quantity is 2. That gives 2
    // × 0.50 + 0 − 2 × 0.30 = 0.40, so the subtotal is 31.90.
    lineMod(s.burgerLine, s.cheese, 1, 0.50);
    lineMod(s.burgerLine, s.noSalt, 1, 0);
    lineMod(s.burgerLine, s.coupon, 1, -0.30);
    return s;
}

// The totals the order screen publishes for the shop's order: 31.50 of lines, 0.40 of modifiers
// (twice 0.50 less twice 0.30), 10 % discount, 7 % tax 1, 5 % tips.
inline POSUtils::OrderTotals ShopTotals() {
    POSUtils::OrderTotals t;
    // Derived values: discount 31.90 × 0.1 = 3.19, leaving 28.71. Tax is 28.71 × 7 % ≈ 2.01 and
    // tips are 28.71 × 5 % ≈ 1.44. The net total is 28.71 + 1.44 = 30.15, and the total is 30.15 +
    // 2.01 = 32.16.
    t.OrderSubtotal = 31.90;
    t.DiscountType = 0;
    t.DiscountRate = 0.1;
    t.DiscountAmount = 3.19;
    t.OrderSubtotalAfterDiscount = 28.71;
    t.OrderTips = 1.44;
    t.OrderTipsPercent = 5;
    t.OrderTaxable[0] = 28.71;
    t.OrderTaxBase[0] = 28.71;
    t.OrderTax[0] = 2.01;
    t.OrderTotalTax = 2.01;
    t.OrderNetTotal = 30.15;
    t.OrderTotal = 32.16;
    return t;
}

// Everything a rendering touches, for one test.
struct Rig {
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    // Runs in the member initialiser so HOME points at the temporary folder before any later
    // member is constructed. oldHome is read first so the destructor can restore it.
    bool homeSet = [this] {
        qputenv("HOME", home.path().toLocal8Bit());
        return true;
    }();
    TestSupport::TemplateCopy t;
    DataModule dm;
    // Must follow t so the copy's path exists. The result is kept, not checked, here.
    bool connected = dm.Connect(Db::ParseLocation(t.path()));
    ScopedDataModule dmScope{dm};
    Shop shop = MakeShop(t.db());
    BillOrderScreen screen;
    FakeOrderBillTags tags;
    TestSupport::RecordingPrompt prompt;
    TestSupport::RecordingPole pole;
    POSUtils::ScopedSalesState sales;
    POSUtils::ScopedBillValues billValues;
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSettings settingsScope{ProgramSettingsForTests()};
    POSUtils::ScopedMoneySettings money{MoneyForTests()};
    ScopedConfigIni config;
    std::shared_ptr<TPrefs> prefs = std::make_shared<TPrefs>();
    std::unique_ptr<Preferences::ScopedPrefs> prefsScope = std::make_unique<Preferences::ScopedPrefs>(prefs);
    QStringList log;
    CapturePrinter printer;
    LogDrawer drawer;
    int closeOrders = 0, logOffs = 0;
    // Declared last so printer, drawer and the members the hooks touch are already constructed
    // when it is built.
    Bill::BillRenderer renderer{printer, drawer, Hooks()};

    // tags.fiscal asks the printer for its fiscal printer only when payment tags are replaced, not
    // at construction.
    Rig() {
        screen.orderId = shop.order;
        screen.orderTypeId = shop.orderType;
        POSUtils::Sales().Totals = ShopTotals();
        printer.log = &log;
        tags.fiscal = [this] { return printer.FiscalPrinter(); };
        drawer.log = &log;
        printer.ProgramFolder.clear();
        printer.HtmlToolPaths = {S("/nonexistent-folder")};
        POSUtils::ConfigIni()->WriteString(S("PropSettings"), S("Name"), S("Velmor Test Shop"));
        bill(S("BillPrinterName"), S("Receipt"));
        bill(S("PrinterType"), S("1"));
    }
    // The destructor body runs before members are destroyed, so HOME is restored while the
    // temporary folder still exists.
    ~Rig() { qputenv("HOME", oldHome); }

    // The hooks only count calls, letting tests check whether a rendering closed the order or
    // logged off.
    Bill::BillRenderer::Hooks Hooks() {
        Bill::BillRenderer::Hooks h;
        h.closeOrder = [this] { ++closeOrders; };
        h.logOff = [this] { ++logOffs; };
        return h;
    }
    static POSUtils::ProgramSettings ProgramSettingsForTests() {
        POSUtils::ProgramSettings s;
        s.PropertyName = S("Velmor Test Shop");
        // Only tax 1 is calculated, at 7 %, matching the totals in ShopTotals.
        s.CalcTax = {true, false, false, false, false, false};
        s.TaxRate[0] = 7;
        s.TaxName[0] = S("VAT");
        s.TipsName = S("Service");
        s.TipsVATID = 3;
        return s;
    }
    static POSUtils::MoneySettings MoneyForTests() {
        POSUtils::MoneySettings m;
        m.currencySign = S("$ ");
        m.taxRateFormat = S("0.00");
        return m;
    }
    // Installs a const copy of prefs taken at the moment of the call.
    void applyPrefs() {
        prefsScope = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>(*prefs));
    }
    void bill(const QString& key, const QString& value) {
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), key, value);
    }
    void billTemplate(const QString& text) {
        dm.EnsureDataFolder();
        QFile f(dm.DataFolder() + S("billtemp.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as Latin-1; characters outside it become '?', so templates that need other code
        // pages cannot be made here.
        f.write(text.toLatin1());
    }
    // Returns the first column of the first row as an int, 0 when the query gives nothing
    // convertible.
    int count(const QString& sql, const Db::Params& p = {}) { return Db::Sql::value(t.db(), sql, p).toInt(); }
};

} // namespace BillTest
