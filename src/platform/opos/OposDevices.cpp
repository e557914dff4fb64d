/*
 * Maps device classes to their names and back, keeps the one installed backend, and creates
 * devices through it. CreateOposDevice fills in the "not available" text whenever no device comes
 * back without a reason.
 */
#include "platform/opos/OposDevices.h"

#include "core/text/Tr.h"

#include <array>

namespace Opos {

namespace {

struct OposClassName {
    DeviceClass cls;
    const char* name;
};

constexpr std::array<OposClassName, 6> kOposClassNames{{
    {DeviceClass::POSPrinter, "POSPrinter"},
    {DeviceClass::CashDrawer, "CashDrawer"},
    {DeviceClass::LineDisplay, "LineDisplay"},
    {DeviceClass::Scanner, "Scanner"},
    {DeviceClass::MSR, "MSR"},
    {DeviceClass::FiscalPrinter, "FiscalPrinter"},
}};

OposBackend& InstalledOposBackend() {
    // The backend is a function-local static, made on first use, so it exists before any call that
    // needs it.
    static OposBackend backend;
    return backend;
}

} // namespace

QString ClassName(DeviceClass cls) {
    for (const auto& entry : kOposClassNames)
        if (entry.cls == cls)
            return QString::fromLatin1(entry.name);
    return {};
}

std::optional<DeviceClass> ClassFromName(const QString& name) {
    for (const auto& entry : kOposClassNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.cls;
    return std::nullopt;
}

OposBackend SetOposBackend(OposBackend backend) {
    OposBackend previous = std::move(InstalledOposBackend());
    InstalledOposBackend() = std::move(backend);
    return previous;
}

std::unique_ptr<OposDevice> CreateOposDevice(DeviceClass cls, const QString& deviceName, QString* error) {
    const OposBackend& backend = InstalledOposBackend();
    if (!backend) {
        if (error)
            *error = Tr(5701, QStringLiteral("OPOS devices are not available on this system."));
        return nullptr;
    }
    QString reason;
    std::unique_ptr<OposDevice> device = backend(cls, deviceName, &reason);
    // On success the error is still written, with the backend's reason, which may be empty.
    if (!device && reason.isEmpty())
        reason = Tr(5701, QStringLiteral("OPOS devices are not available on this system."));
    if (error)
        *error = reason;
    return device;
}

QString WrongClassMessage(DeviceClass cls) {
    return Tr(5702, QStringLiteral("The control made for %1 is of another device class.")).arg(ClassName(cls));
}

} // namespace Opos
