#include "devices/msr/POSMSR.h"

#include "core/devices/HandlerStack.h"
#include "platform/opos/OposDisp.h"

const QString TPOSMSR::kDeviceWord = QStringLiteral("MSR");

TPOSMSR::TPOSMSR() = default;

TPOSMSR::~TPOSMSR() {
    Close();
    // A later device at the same address must not find this one's attachments.
    Devices::ForgetStacks(static_cast<Services::IPOSMSR*>(this));
}

void TPOSMSR::SetDeviceName(const QString& name) {
    if (name == m_ldn)
        return;
    const bool wasOpen = IsOpen();
    Close();
    m_ldn = name;
    // Without a name there is nothing to open.
    if (wasOpen && !m_ldn.isEmpty())
        Open();
}

bool TPOSMSR::Open() {
    if (m_control)
        return true;
    m_control = OposDisp::OpenOpos<Opos::MSR>(kDeviceWord, m_ldn, kClaimTimeout, [this](Opos::MSR& c) {
        c.OnDataEvent = [this](int) { dataEvent(); };
        c.OnErrorEvent = [this](int rc, int ext, int locus, int&) { errorEvent(rc, ext, locus); };
    });
    if (!m_control)
        return false;
    ++m_opened;
    m_control->SetDecodeData(true);
    m_control->SetParseDecodeData(true);
    m_control->SetDataEventEnabled(true);
    return true;
}

void TPOSMSR::Close() { OposDisp::CloseAndDrop(m_control); }

void TPOSMSR::Enable() {
    if (m_ldn.isEmpty())
        return;
    if (!m_control && !Open())
        return;   // the open sequence has shown its message and holds nothing
    m_control->SetDeviceEnabled(true);
    m_control->SetDataEventEnabled(true);
}

void TPOSMSR::Disable() {
    if (!m_control || m_ldn.isEmpty())
        return;
    m_control->SetDataEventEnabled(false);
    m_control->SetDeviceEnabled(false);
}

bool TPOSMSR::IsEnabled() const { return m_control && m_control->DataEventEnabled(); }

void TPOSMSR::rearm(quint64 opened) {
    // The handler may have disabled, closed or renamed the reader: only the same, still enabled
    // control takes the next event.
    if (m_control && m_opened == opened && m_control->DeviceEnabled())
        m_control->SetDataEventEnabled(true);
}

void TPOSMSR::dataEvent() {
    // Data events stay off (as the control left them) when nobody takes the card.
    if (!m_onData || !m_control)
        return;
    const quint64 opened = m_opened;
    const Opos::MsrCard c = m_control->Card();
    Services::TMSRData card;
    card.Track1 = c.Track1Data;
    card.Track2 = c.Track2Data;
    card.Track3 = c.Track3Data;
    card.AccountNumber = c.AccountNumber;
    card.ExpirationDate = c.ExpirationDate;
    card.Title = c.Title;
    card.FirstName = c.FirstName;
    card.MiddleInitial = c.MiddleInitial;
    card.Surname = c.Surname;
    card.ServiceCode = c.ServiceCode;
    card.Suffix = c.Suffix;
    const DataHandler handler = m_onData;   // the handler may replace itself while it runs
    handler(card);
    rearm(opened);
}

void TPOSMSR::errorEvent(int resultCode, int resultCodeExtended, int errorLocus) {
    // The error response stays at the control's default.
    if (!m_onError || !m_control)
        return;
    const quint64 opened = m_opened;
    const ErrorHandler handler = m_onError;
    handler(resultCode, resultCodeExtended, errorLocus);
    rearm(opened);
}
