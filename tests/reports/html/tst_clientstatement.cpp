// The client's account statement: ageing by the database's current date (both ends of each range
// included, an order due today not yet due), the remaining due of orders paid in several parts, the
// outstanding invoices and a client without anything charged.

#include "reports/html/client/AccountStatement.h"
#include "reports/html/client/ClientOverdue.h"
#include "support/TestDb.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"

#include <QtTest>

using namespace TestSupport;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Clients with orders charged to their account.
class Accounts {
public:
    // Holds a reference to the database and numbers orders from 1 upward within one Accounts
    // object.
    explicit Accounts(Db::Database& db) : m_db(db) {}

    int client(const QString& company = {}, const QString& first = S("Ann"), const QString& last = S("Lee")) {
        return Db::Sql::insertReturning(m_db,
                                        S("insert into client (company, fname, lname) values (?, ?, ?) "
                                          "returning clientid"),
                                        {company, first, last}, S("CLIENTID"))
            .toInt();
    }
    // A closed order of the client due that many days before the database's today (none: no due date),
    // charged to the account with its total unless charged is false, and the payments against it.
    int order(int clientId, double total, const QVariant& dueDaysAgo, const QList<double>& payments = {},
              bool charged = true, int status = 1, const QString& dueTime = S("00:00:00")) {
        // In the braced list, ++m_orderNo runs before the later m_orderNo is read, so both get the
        // new number. The sort date is midnight today plus that many minutes; for example, the
        // third order is at 00:03. The due date is null when dueDaysAgo is null, or else
        // dueDaysAgo days before today at dueTime. A negative count lies ahead, so -3 is due in
        // three days. The same value is bound twice because each ? takes its own parameter.
        const int orderId =
            Db::Sql::insertReturning(
                m_db,
                S("insert into sorder (orderno, status, clientid, total, sdate, duedate) values (?, ?, ?, ?, "
                  "dateadd(? minute to cast(current_date as timestamp)), "
                  "case when cast(? as integer) is null then null else "
                  "cast(dateadd(-cast(? as integer) day to current_date) || ' ' || cast(? as varchar(8)) as timestamp) "
                  "end) "
                  "returning orderid"),
                {++m_orderNo, status, clientId, total, m_orderNo, dueDaysAgo, dueDaysAgo, dueTime}, S("ORDERID"))
                .toInt();
        // A charge is movetypeid 0 for the full total, with the order id in moveorderid.
        if (charged)
            Db::Sql::exec(m_db,
                          S("insert into clientaccount (clientid, moveorderid, movetypeid, amount, orderid) "
                            "values (?, ?, 0, ?, 0)"),
                          {clientId, orderId, total});
        // Each payment is movetypeid 1 with a negative amount and points at its order through
        // orderid.
        for (double p : payments)
            Db::Sql::exec(m_db,
                          S("insert into clientaccount (clientid, moveorderid, movetypeid, amount, orderid) "
                            "values (?, ?, 1, ?, ?)"),
                          {clientId, 900 + orderId, -p, orderId});
        // Gives back the order number, not the id; the tests look orders up by it and find it in
        // "Invoice #" on the page.
        return m_orderNo;
    }

private:
    Db::Database& m_db;
    int m_orderNo = 0;
};

struct Bucket {
    int first;
    int last;
};
// Days overdue, both ends included: not yet due (any future date up to today), 1-30, 31-60, 61-90
// and over 90. The outer limits of 30000 reach past every date used here.
const Bucket kBuckets[] = {{-30000, 0}, {1, 30}, {31, 60}, {61, 90}, {91, 30000}};

QList<double> Ageing(Db::Database& db, int clientId) {
    QList<double> out;
    for (const Bucket& b : kBuckets)
        out << Reports::ClientOverdue(db, clientId, b.first, b.last);
    return out;
}

QString Amount(double x) { return POSUtils::FormatAmount(x); }

} // namespace

class TestClientStatement : public QObject {
    Q_OBJECT
private slots:
    void ageingBoundaries();
    void undatedOrdersAreDueFromTheirOwnDate();
    void severalPaymentsCountTheChargeOnce();
    void clientWithoutChargedOrders();
    void statementOfAClient();
};

