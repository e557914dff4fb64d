#pragma once
// The program-wide settings the main window loads besides the preferences: the business identity, the
// six taxes and the tips, the money format and currencies (section "PropSettings"), the order-flow,
// order-list and view switches (section "Main"), the customer display (section "frmBillConfig") and a
// few single keys. Each value is named after its key. LoadSettings reads them, recreates the
// preferences and fills the money record; SaveSettings writes the main window's part back into the
// configuration object (the file is written later, by SaveSettingsFile). User-interface thread.

#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"

#include <QString>
#include <QVariant>
#include <array>
#include <variant>
#include <vector>

class TVelmorMemIniFile;
class DataModule;

namespace POSUtils {

// The price fields of the shared data sets ("data set.field") that show money in PriceDisplayFormat.
inline constexpr std::array<const char*, 12> PriceDisplayFields = {
    "qryOrder.price",          "qryItems.price",      "tblModifier.price",      "tblAvMod.price",
    "tblOrderMod.price",       "qryOrderItems.Price", "qryOrderItems.NowPrice", "qryPriceSchedules.price",
    "qryModPriceScheds.price", "tblAvMod.NowPrice",   "qryGiftCards.AMOUNT",    "qryGiftCards.BALANCE",
};

struct ProgramSettings {
    // --- Single keys
    bool ShowDbWarning = false; // "Database": written back when on, no other effect
    bool WelcomeDontShow = false; // "Welcome"/DontShow: skip the welcome dialog
    bool ShowInfo = false; // "Debug": read, not used

    // --- "PropSettings"
    QString PropertyName; // key Name
    QString PropertyLogoPath; // key LogoPath
    QString BranchCode;
    QString VATID;
    QString TaxID;
    QString Website;
    QString Email;
    bool TaxesAreIncluded = false;
    bool IncludedOnSubtotal = false;
    // Tax n (1 to 6) at index n - 1; tax 1's keys have no digit (CalcTax, TaxRate, TaxName), the others
    // end in theirs (CalcTax2, TaxRate2, ExemLimit2, ...).
    std::array<bool, 6> CalcTax{};
    std::array<double, 6> TaxRate{}; // 0 whenever the tax is off
    std::array<QString, 6> TaxName{QStringLiteral("Sales tax"),  QStringLiteral("State tax"), QStringLiteral("PST"),
                                   QStringLiteral("Liquor tax"), QStringLiteral("Tax"),       QStringLiteral("Tax")};
    // Read only while the tax is on, otherwise kept from the previous load; index 0 unused (tax 1 has none).
    std::array<double, 6> ExemLimit{};
    int TaxFormula2 = 0; // read only while tax 2 is on
    bool CalcTips = false;
    double TipsRate = 0; // 0 whenever the tips are off
    int TipsCalcMethod = 0; // read only while the tips are on
    QString TipsName = QStringLiteral("Service charge");
    bool TipsAreTaxable = false;
    int TipsVATID = 0;
    double TipsExemLimit = 0;
    bool TipsAreDiscountable = true;
    int CurrencyAlign = 1; // 1 sign before the amount, any other value after it
    // The signs as stored. What amounts show is DisplayCurrencySign(); only the stored form is ever
    // written back, so the separating blank cannot pile up from run to run.
    QString CurrencySign = QStringLiteral("$");
    QString SecondCurrencySign;
    int CountryId = -1;
    QString CurrencyFormat = QStringLiteral("0.00");
    bool CurrencyUseSep = true;
    bool CurrencyMinusBefore = false;
    QString CurrencyDenominations; // the load's default comes from CountryId and the sign
    double SecondCurrencyRate = 1;
    bool Takepayment = true;
    // Display format of PriceDisplayFields (the money format at the last load).
    QString PriceDisplayFormat = QStringLiteral("0.00");

