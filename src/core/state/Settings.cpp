/*
 * Holds the one program-wide settings record and moves it between that record and the
 * configuration object. LoadSettings reads the sections in a fixed order. It fills the money
 * record twice, once right after the money format and again after the preferences are recreated,
 * and leaves device and window work to the installed settings host until the end. SaveSettings
 * writes back the "Main" switches, Takepayment, language, theme, toolbars and full screen, then
 * the preferences and the cash drawer. The "Main" keys come from one table of member pointers with
 * fresh-record defaults, which reading and writing share through a case-insensitive name lookup.
 * ScopedSettings swaps the record and restores settings, preferences and money together.
 */
#include "core/state/Settings.h"

#include "core/config/ConfigFile.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/services/SettingsHost.h"

#include <QHash>
#include <utility>

namespace POSUtils {

namespace {

const QString kPropSettings = QStringLiteral("PropSettings");
const QString kMain = QStringLiteral("Main");
const QString kBillConfig = QStringLiteral("frmBillConfig");

// A function-local static, so the record exists on first use. Settings, EditSettings and
// SetSettings all reach this one instance.
ProgramSettings& settingsSlot() {
    static ProgramSettings settings;
    return settings;
}

// Section "Main" keys in the order the load reads them; defaults are those of a fresh record.
std::vector<SettingKey> buildMainKeys() {
    using S = ProgramSettings;
    // A default-constructed record supplies each key's default, so the table's defaults follow the
    // member initialisers; ItemIconHeight's default, for example, is 65.
    const S fresh;
    std::vector<SettingKey> keys;
    // Generic over the member type. A bool, int or QString member pointer lands in the matching
    // variant alternative, and its fresh value is wrapped in a QVariant of that type. A member of
    // any other type does not fit the variant and fails to compile.
    auto add = [&](const char* name, auto S::*member) {
        keys.push_back({name, member, QVariant::fromValue(fresh.*member)});
    };
    add("LogOffAfterCloseOrder", &S::LogOffAfterCloseOrder);
    add("LogOffAfterPrintNotifs", &S::LogOffAfterPrintNotifs);
    add("AskForFeedback", &S::AskForFeedback);
    add("CloseOrderAfterPrint", &S::CloseOrderAfterPrint);
    add("PrintBillBeforeCloseOrder", &S::PrintBillBeforeCloseOrder);
    add("PrintBillAfterCloseOrder", &S::PrintBillAfterCloseOrder);
    add("PrintInvoiceAfterCloseOrder", &S::PrintInvoiceAfterCloseOrder);
    add("PrintNotifsAfterPrintBill", &S::PrintNotifsAfterPrintBill);
    add("PrintNotifsBeforeCloseOrder", &S::PrintNotifsBeforeCloseOrder);
    add("AskForCloseOrder", &S::AskForCloseOrder);
    add("AskForPrintBillAfterCloseOrder", &S::AskForPrintBillAfterCloseOrder);
    add("ShowDeleteOrder", &S::ShowDeleteOrder);
    add("OnlyAdminsCanDeleteOrder", &S::OnlyAdminsCanDeleteOrder);
    add("ShowRefundOrder", &S::ShowRefundOrder);
    add("OnlyAdminsCanCloseOrder", &S::OnlyAdminsCanCloseOrder);
    add("ShowClosedOrders", &S::ShowClosedOrders);
    add("WorkerCanSeeOwnOrders", &S::WorkerCanSeeOwnOrders);
    add("AdminsCanSeeAllOrders", &S::AdminsCanSeeAllOrders);
    add("CashiersCanSeeAllOrders", &S::CashiersCanSeeAllOrders);
    add("ShowPropertyName", &S::ShowPropertyName);
    add("ShowPropertyLogo", &S::ShowPropertyLogo);
    add("ShowKitchenBarButton", &S::ShowKitchenBarButton);
    add("ShowChart", &S::ShowChart);
    add("SortItemsByName", &S::SortItemsByName);
    add("ShowMoreForNonAdmins", &S::ShowMoreForNonAdmins);
    add("HideMainMenu", &S::HideMainMenu);
    add("UseIndividualTips", &S::UseIndividualTips);
    add("ApplyWaitressTipsRate", &S::ApplyWaitressTipsRate);
    add("AutoClockIn", &S::AutoClockIn);
    add("AutoClockInOnLogon", &S::AutoClockInOnLogon);
    add("AutoClockOutOnLogoff", &S::AutoClockOutOnLogoff);
    add("OnlyAdminCanSeeAllShifts", &S::OnlyAdminCanSeeAllShifts);
    add("KitchenBarNewItemsSound", &S::KitchenBarNewItemsSound);
    add("OrderItemsViewsType", &S::OrderItemsViewsType);
    add("OrderItemCatsViewsType", &S::OrderItemCatsViewsType);
    add("OrderFilterPeriod", &S::OrderFilterPeriod);
    add("ItemIconHeight", &S::ItemIconHeight);
    add("ItemIconWidth", &S::ItemIconWidth);
    add("ToolbarStandard", &S::ToolbarStandard);
    add("ToolbarHeader", &S::ToolbarHeader);
    add("ToolbarStatus", &S::ToolbarStatus);
    add("FullScreen", &S::FullScreen);
    add("UseTouchScreen", &S::UseTouchScreen);
    add("UseTouchPanel", &S::UseTouchPanel);
    add("Language", &S::Language);
    add("ThemeName", &S::ThemeName);
    return keys;
}

// Chooses the reader from the member's type at compile time: ReadBool for bool, ReadInteger for
// int, ReadString for everything else. Each call passes the table default as the fallback.
void readMainKey(ProgramSettings& s, const SettingKey& key, const TVelmorMemIniFile& ini) {
    const QString name = QLatin1String(key.name);
    std::visit(
        [&](auto ProgramSettings::*m) {
            using T = std::remove_cvref_t<decltype(s.*m)>;
            if constexpr (std::is_same_v<T, bool>)
                s.*m = ini.ReadBool(kMain, name, key.defaultValue.toBool());
            else if constexpr (std::is_same_v<T, int>)
                s.*m = ini.ReadInteger(kMain, name, key.defaultValue.toInt());
            else
                s.*m = ini.ReadString(kMain, name, key.defaultValue.toString());
        },
        key.member);
}

void writeMainKey(const ProgramSettings& s, const QString& name, TVelmorMemIniFile& ini) {
    // The lookup ignores case; a name not in the table trips the assertion in debug builds.
    const SettingKey* key = FindMainSettingKey(name);
    Q_ASSERT(key);
    std::visit(
        [&](auto ProgramSettings::*m) {
            using T = std::remove_cvref_t<decltype(s.*m)>;
            if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(kMain, name, s.*m);
            else if constexpr (std::is_same_v<T, int>)
                ini.WriteInteger(kMain, name, s.*m);
            else
                ini.WriteString(kMain, name, s.*m);
        },
        key->member);
}

// Key of tax n (1..6) of a family: tax 1 has no digit.
QString taxKey(const char* family, int n) {
    // For example, taxKey("TaxRate", 1) gives "TaxRate" and taxKey("TaxRate", 3) gives "TaxRate3".
    return n == 1 ? QLatin1String(family) : QLatin1String(family) + QString::number(n);
}

QString withSeparator(const QString& sign, int align) {
    // Align 1 puts the sign before the amount, so the blank follows it and "$" becomes "$ "; any
    // other align gives " $". An empty sign yields a lone blank.
    return align == 1 ? sign + QLatin1Char(' ') : QLatin1Char(' ') + sign;
}

} // namespace

QString ProgramSettings::DisplayCurrencySign() const {
    return CurrencyUseSep ? withSeparator(CurrencySign, CurrencyAlign) : CurrencySign;
}

QString ProgramSettings::DisplaySecondCurrencySign() const {
    // The second sign takes the first sign's CurrencyAlign, since there is no separate align for
    // it.
    return CurrencyUseSep ? withSeparator(SecondCurrencySign, CurrencyAlign) : SecondCurrencySign;
}

const std::vector<SettingKey>& MainSettingKeys() {
    // Built once on first call and never changed afterwards, so the SettingKey addresses that
    // FindMainSettingKey stores stay valid for the rest of the process.
    static const std::vector<SettingKey> keys = buildMainKeys();
    return keys;
}

const SettingKey* FindMainSettingKey(const QString& name) {
    // Lower-cased names are the keys, so "fullscreen" and "FullScreen" find the same entry.
    static const QHash<QString, const SettingKey*> byName = [] {
        QHash<QString, const SettingKey*> h;
        for (const SettingKey& k : MainSettingKeys())
            h.insert(QString::fromLatin1(k.name).toLower(), &k);
        return h;
    }();
    // Returns nullptr for an unknown name.
    return byName.value(name.toLower(), nullptr);
}

const ProgramSettings& Settings() { return settingsSlot(); }

// Gives mutable access to the same record, so every Settings() reader sees a change at once. A
// change reaches the configuration only through SaveSettings.
ProgramSettings& EditSettings() { return settingsSlot(); }

// Swaps in the new record and returns the old one by value; ScopedSettings keeps that value to put
// it back later.
ProgramSettings SetSettings(ProgramSettings settings) { return std::exchange(settingsSlot(), std::move(settings)); }

// Starts from base and overwrites only the fields the settings and preferences supply, so every
// other field of base passes through unchanged. The signs copied are the display forms, with the
// separating blank, not the stored ones.
MoneySettings MoneySettingsFrom(const ProgramSettings& s, const TPrefs& prefs, MoneySettings base) {
    base.moneyPrecision = PowerOfTen(DecimalsInFormat(s.CurrencyFormat));
    base.currencyFormat = s.CurrencyFormat;
    base.currencySign = s.DisplayCurrencySign();
    base.secondCurrencySign = s.DisplaySecondCurrencySign();
    base.currencyAlign = s.CurrencyAlign;
    base.currencyMinusBefore = s.CurrencyMinusBefore;
    base.countryId = s.CountryId;
    base.invQtyFormat = prefs.InvQtyFormat;
    // Copies all six rates; index i is tax i + 1, and a tax that is off arrives here with rate 0.
    for (size_t i = 0; i < s.TaxRate.size(); ++i)
        base.taxRate[i] = s.TaxRate[i];
    base.taxFormula2 = s.TaxFormula2;
    base.taxesAreIncluded = s.TaxesAreIncluded;
    base.includedOnSubtotal = s.IncludedOnSubtotal;
    base.tipsAreTaxable = s.TipsAreTaxable;
    return base;
}

// Splits each entry at its first dot: "qryOrderItems.NowPrice" gives the data set "qryOrderItems"
// and the field "NowPrice". It then sets the format on every data set of the module whose object
// name matches. An entry with no matching data set changes nothing.
void ApplyPriceDisplayFormat(DataModule& dataModule, const QString& format) {
    const QList<Db::DataSet*> all = dataModule.dataSets();
    for (const char* entry : PriceDisplayFields) {
        const QString text = QString::fromLatin1(entry);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const QString name = text.left(dot);
        for (Db::DataSet* ds : all) {
            if (ds->objectName() == name)
                ds->setDisplayFormat(text.mid(dot + 1), format);
        }
    }
}

void LoadSettings() {
    // Without a configuration object the load still runs, over an empty one, so the record, the
    // preferences, the money record and the host steps are all still processed.
    if (TVelmorMemIniFile* ini = ConfigIni()) {
        LoadSettings(*ini);
    } else {
        TVelmorMemIniFile empty;
        LoadSettings(empty);
    }
}

// The order of steps matters. The money record gets the new sign and country before
// DefaultDenominations is called, the preferences are recreated before the second money fill, and
// the host steps come last, when the record is complete.
void LoadSettings(TVelmorMemIniFile& ini) {
    Services::ISettingsHost& host = Services::SettingsHost();
    ProgramSettings& s = EditSettings();

    // 1-3: single keys and the business identity.
    s.ShowDbWarning = ini.ReadBool(QStringLiteral("Database"), QStringLiteral("ShowDbWarning"), false);
    // Written back only when it is on; when it is off, nothing is written.
    if (s.ShowDbWarning)
        ini.WriteBool(QStringLiteral("Database"), QStringLiteral("ShowDbWarning"), true);
    s.WelcomeDontShow = ini.ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false);
    s.PropertyName = ini.ReadString(kPropSettings, QStringLiteral("Name"), QString());
    s.PropertyLogoPath = ini.ReadString(kPropSettings, QStringLiteral("LogoPath"), QString());
    s.BranchCode = ini.ReadString(kPropSettings, QStringLiteral("BranchCode"), QString());
    s.VATID = ini.ReadString(kPropSettings, QStringLiteral("VATID"), QString());
    s.TaxID = ini.ReadString(kPropSettings, QStringLiteral("TaxID"), QString());
    s.Website = ini.ReadString(kPropSettings, QStringLiteral("Website"), QString());
    s.Email = ini.ReadString(kPropSettings, QStringLiteral("Email"), QString());

