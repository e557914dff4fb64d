#include "devices/CounterDevices.h"

#include "devices/msr/POSMSR.h"
#include "devices/scanner/POSScanner.h"

namespace CounterDevices {

DeviceHolder::Parts MakeParts() {
    DeviceHolder::Parts parts;
    parts.scanner = std::make_unique<TPOSScanner>();
    parts.msr = std::make_unique<TPOSMSR>();
    return parts;
}

void InstallPartsMaker() { DeviceHolder::PartsMaker() = &MakeParts; }

} // namespace CounterDevices
