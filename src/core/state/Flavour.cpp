/*
 * Holds the product flavour (1 until set) and the application folder, which is stored with one
 * trailing slash so callers can append file names.
 */
#include "core/state/Flavour.h"

namespace POSUtils {

namespace {
int g_flavour = 1;
QString& appFolderRef() {
    static QString folder;
    return folder;
}
} // namespace

int ProductFlavour() { return g_flavour; }
void SetProductFlavour(int flavour) { g_flavour = flavour; }

const QString& AppFolder() { return appFolderRef(); }
void SetAppFolder(const QString& folder) {
    QString f = folder;
    // "C:/App" is stored as "C:/App/", "C:/App/" stays as it is, and an empty folder stays empty.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    appFolderRef() = f;
}

} // namespace POSUtils
