#pragma once
// The values of the property settings dialog (section "PropSettings": business identity, money
// formats and second currency, six taxes, service charge) and what its commands do with them:
// opening from the configuration, the tax presets some countries and states offer, Calc Prices, and
// OK, which checks every number first and only then writes the section and updates the running
// settings and money record. No widgets: the dialog is a view on this class.

#include <QList>
#include <QString>
#include <array>
#include <optional>

class TVelmorMemIniFile;
namespace Db {
class Database;
}

namespace PropSettings {

// Texts as the dialog's fields hold them; numbers stay text until OK parses them.
struct Values {
    QString name, logoPath, adr, zip, city, phone, fax;
    int stateId = -1; // -1 nothing chosen, 0 "- None -"
    int countryId = -1; // -1 nothing chosen
    QString branchCode, vatId, taxId, website, email;

    QString currencySign = QStringLiteral("$");
    int currencyAlign = 1; // 0 "Right" (sign after the amount), 1 "Left"
    QString currencyFormat = QStringLiteral("0.00");
    bool currencyUseSep = true;
    bool currencyMinusBefore = false;
    QString currencyDenominations;
    QString secondCurrencySign;
    QString secondCurrencyRate;

    QString taxRateFormat = QStringLiteral("0.00");
    bool taxesAreIncluded = false;
    bool includedOnSubtotal = false;
    // Tax n (1 to 6) at index n - 1; exemption limits exist from tax 2 on (index 0 unused).
    std::array<bool, 6> calcTax{};
    std::array<QString, 6> taxName;
    std::array<QString, 6> taxRate;
    std::array<QString, 6> exemLimit;
    int taxFormula2 = 0;

    bool calcTips = false;
    int tipsCalcMethod = 0; // 0 "Automatic", 1 "Manual"
    QString tipsName;
    QString tipsRate;
    bool tipsAreTaxable = false;
    QString tipsVATID;
    QString tipsExemLimit;
    bool tipsAreDiscountable = true;
};

// A field OK refused: the object name of its control and the translated message.
struct Problem {
    QString field;
    QString message;
};

// One row of table Country or State.
struct Row {
    int id = 0;
    QString name;
};

class TPropSettingsModel {
public:
    Values values;

    // Fills every field from section "PropSettings" with the dialog's defaults; tax rates through
    // the running tax-rate format.
    void Load(const TVelmorMemIniFile& ini);

    // The first field that is no number, in the order OK saves them; nullopt when all are fine.
    std::optional<Problem> Validate() const;

    // OK: validates everything, then writes the section in the order of the dialog and updates the
    // running settings and money record ("Name", "LogoPath" and "SecondCurrencyRate" wait for the next
    // settings load). A problem writes nothing and changes no running value.
    std::optional<Problem> Save(TVelmorMemIniFile& ini);

    // Choosing a country: its default denominations replace the list; when the country has a tax
    // preset, the user is asked (text 234 with the item's text) and on Yes the preset is applied and
    // text 235 shown. True when a preset was applied.
    bool ChooseCountry(int countryId, const QString& itemText);
    // Choosing a state: the same question for the states with a preset.
    bool ChooseState(int stateId, const QString& itemText);

    // Sets the Taxes and Tips fields to preset 0 to 7.
    void ApplyPreset(int preset);

    static std::optional<int> CountryPreset(int countryId);
    static std::optional<int> StatePreset(int stateId);

    // The Tips tab exists in the restaurant and hotel flavours only.
    static bool TipsTabShown(int flavour);

    // 10 to the power of the characters after the first "." of a tax-rate format (1 without ".").
    static int RatePrecision(const QString& taxRateFormat);
    // rate rounded to that precision, halves to even.
    static double RoundRate(double rate, int precision);
};

// Calc Prices: the rate text becomes the running second-currency rate; with a rate other than 0 and
// the user's Yes, every item with a second-currency price gets price = RoundMoney(scprice / rate) in
// one transaction, and the count is shown. A rate that is no number shows a message and changes
// nothing. Returns the number of items updated (0 when nothing was done).
int CalcPrices(Db::Database& db, const QString& rateText);

// The rows of Country (by name) and State (by id).
QList<Row> Countries(Db::Database& db);
QList<Row> States(Db::Database& db);

// Writes the configuration object to its file now (write-then-rename); true when there is nothing to
// write. error receives the translated message.
bool WriteConfigurationFile(const TVelmorMemIniFile& ini, QString* error);

} // namespace PropSettings
