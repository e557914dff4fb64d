/*
 * Keeps the fiscal-driver makers in a lazily built map keyed by selector name and builds drivers
 * from it. Registration and creation both accept only names of the fixed selector list. Creation
 * falls back to the null driver when the name is unknown (with an error prompt), has no maker, or
 * its maker returns null.
 */
#include "devices/fiscal/FiscalDrivers.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"

#include <QHash>

namespace FiscalDrivers {

namespace {

QHash<QString, Maker>& FiscalMakers() {
    // Built on first use, so a driver registering from another file's static initializer finds the
    // map already constructed.
    static QHash<QString, Maker> makers;
    return makers;
}

} // namespace

QStringList SelectorNames() {
    return {QStringLiteral("OPOS"),     QStringLiteral("SlpFp"),  QStringLiteral("KubeFP"), QStringLiteral("QPrintFP"),
            QStringLiteral("SUP-80FP"), QStringLiteral("FPrint"), QStringLiteral("FijiSDC")};
}

bool IsKnownSelector(const QString& name) { return SelectorNames().contains(name, Qt::CaseSensitive); }

bool RegisterDriver(const QString& name, Maker maker, Maker* previous) {
    if (!IsKnownSelector(name))
        return false;
    // take removes the entry, so a null maker leaves the name without one; old is empty when
    // nothing was registered.
    Maker old = FiscalMakers().take(name);
    if (maker)
        FiscalMakers().insert(name, std::move(maker));
    if (previous)
        *previous = std::move(old);
    return true;
}

QString UnknownInterfaceMessage(const QString& name) {
    return Tr(5700, QStringLiteral("The fiscal printer interface \"%1\" is not known. Bills are printed as "
                                   "non-fiscal bills until a known interface is chosen in the bill printer "
                                   "settings."))
        .arg(name);
}

std::unique_ptr<TPOSFiscPrinter> CreateFiscalDriver(const QString& name) {
    if (!IsKnownSelector(name)) {
        Services::Prompt().error(Tr(776, QStringLiteral("Error")), UnknownInterfaceMessage(name));
        return std::make_unique<TNullFiscPrinter>();
    }
    const auto it = FiscalMakers().constFind(name);
    if (it != FiscalMakers().constEnd() && *it) {
        if (std::unique_ptr<TPOSFiscPrinter> driver = (*it)())
            return driver;
    }
    return std::make_unique<TNullFiscPrinter>();
}

} // namespace FiscalDrivers
