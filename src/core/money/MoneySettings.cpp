/*
 * Holds the one program-wide MoneySettings in a function-local static. Replacing it hands back the
 * old record, which ScopedMoneySettings keeps to restore later.
 */
#include "core/money/MoneySettings.h"

#include <utility>

namespace POSUtils {

namespace {
MoneySettings& moneySettingsSlot() {
    static MoneySettings settings;
    return settings;
}
} // namespace

const MoneySettings& CurrentMoneySettings() { return moneySettingsSlot(); }

MoneySettings SetMoneySettings(MoneySettings settings) {
    return std::exchange(moneySettingsSlot(), std::move(settings));
}

} // namespace POSUtils
