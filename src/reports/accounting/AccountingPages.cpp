/*
 * Builds the Accounts and Currencies pages as widgets over the lists of AccountLists and registers
 * both with the page registry. Each page has a grid and a form whose data-aware fields edit the
 * current row, plus buttons that call the list's commands and are enabled or disabled as rows
 * appear or go. Showing a page opens its lists and reloads the lookup combos, and hiding the
 * Accounts page posts and closes its list. Grid column layouts are read from the configuration
 * file when the grids are built, and written back on each resize, each title-menu action and on
 * destruction.
 */
#include "reports/accounting/AccountingPages.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/text/Tr.h"
#include "reports/accounting/Accounting.h"
#include "reports/accounting/TransJournalPage.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

const QString kHelpKey = QStringLiteral("accounting");

// Every page button gets the same 100 x 40 size and is added to the given row in call order.
TVelmorButton* pageButton(QWidget* parent, QHBoxLayout* row, const char* name, int textId, const char* english) {
    TVelmorButton* b = MakeTextButton(parent, QString::fromLatin1(name), textId, QString::fromLatin1(english));
    b->setFixedSize(100, 40);
    row->addWidget(b);
    return b;
}

// Columns start at 130 pixels and then give way to any layout kept under section in the
// configuration file. Only whole single rows can be selected.
TVelmorDBGrid* pageGrid(QWidget* parent, const char* name, Db::DataSet& data, const QStringList& fields,
                        const QString& section) {
    auto* g = new TVelmorDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetColumnFields(fields);
    for (int c = 0; c < fields.size(); ++c)
        g->SetColumnWidth(c, 130);
    g->SetDataSet(&data);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->LoadGridLayout(POSUtils::ConfigIni(), section);
    VelmorDBGrid::LinkCurrentRow(g);
    return g;
}

QLabel* fieldLabel(QWidget* parent, const char* name, int textId, const char* english) {
    // A textId of 0 shows the English text untranslated. The tag is set in either case for the
    // form translator.
    auto* l = new QLabel(textId > 0 ? Tr(textId, QString::fromLatin1(english)) : QString::fromLatin1(english), parent);
    l->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(l, textId);
    return l;
}

bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---- Accounts

