#pragma once
// Windows that want the scanner's labels or the card reader's swipes attach their handlers for as
// long as they are shown. Each attachment is a scope object: at its end the handlers and the enabled
// state that were in force before it come back, whatever order the scopes end in (a window closed
// under another that attached later does not take the later window's handlers away).
//
// Attaching switches the device on (Enable: nothing without a device name); the stack lives beside
// the device it serves, one per device object.

#include "core/services/Devices.h"

#include <QtGlobal>
#include <list>

namespace Devices {

// The attachment record of one device. Not for direct use: see the scope classes below.
template <typename Device, typename Handlers> class HandlerStack {
public:
    struct Entry {
        quint64 token;
        Handlers handlers;
        Handlers before; // the handlers this one replaced
        bool enabledBefore; // the enabled state this one replaced
    };

    quint64 Attach(Device& device, Handlers handlers);
    void Detach(Device& device, quint64 token);
    int Depth() const { return static_cast<int>(m_entries.size()); }

private:
    std::list<Entry> m_entries;
    quint64 m_next = 1;
};

struct ScanHandlers {
    Services::IPOSScanner::ScanHandler onScan;
};
struct CardHandlers {
    Services::IPOSMSR::DataHandler onData;
    Services::IPOSMSR::ErrorHandler onError;
};

using ScanStack = HandlerStack<Services::IPOSScanner, ScanHandlers>;
using CardStack = HandlerStack<Services::IPOSMSR, CardHandlers>;

// The stack of a device object (made on first use, dropped with ForgetStacks when the device goes).
ScanStack& StackOf(Services::IPOSScanner& scanner);
CardStack& StackOf(Services::IPOSMSR& reader);
void ForgetStacks(const void* device);

class ScopedScanHandler {
public:
    ScopedScanHandler(Services::IPOSScanner& scanner, Services::IPOSScanner::ScanHandler onScan);
    ~ScopedScanHandler();
    ScopedScanHandler(const ScopedScanHandler&) = delete;
    ScopedScanHandler& operator=(const ScopedScanHandler&) = delete;

private:
    Services::IPOSScanner& m_scanner;
    quint64 m_token;
};

class ScopedCardHandler {
public:
    ScopedCardHandler(Services::IPOSMSR& reader, Services::IPOSMSR::DataHandler onData,
                      Services::IPOSMSR::ErrorHandler onError);
    ~ScopedCardHandler();
    ScopedCardHandler(const ScopedCardHandler&) = delete;
    ScopedCardHandler& operator=(const ScopedCardHandler&) = delete;

private:
    Services::IPOSMSR& m_reader;
    quint64 m_token;
};

} // namespace Devices
