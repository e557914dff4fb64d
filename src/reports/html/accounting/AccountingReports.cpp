/*
 * Builds the balance sheet and the profit and loss as HTML tables from the journal. The split
 * totals per account are read once: either arShow reads them off the window thread and hands them
 * over through SetTotals, or LoadBooks runs TotalsSql itself when none were set. LoadBooks
 * attaches those totals and currency symbols to the account list and collects the totals of ids no
 * account holds. Each BuildBody then calls LoadSection per account type to roll up and print the
 * tree. The subclasses supply only the date condition and its parameters. RowEngine exists only
 * inside BuildBody, so LoadSection and AddTotalRow print nothing outside it.
 */
#include "reports/html/accounting/AccountingReports.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/PeriodRange.h"
#include "core/services/Prompt.h"
#include "core/state/AccountingContext.h"
#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"
#include "reports/centre/ReportRun.h"
#include "reports/engine/ReportData.h"
#include "reports/html/ViewReport.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Zero as the money format shows it: sums of decimal amounts in doubles leave residues such as 1e-12.
bool arZero(double x) { return POSUtils::RoundMoney(x) == 0; }

// The amount as printed; a rounded zero never shows a minus sign.
QString arAmount(double x) { return POSUtils::FormatAmount(POSUtils::RoundMoney(x) + 0.0); }

// One indent step per tree level below the top; plain spaces would collapse in HTML.
const QString kNbsp5 = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

} // namespace

// The placeholders name, ftotal and total are the variables LoadSection and AddTotalRow set on
// RowEngine for each row. Each BuildBody closes the table that TableHead opens.
TAccounting::TAccounting(Db::Database& db) : m_db(db) {
    RowTemplate = QStringLiteral("<tr><td style=\"text-align: left;\">{$name}</td>") +
                  QStringLiteral("<td style=\"text-align: right;\">{$ftotal}</td>") +
                  QStringLiteral("<td style=\"text-align: right;\">{$total}</td></tr>");
    TableHead = QStringLiteral("<table><tr><th>Name</th>") + QStringLiteral("<th>Foreign Total</th>") +
                QStringLiteral("<th>Total</th></tr>");
}

TAccounting::~TAccounting() = default;

// Applied only when printing section rows. For example, an income account with a raw total of -500
// prints 500.
int TAccounting::DisplaySign(int accType) {
    return accType == Accounting::Asset || accType == Accounting::Expense ? 1 : -1;
}

// DateWhere supplies the leading " where " and the named parameters. LoadBooks binds those from
// DateParams, while arShow passes them through TotalsParams.
QString TAccounting::TotalsSql() const {
    // Grouped by an expression of the account id: grouped by the column itself, the engine walks the
    // whole split table in account order through its index and looks every transaction up, instead of
    // reading the period's transactions through the date index and sorting their splits.
    return QStringLiteral("select split.accountid + 0 as accountid, sum(split.tramount) as trtotal, "
                          "sum(split.accamount) as acctotal from trans inner join split on "
                          "split.transid=trans.transid ") +
           DateWhere() + QStringLiteral(" group by 1");
}

QList<QPair<QString, QVariant>> TAccounting::TotalsParams() const { return DateParams(); }

// A failed open throws Db::SqlError with the source's error. Rows are added into the hash rather
// than assigned, so repeated ids sum. Setting m_totals, even to an empty hash, stops LoadBooks
// from querying again.
void TAccounting::SetTotals(ReportEngine::RowSource& rows) {
    QHash<int, Totals> totals;
    if (!rows.Open())
        throw Db::SqlError(rows.error());
    while (rows.Next()) {
        const QVariant id = rows.Value(0);
        // A split never given an account (added, not saved) has no id: it counts as one without an account.
        Totals& t = totals[id.isNull() ? 0 : id.toInt()];
        t.trans += Db::DecimalValue(rows.Value(1));
        t.account += Db::DecimalValue(rows.Value(2));
    }
    m_totals = std::move(totals);
}

