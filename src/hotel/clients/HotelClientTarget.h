#pragma once
// The one chooser target of the hotel: the Clients page takes a guest for a reservation (mode 2), a
// guest for a stay (mode 3) or the payer of a stay room (mode 4) and hands it here; each hotel page adds
// the handler of its mode. Only one target can be registered with the Clients page, so the stay and the
// reservation pages share this one.
#include "core/services/ClientChooser.h"

#include <functional>
#include <map>

namespace Hotel {

class THotelClientTarget : public Services::IClientChooseTarget {
public:
    using Handler = std::function<void(int ownerId, int clientId)>;
    // The target registered with the Clients page (made and registered on first use).
    static THotelClientTarget& Instance();
    // Sets the handler of a mode (2, 3 or 4); an empty one removes it.
    void SetHandler(int mode, Handler handler);
    bool TakesMode(int mode) const override;
    void ClientChosen(int mode, int ownerId, int clientId) override;

private:
    std::map<int, Handler> m_handlers;
};

} // namespace Hotel
