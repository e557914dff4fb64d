/*
 * Routes status-bar text to the installed bar, the null bar by default, and builds panel 1's
 * worker and location text from the logged-on worker's login.
 */
#include "core/services/StatusBar.h"

#include "core/state/LogOnState.h"

namespace Services {

namespace {
NullStatusBar g_statusBarNull;
IStatusBar* g_statusBar = &g_statusBarNull;
} // namespace

IStatusBar& StatusBar() { return *g_statusBar; }

IStatusBar* SetStatusBar(IStatusBar* bar) {
    // Returns nullptr rather than the null bar when none was installed.
    IStatusBar* previous = g_statusBar == &g_statusBarNull ? nullptr : g_statusBar;
    g_statusBar = bar ? bar : &g_statusBarNull;
    return previous;
}

} // namespace Services

namespace POSUtils {

// Example: login "w1", sales "Bar", stock "" gives "w1, sales: Bar".
QString LocationsStatusText(const QString& login, const QString& salesLocation, const QString& stockLocation) {
    QString text = login;
    if (!salesLocation.isEmpty())
        text += QStringLiteral(", sales: ") + salesLocation;
    if (!stockLocation.isEmpty())
        text += QStringLiteral(", stock: ") + stockLocation;
    return text;
}

void ShowLocationsInStatus(const QString& salesLocation, const QString& stockLocation) {
    Services::StatusBar().SetWorkerText(LocationsStatusText(LogOn().CurrentWorkerLogin, salesLocation, stockLocation));
}

} // namespace POSUtils
