/*
 * Holds this run's product flavour, starting at 1 (retail) until something sets it.
 */
#include "core/state/ProductFlavour.h"

namespace POSUtils {

namespace {
unsigned char g_productFlavour = 1;
} // namespace

unsigned char ProductFlavour() { return g_productFlavour; }
void SetProductFlavour(unsigned char flavour) { g_productFlavour = flavour; }

} // namespace POSUtils
