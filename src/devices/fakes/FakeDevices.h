#pragma once
// Scanner and card reader that tests drive: Scan() and Swipe() deliver as the real devices do, to the
// active handler, and only while the device is enabled.

#include "core/services/Devices.h"

namespace Devices {

class FakeScanner : public Services::NullPOSScanner {
public:
    bool available() const override { return true; }
    // Delivers the label; false when nothing received it (disabled, or no handler).
    bool Scan(const QString& label);
    int enableCalls = 0, disableCalls = 0;
    void Enable() override {
        ++enableCalls;
        NullPOSScanner::Enable();
    }
    void Disable() override {
        ++disableCalls;
        NullPOSScanner::Disable();
    }
};

class FakeMSR : public Services::NullPOSMSR {
public:
    bool available() const override { return true; }
    bool Swipe(const Services::TMSRData& card);
    bool Fail(int resultCode, int extendedCode, int locus);
};

} // namespace Devices
