#include "reports/html/accounting/AccountingReports.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/AccountingContext.h"
#include "core/text/Tr.h"
#include "reports/engine/ReportData.h"
#include "support/TestDb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using Accounting::Asset;
using Accounting::Equity;
using Accounting::Expense;
using Accounting::Income;
using Accounting::Liability;

namespace {

const QString kIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

struct Row {
    QString name, foreign, total;
    bool operator==(const Row&) const = default;
};

QString amount(double x) { return POSUtils::FormatAmount(x); }

// The table rows of a statement: name cell, foreign cell, total cell.
QList<Row> rowsOf(const QString& page) {
    static const QRegularExpression row(
        QStringLiteral("<tr><td style=\"text-align: left;\">(.*?)</td><td style=\"text-align: right;\">(.*?)</td>"
                       "<td style=\"text-align: right;\">(.*?)</td></tr>"));
    QList<Row> rows;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        rows.append({m.captured(1), m.captured(2), m.captured(3)});
    }
    return rows;
}

QString describe(const QList<Row>& rows) {
    QStringList lines;
    for (const Row& r : rows)
        lines << r.name + QStringLiteral(" | ") + r.foreign + QStringLiteral(" | ") + r.total;
    return lines.join(QLatin1Char('\n'));
}

#define COMPARE_ROWS(actual, expected)                                                                                 \
    do {                                                                                                               \
        const QList<Row> a_ = (actual), e_ = (expected);                                                               \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("\ngot:\n") + describe(a_) + QStringLiteral("\nwanted:\n") +      \
                                      describe(e_)));                                                                  \
    } while (0)

// A small chart: a home currency (EUR) and USD, accounts of every type, a journal.
struct Books {
    explicit Books(Db::Database& d) : db(d) {
        for (const char* table : {"split", "trans", "exrate", "account", "currency"})
            Db::Sql::exec(db, QStringLiteral("delete from ") + QLatin1String(table));
        eur = insert(QStringLiteral("insert into currency (code, currsymbol) values ('EUR', 'E') returning currencyid"),
                     {}, "CURRENCYID");
        usd = insert(QStringLiteral("insert into currency (code, currsymbol) values ('USD', '$') returning currencyid"),
                     {}, "CURRENCYID");
    }
    int insert(const QString& sql, const Db::Params& p, const char* column) {
        return Db::Sql::insertReturning(db, sql, p, QString::fromLatin1(column)).toInt();
    }
    // currency -1: no currency at all.
    int account(const QString& name, int type, int parent = 0, int currency = 0, int id = 0) {
        const QVariant cur = currency < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(currency ? currency : eur);
        if (id)
            return insert(QStringLiteral("insert into account (accountid, name, acctype, parentaccountid, currencyid) "
                                         "values (?, ?, ?, ?, ?) returning accountid"),
                          {id, name, type, parent, cur}, "ACCOUNTID");
        return insert(
            QStringLiteral("insert into account (name, acctype, parentaccountid, currencyid) values (?, ?, ?, "
                           "?) returning accountid"),
            {name, type, parent, cur}, "ACCOUNTID");
    }
    struct S {
        int account;
        double tr;
        double acc = 0; // 0: the same as tr
    };
    void trans(const QDateTime& when, std::initializer_list<S> splits) {
        const int t = insert(QStringLiteral("insert into trans (tdate, currencyid) values (?, ?) returning transid"),
                             {when, eur}, "TRANSID");
        for (const S& s : splits)
            Db::Sql::exec(db,
                          QStringLiteral("insert into split (transid, accountid, tramount, accamount) values (?, ?, ?, "
                                         "?)"),
                          {t, s.account, s.tr, s.acc != 0 ? s.acc : s.tr});
    }
    Db::Database& db;
    int eur = 0, usd = 0;
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

QString balanceSheet(Db::Database& db, const QDate& date) {
    TBalanceSheet doc(db);
    doc.ForDate = QDateTime(date, QTime(0, 0));
    return doc.Render();
}

QString profitAndLoss(Db::Database& db, const Reports::ReportPeriod& period) {
    Reports::DocumentContext context;
    context.reportId = 78;
    context.period = period;
    TProfitAndLoss doc(db, context);
    return doc.Render();
}

Reports::ReportPeriod between(const QDate& from, const QDate& to) {
    Reports::ReportPeriod p;
    p.choice = Reports::ReportPeriod::Between;
    p.fromDate = from;
    p.toDate = to;
    return p;
}

} // namespace

class TestAccountingReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<Books> m_books;
    int bank = 0, till = 0, dollars = 0, cashBox = 0, loans = 0, opening = 0, share = 0, reserves = 0, sales = 0,
        rent = 0;

private slots:
    // One chart and journal for the statements below. "Share capital" holds account id 1000 and has a
    // child; "Cash box" has no currency; accounts in a loop, under a missing parent and under a parent of
    // another type are in the chart too.
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_books = std::make_unique<Books>(m_copy->db());
        Books& b = *m_books;
        const int assets = b.account(QStringLiteral("Assets"), Asset);
        bank = b.account(QStringLiteral("Bank"), Asset, assets);
        till = b.account(QStringLiteral("Till"), Asset, bank);
        dollars = b.account(QStringLiteral("Dollar account"), Asset, assets, b.usd);
        cashBox = b.account(QStringLiteral("Cash box"), Asset, 0, -1);
        const int loopA = b.account(QStringLiteral("Loop A"), Asset);
        const int loopB = b.account(QStringLiteral("Loop B"), Asset, loopA);
        Db::Sql::exec(b.db, QStringLiteral("update account set parentaccountid=? where accountid=?"), {loopB, loopA});
        b.account(QStringLiteral("Lost child"), Asset, 987654);
        loans = b.account(QStringLiteral("Loans"), Liability);
        share = b.account(QStringLiteral("Share capital"), Equity, 0, 0, 1000);
        reserves = b.account(QStringLiteral("Reserves"), Equity, share);
        opening = b.account(QStringLiteral("Opening balance"), Equity);
        sales = b.account(QStringLiteral("Sales"), Income);
        rent = b.account(QStringLiteral("Rent & <rates>"), Expense);
        b.account(QStringLiteral("Misplaced"), Expense, bank);

        b.trans(at(2026, 1, 10), {{till, 500}, {share, -300}, {reserves, -200}});
        b.trans(at(2026, 2, 1), {{dollars, 90, 100}, {loans, -90}});
        b.trans(at(2026, 3, 15), {{rent, 40}, {bank, -40}});
        b.trans(at(2026, 3, 31, 15, 30), {{cashBox, 100}, {sales, -100}}); // during the sheet's day
        b.trans(at(2026, 3, 31, 23, 59, 59, 999), {{cashBox, 2}, {bank, -2}}); // its last instant
        b.trans(at(2026, 4, 1), {{till, 7}, {sales, -7}}); // the first instant of the next day
    }

    // The tree by depth with parents holding their children, the foreign column, Retained Earnings
    // under the first top-level equity account by name, the day's transactions whatever their time, and
    // no Imbalance for balanced books. Accounts in a loop, under a missing parent or under a parent of
    // another type are left out; Share capital (id 1000) keeps its child, printed once.
    void balanceSheetOfBalancedBooks() {
        const QString page = balanceSheet(m_copy->db(), QDate(2026, 3, 31));
        const QString n = kIndent, nn = kIndent + kIndent;
        COMPARE_ROWS(rowsOf(page),
                     (QList<Row>{
                         {QStringLiteral("Assets"), {}, amount(548)},
                         {n + QStringLiteral("Bank"), {}, amount(458)},
                         {nn + QStringLiteral("Till"), {}, amount(500)},
                         {n + QStringLiteral("Dollar account"), QStringLiteral("$ ") + amount(100), amount(90)},
                         {QStringLiteral("Cash box"), {}, amount(102)}, // no currency: home
                         {QStringLiteral("Loans"), {}, amount(90)},
                         {QStringLiteral("Opening balance"), {}, amount(60)},
                         {n + QStringLiteral("Retained Earnings"), {}, amount(60)},
                         {QStringLiteral("Share capital"), {}, amount(500)},
                         {n + QStringLiteral("Reserves"), {}, amount(200)},
                         {QStringLiteral("Total Liability and Equity"), {}, amount(650)},
                     }));
        QVERIFY(page.contains(QStringLiteral("<h1>Balance Sheet</h1>")));
        QVERIFY(!page.contains(QStringLiteral("Imbalance")));

        // The day before: Cash box empty, and Retained Earnings the rent alone.
        const QList<Row> before = rowsOf(balanceSheet(m_copy->db(), QDate(2026, 3, 30)));
        QVERIFY(before.contains(Row{QStringLiteral("Cash box"), {}, {}}));
        QVERIFY(before.contains(Row{kIndent + QStringLiteral("Retained Earnings"), {}, amount(-40)}));
    }

    // Income 100 and expenses 40 give a net income of 60: the period's last day counts whatever the
    // time, the next day's first instant does not; names are escaped; an expense account without splits
    // in the period shows an empty total.
    void profitAndLossOfAPeriod() {
        const QString page = profitAndLoss(m_copy->db(), between(QDate(2026, 1, 1), QDate(2026, 3, 31)));
        COMPARE_ROWS(rowsOf(page), (QList<Row>{
                                       {QStringLiteral("Sales"), {}, amount(100)},
                                       {QStringLiteral("Rent &amp; &lt;rates&gt;"), {}, amount(40)},
                                       {QStringLiteral("Net Income"), {}, amount(60)},
                                   }));
        QVERIFY(page.contains(QStringLiteral("<h1>Profit and Loss</h1>")));
        QVERIFY(page.contains(QStringLiteral("<p>") + Tr(558, QStringLiteral("Period: between"))));

        Reports::ReportPeriod april;
        april.choice = Reports::ReportPeriod::This;
        april.thisUnit = Reports::ReportPeriod::Month;
        april.now = at(2026, 4, 15, 12);
        COMPARE_ROWS(rowsOf(profitAndLoss(m_copy->db(), april)),
                     (QList<Row>{
                         {QStringLiteral("Sales"), {}, amount(7)},
                         {QStringLiteral("Rent &amp; &lt;rates&gt;"), {}, {}},
                         {QStringLiteral("Net Income"), {}, amount(7)},
                     }));
    }

    // Totals read elsewhere (as the report centre reads them off the window thread) give the same page.
    void totalsReadElsewhere() {
        TBalanceSheet read(m_copy->db());
        read.ForDate = at(2026, 3, 31);
        QSqlQuery q(m_copy->db().handle());
        QVERIFY(q.prepare(read.TotalsSql()));
        for (const auto& [name, value] : read.TotalsParams())
            q.bindValue(QLatin1Char(':') + name, value);
        ReportEngine::SqlRowSource rows(std::move(q));
        read.SetTotals(rows);
        QCOMPARE(read.Render(), balanceSheet(m_copy->db(), QDate(2026, 3, 31)));
    }

    // Unbalanced books show the difference; sums that differ only by a residue of binary fractions
    // (0.1 + 0.2 against 0.3) do not; splits of a deleted account are shown on their own line and count.
    void imbalanceLine() {
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        Books b(copy.db());
        const int cash = b.account(QStringLiteral("Cash"), Asset);
        const int a = b.account(QStringLiteral("A"), Asset, cash);
        const int c = b.account(QStringLiteral("B"), Asset, cash);
        const int loan = b.account(QStringLiteral("Loan"), Liability);
        b.trans(at(2026, 1, 1), {{a, 0.1}, {c, 0.2}, {loan, -0.3}});
        const QDate day(2026, 1, 31);
        QVERIFY(!balanceSheet(copy.db(), day).contains(QStringLiteral("Imbalance")));

        b.trans(at(2026, 1, 2), {{cash, 10}});
        QVERIFY(rowsOf(balanceSheet(copy.db(), day)).contains(Row{QStringLiteral("Imbalance"), {}, amount(10)}));

        const int old = b.account(QStringLiteral("Old"), Asset);
        b.trans(at(2026, 1, 3), {{old, 5}, {cash, -5}});
        Db::Sql::exec(copy.db(), QStringLiteral("delete from account where accountid=?"), {old});
        const QList<Row> rows = rowsOf(balanceSheet(copy.db(), day));
        // Still 10 out, and the balanced transaction with the deleted account adds nothing to it.
        COMPARE_ROWS(rows.mid(rows.size() - 2),
                     (QList<Row>{{Tr(12800, QStringLiteral("Splits without an account")), {}, amount(5)},
                                 {QStringLiteral("Imbalance"), {}, amount(10)}}));
    }

    // Without a currency there is no home currency: the documents say so and print no accounts.
    void withoutHomeCurrency() {
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        Books b(copy.db());
        b.trans(at(2026, 1, 1), {{b.account(QStringLiteral("Cash"), Asset), 5}});
        Db::Sql::exec(copy.db(), QStringLiteral("update account set currencyid=null"));
        Db::Sql::exec(copy.db(), QStringLiteral("delete from currency"));
        const QString message = Tr(11902, QStringLiteral("Please define your home currency on Currencies window."));
        for (const QString& page : {balanceSheet(copy.db(), QDate(2026, 1, 1)),
                                    profitAndLoss(copy.db(), between(QDate(2026, 1, 1), QDate(2026, 1, 1)))}) {
            QVERIFY(page.contains(message));
            QVERIFY(!page.contains(QStringLiteral("<table>")));
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountingReports)
#include "tst_accountingreports.moc"
