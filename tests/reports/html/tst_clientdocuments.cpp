// The deposit receipt filled into its template (brace placeholders, unknown tags, the payments block
// and its absence, the deposit's own payments only) and the transfer slip with and without notes and
// lines.

#include "reports/html/client/Deposit.h"
#include "reports/html/client/DocumentText.h"
#include "reports/html/client/TransferSlip.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/ShortDate.h"

#include <QtTest>

using namespace TestSupport;

namespace {

// Every literal in this file goes through S, so a whole test can be read as plain UTF-8 strings.
QString S(const char* s) { return QString::fromUtf8(s); }

// Runs an insert that has a returning clause and gives back the named returned column as an int.
// Each caller here passes the column name in upper case.
int Insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}

// A client's deposit of 150 taken by a worker in two tenders, and a payment of an order that happens to
// carry the same id.
struct DepositRows {
    // The last name 'Lee 100%' carries a percent sign; the expected page shows it untouched, so
    // substitution must not treat it as a placeholder.
    explicit DepositRows(Db::Database& db) {
        clientId = Insert(db, S("insert into client (fname, lname) values ('Ann', 'Lee 100%') returning clientid"), {},
                          "CLIENTID");
        const int workerId = Insert(
            db, S("insert into worker (fname, lname) values ('Wes', 'Ward') returning workerid"), {}, "WORKERID");
        // The fixed timestamp lets the test build the expected date text from the same QDateTime.
        depositId = Insert(db,
                           S("insert into cadeposit (sdate, clientid, workerid, amount) values "
                             "('2026-03-04 10:20:30', ?, ?, 150) returning cadepositid"),
                           {clientId, workerId}, "CADEPOSITID");
        // The ampersand in this tender's name comes out unescaped in the deposit page. The media
        // types 0 and 3 are printed as raw numbers by <paymentmediatype>.
        const int cash =
            Insert(db, S("insert into payoption (name, mediatype) values ('Cash & coins', 0) returning payoptionid"),
                   {}, "PAYOPTIONID");
        const int card =
            Insert(db, S("insert into payoption (name, mediatype) values ('Card', 3) returning payoptionid"), {},
                   "PAYOPTIONID");
        // Each payment row is keyed by the deposit id in orderid, and paidforid tells whose
        // payment it is. The first tender pays 110 against a net of 100 with 10 change.
        const QString pay = S("insert into orderpmnt (orderid, paidforid, payoptionid, paid, net, change, edate) "
                              "values (?, ?, ?, ?, ?, ?, '2026-03-04')");
        Db::Sql::exec(db, pay, {depositId, 2, cash, 110, 100, 10});
        Db::Sql::exec(db, pay, {depositId, 2, card, 50, 50, 0});
        // Same orderid but paidforid 0: the expected page has no 999 row, so only rows with
        // paidforid 2 count as the deposit's.
        Db::Sql::exec(db, pay, {depositId, 0, card, 999, 999, 0}); // an order's payment, not the deposit's
    }
    int clientId = 0;
    int depositId = 0;
};

QString Money(double x) { return POSUtils::FormatMoney(x); }

} // namespace

class TestClientDocuments : public QObject {
    Q_OBJECT
private slots:
    void depositWithPaymentsBlock();
    void depositWithoutPaymentsBlock();
    void transferSlip_data();
    void transferSlip();
};

// The template mixes brace and angle tags and varies their case, and all of them are filled. The
// unknown {$other} comes out as <other>, so brace placeholders are turned into angle tags first.
// Unknown angle tags are kept as they are. The payments block is repeated once per tender of the
// deposit, in insertion order.
void TestClientDocuments::depositWithPaymentsBlock() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    DepositRows rows(copy.db());
    TDeposit deposit(copy.db());
    deposit.ClientId = rows.clientId;
    deposit.DepositId = rows.depositId;
    deposit.TemplateText = S("<html>No. {$depositno} of {$DepositDate}: <depositamount> from <clientfirstname> "
                             "<clientlastname>, taken by {$workerfirstname} <WORKERLASTNAME>. <unknowntag>{$other}"
                             "<table><payments><tr><td><paymentname></td><td><paymentpaid></td><td><paymentnet>"
                             "</td><td><paymentchange></td><td><paymentmediatype></td><td><paymentdate></td></tr>"
                             "</payments></table></html>");
    const QString page = deposit.Render();
    const QString paymentDate = DateText::ShortDate(QDate(2026, 3, 4));
    // The page is built from the same formatters the renderer uses: deposit number, full
    // date-time, amount, then one table row per tender.
    const QString want = S("<html>No. %1 of %2: %3 from Ann Lee 100%, taken by Wes Ward. <unknowntag><other><table>")
                             .arg(rows.depositId)
                             .arg(ClientReports::FullDateTimeText(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30))))
                             .arg(Money(150)) +
                         S("<tr><td>Cash & coins</td><td>%1</td><td>%2</td><td>%3</td><td>0</td><td>%4</td></tr>")
                             .arg(Money(110), Money(100), Money(10), paymentDate) +
                         S("<tr><td>Card</td><td>%1</td><td>%2</td><td>%3</td><td>3</td><td>%4</td></tr>")
                             .arg(Money(50), Money(50), Money(0), paymentDate) +
                         S("</table></html>");
    QCOMPARE(page, want);
    QCOMPARE(deposit.Title, S("Deposit"));

    // The installed deposit path renders the same document.
    Reports::TDepositDocument service(&copy.db());
    // Rendering through the document service with the same ids and template must give the
    // identical string.
    QCOMPARE(service.RenderDeposit(rows.clientId, rows.depositId, deposit.TemplateText), want);
}

