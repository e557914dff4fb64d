#pragma once
// The magnetic-stripe card reader of the workstation over the OPOS-style MSR control. The logical
// device name comes from the preference "MSRLDN"; the control is opened on the first Enable. Each read
// card (its tracks and parsed fields as TMSRData) and each read error go to the active handlers, which
// windows set through core/devices/HandlerStack.

#include "core/services/Devices.h"

#include <memory>

namespace Opos {
class MSR;
}

class TPOSMSR : public Services::IPOSMSR {
public:
    // The device word of the open sequence's messages, and its claim time-out in ms.
    static const QString kDeviceWord;   // "MSR"
    static constexpr int kClaimTimeout = 3000;

    TPOSMSR();
    ~TPOSMSR() override;
    TPOSMSR(const TPOSMSR&) = delete;
    TPOSMSR& operator=(const TPOSMSR&) = delete;

    bool available() const override { return true; }
    void SetDeviceName(const QString& name) override;
    QString DeviceName() const override { return m_ldn; }
    void Enable() override;
    void Disable() override;
    bool IsEnabled() const override;
    void SetOnData(DataHandler handler) override { m_onData = std::move(handler); }
    void SetOnError(ErrorHandler handler) override { m_onError = std::move(handler); }
    DataHandler OnData() const override { return m_onData; }
    ErrorHandler OnError() const override { return m_onError; }

    // The open sequence when no control is held; false after its message (nothing held then).
    bool Open();
    // Disables, releases and closes a held control and forgets it.
    void Close();
    bool IsOpen() const { return m_control != nullptr; }

private:
    void dataEvent();
    void errorEvent(int resultCode, int resultCodeExtended, int errorLocus);
    void rearm(quint64 opened);

    std::unique_ptr<Opos::MSR> m_control;
    QString m_ldn;
    DataHandler m_onData;
    ErrorHandler m_onError;
    quint64 m_opened = 0;   // counts opens, so an event knows whether its control is still the held one
};
