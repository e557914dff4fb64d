#pragma once
// The program-wide values the money, tax and price helpers read: money format and currency signs,
// tax rates and the tax switches. The settings load fills the record; until then it holds what an
// empty configuration gives, so rounding never divides by zero before the first load.

#include <QString>
#include <array>

namespace POSUtils {

struct MoneySettings {
    // 10 to the power of the decimals of CurrencyFormat (SetMoneyPrecision).
    int moneyPrecision = 100;
    QString currencyFormat = QStringLiteral("0.00");
    // Signs as the load leaves them: with CurrencyUseSep the separating blank is already part of the sign.
    QString currencySign = QStringLiteral("$ ");
    QString secondCurrencySign = QStringLiteral(" ");
    int currencyAlign = 1; // 1: sign before the amount; any other value: after it
    bool currencyMinusBefore = false; // "-$ 5.00" instead of "$ -5.00"
    QString taxRateFormat; // empty until the property settings are saved: general format
    int countryId = -1; // -1: none
    QString invQtyFormat = QStringLiteral("0.000"); // preference InvQtyFormat: quantities with a fraction

    std::array<double, 6> taxRate{}; // TaxRate .. TaxRate6 in percent; 0 whenever the tax is off
    int taxFormula2 = 0;
    bool taxesAreIncluded = false;
    bool includedOnSubtotal = false;
    bool tipsAreTaxable = false;
};

// The program-wide record (user-interface thread).
const MoneySettings& CurrentMoneySettings();

// Replaces the program-wide record; returns the previous one.
MoneySettings SetMoneySettings(MoneySettings settings);

// Installs a record for a scope (tests, the property settings dialog's preview) and puts the
// previous one back at scope end.
class ScopedMoneySettings {
public:
    explicit ScopedMoneySettings(MoneySettings settings) : m_previous(SetMoneySettings(std::move(settings))) {}
    ~ScopedMoneySettings() { SetMoneySettings(std::move(m_previous)); }
    ScopedMoneySettings(const ScopedMoneySettings&) = delete;
    ScopedMoneySettings& operator=(const ScopedMoneySettings&) = delete;

private:
    MoneySettings m_previous;
};

} // namespace POSUtils