// Outside a closed <payments> block, payment tags stay literal. An empty template renders an empty
// page.
void TestClientDocuments::depositWithoutPaymentsBlock() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    DepositRows rows(copy.db());
    struct Case {
        const char* templ;
        QString want;
    };
    const Case cases[] = {
        {"Deposit {$depositno} <paymentname> of <clientfirstname>", S("Deposit %1 <paymentname> of Ann")},
        // An opening tag without its end is no block: kept as it is.
        {"Deposit {$depositno} <payments><paymentname>", S("Deposit %1 <payments><paymentname>")},
        {"", S("")},
    };
    for (const Case& c : cases) {
        TDeposit deposit(copy.db());
        deposit.ClientId = rows.clientId;
        deposit.DepositId = rows.depositId;
        deposit.TemplateText = S(c.templ);
        // arg is applied only when the expected text has %1, so the empty case is compared as it
        // is.
        QCOMPARE(deposit.Render(), c.want.contains(S("%1")) ? c.want.arg(rows.depositId) : c.want);
    }
}

// The four rows cover each combination of notes present or absent and lines present or absent.
void TestClientDocuments::transferSlip_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("withLines");
    QTest::newRow("lines and notes") << S("Fragile & heavy\nTop shelf") << true;
    QTest::newRow("lines, no notes") << QString() << true;
    QTest::newRow("notes, no lines") << S("Nothing yet") << false;
    QTest::newRow("no lines, no notes") << QString() << false;
}

void TestClientDocuments::transferSlip() {
    QFETCH(QString, notes);
    QFETCH(bool, withLines);
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    // The fixed ids 71 and 72 keep the locations apart. '<store>' must reach the page escaped.
    const int from =
        Insert(db, S("insert into stockloc (stocklocid, name) values (71, 'Main <store>') returning stocklocid"), {},
               "STOCKLOCID");
    const int to = Insert(db, S("insert into stockloc (stocklocid, name) values (72, 'Back') returning stocklocid"), {},
                          "STOCKLOCID");
    // Empty notes are stored as null, and the slip then has no notes paragraph. Status 1 prints as
    // "closed".
    const int slip = Insert(db,
                            S("insert into tslip (sdate, etadate, status, fromstocklocid, tostocklocid, notes) "
                              "values ('2026-05-06 14:00', '2026-05-09', 1, ?, ?, ?) returning tslipid"),
                            {from, to, notes.isEmpty() ? QVariant() : QVariant(notes)}, "TSLIPID");
    // The expected rows rely on the Shop fixture leaving the second item named "item 2".
    if (withLines) {
        Shop shop(db);
        const int a = shop.item(true);
        const int b = shop.item(true);
        Db::Sql::exec(db, S("update item set name='Tea & cakes' where itemid=?"), {a});
        Db::Sql::exec(db, S("insert into tsitem (tslipid, itemid, qty) values (?, ?, 5)"), {slip, a});
        // The fractional quantity checks that FormatQty is used for the Qty column.
        Db::Sql::exec(db, S("insert into tsitem (tslipid, itemid, qty) values (?, ?, 2.5)"), {slip, b});
    }

    TTransferSlip doc(db);
    doc.TSlipId = slip;
    const QString page = doc.Render();
    // Only the start of the generation line is checked, since the time it shows varies.
    QVERIFY(page.contains(S("<h1>Transfer Slip</h1><p>(Generated on ")));
    const QString head = S("<table><tr><td>Code: %1</td><td> Status: closed</td></tr>"
                           "<tr><td>Date: %2</td><td>ETA: %3</td></tr>"
                           "<tr><td>From Stock Location: Main &lt;store&gt;</td><td>To Stock Location: Back</td>"
                           "</tr></table>")
                             .arg(slip)
                             .arg(DateText::ShortDate(QDate(2026, 5, 6)), DateText::ShortDate(QDate(2026, 5, 9)));
    QVERIFY2(page.contains(head), qPrintable(page));
    // The expected tail is the header table, then either the lines table or "No data". Notes
    // follow if there are any, with & escaped and each newline turned into <br>.
    QString rest = head;
    if (withLines)
        rest += S("<p><table><tr><th>Name</th><th>Qty</th></tr><tr><td>Tea &amp; cakes</td><td>%1</td></tr>"
                  "<tr><td>item 2</td><td>%2</td></tr></table>")
                    .arg(POSUtils::FormatQty(5), POSUtils::FormatQty(2.5));
    else
        rest += S("<p>No data</p>");
    if (!notes.isEmpty())
        rest += S("<p>Notes:<br>") + QString(notes).replace(S("&"), S("&amp;")).replace(S("\n"), S("<br>")) + S("</p>");
    // endsWith makes sure nothing but the closing tags follows the notes or lines.
    QVERIFY2(page.endsWith(rest + S("</body></html>")), qPrintable(page));
}

QTEST_GUILESS_MAIN(TestClientDocuments)
#include "tst_clientdocuments.moc"
