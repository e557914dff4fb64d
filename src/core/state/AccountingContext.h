#pragma once
// The accounting context: the home currency (the currency with the lowest id; 0 while there is none),
// read by the accounting pages and documents. Only Accounting::LoadHomeCurrency writes it.

namespace Accounting {

int HomeCurrencyId();
void SetHomeCurrencyId(int currencyId);

} // namespace Accounting
