#pragma once
// The barcode scanner of the workstation over the OPOS-style Scanner control. The logical device name
// comes from the preference "BarcodeReaderLDN"; the control is opened on the first Enable. Each scanned
// label goes to the active handler, which windows set through core/devices/HandlerStack.

#include "core/services/Devices.h"
#include "devices/OposDataDevice.h"

class TPOSScanner : public OposDataDevice<Services::IPOSScanner, Opos::Scanner> {
public:
    // The device word of the open sequence's messages, and its claim time-out in ms.
    static const QString kDeviceWord; // "Barcode Scanner"
    static constexpr int kClaimTimeout = 1000;

    TPOSScanner();
    ~TPOSScanner() override;

    void SetOnScan(ScanHandler handler) override { m_onScan = std::move(handler); }
    ScanHandler OnScan() const override { return m_onScan; }

protected:
    void bindEvents(Opos::Scanner& control) override;
    void afterOpen(Opos::Scanner& control) override;

private:
    void dataEvent();

    ScanHandler m_onScan;
};