    // 4
    host.clearStatusText();

    // 5: taxes.
    static const std::array<const char*, 6> taxNames = {"Sales tax", "State tax", "PST", "Liquor tax", "Tax", "Tax"};
    s.TaxesAreIncluded = ini.ReadBool(kPropSettings, QStringLiteral("TaxesAreIncluded"), false);
    s.IncludedOnSubtotal = ini.ReadBool(kPropSettings, QStringLiteral("IncludedOnSubtotal"), false);
    // Tax n sits at index n - 1. For n = 2 the load reads CalcTax2, TaxRate2, TaxFormula2,
    // ExemLimit2 and TaxName2.
    for (int n = 1; n <= 6; ++n) {
        const size_t i = size_t(n - 1);
        s.CalcTax[i] = ini.ReadBool(kPropSettings, taxKey("CalcTax", n), false);
        if (s.CalcTax[i]) {
            // The 6.5 default applies only when the tax is on but has no stored rate.
            s.TaxRate[i] = ini.ReadFloat(kPropSettings, taxKey("TaxRate", n), 6.5);
            // TaxFormula2 belongs to tax 2 alone; while tax 2 is off it keeps the value from the
            // previous load.
            if (n == 2)
                s.TaxFormula2 = ini.ReadInteger(kPropSettings, QStringLiteral("TaxFormula2"), 0);
            // Tax 1 has no exemption limit, so ExemLimit[0] is never read here.
            if (n >= 2)
                s.ExemLimit[i] = ini.ReadFloat(kPropSettings, taxKey("ExemLimit", n), 0);
        } else {
            // An off tax always has rate 0, while its ExemLimit (and TaxFormula2 for tax 2) is
            // left untouched.
            s.TaxRate[i] = 0;
        }
        // The name is read whether or not the tax is on, and defaults to the built-in name for
        // that slot.
        s.TaxName[i] = ini.ReadString(kPropSettings, taxKey("TaxName", n), QLatin1String(taxNames[i]));
    }