// Currencies and accounts are reread on every call, but m_totals, once set, is reused.
bool TAccounting::LoadBooks() {
    Accounting::LoadHomeCurrency(m_db);
    m_home = Accounting::HomeCurrencyId();
    // Without a home currency, BuildBody ends with just the date or period line and this message,
    // and no table.
    if (m_home == 0) {
        AppendBody(QStringLiteral("<p>") +
                   HtmlEscape(Tr(11902, QStringLiteral("Please define your home currency on Currencies window."))) +
                   QStringLiteral("</p>"));
        return false;
    }
    QHash<int, QString> symbols;
    QSqlQuery cq = Db::Sql::select(m_db, QStringLiteral("select currencyid, currsymbol from currency"));
    while (cq.next())
        symbols.insert(cq.value(0).toInt(), cq.value(1).toString());

    m_accounts = Accounting::ReadAccounts(m_db);
    if (!m_totals) {
        // Prepared only: the row source runs it when opened.
        QSqlQuery q(m_db.handle());
        // A failed prepare throws with the error text, the statement and the driver error.
        if (!q.prepare(TotalsSql()))
            throw Db::SqlError(q.lastError().text(), TotalsSql(), q.lastError());
        for (const auto& [name, value] : DateParams())
            q.bindValue(QLatin1Char(':') + name, value);
        ReportEngine::SqlRowSource rows(std::move(q));
        SetTotals(rows);
    }
    // This is a copy, so the cached totals survive. Each account takes its own id's entry out, and
    // what is left belongs to ids no account holds, including 0. An id listed twice gets its
    // totals only on its first occurrence.
    QHash<int, Totals> unclaimed = *m_totals;
    for (Accounting::TAccItem& item : m_accounts) {
        // An account without a currency (or with one since deleted) is kept in the home currency, as the
        // journal keeps it.
        if (item.currencyid == 0 || !symbols.contains(item.currencyid))
            item.currencyid = m_home;
        item.currencySymbol = symbols.value(item.currencyid);
        // An account with no splits in the range finds no entry and gets the zero totals of a
        // default Totals.
        const Totals t = unclaimed.take(item.accountid);
        item.transTotal = t.trans;
        item.accountTotal = t.account;
    }
    // Reset on every call, so a rebuild does not add to the previous figures. Only home-currency
    // totals are summed, and entries that round to zero are skipped, so HasOrphans is set only by
    // an id with a visible amount.
    OrphanTotal = 0;
    HasOrphans = false;
    for (auto it = unclaimed.cbegin(); it != unclaimed.cend(); ++it) {
        if (arZero(it->trans))
            continue;
        OrphanTotal += it->trans;
        HasOrphans = true;
    }
    return true;
}

