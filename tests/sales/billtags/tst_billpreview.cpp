// The bill configuration's preview against a printed bill: the preview's sample order, put into the
// database row for row and printed through the renderer with the order screen's own tag passes and
// totals, gives the preview's text letter for letter, and no tag of the template is left in it.
#include "sales/billtags/OrderBillTagsService.h"
#include "sales/billtags/SampleOrder.h"
#include "sales/totals/OrderTotalsLoad.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/state/Clock.h"
#include "devices/bill/BillRenderer.h"
#include "support/OrderFakes.h"
#include "support/SalesTill.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a QString from a UTF-8 literal.
QString S(const char* t) { return QString::fromUtf8(t); }

// Runs an insert with a returning clause and reads the new key from the named column as an int.
int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}

// A fake order screen that reports an open order. The renderer can read and change its print mode,
// which starts at 1.
class PrintScreen : public TestSupport::FakeOrderScreen {
public:
    // Print mode 1 is the bill mode the renderer prints with in this test.
    int printMode = 1;
    int PrintMode() const override { return printMode; }
    void SetPrintMode(int mode) override { printMode = mode; }
    bool OrderOpened() const override { return true; }
};

// Keeps every text the renderer prints and reports success, so the printed bill can be compared
// letter for letter with the preview.
class CapturePrinter : public Services::NullPOSPrinter {
public:
    QStringList printed;
    bool Print(const QString& text) override {
        printed << text;
        return true;
    }
};

// The sample order as rows of the database: categories, items with its tax flags, waiter, table, the
// open order with its lines, the cash pay option and the payment.
int StoreSample(Db::Database& db, const BillTags::OrderSnapshot& s) {
    // Reads an order header field of the snapshot by its column name.
    auto o = [&s](const char* c) { return s.value(c); };
    const int waiter =
        Ins(db, "insert into Worker (fname, lname, login) values (?, ?, ?) returning workerid",
            {s.waitress.value(S("fname")), s.waitress.value(S("lname")), s.waitress.value(S("login"))}, "WORKERID");
    const int table = Ins(db, "insert into RTable (code) values (?) returning tableid", {o("tablecode")}, "TABLEID");
    const int order = Ins(
        db,
        "insert into SOrder (orderno, shortno, tableid, persons, status, partscount, sdate, "
        "waitressid, istaxfree) values (?, ?, ?, ?, ?, ?, ?, ?, '0') returning orderid",
        {o("orderno"), o("shortno"), table, o("persons"), o("status"), o("partscount"), o("sdate"), waiter}, "ORDERID");
    // Each line gets its own category and item. Category names and item codes thus come from the
    // snapshot, one per line.
    for (const BillTags::BillLine& l : s.lines) {
        auto f = [&l](const char* c) { return l.fields.value(S(c)); };
        const int cat =
            Ins(db, "insert into ItemCat (name) values (?) returning itemcatid", {f("catname")}, "ITEMCATID");
        // The item's tax flags and nontaxable flag are copied from the sample. Totals computed
        // from the database can then reproduce the sample's taxes.
        const int item = Ins(db,
                             "insert into Item (name, code, itemcatid, status, issaleitem, price, applytax, applytax2, "
                             "applytax3, applytax4, applytax5, applytax6, nontaxable) values (?, ?, ?, 0, '1', ?, ?, "
                             "?, ?, ?, ?, ?, ?) returning itemid",
                             {f("itemname"), f("itemcode"), cat, f("price"), f("applytax"), f("applytax2"),
                              f("applytax3"), f("applytax4"), f("applytax5"), f("applytax6"), f("nontaxable")},
                             "ITEMID");
        Db::Sql::exec(
            db, S("insert into MenuItem (orderid, itemid, qty, price, status, addtime) values (?, ?, ?, ?, ?, ?)"),
            {order, item, f("qty"), f("price"), f("status"), f("addtime")});
    }
    // paidforid is 0, so each row counts as an ordinary payment. In tst_billtags a nonzero value
    // marks a tips row that the bill leaves out.
    for (const BillTags::PaymentRow& p : s.payments) {
        const int option = Ins(db, "insert into PayOption (name, mediatype) values (?, ?) returning payoptionid",
                               {p.name, p.mediaType}, "PAYOPTIONID");
        Db::Sql::exec(db,
                      S("insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status, edate) "
                        "values (?, ?, ?, ?, ?, 0, 0, ?)"),
                      {order, option, p.paid, p.net, p.change, p.date});
    }
    // The new order's id, which becomes the screen's order id.
    return order;
}

} // namespace

