#pragma once
// The real counter devices of the workstation, as the device holder is filled at start-up: the
// receipt printer, and the barcode scanner, the card reader and the customer line display (made on
// first use) over the OPOS-style device layer, and the caller-ID device on its serial port.
// Classes without a device object yet keep the holder's null devices.

#include "devices/DeviceHolder.h"

namespace CounterDevices {

// The parts of the main window's holder; device names are set later from the preferences.
DeviceHolder::Parts MakeParts();

// Makes DeviceHolder::MakeDefault() use MakeParts().
void InstallPartsMaker();

} // namespace CounterDevices