// The type's accounts are copied, so rolling totals into parents changes only the copies.
// m_accounts keeps each account's own total for the next section or rebuild.
double TAccounting::LoadSection(int accType, bool totalsOnly) {
    std::vector<Accounting::TAccItem> items;
    for (const Accounting::TAccItem& a : m_accounts)
        if (a.acctype == accType)
            items.push_back(a);
    // NetTotal must already hold income plus expense. For example, income -1000 and expenses 600
    // give -400, which the equity sign prints as 400 of earnings.
    if (accType == Accounting::Equity) {
        Accounting::TAccItem earnings;
        earnings.accountid = kRetainedEarningsId;
        earnings.acctype = Accounting::Equity;
        earnings.currencyid = m_home;
        earnings.name = QStringLiteral("Retained Earnings");
        earnings.transTotal = earnings.accountTotal = NetTotal;
        // Under the first top-level equity account by name (the list is in name order within a parent).
        for (const Accounting::TAccItem& a : items)
            if (a.parentaccountid == 0) {
                earnings.parentaccountid = a.accountid;
                break;
            }
        items.push_back(earnings);
    }

    // The walk returns pointers into items, which is not resized after this point.
    const QList<Accounting::TAccItem*> walked = Accounting::WalkAccountTree(items);
    // The walk lists every account before its descendants: read backwards, each account's total is
    // complete when it is added to its parent's.
    QHash<int, Accounting::TAccItem*> byId;
    for (Accounting::TAccItem* item : walked)
        byId.insert(item->accountid, item);
    double total = 0;
    // For example, a top-level account with 20 of its own and a level-2 child with 50: the child
    // is met first and lifts its parent to 70, then the parent adds 70 to the section total.
    for (auto it = walked.crbegin(); it != walked.crend(); ++it) {
        Accounting::TAccItem* item = *it;
        if (item->level == 1)
            total += item->transTotal;
        else if (Accounting::TAccItem* parent = byId.value(item->parentaccountid))
            parent->transTotal += item->transTotal;
    }
    // The balance sheet uses this for income and expense, whose totals only feed NetTotal.
    if (totalsOnly || !RowEngine)
        return total;

    const int sign = DisplaySign(accType);
    // Printed in walk order, so each parent sits above its children and shows its rolled-up total.
    for (const Accounting::TAccItem* item : walked) {
        RowEngine->Reset();
        RowEngine->SetVar(QStringLiteral("name"), kNbsp5.repeated(qMax(0, item->level - 1)) + HtmlEscape(item->name));
        // accountTotal is never rolled up, so the foreign cell shows only the account's own splits
        // in its own currency.
        const bool foreign = item->currencyid != m_home && !arZero(item->accountTotal);
        RowEngine->SetVar(QStringLiteral("ftotal"), foreign ? HtmlEscape(item->currencySymbol) + QLatin1Char(' ') +
                                                                  arAmount(item->accountTotal * sign)
                                                            : QString());
        RowEngine->SetVar(QStringLiteral("total"),
                          arZero(item->transTotal) ? QString() : arAmount(item->transTotal * sign));
        AppendBody(RowEngine->GetResult());
    }
    return total;
}

// The amount is printed as given, with no display sign, and the caption is not escaped. Callers
// pass signed amounts and escaped text.
void TAccounting::AddTotalRow(const QString& caption, double amount) {
    if (!RowEngine)
        return;
    RowEngine->Reset();
    RowEngine->SetVar(QStringLiteral("name"), caption);
    RowEngine->SetVar(QStringLiteral("ftotal"), QString());
    RowEngine->SetVar(QStringLiteral("total"), arAmount(amount));
    AppendBody(RowEngine->GetResult());
}

// --- Balance sheet ---------------------------------------------------------------------------------

TBalanceSheet::TBalanceSheet(Db::Database& db) : TAccounting(db) {}

QString TBalanceSheet::DateWhere() const {
    // The range ends at midnight starting the next day, so a transaction at 23:59 on ForDate
    // counts.
    const Periods::DateRange range = Periods::Before(QDateTime(ForDate.date().addDays(1), QTime(0, 0)));
    return QStringLiteral(" where not (trans.tdate is null) and (") +
           Periods::Condition(QStringLiteral("trans.tdate"), range) + QStringLiteral(") ");
}

QList<QPair<QString, QVariant>> TBalanceSheet::DateParams() const {
    // The same moment as DateWhere's range.
    return {{QStringLiteral("periodto"), QDateTime(ForDate.date().addDays(1), QTime(0, 0))}};
}

