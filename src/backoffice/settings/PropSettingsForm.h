#pragma once
// The property settings dialog: four tabs (property, currency, taxes, tips) over TPropSettingsModel,
// which holds the values and does the work. The window shows them, keeps the panels and enabled
// states in step with the tick boxes, filters the keys each number field takes and hands its
// commands to the model.

#include "backoffice/settings/PropSettingsModel.h"

#include <QDialog>
#include <QValidator>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TVelmorButton;
namespace Db {
class Database;
}

// Accepts only the given characters, and at most one of the single character (a decimal separator)
// when there is one.
class TKeyFilterValidator : public QValidator {
public:
    TKeyFilterValidator(QString allowed, QChar single, QObject* parent);
    State validate(QString& input, int& pos) const override;

    // Tax rates, exemption limits, tips rate: digits, "-" and one decimal separator of the system.
    static TKeyFilterValidator* Rate(QObject* parent);
    // Money and tax-rate formats: "#", ",", ".", "0".
    static TKeyFilterValidator* Format(QObject* parent);
    // Denominations: digits, "." and ";".
    static TKeyFilterValidator* Denominations(QObject* parent);
    // Digits only.
    static TKeyFilterValidator* Digits(QObject* parent);

private:
    QString m_allowed;
    QChar m_single;
};

class TfrmPropSettings : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPropSettings")
public:
    explicit TfrmPropSettings(Db::Database& db, QWidget* parent = nullptr);

    PropSettings::TPropSettingsModel& Model() { return m_model; }
    // Fields to and from the model.
    void ShowValues();
    void ReadValues();
    // The panels and enabled states that follow the tick boxes and the tips method.
    void UpdateStates();

    void btnOKClick();
    void btnLogoClick();
    void btnCalcPricesClick();
    void btnHelpClick();
    void cbxCountryActivated(int index);
    void cbxStateActivated(int index);
    // Shows the picture of path in the preview; false when it cannot be read (error receives why).
    bool LoadLogo(const QString& path, QString* error = nullptr);

    QTabWidget* pgcSettings = nullptr;
    QWidget* tsProperty = nullptr;
    QWidget* tsCurrency = nullptr;
    QWidget* tsTaxes = nullptr;
    QWidget* tsTips = nullptr;

    QLineEdit* edtName = nullptr;
    QLineEdit* edtAdr = nullptr;
    QLineEdit* edtZIP = nullptr;
    QLineEdit* edtCity = nullptr;
    QComboBox* cbxState = nullptr;
    QComboBox* cbxCountry = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLineEdit* edtFax = nullptr;
    QLineEdit* edtBranchCode = nullptr;
    QLineEdit* edtVATID = nullptr;
    QLineEdit* edtTaxID = nullptr;
    QLineEdit* edtWebsite = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtLogoPath = nullptr;
    TVelmorButton* btnLogo = nullptr;
    QLabel* imgLogo = nullptr;

    QLineEdit* edtCurrencySign = nullptr;
    QComboBox* cbxCurrencyAlign = nullptr;
    QLineEdit* edtCurrencyFormat = nullptr;
    QCheckBox* chkCurrencyUseSep = nullptr;
    QCheckBox* chkCurrencyMinusBefore = nullptr;
    QLineEdit* edtCurrencyDenominations = nullptr;
    QLineEdit* edtSecondCurrencySign = nullptr;
    QLineEdit* edtSecondCurrencyRate = nullptr;
    TVelmorButton* btnCalcPrices = nullptr;

    QLineEdit* edtTaxRateFormat = nullptr;
    QCheckBox* chkTaxesAreIncluded = nullptr;
    QCheckBox* chkIncludedOnSubtotal = nullptr;
    // Tax n at index n - 1; pnlTax[0] is unused (tax 1 has no panel), exemption limits from tax 2.
    std::array<QCheckBox*, 6> chkCalcTax{};
    std::array<QWidget*, 6> pnlTax{};
    std::array<QLineEdit*, 6> edtTaxName{};
    std::array<QLineEdit*, 6> edtTaxRate{};
    std::array<QLineEdit*, 6> edtExemLimit{};
    QComboBox* cbxTaxFormula2 = nullptr;

    QCheckBox* chkCalcTips = nullptr;
    QComboBox* cbxTipsCalcMethod = nullptr;
    QLineEdit* edtTipsName = nullptr;
    QWidget* pnlTipsDetail = nullptr;
    QLineEdit* edtTipsRate = nullptr;
    QLineEdit* edtTipsExemLimit = nullptr;
    QCheckBox* chkTipsAreTaxable = nullptr;
    QCheckBox* chkTipsAreDiscountable = nullptr;
    QLineEdit* edtTipsVATID = nullptr;

    TVelmorButton* btnHelp = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPropertyTab();
    void buildCurrencyTab();
    void buildTaxesTab();
    void buildTipsTab();
    void selectId(QComboBox* combo, int id);
    int selectedId(const QComboBox* combo) const;

    Db::Database& m_db;
    PropSettings::TPropSettingsModel m_model;
};

namespace PropSettings {
// The main window's Property Settings command: the dialog, modal; its placement is written when it
// closes. OK has saved by then.
void ShowPropSettings();
} // namespace PropSettings
