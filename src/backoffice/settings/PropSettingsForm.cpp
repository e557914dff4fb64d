/*
 * Provides a character-filter validator for line edits and the property settings dialog, whose
 * four tabs are built in code. The constructor loads a PropSettings model from the program's
 * configuration file and fills the state and country lists from the database. It then shows the
 * model's values through ShowValues; ReadValues copies the widgets back into m_model.values. A
 * country or state choice runs ReadValues, then a model call, then ShowValues, so edits made in
 * other fields survive. OK runs ReadValues and then Save; a refused value sends the user to its
 * field, and an accepted one leads to the configuration file being written.
 */
#include "backoffice/settings/PropSettingsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- Key filters

TKeyFilterValidator::TKeyFilterValidator(QString allowed, QChar single, QObject* parent)
    : QValidator(parent), m_allowed(std::move(allowed)), m_single(single) {}

// Each character must be in the allowed set; the one optional single character may appear at most
// once. Rate with '.' as the decimal point accepts "12.5" but refuses "1.2.3" at the second '.'.
// Only Invalid or Acceptable is ever returned, and empty text is Acceptable.
QValidator::State TKeyFilterValidator::validate(QString& input, int&) const {
    int singles = 0;
    for (const QChar c : input) {
        // A null single character turns off the once-only rule, so every character is checked
        // against the allowed set.
        if (!m_single.isNull() && c == m_single) {
            if (++singles > 1)
                return Invalid;
        } else if (!m_allowed.contains(c)) {
            return Invalid;
        }
    }
    return Acceptable;
}

namespace {
const QString kDigits = QStringLiteral("0123456789");

// A decimal separator longer than one character falls back to '.'.
QChar systemDecimalPoint() {
    const QString sep = QLocale().decimalPoint();
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}
} // namespace

// Digits and '-' any number of times, plus one decimal point of the system locale.
TKeyFilterValidator* TKeyFilterValidator::Rate(QObject* parent) {
    return new TKeyFilterValidator(kDigits + QLatin1Char('-'), systemDecimalPoint(), parent);
}
// Only '#', ',', '.' and '0', in any number and order.
TKeyFilterValidator* TKeyFilterValidator::Format(QObject* parent) {
    return new TKeyFilterValidator(QStringLiteral("#,.0"), QChar(), parent);
}
// Digits, '.' and ';', with no limit on how often each appears.
TKeyFilterValidator* TKeyFilterValidator::Denominations(QObject* parent) {
    return new TKeyFilterValidator(kDigits + QStringLiteral(".;"), QChar(), parent);
}
TKeyFilterValidator* TKeyFilterValidator::Digits(QObject* parent) {
    return new TKeyFilterValidator(kDigits, QChar(), parent);
}

// ---- Window

namespace {

// The validators are created with the dialog as parent. Reparenting a validator to its edit ties
// its lifetime to that edit.
QLineEdit* psEdit(QWidget* parent, const QString& name, QValidator* validator = nullptr) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (validator) {
        validator->setParent(e);
        e->setValidator(validator);
    }
    return e;
}

// With a text id of 0 the given text is used as it is and no translation tag is set. The tax boxes
// rely on this to insert their number.
QCheckBox* psCheck(QWidget* parent, const QString& name, int textId, const QString& english) {
    auto* c = new QCheckBox(textId ? Tr(textId, english) : english, parent);
    c->setObjectName(name);
    if (textId)
        agTranslator::SetTextTag(c, textId);
    return c;
}

QComboBox* psCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// The label's name is the field's name without its three-letter prefix: "edtName" becomes
// "lblName".
QLabel* psLabel(QWidget* parent, const QString& field, int textId, const QString& english) {
    return MakeTextLabel(parent, QStringLiteral("lbl") + field.mid(3), textId, english);
}

// Tabs appear in the order they are created; the page is tagged so the translator can update its
// text.
QWidget* psTab(QTabWidget* tabs, const QString& name, int textId, const QString& english) {
    auto* page = new QWidget(tabs);
    page->setObjectName(name);
    agTranslator::SetTextTag(page, textId);
    tabs->addTab(page, Tr(textId, english));
    return page;
}

} // namespace

