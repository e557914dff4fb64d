/*
 * Holds the ledger's shared helpers. The home currency is the lowest currency id and is stored in
 * the accounting context. Rates are read from exrate by date, and they are turned to and from text
 * in the system locale. Accounts are read as a flat list and then walked into a tree. The order of
 * ReadAccounts decides the order of siblings in WalkAccountTree. The walked pointers point into
 * the vector passed in, so that vector must not grow or be freed while they are in use.
 */
#include "reports/accounting/Accounting.h"

#include "core/db/Sql.h"
#include "core/state/AccountingContext.h"
#include "core/text/Tr.h"

#include <QDebug>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

namespace Accounting {

void LoadHomeCurrency(Db::Database& db) {
    // The first row of the ordered query is the lowest id. No row gives an invalid value and a
    // home currency of 0.
    const QVariant first = Db::Sql::value(db, QStringLiteral("select currencyid from currency order by currencyid"));
    SetHomeCurrencyId(first.isValid() ? first.toInt() : 0);
}

double ExchangeRate(Db::Database& db, int fromCurrencyId, int toCurrencyId, const QDateTime& date) {
    const QVariant rate =
        Db::Sql::value(db,
                       QStringLiteral("select rate from exrate where fromcurrencyid=:fromcurrencyid and "
                                      "tocurrencyid=:tocurrencyid and edate<=:edate order by edate desc"),
                       {{QStringLiteral("fromcurrencyid"), fromCurrencyId},
                        {QStringLiteral("tocurrencyid"), toCurrencyId},
                        {QStringLiteral("edate"), date}});
    // Ordered newest first, the first row is the rate in force on the date: with rates dated day 1
    // and day 10, a date on day 5 gets the rate of day 1.
    return rate.isValid() ? Db::DecimalValue(rate) : 0.0;
}

QString FormatRate(double rate) { return QLocale::system().toString(rate, 'f', 6); }

double ParseRate(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    bool read = true;
    double rate = 0;
    if (!t.isEmpty()) {
        QLocale system = QLocale::system();
        // Group separators are refused, so in a locale that groups with ',' the text "1,500" is
        // not a number rather than 1500.
        system.setNumberOptions(QLocale::RejectGroupSeparator);
        rate = system.toDouble(t, &read);
        if (!read)
            rate = 0;
    }
    if (ok)
        *ok = read;
    return rate;
}

QString RateNotNumberMessage(const QString& text) {
    return Tr(10401, QStringLiteral("\"%1\" is not an exchange rate: type a number such as %2."))
        .arg(text, FormatRate(1.5));
}

QStringList AccountTypeNames() {
    return {QStringLiteral("Asset"), QStringLiteral("Liability"), QStringLiteral("Equity"), QStringLiteral("Income"),
            QStringLiteral("Expense")};
}

std::vector<TAccItem> ReadAccounts(Db::Database& db) {
    std::vector<TAccItem> items;
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select * from account  order by acctype, parentaccountid, name"));
    while (q.next()) {
        TAccItem item;
        item.accountid = Db::FieldValue(q, QStringLiteral("ACCOUNTID")).toInt();
        // A null parent reads as 0 through toInt, which makes the account a top-level one.
        item.parentaccountid = Db::FieldValue(q, QStringLiteral("PARENTACCOUNTID")).toInt();
        item.acctype = Db::FieldValue(q, QStringLiteral("ACCTYPE")).toInt();
        item.currencyid = Db::FieldValue(q, QStringLiteral("CURRENCYID")).toInt();
        item.name = Db::FieldValue(q, QStringLiteral("NAME")).toString();
        items.push_back(item);
    }
    return items;
}

QList<TAccItem*> WalkAccountTree(std::vector<TAccItem>& items, QList<int>* cycles) {
    QList<TAccItem*> walked;
    // The root is account 0: a row that claims that id would make the root its own child.
    QSet<int> seen{0};
    QList<int> refused;
    struct Frame {
        int accountId;
        int level;
        size_t next; // the next item to look at as a child
    };
    // An explicit stack takes the place of recursion. Each frame scans the whole list from next
    // for children of its account, so siblings keep the order of ReadAccounts.
    std::vector<Frame> stack{{0, 0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= items.size()) {
            stack.pop_back();
            continue;
        }
        TAccItem& item = items[f.next++];
        if (item.parentaccountid != f.accountId)
            continue;
        if (seen.contains(item.accountid)) {
            if (!refused.contains(item.accountid))
                refused << item.accountid;
            continue;
        }
        seen.insert(item.accountid);
        item.level = f.level + 1;
        walked << &item;
        // f is not used after this push, which may move the stack's storage. Example: accounts 1
        // (parent 0), 2 (parent 1) and 3 (parent 0) are walked as 1, 2, 3 at levels 1, 2, 1.
        stack.push_back({item.accountid, item.level, 0});
    }
    // Accounts whose parent chain comes back to themselves never hang from the root: name them, so a
    // bookkeeper can mend the parents.
    for (const TAccItem& item : items) {
        if (seen.contains(item.accountid) || refused.contains(item.accountid))
            continue;
        QSet<int> chain{item.accountid};
        int parent = item.parentaccountid;
        // Follows the parents until the root, a missing parent (taken as 0) or a repeat. Only when
        // the repeat is the account itself is the account in a cycle. For 5→6→5 the chain comes
        // back to 5, so 5 is named; an account that only hangs under a cycle stops at another id
        // and is not named.
        while (parent != 0 && !chain.contains(parent)) {
            chain.insert(parent);
            auto it =
                std::find_if(items.begin(), items.end(), [parent](const TAccItem& a) { return a.accountid == parent; });
            parent = it == items.end() ? 0 : it->parentaccountid;
        }
        if (parent == item.accountid)
            refused << item.accountid;
    }
    for (int id : std::as_const(refused))
        qWarning().noquote() << QStringLiteral("Account %1 is its own ancestor (or claims the root's id 0); it is "
                                               "left out of the account tree until its parent is mended.")
                                    .arg(id);
    if (cycles)
        *cycles = refused;
    return walked;
}

QString IndentedName(const TAccItem& item) {
    // Level 3 gives six blanks. qMax keeps level 0 (the root, or an account that was not walked)
    // from giving a negative count.
    return QString(3 * qMax(0, item.level - 1), QLatin1Char(' ')) + item.name;
}

} // namespace Accounting