TfrmAccounts::TfrmAccounts(Db::Database& db, QWidget* parent) : QWidget(parent), m_list(db) {
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(QStringLiteral("Accounts"));
    Db::DataSet& data = m_list.Data();

    grdAccount = pageGrid(this, "grdAccount", data, {QStringLiteral("accountid"), QStringLiteral("name")},
                          QStringLiteral("Accounts"));
    // Column 0 is accountid, which the grid keeps as a field but hides.
    grdAccount->SetColumnVisible(0, false);
    grdAccount->SetColumnWidth(1, 320);
    grdAccount->LoadGridLayout(POSUtils::ConfigIni(), QStringLiteral("Accounts")); // a kept width wins
    // Cells are never edited in place; the fields of the detail form edit the current account.
    grdAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAccount->installEventFilter(this);

    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("pnlAccount"));
    auto* form = new QFormLayout(detail);
    cbxAccType = new TDBDropDownList(detail);
    cbxAccType->setObjectName(QStringLiteral("cbxAccType"));
    // The names come in type order, which matches the AccountType values Asset 0 to Expense 4 kept
    // in acctype.
    cbxAccType->addItems(Accounting::AccountTypeNames());
    cbxAccType->SetDataSource(&data);
    cbxAccType->SetDataField(QStringLiteral("acctype"));
    form->addRow(fieldLabel(detail, "lblAccType", 0, "Type:"), cbxAccType);

    cbxParentAccount = new DbControls::TDBLookupComboBox(detail);
    cbxParentAccount->setObjectName(QStringLiteral("cbxParentAccount"));
    // The parent list is read here once and reloaded after accounts are added, saved or deleted
    // and when the page is shown, so new and renamed accounts show up.
    cbxParentAccount->SetList(db, QStringLiteral("select accountid, name from account order by name"),
                              QStringLiteral("ACCOUNTID"), QStringLiteral("NAME"));
    cbxParentAccount->DataLink()->SetDataSource(&data);
    cbxParentAccount->DataLink()->SetDataField(QStringLiteral("parentaccountid"));
    // Clear stores a null parent at once through ClearParent, which makes the account a top-level
    // one again.
    btnClearParentId = MakeTextButton(detail, QStringLiteral("btnClearParentId"), 0, QStringLiteral("Clear"));
    btnClearParentId->setFixedSize(70, 32);
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(cbxParentAccount, 1);
    parentRow->addWidget(btnClearParentId);
    form->addRow(fieldLabel(detail, "lblParentAccount", 851, "Parent account:"), parentRow);

    cbxCurrency = new DbControls::TDBLookupComboBox(detail);
    cbxCurrency->setObjectName(QStringLiteral("cbxCurrency"));
    cbxCurrency->SetList(db, QStringLiteral("select currencyid, code from currency order by currencyid"),
                         QStringLiteral("CURRENCYID"), QStringLiteral("CODE"));
    cbxCurrency->DataLink()->SetDataSource(&data);
    cbxCurrency->DataLink()->SetDataField(QStringLiteral("currencyid"));
    form->addRow(fieldLabel(detail, "lblCurrency", 0, "Currency:"), cbxCurrency);

    edtName = new DbControls::TDBEdit(detail);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->DataLink()->SetDataSource(&data);
    edtName->DataLink()->SetDataField(QStringLiteral("name"));
    TouchPanel::OpenOnTouch(edtName);
    form->addRow(fieldLabel(detail, "lblName", 0, "Name:"), edtName);

    auto* buttons = new QHBoxLayout;
    btnAccountAdd = pageButton(this, buttons, "btnAccountAdd", 51, "Add");
    btnAccountSave = pageButton(this, buttons, "btnAccountSave", 41, "Save");
    btnAccountEdit = pageButton(this, buttons, "btnAccountEdit", 52, "Edit");
    btnAccountDelete = pageButton(this, buttons, "btnAccountDelete", 53, "Delete");
    btnHelp = pageButton(this, buttons, "btnHelp", 4, "Help");
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(grdAccount, 1);
    top->addWidget(detail, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top, 1);
    page->addLayout(buttons);

    connect(btnAccountAdd, &TVelmorButton::clicked, this, &TfrmAccounts::btnAccountAddClick);
    connect(btnAccountEdit, &TVelmorButton::clicked, this, &TfrmAccounts::btnAccountEditClick);
    connect(btnAccountSave, &TVelmorButton::clicked, this, &TfrmAccounts::btnAccountSaveClick);
    connect(btnAccountDelete, &TVelmorButton::clicked, this, &TfrmAccounts::actDelAccountExecute);
    connect(btnClearParentId, &TVelmorButton::clicked, this, &TfrmAccounts::btnClearParentIdClick);
    connect(btnHelp, &TVelmorButton::clicked, this, [] { POSUtils::OpenHelpPage(kHelpKey); });
    // Opening and closing the list and changes to its rows update Edit and Delete to match whether
    // any row is left.
    connect(&data, &Db::DataSet::resetDone, this, [this] { lstAccountsUpdate(); });
    connect(&data, &Db::DataSet::rowsInserted, this, [this] { lstAccountsUpdate(); });
    connect(&data, &Db::DataSet::rowsRemoved, this, [this] { lstAccountsUpdate(); });
    // Each column resize and each title-menu choice writes the layout at once, not only when the
    // page is destroyed.
    connect(grdAccount->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
    connect(grdAccount->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
    // Run once here so the buttons match the list, which is still closed, so Edit and Delete start
    // disabled.
    lstAccountsUpdate();
}

TfrmAccounts::~TfrmAccounts() { SaveLayout(); }

void TfrmAccounts::SaveLayout() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        grdAccount->SaveGridLayout(ini, QStringLiteral("Accounts"));
}