    // 6: tips.
    s.CalcTips = ini.ReadBool(kPropSettings, QStringLiteral("CalcTips"), false);
    // Follows the same rule as the taxes: with tips off the rate is forced to 0 and TipsCalcMethod
    // stays as last loaded.
    if (s.CalcTips) {
        s.TipsRate = ini.ReadFloat(kPropSettings, QStringLiteral("TipsRate"), 15);
        s.TipsCalcMethod = ini.ReadInteger(kPropSettings, QStringLiteral("TipsCalcMethod"), 0);
    } else {
        s.TipsRate = 0;
    }
    s.TipsName = ini.ReadString(kPropSettings, QStringLiteral("TipsName"), QStringLiteral("Service charge"));
    s.TipsAreTaxable = ini.ReadBool(kPropSettings, QStringLiteral("TipsAreTaxable"), false);
    s.TipsVATID = ini.ReadInteger(kPropSettings, QStringLiteral("TipsVATID"), 0);
    s.TipsExemLimit = ini.ReadFloat(kPropSettings, QStringLiteral("TipsExemLimit"), 0);
    s.TipsAreDiscountable = ini.ReadBool(kPropSettings, QStringLiteral("TipsAreDiscountable"), true);

    // 7: money format.
    s.CurrencyAlign = ini.ReadInteger(kPropSettings, QStringLiteral("CurrencyAlign"), 1);
    s.CurrencySign = ini.ReadString(kPropSettings, QStringLiteral("CurrencySign"), QStringLiteral("$"));
    s.SecondCurrencySign = ini.ReadString(kPropSettings, QStringLiteral("SecondCurrencySign"), QString());
    s.CountryId = ini.ReadInteger(kPropSettings, QStringLiteral("CountryId"), -1);
    s.CurrencyFormat = ini.ReadString(kPropSettings, QStringLiteral("CurrencyFormat"), QStringLiteral("0.00"));
    s.CurrencyUseSep = ini.ReadBool(kPropSettings, QStringLiteral("CurrencyUseSep"), true);
    s.CurrencyMinusBefore = ini.ReadBool(kPropSettings, QStringLiteral("CurrencyMinusBefore"), false);

