#pragma once
// The financial statements of the double-entry journal: the balance sheet as of a date and the profit
// and loss of the report centre's period, as HTML documents.
//
// The split totals of every account are summed by the database in one statement over the date range
// (TotalsSql); the account tree is read once (Accounting::ReadAccounts) and each section walks it once
// (Accounting::WalkAccountTree): the walk's order prints the tree, and the same walk read backwards rolls
// every account's total into its parent. Accounts whose parent is outside the section, missing, or in a
// loop are neither summed nor printed.
//
// Display sign: +1 for assets and expenses, -1 for liabilities, equity and income, so normal credit
// balances print positive. Amounts that round to 0 in the money format count as 0 (an empty cell, no
// "Imbalance" line for a residue of the sums).

#include "reports/ReportRegistry.h"
#include "reports/accounting/Accounting.h"
#include "reports/html/Report.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace Db {
class Database;
}
namespace ReportEngine {
class RowSource;
}

class TAccounting : public TReport {
public:
    // Retained Earnings: an id no account row holds, so no real account's children hang from it.
    static constexpr int kRetainedEarningsId = -1;

    explicit TAccounting(Db::Database& db);
    ~TAccounting() override;

    // The statement that sums the splits of every account over the document's dates (one row per
    // split account id: ACCOUNTID, TRTOTAL, ACCTOTAL), and its parameters.
    QString TotalsSql() const;
    QList<QPair<QString, QVariant>> TotalsParams() const;
    // Totals read elsewhere (off the window thread); without them BuildBody runs TotalsSql itself.
    void SetTotals(ReportEngine::RowSource& rows);

    // The accounts of one type with their totals, rolled up and, unless totalsOnly, printed as the
    // indented tree. Returns the raw signed total of the type.
    double LoadSection(int accType, bool totalsOnly);
    // A row with the caption, an empty foreign cell and the amount.
    void AddTotalRow(const QString& caption, double amount);

    // The display sign of an account type.
    static int DisplaySign(int accType);

protected:
    // Reads the home currency, the currencies' symbols, the accounts and (unless set) the totals; false
    // when there is no home currency, after saying so in the body.
    bool LoadBooks();
    // The condition on trans.tdate (with the leading " where ") and its parameters.
    virtual QString DateWhere() const = 0;
    virtual QList<QPair<QString, QVariant>> DateParams() const = 0;

    // Splits whose account id matches no account (deleted accounts): their raw total and whether any.
    double OrphanTotal = 0;
    bool HasOrphans = false;

    double IncomeTotal = 0, ExpenseTotal = 0, NetTotal = 0;
    bool PeriodMode = false;
    QString RowTemplate;
    QString TableHead;
    std::unique_ptr<TTemplateEngine> RowEngine;

private:
    struct Totals {
        double trans = 0, account = 0;
    };
    Db::Database& m_db;
    std::vector<Accounting::TAccItem> m_accounts;
    std::optional<QHash<int, Totals>> m_totals;
    int m_home = 0;
};

class TBalanceSheet : public TAccounting {
public:
    explicit TBalanceSheet(Db::Database& db);
    void BuildBody() override;

protected:
    // Every transaction dated up to the end of ForDate's day, whatever its time of day.
    QString DateWhere() const override;
    QList<QPair<QString, QVariant>> DateParams() const override;
};

class TProfitAndLoss : public TAccounting {
public:
    TProfitAndLoss(Db::Database& db, Reports::DocumentContext context);
    void BuildBody() override;

protected:
    QString DateWhere() const override;
    QList<QPair<QString, QVariant>> DateParams() const override;

private:
    Reports::DocumentContext m_context;
};

namespace Reports {
// Registers the balance sheet (77) and the profit and loss (78) as document reports: the totals are read
// on a connection of their own while a progress box waits, then the page is shown in the viewer.
void RegisterAccountingDocuments();
} // namespace Reports
