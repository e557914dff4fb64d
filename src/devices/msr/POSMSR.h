#pragma once
// The magnetic-stripe card reader of the workstation over the OPOS-style MSR control. The logical
// device name comes from the preference "MSRLDN"; the control is opened on the first Enable. Each read
// card (its tracks and parsed fields as TMSRData) and each read error go to the active handlers, which
// windows set through core/devices/HandlerStack.

#include "core/services/Devices.h"
#include "devices/OposDataDevice.h"

class TPOSMSR : public OposDataDevice<Services::IPOSMSR, Opos::MSR> {
public:
    // The device word of the open sequence's messages, and its claim time-out in ms.
    static const QString kDeviceWord; // "MSR"
    static constexpr int kClaimTimeout = 3000;

    TPOSMSR();
    ~TPOSMSR() override;

    void SetOnData(DataHandler handler) override { m_onData = std::move(handler); }
    void SetOnError(ErrorHandler handler) override { m_onError = std::move(handler); }
    DataHandler OnData() const override { return m_onData; }
    ErrorHandler OnError() const override { return m_onError; }

protected:
    void bindEvents(Opos::MSR& control) override;
    void afterOpen(Opos::MSR& control) override;

private:
    void dataEvent();
    void errorEvent(int resultCode, int resultCodeExtended, int errorLocus);

    DataHandler m_onData;
    ErrorHandler m_onError;
};