    // 8: the default denominations look at the sign just read.
    {
        // Changes only the sign and the country in the current money record, before
        // DefaultDenominations is called. The full fill comes a few steps later.
        MoneySettings m = CurrentMoneySettings();
        m.currencySign = s.CurrencySign;
        m.countryId = s.CountryId;
        SetMoneySettings(std::move(m));
    }
    // A stored value wins; the country-based default is computed either way, even when the key
    // exists.
    s.CurrencyDenominations =
        ini.ReadString(kPropSettings, QStringLiteral("CurrencyDenominations"), DefaultDenominations(s.CountryId));

    // 9-10: the separating blank goes into the displayed signs only (DisplayCurrencySign); the money
    // record takes them with the precision of the format.
    SetMoneySettings(MoneySettingsFrom(s, *Preferences::Prefs(), CurrentMoneySettings()));

    // 11-13
    s.SecondCurrencyRate = ini.ReadFloat(kPropSettings, QStringLiteral("SecondCurrencyRate"), 1);
    // The price format always follows CurrencyFormat; it has no key of its own.
    s.PriceDisplayFormat = s.CurrencyFormat;
    // When no data module exists yet, no data set is formatted, though PriceDisplayFormat still
    // records the format.
    if (HasDataModule())
        ApplyPriceDisplayFormat(frmDM(), s.PriceDisplayFormat);
    s.Takepayment = ini.ReadBool(kPropSettings, QStringLiteral("Takepayment"), true);

