/*
 * Checks bill tag replacement against a sales till database. init builds one order that has a
 * client, waiter, table, order tag, client type and one item, plus two pay options. Their stored
 * values contain ampersands, angle brackets and quotes, so each test can compare plain output
 * (print mode 0) with HTML-escaped output (mode 2). Tests load an OrderSnapshot with snap(),
 * change fields where needed, run ReplaceOrderTags, ReplacePaymentTags, the KSA and QR helpers or
 * Order::PrintInvoice, and compare exact text. FiscalRig exposes what reaches a fiscal driver, and
 * InvoiceOutputs exposes what reaches the invoice printout and viewer services.
 */
#include "sales/billtags/BillTags.h"
#include "sales/billtags/InvoicePrinting.h"
#include "sales/billtags/OrderBillTagsService.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/HtmlViewer.h"
#include "core/services/InvoicePrintout.h"
#include "core/state/BillValues.h"
#include "core/state/ReportMail.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/text/CodeBaseX.h"
#include "core/text/ShortDate.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/RecordingFiscPrinter.h"
#include "devices/printer/POSPrinter.h"
#include "support/OrderFakes.h"
#include "support/SalesTill.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace TestSupport;
using BillTags::OrderSnapshot;

namespace {

// Builds a QString from a UTF-8 literal.
QString S(const char* t) { return QString::fromUtf8(t); }

// Runs an insert with a returning clause and reads the new key from the named column as an int.
int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}

// The order screen as the bill renderer leaves it.
class TagScreen : public FakeOrderScreen {
public:
    // Mode 0 is a kitchen ticket, 1 a bill and 2 HTML output, as the fiscal rows and escaping
    // checks use them. Ticket status 2 makes <printcopy> read 1.
    int ticketStatus = 0, printMode = 0;
    bool opened = true;
    int TicketStatus() const override { return ticketStatus; }
    int PrintMode() const override { return printMode; }
    void SetPrintMode(int mode) override { printMode = mode; }
    bool OrderOpened() const override { return opened; }
};

// A recording fiscal driver installed under a selector name; the printer made for it keeps it.
struct FiscalRig {
    // The factory stores a raw pointer to the driver it creates before handing ownership to the
    // printer that asks for it.
    explicit FiscalRig(const QString& selector)
        : scope(selector, [this] {
              auto d = std::make_unique<RecordingFiscPrinter>();
              driver = d.get();
              return d;
          }) {
        printer.SetFiscalInterface(selector);
    }
    // Stays null until the printer requests a driver, which fiscalPayments checks first.
    RecordingFiscPrinter* driver = nullptr;
    FiscalDrivers::ScopedDriver scope;
    // Declared last, so it is destroyed first, while the selector registration in scope still
    // exists.
    TPOSPrinter printer;
};

// The built-in layout and the document viewer as Print Invoice reaches them.
struct InvoiceOutputs : Services::IInvoicePrintout, Services::IHtmlViewer {
    // Installs itself as both the invoice printout and the HTML viewer, keeping the previous
    // services. The destructor puts those back.
    InvoiceOutputs() : prevPrintout(Services::SetInvoicePrintout(this)), prevViewer(Services::SetHtmlViewer(this)) {}
    ~InvoiceOutputs() override {
        Services::SetInvoicePrintout(prevPrintout);
        Services::SetHtmlViewer(prevViewer);
    }
    void ShowInvoicePreview(const Services::InvoicePrintJob& j) override { jobs.append(j); }
    // Records each page. printed keeps only the printAndClose flag of the most recent call.
    bool ShowHtml(const QString& html, bool printAndClose) override {
        pages.append(html);
        printed = printAndClose;
        return true;
    }
    bool available() const override { return true; }
    Services::IInvoicePrintout* prevPrintout;
    Services::IHtmlViewer* prevViewer;
    QList<Services::InvoicePrintJob> jobs;
    QStringList pages;
    bool printed = false;
};

} // namespace

class TestBillTags : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::shared_ptr<TPrefs> m_prefs; // the till's
    // Ids of the rows init() creates, used when paying and when filling in expected text.
    int m_order = 0, m_client = 0, m_waiter = 0, m_cash = 0, m_card = 0;

    Db::Database& db() { return m_till->db(); }
    void applyPrefs() { m_till->applyPrefs(); }
    // Loads the order fresh from the database and sets the print mode: 0 for plain text, 2 for
    // HTML escaping.
    OrderSnapshot snap(int orderId, int printMode = 0) {
        OrderSnapshot s = BillTags::LoadOrderSnapshot(db(), orderId);
        s.printMode = printMode;
        return s;
    }
    // net is paid minus change. The authorization code, transaction id, media number and date are
    // fixed values that the card and date checks expect. A nonzero paidFor marks a tips row.
    void pay(int orderId, int payOption, double paid, double change, int paidFor = 0) {
        Db::Sql::exec(db(),
                      S("insert into OrderPmnt (orderid, payoptionid, paid, net, change, paidforid, status, authcode, "
                        "transid, medianumber, edate) values (?, ?, ?, ?, ?, ?, 0, 'A1', 'T9', '****1111', "
                        "'2024-03-04 10:11:12')"),
                      {orderId, payOption, paid, paid - change, change, paidFor});
    }

