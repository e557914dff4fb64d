#include "devices/msr/POSMSR.h"

#include "core/devices/HandlerStack.h"

const QString TPOSMSR::kDeviceWord = QStringLiteral("MSR");

TPOSMSR::TPOSMSR() : OposDataDevice(kDeviceWord, kClaimTimeout) {}

TPOSMSR::~TPOSMSR() {
    Close();
    // A later device at the same address must not find this one's attachments.
    Devices::ForgetStacks(static_cast<Services::IPOSMSR*>(this));
}

void TPOSMSR::bindEvents(Opos::MSR& control) {
    control.OnDataEvent = [this](int) { dataEvent(); };
    control.OnErrorEvent = [this](int rc, int ext, int locus, int&) { errorEvent(rc, ext, locus); };
}

void TPOSMSR::afterOpen(Opos::MSR& control) {
    control.SetDecodeData(true);
    control.SetParseDecodeData(true);
    control.SetDataEventEnabled(true);
}

void TPOSMSR::dataEvent() {
    // Data events stay off (as the control left them) when nobody takes the card.
    if (!m_onData || !m_control)
        return;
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
    const DataHandler handler = m_onData; // the handler may replace itself while it runs
    deliver([&] { handler(card); });
}

void TPOSMSR::errorEvent(int resultCode, int resultCodeExtended, int errorLocus) {
    // The error response stays at the control's default.
    if (!m_onError || !m_control)
        return;
    const ErrorHandler handler = m_onError;
    deliver([&] { handler(resultCode, resultCodeExtended, errorLocus); });
}
