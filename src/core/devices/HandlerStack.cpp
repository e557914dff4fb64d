/*
 * Keeps one attachment stack per scanner or card reader object, in two static hashes keyed by the
 * device's address. Attach saves the device's current handlers and enabled state in a new entry,
 * installs the new handlers and enables the device; Detach of the top entry restores what it
 * saved, while Detach of a covered entry hands its saved state up to the entry above. The scope
 * classes attach in their constructor and detach in their destructor, looking the stack up again
 * by device each time.
 */
#include "core/devices/HandlerStack.h"

#include <QHash>
#include <memory>

namespace Devices {

namespace {
// These overloads let the one template reach each device type's own handler getters and setters.
void hsApply(Services::IPOSScanner& d, const ScanHandlers& h) { d.SetOnScan(h.onScan); }
ScanHandlers hsReadHandlers(Services::IPOSScanner& d) { return {d.OnScan()}; }
void hsApply(Services::IPOSMSR& d, const CardHandlers& h) {
    d.SetOnData(h.onData);
    d.SetOnError(h.onError);
}
CardHandlers hsReadHandlers(Services::IPOSMSR& d) { return {d.OnData(), d.OnError()}; }

// Held through shared_ptr so a stack keeps its address when the hash grows, and references
// returned by StackOf stay valid.
QHash<const void*, std::shared_ptr<ScanStack>>& scanStacks() {
    static QHash<const void*, std::shared_ptr<ScanStack>> s;
    return s;
}
QHash<const void*, std::shared_ptr<CardStack>>& cardStacks() {
    static QHash<const void*, std::shared_ptr<CardStack>> s;
    return s;
}
} // namespace

template <typename Device, typename Handlers>
quint64 HandlerStack<Device, Handlers>::Attach(Device& device, Handlers handlers) {
    // Tokens start at 1 and increase per stack, so a token is never reused within one stack.
    Entry e{m_next++, handlers, hsReadHandlers(device), device.IsEnabled()};
    // Handlers are swapped only while the device is off; it is then switched on whatever its state
    // was before.
    if (e.enabledBefore)
        device.Disable();
    hsApply(device, handlers);
    device.Enable();
    m_entries.push_back(std::move(e));
    return m_entries.back().token;
}

template <typename Device, typename Handlers>
void HandlerStack<Device, Handlers>::Detach(Device& device, quint64 token) {
    auto it = m_entries.begin();
    while (it != m_entries.end() && it->token != token)
        ++it;
    // An unknown token, for example one detached already, is ignored.
    if (it == m_entries.end())
        return;
    auto above = std::next(it);
    if (above == m_entries.end()) {
        // The active attachment goes: what it replaced comes back.
        device.Disable();
        hsApply(device, it->before);
        if (it->enabledBefore)
            device.Enable();
    } else {
        // A covered attachment goes: the one above it will restore what this one replaced.
        above->before = it->before;
        above->enabledBefore = it->enabledBefore;
    }
    m_entries.erase(it);
}

// The member templates are defined here, so only these two combinations can be used.
template class HandlerStack<Services::IPOSScanner, ScanHandlers>;
template class HandlerStack<Services::IPOSMSR, CardHandlers>;

ScanStack& StackOf(Services::IPOSScanner& scanner) {
    // operator[] inserts an empty pointer on first lookup, which is then filled.
    auto& s = scanStacks()[&scanner];
    if (!s)
        s = std::make_shared<ScanStack>();
    return *s;
}

CardStack& StackOf(Services::IPOSMSR& reader) {
    auto& s = cardStacks()[&reader];
    if (!s)
        s = std::make_shared<CardStack>();
    return *s;
}

// A stack made again after this is empty, so a scope still alive detaches with a token it does not
// know, and that does nothing.
void ForgetStacks(const void* device) {
    scanStacks().remove(device);
    cardStacks().remove(device);
}

ScopedScanHandler::ScopedScanHandler(Services::IPOSScanner& scanner, Services::IPOSScanner::ScanHandler onScan)
    : m_scanner(scanner), m_token(StackOf(scanner).Attach(scanner, {std::move(onScan)})) {}

ScopedScanHandler::~ScopedScanHandler() { StackOf(m_scanner).Detach(m_scanner, m_token); }

ScopedCardHandler::ScopedCardHandler(Services::IPOSMSR& reader, Services::IPOSMSR::DataHandler onData,
                                     Services::IPOSMSR::ErrorHandler onError)
    : m_reader(reader), m_token(StackOf(reader).Attach(reader, {std::move(onData), std::move(onError)})) {}

ScopedCardHandler::~ScopedCardHandler() { StackOf(m_reader).Detach(m_reader, m_token); }

} // namespace Devices
