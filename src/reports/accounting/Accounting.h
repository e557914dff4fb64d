#pragma once
// The shared pieces of the ledger: the home currency, exchange rates by date, the text form of a rate,
// and the account tree (TAccItem) that the account pickers and the balance documents walk.

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace Db {
class Database;
}

namespace Accounting {

// Reads the currency with the lowest id into the accounting context (0 when there is none).
void LoadHomeCurrency(Db::Database& db);

// Units of the target currency per unit of the source on the date: the latest rate dated on or before
// it, 0 when there is none.
double ExchangeRate(Db::Database& db, int fromCurrencyId, int toCurrencyId, const QDateTime& date);

// "0.000000" with the system's decimal separator.
QString FormatRate(double rate);
// 0 for an empty text; otherwise the text read with the system's decimal separator. A text that is no
// number sets *ok false (and gives 0); RateNotNumberMessage says so to the user.
double ParseRate(const QString& text, bool* ok = nullptr);
QString RateNotNumberMessage(const QString& text);

enum AccountType { Asset = 0, Liability = 1, Equity = 2, Income = 3, Expense = 4 };
// "Asset", "Liability", "Equity", "Income", "Expense" in type order.
QStringList AccountTypeNames();

// One account of the tree. level is the depth below the root (top-level accounts 1, the root 0).
struct TAccItem {
    int level = 0;
    int accountid = 0;
    int parentaccountid = 0;
    int acctype = 0;
    int currencyid = 0;
    QString name;
    QString currencySymbol;
    double transTotal = 0; // in the transaction's currency
    double accountTotal = 0; // in the account's currency
};

// Every account ("select * from account order by acctype, parentaccountid, name"); an empty parent
// counts as 0.
std::vector<TAccItem> ReadAccounts(Db::Database& db);

// The accounts in depth-first order from the root 0: each account followed by its children, in the
// order of the list, with level set. Accounts whose parent is not in the tree are left out. An account
// met a second time (a row with account id 0, or a parent chain that comes back to itself) is never
// walked again; such accounts are reported in the log and in *cycles when given.
QList<TAccItem*> WalkAccountTree(std::vector<TAccItem>& items, QList<int>* cycles = nullptr);

// The tree's entry text: three blanks for each level above 1, then the name.
QString IndentedName(const TAccItem& item);

} // namespace Accounting