void TfrmAccounts::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The lookup combos are reloaded after the list opens, because accounts and currencies may
    // have changed while the page was hidden.
    m_list.Show();
    cbxParentAccount->Reload();
    cbxCurrency->Reload();
    lstAccountsUpdate();
}

void TfrmAccounts::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Hide posts any pending edit and closes the list, after which HasRows is false and the
    // buttons are disabled, unless the post failed.
    m_list.Hide();
    lstAccountsUpdate();
}

// Enter in the grid, and leaving it, keep a pending edit.
bool TfrmAccounts::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on to the base filter, so the grid still handles the key or the
    // focus change.
    if (watched == grdAccount && (isEnter(event) || event->type() == QEvent::FocusOut))
        m_list.Save();
    return QWidget::eventFilter(watched, event);
}

void TfrmAccounts::lstAccountsUpdate() {
    const bool rows = m_list.HasRows();
    btnAccountEdit->setEnabled(rows);
    btnAccountDelete->setEnabled(rows);
}

void TfrmAccounts::btnAccountAddClick() {
    // Only a successful append reloads the parent list and moves the cursor to Name.
    if (m_list.Add()) {
        cbxParentAccount->Reload();
        edtName->setFocus();
    }
}

void TfrmAccounts::btnAccountEditClick() {
    if (m_list.Edit())
        edtName->setFocus();
}

void TfrmAccounts::btnAccountSaveClick() {
    // Only a successful post reloads the parent list, so a new or renamed account is offered as a
    // parent.
    if (m_list.Save())
        cbxParentAccount->Reload();
}

