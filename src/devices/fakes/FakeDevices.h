#pragma once
// Scanner, card reader and caller-ID device that tests drive: Scan(), Swipe() and Ring() deliver as the
// real devices do, to the active handler (scanner and card reader only while enabled).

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

class FakeCallerID : public Services::NullPOSCallerID {
public:
    bool available() const override { return true; }
    bool Open() override {
        opened = true;
        return true;
    }
    // Reports an incoming call; false when no handler is set.
    bool Ring(const Services::TCallerIDData& call);
    bool opened = false;
};

} // namespace Devices
