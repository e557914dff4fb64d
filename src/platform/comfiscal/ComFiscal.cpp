/*
 * Creates fiscal automation servers by class name from a process-wide table of factories.
 * RegisterServer swaps a class's factory and hands back the old one, so a caller can restore it.
 * CreateServer calls the factory or reports the class as unavailable.
 */
#include "platform/comfiscal/ComFiscal.h"

#include "core/text/Tr.h"

#include <QHash>

namespace ComFiscal {

namespace {

// A function-local static, so the table exists before any registration that runs during static
// initialisation.
QHash<QString, ServerFactory>& ComFiscalFactories() {
    static QHash<QString, ServerFactory> factories;
    return factories;
}

} // namespace

ServerFactory RegisterServer(const QString& className, ServerFactory factory) {
    // take() removes the old entry first, so passing a null factory leaves the class unregistered.
    ServerFactory previous = ComFiscalFactories().take(className);
    if (factory)
        ComFiscalFactories().insert(className, std::move(factory));
    return previous;
}

QString NotAvailableMessage(const QString& className) {
    return Tr(6323, QStringLiteral("The fiscal printer server \"%1\" is not available on this system. Bills are "
                                   "printed as non-fiscal bills."))
        .arg(className);
}

std::unique_ptr<IFiscalServer> CreateServer(const QString& className, QString* error) {
    const auto it = ComFiscalFactories().constFind(className);
    // An entry holding an empty std::function, or a factory that returns null, is treated the same
    // as a missing class.
    if (it != ComFiscalFactories().constEnd() && *it) {
        if (std::unique_ptr<IFiscalServer> server = (*it)())
            return server;
    }
    if (error)
        *error = NotAvailableMessage(className);
    return nullptr;
}

} // namespace ComFiscal
