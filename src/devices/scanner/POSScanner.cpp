#include "devices/scanner/POSScanner.h"

#include "core/devices/HandlerStack.h"
#include "platform/opos/OposDisp.h"

const QString TPOSScanner::kDeviceWord = QStringLiteral("Barcode Scanner");

TPOSScanner::TPOSScanner() = default;

TPOSScanner::~TPOSScanner() {
    Close();
    // A later device at the same address must not find this one's attachments.
    Devices::ForgetStacks(static_cast<Services::IPOSScanner*>(this));
}

void TPOSScanner::SetDeviceName(const QString& name) {
    if (name == m_ldn)
        return;
    const bool wasOpen = IsOpen();
    Close();
    m_ldn = name;
    // Without a name there is nothing to open.
    if (wasOpen && !m_ldn.isEmpty())
        Open();
}

bool TPOSScanner::Open() {
    if (m_control)
        return true;
    m_control = OposDisp::OpenOpos<Opos::Scanner>(kDeviceWord, m_ldn, kClaimTimeout, [this](Opos::Scanner& c) {
        c.OnDataEvent = [this](int) { dataEvent(); };
    });
    if (!m_control)
        return false;
    ++m_opened;
    m_control->SetDecodeData(true);
    return true;
}

void TPOSScanner::Close() { OposDisp::CloseAndDrop(m_control); }

void TPOSScanner::Enable() {
    if (m_ldn.isEmpty())
        return;
    if (!m_control && !Open())
        return;   // the open sequence has shown its message and holds nothing
    m_control->SetDeviceEnabled(true);
    m_control->SetDataEventEnabled(true);
}

void TPOSScanner::Disable() {
    if (!m_control || m_ldn.isEmpty())
        return;
    m_control->SetDataEventEnabled(false);
    m_control->SetDeviceEnabled(false);
}

bool TPOSScanner::IsEnabled() const { return m_control && m_control->DataEventEnabled(); }

void TPOSScanner::dataEvent() {
    // Data events stay off (as the control left them) when nobody takes the label.
    if (!m_onScan || !m_control)
        return;
    const quint64 opened = m_opened;
    const QString label = m_control->ScanDataLabel();
    const ScanHandler handler = m_onScan;   // the handler may replace itself while it runs
    handler(label);
    // The handler may have disabled, closed or renamed the device: only the same, still enabled
    // control takes the next event.
    if (m_control && m_opened == opened && m_control->DeviceEnabled())
        m_control->SetDataEventEnabled(true);
}