    // --- "Main"
    bool LogOffAfterCloseOrder = false;
    bool LogOffAfterPrintNotifs = false;
    bool AskForFeedback = true;
    bool CloseOrderAfterPrint = true;
    bool PrintBillBeforeCloseOrder = false;
    bool PrintBillAfterCloseOrder = false;
    bool PrintInvoiceAfterCloseOrder = false;
    bool PrintNotifsAfterPrintBill = false;
    bool PrintNotifsBeforeCloseOrder = false;
    bool AskForCloseOrder = true;
    bool AskForPrintBillAfterCloseOrder = true;
    bool ShowDeleteOrder = false;
    bool OnlyAdminsCanDeleteOrder = false;
    bool ShowRefundOrder = true;
    bool OnlyAdminsCanCloseOrder = false;
    bool ShowClosedOrders = true;
    bool WorkerCanSeeOwnOrders = false;
    bool AdminsCanSeeAllOrders = false;
    bool CashiersCanSeeAllOrders = false;
    bool ShowPropertyName = false;
    bool ShowPropertyLogo = true;
    bool ShowKitchenBarButton = true;
    bool ShowChart = true;
    bool SortItemsByName = false;
    bool ShowMoreForNonAdmins = true;
    bool HideMainMenu = false;
    bool UseIndividualTips = false;
    bool ApplyWaitressTipsRate = false;
    bool AutoClockIn = false;
    bool AutoClockInOnLogon = false;
    bool AutoClockOutOnLogoff = false;
    bool OnlyAdminCanSeeAllShifts = false;
    QString KitchenBarNewItemsSound;
    int OrderItemsViewsType = 0;
    int OrderItemCatsViewsType = 2;
    int OrderFilterPeriod = 0;
    int ItemIconHeight = 65;
    int ItemIconWidth = 65;
    bool ToolbarStandard = true;
    bool ToolbarHeader = true;
    bool ToolbarStatus = true;
    bool FullScreen = false; // written back as loaded, or as the program set it since
    bool UseTouchScreen = false;
    bool UseTouchPanel = true;
    QString Language = QStringLiteral("English");
    QString ThemeName = QStringLiteral("Velmor");

    // --- "frmBillConfig" (written by the bill configuration window)
    bool UsePole = false;
    QString PoleConMethod = QStringLiteral("opos");
    QString PoleLDN;
    QString PoleCOMPort = QStringLiteral("COM1");
    QString PoleCommandGroup = QStringLiteral("CD5220");
    bool PoleOnFlagged = false;
    int CashDrawerMode = 0; // 1 open after Print Bill, 2 before Close Order

    // The signs as amounts show them: with CurrencyUseSep one blank after the sign when it goes before
    // the amount (CurrencyAlign 1), else one blank in front of it; an empty second sign is then " ".
    QString DisplayCurrencySign() const;
    QString DisplaySecondCurrencySign() const;

    bool operator==(const ProgramSettings&) const = default;
};

// One key of section "Main" that the settings hold, in load order (the preferences window edits many).
struct SettingKey {
    const char* name;
    std::variant<bool ProgramSettings::*, int ProgramSettings::*, QString ProgramSettings::*> member;
    QVariant defaultValue;
};
const std::vector<SettingKey>& MainSettingKeys();
const SettingKey* FindMainSettingKey(const QString& name);

// The program-wide record (user-interface thread).
const ProgramSettings& Settings();
// For the commands that change a setting during the run (preferences window, toolbar, full screen).
ProgramSettings& EditSettings();
// Replaces the record; returns the previous one.
ProgramSettings SetSettings(ProgramSettings settings);

// The money record from the settings and the preferences (InvQtyFormat); what neither holds
// (TaxRateFormat) comes from base.
MoneySettings MoneySettingsFrom(const ProgramSettings& settings, const TPrefs& prefs, MoneySettings base);

// Sets the display format of the PriceDisplayFields of the data module's shared data sets.
void ApplyPriceDisplayFormat(DataModule& dataModule, const QString& format);

// Reads every value from the configuration object (ConfigIni(); an empty one when there is none),
// recreates the preferences, fills the money record, then lets the installed settings host load the
// cash drawer and bill printer and refresh the main window. Values read only while their tax or the
// tips are on keep the previous load's value otherwise.
void LoadSettings();
void LoadSettings(TVelmorMemIniFile& ini);

// Writes the main window's keys, then the preferences and the cash drawer, into the configuration
// object; nothing reaches the disk until SettingsConfirmed or SaveSettingsFile.
void SaveSettings();
void SaveSettings(TVelmorMemIniFile& ini);
// A window that changes settings was confirmed: the settings go into the configuration and the file is
// written at once (atomically), so a crash loses nothing confirmed. A failed write is shown.
void SettingsConfirmed();

// Installs a settings record for a scope (tests) and puts back, at its end, the settings, the
// preferences and the money record that a load replaces.
class ScopedSettings {
public:
    explicit ScopedSettings(ProgramSettings settings = {});
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    ProgramSettings m_settings;
    std::shared_ptr<const TPrefs> m_prefs;
    MoneySettings m_money;
};

} // namespace POSUtils
