/*
 * Gives the one program-wide bill-printer record, built on first use with its defaults.
 */
#include "core/state/BillValues.h"

namespace POSUtils {

BillPrinterValues& BillValues() {
    static BillPrinterValues values;
    return values;
}

} // namespace POSUtils
