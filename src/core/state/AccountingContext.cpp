/*
 * Holds the home currency id in an atomic, 0 until it is set, so reads and writes from any thread
 * see a whole value.
 */
#include "core/state/AccountingContext.h"

#include <atomic>

namespace Accounting {

namespace {
std::atomic<int> homeCurrencyId{0};
}

int HomeCurrencyId() { return homeCurrencyId.load(); }
void SetHomeCurrencyId(int currencyId) { homeCurrencyId.store(currencyId); }

} // namespace Accounting
