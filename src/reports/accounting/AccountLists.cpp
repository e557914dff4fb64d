/*
 * Keeps the chart of accounts and the exchange-rate list as DataSets with hooks that fill in new
 * rows and guard deletes, and offers the commands the pages call. Show loads the home currency
 * before it opens a list, so the new-row hooks that read HomeCurrencyId see the current value. The
 * rate list is a detail of the caller's currencies DataSet: its query takes :currencyid, and each
 * new rate copies currencyid from the current currency. Deleting an account or a currency first
 * runs reference queries, and the delete is refused through the prompt while any row still points
 * at the record.
 */
#include "reports/accounting/AccountLists.h"

#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/state/AccountingContext.h"
#include "core/text/Tr.h"
#include "reports/accounting/Accounting.h"

#include <QDate>

namespace Accounting {

namespace {
// With no home currency (id 0) this returns a typed null, so the new account's currencyid is
// stored empty rather than as 0.
QVariant homeCurrencyOrNull() {
    const int home = HomeCurrencyId();
    return home != 0 ? QVariant(home) : QVariant(QMetaType(QMetaType::Int));
}

// An open list is read again only when no row is being edited, so a pending edit is never thrown
// away. A database error is shown through the prompt and gives false.
bool openOrRefresh(Db::DataSet& ds) {
    try {
        if (!ds.isOpen())
            ds.open();
        else if (!ds.isEditing())
            ds.refresh();
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}
} // namespace

TAccountList::TAccountList(Db::Database& db) : m_data(db, QStringLiteral("qryAccounts")) {
    m_data.setSql(QStringLiteral("select * from Account order by accountid"));
    m_data.setTable(QStringLiteral("Account"), QStringLiteral("accountid"), QStringLiteral("GEN_ACCOUNT_ID"));
    m_data.setDisplayLabel(QStringLiteral("accountid"), QStringLiteral("Number"));
    m_data.setDisplayLabel(QStringLiteral("name"), QStringLiteral("Name"));
    Db::DataSetHooks hooks;
    // New rows start as Asset (0) in the home currency, which Show loaded before it opened the
    // list.
    hooks.newRecord = [](Db::DataSet& ds) {
        ds.setValue(QStringLiteral("acctype"), Asset);
        ds.setValue(QStringLiteral("currencyid"), homeCurrencyOrNull());
    };
    // Checked again when the row is deleted: the question may stay open while another till posts.
    hooks.beforeDelete = [this](Db::DataSet&) { return DeleteRefusal(); };
    // The link is kept in m_links, so it lives as long as the list.
    m_links.push_back(m_data.attachHooks(std::move(hooks)));
}

void TAccountList::Show() {
    try {
        LoadHomeCurrency(m_data.database());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    openOrRefresh(m_data);
}

void TAccountList::Hide() {
    if (!m_data.isOpen())
        return;
    // The list is closed only when the pending edit posts. A failed post leaves the list open and
    // keeps the edit.
    if (POSUtils::PostIfEditing(m_data))
        m_data.close();
}

bool TAccountList::Add() {
    // Appending needs an open list, and any pending edit is posted first. The chain stops at the
    // first step that fails.
    return m_data.isOpen() && POSUtils::PostIfEditing(m_data) && Db::RowEditor(m_data).append();
}

bool TAccountList::Edit() { return HasRows() && Db::RowEditor(m_data).edit(); }

bool TAccountList::Save() { return POSUtils::PostIfEditing(m_data); }

QString TAccountList::DeleteQuestion() const {
    return Tr(10402, QStringLiteral("Are you sure you want to delete account")) + QStringLiteral(" \"") +
           m_data.value(QStringLiteral("name")).toString().trimmed() + QStringLiteral("\"?");
}

QString TAccountList::DeleteRefusal() const {
    // A null id, such as that of a row not yet stored, cannot be referred to, so there is nothing
    // to check.
    const QVariant id = m_data.value(QStringLiteral("accountid"));
    if (id.isNull() || !id.isValid())
        return QString();
    // Nothing in the schema ties splits and child accounts to their account: a deleted account would
    // leave them pointing at nothing, and their amounts would drop out of every total.
    Db::Database& db = m_data.database();
    const QString name = m_data.value(QStringLiteral("name")).toString().trimmed();
    // Each query asks for at most one row, and a valid value means at least one reference exists.
    // Splits are checked before child accounts, so an account with both is refused because of its
    // splits.
    if (Db::Sql::value(db, QStringLiteral("select first 1 1 from split where accountid=?"), {id}).isValid())
        return Tr(5995, QStringLiteral("The account \"%1\" cannot be deleted: transactions have splits on it."))
            .arg(name);
    if (Db::Sql::value(db, QStringLiteral("select first 1 1 from account where parentaccountid=?"), {id}).isValid())
        return Tr(5996, QStringLiteral("The account \"%1\" cannot be deleted: other accounts are under it.")).arg(name);
    return QString();
}

bool TAccountList::Delete(const std::function<bool(const QString&)>& confirm) {
    if (!HasRows())
        return false;
    // A row that is still being inserted was never stored, so it is cancelled without a check or a
    // question.
    if (m_data.state() == Db::DataSet::State::Insert) {
        m_data.cancel();
        return true;
    }
    // Said before the question, so nobody confirms a delete that cannot happen.
    QString refusal;
    try {
        refusal = DeleteRefusal();
    } catch (const Db::SqlError& e) {
        // A failed check counts as a refusal, so the account is not deleted when its references
        // could not be read.
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Services::Prompt().error(QString(), refusal);
        return false;
    }
    if (!confirm(DeleteQuestion()))
        return false;
    return Db::RowEditor(m_data).remove();
}

bool TAccountList::ClearParent() {
    if (!HasRows())
        return false;
    Db::RowEditor row(m_data);
    // Edit mode is entered only when the row is not already being edited. The parent is set to a
    // typed null and posted in the same call, and a failure at any step stops the steps after it.
    return (m_data.isEditing() || row.edit()) &&
           row.setValue(QStringLiteral("parentaccountid"), QVariant(QMetaType(QMetaType::Int))) && row.post();
}

// The cast is there because isEmpty is not const on DataSet. A closed list counts as having no
// rows.
bool TAccountList::HasRows() const { return m_data.isOpen() && !const_cast<Db::DataSet&>(m_data).isEmpty(); }

TRateList::TRateList(Db::Database& db, Db::DataSet& currencies)
    : m_currencies(currencies), m_lookup(db, QStringLiteral("qryCurrencyLookup")),
      m_data(db, QStringLiteral("qryExRates")) {
    m_lookup.setSql(QStringLiteral("select currencyid, code from currency order by currencyid"));
    // Linked to currencies through setMaster below, so the rates shown are those of the current
    // currency.
    m_data.setSql(QStringLiteral("select * from exrate where fromcurrencyid=:currencyid order by edate desc"));
    m_data.setTable(QStringLiteral("ExRate"), QStringLiteral("exrateid"), QStringLiteral("GEN_EXRATE_ID"));
    m_data.setMaster(&currencies);
    // tocurrency shows the code from m_lookup for the row's tocurrencyid, and Show opens m_lookup.
    m_data.addLookupField(QStringLiteral("tocurrency"), QStringLiteral("tocurrencyid"), &m_lookup,
                          QStringLiteral("currencyid"), QStringLiteral("code"));
    m_data.setDisplayLabel(QStringLiteral("edate"), QStringLiteral("Date"));
    m_data.setDisplayLabel(QStringLiteral("tocurrency"), QStringLiteral("Currency"));
    m_data.setDisplayLabel(QStringLiteral("rate"), QStringLiteral("Rate"));
    Db::DisplayRule rate;
    rate.text = [](const QVariant& v) {
        return v.isNull() || !v.isValid() ? QString() : FormatRate(Db::DecimalValue(v));
    };
    m_data.setDisplay(QStringLiteral("rate"), rate);
    m_data.setDisplayFormat(QStringLiteral("edate"), QStringLiteral("yyyy-MM-dd"));
    Db::DataSetHooks hooks;
    hooks.newRecord = [this](Db::DataSet& ds) {
        ds.setValue(QStringLiteral("fromcurrencyid"), m_currencies.value(QStringLiteral("currencyid")));
        // The date is today at midnight. tocurrencyid is filled in only when a home currency
        // exists; otherwise the user chooses it.
        ds.setValue(QStringLiteral("edate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (HomeCurrencyId() != 0)
            ds.setValue(QStringLiteral("tocurrencyid"), HomeCurrencyId());
    };
    m_links.push_back(m_data.attachHooks(std::move(hooks)));
}

void TRateList::Show() {
    try {
        LoadHomeCurrency(m_data.database());
        if (m_lookup.isOpen())
            m_lookup.refresh();
        else
            m_lookup.open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    openOrRefresh(m_data);
}

bool TRateList::Add() {
    // A rate needs a current currency. Pending edits on both lists are posted before the new row,
    // and a closed rate list is opened first.
    if (!m_currencies.isOpen() || m_currencies.isEmpty() || !POSUtils::PostIfEditing(m_currencies) ||
        !POSUtils::PostIfEditing(m_data))
        return false;
    if (!m_data.isOpen() && !openOrRefresh(m_data))
        return false;
    return Db::RowEditor(m_data).insert();
}

bool TRateList::Save() { return POSUtils::PostIfEditing(m_data); }

bool TRateList::Delete() {
    if (!m_data.isOpen() || m_data.isEmpty())
        return false;
    return Db::RowEditor(m_data).remove();
}

bool TRateList::SetRateText(const QString& text) {
    if (!m_data.isOpen() || m_data.isEmpty())
        return false;
    bool ok = false;
    const double rate = ParseRate(text, &ok);
    if (!ok) {
        Services::Prompt().error(QString(), RateNotNumberMessage(text));
        return false;
    }
    Db::RowEditor row(m_data);
    // The rate is set on the row but not posted; Save stores it. An empty text sets 0.
    return (m_data.isEditing() || row.edit()) && row.setValue(QStringLiteral("rate"), rate);
}

QString CurrencyDeleteRefusal(Db::DataSet& currencies) {
    const QVariant id = currencies.value(QStringLiteral("currencyid"));
    if (id.isNull() || !id.isValid())
        return QString();
    // Accounts and transactions name their currency without a foreign key: once it is gone their
    // amounts would silently count as the home currency's.
    Db::Database& db = currencies.database();
    // Either reference is enough to refuse, and the message names the currency by its code.
    if (Db::Sql::value(db, QStringLiteral("select first 1 1 from account where currencyid=?"), {id}).isValid() ||
        Db::Sql::value(db, QStringLiteral("select first 1 1 from trans where currencyid=?"), {id}).isValid())
        return Tr(5997, QStringLiteral("The currency \"%1\" cannot be deleted: accounts or transactions are kept "
                                       "in it."))
            .arg(currencies.value(QStringLiteral("code")).toString().trimmed());
    return QString();
}

bool DeleteCurrency(Db::DataSet& currencies) {
    if (!currencies.isOpen() || currencies.isEmpty())
        return false;
    // A currency that is still being inserted is not stored yet, so nothing can refer to it and
    // the check is skipped.
    if (currencies.state() != Db::DataSet::State::Insert) {
        QString refusal;
        try {
            refusal = CurrencyDeleteRefusal(currencies);
        } catch (const Db::SqlError& e) {
            // A failed check refuses the delete, as it does for accounts.
            refusal = e.message();
        }
        if (!refusal.isEmpty()) {
            Services::Prompt().error(QString(), refusal);
            return false;
        }
    }
    return Db::RowEditor(currencies).remove();
}

} // namespace Accounting
