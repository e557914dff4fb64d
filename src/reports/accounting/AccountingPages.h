/*
 * Declares the two accounting pages as QWidgets. TfrmAccounts works on its own
 * Accounting::TAccountList. TfrmCurrencies works on its own Accounting::TRateList and on a
 * currency data set that the caller passes in by reference. Button handlers are public methods and
 * the child widgets are public pointers, so code can drive a page directly instead of through
 * clicks. TfrmAccounts asks its Delete question through a replaceable function, and
 * AccountingPages::RegisterPages is declared for the pages named Accounts and Currencies.
 */
#pragma once
// Accounting > Accounts... and Accounting > Currencies...: the chart of accounts with each account's
// type, parent and currency; the currencies with their exchange rates by date. Both are main-window
// pages made on first use and kept.

#include "reports/accounting/AccountLists.h"

#include <QWidget>

#include <functional>

class DataModule;
class QLabel;
class QLineEdit;
class TDBDateTimePicker;
class TDBDropDownList;
class TVelmorButton;
class TVelmorDBGrid;

namespace DbControls {
class TDBEdit;
class TDBLookupComboBox;
} // namespace DbControls

class TfrmAccounts : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmAccounts")
public:
    explicit TfrmAccounts(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmAccounts() override;

    // The list is a member of the page, so the returned reference is good only while the page
    // exists.
    Accounting::TAccountList& List() { return m_list; }
    // The Delete question; replaced by tests. The default is a warning box with Yes and No.
    void SetConfirm(std::function<bool(const QString&)> confirm) { m_confirm = std::move(confirm); }

    void btnAccountAddClick();
    void btnAccountEditClick();
    void btnAccountSaveClick();
    void actDelAccountExecute();
    void btnClearParentIdClick();
    void lstAccountsUpdate();

    TVelmorDBGrid* grdAccount;
    TDBDropDownList* cbxAccType;
    DbControls::TDBLookupComboBox* cbxParentAccount;
    TVelmorButton* btnClearParentId;
    DbControls::TDBLookupComboBox* cbxCurrency;
    DbControls::TDBEdit* edtName;
    TVelmorButton* btnAccountAdd;
    TVelmorButton* btnAccountSave;
    TVelmorButton* btnAccountEdit;
    TVelmorButton* btnAccountDelete;
    TVelmorButton* btnHelp;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveLayout();

    Accounting::TAccountList m_list;
    std::function<bool(const QString&)> m_confirm;
};

class TfrmCurrencies : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmCurrencies")
public:
    TfrmCurrencies(Db::Database& db, Db::DataSet& currencies, QWidget* parent = nullptr);
    ~TfrmCurrencies() override;

    // The same lifetime rule as List applies: the rate list is a member, so the reference lives
    // only as long as the page.
    Accounting::TRateList& Rates() { return m_rates; }

    void btnCurrencyAddClick();
    void btnCurrencyEditClick();
    void btnCurrencySaveClick();
    void btnCurrencyDeleteClick();
    void btnRateAddClick();
    void btnRateSaveClick();
    void btnRateDeleteClick();

    TVelmorDBGrid* grdCurrencies;
    DbControls::TDBEdit* edtCode;
    DbControls::TDBEdit* edtSymbol;
    TVelmorButton* btnCurrencyAdd;
    TVelmorButton* btnCurrencySave;
    TVelmorButton* btnCurrencyEdit;
    TVelmorButton* btnCurrencyDelete;
    TVelmorButton* btnHelp;
    QLabel* lblExRates;
    TVelmorDBGrid* grdExRates;
    TDBDateTimePicker* dtpRateDate;
    DbControls::TDBLookupComboBox* cbxRateCurrency;
    QLineEdit* edtRate;
    TVelmorButton* btnRateAdd;
    TVelmorButton* btnRateSave;
    TVelmorButton* btnRateDelete;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveLayout();
    void ShowRate();
    void UpdateCommands();

    // Bound once in the constructor to the caller's data set. The page never owns it, so the
    // caller must keep it alive for as long as the page exists.
    Db::DataSet& m_currencies;
    Accounting::TRateList m_rates;
};

namespace AccountingPages {
// Pages "Accounts" and "Currencies".
void RegisterPages();
} // namespace AccountingPages