// Each case gets a fresh client, so exactly one bucket holds 100. The time of day does not move an
// order between buckets: due today at 18:30 is still not due, and due yesterday at 23:59 is one
// day overdue.
void TestClientStatement::ageingBoundaries() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Accounts accounts(copy.db());
    struct Case {
        int daysAgo;
        const char* time;
        int bucket;
    };
    const Case cases[] = {
        {-10, "00:00:00", 0}, {0, "00:00:00", 0},  {0, "18:30:00", 0},  {1, "00:00:00", 1},
        {1, "23:59:00", 1},   {30, "00:00:00", 1}, {31, "00:00:00", 2}, {60, "00:00:00", 2},
        {61, "00:00:00", 3},  {90, "00:00:00", 3}, {91, "00:00:00", 4}, {500, "00:00:00", 4},
    };
    for (const Case& c : cases) {
        const int clientId = accounts.client();
        accounts.order(clientId, 100, c.daysAgo, {}, true, 1, S(c.time));
        QList<double> want(5, 0.0);
        want[c.bucket] = 100;
        QVERIFY2(Ageing(copy.db(), clientId) == want,
                 qPrintable(S("due %1 days ago at %2").arg(c.daysAgo).arg(S(c.time))));
    }
}

// Due dates are off by default, so orders carry none: each is due from its own date, and the summary
// agrees with the invoices listed under it.
void TestClientStatement::undatedOrdersAreDueFromTheirOwnDate() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Accounts accounts(copy.db());
    struct Case {
        int daysAgo;
        int bucket;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{30, 1}, Case{31, 2}, Case{75, 3}, Case{400, 4}}) {
        const int clientId = accounts.client();
        const int orderNo = accounts.order(clientId, 70, QVariant());
        // With no due date, the order date alone decides the bucket: 31 days ago at 18:30 lands in
        // 31-60.
        Db::Sql::exec(copy.db(),
                      S("update sorder set sdate=dateadd(-cast(? as integer) day to current_date) + "
                        "cast('18:30:00' as time) where orderno=?"),
                      {c.daysAgo, orderNo});
        QList<double> want(5, 0.0);
        want[c.bucket] = 70;
        QVERIFY2(Ageing(copy.db(), clientId) == want, qPrintable(S("ordered %1 days ago").arg(c.daysAgo)));
        QVERIFY(!Reports::OutstandingInvoices(copy.db(), clientId).at(0).dueDate.isValid());
    }

    // An order of 40 days ago, half paid: one figure everywhere on the page.
    const int clientId = accounts.client();
    // Of 100 half paid, 50 is left. Moved 40 days back it sits in 31-60, and the summary, the
    // total and the heading must all show 50.
    const int orderNo = accounts.order(clientId, 100, QVariant(), {50});
    Db::Sql::exec(copy.db(), S("update sorder set sdate=dateadd(-40 day to sdate) where orderno=?"), {orderNo});
    TAccountStatement statement(copy.db());
    statement.ClientId = clientId;
    const QString page = statement.Render();
    QVERIFY(page.contains(S("<tr><td>31-60 days overdue:</td><td>") + Amount(50) + S("</td></tr>")));
    QVERIFY(page.contains(S("<tr><td>Total due:</td><td>") + Amount(50) + S("</td></tr>")));
    QVERIFY(page.contains(S("<h2>Total amount due ") + Amount(50) + S("</h2>")));
}

// The remaining due is the total less the sum of its payments. For example, {30, 20} leaves 50, so
// the charge must not be counted once per payment.
void TestClientStatement::severalPaymentsCountTheChargeOnce() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Accounts accounts(copy.db());
    struct Case {
        QList<double> payments;
        double remaining;
    };
    const Case cases[] = {
        {{}, 100}, {{40}, 60}, {{30, 20}, 50}, {{10, 10, 10}, 70}, {{100}, 0}, {{60, 40}, 0},
    };
    for (const Case& c : cases) {
        const int clientId = accounts.client();
        accounts.order(clientId, 100, 45, c.payments);
        const QString what = S("payments %1").arg(c.payments.size());
        QCOMPARE(Reports::ClientOverdue(copy.db(), clientId, 31, 60), c.remaining);
        QCOMPARE(Reports::ClientOverdue(copy.db(), clientId, 1, 30000), c.remaining);
        const QList<Reports::OutstandingInvoice> open = Reports::OutstandingInvoices(copy.db(), clientId);
        // A fully paid order is not outstanding.
        QVERIFY2(open.size() == (c.remaining > 0 ? 1 : 0), qPrintable(what));
        if (!open.isEmpty())
            QCOMPARE(open.at(0).remainingDue, c.remaining);
    }
    // Two orders of one client, each paid in parts: the sums stay per order.
    const int clientId = accounts.client();
    accounts.order(clientId, 100, 10, {30, 20});
    accounts.order(clientId, 80, 10, {5, 5, 5});
    // The first order leaves 100 - 50 = 50 and the second 80 - 15 = 65, which gives 115.
    QCOMPARE(Reports::ClientOverdue(copy.db(), clientId, 1, 30), 115.0);
}

