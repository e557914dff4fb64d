/*
 * TTransJournal drives the transaction journal through three pieces: m_trans, a read-only list of
 * transactions with their accounts and totals; m_current, the single editable Trans row for the
 * list's current transaction; and m_splits, an in-memory vector of TSplit texts that the view
 * edits and SaveSplits writes back. A move or reset of the list reloads the splits through
 * LoadSplits. Code that refreshes the list itself sets m_quiet around the refresh and then calls
 * LoadSplits once. Amounts are kept as text, and Recount parses them into the totals and the
 * difference. The splitsReset, splitChanged and totalsChanged signals tell the view what to
 * redraw.
 */
#include "reports/accounting/TransJournal.h"

#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/AccountingContext.h"
#include "core/text/Tr.h"
#include "reports/accounting/Accounting.h"

#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace Accounting {

namespace {

// One name serves as the list's key column for locate, as m_current's parameter and as the
// :transid bind in every split query.
const QString kJournalTransId = QStringLiteral("transid");

// Every database or input error in this file is reported through this one call, with an empty
// title.
void journalError(const QString& text) { Services::Prompt().error(QString(), text); }

// A typed null integer, so a missing home currency is bound as SQL null rather than as 0.
QVariant journalNullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// An amount as the editor shows it; never "-0".
QString journalAmountText(double x) { return POSUtils::FormatAmount(x == 0 ? 0.0 : POSUtils::RoundMoney(x)); }

// A typed amount, or nothing when the text is no number.
std::optional<double> journalParsedAmount(const QString& text) {
    // The value is rounded here so that saved amounts and totals agree with the rounded text the
    // editor shows.
    try {
        return POSUtils::RoundMoney(POSUtils::ParseAmount(text));
    } catch (const POSUtils::EConvertError&) {
        return std::nullopt;
    }
}

QString journalNotAmountMessage(const QString& text) {
    return Tr(11903, QStringLiteral("\"%1\" is not an amount.")).arg(text);
}

// Debit, Credit, AccDebit and AccCredit count as amount fields. Only these trigger conversion and
// a recount on key release.
bool journalIsAmountField(SplitField f) { return f != SplitField::Rate && f != SplitField::Note; }

} // namespace

// Example: splits of +100 and -100 give an absolute sum of 200 and a total of 100. The left join
// keeps transactions that have no splits, with null accounts and total. The account names are
// joined by list() and cast to varchar(1024).
QString TransListSql() {
    // The accounts and the total of each transaction come from its splits; a split counts once on each
    // side, so half the sum of the absolute amounts is the amount moved.
    return QStringLiteral(
        "select Trans.num, Trans.transid as transid, Trans.tdate, Trans.note, Trans.currencyid,  trinfo.accounts, "
        "trinfo.total "
        "from Trans "
        "left join (select cast(list(Account.name) as varchar(1024)) as accounts, "
        "sum(abs(split.tramount))/2 as total,"
        "Split.transid as transid "
        "FROM Split LEFT JOIN Account ON Split.accountid = Account.accountid "
        "group by Split.transid"
        ") as trinfo on Trans.transid = trinfo.transid ");
}

QString TransSortExpression(const QString& field) {
    // Only these texts ever reach the select: the sort field comes from the configuration file.
    static const QHash<QString, QString> columns = {
        {QStringLiteral("num"), QStringLiteral("Trans.num")},
        {QStringLiteral("transid"), QStringLiteral("Trans.transid")},
        {QStringLiteral("tdate"), QStringLiteral("Trans.tdate")},
        {QStringLiteral("note"), QStringLiteral("Trans.note")},
        {QStringLiteral("currencyid"), QStringLiteral("Trans.currencyid")},
        {QStringLiteral("accounts"), QStringLiteral("trinfo.accounts")},
        {QStringLiteral("total"), QStringLiteral("trinfo.total")},
    };
    // Case and surrounding spaces are ignored, so " TDate " sorts by Trans.tdate. Unknown or empty
    // names fall back to Trans.transid.
    return columns.value(field.trimmed().toLower(), QStringLiteral("Trans.transid"));
}

