#pragma once
// The lists of the Accounts and Currencies pages and their commands, without any widget: the chart of
// accounts (a new account takes the home currency), the exchange rates of the current currency (a new
// rate is dated today, towards the home currency), and the questions and texts the pages show. Every
// refusal of the database is shown once through the prompt and leaves the row as it was.

#include "core/db/DataSet.h"

#include <memory>
#include <vector>

namespace Accounting {

// The chart of accounts: "select * from Account order by accountid".
class TAccountList {
public:
    explicit TAccountList(Db::Database& db);
    Db::DataSet& Data() { return m_data; }

    // The home currency is read again, then the list is opened (or read again).
    void Show();
    // Pending edits are posted, then the list is closed.
    void Hide();
    bool Add();
    bool Edit();
    bool Save();
    // The question Delete asks for the current account.
    QString DeleteQuestion() const;
    // Why the current account cannot be deleted (splits or child accounts refer to it); empty when it can.
    QString DeleteRefusal() const;
    // Deletes the current account when confirm says yes; an account that splits or child accounts refer
    // to is refused with a message before anything is asked.
    bool Delete(const std::function<bool(const QString& question)>& confirm);
    // Empties the current account's parent and stores it at once.
    bool ClearParent();
    bool HasRows() const;

private:
    Db::DataSet m_data;
    std::vector<Db::HookLink> m_links;
};

// The exchange rates of the current currency of `currencies`, newest first.
class TRateList {
public:
    TRateList(Db::Database& db, Db::DataSet& currencies);
    Db::DataSet& Data() { return m_data; }
    Db::DataSet& CurrencyLookup() { return m_lookup; }

    void Show();
    // A rate of the current currency dated today, towards the home currency when there is one; nothing
    // without a currency.
    bool Add();
    bool Save();
    bool Delete();
    // Sets the current rate from the typed text; a text that is no number is refused with a message.
    bool SetRateText(const QString& text);

private:
    Db::DataSet& m_currencies;
    Db::DataSet m_lookup;
    Db::DataSet m_data;
    std::vector<Db::HookLink> m_links;
};

// Currencies (the shared list) and their commands: Delete asks nothing, but refuses with a message a
// currency that accounts or transactions are kept in (CurrencyDeleteRefusal says why; empty when it can go).
QString CurrencyDeleteRefusal(Db::DataSet& currencies);
bool DeleteCurrency(Db::DataSet& currencies);

} // namespace Accounting