TfrmPropSettings::TfrmPropSettings(Db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmPropSettings"));
    setWindowTitle(Tr(7920, QStringLiteral("Property settings")));
    agTranslator::SetTextTag(this, 7920);

    pgcSettings = new QTabWidget(this);
    pgcSettings->setObjectName(QStringLiteral("pgcSettings"));
    tsProperty = psTab(pgcSettings, QStringLiteral("tsProperty"), 7921, QStringLiteral("Property"));
    tsCurrency = psTab(pgcSettings, QStringLiteral("tsCurrency"), 7922, QStringLiteral("Currency"));
    tsTaxes = psTab(pgcSettings, QStringLiteral("tsTaxes"), 7923, QStringLiteral("Taxes"));
    tsTips = psTab(pgcSettings, QStringLiteral("tsTips"), 7924, QStringLiteral("Tips"));
    // The build functions create every field, cbxState and cbxCountry included, that the rest of
    // the constructor and ShowValues use.
    buildPropertyTab();
    buildCurrencyTab();
    buildTaxesTab();
    buildTipsTab();

    btnHelp = MakeTextButton(this, QStringLiteral("btnHelp"), 7966, QStringLiteral("Help"));
    btnHelp->setMinimumSize(110, 44);
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmPropSettings::btnHelpClick);
    // Help is inserted at the front of the OK/Cancel row.
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    buttons->insertWidget(0, btnHelp);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmPropSettings::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcSettings, 1);
    layout->addLayout(buttons);

    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Without a configuration file the model loads from an empty one.
    m_model.Load(ini ? *ini : TVelmorMemIniFile());

    // The "- None -" entry carries id 0, so a state id of 0 selects it.
    cbxState->addItem(QStringLiteral("- None -"), 0);
    for (const PropSettings::Row& row : PropSettings::States(m_db))
        cbxState->addItem(row.name, row.id);
    for (const PropSettings::Row& row : PropSettings::Countries(m_db))
        cbxCountry->addItem(row.name, row.id);
    cbxState->installEventFilter(this);
    cbxCountry->installEventFilter(this);
    // activated fires only on a user's choice. The selectId calls in ShowValues therefore do not
    // re-enter the model.
    connect(cbxCountry, &QComboBox::activated, this, &TfrmPropSettings::cbxCountryActivated);
    connect(cbxState, &QComboBox::activated, this, &TfrmPropSettings::cbxStateActivated);

    // The values are shown only after both lists are filled, so selectId can find the stored ids.
    ShowValues();
    // A stored picture that cannot be shown is forgotten.
    const QString logo = edtLogoPath->text();
    // Only a path to an existing file that fails to load is cleared; a path to a missing file
    // stays in the field.
    if (!logo.isEmpty() && QFileInfo::exists(logo) && !LoadLogo(logo))
        edtLogoPath->clear();
    resize(780, 560);
}