// m_today reads the system date; TransDate, New and Copy call it, so replacing it fixes the date
// they use. The list starts ordered by transaction id.
TTransJournal::TTransJournal(Db::Database& db, QObject* parent)
    : QObject(parent), m_db(db), m_trans(db, QStringLiteral("qryTrans")), m_current(db, QStringLiteral("tblTrans")),
      m_today([] { return QDate::currentDate(); }), m_sortExpr(QStringLiteral("Trans.transid")) {
    m_trans.setSql(TransListSql() + OrderBy());
    // The list is only for browsing; edits go through m_current and the split vector.
    m_trans.setReadOnly(true);
    m_trans.setDisplayLabel(QStringLiteral("num"), QStringLiteral("Number"));
    m_trans.setDisplayLabel(QStringLiteral("tdate"), QStringLiteral("Date"));
    m_trans.setDisplayLabel(QStringLiteral("note"), QStringLiteral("Description"));
    m_trans.setDisplayLabel(QStringLiteral("accounts"), QStringLiteral("Accounts"));
    m_trans.setDisplayLabel(QStringLiteral("total"), QStringLiteral("Total"));
    m_trans.setDisplayFormat(QStringLiteral("tdate"), QStringLiteral("yyyy-MM-dd"));

    // m_current holds at most the one Trans row whose id is bound to :transid. setTable gives the
    // table and key column it writes to.
    m_current.setSql(QStringLiteral("select transid, num, tdate, note, currencyid from trans where transid=:transid"));
    m_current.setTable(QStringLiteral("Trans"), kJournalTransId, QStringLiteral("GEN_TRANS_ID"));
    // Id 0 is bound until LoadSplits binds the current transaction's id.
    m_current.setParam(kJournalTransId, 0);

    // Moves and resets reload the splits, except while m_quiet is set. Methods that refresh and
    // then position the list set it so that LoadSplits runs once at the end, not for each
    // intermediate move.
    auto moved = [this] {
        if (!m_quiet)
            LoadSplits();
    };
    connect(&m_trans, &Db::DataSet::currentRowChanged, this, moved);
    connect(&m_trans, &Db::DataSet::resetDone, this, moved);
}

