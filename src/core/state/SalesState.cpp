/*
 * Keeps the one process-wide sales record, created on first use.
 */
#include "core/state/SalesState.h"

namespace POSUtils {

SalesState& Sales() {
    static SalesState state;
    return state;
}

} // namespace POSUtils