void TBalanceSheet::BuildBody() {
    Body.clear();
    Title = QStringLiteral("Balance Sheet");
    PeriodMode = false;
    AppendForDateLine();
    if (!LoadBooks())
        return;
    RowEngine = std::make_unique<TTemplateEngine>(RowTemplate);
    AppendBody(TableHead);
    // Reset first so Retained Earnings never carries a previous build's figure. It is assigned
    // again before the equity section reads it.
    NetTotal = 0;
    const double assets = LoadSection(Accounting::Asset, false);
    double liabilities = LoadSection(Accounting::Liability, false);
    IncomeTotal = LoadSection(Accounting::Income, true);
    ExpenseTotal = LoadSection(Accounting::Expense, true);
    NetTotal = IncomeTotal + ExpenseTotal;
    // Liabilities and equity are both raw credits (negative), so the caption row negates their sum
    // to print it positive.
    liabilities += LoadSection(Accounting::Equity, false);
    AddTotalRow(QStringLiteral("Total Liability and Equity"), -liabilities);
    // Splits of deleted accounts belong to no section: shown, and counted before the books are
    // called unbalanced.
    double difference = assets + liabilities;
    if (HasOrphans) {
        AddTotalRow(HtmlEscape(Tr(12800, QStringLiteral("Splits without an account"))), OrphanTotal);
        difference += OrphanTotal;
    }
    if (!arZero(difference))
        AddTotalRow(QStringLiteral("Imbalance"), difference);
    AppendBody(QStringLiteral("</table>"));
    // Dropped so later LoadSection or AddTotalRow calls print nothing.
    RowEngine.reset();
}

// --- Profit and loss -------------------------------------------------------------------------------

TProfitAndLoss::TProfitAndLoss(Db::Database& db, Reports::DocumentContext context)
    : TAccounting(db), m_context(std::move(context)) {
    ForDate = QDateTime(m_context.forDate, QTime(0, 0));
}

QString TProfitAndLoss::DateWhere() const { return m_context.Where(QStringLiteral("trans.tdate")); }

QList<QPair<QString, QVariant>> TProfitAndLoss::DateParams() const { return m_context.Params(); }

void TProfitAndLoss::BuildBody() {
    Body.clear();
    Title = QStringLiteral("Profit and Loss");
    PeriodMode = true;
    AppendPeriodLine(m_context.PeriodText());
    if (!LoadBooks())
        return;
    RowEngine = std::make_unique<TTemplateEngine>(RowTemplate);
    AppendBody(TableHead);
    // Both totals are raw, and Net Income is negated: income -1000 and expenses 600 print 400.
    IncomeTotal = LoadSection(Accounting::Income, false);
    ExpenseTotal = LoadSection(Accounting::Expense, false);
    NetTotal = IncomeTotal + ExpenseTotal;
    AddTotalRow(QStringLiteral("Net Income"), -NetTotal);
    AppendBody(QStringLiteral("</table>"));
    RowEngine.reset();
}

// --- Registration ----------------------------------------------------------------------------------

namespace Reports {

namespace {

// A cancelled read returns silently, and a failed one shows its error. Totals set here make
// Render's BuildBody skip its own query. A Db::SqlError from SetTotals or rendering is shown, not
// propagated.
void arShow(TAccounting& doc, QWidget* parent) {
    Db::Database& db = frmDM().co();
    try {
        bool cancelled = false;
        QString error;
        std::unique_ptr<ReportEngine::RowSource> rows =
            ReadRowsInBackground(db, doc.TotalsSql(), doc.TotalsParams(), parent, &cancelled, &error);
        if (cancelled)
            return;
        if (!rows) {
            Services::Prompt().error(QString(), error);
            return;
        }
        doc.SetTotals(*rows);
        const QString page = doc.Render();
        ViewReport::ShowHtmlReport(page, false, parent);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

} // namespace

void RegisterAccountingDocuments() {
    // Each call builds a fresh document on the program's connection, so no totals carry over
    // between shows.
    RegisterDocumentReport(77, [](const DocumentContext& context, QWidget* parent) {
        TBalanceSheet doc(frmDM().co());
        doc.ForDate = QDateTime(context.forDate, QTime(0, 0));
        arShow(doc, parent);
    });
    RegisterDocumentReport(78, [](const DocumentContext& context, QWidget* parent) {
        TProfitAndLoss doc(frmDM().co(), context);
        arShow(doc, parent);
    });
}

} // namespace Reports