// Example: field "tdate" with ascending false gives "order by Trans.tdate desc".
QString TTransJournal::OrderBy() const {
    return QStringLiteral("order by ") + m_sortExpr + (m_ascending ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

void TTransJournal::SetSort(const QString& field, bool ascending) {
    m_sortExpr = TransSortExpression(field);
    m_ascending = ascending;
    // The id is read before setSql closes the list, because CurrentTransId returns 0 for a closed
    // list.
    const int at = CurrentTransId();
    const bool wasOpen = m_trans.isOpen();
    m_trans.setSql(TransListSql() + OrderBy()); // closes the list
    // A closed list stays closed; it picks up the new order when it is next opened, as in Show.
    if (!wasOpen)
        return;
    try {
        // Quiet so that neither open nor locate reloads the splits; the single LoadSplits below
        // does.
        m_quiet = true;
        m_trans.open();
        if (at > 0)
            m_trans.locate(kJournalTransId, at);
        m_quiet = false;
    } catch (const Db::SqlError& e) {
        m_quiet = false;
        journalError(e.message());
    }
    // Runs after an error too, so the splits always match whatever row the list ended on.
    LoadSplits();
}

// Called when the page is shown. It reloads the home currency and the account caches each time,
// refreshes an open list and keeps it on the same transaction, or opens a closed one.
void TTransJournal::Show() {
    try {
        LoadHomeCurrency(m_db);
        ReadAccounts();
        // The total column takes the current money format, which is read again on each show.
        m_trans.setDisplayFormat(QStringLiteral("total"), POSUtils::CurrentMoneySettings().currencyFormat);
        if (m_trans.isOpen())
            ShowTransaction(CurrentTransId());
        else
            m_trans.open();
    } catch (const Db::SqlError& e) {
        journalError(e.message());
    }
    // Checked after the try block, so the reminder also appears when loading failed.
    if (HomeCurrencyId() == 0)
        Services::Prompt().information(
            QString(), Tr(11902, QStringLiteral("Please define your home currency on Currencies window.")));
}

// Passes on PostIfEditing's result for the transaction row, so a pending edit of the row is dealt
// with before the page goes.
bool TTransJournal::Hide() { return POSUtils::PostIfEditing(m_current); }

// 0 means no transaction: the list is closed, empty or has no current row. Callers treat any id of
// 0 or less as nothing selected.
int TTransJournal::CurrentTransId() const {
    if (!m_trans.isOpen() || m_trans.currentRow() < 0)
        return 0;
    return m_trans.value(kJournalTransId).toInt();
}

// Fills two caches. m_accountCurrency maps each account id to its currency id and code; the inner
// join leaves out accounts without a currency, which SetAccount then treats as home currency.
// m_entries holds the account tree in walk order with indented names.
void TTransJournal::ReadAccounts() {
    m_accountCurrency.clear();
    QSqlQuery q = Db::Sql::select(m_db, QStringLiteral("select Account.*, Currency.code as currcode from Account "
                                                       "inner join Currency on "
                                                       "Account.currencyid=Currency.currencyid order by "
                                                       "Account.accountid"));
    while (q.next())
        m_accountCurrency.insert(Db::FieldValue(q, QStringLiteral("ACCOUNTID")).toInt(),
                                 {Db::FieldValue(q, QStringLiteral("CURRENCYID")).toInt(),
                                  Db::FieldValue(q, QStringLiteral("CURRCODE")).toString()});
    std::vector<TAccItem> items = Accounting::ReadAccounts(m_db);
    m_entries.clear();
    for (const TAccItem* item : WalkAccountTree(items))
        m_entries.append({item->accountid, IndentedName(*item)});
}

// Refreshes or opens the list quietly, moves to transId when it is positive, then loads the splits
// once. Errors are shown, but the splits still load for whatever row is current.
void TTransJournal::ShowTransaction(int transId) {
    m_quiet = true;
    try {
        if (m_trans.isOpen())
            m_trans.refresh();
        else
            m_trans.open();
        if (transId > 0)
            m_trans.locate(kJournalTransId, transId);
    } catch (const Db::SqlError& e) {
        journalError(e.message());
    }
    m_quiet = false;
    LoadSplits();
}

// The date used to look up exchange rates: the transaction row's tdate when set, otherwise today
// at midnight.
QDateTime TTransJournal::TransDate() const {
    const QVariant d = m_current.isOpen() ? m_current.value(QStringLiteral("tdate")) : QVariant();
    if (d.isValid() && !d.isNull())
        return d.toDateTime();
    return QDateTime(m_today(), QTime(0, 0));
}

// Rebuilds m_splits from the database for the current list row. Any unsaved split texts are
// dropped and the split selection is cleared.
void TTransJournal::LoadSplits() {
    const int transId = CurrentTransId();
    // The transaction's own row follows the list; an edit of the row left behind is kept.
    try {
        // A pending edit that PostIfEditing does not post is cancelled before the row is reopened
        // for the new id.
        if (m_current.isOpen() && !POSUtils::PostIfEditing(m_current))
            m_current.cancel();
        m_current.setParam(kJournalTransId, transId);
        if (m_current.isOpen())
            m_current.close();
        m_current.open();
    } catch (const Db::SqlError& e) {
        journalError(e.message());
    }
    m_splits.clear();
    m_currentSplit = -1;
    // Records which transaction the split vector was loaded for.
    m_loadedFor = transId;
    if (transId > 0) {
        try {
            if (m_entries.isEmpty())
                ReadAccounts();
            // An account without a currency (the Accounts page makes them while no currency exists) is
            // kept in the home currency, as SetAccount does: its splits are shown like any other.
            QSqlQuery q = Db::Sql::select(
                m_db,
                QStringLiteral("select split.*, currency.currencyid as currid, currency.code as currcode  from split "
                               "inner join account on split.accountid=account.accountid  left join Currency on "
                               "account.currencyid=currency.currencyid  where split.transid=:transid order by "
                               "split.splitid"),
                {{kJournalTransId, transId}});
            while (q.next()) {
                TSplit s;
                s.splitid = Db::FieldValue(q, QStringLiteral("SPLITID")).toInt();
                s.accountid = Db::FieldValue(q, QStringLiteral("ACCOUNTID")).toInt();
                s.note = Db::FieldValue(q, QStringLiteral("NOTE")).toString();
                const QVariant currency = Db::FieldValue(q, QStringLiteral("CURRID"));
                s.crossCurrency = !currency.isNull() && currency.toInt() != HomeCurrencyId();
                const double tr = Db::DecimalValue(Db::FieldValue(q, QStringLiteral("TRAMOUNT")));
                const double acc = Db::DecimalValue(Db::FieldValue(q, QStringLiteral("ACCAMOUNT")));
                // The sign of tramount picks the side: a positive value is a debit, zero or
                // negative is a credit shown as positive text. Example: tramount -50 and accamount
                // -40 give credit 50 and accCredit 40.
                if (tr > 0) {
                    s.debit = journalAmountText(tr);
                    s.accDebit = journalAmountText(acc);
                } else {
                    s.credit = journalAmountText(-tr);
                    s.accCredit = journalAmountText(-acc);
                }
                if (s.crossCurrency) {
                    s.currencyCode = Db::FieldValue(q, QStringLiteral("CURRCODE")).toString();
                    // With tramount -50 and accamount -40 the rate is 50/40 = 1.25 transaction
                    // units per account unit. A zero on either side leaves the rate empty.
                    if (tr != 0 && acc != 0)
                        s.rate = FormatRate(tr / acc);
                }
                m_splits.push_back(s);
            }
        } catch (const Db::SqlError& e) {
            journalError(e.message());
        }
    }
    // splitsReset is emitted before Recount, so the view redraws the rows before totalsChanged
    // arrives.
    emit splitsReset();
    Recount();
}

// An out-of-range index clears the selection rather than keeping an old one.
void TTransJournal::SetCurrentSplit(int index) { m_currentSplit = ValidIndex(index) ? index : -1; }

// When auto numbering is off the number is empty and the result is true. Otherwise it is the
// number of the transaction with the highest id plus one: no value gives "1", "41" gives "42", and
// a non-integer number is reported and returns false, which makes New and Copy return false.
bool TTransJournal::NextNumber(QString* number) {
    number->clear();
    if (!Preferences::Prefs()->AutoCreateTransNumbers)
        return true;
    const QVariant newest = Db::Sql::value(m_db, QStringLiteral("select first 1 num from trans order by transid desc"));
    if (!newest.isValid()) {
        *number = QStringLiteral("1");
        return true;
    }
    const QString text = newest.toString().trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok) {
        journalError(Tr(5161, QStringLiteral("'%1' is not a valid integer value")).arg(newest.toString()));
        return false;
    }
    *number = QString::number(n + 1);
    return true;
}

bool TTransJournal::New() {
    // Refuses when the list is closed or a pending edit of the current transaction cannot be
    // posted.
    if (!m_trans.isOpen() || !POSUtils::PostIfEditing(m_current))
        return false;
    int transId = 0;
    QList<int> splitIds;
    // The number, the transaction row and both splits are made inside one RunInTransaction call. A
    // false from the body (a bad number) makes New return false without showing anything.
    const bool made = Db::RunInTransaction(m_db, QString(), [&] {
        QString number;
        if (!NextNumber(&number))
            return false;
        const int home = HomeCurrencyId();
        transId = Db::Sql::insertReturning(
                      m_db,
                      QStringLiteral("insert into trans (num, tdate, currencyid) values (:num, :tdate, :currencyid) "
                                     "returning transid"),
                      {{QStringLiteral("num"), number.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : number},
                       {QStringLiteral("tdate"), QDateTime(m_today(), QTime(0, 0))},
                       {QStringLiteral("currencyid"), home != 0 ? QVariant(home) : journalNullInt()}},
                      QStringLiteral("TRANSID"))
                      .toInt();
        // A new transaction always starts with two empty splits.
        for (int i = 0; i < 2; ++i)
            splitIds << Db::Sql::insertReturning(
                            m_db, QStringLiteral("insert into split (transid) values (:transid) returning splitid"),
                            {{kJournalTransId, transId}}, QStringLiteral("SPLITID"))
                            .toInt();
        return true;
    });
    if (!made)
        return false;
    ShowTransaction(transId);
    for (int id : std::as_const(splitIds)) {
        TSplit s;
        s.splitid = id;
        m_splits.push_back(s);
    }
    emit splitsReset();
    Recount();
    return true;
}

// The split row is inserted at once so that it has a splitid for SaveSplits' update. It is then
// appended and selected, and the totals are recounted.
bool TTransJournal::AddSplit() {
    const int transId = CurrentTransId();
    if (transId <= 0)
        return false;
    TSplit s;
    try {
        s.splitid = Db::Sql::insertReturning(
                        m_db, QStringLiteral("insert into split (transid) values (:transid) returning splitid"),
                        {{kJournalTransId, transId}}, QStringLiteral("SPLITID"))
                        .toInt();
    } catch (const Db::SqlError& e) {
        journalError(e.message());
        return false;
    }
    m_splits.push_back(s);
    m_currentSplit = static_cast<int>(m_splits.size()) - 1;
    emit splitsReset();
    Recount();
    return true;
}

bool TTransJournal::SaveSplits() {
    // Unbalanced totals only warn; the save goes on. The threshold is half the smallest money
    // unit: if MoneyPrecision returns 100, a difference of 0.005 or more warns.
    if (std::abs(m_difference) >= 0.5 / POSUtils::MoneyPrecision())
        Services::Prompt().warning(QString(), Tr(11900, QStringLiteral("Total debit does not match to total credit.")));
    struct Values {
        double tr = 0;
        double acc = 0;
    };
    std::vector<Values> values;
    // Every split is checked before anything is written, so a refusal leaves the journal as it was.
    for (const TSplit& s : m_splits) {
        if (s.accountid == 0) {
            journalError(Tr(11901, QStringLiteral("Please select an account")));
            return false;
        }
        // A non-empty debit text picks the debit side; otherwise the credit texts are read.
        const bool debit = !s.debit.isEmpty();
        const QString& trText = debit ? s.debit : s.credit;
        const QString& accText = debit ? s.accDebit : s.accCredit;
        const std::optional<double> tr = journalParsedAmount(trText);
        if (!tr) {
            journalError(journalNotAmountMessage(trText));
            return false;
        }
        Values v;
        // Credits are stored negative, so credit 30 becomes tramount -30. A home-currency split
        // copies tramount into accamount; a cross-currency split uses its own typed account amount
        // with the same sign.
        v.tr = debit ? *tr : -*tr;
        v.acc = v.tr;
        if (s.crossCurrency) {
            const std::optional<double> acc = journalParsedAmount(accText);
            if (!acc) {
                journalError(journalNotAmountMessage(accText));
                return false;
            }
            v.acc = debit ? *acc : -*acc;
        }
        values.push_back(v);
    }
    // Each split is updated by its splitid, then the transaction row is posted in the same
    // RunInTransaction call. That call's result is the save's result.
    return Db::RunInTransaction(m_db, QString(), [&] {
        for (size_t i = 0; i < m_splits.size(); ++i) {
            const TSplit& s = m_splits[i];
            Db::Sql::exec(
                m_db,
                QStringLiteral("update split set tramount=:tramount,accamount=:accamount,accountid=:accountid,"
                               "note=:note  where splitid=:splitid "),
                {{QStringLiteral("tramount"), values[i].tr},
                 {QStringLiteral("accamount"), values[i].acc},
                 {QStringLiteral("accountid"), s.accountid},
                 {QStringLiteral("note"), s.note},
                 {QStringLiteral("splitid"), s.splitid}});
        }
        // The transaction's own row goes with its splits.
        return POSUtils::PostIfEditing(m_current);
    });
}

// With no transaction selected, only the row edit is posted. Otherwise the splits are saved and
// everything is reloaded, so the view shows what the database now holds.
bool TTransJournal::Save() {
    const int transId = CurrentTransId();
    if (transId <= 0)
        return POSUtils::PostIfEditing(m_current);
    if (!SaveSplits())
        return false;
    ShowTransaction(transId);
    return true;
}

// Only an open, non-empty transaction row can be edited; an edit already under way counts as
// success.
bool TTransJournal::Edit() {
    if (CurrentTransId() <= 0 || !m_current.isOpen() || m_current.isEmpty())
        return false;
    return m_current.isEditing() || Db::RowEditor(m_current).edit();
}

bool TTransJournal::Delete() {
    const int transId = CurrentTransId();
    if (transId <= 0)
        return false;
    // A pending edit of the row is dropped, not posted.
    if (m_current.isEditing())
        m_current.cancel();
    try {
        // Its splits go with it (the foreign key cascades).
        Db::Sql::exec(m_db, QStringLiteral("delete from trans where transid=:transid"), {{kJournalTransId, transId}});
    } catch (const Db::SqlError& e) {
        journalError(e.message());
        return false;
    }
    // The list keeps its position: the same row index after the refresh, or the new last row.
    // Example: deleting row 4 of rows 0 to 4 leaves four rows and moves to row 3.
    const int row = m_trans.currentRow();
    m_quiet = true;
    try {
        m_trans.refresh();
        if (!m_trans.isEmpty())
            m_trans.moveTo(std::min(row, m_trans.recordCount() - 1));
    } catch (const Db::SqlError& e) {
        journalError(e.message());
    }
    m_quiet = false;
    LoadSplits();
    return true;
}

bool TTransJournal::DeleteSplit() {
    // A transaction keeps at least two splits. Deleting is refused when there are two or fewer
    // splits, or when no split is selected.
    if (!ValidIndex(m_currentSplit) || m_splits.size() <= 2)
        return false;
    try {
        Db::Sql::exec(m_db, QStringLiteral("delete from split where splitid=:splitid"),
                      {{QStringLiteral("splitid"), m_splits[m_currentSplit].splitid}});
    } catch (const Db::SqlError& e) {
        journalError(e.message());
        return false;
    }
    m_splits.erase(m_splits.begin() + m_currentSplit);
    m_currentSplit = -1;
    emit splitsReset();
    Recount();
    return true;
}

// Makes a new transaction with the next number, today's date, the home currency and the source's
// note. It then copies each split's account, note and amounts multiplied by sign; for example,
// sign -1 turns tramount 100 into -100, so a debit becomes a credit.
bool TTransJournal::Copy(int sign) {
    const int source = CurrentTransId();
    if (source <= 0 || !POSUtils::PostIfEditing(m_current))
        return false;
    int transId = 0;
    const bool made = Db::RunInTransaction(m_db, QString(), [&] {
        QString number;
        if (!NextNumber(&number))
            return false;
        // A missing source note is written as null.
        const QVariant note = Db::Sql::value(m_db, QStringLiteral("select note from trans where transid=:transid"),
                                             {{kJournalTransId, source}});
        const int home = HomeCurrencyId();
        transId = Db::Sql::insertReturning(
                      m_db,
                      QStringLiteral("insert into trans (num, tdate, currencyid, note) values (:num, :tdate, "
                                     ":currencyid, :note) returning transid"),
                      {{QStringLiteral("num"), number.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : number},
                       {QStringLiteral("tdate"), QDateTime(m_today(), QTime(0, 0))},
                       {QStringLiteral("currencyid"), home != 0 ? QVariant(home) : journalNullInt()},
                       {QStringLiteral("note"), note.isValid() ? note : QVariant(QMetaType(QMetaType::QString))}},
                      QStringLiteral("TRANSID"))
                      .toInt();
        QSqlQuery q = Db::Sql::select(
            m_db,
            QStringLiteral("select accountid, note, tramount, accamount from split where transid=:transid "
                           "order by splitid"),
            {{kJournalTransId, source}});
        while (q.next()) {
            // Null amounts stay null instead of becoming zero.
            auto turned = [sign](const QVariant& v) {
                return v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(sign * Db::DecimalValue(v));
            };
            Db::Sql::exec(m_db,
                          QStringLiteral("insert into split (transid,accountid,note,tramount,accamount)  values "
                                         "(:transid,:accountid,:note,:tramount,:accamount)"),
                          {{kJournalTransId, transId},
                           {QStringLiteral("accountid"), Db::FieldValue(q, QStringLiteral("ACCOUNTID"))},
                           {QStringLiteral("note"), Db::FieldValue(q, QStringLiteral("NOTE"))},
                           {QStringLiteral("tramount"), turned(Db::FieldValue(q, QStringLiteral("TRAMOUNT")))},
                           {QStringLiteral("accamount"), turned(Db::FieldValue(q, QStringLiteral("ACCAMOUNT")))}});
        }
        return true;
    });
    if (!made)
        return false;
    ShowTransaction(transId);
    return true;
}

// Typing on one side clears both texts of the other side, so a split never holds a debit and a
// credit at once. Rate and Note keys change nothing and emit nothing.
void TTransJournal::KeyPressed(int index, SplitField field) {
    if (!ValidIndex(index))
        return;
    TSplit& s = m_splits[index];
    if (field == SplitField::Debit || field == SplitField::AccDebit) {
        s.credit.clear();
        s.accCredit.clear();
    } else if (field == SplitField::Credit || field == SplitField::AccCredit) {
        s.debit.clear();
        s.accDebit.clear();
    } else {
        return;
    }
    emit splitChanged(index);
}

// Stores the raw text without parsing or any signal; conversion and totals are left to Convert and
// KeyReleased.
void TTransJournal::SetText(int index, SplitField field, const QString& text) {
    if (!ValidIndex(index))
        return;
    TSplit& s = m_splits[index];
    switch (field) {
    case SplitField::Debit: s.debit = text; break;
    case SplitField::Credit: s.credit = text; break;
    case SplitField::AccDebit: s.accDebit = text; break;
    case SplitField::AccCredit: s.accCredit = text; break;
    case SplitField::Rate: s.rate = text; break;
    case SplitField::Note: s.note = text; break;
    }
}

// Only for cross-currency splits: it recomputes the same side's other text from the typed one
// using the split's rate. Example: with rate 1.25, debit 50 sets accDebit 40, and accDebit 40 sets
// debit 50. Emptying a text empties its twin; unparsable text leaves the twin unchanged.
void TTransJournal::Convert(int index, SplitField field) {
    TSplit& s = m_splits[index];
    if (!s.crossCurrency)
        return;
    bool ok = true;
    const double rate = ParseRate(s.rate, &ok);
    if (!ok) {
        journalError(RateNotNumberMessage(s.rate));
        return;
    }
    if (rate == 0)
        return; // without a rate the amounts stay as typed
    auto follow = [](const QString& from, QString& to, auto op) {
        if (from.isEmpty()) {
            to.clear();
            return;
        }
        if (const std::optional<double> v = journalParsedAmount(from))
            to = journalAmountText(op(*v));
    };
    const auto toAccount = [rate](double v) { return v / rate; };
    const auto toHome = [rate](double v) { return v * rate; };
    switch (field) {
    case SplitField::Debit: follow(s.debit, s.accDebit, toAccount); break;
    case SplitField::AccDebit: follow(s.accDebit, s.debit, toHome); break;
    case SplitField::Credit: follow(s.credit, s.accCredit, toAccount); break;
    case SplitField::AccCredit: follow(s.accCredit, s.credit, toHome); break;
    default: return;
    }
    emit splitChanged(index);
}

// Only amount fields convert and recount; a Rate or Note key release does nothing here.
void TTransJournal::KeyReleased(int index, SplitField field) {
    if (!ValidIndex(index) || !journalIsAmountField(field))
        return;
    Convert(index, field);
    Recount();
}

// Choosing an account decides cross-currency mode. For a foreign account, the rate for TransDate
// is fetched and the account-side text is derived from the typed side. Example: rate 1.25 with
// debit 50 gives accDebit 40.
void TTransJournal::SetAccount(int index, int accountId) {
    if (!ValidIndex(index))
        return;
    TSplit& s = m_splits[index];
    s.accountid = accountId;
    const auto it = m_accountCurrency.constFind(accountId);
    // An account without a currency is kept as one in the home currency.
    s.crossCurrency = it != m_accountCurrency.constEnd() && it->currencyid != HomeCurrencyId();
    if (s.crossCurrency) {
        s.currencyCode = it->code;
        double rate = 0;
        try {
            rate = ExchangeRate(m_db, it->currencyid, HomeCurrencyId(), TransDate());
        } catch (const Db::SqlError& e) {
            journalError(e.message());
        }
        if (rate != 0) {
            s.rate = FormatRate(rate);
            if (!s.debit.isEmpty()) {
                if (const std::optional<double> v = journalParsedAmount(s.debit))
                    s.accDebit = journalAmountText(*v / rate);
            } else if (!s.credit.isEmpty()) {
                if (const std::optional<double> v = journalParsedAmount(s.credit))
                    s.accCredit = journalAmountText(*v / rate);
            }
        } else {
            // A failed or zero rate clears the rate text and leaves the amounts as they were.
            s.rate.clear();
        }
    }
    emit splitChanged(index);
}

// Puts the absolute current difference on the given side of one split, after clearing its other
// side. Only Debit and Credit fields are accepted. Example: with debits 150, credits 100 and an
// empty split, taking Credit writes 50, and the difference drops to zero.
void TTransJournal::TakeDifference(int index, SplitField field) {
    if (!ValidIndex(index) || (field != SplitField::Debit && field != SplitField::Credit))
        return;
    KeyPressed(index, field);
    SetText(index, field, journalAmountText(std::abs(m_difference)));
    Convert(index, field);
    emit splitChanged(index);
    Recount();
}

// Sums the parsed texts; a split with debit text counts only as a debit, and unparsable text
// counts as zero. The totals and the difference are rounded, and the difference is debit minus
// credit, positive when debits are larger.
void TTransJournal::Recount() {
    double debit = 0;
    double credit = 0;
    for (const TSplit& s : m_splits) {
        if (!s.debit.isEmpty())
            debit += journalParsedAmount(s.debit).value_or(0);
        else
            credit += journalParsedAmount(s.credit).value_or(0);
    }
    m_totalDebit = POSUtils::RoundMoney(debit);
    m_totalCredit = POSUtils::RoundMoney(credit);
    m_difference = POSUtils::RoundMoney(m_totalDebit - m_totalCredit);
    emit totalsChanged();
}

} // namespace Accounting