private slots:
    // A new till for every test. The order number format "00000" makes order 42 read 00042, and
    // "000" makes client type number 5 read 005.
    void init() {
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_prefs = m_till->prefs;
        m_prefs->OrderNoFormat = S("00000");
        m_prefs->ClientTypeOrderNoFormat = S("000");
        applyPrefs();
        QLocale::setDefault(QLocale::c());

        // The stored values contain &, <, > and quotes, so mode 2 results show the HTML escaping
        // while mode 0 results keep them as typed.
        const int act =
            Ins(db(), "insert into ClientAct (name) values ('Retail <b>') returning clientactid", {}, "CLIENTACTID");
        m_client = Ins(db(),
                       "insert into Client (fname, lname, vatid, clientactid) values "
                       "('Tom & Jo', '<script>x</script>', 'VAT-77', ?) returning clientid",
                       {act}, "CLIENTID");
        m_waiter =
            Ins(db(), "insert into Worker (login, fname, lname) values ('w<1>', 'Ann', 'O\"Hara') returning workerid",
                {}, "WORKERID");
        const int table = Ins(db(), "insert into RTable (code) values ('T&7') returning tableid", {}, "TABLEID");
        const int tag =
            Ins(db(), "insert into OrderTag (name) values ('Take away') returning ordertagid", {}, "ORDERTAGID");
        const int ctype = Ins(
            db(), "insert into ClientType (code, name, calccom) values ('CT', 'Corporate', '0') returning clienttypeid",
            {}, "CLIENTTYPEID");
        // The order's refno and invno feed the fiscal invoice data. istaxfree '1' makes it
        // tax-free, and the table, client, waiter, tag and client type fill the header tags.
        m_order = Ins(db(),
                      "insert into SOrder (orderno, shortno, ordertype, status, tableid, persons, sdate, duedate, "
                      "clientid, waitressid, ordertagid, clienttypeid, clienttypeno, chit, address, refno, invno, "
                      "istaxfree, partscount) values (42, 7, 1, 0, ?, 3, '2024-03-04 09:05:06', '2024-03-10 00:00:00', "
                      "?, ?, ?, ?, 5, 'C-1', 'Main St 1 <b>', 'R-1', 'I-2', '1', 1) returning orderid",
                      {table, m_client, m_waiter, tag, ctype}, "ORDERID");
        const int cat = Ins(db(), "insert into ItemCat (name) values ('Food') returning itemcatid", {}, "ITEMCATID");
        const int item = Ins(db(), "insert into Item (name, itemcatid, price) values ('Soup', ?, 5) returning itemid",
                             {cat}, "ITEMID");
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price) values (?, ?, 1, 5)"),
                      {m_order, item});
        m_cash = Ins(db(), "insert into PayOption (name, mediatype) values ('Cash & Co', 1) returning payoptionid", {},
                     "PAYOPTIONID");
        // The fiscal name is what the driver receives as the payment's name, not the pay option's
        // own name.
        Db::Sql::exec(db(), S("update PayOption set fiscname='CASH' where payoptionid=?"), {m_cash});
        m_card = Ins(db(), "insert into PayOption (name, mediatype) values ('Visa', 0) returning payoptionid", {},
                     "PAYOPTIONID");
        Db::Sql::exec(db(), S("update PayOption set fiscname='CARD' where payoptionid=?"), {m_card});
    }
    void cleanup() {
        m_prefs.reset();
        m_till.reset();
        // Restores the system locale that init() replaced with C.
        QLocale::setDefault(QLocale::system());
    }

    // ---- Order header tags

    void orderTags_data() {
        // The expected text uses the placeholders W:, D1, T1 and D2. orderTags replaces them with
        // the waiter id and locale-formatted dates and time before comparing.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("table, persons, address plain")
            << 0 << S("<tableno>|<couverts>|<address>") << S("T&7|3|Main St 1 <b>");
        QTest::newRow("table, address html") << 2 << S("<tableno>|<address>") << S("T&amp;7|Main St 1 &lt;b&gt;");
        // Tag names match in any letter case.
        QTest::newRow("upper and mixed case")
            << 0 << S("<TABLENO> <TableNo> <OrderNo> <ORDERNO>") << S("T&7 T&7 00042 00042");
        QTest::newRow("numbers") << 0 << S("<orderno>/<shortno>/<chitno>/<clienttypeno>/<orderstatuscode>")
                                 << S("00042/7/C-1/005/0");
        QTest::newRow("waiter plain") << 0 << S("<waitressno>:<waitressfirstname>:<waitresslastname>:<waitresslogin>")
                                      << S("W:Ann:O\"Hara:w<1>");
        QTest::newRow("waiter html") << 2 << S("<waitresslastname>:<waitresslogin>") << S("O&quot;Hara:w&lt;1&gt;");
        QTest::newRow("client html") << 2 << S("<clientfirstname> <clientlastname> <clientvatid>")
                                     << S("Tom &amp; Jo &lt;script&gt;x&lt;/script&gt; VAT-77");
        QTest::newRow("client plain") << 0 << S("<clientfirstname>") << S("Tom & Jo");
        // The order type name comes out empty, and the client activity name is kept unescaped in
        // plain mode.
        QTest::newRow("type, tag, activity")
            << 0 << S("<ordertypename>|<ordertagname>|<clienttypename>|<clienttypecode>|<clientactname>")
            << S("|Take away|Corporate|CT|Retail <b>");
        QTest::newRow("activity html") << 2 << S("<clientactname>") << S("Retail &lt;b&gt;");
        QTest::newRow("dates")
            << 0 << S("<orderdate> <ordertime> <orderyear> [<orderdateclosed><ordertimeclosed>] <orderduedate>")
            << S("D1 T1 2024 [] D2");
        QTest::newRow("flags") << 0 << S("<isrefund><printcopy>") << S("00");
    }
    void orderTags() {
        QFETCH(int, mode);
        QFETCH(QString, tmpl);
        QFETCH(QString, expected);
        OrderSnapshot s = snap(m_order, mode);
        // The waiter id and the date formats vary between runs or locales, so they are filled in
        // here.
        expected.replace(S("W:"), QString::number(m_waiter) + S(":"));
        expected.replace(S("D1"), DateText::ShortDate(QDate(2024, 3, 4)));
        expected.replace(S("T1"), QLocale().toString(QTime(9, 5, 6), QLocale::LongFormat));
        expected.replace(S("D2"), DateText::ShortDate(QDate(2024, 3, 10)));
        BillTags::ReplaceOrderTags(tmpl, s, db());
        QCOMPARE(tmpl, expected);
    }

    void orderTagsWithoutRowStay() {
        QString text = S("<tableno>|<orderno>|<waitresslogin>|<orderdate>|<clientfirstname>|<isrefund>");
        // The order id does not exist. Only <tableno> is replaced, with an empty string, and every
        // other tag is left in place.
        BillTags::ReplaceOrderTags(text, snap(999999), db());
        QCOMPARE(text, S("|<orderno>|<waitresslogin>|<orderdate>|<clientfirstname>|<isrefund>"));
    }

    void orderTagsMissingValuesAndFlags() {
        // The order has no waiter, client, tag, client type or date. Those tags become empty
        // instead of staying as tags.
        const int bare = Ins(db(),
                             "insert into SOrder (orderno, ordertype, status, partscount, istaxfree) "
                             "values (5, 1, 1, 1, '0') returning orderid",
                             {}, "ORDERID");
        OrderSnapshot s = snap(bare);
        // A negative total makes <isrefund> 1, and ticket status 2 makes <printcopy> 1.
        s.totals.OrderTotal = -3;
        s.ticketStatus = 2;
        QString text = S("[<waitressfirstname>][<clientactname>][<ordertagname>][<clienttypeno>][<orderdate>][<"
                         "isrefund><printcopy>]");
        BillTags::ReplaceOrderTags(text, s, db());
        QCOMPARE(text, S("[][][][][][11]"));
    }

    // An item saved without a category (category 0) is on the bill like any other line.
    void lineWithoutCategoryOnTheBill() {
        const int loose =
            Ins(db(), "insert into Item (name, price) values ('Loose', 2) returning itemid", {}, "ITEMID");
        Db::Sql::exec(db(), S("insert into MenuItem (orderid, itemid, qty, price) values (?, ?, 1, 2)"),
                      {m_order, loose});
        const OrderSnapshot s = snap(m_order);
        QStringList names;
        for (const auto& line : s.lines)
            names << line.fields.value(S("itemname")).toString();
        // The line without a category comes before Soup and has an empty category name.
        QCOMPARE(names, (QStringList{S("Loose"), S("Soup")}));
        QVERIFY(s.lines.first().fields.value(S("catname")).toString().isEmpty());
    }

    void loyaltyTotals() {
        // The client has 100 stored points and the snapshot adds 12 for this order.
        m_prefs->UseLoyaltyPointsProgram = true;
        applyPrefs();
        Db::Sql::exec(
            db(),
            S("insert into LoyaltyPoint (points, clientid, orderid, sdate) values (100, ?, ?, CURRENT_TIMESTAMP)"),
            {m_client, m_order});
        const QString tmpl = S("<orderloyaltypoints>/<totalloyaltypoints>/<totalwithorderloyaltypoints>");
        OrderSnapshot s = snap(m_order);
        s.totals.OrderPoints = 12;
        s.opened = true;
        QString open = tmpl;
        BillTags::ReplaceOrderTags(open, s, db());
        // While the order is open, the total with the order's points is 100 + 12 = 112.
        QCOMPARE(open, S("12/100/112"));
        s.opened = false;
        QString closed = tmpl;
        BillTags::ReplaceOrderTags(closed, s, db());
        // Once closed, the total with the order's points stays at 100, the stored figure.
        QCOMPARE(closed, S("12/100/100"));

        m_prefs->UseLoyaltyPointsProgram = false;
        applyPrefs();
        QString off = tmpl;
        BillTags::ReplaceOrderTags(off, s, db());
        // With the program off, all three tags become empty.
        QCOMPARE(off, S("//"));
    }

    // ---- Payment tags

    void paymentLines_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("38") << 38;
        QTest::newRow("30") << 30;
    }
    void paymentLines() {
        QFETCH(int, width);
        // The payment and change lines are padded to exactly this width.
        POSUtils::BillValues().BillCharsCount = width;
        pay(m_order, m_cash, 50, 4.5);
        // The second row has paidFor 1, a tips row. It is not shown, so <paymentcount> is 1.
        pay(m_order, m_cash, 1, 0, 1); // a tips row is not shown
        QString text = S("Head\r\n<payment>Tail <paymentcount> <paymentnames>");
        BillTags::ReplacePaymentTags(text, snap(m_order), nullptr);
        // <payment> expands to a payment line and a change line, each ending in a line end. With
        // Head and Tail that gives four lines.
        const QStringList lines = text.split(S("\r\n"));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1].size(), width);
        QVERIFY(lines[1].startsWith(S("Payment: Cash & Co ")));
        QVERIFY(lines[1].endsWith(S(" $ 50.00")));
        QCOMPARE(lines[2].size(), width);
        // "Change" (6) and "$ 4.50" (6) fill the width with spaces between them: at width 30 that
        // is 18 spaces.
        QCOMPARE(lines[2], S("Change") + QString(width - 6 - 6, u' ') + S("$ 4.50"));
        QCOMPARE(lines[3], S("Tail 1 Cash & Co"));
    }

    // With card processing on, a card payment adds lines for the authorization code, the
    // transaction id and the media number, each padded to the width.
    void paymentCardLinesAndNameCut() {
        m_prefs->ProcessCreditCards = true;
        applyPrefs();
        POSUtils::BillValues().BillCharsCount = 20;
        Db::Sql::exec(db(), S("update PayOption set name='A very long card name' where payoptionid=?"), {m_card});
        pay(m_order, m_card, 12, 0);
        QString text = S("<payment>");
        BillTags::ReplacePaymentTags(text, snap(m_order), nullptr);
        // At width 20 the name is cut to fit: "Payment: " (9) + "A v" (3) + " " (1) + "$ 12.00"
        // (7) = 20.
        QCOMPARE(text, S("Payment: A v $ 12.00\r\n"
                         "C A1                \r\n"
                         "T T9                \r\n"
                         "****1111            \r\n"));
    }

    void paymentTagWithoutPayments() {
        QString plain = S("Total 5\r\nPaid: <Payment>\r\nBye");
        // Without payments, plain text loses the whole line that holds the tag, including its
        // label and line end.
        BillTags::ReplacePaymentTags(plain, snap(m_order, 0), nullptr);
        QCOMPARE(plain, S("Total 5\r\nBye"));
        QString html = S("<p>Paid: <payment></p>");
        // In HTML only the tag itself is removed.
        BillTags::ReplacePaymentTags(html, snap(m_order, 2), nullptr);
        QCOMPARE(html, S("<p>Paid: </p>"));
    }

    void paymentHtmlEscapedAndBlocks() {
        pay(m_order, m_cash, 10, 0);
        pay(m_order, m_card, 5, 0);
        // The <PAYMENTS> block, matched in any letter case, repeats once per payment in the order
        // they were made. Names are escaped in each copy.
        QString text = S("<P>x</P><PAYMENTS><tr><td><paymentname></td><td><paymentpaid></td><td><paymentmediatype></td>"
                         "<td><paymentdate></td></tr></Payments><i><paymentnames></i><payment>");
        BillTags::ReplacePaymentTags(text, snap(m_order, 2), nullptr);
        // The payment date shows as the short date, then the long-format time.
        const QString when =
            DateText::ShortDate(QDate(2024, 3, 4)) + u' ' + QLocale().toString(QTime(10, 11, 12), QLocale::LongFormat);
        QVERIFY2(text.startsWith(S("<P>x</P><tr><td>Cash &amp; Co</td><td>$ 10.00</td><td>1</td><td>") + when +
                                 S("</td></tr>"
                                   "<tr><td>Visa</td><td>$ 5.00</td><td>0</td>")),
                 qPrintable(text));
        QVERIFY(text.contains(S("<i>Cash &amp; Co, Visa</i>Payment: Cash &amp; Co")));
        // In HTML, <payment> ends with <br> instead of a line end.
        QVERIFY(text.endsWith(S("<br>")));
        QVERIFY(!text.contains(S("Cash & Co")));
    }

    // ---- Fiscal driver

    void fiscalPayments_data() {
        // Driver calls happen for bills on either selector, and for mode 2 on the e-invoice
        // selector. Kitchen tickets and non-fiscal printers make none. Only the e-invoice selector
        // receives media types, here 1 for cash and 0 for card from the pay options' mediatype.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("mediaTypes");
        QTest::newRow("bill on a fiscal printer") << S("OPOS") << true << 1 << 2 << false;
        QTest::newRow("ticket on a fiscal printer") << S("OPOS") << true << 0 << 0 << false;
        QTest::newRow("not a fiscal printer") << S("OPOS") << false << 1 << 0 << false;
        QTest::newRow("e-invoice on an invoice") << S("FijiSDC") << true << 2 << 2 << true;
        QTest::newRow("e-invoice bill") << S("FijiSDC") << true << 1 << 2 << true;
        QTest::newRow("no payments from a kitchen ticket") << S("FijiSDC") << true << 0 << 0 << false;
    }
    void fiscalPayments() {
        QFETCH(QString, selector);
        QFETCH(bool, fiscal);
        QFETCH(int, mode);
        QFETCH(int, calls);
        QFETCH(bool, mediaTypes);
        FiscalRig rig(selector);
        QVERIFY(rig.driver);
        POSUtils::BillValues().IsFiscalPrinter = fiscal;
        pay(m_order, m_cash, 10, 0);
        pay(m_order, m_card, 5, 0);
        QString text = S("<payment>");
        // The printer passed here gives ReplacePaymentTags the driver to report payments to. Other
        // tests pass nullptr.
        BillTags::ReplacePaymentTags(text, snap(m_order, mode), &rig.printer);
        QCOMPARE(rig.driver->calls.size(), calls);
        if (calls) {
            QCOMPARE(rig.driver->calls[0].op, S("Payment"));
            // The driver gets each payment's fiscal name and amount in payment order.
            QCOMPARE(rig.driver->calls[0].name, S("CASH"));
            QCOMPARE(rig.driver->calls[0].amount, 10.0);
            QCOMPARE(rig.driver->calls[1].name, S("CARD"));
        }
        const QList<int> expectedTypes = mediaTypes ? QList<int>{1, 0} : QList<int>{};
        QCOMPARE(rig.driver->mediaTypes, expectedTypes);
    }

    void fiscalInvoiceData() {
        const int me =
            Ins(db(), "insert into Worker (login, fname, lname) values ('me', 'Mia', 'Stone') returning workerid", {},
                "WORKERID");
        // The logged-on worker's last name becomes the invoice's cashier.
        POSUtils::LogOn().CurrentWorkerId = me;
        OrderSnapshot s = snap(m_order);
        // A negative total marks the invoice as a refund. The order's istaxfree '1' marks it
        // tax-free.
        s.totals.OrderTotal = -8;
        {
            FiscalRig other(S("OPOS"));
            // A driver under another selector receives no invoice data.
            BillTags::SetFiscalInvoiceData(s, true, db(), &other.printer);
            QVERIFY(other.driver->invoiceData.isEmpty());
        }
        FiscalRig rig(S("FijiSDC"));
        BillTags::SetFiscalInvoiceData(s, true, db(), &rig.printer);
        // With true the referent number is the order's refno (R-1) and Normal is set. With false
        // it is the invno (I-2) and Normal is clear.
        BillTags::SetFiscalInvoiceData(s, false, db(), &rig.printer);
        QCOMPARE(rig.driver->invoiceData.size(), 2);
        const Services::FiscalInvoiceData& d = rig.driver->invoiceData[0];
        QVERIFY(d.Normal);
        QVERIFY(d.Refund);
        QVERIFY(d.TaxFree);
        QCOMPARE(d.ReferentNo, S("R-1"));
        QCOMPARE(d.OrderId, m_order);
        QCOMPARE(d.BuyerVatId, S("VAT-77"));
        QCOMPARE(d.Cashier, S("Stone"));
        QCOMPARE(d.OrderNo, S("00042"));
        QCOMPARE(rig.driver->invoiceData[1].ReferentNo, S("I-2"));
        QVERIFY(!rig.driver->invoiceData[1].Normal);
    }

    // ---- KSA payload

    void ksaPayloadBytes() {
        const QDateTime at(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // Pins the exact encoded bytes and their Base64 form for one set of inputs. ksaTagInText
        // expects the same Base64 string.
        const QByteArray tlv = BillTags::KsaTlv(S("Shop"), S("300"), at, 115.5, 15);
        QCOMPARE(
            tlv.toHex(),
            QByteArray(
                "010453686f7002033330300314323032342d30312d30325430333a30343a30355a04063131352e3530050531352e3030"));
        QCOMPARE(CodeBaseX::Base64Encode(tlv),
                 QByteArray("AQRTaG9wAgMzMDADFDIwMjQtMDEtMDJUMDM6MDQ6MDVaBAYxMTUuNTAFBTE1LjAw"));
    }

    void ksaAmountsIgnoreLocaleAndGrouping() {
        // A German locale and a grouping currency format must not reach the amount text.
        QLocale::setDefault(QLocale(QLocale::German));
        POSUtils::MoneySettings m;
        m.currencyFormat = S("#,##0.000");
        m.moneyPrecision = 1000;
        POSUtils::ScopedMoneySettings money(m);
        // moneyPrecision 1000 gives three decimals: 1234567.8915 rounds to 1234567.892, with no
        // grouping and a dot as the separator.
        QCOMPARE(BillTags::KsaAmount(1234567.8915), S("1234567.892"));
        QCOMPARE(BillTags::KsaAmount(-2.5), S("-2.500"));
    }

    void ksaLongValueCutAtCharacter() {
        const QDateTime at(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // 'a' plus 200 two-byte characters is 401 bytes, more than a one-byte length can hold.
        const QString name = S("a") + QString(200, QChar(0x00E9)); // 401 bytes in UTF-8
        const QByteArray tlv = BillTags::KsaTlv(name, S("1"), at, 0, 0);
        QCOMPARE(quint8(tlv.at(0)), quint8(1));
        // The cut stops at 255 bytes, 1 + 127 × 2. A 128th character would need 257 bytes, so no
        // character is split.
        QCOMPARE(quint8(tlv.at(1)), quint8(255)); // "a" and 127 whole two-byte characters
        const QByteArray value = tlv.mid(2, 255);
        QCOMPARE(QString::fromUtf8(value), S("a") + QString(127, QChar(0x00E9)));
        // The next field's tag follows directly at offset 257.
        QCOMPARE(quint8(tlv.at(2 + 255)), quint8(2));
    }

    void ksaTagInText() {
        auto ini = std::make_unique<TVelmorMemIniFile>();
        // The shop name comes from the configuration and the VAT id from the program settings. The
        // total and first tax come from the snapshot.
        ini->WriteString(S("PropSettings"), S("Name"), S("Shop"));
        ScopedConfigIni config(std::move(ini));
        POSUtils::ProgramSettings vat;
        vat.VATID = S("300");
        POSUtils::ScopedSettings settings(vat);
        OrderSnapshot s = snap(m_order);
        s.totals.OrderTotal = 115.5;
        s.totals.OrderTax[0] = 15;
        // Both spellings of the tag are replaced by the same Base64 text.
        QString text = S("a <QRCodeKSA> b <qrcodeksa>");
        BillTags::ReplaceQrCodeKsaTag(text, s, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
        const QString b64 = S("AQRTaG9wAgMzMDADFDIwMjQtMDEtMDJUMDM6MDQ6MDVaBAYxMTUuNTAFBTE1LjAw");
        QCOMPARE(text, S("a ") + b64 + S(" b ") + b64);
    }

    // ---- QR picture

    void qrPictureFileAndElement() {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        const QString content = S("https://example.invalid/r?id=42&x=1");
        // Only the first tag pair, matched in any letter case, becomes an image element that
        // points at qrcode.jpg in the folder. The second pair is left as typed.
        QString text = S("<p>top</p><QRCode>") + content + S("</qrcode><p>end</p><qrcode>second</qrcode>");
        QVERIFY(BillTags::ReplaceQrCodeTag(text, folder, false));
        const QString path = folder + S("qrcode.jpg");
        QCOMPARE(text, S("<p>top</p><img src=\"") + path + S("\" class=\"qrcode\"><p>end</p><qrcode>second</qrcode>"));
        const QImage picture = BillTags::QrCodePicture(content);
        QCOMPARE(picture.format(), QImage::Format_Mono);
        QCOMPARE(picture.width(), picture.height());
        QCOMPARE(picture.width() % 10, 0);
        // Each module is 10 pixels wide, with a 4-module margin on each side, so the module count
        // is width / 10 − 8.
        const int modules = picture.width() / 10 - 8;
        QCOMPARE((modules - 17) % 4, 0); // a QR version's size
        QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::white));
        // The margin is 40 pixels, so pixel 40 is the first dark pixel of the finder pattern and
        // pixel 39 is still margin.
        QCOMPARE(picture.pixelColor(40, 40), QColor(Qt::black)); // the finder pattern's corner
        QCOMPARE(picture.pixelColor(39, 39), QColor(Qt::white));
        const QImage saved(path);
        QCOMPARE(saved.size(), picture.size());
        const QString zbar = QStandardPaths::findExecutable(S("zbarimg"));
        // Decoding with an external QR reader is checked only when one is found on the path.
        if (!zbar.isEmpty()) {
            QProcess p;
            p.start(zbar, {S("--quiet"), S("--raw"), path});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), content);
        }
    }

    void qrPictureLeftAlone_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fiscal");
        QTest::newRow("fiscal printer") << S("a<qrcode>x</qrcode>b") << true;
        QTest::newRow("no closing tag") << S("a<qrcode>x b") << false;
        QTest::newRow("no tag") << S("plain") << false;
    }
    void qrPictureLeftAlone() {
        QFETCH(QString, text);
        QFETCH(bool, fiscal);
        QTemporaryDir dir;
        const QString before = text;
        // On a fiscal printer, without a closing tag, or without any tag, the call returns false,
        // leaves the text unchanged and writes no picture.
        QVERIFY(!BillTags::ReplaceQrCodeTag(text, dir.path() + u'/', fiscal));
        QCOMPARE(text, before);
        QVERIFY(!QFile::exists(dir.path() + S("/qrcode.jpg")));
    }

    // ---- The service over the order screen

    void serviceUsesScreenState() {
        // The service takes the order id, print mode and ticket status from the screen. It takes
        // the order total from the sales state.
        TagScreen screen;
        screen.orderId = m_order;
        screen.printMode = 2;
        screen.ticketStatus = 2;
        POSUtils::Sales().Totals.OrderTotal = -1;
        pay(m_order, m_cash, 10, 0);
        // Only the database accessor is given to the service; the other three entries are left
        // empty.
        BillTags::ScopedOrderBillTags tags({[this]() -> Db::Database& { return db(); }, {}, {}, {}});
        QString text = S("<tableno><printcopy><isrefund><payment>");
        Services::OrderBillTags().ReplaceOrderTags(text);
        Services::OrderBillTags().ReplacePaymentTags(text);
        // Mode 2 escapes the table code. Ticket status 2 gives <printcopy> 1 and the negative
        // total gives <isrefund> 1.
        QVERIFY2(text.startsWith(S("T&amp;711Payment: Cash &amp; Co")), qPrintable(text));
        QVERIFY(text.endsWith(S("<br>")));
    }

    // Print Invoice: the layout without templates, the filled template with them; the screen's print
    // mode and the bill width are what they were before; a quote shows no payments.
    void printInvoiceBothPaths() {
        TagScreen screen;
        screen.orderId = m_order;
        screen.printMode = 1;
        POSUtils::ScopedBillValues bill;
        POSUtils::BillValues().BillCharsCount = 30;
        POSUtils::Sales().Totals.OrderTotal = 5;
        pay(m_order, m_cash, 5, 0);
        Db::Sql::exec(db(), S("insert into template (name, body, templatetype) values ('I', ?, 0)"),
                      {S("INV <items>|<payment>|<total>")});
        Db::Sql::exec(db(), S("insert into template (name, body, templatetype) values ('Q', ?, 1)"),
                      {S("QUO <items>|<payment>|<total>")});
        InvoiceOutputs out;

        // Without invoice templates, the order goes to the printout layout as a job, with names
        // unescaped, and no page reaches the viewer.
        Order::PrintInvoice(db(), QString());
        QCOMPARE(out.jobs.size(), 1);
        QCOMPARE(out.jobs[0].orderNo, S("00042"));
        QCOMPARE(out.jobs[0].lines.size(), 1);
        QCOMPARE(out.jobs[0].lines[0].name, S("Soup"));
        QCOMPARE(out.jobs[0].fname, S("Tom & Jo")); // the layout prints it as typed
        QVERIFY(out.pages.isEmpty());

        m_prefs->UseInvoiceTemplate = true;
        m_prefs->AutoPrintInvoice = true;
        applyPrefs();
        // Kind 1 uses the type 0 template (INV) and shows payments. Kind 0, a quote, uses the type
        // 1 template (QUO) and shows none.
        for (int kind : {1, 0}) {
            screen.kind = kind;
            Order::PrintInvoice(db(), QString());
            const QString page = out.pages.last();
            QVERIFY2(page.startsWith(kind ? S("INV <tr><td>Soup</td>") : S("QUO <tr><td>Soup</td>")), qPrintable(page));
            QCOMPARE(page.contains(S("Cash &amp; Co")), kind == 1);
            QVERIFY(out.printed);
            QCOMPARE(SendMail::ReportMailSubject().left(7), kind ? S("Invoice") : S("Quote #"));
            QCOMPARE(screen.printMode, 1);
            QCOMPARE(POSUtils::BillValues().BillCharsCount, 30);
        }
        // The template path never adds a layout job, so the count is still the one from the first
        // call.
        QCOMPARE(out.jobs.size(), 1);
    }

    // An invoice through the e-invoice driver: invoice fields as a copy, begin, each line once (labels
    // shown per line, the modifier indented, a negative modifier refunded), tips and subtotal by the
    // invoice itself (whatever the last bill left in PrintMode), payments, the filled text handed over,
    // end, and the driver's signed text shown. A quote and another fiscal driver get nothing; a
    // refusal shows nothing.
    void printInvoiceThroughEInvoiceDriver() {
        TagScreen screen;
        screen.orderId = m_order;
        // Print mode 0 is left from a kitchen ticket. The invoice must still send its tips,
        // subtotal and payments, then restore this mode.
        screen.printMode = 0; // a kitchen ticket was rendered last
        POSUtils::BillValues().IsFiscalPrinter = true;
        POSUtils::BillValues().BillCharsCount = 30;
        POSUtils::EditSettings().CalcTax = {true, true, false, false, false, false};
        POSUtils::EditSettings().TipsName = S("Service");
        POSUtils::EditSettings().TipsVATID = 4;
        POSUtils::Sales().Totals.OrderTips = 1.5;
        POSUtils::Sales().Totals.OrderTotal = 6.5;
        // Soup gets VAT id 2, a code in cfield1 and the second tax switched off for the item.
        Db::Sql::exec(db(), S("update Item set vatid = 2, cfield1 = 'GTIN-1', applytax2 = '0' where name = 'Soup'"));
        const int line =
            Db::Sql::value(db(), S("select menuitemid from MenuItem where orderid = ?"), {m_order}).toInt();
        // Each modifier has quantity 2. Extra is sold, No bread's negative price is refunded as
        // 0.25, and the zero-priced one reaches the driver as no call at all.
        for (auto [name, price] : {std::pair{"Extra", 0.5}, std::pair{"No bread", -0.25}, std::pair{"Free", 0.0}}) {
            const int mod =
                Ins(db(), "insert into Modifier (name) values (?) returning modifierid", {S(name)}, "MODIFIERID");
            Db::Sql::exec(db(), S("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 2, ?)"),
                          {line, mod, price});
        }
        pay(m_order, m_cash, 6.5, 0);
        Db::Sql::exec(
            db(), S("insert into template (name, body, templatetype) values ('I', ?, 0)"),
            {S("INV <items><itemname>[<itemtaxlabels>]</items>#<items>(<itemno>)</items>|<payment>|<total>")});
        Db::Sql::exec(db(), S("insert into template (name, body, templatetype) values ('Q', ?, 1)"),
                      {S("QUO <items>|<total>")});
        m_prefs->UseInvoiceTemplate = true;
        applyPrefs();
        InvoiceOutputs out;
        FiscalRig rig(S("FijiSDC"));
        // The driver returns tax labels for Soup, which <itemtaxlabels> shows as "A, E".
        rig.driver->labelsByName.insert(S("Soup"), S("\"A\",\"E\""));
        // A non-empty journal in the driver's answer counts as acceptance. The signature is
        // appended to the page shown.
        rig.driver->journal = S("JOURNAL");
        rig.driver->signature = S("|SIGNED");

        screen.kind = 1;
        Order::PrintInvoice(db(), QString(), &rig.printer);
        // Begin, Soup, its two priced modifiers, the tips line "Service", subtotal, one payment
        // and end, in that order.
        QCOMPARE(rig.driver->Ops(), (QStringList{S("BeginReceipt"), S("SellItem"), S("SellItem"), S("RefundItem"),
                                                 S("SellItem"), S("Subtotal"), S("Payment"), S("EndReceipt")}));
        const auto& c = rig.driver->calls;
        TItemRec soup;
        soup.VatId = 2;
        soup.ApplyTax2 = false; // switched on, but not the item's
        soup.ApplyTax3 = soup.ApplyTax4 = soup.ApplyTax5 = soup.ApplyTax6 = false; // switched off
        soup.CField1 = S("GTIN-1");
        QCOMPARE(c[1].name, S("Soup"));
        QCOMPARE(c[1].rec, soup);
        QCOMPARE(c[1].amount, 5.0);
        TItemRec mod = soup;
        mod.CField1.clear();
        QCOMPARE(c[2].name, S("   Extra"));
        QCOMPARE(c[2].rec, mod);
        QCOMPARE(c[2].quantity, 2.0);
        QCOMPARE(c[3].name, S("   No bread"));
        QCOMPARE(c[3].amount, 0.25);
        QCOMPARE(c[4].name, S("Service"));
        QCOMPARE(c[4].rec.VatId, 4);
        QCOMPARE(c[4].amount, 1.5);
        QCOMPARE(c[6].name, S("CASH"));
        QCOMPARE(rig.driver->mediaTypes, QList<int>{1});
        QCOMPARE(rig.driver->invoiceData.size(), 1);
        QVERIFY(!rig.driver->invoiceData[0].Normal); // a copy of the order's bill
        const QString handed = rig.driver->receiptTextAtEnd;
        QVERIFY2(handed.startsWith(S("INV Soup[A, E]<tr><td>Extra</td>")), qPrintable(handed));
        QVERIFY2(handed.contains(S("#(1)")), qPrintable(handed));
        QVERIFY(handed.contains(S("Cash &amp; Co")));
        QCOMPARE(out.pages.size(), 1);
        // The page shown is the filled text handed to the driver with the driver's signature
        // appended.
        QCOMPARE(out.pages.last(), handed + S("|SIGNED"));
        QCOMPARE(screen.printMode, 0);
        QCOMPARE(POSUtils::BillValues().BillCharsCount, 30);

        // A refusal (no journal in the answer) shows nothing.
        rig.driver->calls.clear();
        rig.driver->journal.clear();
        Order::PrintInvoice(db(), QString(), &rig.printer);
        QCOMPARE(rig.driver->Ops().last(), S("EndReceipt"));
        QCOMPARE(out.pages.size(), 1);

        // A quote never reaches the driver.
        rig.driver->calls.clear();
        screen.kind = 0;
        Order::PrintInvoice(db(), QString(), &rig.printer);
        QVERIFY(rig.driver->calls.isEmpty());
        QCOMPARE(out.pages.size(), 2);

        // Another fiscal driver has no receipt open for an invoice: nothing reaches it.
        FiscalRig other(S("OPOS"));
        screen.kind = 1;
        Order::PrintInvoice(db(), QString(), &other.printer);
        QVERIFY(other.driver->calls.isEmpty());
        QCOMPARE(out.pages.size(), 3);
        QVERIFY(out.pages.last().startsWith(S("INV Soup[]")));
    }

    // The wait keeps the window's events running (its length is measured in bench_waits).
    void waitProcessingMessages() {
        bool ran = false;
        // The timer fires only if events are processed during the wait.
        QTimer::singleShot(0, [&] { ran = true; });
        Order::WaitProcessingMessages(600);
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestBillTags)
#include "tst_billtags.moc"