void TfrmAccounts::actDelAccountExecute() {
    // A function set in m_confirm takes the place of the Yes/No warning box. Delete shows any
    // refusal itself before asking anything.
    auto confirm = m_confirm ? m_confirm : [this](const QString& question) {
        return QMessageBox::warning(this, Tr(62, QStringLiteral("Warning")), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    if (m_list.Delete(confirm))
        cbxParentAccount->Reload();
    // The buttons are updated whether or not a delete happened, since a cancelled insert also
    // takes a row away.
    lstAccountsUpdate();
}

void TfrmAccounts::btnClearParentIdClick() { m_list.ClearParent(); }

// ---- Currencies

TfrmCurrencies::TfrmCurrencies(Db::Database& db, Db::DataSet& currencies, QWidget* parent)
    : QWidget(parent), m_currencies(currencies), m_rates(db, currencies) {
    setObjectName(QStringLiteral("frmCurrencies"));
    setWindowTitle(QStringLiteral("Currencies"));
    currencies.setDisplayLabel(QStringLiteral("code"), QStringLiteral("Code"));
    currencies.setDisplayLabel(QStringLiteral("currsymbol"), QStringLiteral("Symbol"));

    grdCurrencies = pageGrid(this, "grdCurrencies", currencies, {QStringLiteral("code"), QStringLiteral("currsymbol")},
                             QStringLiteral("Currencies"));
    // As on the Accounts page, the current currency is edited through the fields below, not in the
    // grid cells.
    grdCurrencies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCurrencies->installEventFilter(this);
    // The current currency is typed in the fields under its list.
    auto* currencyForm = new QFormLayout;
    edtCode = new DbControls::TDBEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->DataLink()->SetDataSource(&currencies);
    edtCode->DataLink()->SetDataField(QStringLiteral("code"));
    TouchPanel::OpenOnTouch(edtCode);
    currencyForm->addRow(fieldLabel(this, "lblCode", 0, "Code"), edtCode);
    edtSymbol = new DbControls::TDBEdit(this);
    edtSymbol->setObjectName(QStringLiteral("edtSymbol"));
    edtSymbol->DataLink()->SetDataSource(&currencies);
    edtSymbol->DataLink()->SetDataField(QStringLiteral("currsymbol"));
    TouchPanel::OpenOnTouch(edtSymbol);
    currencyForm->addRow(fieldLabel(this, "lblSymbol", 0, "Symbol"), edtSymbol);
    // Return in either field saves the currency, just like the Save button.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtCode), static_cast<QLineEdit*>(edtSymbol)})
        connect(e, &QLineEdit::returnPressed, this, [this] { btnCurrencySaveClick(); });
    auto* currencyButtons = new QHBoxLayout;
    btnCurrencyAdd = pageButton(this, currencyButtons, "btnCurrencyAdd", 51, "Add");
    btnCurrencySave = pageButton(this, currencyButtons, "btnCurrencySave", 41, "Save");
    btnCurrencyEdit = pageButton(this, currencyButtons, "btnCurrencyEdit", 52, "Edit");
    btnCurrencyDelete = pageButton(this, currencyButtons, "btnCurrencyDelete", 53, "Delete");
    btnHelp = pageButton(this, currencyButtons, "btnHelp", 4, "Help");
    currencyButtons->addStretch(1);

    auto* ratesPanel = new QWidget(this);
    ratesPanel->setObjectName(QStringLiteral("pnlExRates"));
    lblExRates = fieldLabel(ratesPanel, "lblExRates", 0, "Exchange Rates:");
    Db::DataSet& rates = m_rates.Data();
    grdExRates = pageGrid(ratesPanel, "grdExRates", rates,
                          {QStringLiteral("edate"), QStringLiteral("tocurrency"), QStringLiteral("rate")},
                          QStringLiteral("ExRates"));
    grdExRates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A rate is typed in the fields under its list: a date picker, the currency by code, the rate.
    auto* rateForm = new QFormLayout;
    dtpRateDate = new TDBDateTimePicker(ratesPanel);
    dtpRateDate->setObjectName(QStringLiteral("dtpRateDate"));
    dtpRateDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpRateDate->setCalendarPopup(true);
    dtpRateDate->SetDataSource(&rates);
    dtpRateDate->SetDataField(QStringLiteral("edate"));
    rateForm->addRow(fieldLabel(ratesPanel, "lblRateDate", 0, "Date"), dtpRateDate);
    cbxRateCurrency = new DbControls::TDBLookupComboBox(ratesPanel);
    cbxRateCurrency->setObjectName(QStringLiteral("cbxRateCurrency"));
    cbxRateCurrency->SetList(db, QStringLiteral("select currencyid, code from currency order by currencyid"),
                             QStringLiteral("CURRENCYID"), QStringLiteral("CODE"));
    cbxRateCurrency->DataLink()->SetDataSource(&rates);
    cbxRateCurrency->DataLink()->SetDataField(QStringLiteral("tocurrencyid"));
    rateForm->addRow(fieldLabel(ratesPanel, "lblRateCurrency", 0, "Currency"), cbxRateCurrency);
    // The rate field is a plain line edit that is not bound to the data. Typed text goes through
    // SetRateText, which reads it in the system locale, and ShowRate writes the stored rate back
    // as text.
    edtRate = new QLineEdit(ratesPanel);
    edtRate->setObjectName(QStringLiteral("edtRate"));
    TouchPanel::OpenOnTouch(edtRate);
    rateForm->addRow(fieldLabel(ratesPanel, "lblRate", 0, "Rate"), edtRate);
    auto* rateButtons = new QHBoxLayout;
    btnRateAdd = pageButton(ratesPanel, rateButtons, "btnRateAdd", 51, "Add");
    btnRateSave = pageButton(ratesPanel, rateButtons, "btnRateSave", 41, "Save");
    btnRateDelete = pageButton(ratesPanel, rateButtons, "btnRateDelete", 53, "Delete");
    rateButtons->addStretch(1);
    auto* ratesLayout = new QVBoxLayout(ratesPanel);
    ratesLayout->setContentsMargins(0, 0, 0, 0);
    ratesLayout->addWidget(lblExRates);
    ratesLayout->addWidget(grdExRates, 1);
    ratesLayout->addLayout(rateForm);
    ratesLayout->addLayout(rateButtons);

    auto* left = new QVBoxLayout;
    left->addWidget(grdCurrencies, 1);
    left->addLayout(currencyForm);
    left->addLayout(currencyButtons);
    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 1);
    page->addWidget(ratesPanel, 1);

    connect(btnCurrencyAdd, &TVelmorButton::clicked, this, &TfrmCurrencies::btnCurrencyAddClick);
    connect(btnCurrencyEdit, &TVelmorButton::clicked, this, &TfrmCurrencies::btnCurrencyEditClick);
    connect(btnCurrencySave, &TVelmorButton::clicked, this, &TfrmCurrencies::btnCurrencySaveClick);
    connect(btnCurrencyDelete, &TVelmorButton::clicked, this, &TfrmCurrencies::btnCurrencyDeleteClick);
    connect(btnRateAdd, &TVelmorButton::clicked, this, &TfrmCurrencies::btnRateAddClick);
    connect(btnRateSave, &TVelmorButton::clicked, this, &TfrmCurrencies::btnRateSaveClick);
    connect(btnRateDelete, &TVelmorButton::clicked, this, &TfrmCurrencies::btnRateDeleteClick);
    connect(btnHelp, &TVelmorButton::clicked, this, [] { POSUtils::OpenHelpPage(kHelpKey); });
    // Only text the user changed is applied. The modified flag is cleared afterwards so the same
    // text is not applied again at the next editingFinished.
    connect(edtRate, &QLineEdit::editingFinished, this, [this] {
        if (edtRate->isModified() && !m_rates.SetRateText(edtRate->text()))
            ShowRate();
        edtRate->setModified(false);
    });
    // Any move, insert, removal, reset or state change of the rates refreshes both the rate text
    // and the buttons; a plain change of a value refreshes only the text.
    auto rateMoved = [this] {
        ShowRate();
        UpdateCommands();
    };
    connect(&rates, &Db::DataSet::resetDone, this, rateMoved);
    connect(&rates, &Db::DataSet::currentRowChanged, this, rateMoved);
    connect(&rates, &Db::DataSet::rowsInserted, this, rateMoved);
    connect(&rates, &Db::DataSet::rowsRemoved, this, rateMoved);
    connect(&rates, &Db::DataSet::stateChanged, this, rateMoved);
    connect(&rates, &Db::DataSet::rowChanged, this, [this] { ShowRate(); });
    // Changes to the currency list only change which buttons are enabled.
    connect(&currencies, &Db::DataSet::resetDone, this, [this] { UpdateCommands(); });
    connect(&currencies, &Db::DataSet::rowsInserted, this, [this] { UpdateCommands(); });
    connect(&currencies, &Db::DataSet::rowsRemoved, this, [this] { UpdateCommands(); });
    for (TVelmorDBGrid* g : {grdCurrencies, grdExRates}) {
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
        connect(g->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
    }
    // Called once so the buttons start in step with the lists as they are at this point.
    UpdateCommands();
}

TfrmCurrencies::~TfrmCurrencies() { SaveLayout(); }

void TfrmCurrencies::SaveLayout() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        grdCurrencies->SaveGridLayout(ini, QStringLiteral("Currencies"));
        grdExRates->SaveGridLayout(ini, QStringLiteral("ExRates"));
    }
}

