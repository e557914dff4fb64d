/*
 * Keeps the program-wide Access conversion behind a file-local pointer that starts at, and falls
 * back to, the null conversion; Makers() hands out one shared record of subsystem makers, each
 * giving a null object until a subsystem replaces it.
 */
#include "core/services/Subsystems.h"

#include "core/text/Tr.h"

namespace Services {

namespace {
NullAccessConversion g_subsysNullConversion;
IAccessConversion* g_subsysConversion = &g_subsysNullConversion;
} // namespace

bool NullAccessConversion::ConvertAccessDatabase(const QString&, QString* error) {
    // The message is written only when the caller passed somewhere to put it.
    if (error)
        *error = Tr(5400, QStringLiteral("The conversion of Microsoft Access databases is not available on this "
                                         "system yet. Choose a Firebird database (.fdb)."));
    return false;
}

QString FirebirdPathOf(const QString& mdbPath) {
    if (mdbPath.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return mdbPath.left(mdbPath.size() - 4) + QStringLiteral(".fdb");
    return mdbPath;
}

SubsystemMakers& Makers() {
    // Built on the first call; a maker assigned into this record is what every later caller gets.
    static SubsystemMakers makers{
        [] { return std::make_unique<NullDataModuleHotel>(); },
        [] { return std::make_unique<NullReportsData>(); },
        [] { return std::make_unique<NullWebServer>(); },
        [] { return std::make_unique<NullWebServer>(); },
    };
    return makers;
}

IAccessConversion& AccessConversion() { return *g_subsysConversion; }

IAccessConversion* SetAccessConversion(IAccessConversion* conversion) {
    // Reports nullptr, not the null object's address, when no real conversion was installed, so
    // the result can be passed back to restore the earlier state.
    IAccessConversion* previous = g_subsysConversion == &g_subsysNullConversion ? nullptr : g_subsysConversion;
    g_subsysConversion = conversion ? conversion : &g_subsysNullConversion;
    return previous;
}

} // namespace Services
