#pragma once
// The transaction journal without any widget: the list of transactions (number, date, description,
// the accounts involved, the total), the transaction being edited, and one row of texts per split as
// the split editor shows them (description, account, debit, credit; for an account kept in another
// currency than the home currency also the amounts in the account's currency and the rate between the
// two). Debits are stored positive, credits negative.
//
// Every command that writes runs in one database transaction: a new, duplicated or reversed
// transaction with all its splits, and the saving of the splits with the transaction's own row. A
// refusal (a split without an account, an amount that is no number, the database's message) is shown
// once through the prompt and writes nothing.

#include "core/db/DataSet.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace Accounting {

// One entry of a split's account picker: the account tree, children indented under their parent.
struct TAccountEntry {
    int accountid = 0;
    QString text;
};

// The texts of one split as its editor shows them.
struct TSplit {
    int splitid = 0;
    int accountid = 0; // the account chosen in the picker; 0 while none is
    QString note;
    bool crossCurrency = false; // the account's currency is not the home currency
    QString debit;
    QString credit;
    QString accDebit; // in the account's currency
    QString accCredit;
    QString rate; // units of the home currency per unit of the account's currency
    QString currencyCode = QStringLiteral("---");
};

enum class SplitField { Debit, Credit, AccDebit, AccCredit, Rate, Note };

class TTransJournal : public QObject {
    Q_OBJECT
public:
    explicit TTransJournal(Db::Database& db, QObject* parent = nullptr);

    // The list of transactions ("qryTrans") and the current transaction's own row ("tblTrans", the
    // number, date and description the page edits).
    Db::DataSet& Trans() { return m_trans; }
    Db::DataSet& Current() { return m_current; }

    // Today's date for new transactions; replaced by tests.
    void SetToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Reads the home currency and the accounts, opens the list in its sort; a missing home currency is
    // said as information.
    void Show();
    // Posts a pending edit of the transaction's row.
    bool Hide();

    // The list's order: a field of the list (as the grid names it) and the direction. Fields that are
    // not columns of the list give the order by number of transaction.
    void SetSort(const QString& field, bool ascending);
    QString OrderBy() const;

    // ---- Transactions
    bool New();
    bool Save();
    bool Edit();
    bool Delete();
    bool Duplicate() { return Copy(1); }
    bool Reverse() { return Copy(-1); }
    int CurrentTransId() const;

    // ---- Splits of the current transaction
    const std::vector<TSplit>& Splits() const { return m_splits; }
    const QList<TAccountEntry>& AccountEntries() const { return m_entries; }
    int CurrentSplit() const { return m_currentSplit; } // index into Splits(), -1 for none
    void SetCurrentSplit(int index);
    // Reads the splits of the current transaction again (unsaved texts are dropped).
    void LoadSplits();
    bool AddSplit();
    // Stores every split's account, description and amounts; warns when debits and credits differ.
    bool SaveSplits();
    bool DeleteSplit();

    // ---- Typing into a split's editor
    // A key typed into an amount edit: one side of the split empties the other side, in both currencies.
    void KeyPressed(int index, SplitField field);
    // The text of a field as typed (texts the program sets are never reported).
    void SetText(int index, SplitField field, const QString& text);
    // A key let go in an amount edit: the other currency of the same side follows through the rate,
    // then the totals are counted again. A rate that is no number is refused with a message.
    void KeyReleased(int index, SplitField field);
    // The account chosen in a split's picker.
    void SetAccount(int index, int accountId);
    // Puts the difference of the totals into the debit or credit of split index (field Debit or
    // Credit), empties the other side and counts again.
    void TakeDifference(int index, SplitField field);

    double TotalDebit() const { return m_totalDebit; }
    double TotalCredit() const { return m_totalCredit; }
    double Difference() const { return m_difference; }

    // The account whose currency is the one of the code, for account look-ups: currency id and code.
    struct AccountCurrency {
        int currencyid = 0;
        QString code;
    };

signals:
    // Split rows were added, removed or read again: the editors are made anew.
    void splitsReset();
    // The texts (or the second row) of one split changed.
    void splitChanged(int index);
    void totalsChanged();

private:
    bool Copy(int sign);
    // The number of a new transaction by AutoCreateTransNumbers; false (with the message shown) when
    // the newest number is not a whole number.
    bool NextNumber(QString* number);
    // Refreshes the list and puts it on transaction transId.
    void ShowTransaction(int transId);
    void ReadAccounts();
    void Recount();
    void Convert(int index, SplitField field);
    QDateTime TransDate() const;
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_splits.size()); }

    Db::Database& m_db;
    Db::DataSet m_trans;
    Db::DataSet m_current;
    std::function<QDate()> m_today;
    QString m_sortExpr;
    bool m_ascending = true;
    std::vector<TSplit> m_splits;
    QList<TAccountEntry> m_entries;
    QHash<int, AccountCurrency> m_accountCurrency;
    int m_currentSplit = -1;
    int m_loadedFor = -1; // the transaction whose splits are shown
    bool m_quiet = false; // list moves of a command's own that must not reload the splits
    double m_totalDebit = 0;
    double m_totalCredit = 0;
    double m_difference = 0;
};

// The list's select without its order ("... on Trans.transid = trinfo.transid").
QString TransListSql();
// The SQL expression the list is sorted by for a grid field (fixed list; the transaction id otherwise).
QString TransSortExpression(const QString& field);

} // namespace Accounting