void TfrmPropSettings::buildPropertyTab() {
    auto* grid = new QGridLayout(tsProperty);
    int row = 0;
    // Each row puts the label in column 0 and the field across columns 1 and 2; row counts the
    // rows used so far.
    auto add = [&](QWidget* field, int textId, const QString& english) {
        grid->addWidget(psLabel(tsProperty, field->objectName(), textId, english), row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    add(edtName = psEdit(tsProperty, QStringLiteral("edtName")), 7925, QStringLiteral("Name:"));
    add(edtAdr = psEdit(tsProperty, QStringLiteral("edtAdr")), 7926, QStringLiteral("Address:"));
    add(edtZIP = psEdit(tsProperty, QStringLiteral("edtZIP")), 7927, QStringLiteral("ZIP:"));
    add(edtCity = psEdit(tsProperty, QStringLiteral("edtCity")), 7928, QStringLiteral("City:"));
    add(cbxState = psCombo(tsProperty, QStringLiteral("cbxState")), 7929, QStringLiteral("State:"));
    add(cbxCountry = psCombo(tsProperty, QStringLiteral("cbxCountry")), 7930, QStringLiteral("Country:"));
    add(edtPhone = psEdit(tsProperty, QStringLiteral("edtPhone")), 7931, QStringLiteral("Phone:"));
    add(edtFax = psEdit(tsProperty, QStringLiteral("edtFax")), 7932, QStringLiteral("Fax:"));
    add(edtBranchCode = psEdit(tsProperty, QStringLiteral("edtBranchCode")), 7933, QStringLiteral("Branch code:"));
    add(edtVATID = psEdit(tsProperty, QStringLiteral("edtVATID")), 7934, QStringLiteral("VAT ID:"));
    add(edtTaxID = psEdit(tsProperty, QStringLiteral("edtTaxID")), 7935, QStringLiteral("Tax ID:"));
    add(edtWebsite = psEdit(tsProperty, QStringLiteral("edtWebsite")), 7936, QStringLiteral("Website:"));
    add(edtEmail = psEdit(tsProperty, QStringLiteral("edtEmail")), 7937, QStringLiteral("E-mail:"));
    // The logo row is laid out by hand because the path field and its button share columns 1 and
    // 2.
    edtLogoPath = psEdit(tsProperty, QStringLiteral("edtLogoPath"));
    btnLogo = MakeTextButton(tsProperty, QStringLiteral("btnLogo"), 0, QStringLiteral("..."));
    btnLogo->setFixedSize(40, 28);
    connect(btnLogo, &TVelmorButton::clicked, this, &TfrmPropSettings::btnLogoClick);
    grid->addWidget(psLabel(tsProperty, edtLogoPath->objectName(), 7938, QStringLiteral("Logo:")), row, 0);
    grid->addWidget(edtLogoPath, row, 1);
    grid->addWidget(btnLogo, row, 2);
    ++row;
    imgLogo = new QLabel(tsProperty);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(160, 80);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(imgLogo, row, 1, 1, 2, Qt::AlignLeft);
    // The empty row below the picture takes the spare height, so the fields stay at the top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
}

void TfrmPropSettings::buildCurrencyTab() {
    auto* form = new QFormLayout(tsCurrency);
    auto add = [&](QWidget* field, int textId, const QString& english) {
        form->addRow(psLabel(tsCurrency, field->objectName(), textId, english), field);
    };
    add(edtCurrencySign = psEdit(tsCurrency, QStringLiteral("edtCurrencySign")), 7939,
        QStringLiteral("Currency sign:"));
    // Index 0 is Right and index 1 is Left; ShowValues and ReadValues map currencyAlign to these
    // indexes.
    cbxCurrencyAlign = psCombo(tsCurrency, QStringLiteral("cbxCurrencyAlign"));
    cbxCurrencyAlign->addItem(Tr(7941, QStringLiteral("Right")));
    cbxCurrencyAlign->addItem(Tr(7942, QStringLiteral("Left")));
    add(cbxCurrencyAlign, 7940, QStringLiteral("Alignment:"));
    add(edtCurrencyFormat = psEdit(tsCurrency, QStringLiteral("edtCurrencyFormat"), TKeyFilterValidator::Format(this)),
        7943, QStringLiteral("Format:"));
    chkCurrencyUseSep = psCheck(tsCurrency, QStringLiteral("chkCurrencyUseSep"), 7944, QStringLiteral("Use separator"));
    form->addRow(QString(), chkCurrencyUseSep);
    chkCurrencyMinusBefore = psCheck(tsCurrency, QStringLiteral("chkCurrencyMinusBefore"), 7945,
                                     QStringLiteral("Minus before the currency sign"));
    form->addRow(QString(), chkCurrencyMinusBefore);
    add(edtCurrencyDenominations =
            psEdit(tsCurrency, QStringLiteral("edtCurrencyDenominations"), TKeyFilterValidator::Denominations(this)),
        7946, QStringLiteral("Denominations:"));
    add(edtSecondCurrencySign = psEdit(tsCurrency, QStringLiteral("edtSecondCurrencySign")), 7947,
        QStringLiteral("Second currency sign:"));
    edtSecondCurrencyRate = psEdit(tsCurrency, QStringLiteral("edtSecondCurrencyRate"));
    btnCalcPrices = MakeTextButton(tsCurrency, QStringLiteral("btnCalcPrices"), 7949, QStringLiteral("Calc Prices"));
    btnCalcPrices->setMinimumSize(110, 32);
    connect(btnCalcPrices, &TVelmorButton::clicked, this, &TfrmPropSettings::btnCalcPricesClick);
    auto* rate = new QHBoxLayout;
    rate->addWidget(edtSecondCurrencyRate, 1);
    rate->addWidget(btnCalcPrices);
    form->addRow(psLabel(tsCurrency, edtSecondCurrencyRate->objectName(), 7948, QStringLiteral("Exchange rate:")),
                 rate);
}

void TfrmPropSettings::buildTaxesTab() {
    auto* layout = new QVBoxLayout(tsTaxes);
    auto* top = new QHBoxLayout;
    top->addWidget(psLabel(tsTaxes, QStringLiteral("edtTaxRateFormat"), 7950, QStringLiteral("Tax rate format:")));
    edtTaxRateFormat = psEdit(tsTaxes, QStringLiteral("edtTaxRateFormat"), TKeyFilterValidator::Format(this));
    edtTaxRateFormat->setMaximumWidth(120);
    top->addWidget(edtTaxRateFormat);
    top->addStretch();
    layout->addLayout(top);
    chkTaxesAreIncluded =
        psCheck(tsTaxes, QStringLiteral("chkTaxesAreIncluded"), 7951, QStringLiteral("Taxes are included into prices"));
    chkIncludedOnSubtotal =
        psCheck(tsTaxes, QStringLiteral("chkIncludedOnSubtotal"), 7952, QStringLiteral("Included on subtotal"));
    layout->addWidget(chkTaxesAreIncluded);
    layout->addWidget(chkIncludedOnSubtotal);

    // One row per tax: name, rate, exemption limit (taxes 2 to 6), formula (tax 2), in the columns of
    // the header row.
    auto* grid = new QGridLayout;
    // The header labels and the row fields share these widths, so the columns line up.
    constexpr int kRateWidth = 90, kLimitWidth = 110, kFormulaWidth = 210;
    auto fixedRow = [](QWidget* parent) {
        auto* row = new QHBoxLayout(parent);
        row->setContentsMargins(0, 0, 0, 0);
        return row;
    };
    auto* header = new QWidget(tsTaxes);
    QHBoxLayout* headerRow = fixedRow(header);
    headerRow->addWidget(MakeTextLabel(header, QStringLiteral("lblTaxName"), 7954, QStringLiteral("Name")), 1);
    QLabel* rateTitle = MakeTextLabel(header, QStringLiteral("lblTaxRate"), 7955, QStringLiteral("Rate, %"));
    rateTitle->setFixedWidth(kRateWidth);
    headerRow->addWidget(rateTitle);
    QLabel* limitTitle = MakeTextLabel(header, QStringLiteral("lblExemLimit"), 7956, QStringLiteral("Exemption limit"));
    limitTitle->setFixedWidth(kLimitWidth);
    headerRow->addWidget(limitTitle);
    // The header reserves the width of the formula column plus one spacing, because it has no
    // label there.
    headerRow->addSpacing(kFormulaWidth + headerRow->spacing());
    grid->addWidget(header, 0, 1);
    for (int n = 1; n <= 6; ++n) {
        const size_t i = size_t(n - 1);
        // Tax 1 has no suffix: the names run "chkCalcTax", "chkCalcTax2" and so on up to 6.
        const QString suffix = n == 1 ? QString() : QString::number(n);
        chkCalcTax[i] = psCheck(tsTaxes, QStringLiteral("chkCalcTax") + suffix, 0,
                                Tr(7953, QStringLiteral("Calculate tax %1")).arg(n));
        grid->addWidget(chkCalcTax[i], n, 0);
        // Taxes 2 to 6 sit on a panel that shows only while their box is ticked.
        auto* host = new QWidget(tsTaxes);
        // Only taxes 2 to 6 get a pnlTax entry; UpdateStates therefore starts at index 1.
        if (n >= 2) {
            pnlTax[i] = host;
            host->setObjectName(QStringLiteral("pnlTax") + suffix);
        }
        QHBoxLayout* row = fixedRow(host);
        grid->addWidget(host, n, 1);
        edtTaxName[i] = psEdit(host, QStringLiteral("edtTaxName") + suffix);
        edtTaxRate[i] = psEdit(host, QStringLiteral("edtTaxRate") + suffix, TKeyFilterValidator::Rate(this));
        edtTaxRate[i]->setFixedWidth(kRateWidth);
        row->addWidget(edtTaxName[i], 1);
        row->addWidget(edtTaxRate[i]);
        // edtExemLimit is created only for taxes 2 to 6. ShowValues and ReadValues skip the entry
        // when it is null.
        if (n >= 2) {
            edtExemLimit[i] = psEdit(host, QStringLiteral("edtExemLimit") + suffix, TKeyFilterValidator::Rate(this));
            edtExemLimit[i]->setFixedWidth(kLimitWidth);
            row->addWidget(edtExemLimit[i]);
        } else {
            // The empty space stands in for the missing limit field, keeping tax 1's row aligned
            // with the others.
            row->addSpacing(kLimitWidth + row->spacing());
        }
        if (n == 2) {
            cbxTaxFormula2 = psCombo(host, QStringLiteral("cbxTaxFormula2"));
            // The five formulas are stored by their index as taxFormula2.
            cbxTaxFormula2->addItems({QStringLiteral("SubTotal*TaxRate2"),
                                      QStringLiteral("(SubTotal+TaxTotal1)*TaxRate2"), QStringLiteral("Flat Tax"),
                                      QStringLiteral("TaxTotal1*TaxRate2"), QStringLiteral("SubTotal")});
            cbxTaxFormula2->setFixedWidth(kFormulaWidth);
            row->addWidget(cbxTaxFormula2);
        } else {
            row->addSpacing(kFormulaWidth + row->spacing());
        }
        // Any tax box changing re-runs UpdateStates.
        connect(chkCalcTax[i], &QCheckBox::toggled, this, &TfrmPropSettings::UpdateStates);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
}

void TfrmPropSettings::buildTipsTab() {
    auto* layout = new QVBoxLayout(tsTips);
    chkCalcTips = psCheck(tsTips, QStringLiteral("chkCalcTips"), 7958, QStringLiteral("Calculate service charge"));
    layout->addWidget(chkCalcTips);
    auto* form = new QFormLayout;
    cbxTipsCalcMethod = psCombo(tsTips, QStringLiteral("cbxTipsCalcMethod"));
    cbxTipsCalcMethod->addItem(Tr(7960, QStringLiteral("Automatic")));
    cbxTipsCalcMethod->addItem(Tr(7961, QStringLiteral("Manual")));
    form->addRow(psLabel(tsTips, cbxTipsCalcMethod->objectName(), 7959, QStringLiteral("Method:")), cbxTipsCalcMethod);
    edtTipsName = psEdit(tsTips, QStringLiteral("edtTipsName"));
    form->addRow(psLabel(tsTips, edtTipsName->objectName(), 7962, QStringLiteral("Name:")), edtTipsName);
    layout->addLayout(form);

    pnlTipsDetail = new QWidget(tsTips);
    pnlTipsDetail->setObjectName(QStringLiteral("pnlTipsDetail"));
    auto* detail = new QFormLayout(pnlTipsDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    edtTipsRate = psEdit(pnlTipsDetail, QStringLiteral("edtTipsRate"), TKeyFilterValidator::Rate(this));
    detail->addRow(psLabel(pnlTipsDetail, edtTipsRate->objectName(), 7955, QStringLiteral("Rate, %")), edtTipsRate);
    edtTipsExemLimit = psEdit(pnlTipsDetail, QStringLiteral("edtTipsExemLimit"), TKeyFilterValidator::Rate(this));
    detail->addRow(psLabel(pnlTipsDetail, edtTipsExemLimit->objectName(), 7956, QStringLiteral("Exemption limit")),
                   edtTipsExemLimit);
    chkTipsAreTaxable =
        psCheck(pnlTipsDetail, QStringLiteral("chkTipsAreTaxable"), 7963, QStringLiteral("Tips are taxable"));
    detail->addRow(QString(), chkTipsAreTaxable);
    chkTipsAreDiscountable =
        psCheck(pnlTipsDetail, QStringLiteral("chkTipsAreDiscountable"), 7964, QStringLiteral("Tips are discountable"));
    detail->addRow(QString(), chkTipsAreDiscountable);
    edtTipsVATID = psEdit(pnlTipsDetail, QStringLiteral("edtTipsVATID"), TKeyFilterValidator::Digits(this));
    detail->addRow(psLabel(pnlTipsDetail, edtTipsVATID->objectName(), 7965, QStringLiteral("VAT ID:")), edtTipsVATID);
    layout->addWidget(pnlTipsDetail);
    layout->addStretch();

    connect(chkCalcTips, &QCheckBox::toggled, this, &TfrmPropSettings::UpdateStates);
    // A change of method shows or hides the detail panel through UpdateStates.
    connect(cbxTipsCalcMethod, &QComboBox::currentIndexChanged, this, &TfrmPropSettings::UpdateStates);
}

// A negative id clears the selection. An id missing from the list gives -1 from findData, so it
// clears the selection too.
void TfrmPropSettings::selectId(QComboBox* combo, int id) { combo->setCurrentIndex(id < 0 ? -1 : combo->findData(id)); }

// No selection gives -1; the Delete key in eventFilter produces this.
int TfrmPropSettings::selectedId(const QComboBox* combo) const {
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void TfrmPropSettings::ShowValues() {
    const PropSettings::Values& v = m_model.values;
    edtName->setText(v.name);
    edtLogoPath->setText(v.logoPath);
    edtAdr->setText(v.adr);
    edtZIP->setText(v.zip);
    edtCity->setText(v.city);
    edtPhone->setText(v.phone);
    edtFax->setText(v.fax);
    selectId(cbxState, v.stateId);
    selectId(cbxCountry, v.countryId);
    edtBranchCode->setText(v.branchCode);
    edtVATID->setText(v.vatId);
    edtTaxID->setText(v.taxId);
    edtWebsite->setText(v.website);
    edtEmail->setText(v.email);

    edtCurrencySign->setText(v.currencySign);
    // Any stored value other than 1 shows as Right.
    cbxCurrencyAlign->setCurrentIndex(v.currencyAlign == 1 ? 1 : 0);
    edtCurrencyFormat->setText(v.currencyFormat);
    chkCurrencyUseSep->setChecked(v.currencyUseSep);
    chkCurrencyMinusBefore->setChecked(v.currencyMinusBefore);
    edtCurrencyDenominations->setText(v.currencyDenominations);
    edtSecondCurrencySign->setText(v.secondCurrencySign);
    edtSecondCurrencyRate->setText(v.secondCurrencyRate);

    edtTaxRateFormat->setText(v.taxRateFormat);
    chkTaxesAreIncluded->setChecked(v.taxesAreIncluded);
    chkIncludedOnSubtotal->setChecked(v.includedOnSubtotal);
    for (size_t i = 0; i < 6; ++i) {
        chkCalcTax[i]->setChecked(v.calcTax[i]);
        edtTaxName[i]->setText(v.taxName[i]);
        edtTaxRate[i]->setText(v.taxRate[i]);
        if (edtExemLimit[i])
            edtExemLimit[i]->setText(v.exemLimit[i]);
    }
    cbxTaxFormula2->setCurrentIndex(v.taxFormula2);

    chkCalcTips->setChecked(v.calcTips);
    cbxTipsCalcMethod->setCurrentIndex(v.tipsCalcMethod);
    edtTipsName->setText(v.tipsName);
    edtTipsRate->setText(v.tipsRate);
    chkTipsAreTaxable->setChecked(v.tipsAreTaxable);
    edtTipsVATID->setText(v.tipsVATID);
    edtTipsExemLimit->setText(v.tipsExemLimit);
    chkTipsAreDiscountable->setChecked(v.tipsAreDiscountable);
    // UpdateStates runs last, so the panels and enabled fields match the values just loaded.
    UpdateStates();
}

void TfrmPropSettings::ReadValues() {
    PropSettings::Values& v = m_model.values;
    v.name = edtName->text();
    v.logoPath = edtLogoPath->text();
    v.adr = edtAdr->text();
    v.zip = edtZIP->text();
    v.city = edtCity->text();
    v.phone = edtPhone->text();
    v.fax = edtFax->text();
    v.stateId = selectedId(cbxState);
    v.countryId = selectedId(cbxCountry);
    v.branchCode = edtBranchCode->text();
    v.vatId = edtVATID->text();
    v.taxId = edtTaxID->text();
    v.website = edtWebsite->text();
    v.email = edtEmail->text();

    v.currencySign = edtCurrencySign->text();
    v.currencyAlign = cbxCurrencyAlign->currentIndex() == 1 ? 1 : 0;
    v.currencyFormat = edtCurrencyFormat->text();
    v.currencyUseSep = chkCurrencyUseSep->isChecked();
    v.currencyMinusBefore = chkCurrencyMinusBefore->isChecked();
    v.currencyDenominations = edtCurrencyDenominations->text();
    v.secondCurrencySign = edtSecondCurrencySign->text();
    v.secondCurrencyRate = edtSecondCurrencyRate->text();

    v.taxRateFormat = edtTaxRateFormat->text();
    v.taxesAreIncluded = chkTaxesAreIncluded->isChecked();
    v.includedOnSubtotal = chkIncludedOnSubtotal->isChecked();
    for (size_t i = 0; i < 6; ++i) {
        v.calcTax[i] = chkCalcTax[i]->isChecked();
        v.taxName[i] = edtTaxName[i]->text();
        v.taxRate[i] = edtTaxRate[i]->text();
        if (edtExemLimit[i])
            v.exemLimit[i] = edtExemLimit[i]->text();
    }
    // No selection is saved as the first formula.
    v.taxFormula2 = qMax(0, cbxTaxFormula2->currentIndex());

    v.calcTips = chkCalcTips->isChecked();
    v.tipsCalcMethod = cbxTipsCalcMethod->currentIndex() == 1 ? 1 : 0;
    v.tipsName = edtTipsName->text();
    v.tipsRate = edtTipsRate->text();
    v.tipsAreTaxable = chkTipsAreTaxable->isChecked();
    v.tipsVATID = edtTipsVATID->text();
    v.tipsExemLimit = edtTipsExemLimit->text();
    v.tipsAreDiscountable = chkTipsAreDiscountable->isChecked();
}

void TfrmPropSettings::UpdateStates() {
    // Tax 1 has no panel, so its fields are disabled rather than hidden.
    edtTaxName[0]->setEnabled(chkCalcTax[0]->isChecked());
    edtTaxRate[0]->setEnabled(chkCalcTax[0]->isChecked());
    for (size_t i = 1; i < 6; ++i)
        pnlTax[i]->setVisible(chkCalcTax[i]->isChecked());
    edtTipsName->setEnabled(chkCalcTips->isChecked());
    edtTipsRate->setEnabled(chkCalcTips->isChecked());
    // The detail panel depends only on the method (index 0 shows it), not on whether tips are
    // calculated.
    pnlTipsDetail->setVisible(cbxTipsCalcMethod->currentIndex() == 0);
}

void TfrmPropSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tips tab's visibility is decided on each show from the product flavour, and each show
    // starts on the first tab.
    pgcSettings->setTabVisible(pgcSettings->indexOf(tsTips),
                               PropSettings::TPropSettingsModel::TipsTabShown(POSUtils::ProductFlavour()));
    pgcSettings->setCurrentIndex(0);
}

bool TfrmPropSettings::eventFilter(QObject* watched, QEvent* event) {
    // Delete in the state or country list clears the choice.
    if ((watched == cbxState || watched == cbxCountry) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // An index of -1 makes selectedId return -1. Returning true keeps the combo box from
        // handling the key itself.
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPropSettings::cbxCountryActivated(int index) {
    if (index < 0)
        return;
    // The current widget values are read first, so ShowValues does not overwrite what was typed in
    // other fields.
    ReadValues();
    m_model.ChooseCountry(cbxCountry->itemData(index).toInt(), cbxCountry->itemText(index));
    ShowValues();
}

void TfrmPropSettings::cbxStateActivated(int index) {
    if (index < 0)
        return;
    ReadValues();
    m_model.ChooseState(cbxState->itemData(index).toInt(), cbxState->itemText(index));
    ShowValues();
}

bool TfrmPropSettings::LoadLogo(const QString& path, QString* error) {
    QImageReader reader(path);
    // On failure the reader's own message is passed back for the caller to show.
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    // The picture is scaled to fit the label's fixed 160 x 80 while keeping its aspect ratio.
    imgLogo->setPixmap(
        QPixmap::fromImage(image.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void TfrmPropSettings::btnLogoClick() {
    const QString path = QFileDialog::getOpenFileName(
        this, Tr(7967, QStringLiteral("Choose the logo picture")), QFileInfo(edtLogoPath->text()).absolutePath(),
        Tr(7968, QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif);;All files (*)")));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!LoadLogo(path, &error)) {
        Services::Prompt().error(
            QString(),
            Tr(7969, QStringLiteral("The picture %1 cannot be shown: %2")).arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // The path is stored only after the picture loads.
    edtLogoPath->setText(path);
}

// The rate is passed as typed in the field, not as saved in the settings.
void TfrmPropSettings::btnCalcPricesClick() { PropSettings::CalcPrices(m_db, edtSecondCurrencyRate->text()); }

void TfrmPropSettings::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("propertysettings")); }

void TfrmPropSettings::btnOKClick() {
    ReadValues();
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Without a configuration file the dialog closes without saving.
    if (!ini) {
        accept();
        return;
    }
    // Save returns a problem holding a message and the object name of the field concerned.
    if (const auto problem = m_model.Save(*ini)) {
        Services::Prompt().error(QString(), problem->message);
        if (auto* field = findChild<QWidget*>(problem->field)) {
            // The field's ancestors are walked until one is a tab page. A field on pnlTax2 thus
            // opens tsTaxes, because indexOf gives -1 for the panel itself.
            for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
                const int tab = pgcSettings->indexOf(w);
                if (tab >= 0) {
                    pgcSettings->setCurrentIndex(tab);
                    break;
                }
            }
            field->setFocus();
            // A line edit has its text selected, so typing replaces the refused value.
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
        }
        // The dialog stays open after a refused value.
        return;
    }
    QString error;
    // The settings are in force already; the file is written again at the end of the run.
    if (!PropSettings::WriteConfigurationFile(*ini, &error))
        Services::Prompt().error(QString(), error);
    accept();
}

namespace PropSettings {
void ShowPropSettings() {
    // The dialog's parent is the window active at the time; the placement helpers then show and
    // close it.
    auto* window = new TfrmPropSettings(frmDM().co(), QApplication::activeWindow());
    POSUtils::ShowFormWithPlacement(window, true, false);
    POSUtils::CloseFormWithPlacement(window, true);
}
} // namespace PropSettings