class TestBillPreview : public QObject {
    Q_OBJECT

private slots:
    // Fixes the number and date formatting for the run, so expected text does not depend on the
    // machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void previewIsThePrintedBill_data() {
        // Each key=value pair is written to frmBillConfig before the bill is rendered.
        QTest::addColumn<QString>("keys"); // "key=value;..." of section frmBillConfig
        QTest::addColumn<QString>("tmpl"); // empty: the built-in bill template
        QTest::addColumn<bool>("secondTax");
        QTest::newRow("built-in, one tax") << S("") << QString() << false;
        // Turns on prices and tax names and sets a 42-character line.
        QTest::newRow("built-in, two taxes, prices")
            << S("ShowPrice=1;ShowTaxName=1;CharsCount=42") << QString() << true;
        // Uses item category and item blocks nested inside each other, both tax rows and a
        // payments block. All of them must come out the same in the preview and on the printed
        // bill.
        QTest::newRow("blocks and payments")
            << S("ShowPrice=1")
            << S("<propertyname> <orderno> table <tableno> (<couverts>)\r\n"
                 "<itemcats>== <itemcatname> <itemcattotal>\r\n<items><itemname> <itemqty> x <itemprice> = "
                 "<itemtotal>\r\n</items></itemcats>Net <totalnet>\r\n<taxname> <taxrate> <taxtotal>\r\n"
                 "<taxname2> <taxrate2> <taxtotal2>\r\nTotal <total>\r\n<payments><paymentname> <paymentpaid> "
                 "<paymentchange>\r\n"
                 "</payments><payment>\r\nWaiter <waitressfirstname> <waitresslastname>\r\n")
            << true;
    }
    void previewIsThePrintedBill() {
        QFETCH(QString, keys);
        QFETCH(QString, tmpl);
        QFETCH(bool, secondTax);
        // The data folder ("billtemp.cfg") is below the home folder: a fresh one per case.
        QTemporaryDir home;
        // The previous HOME is restored by the scope guard even when a check fails early and
        // returns.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        TestSupport::SalesTill till;
        QVERIFY2(till.ok(), qPrintable(till.error()));
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(till.path())));
        ScopedDataModule dmScope(dm);
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString(S("PropSettings"), S("Name"), S("Velmor Test Shop"));
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("BillPrinterName"), S("Receipt"));
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("PrinterType"), S("1"));
        // section(u'=', 1) keeps everything after the first '=', so a value may itself contain
        // '='.
        for (const QString& kv : keys.split(u';', Qt::SkipEmptyParts))
            POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), kv.section(u'=', 0, 0), kv.section(u'=', 1));
        // An empty tmpl leaves no billtemp.cfg, and both the renderer and the preview then use the
        // built-in template.
        if (!tmpl.isEmpty()) {
            dm.EnsureDataFolder();
            QFile f(dm.DataFolder() + S("billtemp.cfg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(tmpl.toLatin1());
        }
        POSUtils::ProgramSettings& ps = POSUtils::EditSettings();
        // The first tax is on at 7. The second is on at 5 only when secondTax, and its rate is 0
        // otherwise.
        ps.CalcTax = {true, secondTax, false, false, false, false};
        ps.TaxRate = {7, secondTax ? 5.0 : 0.0, 0, 0, 0, 0};
        ps.TaxName = {S("VAT"), S("City"), S(""), S(""), S(""), S("")};
        POSUtils::MoneySettings money;
        // The money settings carry the same rates, so tax amounts and rate text agree with the
        // program settings.
        money.taxRate = ps.TaxRate;
        money.taxRateFormat = S("0.00");
        POSUtils::ScopedMoneySettings moneyScope(money);
        // A fixed clock makes the sample's dates identical in the stored order, the printed bill
        // and the preview.
        Clock::ScopedClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));

        PrintScreen screen;
        // The order tag service reaches the till database through this accessor.
        BillTags::ScopedOrderBillTags tags({[&dm]() -> Db::Database& { return dm.co(); }, {}, {}, {}});
        const BillTags::OrderSnapshot sample = BillTags::SampleOrderSnapshot(Clock::Now(), 1);
        QCOMPARE(sample.lines.size(), 2);
        QCOMPARE(sample.payments.size(), 1);
        QVERIFY(sample.payments.first().change > 0);
        // The sample has a second tax amount exactly when the second tax is switched on.
        QCOMPARE(sample.totals.OrderTax[1] != 0, secondTax);

        // The same order in the database, with the totals the order screen would publish for it.
        screen.orderId = StoreSample(dm.co(), sample);
        const Totals::TotalsResult totals =
            Totals::CalcOrderTotals(dm.co(), screen.orderId, Totals::TotalsSettings::FromProgram());
        // Recomputing totals from the stored rows must give the sample's own totals. This proves
        // StoreSample wrote the order faithfully before the texts are compared.
        QCOMPARE(totals.totals, sample.totals);
        // The published totals are what the renderer's total tags read, as the order screen would
        // leave them.
        Totals::PublishTotals(totals.totals);
        CapturePrinter printer;
        Services::NullPOSCashDrawer drawer;
        Bill::BillRenderer renderer(printer, drawer);
        QVERIFY(renderer.PrintTemplate(1));
        QCOMPARE(printer.printed.size(), 1);

        QStringList builtIn;
        Bill::BillRenderer::DefaultBillTemplate(builtIn);
        const QString shown = tmpl.isEmpty() ? Bill::JoinTemplateLines(builtIn) : tmpl;
        // Renders the shown template with the renderer's own settings. The result must equal what
        // the renderer printed.
        const QString preview = Bill::PreviewText(shown, renderer.settings, 1, 1);
        QCOMPARE(preview, printer.printed.first());
        QVERIFY(preview.contains(S("Sandwich")));
        // Matches opening and closing tags whose names start with a lowercase letter. Each tag
        // found in the shown template must be absent from the preview.
        static const QRegularExpression tag(S("</?[a-z][a-z0-9%]*>"));
        for (auto m = tag.globalMatch(shown); m.hasNext();) {
            const QString t = m.next().captured();
            QVERIFY2(!preview.contains(t), qPrintable(t + S(" left in:\n") + preview));
        }
    }
};

QTEST_MAIN(TestBillPreview)
#include "tst_billpreview.moc"
