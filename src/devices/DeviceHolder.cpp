/*
 * Owns one device per slot, filling empty slots with null devices, and makes the line display on
 * first use through a stored maker. MakeDefault builds from the installed parts maker if there is
 * one; FreeAll tears the devices down in a fixed order, and the destructor runs it again.
 */
#include "devices/DeviceHolder.h"

#include "core/devices/HandlerStack.h"

DeviceHolder::DeviceHolder() { fillNulls(); }

DeviceHolder::DeviceHolder(Parts parts)
    : m_printer(std::move(parts.printer)), m_cashDrawer(std::move(parts.cashDrawer)),
      m_scanner(std::move(parts.scanner)), m_msr(std::move(parts.msr)), m_callerId(std::move(parts.callerId)),
      m_makeLineDisplay(std::move(parts.makeLineDisplay)) {
    fillNulls();
}

DeviceHolder::~DeviceHolder() { FreeAll(); }

// Runs after both constructors, so every slot is filled before any accessor is used.
void DeviceHolder::fillNulls() {
    if (!m_printer)
        m_printer = std::make_unique<Services::NullPOSPrinter>();
    if (!m_cashDrawer)
        m_cashDrawer = std::make_unique<Services::NullPOSCashDrawer>();
    if (!m_scanner)
        m_scanner = std::make_unique<Services::NullPOSScanner>();
    if (!m_msr)
        m_msr = std::make_unique<Services::NullPOSMSR>();
    if (!m_callerId)
        m_callerId = std::make_unique<Services::NullPOSCallerID>();
    if (!m_makeLineDisplay)
        m_makeLineDisplay = [] { return std::make_unique<Services::NullPOSLineDisplay>(); };
    // Links the drawer to whatever printer the slot holds, real or null.
    m_cashDrawer->SetPrinter(m_printer.get());
}

Services::IPOSLineDisplay& DeviceHolder::POSLineDisplay() {
    if (!m_lineDisplay)
        m_lineDisplay = m_makeLineDisplay();
    return *m_lineDisplay;
}

std::function<DeviceHolder::Parts()>& DeviceHolder::PartsMaker() {
    static std::function<Parts()> maker;
    return maker;
}

std::unique_ptr<DeviceHolder> DeviceHolder::MakeDefault() {
    return PartsMaker() ? std::make_unique<DeviceHolder>(PartsMaker()()) : std::make_unique<DeviceHolder>();
}

void DeviceHolder::FreeAll() {
    // The drawer drops its printer pointer before that printer is destroyed.
    if (m_cashDrawer)
        m_cashDrawer->SetPrinter(nullptr);
    m_printer.reset();
    m_lineDisplay.reset();
    m_cashDrawer.reset();
    // Every slot ends empty, so the destructor's second call skips both ForgetStacks calls.
    if (m_scanner)
        Devices::ForgetStacks(m_scanner.get());
    m_scanner.reset();
    if (m_callerId)
        m_callerId.reset();
    if (m_msr)
        Devices::ForgetStacks(m_msr.get());
    m_msr.reset();
}
