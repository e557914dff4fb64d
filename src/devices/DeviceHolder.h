#pragma once
// The workstation's counter devices in one object: receipt printer, cash drawer, scanner, card reader,
// caller-ID device and line display. The main window owns one and hands it on by reference; tests
// build their own with fakes. A device not given is a null device, so every slot always holds one.
// The line display is made on first use (LineDisplay()).

#include "core/services/Devices.h"

#include <functional>
#include <memory>

class DeviceHolder {
public:
    struct Parts {
        std::unique_ptr<Services::IPOSPrinter> printer;
        std::unique_ptr<Services::IPOSCashDrawer> cashDrawer;
        std::unique_ptr<Services::IPOSScanner> scanner;
        std::unique_ptr<Services::IPOSMSR> msr;
        std::unique_ptr<Services::IPOSCallerID> callerId;
        std::function<std::unique_ptr<Services::IPOSLineDisplay>()> makeLineDisplay;
    };

    // Null devices in every slot.
    DeviceHolder();
    explicit DeviceHolder(Parts parts);
    ~DeviceHolder();
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;

    Services::IPOSPrinter& POSPrinter() { return *m_printer; }
    Services::IPOSCashDrawer& POSCashDrawer() { return *m_cashDrawer; }
    Services::IPOSScanner& POSScanner() { return *m_scanner; }
    Services::IPOSMSR& POSMSR() { return *m_msr; }
    Services::IPOSCallerID& POSCallerID() { return *m_callerId; }
    // Made on first use.
    Services::IPOSLineDisplay& POSLineDisplay();
    bool HasLineDisplay() const { return m_lineDisplay != nullptr; }

    // The device layer installs the maker of the real devices; the main window's holder is built by it.
    // Without one every slot holds a null device.
    static std::function<Parts()>& PartsMaker();
    static std::unique_ptr<DeviceHolder> MakeDefault();

    // The devices in the shut-down order: printer first, then the rest.
    void FreeAll();

private:
    void fillNulls();
    std::unique_ptr<Services::IPOSPrinter> m_printer;
    std::unique_ptr<Services::IPOSCashDrawer> m_cashDrawer;
    std::unique_ptr<Services::IPOSScanner> m_scanner;
    std::unique_ptr<Services::IPOSMSR> m_msr;
    std::unique_ptr<Services::IPOSCallerID> m_callerId;
    std::unique_ptr<Services::IPOSLineDisplay> m_lineDisplay;
    std::function<std::unique_ptr<Services::IPOSLineDisplay>()> m_makeLineDisplay;
};