void TestClientStatement::clientWithoutChargedOrders() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Accounts accounts(copy.db());
    const int clientId = accounts.client();
    // One order is never charged and the other has status 0; neither adds to any bucket.
    accounts.order(clientId, 100, 40, {}, false); // paid at the till, never charged
    accounts.order(clientId, 100, 40, {}, true, 0); // still open
    QCOMPARE(Ageing(copy.db(), clientId), QList<double>(5, 0.0));

    TAccountStatement statement(copy.db());
    statement.ClientId = clientId;
    const QString page = statement.Render();
    const QString zero = Amount(0);
    for (const char* label : {"Not yet due:", "1-30 days overdue:", "31-60 days overdue:", "61-90 days overdue:",
                              "&gt;90 days overdue:", "Total due:"})
        QVERIFY2(page.contains(S("<tr><td>") + S(label) + S("</td><td>") + zero + S("</td></tr>")), label);
    // With nothing outstanding, the invoice list shows "No data" and the page ends on a zero
    // total.
    QVERIFY(page.contains(S("<h2>Showing all outstanding invoices</h2><p>No data</p><h2>Total amount due ") + zero +
                          S("</h2></body>")));
}

void TestClientStatement::statementOfAClient() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    // An in-memory config holds the business name; ScopedConfigIni keeps it active for this test
    // only. The name and the client's company carry & and < to check escaping.
    auto ini = std::make_unique<TVelmorMemIniFile>();
    ini->WriteString(S("PropSettings"), S("Name"), S("Bar & <Grill>"));
    ScopedConfigIni config(std::move(ini));
    Accounts accounts(copy.db());
    const int clientId = accounts.client(S("Smith & <Sons>"));
    // The first order, 100 due 45 days ago with 50 paid, leaves 50 in 31-60. The second order is
    // fully paid. The third, 60.5 due in three days, is not yet due. Together they give 110.5 due.
    const int first = accounts.order(clientId, 100, 45, {30, 20});
    accounts.order(clientId, 25, 5, {25}); // paid in full: not listed
    const int second = accounts.order(clientId, 60.5, -3);

    TAccountStatement statement(copy.db());
    statement.ClientId = clientId;
    const QString page = statement.Render();
    QVERIFY(page.contains(S("<h1>Statement of Account</h1><p>(Generated on ")));
    QVERIFY(page.contains(S("<h2>Bar &amp; &lt;Grill&gt;</h2><p>Bill to:<br><b>Smith &amp; &lt;Sons&gt;</b></p>")));
    QVERIFY(page.contains(S("<tr><td>Not yet due:</td><td>") + Amount(60.5) + S("</td></tr>")));
    QVERIFY(page.contains(S("<tr><td>31-60 days overdue:</td><td>") + Amount(50) + S("</td></tr>")));
    QVERIFY(page.contains(S("<tr><td>Total due:</td><td>") + Amount(110.5) + S("</td></tr>")));

    // Oldest first, each with its amount, what was paid and what is left.
    const qsizetype a = page.indexOf(S("Invoice #%1<").arg(first));
    const qsizetype b = page.indexOf(S("Invoice #%1<").arg(second));
    // Invoices are listed oldest first, so the earlier order comes before the later one.
    QVERIFY(a > 0 && b > a);
    QVERIFY(page.contains(S("Invoice #%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                              .arg(first)
                              .arg(Amount(100), Amount(50), Amount(50))));
    QVERIFY(page.contains(S("Invoice #%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                              .arg(second)
                              .arg(Amount(60.5), Amount(0), Amount(60.5))));
    QCOMPARE(page.count(S("Invoice #")), 2);
    // The grand total charged is 160.5 (100 + 60.5), which leaves out the fully paid order; 50 is
    // paid and 110.5 is left.
    QVERIFY(page.contains(S("<tr><td colspan=\"3\">Grand total</td><td>") + Amount(160.5) + S("</td><td>") +
                          Amount(50) + S("</td><td>") + Amount(110.5) + S("</td></tr></table>")));
    QVERIFY(page.contains(S("<h2>Total amount due ") + Amount(110.5) + S("</h2>")));
}

QTEST_GUILESS_MAIN(TestClientStatement)
#include "tst_clientstatement.moc"