    // 14: section "Main".
    for (const SettingKey& key : MainSettingKeys())
        readMainKey(s, key, ini);
    s.ShowInfo = ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("ShowInfo"), false);
    // Pushes the toolbar values just read from "Main", so the "Main" loop must run before this
    // call.
    host.setToolbarChecks({s.ToolbarStandard, s.ToolbarHeader, s.ToolbarStatus});
    // Only switches full screen on; a false value makes no call at all.
    if (s.FullScreen)
        host.runFullScreen();

    // 15-16
    host.activateLanguage(s.Language);
    host.activateTheme(s.ThemeName);

    // 17: customer display, and the drawer mode with them.
    s.UsePole = ini.ReadBool(kBillConfig, QStringLiteral("UsePole"), false);
    s.PoleConMethod = ini.ReadString(kBillConfig, QStringLiteral("PoleConMethod"), QStringLiteral("opos"));
    s.PoleLDN = ini.ReadString(kBillConfig, QStringLiteral("PoleLDN"), QString());
    s.PoleCOMPort = ini.ReadString(kBillConfig, QStringLiteral("PoleCOMPort"), QStringLiteral("COM1"));
    s.PoleCommandGroup = ini.ReadString(kBillConfig, QStringLiteral("PoleCommandGroup"), QStringLiteral("CD5220"));
    s.PoleOnFlagged = ini.ReadBool(kBillConfig, QStringLiteral("PoleOnFlagged"), false);
    s.CashDrawerMode = ini.ReadInteger(kBillConfig, QStringLiteral("CashDrawerMode"), 0);
    ApplyDeviceCodePage(ini);

    // 18: a new preferences record; the money record takes its quantity format.
    const std::shared_ptr<const TPrefs> prefs = Preferences::LoadPrefs(ini);
    SetMoneySettings(MoneySettingsFrom(s, *prefs, CurrentMoneySettings()));

    // 19-21
    host.loadCashDrawerSettings(ini);
    host.loadBillPrinterSettings(ini);
    host.refreshUI();
    host.applyRights();
}

// Does nothing without a configuration object. Even with one, it only fills the object and writes
// nothing to disk.
void SaveSettings() {
    if (TVelmorMemIniFile* ini = ConfigIni())
        SaveSettings(*ini);
}

// Returns silently when there is no configuration object, so no error is shown in that case.
void SettingsConfirmed() {
    if (!ConfigIni())
        return;
    SaveSettings();
    QString error;
    // On failure, shows the error text that StoreSettingsFile filled in, with an empty title.
    if (!StoreSettingsFile(&error))
        Services::Prompt().error(QString(), error);
}

