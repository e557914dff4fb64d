/*
 * Keeps one process-wide Connectivity in a static slot. IsInternetConnected creates a
 * SystemConnectivity there on first use while the slot is empty. SetConnectivity swaps in a
 * replacement, and installing nullptr lets the next query create the system's own again.
 */
#include "core/util/NetUtils.h"

#include <QSysInfo>

namespace NetUtils {

namespace {
std::shared_ptr<Connectivity>& slot() {
    static std::shared_ptr<Connectivity> connectivity;
    return connectivity;
}
} // namespace

bool IsInternetConnected() {
    std::shared_ptr<Connectivity>& current = slot();
    if (!current)
        current = std::make_shared<SystemConnectivity>();
    return current->IsInternetConnected();
}

std::shared_ptr<Connectivity> SetConnectivity(std::shared_ptr<Connectivity> connectivity) {
    // Moving out of the slot hands the old object to the caller before the new one takes its
    // place.
    std::shared_ptr<Connectivity> previous = std::move(slot());
    slot() = std::move(connectivity);
    return previous;
}

} // namespace NetUtils

QString GetComputerNameStr() { return QSysInfo::machineHostName(); }
