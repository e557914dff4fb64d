/*
 * Routes a client chosen on the Clients page to the handler registered for the chooser mode, so
 * that several pages can share one registered target.
 */
#include "hotel/clients/HotelClientTarget.h"

#include <utility>

namespace Hotel {

THotelClientTarget& THotelClientTarget::Instance() {
    static THotelClientTarget target;
    // The comma expression registers the target once, on the first call, when the static is
    // initialized.
    static const bool registered = (Services::SetClientChooseTarget(&target), true);
    (void)registered;
    return target;
}

void THotelClientTarget::SetHandler(int mode, Handler handler) {
    if (handler)
        m_handlers[mode] = std::move(handler);
    else
        m_handlers.erase(mode);
}

bool THotelClientTarget::TakesMode(int mode) const { return m_handlers.count(mode) != 0; }

// A mode with no handler is ignored.
void THotelClientTarget::ClientChosen(int mode, int ownerId, int clientId) {
    const auto found = m_handlers.find(mode);
    if (found != m_handlers.end())
        found->second(ownerId, clientId);
}

} // namespace Hotel
