#pragma once
// The Clients page as the order screen and the close flow reach it: shown in a mode, for an owner,
// with a client preselected. Mode 1 chooses the client of the order whose id is the owner: its
// Choose for Order writes the order's client (and the client's discount and due date), then shows the
// order screen again, which reloads the order. The page is not modal: ShowClients returns once it is
// shown. The Clients page serves it once the application installs it; until then (and in tests) the
// null chooser is not available and does nothing.

namespace Services {

class IClientChooser {
public:
    virtual ~IClientChooser() = default;
    virtual bool available() const { return true; }
    // mode 0 browse, 1 a client for the order ownerId, 2-4 the hotel's (see IClientChooseTarget);
    // clientId the client preselected (0 none).
    virtual void ShowClients(int mode, int ownerId, int clientId) = 0;
};

class NullClientChooser : public IClientChooser {
public:
    bool available() const override { return false; }
    void ShowClients(int, int, int) override {}
};

IClientChooser& ClientChooser();
// Installs a chooser (not owned); nullptr restores the null one. Returns the previous one.
IClientChooser* SetClientChooser(IClientChooser* chooser);

// Modes 2 to 4 (guest of a reservation, guest of a stay, payer of a stay room) hand the chosen client
// to the hotel pages that opened the chooser: they register a target; without one the page offers no
// choose command in those modes.
class IClientChooseTarget {
public:
    virtual ~IClientChooseTarget() = default;
    // Whether the target takes clients for this mode (2, 3 or 4).
    virtual bool TakesMode(int mode) const = 0;
    // Writes the client to the owner's row and shows the owner's page.
    virtual void ClientChosen(int mode, int ownerId, int clientId) = 0;
};
// The registered target (nullptr when none); returns the previous one.
IClientChooseTarget* ClientChooseTarget();
IClientChooseTarget* SetClientChooseTarget(IClientChooseTarget* target);

} // namespace Services
