#pragma once
// The product flavour of this run: 0 and 2 restaurant, 1 and 3 retail, 5 hotel. Set once at entry
// before any window or data module; tests set the one they need.

namespace POSUtils {

unsigned char ProductFlavour();
void SetProductFlavour(unsigned char flavour);

inline bool IsRetailFlavour() { return ProductFlavour() == 1 || ProductFlavour() == 3; }

} // namespace POSUtils