void TfrmCurrencies::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    try {
        if (!m_currencies.isOpen())
            m_currencies.open();
    } catch (const Db::SqlError&) {
        // The rates' show below reports the database's trouble once.
    }
    // The rate list's Show loads the home currency and the currency lookup, then opens or reads
    // the rates again.
    m_rates.Show();
    // Reloaded so that currencies added since the combo was built are offered.
    cbxRateCurrency->Reload();
    ShowRate();
    UpdateCommands();
}

bool TfrmCurrencies::eventFilter(QObject* watched, QEvent* event) {
    // Here only Enter posts the currency; leaving the grid does not, unlike on the Accounts page.
    if (watched == grdCurrencies && isEnter(event))
        POSUtils::PostIfEditing(m_currencies);
    return QWidget::eventFilter(watched, event);
}

void TfrmCurrencies::ShowRate() {
    Db::DataSet& rates = m_rates.Data();
    const bool row = rates.isOpen() && !rates.isEmpty();
    // Without a rate row the rate fields are disabled and the text is emptied.
    for (QWidget* field : std::initializer_list<QWidget*>{edtRate, dtpRateDate, cbxRateCurrency})
        field->setEnabled(row);
    // Text the user is still typing (marked modified) is left alone; otherwise the rate list's
    // display text for the rate is shown.
    if (!edtRate->isModified())
        edtRate->setText(row ? rates.text(QStringLiteral("rate")) : QString());
}

