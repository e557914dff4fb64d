/*
 * Holds the property settings dialog's values and carries out its commands. Load reads section
 * "PropSettings" into Values, where every number is kept as text. Save first runs parseAll over
 * all those texts and stops at the first bad one. Only when all parse does it write the section,
 * copy the values into the running ProgramSettings and rebuild the money record. ChooseCountry and
 * ChooseState set the ids and can apply one of eight tax presets after a Yes. CalcPrices,
 * Countries, States and WriteConfigurationFile stand apart and use only the database or the
 * configuration object.
 */
#include "backoffice/settings/PropSettingsModel.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

#include <QLocale>
#include <cmath>

namespace PropSettings {

namespace {

// Every key that Load reads and Save writes is in this one section.
const QString kSection = QStringLiteral("PropSettings");

// Key of tax n (1..6) of a family: tax 1 has no digit.
QString taxKey(const char* family, int n) {
    // For example, taxKey("TaxRate", 1) gives "TaxRate" and taxKey("TaxRate", 3) gives "TaxRate3".
    return n == 1 ? QLatin1String(family) : QLatin1String(family) + QString::number(n);
}

// Control names of the fields OK parses.
QString taxField(const char* family, int n) { return QStringLiteral("edt") + taxKey(family, n); }

// A number as a field shows it: the system's separator, no grouping, nothing lost.
QString numberText(double v) {
    // A default-constructed locale gives the application's default locale, and with it the decimal
    // separator the fields show.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // FloatingPointShortest keeps only the digits needed to read the same double back: 6.5 becomes
    // "6.5" and 1 becomes "1", or "6,5" where the separator is a comma.
    return locale.toString(v, 'f', QLocale::FloatingPointShortest);
}

// field is the control's object name, so the dialog can point at the field; %1 is the raw text and
// %2 says what the value was for.
Problem notANumber(const QString& field, const QString& text, const QString& what) {
    return {field, Tr(7900, QStringLiteral("\"%1\" is not a valid number for %2. Nothing was saved.")).arg(text, what)};
}

// The conversion error becomes nullopt, so parseAll can report the field that failed instead of
// letting the exception through.
std::optional<double> parseFloat(const QString& text) {
    try {
        return POSUtils::TextToFloat(text);
    } catch (const POSUtils::EConvertError&) {
        return std::nullopt;
    }
}

// Works the same way for amounts, which go through ParseAmount rather than TextToFloat.
std::optional<double> parseAmount(const QString& text) {
    try {
        return POSUtils::ParseAmount(text);
    } catch (const POSUtils::EConvertError&) {
        return std::nullopt;
    }
}

// Surrounding blanks are allowed. Empty text fails because toInt sets ok to false, so an empty VAT
// ID field is refused.
std::optional<int> parseInteger(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Messages name a tax by its typed name in quotes, or as "tax n" when the name is blank.
QString taxWhat(const Values& v, int n) {
    const QString name = v.taxName[size_t(n - 1)].trimmed();
    return name.isEmpty() ? Tr(7901, QStringLiteral("tax %1")).arg(n) : QLatin1Char('"') + name + QLatin1Char('"');
}

// Every number of the dialog parsed in the order OK writes them.
struct Parsed {
    double secondCurrencyRate = 1;
    // Entries stay 0 for taxes that are not ticked, and exemLimit[0] is never filled.
    std::array<double, 6> taxRate{};
    std::array<double, 6> exemLimit{};
    double tipsRate = 0;
    int tipsVATID = 0;
    double tipsExemLimit = 0;
};

// Returns the first bad field in this order: second currency rate, then each tax's rate followed
// by its limit, then tips rate, tips VAT ID and tips exemption limit. On failure p is left partly
// filled.
std::optional<Problem> parseAll(const Values& v, Parsed& p) {
    if (auto r = parseFloat(v.secondCurrencyRate))
        p.secondCurrencyRate = *r;
    else
        return notANumber(QStringLiteral("edtSecondCurrencyRate"), v.secondCurrencyRate,
                          Tr(7902, QStringLiteral("the second currency rate")));
    // A tax's rate and limit are checked together before the next tax, so a bad limit on tax 2 is
    // reported before a bad rate on tax 3.
    for (int n = 1; n <= 6; ++n) {
        const size_t i = size_t(n - 1);
        // A tax that is not ticked stores rate 0 whatever its field holds.
        if (v.calcTax[i]) {
            if (auto r = parseFloat(v.taxRate[i]))
                p.taxRate[i] = *r;
            else
                return notANumber(taxField("TaxRate", n), v.taxRate[i],
                                  Tr(7903, QStringLiteral("the rate of %1")).arg(taxWhat(v, n)));
        }
        // Limits are parsed even for taxes that are not ticked, so a bad limit on an unticked tax
        // still blocks OK.
        if (n >= 2) {
            if (auto r = parseAmount(v.exemLimit[i]))
                p.exemLimit[i] = *r;
            else
                return notANumber(taxField("ExemLimit", n), v.exemLimit[i],
                                  Tr(7904, QStringLiteral("the exemption limit of %1")).arg(taxWhat(v, n)));
        }
    }
    // The tips rate is checked only when tips are on; the VAT ID and the limit below are always
    // checked.
    if (v.calcTips) {
        if (auto r = parseFloat(v.tipsRate))
            p.tipsRate = *r;
        else
            return notANumber(QStringLiteral("edtTipsRate"), v.tipsRate,
                              Tr(7905, QStringLiteral("the service charge rate")));
    }
    if (auto r = parseInteger(v.tipsVATID))
        p.tipsVATID = *r;
    else
        return notANumber(QStringLiteral("edtTipsVATID"), v.tipsVATID,
                          Tr(7906, QStringLiteral("the VAT ID of the service charge")));
    if (auto r = parseAmount(v.tipsExemLimit))
        p.tipsExemLimit = *r;
    else
        return notANumber(QStringLiteral("edtTipsExemLimit"), v.tipsExemLimit,
                          Tr(7907, QStringLiteral("the exemption limit of the service charge")));
    return std::nullopt;
}

// Returns false without asking when there is no preset. A No also returns false and leaves the
// values as they are.
bool offerPreset(std::optional<int> preset, const QString& itemText, TPropSettingsModel& model) {
    if (!preset)
        return false;
    const QString question =
        Tr(234, QStringLiteral("Would you like to automatically setup taxes in Taxes and Tips tab for")) +
        QLatin1Char(' ') + itemText + QLatin1Char('?');
    if (!Services::AskYesNo(QString(), question))
        return false;
    model.ApplyPreset(*preset);
    Services::Prompt().information(
        QString(), Tr(235, QStringLiteral("Please verify now tax settings on Taxes and Tips tab.\nThen you may use "
                                          "main menu - Configuration - Menu Items\nin order to select tax groups "
                                          "for each menu item."))
                       .replace(QLatin1String("||"), QLatin1String("\n")));
    return true;
}

// Column 0 is read as the id and column 1 as the name; the order comes from the SQL.
QList<Row> rowsOf(Db::Database& db, const QString& sql) {
    QList<Row> rows;
    QSqlQuery q = Db::Sql::select(db, sql);
    while (q.next())
        rows.append({Db::FieldValue(q, 0).toInt(), Db::FieldValue(q, 1).toString()});
    return rows;
}

} // namespace

// ---- Opening

void TPropSettingsModel::Load(const TVelmorMemIniFile& ini) {
    // A missing key gives def, which is empty unless a default is passed.
    auto text = [&](const char* key, const QString& def = QString()) {
        return ini.ReadString(kSection, QLatin1String(key), def);
    };
    // Built in a fresh Values and assigned at the end, so nothing from an earlier Load is left
    // over.
    Values v;
    v.name = text("Name");
    v.logoPath = text("LogoPath");
    v.adr = text("Adr");
    v.zip = text("ZIP");
    v.city = text("City");
    v.phone = text("Phone");
    v.fax = text("Fax");
    // A missing key or 0 selects nothing.
    v.stateId = ini.ReadInteger(kSection, QStringLiteral("StateId"), -1);
    // A stored 0 is treated like a missing key.
    if (v.stateId == 0)
        v.stateId = -1;
    v.countryId = ini.ReadInteger(kSection, QStringLiteral("CountryId"), -1);
    if (v.countryId == 0)
        v.countryId = -1;
    v.branchCode = text("BranchCode");
    v.vatId = text("VATID");
    v.taxId = text("TaxID");
    v.website = text("Website");
    v.email = text("Email");

    v.currencySign = text("CurrencySign", QStringLiteral("$"));
    // Any stored value other than 1 becomes 0; tipsCalcMethod at 348 is handled the same way.
    v.currencyAlign = ini.ReadInteger(kSection, QStringLiteral("CurrencyAlign"), 1) == 1 ? 1 : 0;
    v.currencyFormat = text("CurrencyFormat", QStringLiteral("0.00"));
    v.currencyUseSep = ini.ReadBool(kSection, QStringLiteral("CurrencyUseSep"), true);
    v.currencyMinusBefore = ini.ReadBool(kSection, QStringLiteral("CurrencyMinusBefore"), false);
    // The default list depends on countryId, so countryId must be read before this line.
    v.currencyDenominations = text("CurrencyDenominations", POSUtils::DefaultDenominations(v.countryId));
    v.secondCurrencySign = text("SecondCurrencySign");
    v.secondCurrencyRate = numberText(ini.ReadFloat(kSection, QStringLiteral("SecondCurrencyRate"), 1));

    v.taxRateFormat = text("TaxRateFormat", QStringLiteral("0.00"));
    v.taxesAreIncluded = ini.ReadBool(kSection, QStringLiteral("TaxesAreIncluded"), false);
    v.includedOnSubtotal = ini.ReadBool(kSection, QStringLiteral("IncludedOnSubtotal"), false);
    // These names are used only when the key is missing: "Sales tax" for tax 1 and "State tax" for
    // taxes 2 to 6.
    static const std::array<const char*, 6> names = {"Sales tax", "State tax", "State tax",
                                                     "State tax", "State tax", "State tax"};
    for (int n = 1; n <= 6; ++n) {
        const size_t i = size_t(n - 1);
        v.calcTax[i] = ini.ReadBool(kSection, taxKey("CalcTax", n), false);
        v.taxName[i] = ini.ReadString(kSection, taxKey("TaxName", n), QLatin1String(names[i]));
        // Every tax defaults to 6.5 and is shown through FormatTaxRate, not numberText.
        v.taxRate[i] = POSUtils::FormatTaxRate(ini.ReadFloat(kSection, taxKey("TaxRate", n), 6.5));
        if (n >= 2)
            v.exemLimit[i] = numberText(ini.ReadFloat(kSection, taxKey("ExemLimit", n), 0));
    }
    // Clamped to the range 0..4: a stored 9 becomes 4 and -1 becomes 0.
    v.taxFormula2 = qBound(0, ini.ReadInteger(kSection, QStringLiteral("TaxFormula2"), 0), 4);

    v.calcTips = ini.ReadBool(kSection, QStringLiteral("CalcTips"), false);
    v.tipsCalcMethod = ini.ReadInteger(kSection, QStringLiteral("TipsCalcMethod"), 0) == 1 ? 1 : 0;
    v.tipsName = text("TipsName", QStringLiteral("Service charge"));
    v.tipsRate = numberText(ini.ReadFloat(kSection, QStringLiteral("TipsRate"), 15));
    v.tipsAreTaxable = ini.ReadBool(kSection, QStringLiteral("TipsAreTaxable"), false);
    // The VAT ID is shown as integer text, "0" when the key is missing.
    v.tipsVATID = QString::number(ini.ReadInteger(kSection, QStringLiteral("TipsVATID"), 0));
    v.tipsExemLimit = numberText(ini.ReadFloat(kSection, QStringLiteral("TipsExemLimit"), 0));
    v.tipsAreDiscountable = ini.ReadBool(kSection, QStringLiteral("TipsAreDiscountable"), true);
    values = v;
}

// ---- OK

std::optional<Problem> TPropSettingsModel::Validate() const {
    // The parsed numbers are thrown away; only the first Problem counts.
    Parsed parsed;
    return parseAll(values, parsed);
}

std::optional<Problem> TPropSettingsModel::Save(TVelmorMemIniFile& ini) {
    // Every number is read before anything is written: a bad field leaves the section and the running
    // values as they were, never a half-saved tax set.
    Parsed p;
    if (auto problem = parseAll(values, p))
        return problem;
    const Values& v = values;
    // s is the program's running settings, changed in place, so the rest of the program sees every
    // assignment below at once.
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    auto writeText = [&](const char* key, const QString& value) {
        ini.WriteString(kSection, QLatin1String(key), value);
    };

    // 1: business identity.
    writeText("Name", v.name);
    writeText("LogoPath", v.logoPath);
    writeText("Adr", v.adr);
    writeText("ZIP", v.zip);
    writeText("City", v.city);
    writeText("Phone", v.phone);
    writeText("Fax", v.fax);
    // The state id is written as it is, including -1.
    ini.WriteInteger(kSection, QStringLiteral("StateId"), v.stateId);
    ini.WriteInteger(kSection, QStringLiteral("CountryId"), v.countryId);
    // When no country is chosen, -1 goes to the file but the running CountryId is kept.
    if (v.countryId != -1)
        s.CountryId = v.countryId;
    writeText("BranchCode", v.branchCode);
    writeText("VATID", v.vatId);
    writeText("TaxID", v.taxId);
    writeText("Website", v.website);
    writeText("Email", v.email);
    s.BranchCode = v.branchCode;
    s.VATID = v.vatId;
    s.TaxID = v.taxId;
    s.Website = v.website;
    s.Email = v.email;

    // 2-3: money. The settings keep the signs as stored; the separating blank goes into the money
    // record's signs (MoneySettingsFrom), as at a settings load.
    s.CurrencySign = v.currencySign.trimmed();
    s.CurrencyAlign = v.currencyAlign;
    s.CurrencyFormat = v.currencyFormat.trimmed();
    s.CurrencyUseSep = v.currencyUseSep;
    s.CurrencyMinusBefore = v.currencyMinusBefore;
    s.CurrencyDenominations = v.currencyDenominations.trimmed();
    s.SecondCurrencySign = v.secondCurrencySign.trimmed();
    writeText("CurrencySign", s.CurrencySign);
    ini.WriteInteger(kSection, QStringLiteral("CurrencyAlign"), s.CurrencyAlign);
    writeText("CurrencyFormat", s.CurrencyFormat);
    ini.WriteBool(kSection, QStringLiteral("CurrencyUseSep"), s.CurrencyUseSep);
    ini.WriteBool(kSection, QStringLiteral("CurrencyMinusBefore"), s.CurrencyMinusBefore);
    writeText("CurrencyDenominations", s.CurrencyDenominations);
    writeText("SecondCurrencySign", s.SecondCurrencySign);
    ini.WriteFloat(kSection, QStringLiteral("SecondCurrencyRate"), p.secondCurrencyRate);

    // 4-5: taxes, rates rounded to the tax-rate format.
    const QString rateFormat = v.taxRateFormat.trimmed();
    // With the format "0.00", precision is 100, so a rate of 6.25 stays 6.25 and 6.125 becomes
    // nearbyint(612.5)/100 = 6.12.
    const int precision = RatePrecision(rateFormat);
    writeText("TaxRateFormat", rateFormat);
    s.TaxesAreIncluded = v.taxesAreIncluded;
    s.IncludedOnSubtotal = v.includedOnSubtotal;
    ini.WriteBool(kSection, QStringLiteral("TaxesAreIncluded"), s.TaxesAreIncluded);
    ini.WriteBool(kSection, QStringLiteral("IncludedOnSubtotal"), s.IncludedOnSubtotal);
    {
        // Exemption limits round at the money precision of the format being saved.
        POSUtils::MoneySettings m = POSUtils::CurrentMoneySettings();
        // The precision comes from the currency format being saved, not from the running one.
        m.moneyPrecision = POSUtils::PowerOfTen(POSUtils::DecimalsInFormat(s.CurrencyFormat));
        // m applies only inside this block, which ends before MoneySettingsFrom reads
        // CurrentMoneySettings below.
        POSUtils::ScopedMoneySettings atNewPrecision(m);
        for (int n = 1; n <= 6; ++n) {
            const size_t i = size_t(n - 1);
            s.CalcTax[i] = v.calcTax[i];
            s.TaxName[i] = v.taxName[i];
            // An unticked tax stores 0 in both the settings and the file.
            s.TaxRate[i] = v.calcTax[i] ? RoundRate(p.taxRate[i], precision) : 0.0;
            ini.WriteBool(kSection, taxKey("CalcTax", n), s.CalcTax[i]);
            ini.WriteString(kSection, taxKey("TaxName", n), s.TaxName[i]);
            ini.WriteFloat(kSection, taxKey("TaxRate", n), s.TaxRate[i]);
            // TaxFormula2 is written between tax 2's rate and its limit, which follows the
            // dialog's order.
            if (n == 2) {
                s.TaxFormula2 = v.taxFormula2;
                ini.WriteInteger(kSection, QStringLiteral("TaxFormula2"), s.TaxFormula2);
            }
            if (n >= 2) {
                s.ExemLimit[i] = POSUtils::RoundMoney(p.exemLimit[i]);
                ini.WriteFloat(kSection, taxKey("ExemLimit", n), s.ExemLimit[i]);
            }
        }

        // 6: service charge.
        s.CalcTips = v.calcTips;
        s.TipsCalcMethod = v.tipsCalcMethod;
        s.TipsName = v.tipsName;
        // The tips rate follows the same rule as taxes: 0 when tips are off, otherwise rounded at
        // the tax-rate precision.
        s.TipsRate = v.calcTips ? RoundRate(p.tipsRate, precision) : 0.0;
        s.TipsAreTaxable = v.tipsAreTaxable;
        s.TipsVATID = p.tipsVATID;
        s.TipsExemLimit = POSUtils::RoundMoney(p.tipsExemLimit);
        s.TipsAreDiscountable = v.tipsAreDiscountable;
    }
    // The tips keys are written after the block, from values in s that are already rounded.
    ini.WriteBool(kSection, QStringLiteral("CalcTips"), s.CalcTips);
    ini.WriteInteger(kSection, QStringLiteral("TipsCalcMethod"), s.TipsCalcMethod);
    ini.WriteString(kSection, QStringLiteral("TipsName"), s.TipsName);
    ini.WriteFloat(kSection, QStringLiteral("TipsRate"), s.TipsRate);
    ini.WriteBool(kSection, QStringLiteral("TipsAreTaxable"), s.TipsAreTaxable);
    ini.WriteInteger(kSection, QStringLiteral("TipsVATID"), s.TipsVATID);
    ini.WriteFloat(kSection, QStringLiteral("TipsExemLimit"), s.TipsExemLimit);
    ini.WriteBool(kSection, QStringLiteral("TipsAreDiscountable"), s.TipsAreDiscountable);

    // The money record follows the settings at once, with the precision of the new format and the
    // tax-rate format, which only this dialog sets.
    POSUtils::MoneySettings money =
        POSUtils::MoneySettingsFrom(s, *Preferences::Prefs(), POSUtils::CurrentMoneySettings());
    money.taxRateFormat = rateFormat;
    POSUtils::SetMoneySettings(std::move(money));
    // The price display format always follows the currency format.
    s.PriceDisplayFormat = s.CurrencyFormat;
    if (HasDataModule())
        POSUtils::ApplyPriceDisplayFormat(frmDM(), s.PriceDisplayFormat);
    return std::nullopt;
}

// ---- Presets

std::optional<int> TPropSettingsModel::CountryPreset(int countryId) {
    // Maps country ids to preset indices; ids 147 and 148 share preset 1.
    switch (countryId) {
    case 15: return 0;
    case 77: return 2;
    case 147:
    case 148: return 1;
    case 194: return 6;
    case 211: return 7;
    default: return std::nullopt;
    }
}

// Maps state ids to presets 3 to 5.
std::optional<int> TPropSettingsModel::StatePreset(int stateId) {
    switch (stateId) {
    case 6: return 5;
    case 53: return 4;
    case 58: return 3;
    default: return std::nullopt;
    }
}

bool TPropSettingsModel::ChooseCountry(int countryId, const QString& itemText) {
    // The id is set before the question, so it stays even when the user says No.
    values.countryId = countryId;
    {
        // The euro list of a country without its own list follows the sign typed here.
        POSUtils::MoneySettings m = POSUtils::CurrentMoneySettings();
        // The trimmed sign typed in the dialog, not the running sign, is in force while
        // DefaultDenominations runs.
        m.currencySign = values.currencySign.trimmed();
        POSUtils::ScopedMoneySettings typed(m);
        // The list is replaced even when the preset is later declined.
        values.currencyDenominations = POSUtils::DefaultDenominations(countryId);
    }
    return offerPreset(CountryPreset(countryId), itemText, *this);
}

bool TPropSettingsModel::ChooseState(int stateId, const QString& itemText) {
    values.stateId = stateId;
    return offerPreset(StatePreset(stateId), itemText, *this);
}

void TPropSettingsModel::ApplyPreset(int preset) {
    struct Tax {
        const char* name;
        double rate;
        double exem;
    };
    struct Preset {
        bool included;
        int taxes; // taxes 1..taxes are on, the others off
        std::array<Tax, 4> tax;
        int formula2;
        enum { TipsOff, TipsKept, TipsOn } tips;
        const char* tipsName; // nullptr: unchanged
        double tipsRate; // < 0: unchanged
        bool tipsTaxable;
        bool tipsExemZero;
    };
    // The array index is the preset number. For example, preset 6 turns on one tax "Tax" at 22 and
    // tips at 10, taxable.
    static const std::array<Preset, 8> presets = {{
        {true, 1, {{{"GST", 10, 0}}}, 0, Preset::TipsOff, "Service Charge", -1, false, false},
        {true,
         3,
         {{{"VAT 0%", 0, 0}, {"VAT 6%", 6, 0}, {"VAT 19%", 19, 0}}},
         0,
         Preset::TipsOff,
         nullptr,
         -1,
         false,
         true},
        {true, 1, {{{"TVA", 19.6, 0}}}, 0, Preset::TipsOff, nullptr, -1, false, false},
        {false, 2, {{{"GST", 7, 0}, {"QST", 7.5, 0}}}, 1, Preset::TipsKept, "Service Charge", -1, false, false},
        {false,
         4,
         {{{"GST", 7, 0}, {"PST1", 8, 0.21}, {"PST2", 8, 4}, {"Liquor Tax", 10, 0}}},
         0,
         Preset::TipsKept,
         "Service Charge",
         -1,
         false,
         false},
        {false, 2, {{{"GST", 7, 0}, {"Liquor Tax", 10, 0}}}, 0, Preset::TipsKept, "Service Charge", -1, false, false},
        {false, 1, {{{"Tax", 22, 0}}}, 0, Preset::TipsOn, "Service Charge", 10, true, false},
        {true, 1, {{{"VAT", 11.5, 0}}}, 0, Preset::TipsOff, nullptr, -1, false, false},
    }};
    // A number out of range is ignored without a message.
    if (preset < 0 || preset >= int(presets.size()))
        return;
    const Preset& p = presets[size_t(preset)];
    Values& v = values;
    v.taxesAreIncluded = p.included;
    // Taxes beyond p.taxes are unticked but keep their names, rates and limits.
    for (int i = 0; i < 6; ++i) {
        v.calcTax[size_t(i)] = i < p.taxes;
        if (i >= p.taxes)
            continue;
        const Tax& t = p.tax[size_t(i)];
        v.taxName[size_t(i)] = QString::fromUtf8(t.name);
        v.taxRate[size_t(i)] = numberText(t.rate);
        // Tax 1 has no limit, so the limit of the first entry is ignored.
        if (i >= 1)
            v.exemLimit[size_t(i)] = numberText(t.exem);
    }
    // A preset with fewer than two taxes leaves the formula as it was.
    if (p.taxes >= 2)
        v.taxFormula2 = p.formula2;
    // TipsKept leaves calcTips unchanged.
    if (p.tips == Preset::TipsOff)
        v.calcTips = false;
    else if (p.tips == Preset::TipsOn)
        v.calcTips = true;
    if (p.tipsName)
        v.tipsName = QString::fromUtf8(p.tipsName);
    if (p.tipsRate >= 0)
        v.tipsRate = numberText(p.tipsRate);
    // tipsAreTaxable is always set, unlike the tips name and rate.
    v.tipsAreTaxable = p.tipsTaxable;
    if (p.tipsExemZero)
        v.tipsExemLimit = numberText(0);
}

// ---- Helpers

bool TPropSettingsModel::TipsTabShown(int flavour) { return flavour == 0 || flavour == 2 || flavour == 5; }

// "0.00" has its dot at 1 and a size of 4, giving 10^2 = 100. "0" gives 1, and "0." gives 10^0 =
// 1.
int TPropSettingsModel::RatePrecision(const QString& taxRateFormat) {
    const qsizetype dot = taxRateFormat.indexOf(QLatin1Char('.'));
    return dot < 0 ? 1 : POSUtils::PowerOfTen(int(taxRateFormat.size() - dot - 1));
}

double TPropSettingsModel::RoundRate(double rate, int precision) {
    // nearbyint rounds halves to even in the default rounding mode, which the program never leaves.
    return std::nearbyint(rate * precision) / precision;
}

// ---- Calc Prices

int CalcPrices(Db::Database& db, const QString& rateText) {
    // A parse failure shows the converter's message and returns before the settings are touched.
    double rate = 0;
    try {
        rate = POSUtils::TextToFloat(rateText);
    } catch (const POSUtils::EConvertError& e) {
        Services::Prompt().error(QString(), e.message());
        return 0;
    }
    // The running rate is set before the question, so it stays after a No or a rate of 0.
    POSUtils::EditSettings().SecondCurrencyRate = rate;
    // A rate of 0 would divide by zero below, so it stops here.
    if (rate == 0)
        return 0;
    if (!Services::AskYesNo(QString(), Tr(7908, QStringLiteral("Do you want to calculate all main currency prices\n"
                                                               "based on second currency price and exchange rate?"))
                                           .replace(QLatin1String("||"), QLatin1String("\n"))))
        return 0;
    int count = 0;
    QString error;
    // On failure the count is dropped, an error is shown and 0 is returned.
    const bool changed = Db::TryInTransaction(
        db,
        [&] {
            // All rows are read first and updated afterwards, so no update runs while the select
            // over item is still being stepped.
            QList<std::pair<int, double>> rows;
            QSqlQuery q = Db::Sql::select(
                db,
                QStringLiteral("select scprice, price, itemid from item where not scprice is null order by itemid"));
            while (q.next())
                rows.append({Db::FieldValue(q, 2).toInt(), Db::DecimalValue(Db::FieldValue(q, 0))});
            Db::Statement update(db, QStringLiteral("update item set price=:price where itemid=:itemid"));
            for (const auto& [itemId, scPrice] : rows) {
                // For example, scprice 20 at rate 0.8 gives a price of 25, rounded at the running
                // money precision.
                update.exec({POSUtils::RoundMoney(scPrice / rate), itemId});
                ++count;
            }
        },
        &error);
    if (!changed) {
        Services::Prompt().error(QString(), Tr(7909, QStringLiteral("The prices were not changed: %1")).arg(error));
        return 0;
    }
    Services::Prompt().information(QString(), Tr(7910, QStringLiteral("Updated prices of %1 items.")).arg(count));
    return count;
}

// Countries come sorted by name, while States at 655 come sorted by id.
QList<Row> Countries(Db::Database& db) {
    return rowsOf(db, QStringLiteral("select countryid, name from Country order by name"));
}

QList<Row> States(Db::Database& db) {
    return rowsOf(db, QStringLiteral("select stateid, name from State order by stateid"));
}

bool WriteConfigurationFile(const TVelmorMemIniFile& ini, QString* error) {
    // A configuration object without a file name writes nothing and reports success.
    if (ini.FileName().isEmpty())
        return true;
    // The lines are enciphered before they are written; error is filled by WriteFile.
    return ConfigFile::WriteFile(ini.FileName(), ConfigFile::EncipherLines(ini.GetStrings()), error);
}

} // namespace PropSettings
