#include "devices/display/POSLineDisplay.h"

#include "platform/opos/OposDevices.h"

namespace {
constexpr int kPoleClaimTimeout = 1000; // ms
}

TPOSLineDisplay::TPOSLineDisplay() = default;

TPOSLineDisplay::~TPOSLineDisplay() { Release(); }

void TPOSLineDisplay::Configure(const QString& method, const QString& deviceName, const QString& port,
                                const QString& commandGroup) {
    // Another device name needs another control.
    if (deviceName != DeviceName || method.compare(ConMethod, Qt::CaseInsensitive) != 0)
        Release();
    ConMethod = method;
    DeviceName = deviceName;
    Port = port;
    CommandGroup = commandGroup;
}

bool TPOSLineDisplay::Open() {
    if (ConMethod.compare(QLatin1String("opos"), Qt::CaseInsensitive) != 0 || DeviceName.isEmpty())
        return false;
    if (m_control)
        return true;
    QString error;
    std::unique_ptr<Opos::LineDisplay> control = Opos::CreateOpos<Opos::LineDisplay>(DeviceName, &error);
    if (!control || control->Open(DeviceName) != Opos::OPOS_SUCCESS)
        return false;
    m_control = std::move(control);
    return true;
}

bool TPOSLineDisplay::Claim() {
    if (!m_control)
        return false;
    if (m_claimed)
        return true;
    if (m_control->ClaimDevice(kPoleClaimTimeout) != Opos::OPOS_SUCCESS)
        return false;
    m_claimed = true;
    m_control->SetDeviceEnabled(true);
    if (!m_control->DeviceEnabled()) {
        Release();
        return false;
    }
    return true;
}

void TPOSLineDisplay::ClearText() {
    if (m_claimed)
        m_control->ClearText();
}

void TPOSLineDisplay::DisplayText(const QString& text, bool blink) {
    if (m_claimed)
        m_control->DisplayText(text, blink ? Opos::DISP_DT_BLINK : Opos::DISP_DT_NORMAL);
}

void TPOSLineDisplay::DisplayTextAt(int row, int column, const QString& text, bool blink) {
    if (m_claimed)
        m_control->DisplayTextAt(row, column, text, blink ? Opos::DISP_DT_BLINK : Opos::DISP_DT_NORMAL);
}

void TPOSLineDisplay::Release() {
    if (!m_control)
        return;
    if (m_claimed) {
        m_control->SetDeviceEnabled(false);
        m_control->ReleaseDevice();
        m_claimed = false;
    }
    m_control->Close();
    m_control.reset();
}
