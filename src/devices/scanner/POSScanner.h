#pragma once
// The barcode scanner of the workstation over the OPOS-style Scanner control. The logical device name
// comes from the preference "BarcodeReaderLDN"; the control is opened on the first Enable. Each scanned
// label goes to the active handler, which windows set through core/devices/HandlerStack.

#include "core/services/Devices.h"

#include <memory>

namespace Opos {
class Scanner;
}

class TPOSScanner : public Services::IPOSScanner {
public:
    // The device word of the open sequence's messages, and its claim time-out in ms.
    static const QString kDeviceWord;   // "Barcode Scanner"
    static constexpr int kClaimTimeout = 1000;

    TPOSScanner();
    ~TPOSScanner() override;
    TPOSScanner(const TPOSScanner&) = delete;
    TPOSScanner& operator=(const TPOSScanner&) = delete;

    bool available() const override { return true; }
    void SetDeviceName(const QString& name) override;
    QString DeviceName() const override { return m_ldn; }
    void Enable() override;
    void Disable() override;
    bool IsEnabled() const override;
    void SetOnScan(ScanHandler handler) override { m_onScan = std::move(handler); }
    ScanHandler OnScan() const override { return m_onScan; }

    // The open sequence when no control is held; false after its message (nothing held then).
    bool Open();
    // Disables, releases and closes a held control and forgets it.
    void Close();
    bool IsOpen() const { return m_control != nullptr; }

private:
    void dataEvent();

    std::unique_ptr<Opos::Scanner> m_control;
    QString m_ldn;
    ScanHandler m_onScan;
    quint64 m_opened = 0;   // counts opens, so an event knows whether its control is still the held one
};