void TfrmCurrencies::UpdateCommands() {
    const bool currencyRows = m_currencies.isOpen() && !m_currencies.isEmpty();
    const bool rateRows = m_rates.Data().isOpen() && !m_rates.Data().isEmpty();
    btnCurrencyEdit->setEnabled(currencyRows);
    btnCurrencyDelete->setEnabled(currencyRows);
    // Adding a rate needs a current currency, which is the same condition TRateList::Add checks
    // first.
    btnRateAdd->setEnabled(currencyRows);
    btnRateDelete->setEnabled(rateRows);
}

void TfrmCurrencies::btnCurrencyAddClick() {
    // A pending currency edit is posted before a new row is appended, and the chain stops at the
    // first failure.
    if (m_currencies.isOpen() && POSUtils::PostIfEditing(m_currencies) && Db::RowEditor(m_currencies).append()) {
        cbxRateCurrency->Reload();
        edtCode->setFocus();
    }
}

void TfrmCurrencies::btnCurrencyEditClick() {
    if (m_currencies.isOpen() && !m_currencies.isEmpty() && Db::RowEditor(m_currencies).edit())
        edtCode->setFocus();
}

void TfrmCurrencies::btnCurrencySaveClick() {
    // After a successful post the rate-currency combo is reloaded, so a new or renamed code shows
    // up in it.
    if (POSUtils::PostIfEditing(m_currencies))
        cbxRateCurrency->Reload();
}

void TfrmCurrencies::btnCurrencyDeleteClick() {
    // The combo is reloaded only when a currency was removed, and the buttons are updated in every
    // case.
    if (Accounting::DeleteCurrency(m_currencies))
        cbxRateCurrency->Reload();
    UpdateCommands();
}

void TfrmCurrencies::btnRateAddClick() {
    // The combo is reloaded before the new row is added, so a currency added since the page was
    // shown can be chosen as the rate's target.
    cbxRateCurrency->Reload();
    if (m_rates.Add())
        edtRate->setFocus();
}

void TfrmCurrencies::btnRateSaveClick() {
    if (edtRate->isModified()) {
        // The flag is cleared before SetRateText, so on a refusal ShowRate can put the stored rate
        // back over the bad text, and Save is not reached.
        edtRate->setModified(false);
        if (!m_rates.SetRateText(edtRate->text())) {
            ShowRate();
            return;
        }
    }
    // Posts the row with the rate that SetRateText set, together with any date and currency
    // changes made in the bound fields.
    m_rates.Save();
}

void TfrmCurrencies::btnRateDeleteClick() {
    m_rates.Delete();
    // The buttons are updated whether or not a row was removed.
    UpdateCommands();
}

namespace AccountingPages {

void RegisterPages() {
    // Each factory builds a new page when asked, on frmDM's database. The Currencies page gets
    // frmDM's shared qryCurrencies, and the transaction journal page registers itself.
    PageRegistry::RegisterPage(QStringLiteral("Accounts"), [] { return new TfrmAccounts(frmDM().co()); });
    PageRegistry::RegisterPage(QStringLiteral("Currencies"),
                               [] { return new TfrmCurrencies(frmDM().co(), frmDM().qryCurrencies); });
    TransJournalPage::RegisterPage();
}

} // namespace AccountingPages
