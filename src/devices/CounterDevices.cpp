/*
 * Supplies the real counter devices to DeviceHolder: InstallPartsMaker puts MakeParts into the
 * holder's static maker and registers the fiscal printer classes, so a later
 * DeviceHolder::MakeDefault() builds its slots from MakeParts.
 */
#include "devices/CounterDevices.h"

#include "devices/callerid/POSCallerID.h"
#include "devices/display/POSLineDisplay.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/fiscal/PrinterKubeFP.h"
#include "devices/fiscal/PrinterQPrintFP.h"
#include "devices/fiscal/PrinterSUP80FP.h"
#include "devices/msr/POSMSR.h"
#include "devices/printer/POSPrinter.h"
#include "devices/scanner/POSScanner.h"

namespace CounterDevices {

DeviceHolder::Parts MakeParts() {
    DeviceHolder::Parts parts;
    parts.printer = std::make_unique<TPOSPrinter>();
    parts.cashDrawer = std::make_unique<TPOSCashDrawer>();
    parts.scanner = std::make_unique<TPOSScanner>();
    parts.msr = std::make_unique<TPOSMSR>();
    parts.callerId = std::make_unique<TPOSCallerID>();
    // The line display is given as a maker, not an object, so the holder creates it only on first
    // use.
    parts.makeLineDisplay = [] { return std::make_unique<TPOSLineDisplay>(); };
    return parts;
}

// Must run before DeviceHolder::MakeDefault(); until then that builds a holder of null devices.
void InstallPartsMaker() {
    DeviceHolder::PartsMaker() = &MakeParts;
    TPrinterSplFp::Register();
    TPrinterCCOFP::Register();
    TPrinterFPrintFP::Register();
    TPrinterKubeFP::Register();
    TPrinterQPrintFP::Register();
    TPrinterSUP80FP::Register();
    TPrinterFijiSDC::Register();
}

} // namespace CounterDevices