// Writes only part of the record: the tax, tips, money, identity and customer-display values are
// not written here.
void SaveSettings(TVelmorMemIniFile& ini) {
    const Services::ISettingsHost& host = Services::SettingsHost();
    const ProgramSettings& s = Settings();
    // Each write goes through the key table, so the key name and value type match what the load
    // reads.
    auto writeMain = [&](const char* name) { writeMainKey(s, QLatin1String(name), ini); };

    // The strings here must match names in the key table, case aside; an unknown name trips the
    // assertion in writeMainKey.
    for (const char* name : {"AskForFeedback", "AskForCloseOrder", "AskForPrintBillAfterCloseOrder",
                             "CloseOrderAfterPrint", "PrintBillBeforeCloseOrder", "PrintBillAfterCloseOrder",
                             "PrintInvoiceAfterCloseOrder", "PrintNotifsAfterPrintBill", "PrintNotifsBeforeCloseOrder",
                             "LogOffAfterCloseOrder", "LogOffAfterPrintNotifs"})
        writeMain(name);
    ini.WriteBool(kPropSettings, QStringLiteral("Takepayment"), s.Takepayment);
    for (const char* name : {"ShowDeleteOrder",         "OnlyAdminsCanDeleteOrder", "ShowRefundOrder",
                             "OnlyAdminsCanCloseOrder", "ShowClosedOrders",         "WorkerCanSeeOwnOrders",
                             "AdminsCanSeeAllOrders",   "CashiersCanSeeAllOrders",  "ShowPropertyName",
                             "ShowPropertyLogo",        "ShowKitchenBarButton",     "ShowChart",
                             "SortItemsByName",         "ShowMoreForNonAdmins",     "HideMainMenu",
                             "UseIndividualTips",       "ApplyWaitressTipsRate",    "AutoClockIn",
                             "AutoClockInOnLogon",      "AutoClockOutOnLogoff",     "OnlyAdminCanSeeAllShifts",
                             "KitchenBarNewItemsSound", "UseTouchScreen",           "UseTouchPanel"})
        writeMain(name);
    // The host's active language is written when it reports one; otherwise the loaded name is
    // written.
    ini.WriteString(kMain, QStringLiteral("Language"), host.activeLanguage().value_or(s.Language));
    // Follows the same rule as the language: the host's theme name wins over the record's.
    ini.WriteString(kMain, QStringLiteral("ThemeName"), host.themeName().value_or(s.ThemeName));
    for (const char* name :
         {"OrderFilterPeriod", "OrderItemsViewsType", "OrderItemCatsViewsType", "ItemIconHeight", "ItemIconWidth"})
        writeMain(name);
    // The host's live toolbar checks win when it reports them, otherwise the record's values are
    // used. A toolbar hidden during the run is therefore saved hidden even though ToolbarStandard
    // stayed true in the record.
    const Services::ToolbarChecks checks =
        host.toolbarChecks().value_or(Services::ToolbarChecks{s.ToolbarStandard, s.ToolbarHeader, s.ToolbarStatus});
    ini.WriteBool(kMain, QStringLiteral("ToolbarStandard"), checks.standard);
    ini.WriteBool(kMain, QStringLiteral("ToolbarHeader"), checks.header);
    ini.WriteBool(kMain, QStringLiteral("ToolbarStatus"), checks.status);
    // As loaded (or as set since): writing it false lost the user's choice after one run.
    writeMain("FullScreen");

    // The preferences and the cash drawer go into the same configuration object after the "Main"
    // keys.
    Preferences::SavePrefs(ini);
    // Takes the host again because the reference held above is const.
    Services::SettingsHost().saveCashDrawerSettings(ini);
}

// Members initialise in declaration order. SetSettings first installs the new record and yields
// the old one, then the current preferences and money record are captured, so everything a load
// inside the scope replaces can be put back.
ScopedSettings::ScopedSettings(ProgramSettings settings)
    : m_settings(SetSettings(std::move(settings))), m_prefs(Preferences::Prefs()), m_money(CurrentMoneySettings()) {}

// Restores all three values the constructor captured, so preferences and money come back even if a
// LoadSettings inside the scope replaced them.
ScopedSettings::~ScopedSettings() {
    SetSettings(std::move(m_settings));
    Preferences::SetPrefs(std::move(m_prefs));
    SetMoneySettings(std::move(m_money));
}

} // namespace POSUtils
