/*
 * Test doubles that fire the base classes' stored handlers on demand: each trigger returns false
 * when no handler would run (scanner and card reader also when disabled), otherwise calls a local
 * copy of the handler and returns true.
 */
#include "devices/fakes/FakeDevices.h"

namespace Devices {

bool FakeScanner::Scan(const QString& label) {
    if (!IsEnabled() || !m_handler)
        return false;
    const ScanHandler handler = m_handler; // the handler may detach itself
    handler(label);
    return true;
}

bool FakeMSR::Swipe(const Services::TMSRData& card) {
    if (!IsEnabled() || !m_data)
        return false;
    const DataHandler handler = m_data;
    handler(card);
    return true;
}

// Unlike Swipe, an error is delivered even while the reader is disabled.
bool FakeMSR::Fail(int resultCode, int extendedCode, int locus) {
    if (!m_error)
        return false;
    const ErrorHandler handler = m_error;
    handler(resultCode, extendedCode, locus);
    return true;
}

bool FakeCallerID::Ring(const Services::TCallerIDData& call) {
    if (!m_handler)
        return false;
    const auto handler = m_handler;
    handler(call);
    return true;
}

} // namespace Devices
