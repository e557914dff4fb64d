/*
 * Decides whether the machine is online. IsInternetConnected asks the QNetworkInformation backend
 * for reachability and falls back to scanning the network interfaces. Decide holds the rule, so
 * tests can check it without a network.
 */
#include "core/util/Connectivity.h"

#include <QCoreApplication>
#include <QNetworkInterface>

bool SystemConnectivity::Decide(bool backendLoaded, QNetworkInformation::Reachability reachability, bool interfaceUp) {
    if (!backendLoaded)
        return interfaceUp;
    // Only Online counts as connected. Disconnected, Local and Site give false, and Unknown defers
    // to the interface scan.
    switch (reachability) {
    case QNetworkInformation::Reachability::Online: return true;
    case QNetworkInformation::Reachability::Unknown: return interfaceUp;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site: break;
    }
    return false;
}

bool SystemConnectivity::NonLoopbackInterfaceUp() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        // An interface that is up and running but holds no address does not count.
        if (!i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool SystemConnectivity::IsInternetConnected() {
    if (!QCoreApplication::instance()) // backends need the application object
        return NonLoopbackInterfaceUp();
    // Loading is tried once per run; a backend that loaded keeps its state up to date itself.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const auto reachability = loaded && QNetworkInformation::instance()
                                  ? QNetworkInformation::instance()->reachability()
                                  : QNetworkInformation::Reachability::Unknown;
    // The interface scan runs only when its answer is used: Decide reads interfaceUp only when no
    // backend loaded or the reachability is Unknown.
    const bool needInterfaces = !loaded || reachability == QNetworkInformation::Reachability::Unknown;
    return Decide(loaded, reachability, needInterfaces && NonLoopbackInterfaceUp());
}
