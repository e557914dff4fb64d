/*
 * Keeps the one process-wide log-on record, created on first use.
 */
#include "core/state/LogOnState.h"

namespace POSUtils {

LogOnState& LogOn() {
    static LogOnState state;
    return state;
}

} // namespace POSUtils
