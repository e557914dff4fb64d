#include "devices/scanner/POSScanner.h"

#include "core/devices/HandlerStack.h"

const QString TPOSScanner::kDeviceWord = QStringLiteral("Barcode Scanner");

TPOSScanner::TPOSScanner() : OposDataDevice(kDeviceWord, kClaimTimeout) {}

TPOSScanner::~TPOSScanner() {
    Close();
    // A later device at the same address must not find this one's attachments.
    Devices::ForgetStacks(static_cast<Services::IPOSScanner*>(this));
}

void TPOSScanner::bindEvents(Opos::Scanner& control) {
    control.OnDataEvent = [this](int) { dataEvent(); };
}

void TPOSScanner::afterOpen(Opos::Scanner& control) { control.SetDecodeData(true); }

void TPOSScanner::dataEvent() {
    // Data events stay off (as the control left them) when nobody takes the label.
    if (!m_onScan || !m_control)
        return;
    const QString label = m_control->ScanDataLabel();
    const ScanHandler handler = m_onScan; // the handler may replace itself while it runs
    deliver([&] { handler(label); });
}
